/*
 * Fills the sky colour tables from an XML file, one colour with alpha per scene minute, and reads
 * them back blended to the second. skybox_init_defs runs the sequence: clear, read, fill the gaps,
 * recompute the sky. Keys are stored as they are met, so later elements override earlier ones.
 * Errors are logged and passed up as a false result, but what could be read stays in effect.
 */
#include "world/sky_defs.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>


#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "render/textures.h"
#include "world/data_xml.h"
#include "world/lights.h"
#include "world/skybox.h"
#include "world/sky_colours.h"

// Whole run.
skybox_color_table skybox_tables[SKY_TABLE_COUNT];
// The position of a name is used directly as the table index, so this order has to match
// sky_table_id.
const char *const skybox_table_names[SKY_TABLE_COUNT] = {"clouds", "clouds_detail", "clouds_sunny",
	"clouds_detail_sunny", "clouds_rainy", "clouds_detail_rainy", "sky1", "sky2", "sky3", "sky4", "sky5",
	"sky1_sunny", "sky2_sunny", "sky3_sunny", "sky4_sunny", "sky5_sunny", "sun", "fog", "fog_sunny", "fog_rainy",
	"light_ambient", "light_diffuse", "light_ambient_rainy", "light_diffuse_rainy"};
// 1 hides the item until a properties element shows it.
int skybox_no_clouds = 1;
int skybox_no_sun = 1;
int skybox_no_moons = 1;
int skybox_no_stars = 1;
int skybox_clouds_texture = -1;
int skybox_clouds_detail_texture = -1;
char skybox_map_name[256] = "";

namespace
{

using world_xml::attribute_value;
using world_xml::for_each_element;
using world_xml::name_of;
using world_xml::named;

const char *const DEFS_FILE = "skybox/skybox_defs.xml";
const int WORLD_TEXTURE = 3;

bool is_yes(const char *value)
{
	return strcasecmp(value, "yes") == 0 || strcasecmp(value, "true") == 0 || strcmp(value, "1") == 0;
}

// An alpha of -1 marks a minute without a key. Zeroing would not do, since alpha 0 counts as a
// real colour.
void clear_table(skybox_color_table table)
{
	for (int m = 0; m < SKY_MINUTES; m++) {
		table[m][0] = table[m][1] = table[m][2] = 0.0f;
		table[m][3] = -1.0f;
	}
}

int table_index(const xmlNode *node)
{
	for (int t = 0; t < SKY_TABLE_COUNT; t++)
		if (named(node, skybox_table_names[t]))
			return t;
	return -1;
}

void unfreeze_time()
{
	scene_minute = static_cast<int16_t>(game_minute);
	scene_second = game_second;
	scene_time_frozen = 0;
}

// Accepts both scales: values above 1 are divided by 255, so 51 becomes 0.2, while 0.2 and 1 stay
// as they are.
float colour_component(const char *value)
{
	float v = static_cast<float>(atof(value));
	return v > 1.0f ? v / 255.0f : v;
}

// An unknown attribute makes the result false, yet the key is stored; a missing or out-of-range
// time drops it. Components left out default to opaque black.
bool read_color_key(const xmlNode *node, skybox_color_table table)
{
	bool ok = true;
	int t = -1;
	float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		const char *name = reinterpret_cast<const char *>(attr->name);
		const char *value = attribute_value(attr);
		static const char *const components = "rgba";
		if (strcasecmp(name, "t") == 0) {
			t = atoi(value);
		} else if (strlen(name) == 1 && strchr(components, tolower(name[0]))) {
			c[strchr(components, tolower(name[0])) - components] = colour_component(value);
		} else {
			LOG_ERROR("unknown attribute for color: %s", name);
			ok = false;
		}
	}
	if (t < 0 || t >= SKY_MINUTES) {
		LOG_ERROR("the time attribute of the color doesn't exist or is wrong!");
		return false;
	}
	for (int i = 0; i < 4; i++)
		table[t][i] = c[i];
	return ok;
}

