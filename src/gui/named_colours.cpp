/*
 * Keeps one program-wide table of named RGBA colours and hands them to OpenGL or to callers as
 * floats. Names map to indexes and indexes select entries in a colour list, so a lookup by name
 * costs one map search while drawing by index needs none. Start-up reads the XML entries first and
 * then offers the built-in ones; because adding skips a name that is already defined, this order
 * lets the file override the defaults. The free functions at the end all work on the same
 * container.
 */
#include "gui/named_colours.h"

#include <cstdlib>

#include <GL/gl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvfilewrapper.h"

namespace QVGL_Colour
{

namespace
{

const char colours_file[] = "named_colours.xml";
const char load_xml_name[] = "void QVGL_Colour::Colour_Container::load_xml()";

struct builtin_colour {
	const char *name;
	Colour colour;
};

const builtin_colour builtin_colours[] = {
	{"minimap.npc", {0.0f, 0.0f, 1.0f, 1.0f}},
	{"minimap.yourself", {0.0f, 1.0f, 0.0f, 1.0f}},
	{"minimap.pkable", {1.0f, 0.0f, 0.0f, 1.0f}},
	{"minimap.buddy", {0.0f, 0.9f, 1.0f, 1.0f}},
	{"minimap.deadcreature", {0.8f, 0.8f, 0.0f, 1.0f}},
	{"minimap.creature", {1.0f, 1.0f, 0.0f, 1.0f}},
	{"minimap.mine", {0.15f, 0.65f, 0.45f, 1.0f}},
	{"minimap.servermark", {0.33f, 0.6f, 1.0f, 1.0f}},
	{"minimap.otherplayer", {1.0f, 1.0f, 1.0f, 1.0f}},
	{"global.mousehighlight", {0.5f, 0.5f, 1.0f, 1.0f}},
	{"global.mouseselected", {0.4f, 0.8f, 1.0f, 1.0f}},
};

// The attribute converted to ISO-8859-1; false when it is absent or cannot
// be converted.
bool attribute_text(const xmlNode *node, const char *name, std::string *out)
{
	xmlChar *value = xmlGetProp(node, BAD_CAST name);
	if (!value)
		return false;
	// Two allocators are in play: the libxml2 string goes back through xmlFree, the converted copy
	// through free once its text is in *out.
	char *converted = fromUTF8(value, xmlStrlen(value));
	xmlFree(value);
	if (!converted)
		return false;
	*out = converted;
	free(converted);
	return true;
}

// The leading decimal number of the attribute; the channel keeps its
// default when the attribute is absent or does not start with a number.
void read_channel(const xmlNode *node, const char *name, float *channel)
{
	std::string text;
	if (!attribute_text(node, name, &text))
		return;
	char *end;
	// strtof leaves end at the start of the text when it finds no number, so "0.5x" gives 0.5
	// while "x" leaves the channel alone.
	float value = strtof(text.c_str(), &end);
	if (end != text.c_str())
		*channel = value;
}

void read_colour_entry(Colour_Container *container, const xmlNode *node)
{
	std::string name;
	if (!attribute_text(node, "name", &name))
		return;
	// The -1 values mark red, green and blue as not given yet, while alpha may be left out and
	// stays 1. With only r="0.2" and g="0.4", blue is still -1 and the test below drops the entry.
	Colour c = {-1.0f, -1.0f, -1.0f, 1.0f};
	read_channel(node, "r", &c.r);
	read_channel(node, "g", &c.g);
	read_channel(node, "b", &c.b);
	read_channel(node, "a", &c.a);
	// Written so that a NaN channel fails too.
	if (c.r >= 0.0f && c.g >= 0.0f && c.b >= 0.0f && c.a >= 0.0f)
		container->add(name.c_str(), c.r, c.g, c.b, c.a);
}

} // namespace

Colour_Container::Colour_Container()
{
	// The lookup inside add misses on the empty map, so this entry is appended and takes index 0,
	// the fallback for unknown names.
	add("null", 0.0f, 0.0f, 0.0f, 1.0f);
}

int Colour_Container::get_index(const char *name) const
{
	if (!name)
		return null_index;
	auto found = indexes.find(name);
	return found == indexes.end() ? null_index : found->second;
}

void Colour_Container::add(const char *name, float r, float g, float b, float a)
{
	if (!name || get_index(name) != null_index)
		return;
	// "null" itself looks up to the null index, so adding it appends a new
	// entry that later lookups of "null" find.
	indexes[name] = static_cast<int>(colours.size());
	// The index stored above is the list size before this push, which is the position the entry
	// gets. Growing the list may move its entries, so a reference from colour() must not be kept
	// across an add.
	colours.push_back({r, g, b, a});
}

void Colour_Container::add_defaults()
{
	for (const builtin_colour &entry : builtin_colours)
		add(entry.name, entry.colour.r, entry.colour.g, entry.colour.b, entry.colour.a);
}

void Colour_Container::load_xml()
{
	if (!qv_file_exists_anywhere(colours_file))
		return;
	xmlDoc *doc = xmlReadFile(colours_file, NULL, 0);
	if (!doc) {
		LOG_ERROR("%s : Can't open file [%s]\n", load_xml_name, colours_file);
		return;
	}
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("%s : Empty xml document\n", load_xml_name);
	} else if (xmlStrcasecmp(root->name, BAD_CAST "named_colours") != 0) {
		LOG_ERROR("%s : no named_colours element\n", load_xml_name);
	} else {
		for (const xmlNode *node = root->children; node; node = node->next) {
			// Whitespace between elements shows up as text nodes among the children, hence the
			// type test before the name is compared.
			if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "colour") == 0)
				read_colour_entry(this, node);
		}
	}
	// The error branches come through here too, so the tree is freed whatever the root was.
	xmlFreeDoc(doc);
}

Colour_Container &named_colours()
{
	static Colour_Container container;
	return container;
}

} // namespace QVGL_Colour

using QVGL_Colour::named_colours;

void init_named_colours()
{
	named_colours().load_xml();
	named_colours().add_defaults();
}

void use_named_colour_index(int index)
{
	const QVGL_Colour::Colour_Container &container = named_colours();
	// Entry 0 exists from construction on, so this fallback is valid even before anything is
	// loaded.
	if (index < 0 || index >= container.size())
		index = 0;
	const QVGL_Colour::Colour &c = container.colour(index);
	glColor4f(c.r, c.g, c.b, c.a);
}

void use_named_colour(const char *name)
{
	use_named_colour_index(get_named_colour_index(name));
}

int get_named_colour_index(const char *name)
{
	return named_colours().get_index(name);
}

void get_named_colour_rgb(const char *name, float out[3])
{
	// An undefined name yields entry 0, so out is filled with black rather than left unset.
	const QVGL_Colour::Colour &c = named_colours().colour(get_named_colour_index(name));
	out[0] = c.r;
	out[1] = c.g;
	out[2] = c.b;
}

void get_named_colour_rgba(const char *name, float out[4])
{
	const QVGL_Colour::Colour &c = named_colours().colour(get_named_colour_index(name));
	out[0] = c.r;
	out[1] = c.g;
	out[2] = c.b;
	out[3] = c.a;
}

void add_named_colour(const char *name, float r, float g, float b, float a)
{
	named_colours().add(name, r, g, b, a);
}