bool read_color_element(const xmlNode *node, skybox_color_table table)
{
	if (!node->children)
		return false;
	bool ok = true;
	bool reset = false;
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		const char *name = reinterpret_cast<const char *>(attr->name);
		if (strcasecmp(name, "reset") == 0 || strcasecmp(name, "overwrite") == 0) {
			reset = is_yes(attribute_value(attr));
		} else {
			LOG_ERROR("unknown attribute for element: %s", name);
			ok = false;
		}
	}
	// Clearing has to come before the keys are read, or it would drop this element's own. Without
	// a reset the keys merge minute by minute into those already there.
	if (reset)
		clear_table(table);
	for_each_element(node, [&](const xmlNode *child) {
		if (named(child, "color")) {
			// The call stands left of && so that the remaining keys are still read after a
			// failure.
			ok = read_color_key(child, table) && ok;
		} else {
			LOG_ERROR("unknown node for element: %s", name_of(child));
			ok = false;
		}
	});
	return ok;
}

// The attributes of a "clouds", "sun", "moons" or "stars" property.
bool read_shown_item(const xmlNode *node, int *hidden, bool with_textures)
{
	bool ok = true;
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		const char *name = reinterpret_cast<const char *>(attr->name);
		const char *value = attribute_value(attr);
		if (strcasecmp(name, "show") == 0) {
			*hidden = is_yes(value) ? 0 : 1;
		} else if (with_textures && strcasecmp(name, "texture") == 0) {
			skybox_clouds_texture = load_texture_cached(value, WORLD_TEXTURE);
		} else if (with_textures && strcasecmp(name, "texture_detail") == 0) {
			skybox_clouds_detail_texture = load_texture_cached(value, WORLD_TEXTURE);
		} else {
			LOG_ERROR("unknown attribute for %s: %s", with_textures ? "clouds" : name_of(node), name);
			ok = false;
		}
	}
	return ok;
}

// A number out of range, such as -1, releases the clock, so a map section can undo an earlier
// freeze. An element without content freezes at minute 0.
void read_freeze_time(const xmlNode *node)
{
	const xmlChar *text = node->children ? node->children->content : NULL;
	int minute = text ? atoi(reinterpret_cast<const char *>(text)) : 0;
	if (minute >= 0 && minute < SKY_MINUTES) {
		scene_minute = static_cast<int16_t>(minute);
		scene_second = 0;
		scene_time_frozen = 1;
	} else {
		unfreeze_time();
	}
}

bool read_properties(const xmlNode *node)
{
	bool ok = true;
	for_each_element(node, [&](const xmlNode *child) {
		if (named(child, "clouds"))
			ok = read_shown_item(child, &skybox_no_clouds, true) && ok;
		else if (named(child, "sun"))
			ok = read_shown_item(child, &skybox_no_sun, false) && ok;
		else if (named(child, "moons"))
			ok = read_shown_item(child, &skybox_no_moons, false) && ok;
		else if (named(child, "stars"))
			ok = read_shown_item(child, &skybox_no_stars, false) && ok;
		else if (named(child, "freeze_time"))
			read_freeze_time(child);
		else {
			LOG_ERROR("unknown node for properties: %s", name_of(child));
			ok = false;
		}
	});
	return ok;
}

// The children of the root or of a matching "map" element; inside a map
// section, nested sections are matched against an empty name.
bool read_section(const xmlNode *parent, const char *map_name)
{
	bool ok = true;
	// Elements apply in document order, so a map section overrides just what comes before it.
	for_each_element(parent, [&](const xmlNode *node) {
		int t = table_index(node);
		if (t >= 0) {
			ok = read_color_element(node, skybox_tables[t]) && ok;
		} else if (named(node, "properties")) {
			ok = read_properties(node) && ok;
		} else if (named(node, "map")) {
			// xmlGetProp returns a copy, which has to be released below.
			xmlChar *name = xmlGetProp(node, reinterpret_cast<const xmlChar *>("name"));
			const char *text = name ? reinterpret_cast<const char *>(name) : "";
			if (strcasecmp(text, map_name) == 0)
				ok = read_section(node, "") && ok;
			xmlFree(name);
		} else {
			LOG_ERROR("unknown element for skybox: %s", name_of(node));
			ok = false;
		}
	});
	return ok;
}

} // namespace

// Needed before a fresh read, because skybox_read_defs adds to what the tables hold.
void skybox_clear_defs()
{
	for (skybox_color_table &table : skybox_tables)
		clear_table(table);
	skybox_no_clouds = skybox_no_sun = skybox_no_moons = skybox_no_stars = 1;
	skybox_clouds_texture = skybox_clouds_detail_texture = -1;
	unfreeze_time();
}

// Selects map sections by skybox_map_name, which has to be set beforehand. A 0 can mean an
// unreadable file or a single unknown attribute with the rest applied.
int skybox_read_defs(const char *file_name)
{
	xmlDoc *doc = world_xml::read_file(file_name);
	if (!doc) {
		LOG_ERROR("Unable to read skybox definition file %s", file_name);
		return 0;
	}
	const xmlNode *root = xmlDocGetRootElement(doc);
	int ok = 0;
	if (!root)
		LOG_ERROR("Unable to parse skybox definition file %s", file_name);
	else if (!named(root, "skybox"))
		LOG_ERROR("Unknown key \"%s\" (\"skybox\" expected).", name_of(root));
	else
		ok = read_section(root, skybox_map_name);
	xmlFreeDoc(doc);
	return ok;
}

// Walks from key to key around the day and fills the gap after each linearly, running past the
// last minute into the first key. With keys at 10 and 30, minute 15 gets x = 5 / 20 = 0.25, so
// three quarters of the earlier key. Returns 0 if there is no key.
int skybox_build_color_table(skybox_color_table table)
{
	int first = 0;
	while (first < SKY_MINUTES && table[first][3] < 0.0f)
		first++;
	if (first == SKY_MINUTES)
		return 0;
	int k = first;
	for (;;) {
		int j = (k + 1) % SKY_MINUTES;
		// With a single key the search comes back to k; span is then 0 and x stays 0, so the whole
		// day gets that colour.
		while (j != k && table[j][3] < 0.0f)
			j = (j + 1) % SKY_MINUTES;
		int span = (j - k + SKY_MINUTES) % SKY_MINUTES;
		for (int e = (k + 1) % SKY_MINUTES; e != j; e = (e + 1) % SKY_MINUTES) {
			float x = span > 0 ? static_cast<float>((e - k + SKY_MINUTES) % SKY_MINUTES) / span : 0.0f;
			for (int c = 0; c < 4; c++)
				table[e][c] = (1.0f - x) * table[k][c] + x * table[j][c];
		}
		if (j == first)
			return 1;
		k = j;
	}
}

void skybox_sample(sky_table_id t, float out[4])
{
	// The double modulo keeps the index in range for a negative minute too.
	int m = ((scene_minute % SKY_MINUTES) + SKY_MINUTES) % SKY_MINUTES;
	int n = (m + 1) % SKY_MINUTES;
	// At second 15 the current minute weighs 0.75 and the next 0.25; the last minute blends into
	// the first.
	float f = scene_second / 60.0f;
	for (int c = 0; c < 4; c++)
		out[c] = skybox_tables[t][m][c] * (1.0f - f) + skybox_tables[t][n][c] * f;
}

void skybox_init_defs(const char *map_file)
{
	skybox_clear_defs();
	if (map_file) {
		// Map sections are matched against the bare file name, so it has to be stored before the
		// read. A null map_file keeps the previous name.
		const char *slash = strrchr(map_file, '/');
		safe_strncpy(skybox_map_name, slash ? slash + 1 : map_file, sizeof(skybox_map_name));
	}
	bool ok = skybox_read_defs(DEFS_FILE) != 0;
	if (!ok)
		LOG_ERROR("Error while loading the skybox definitions.");
	for (int t = 0; t < SKY_TABLE_COUNT; t++)
		if (!skybox_build_color_table(skybox_tables[t]))
			LOG_ERROR("no color key defined for '%s' element!", skybox_table_names[t]);
	// Moon directions come first, as the colours depend on them. The sky type has to be set before
	// this function runs.
	if (skybox_type == SKYBOX_OUTDOOR)
		skybox_update_sun_position();
	skybox_update_colors();
}
