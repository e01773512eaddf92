/*
 * Finds theme files, lists them and applies the chosen one to the global theme settings. A scan
 * fills theme_list from several folders; loading looks a name up there, parses the XML file and
 * hands each section to the function registered for its type, which writes straight into the
 * globals. These start with built-in values, and loading does not reset them first, so what a
 * theme leaves out mostly keeps its earlier value. The list must be scanned before a theme can be
 * loaded by name, and windows sized from the settings are resized after loading.
 */
#include "gui/themes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/spells.h"
#include "chat/chat_history.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"

// Whole run.
theme_table theme_list;

float theme_title_colour[3] = {0.8f, 0.8f, 0.8f};
float theme_dialogue_name_colour[3] = {1.0f, 1.0f, 1.0f};
float theme_tooltip_text_colour[3] = {0.0f, 0.0f, 0.0f};
float theme_tooltip_back_colour[4] = {1.0f, 1.0f, 0.5f, 1.0f};
float theme_window_back_colour[4] = {0.0f, 0.0f, 0.0f, 0.4f};
float theme_window_border_colour[4] = {0.77f, 0.57f, 0.39f, 0.0f};
float theme_window_line_colour[4] = {0.77f, 0.57f, 0.39f, 0.0f};
float theme_item_cooldown_colour[4] = {0.14f, 0.35f, 0.82f, 0.5f};
float theme_item_empty_colour[4] = {0.8f, 0.0f, 0.0f, 0.5f};
int theme_palette_active = 6;   // grey1
int theme_palette_default = 13; // grey2
int theme_palette_mp = 1;       // orange1
int theme_palette_mg = 18;      // blue3
int theme_palette_ig = 11;      // blue2
int theme_palette_mod = 4;      // blue1
int theme_palette_coord = 12;   // purple2
int theme_palette_dev = 5;      // purple1
int theme_title_font = 0;
int theme_book_font = 2;
int theme_map_mark_font = 7;
int theme_dialogue_name_font = 0;
int theme_quickspell_icon = 24;
int theme_quickspell_cell = 30;
int theme_quickspell_group = 4;
int theme_quickspell_delta = 3;
int theme_quickitem_cell = 30;
int theme_quickitem_group = 4;
int theme_quickitem_delta = 3;
float theme_fire_damage_colour[3] = {1.0f, 0.1f, 0.1f};
float theme_cold_damage_colour[3] = {0.2f, 0.2f, 0.8f};
float theme_magic_damage_colour[3] = {0.9f, 0.7f, 0.3f};
float theme_light_damage_colour[3] = {0.95f, 0.33f, 1.0f};
float theme_poison_damage_colour[3] = {0.0f, 0.7f, 0.0f};
int theme_console_combat_info[COMBAT_INFO_KINDS] = {1, 0, 0, 1, 1, 1, 1, 0};
int theme_floating_combat_info[COMBAT_INFO_KINDS] = {1, 0, 0, 0, 0, 0, 0, 0};
int theme_icon_positions[THEME_ICON_POSITIONS] = {-1};
// Options.
char titre_theme[21] = "officiel";

namespace
{

const char theme_folder[] = "themes/";
// Its four characters come off a file name to give the theme's name.
const char theme_suffix[] = ".xml";
const size_t theme_file_min = 5;
// Leaves 20 characters for the name without its suffix, which is what titre_theme holds beside its
// terminator.
const size_t theme_file_max = 24;
// The console's channel.
const uint8_t console_channel = 3;

// Quick-bar limits.
const int quickbar_size_min = 12;
const int quickbar_size_max = 64;
const int quickbar_delta_limit = 32;
const int quickspell_group_default = 20;
const int quickitem_group_default = 36;

// HUD icon spacing.
const int hud_icon_step = 32;
const int hud_space_default = 8;
// Cannot clash with a real position, because those start at 0 and never go down.
const int hud_icon_hidden = -99;

// One row of a lookup table: the "type" text of an XML element and what it sets, either the
// address of a global or an index.
template <typename T>
struct keyed {
	const char *key;
	T target;
};

const keyed<float *> rgb_colours[] = {
	{"titre_perso", theme_title_colour},
	{"nom_dialogue", theme_dialogue_name_colour},
	{"infobulle_texte", theme_tooltip_text_colour},
};
// Kept apart from the three-channel table because the reader for these rows writes four floats; a
// three-float array listed here would be overrun.
const keyed<float *> rgba_colours[] = {
	{"infobulle_fond", theme_tooltip_back_colour},
	{"fond_fenetre", theme_window_back_colour},
	{"bord_fenetre", theme_window_border_colour},
	{"ligne_fenetre", theme_window_line_colour},
	{"item_cooldown", theme_item_cooldown_colour},
	{"item_zero_qte", theme_item_empty_colour},
};
const keyed<int *> palettes[] = {
	{"defaut", &theme_palette_default}, {"actif", &theme_palette_active}, {"mp", &theme_palette_mp},
	{"mg", &theme_palette_mg},           {"ig", &theme_palette_ig},         {"mod", &theme_palette_mod},
	{"coord", &theme_palette_coord},     {"dev", &theme_palette_dev},
};
const keyed<int *> theme_fonts[] = {
	{"titre_perso", &theme_title_font},
	{"texte_livre", &theme_book_font},
	{"marque_carte", &theme_map_mark_font},
	{"nom_dialogue", &theme_dialogue_name_font},
};
const keyed<int *> quickbar_values[] = {
	{"sorts_icone", &theme_quickspell_icon}, {"sorts_case", &theme_quickspell_cell},
	{"sorts_groupe", &theme_quickspell_group}, {"sorts_delta", &theme_quickspell_delta},
	{"items_case", &theme_quickitem_cell},   {"items_groupe", &theme_quickitem_group},
	{"items_delta", &theme_quickitem_delta},
};
const keyed<float *> damage_colours[] = {
	{"degat_feu", theme_fire_damage_colour},       {"degat_froid", theme_cold_damage_colour},
	{"degat_magie", theme_magic_damage_colour},    {"degat_lumiere", theme_light_damage_colour},
	{"degat_poison", theme_poison_damage_colour},
};
const keyed<int> combat_infos[] = {
	{"coup_critique", COMBAT_INFO_CRITICAL_HIT}, {"chance_critique", COMBAT_INFO_CRITICAL_CHANCE},
	{"chance_esquive", COMBAT_INFO_DODGE_CHANCE}, {"degat_feu", COMBAT_INFO_FIRE},
	{"degat_froid", COMBAT_INFO_COLD},            {"degat_magie", COMBAT_INFO_MAGIC},
	{"degat_lumiere", COMBAT_INFO_LIGHT},         {"degat_poison", COMBAT_INFO_POISON},
};
// A name's number rises by 7 from one shade to the next: blue1 is 4, blue2 is 11, blue3 is 18. The
// numbers 7, 14 and 21 have no name, so a theme cannot choose them for a palette setting.
const keyed<int> text_colour_names[] = {
	{"orange1", 1},  {"yellow1", 2},  {"green1", 3},  {"blue1", 4},   {"purple1", 5},
	{"grey1", 6},    {"orange2", 8},  {"yellow2", 9}, {"green2", 10}, {"blue2", 11},
	{"purple2", 12}, {"grey2", 13},   {"orange3", 15}, {"yellow3", 16}, {"green3", 17},
	{"blue3", 18},   {"purple3", 19}, {"grey3", 20},  {"orange4", 22}, {"yellow4", 23},
	{"green4", 24},  {"blue4", 25},   {"purple4", 26}, {"grey4", 27}, {"rose1", 28},
};
// The order matters: a name's place here is its index in theme_icon_positions.
const char *const hud_icon_kinds[] = {
	"marcher", "asseoir",     "regarder", "utiliser", "utiliser_avec", "echanger", "attaquer",
	"inventaire", "sorts",    "fabrication", "carte", "notes",         "amis",     "stats",
	"console", "aide",        "options",  "musiques", "quitter",       "obtenir",  "fabriquer",
};

// An exact, case-sensitive search that gives null for an unknown key. The table's length comes
// from its type, so this takes real arrays, not pointers.
template <typename T, size_t N>
const keyed<T> *find_key(const keyed<T> (&table)[N], const std::string &key)
{
	for (const keyed<T> &row : table) {
		if (key == row.key)
			return &row;
	}
	return NULL;
}

const char *node_name(const xmlNode *node)
{
	return reinterpret_cast<const char *>(node->name);
}

// The type is tested first, which passes over the text and comment nodes that lie between
// elements.
bool is_named(const xmlNode *node, const char *name)
{
	return node->type == XML_ELEMENT_NODE && strcmp(node_name(node), name) == 0;
}

// ISO-8859-1 copy of a UTF-8 text; false when it cannot be converted.
bool from_utf8(const xmlChar *text, std::string *out)
{
	char *converted = fromUTF8(text, xmlStrlen(text));
	if (!converted)
		return false;
	*out = converted;
	// The converted text is a buffer of its own that belongs to this function, so it is freed once
	// copied.
	free(converted);
	return true;
}

// The attribute whose name matches without regard to case, converted. An
// absent attribute gives false; so does one that cannot be converted, which
// is reported.
bool attribute_text(const xmlNode *node, const char *name, std::string *out)
{
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		if (xmlStrcasecmp(attr->name, BAD_CAST name) != 0)
			continue;
		// An attribute written with an empty value has no text node and counts as present with an
		// empty text.
		const xmlChar *value = attr->children && attr->children->content ? attr->children->content : BAD_CAST "";
		if (from_utf8(value, out))
			return true;
		LOG_ERROR("theme : balise '%s' - attribut '%s' illisible !\n", node_name(node), name);
		return false;
	}
	return false;
}

// The text of a "type" attribute, empty when absent.
std::string type_of(const xmlNode *node)
{
	std::string type;
	attribute_text(node, "type", &type);
	return type;
}

// An integer attribute, `absent` when the attribute is not there.
int int_attribute(const xmlNode *node, const char *name, int absent)
{
	std::string text;
	// Starts at the fallback, because theme_get_int leaves its output alone when the text is no
	// number. An attribute that is present but empty gives 0, not the fallback.
	int value = absent;
	if (attribute_text(node, name, &text))
		theme_get_int(text.c_str(), &value);
	return value;
}

// The element's text, converted. An element without text is reported and
// gives false, so that the setting it names keeps its value.
bool element_text(const xmlNode *node, std::string *out)
{
	xmlChar *content = xmlNodeGetContent(node);
	bool converted = content && from_utf8(content, out);
	xmlFree(content);
	// Blanks alone pass this test, since the text is not trimmed here.
	if (!converted || out->empty()) {
		LOG_ERROR("theme : balise '%s' (%s) sans valeur !\n", node_name(node), type_of(node).c_str());
		return false;
	}
	return true;
}

bool has_text(const xmlNode *node)
{
	std::string text;
	return element_text(node, &text);
}

// The text trimmed when it begins or ends with a blank; whether it did.
bool trim_blank_ends(const char *text, std::vector<char> *buffer)
{
	// The text must not be empty, as its last character is looked at; both number readers return
	// early for an empty one. The work is done on a copy because xmlTrim changes its argument in
	// place.
	size_t len = strlen(text);
	buffer->assign(text, text + len + 1);
	bool blank_ends = isspace(static_cast<unsigned char>(text[0])) ||
			  isspace(static_cast<unsigned char>(text[len - 1]));
	if (blank_ends)
		xmlTrim(buffer->data());
	return blank_ends;
}

// Converting a double outside the range of int is undefined in C++, so large values stop at the
// limits: 1e12 becomes INT_MAX.
int int_from_double(double value)
{
	if (value >= static_cast<double>(INT_MAX))
		return INT_MAX;
	if (value <= static_cast<double>(INT_MIN))
		return INT_MIN;
	return static_cast<int>(value);
}

// Where long is wider than int, a plain cast would change a large number into an unrelated one.
int int_from_long(long value)
{
	return static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
}

// Lets a theme write channels either as 0 to 1 or as 0 to 255: 204 becomes 0.8 while 0.8 stays. A
// channel of exactly 1 counts as full strength, not as 1 of 255.
void divide_large_channels(float *channels, int count)
{
	for (int i = 0; i < count; i++) {
		if (channels[i] > 1.0f)
			channels[i] /= 255.0f;
	}
}

// Reads the channels of the first child element of that name.
void read_channels(const xmlNode *element, const char *child_name, const char *const *keys, float *out, int count)
{
	for (const xmlNode *child = element->children; child; child = child->next) {
		if (!is_named(child, child_name))
			continue;
		// Once the child element exists, a channel it does not name gets an empty text and so
		// becomes 0. Without such a child the output keeps its values.
		for (int i = 0; i < count; i++) {
			std::string text;
			attribute_text(child, keys[i], &text);
			theme_get_float(text.c_str(), &out[i]);
		}
		break;
	}
	divide_large_channels(out, count);
}

// A colour of 0 to 1 as a byte, truncated: the text colours' scale.
uint8_t shade_byte(float channel, float scale)
{
	return static_cast<uint8_t>(int_from_double(channel * scale));
}

void apply_palette_section(const xmlNode *section)
{
	// Without the attribute, or with a number other than 0, a colour sets its four shades. With 0
	// it sets just the first, and the others keep what they had.
	int global = int_attribute(section, "global", -1);
	for (const xmlNode *node = section->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (!is_named(node, "couleur")) {
			LOG_ERROR("theme : palette - balise '%s' inconnue !\n", node_name(node));
			continue;
		}
		int index = int_attribute(node, "type", -1);
		// The index comes from the file and selects a row of colors_list, so it is checked before
		// use.
		if (index < 0 || index >= TEXT_COLORS) {
			LOG_ERROR("theme : palette - num\xe9ro de palette invalide (%s) !\n", type_of(node).c_str());
			continue;
		}
		// Starts black, so a colour element without an "rvb" child sets black instead of keeping
		// the old colour.
		float rgb[3] = {0.0f, 0.0f, 0.0f};
		theme_read_rgb(node, rgb);
		text_color *shades = colors_list[index];
		// The shades darken in steps: a channel of 0.5 gives 127, 96, 64 and 32.
		const float scales[TEXT_COLOR_SHADES] = {255.0f, 192.0f, 128.0f, 64.0f};
		int shades_set = global != 0 ? TEXT_COLOR_SHADES : 1;
		for (int s = 0; s < shades_set; s++)
			shades[s] = {shade_byte(rgb[0], scales[s]), shade_byte(rgb[1], scales[s]), shade_byte(rgb[2], scales[s])};
		LOG_DEBUG("palette: (%02d) [%d:%d:%d] [%d:%d:%d] [%d:%d:%d] [%d:%d:%d]\n", index, shades[0].r, shades[0].g,
			  shades[0].b, shades[1].r, shades[1].g, shades[1].b, shades[2].r, shades[2].g, shades[2].b,
			  shades[3].r, shades[3].g, shades[3].b);
	}
}

void apply_colours_section(const xmlNode *section)
{
	for (const xmlNode *node = section->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		std::string type = type_of(node);
		if (is_named(node, "couleur")) {
			// A type found in neither table is passed over without a message; an unknown element
			// name is reported.
			if (const keyed<float *> *rgb = find_key(rgb_colours, type))
				theme_read_rgb(node, rgb->target);
			else if (const keyed<float *> *rgba = find_key(rgba_colours, type))
				theme_read_rgba(node, rgba->target);
		} else if (is_named(node, "palette")) {
			if (const keyed<int *> *palette = find_key(palettes, type))
				theme_read_text_colour(node, palette->target);
		} else {
			LOG_ERROR("theme : couleurs - balise '%s' inconnue !\n", node_name(node));
		}
	}
	const float *t = theme_title_colour, *n = theme_dialogue_name_colour;
	LOG_DEBUG("couleurs MISC: [%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f]\n", t[0], t[1], t[2], n[0], n[1], n[2]);
	const float *f = theme_window_back_colour, *b = theme_window_border_colour, *l = theme_window_line_colour;
	LOG_DEBUG("couleurs IHM: [%0.2f:%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f:%0.2f]\n", f[0],
		  f[1], f[2], f[3], b[0], b[1], b[2], b[3], l[0], l[1], l[2], l[3]);
	const float *c = theme_item_cooldown_colour, *z = theme_item_empty_colour;
	LOG_DEBUG("couleurs QI: [%0.2f:%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f:%0.2f] \n", c[0], c[1], c[2], c[3], z[0],
		  z[1], z[2], z[3]);
	LOG_DEBUG("palettes: %d %d %d %d %d %d %d %d\n", theme_palette_default, theme_palette_active, theme_palette_mp,
		  theme_palette_mg, theme_palette_ig, theme_palette_mod, theme_palette_coord, theme_palette_dev);
}

// "valeur" and "fonte" elements: an integer text for a known type.
void read_keyed_ints(const xmlNode *section, const char *element, const keyed<int *> *table, size_t rows,
		     const char *section_log_name)
{
	for (const xmlNode *node = section->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (!is_named(node, element)) {
			LOG_ERROR("theme : %s - balise '%s' inconnue !\n", section_log_name, node_name(node));
			continue;
		}
		std::string type = type_of(node);
		// The element's text is read only for a known type, so an unknown type gives no message
		// even when its element is empty.
		const keyed<int *> *row = NULL;
		for (size_t i = 0; i < rows && !row; i++) {
			if (type == table[i].key)
				row = &table[i];
		}
		std::string text;
		if (row && element_text(node, &text))
			theme_get_int(text.c_str(), row->target);
	}
}

void apply_fonts_section(const xmlNode *section)
{
	read_keyed_ints(section, "fonte", theme_fonts, sizeof(theme_fonts) / sizeof(theme_fonts[0]), "polices");
	LOG_DEBUG("polices: %d %d\n", theme_title_font, theme_dialogue_name_font);
}

int clamped(int value, int low, int high)
{
	// With limits of 12 and 64, 5 becomes 12 and 100 becomes 64.
	return std::max(low, std::min(high, value));
}

void apply_quickbar_section(const xmlNode *section)
{
	read_keyed_ints(section, "valeur", quickbar_values, sizeof(quickbar_values) / sizeof(quickbar_values[0]),
			"quickitems");
	// The limits are applied after the whole section is read, to the globals themselves, so values
	// the section did not name are held to them as well.
	theme_quickspell_icon = clamped(theme_quickspell_icon, quickbar_size_min, quickbar_size_max);
	theme_quickspell_cell = clamped(theme_quickspell_cell, quickbar_size_min, quickbar_size_max);
	theme_quickitem_cell = clamped(theme_quickitem_cell, quickbar_size_min, quickbar_size_max);
	theme_quickspell_delta = clamped(theme_quickspell_delta, -quickbar_delta_limit, quickbar_delta_limit);
	theme_quickitem_delta = clamped(theme_quickitem_delta, -quickbar_delta_limit, quickbar_delta_limit);
	// A group size must be positive. Zero or less is replaced by a fixed default, which differs
	// from the value the setting starts with.
	if (theme_quickspell_group <= 0)
		theme_quickspell_group = quickspell_group_default;
	if (theme_quickitem_group <= 0)
		theme_quickitem_group = quickitem_group_default;
	LOG_DEBUG("quickspells: %d %d %d %d\n", theme_quickspell_icon, theme_quickspell_cell, theme_quickspell_group,
		  theme_quickspell_delta);
	LOG_DEBUG("quickitems: %d %d %d\n", theme_quickitem_cell, theme_quickitem_group, theme_quickitem_delta);
}

void log_combat_flags(const char *label, const int *flags)
{
	LOG_DEBUG("%s %d %d %d %d %d %d %d\n", label, flags[COMBAT_INFO_CRITICAL_HIT],
		  flags[COMBAT_INFO_CRITICAL_CHANCE], flags[COMBAT_INFO_FIRE], flags[COMBAT_INFO_COLD],
		  flags[COMBAT_INFO_MAGIC], flags[COMBAT_INFO_LIGHT], flags[COMBAT_INFO_POISON]);
}

void apply_combat_section(const xmlNode *section)
{
	for (const xmlNode *node = section->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		std::string type = type_of(node);
		bool console = is_named(node, "console");
		if (is_named(node, "couleur")) {
			if (const keyed<float *> *colour = find_key(damage_colours, type))
				theme_read_rgb(node, colour->target);
		} else if (console || is_named(node, "flottant")) {
			const keyed<int> *kind = find_key(combat_infos, type);
			// The text is checked before the flag is written: an empty element is reported and
			// leaves its flag unchanged.
			if (kind && has_text(node)) {
				int *flags = console ? theme_console_combat_info : theme_floating_combat_info;
				flags[kind->target] = get_bool_value(node);
			}
		} else {
			LOG_ERROR("theme : infocombat - balise '%s' inconnue !\n", node_name(node));
		}
	}
	const float *c[5] = {theme_fire_damage_colour, theme_cold_damage_colour, theme_magic_damage_colour,
			     theme_light_damage_colour, theme_poison_damage_colour};
	LOG_DEBUG("infocombat couleur : [%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f] "
		  "[%0.2f:%0.2f:%0.2f] [%0.2f:%0.2f:%0.2f]\n",
		  c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2], c[3][0], c[3][1],
		  c[3][2], c[4][0], c[4][1], c[4][2]);
	log_combat_flags("infocombat console :", theme_console_combat_info);
	log_combat_flags("infocombat flottant:", theme_floating_combat_info);
}

int hud_icon_index(const std::string &type)
{
	for (size_t i = 0; i < sizeof(hud_icon_kinds) / sizeof(hud_icon_kinds[0]); i++) {
		if (type == hud_icon_kinds[i])
			return static_cast<int>(i);
	}
	return -1;
}

void apply_icon_bar_section(const xmlNode *section)
{
	// The margin adds to the icon step, and a negative one is ignored: 4 gives a step of 36.
	int margin = int_attribute(section, "marge", 0);
	int step = margin > 0 ? hud_icon_step + margin : hud_icon_step;
	// The bar is rebuilt from nothing, so an icon the section does not list is hidden. This
	// differs from the other sections, where a setting left out stays as it was.
	std::fill(theme_icon_positions, theme_icon_positions + THEME_ICON_POSITIONS, hud_icon_hidden);
	int position = 0;
	for (const xmlNode *node = section->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (is_named(node, "espace")) {
			int size = int_attribute(node, "taille", hud_space_default);
			// A negative size is replaced by the default, so positions cannot run backwards. With
			// no margin, two icons, a space of 8 and a third icon stand at 0, 32 and 72.
			position += size < 0 ? hud_space_default : size;
		} else if (is_named(node, "icone")) {
			// A masked icon takes no room: the next one gets the place it would have had. The same
			// goes for an icon of unknown type.
			if (int_attribute(node, "masquer", 0) == 1)
				continue;
			std::string type = type_of(node);
			int index = hud_icon_index(type);
			if (index < 0) {
				LOG_ERROR("theme : hudicons - type '%s' inconnu !\n", type.c_str());
				continue;
			}
			// When a type is listed twice, the later place wins, and the earlier one stays empty
			// because the position had already moved on.
			theme_icon_positions[index] = position;
			position += step;
		} else {
			LOG_ERROR("theme : hudicons - balise '%s' inconnue !\n", node_name(node));
		}
	}
}

// Ties a section's "type" to the function that applies it. A new kind of section needs a row in
// the table below.
struct section_kind {
	const char *type;
	void (*apply)(const xmlNode *section);
};

const section_kind section_kinds[] = {
	{"palette", apply_palette_section},       {"couleurs", apply_colours_section},
	{"polices", apply_fonts_section},         {"barre_rapide", apply_quickbar_section},
	{"info_combat", apply_combat_section},    {"barre_icones", apply_icon_bar_section},
};

// The folder's "themes/" subfolder; false when the path would not fit.
bool themes_subfolder(const char *base, char *out, size_t size)
{
	size_t len = strlen(base);
	// Avoids a doubled slash: "/a" and "/a/" both give "/a/themes/".
	const char *separator = len > 0 && base[len - 1] == '/' ? "" : "/";
	return safe_snprintf(out, size, "%s%s%s", base, separator, theme_folder) < static_cast<int>(size);
}

// The lower size limit asks for at least one character before ".xml" and also keeps the
// subtraction below from wrapping around. The suffix is matched with regard to case.
bool is_theme_file_name(const std::string &file)
{
	size_t suffix_len = strlen(theme_suffix);
	return file.size() >= theme_file_min && file.size() <= theme_file_max &&
	       file.compare(file.size() - suffix_len, suffix_len, theme_suffix) == 0;
}

bool theme_listed(const std::string &name)
{
	for (int i = 0; i < theme_list.count; i++) {
		if (name == theme_list.entries[i].name)
			return true;
	}
	return false;
}

// The index holds until the next scan, which refills the list from its start.
int find_theme(const char *name)
{
	for (int i = 0; i < theme_list.count; i++) {
		if (strcmp(name, theme_list.entries[i].name) == 0)
			return i;
	}
	return -1;
}

// The folder's file names, sorted so that the same files always give the
// same list.
std::vector<std::string> folder_files(DIR *dir)
{
	std::vector<std::string> files;
	// The names are copied, so they outlive both the next readdir call and the closing of the
	// folder.
	while (const dirent *entry = readdir(dir))
		files.push_back(entry->d_name);
	std::sort(files.begin(), files.end());
	return files;
}

void print_console(uint8_t colour, const char *text)
{
	append_chat_text_colored(colour, console_channel, text, -1);
}

} // namespace

void theme_get_int(const char *text, int *out)
{
	// An empty text counts as 0, unlike a text that is no number, which is reported and leaves the
	// output untouched.
	if (!text || !*text) {
		*out = 0;
		return;
	}
	std::vector<char> buffer;
	bool trimmed = trim_blank_ends(text, &buffer);
	const char *start = buffer.data();
	char *end;
	int value;
	// Text with blanks at an end is read as a whole decimal number, other text as a floating-point
	// number that is then truncated: " 12 " gives 12, "2.7" gives 2 and "1e2" gives 100.
	if (trimmed) {
		value = int_from_long(strtol(start, &end, 10));
	} else {
		double number = strtod(start, &end);
		// strtod accepts "nan" as a number. Setting the end back to the start makes the test below
		// refuse it.
		if (std::isnan(number))
			end = const_cast<char *>(start);
		value = int_from_double(number);
	}
	// The number must reach the end of the text: "12px" is refused as a whole and not read as 12.
	if (*end != '\0') {
		LOG_ERROR("La balise ne contient pas de chiffre\n");
		return;
	}
	*out = value;
}

void theme_get_float(const char *text, float *out)
{
	if (!text || !*text) {
		*out = 0.0f;
		return;
	}
	std::vector<char> buffer;
	trim_blank_ends(text, &buffer);
	char *end;
	float value = strtof(buffer.data(), &end);
	if (*end != '\0') {
		LOG_ERROR("La balise ne contient pas de chiffre !\n");
		return;
	}
	*out = value;
}

void theme_read_rgb(const xmlNode *element, float out[3])
{
	static const char *const keys[] = {"r", "v", "b"};
	read_channels(element, "rvb", keys, out, 3);
}

void theme_read_rgba(const xmlNode *element, float out[4])
{
	static const char *const keys[] = {"r", "v", "b", "a"};
	read_channels(element, "rvba", keys, out, 4);
}

void theme_read_text_colour(const xmlNode *element, int *out)
{
	std::string text;
	if (!element_text(element, &text))
		return;
	// xmlTrim needs a writable, terminated buffer, and the colour names are matched exactly, so
	// blanks or line ends around the name in the file must go first.
	std::vector<char> buffer(text.begin(), text.end());
	buffer.push_back('\0');
	xmlTrim(buffer.data());
	if (const keyed<int> *colour = find_key(text_colour_names, buffer.data()))
		*out = colour->target;
	else
		LOG_ERROR("theme : couleurs - palette '%s' inconnue!\n", buffer.data());
}

int theme_parse(const xmlNode *root)
{
	// A null root is accepted here, so load_theme can pass on whatever root the document has.
	if (!root || strcmp(node_name(root), "Theme") != 0)
		return 0;
	for (const xmlNode *node = root->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (!is_named(node, "section")) {
			LOG_ERROR("theme : section attendue - Balise '%s' inconnue !\n", node_name(node));
			continue;
		}
		std::string type = type_of(node);
		const section_kind *kind = NULL;
		for (const section_kind &k : section_kinds) {
			if (type == k.type)
				kind = &k;
		}
		// Sections are applied in the order of the file, so when two set the same value the later
		// one stays.
		if (kind)
			kind->apply(node);
		else
			LOG_ERROR("theme : section '%s' inconnue !\n", type.c_str());
	}
	return 1;
}

int read_theme_info(int index)
{
	// Checked against the table's size and not its count, because scan_theme_dir calls this for
	// the slot just past the last counted theme.
	if (index < 0 || index >= THEMES_MAX)
		return 0;
	theme_entry &entry = theme_list.entries[index];
	xmlDoc *doc = xmlReadFile(entry.path, NULL, 0);
	if (!doc) {
		LOG_ERROR("%s : %s \"%s\"\n", reg_error_str, entry.path, cant_open_file);
		return 0;
	}
	int is_theme = 0;
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("theme : impossible de traiter le fichier du theme '%s'", entry.path);
	} else if (strcmp(node_name(root), "Theme") != 0) {
		LOG_ERROR("theme : balise inconnue '%s' ('Theme' attendu).", node_name(root));
	} else {
		std::string detail;
		attribute_text(root, "detail", &detail);
		// A theme without the attribute is still accepted and gets an empty description; a long
		// one is cut to the field.
		safe_strncpy(entry.detail, detail.c_str(), sizeof(entry.detail));
		is_theme = 1;
	}
	// Reached on each path once the document has been opened, whether or not it is a theme. The
	// description has been copied out by then, so nothing points into the document.
	xmlFreeDoc(doc);
	return is_theme;
}

int scan_theme_dir(const char *folder)
{
	LOG_INFO("theme : recherche dans le dossier '%s'", folder);
	DIR *dir = opendir(folder);
	if (!dir)
		return 0;
	std::vector<std::string> files = folder_files(dir);
	closedir(dir);
	for (const std::string &file : files) {
		if (!is_theme_file_name(file))
			continue;
		std::string name = file.substr(0, file.size() - strlen(theme_suffix));
		// The first folder scanned that has a theme of this name wins; later files of the same
		// name are skipped. A file refused by read_theme_info was not counted, so another folder
		// can still supply that name.
		if (theme_listed(name))
			continue;
		// Going on instead of stopping gives a message for each file that finds no room.
		if (theme_list.count >= THEMES_MAX) {
			LOG_ERROR("theme : nombre de th\xe8mes excessif (max %i) : fichier '%s' non charg\xe9 !\n",
				  THEMES_MAX, file.c_str());
			continue;
		}
		theme_entry &entry = theme_list.entries[theme_list.count];
		// The slot may hold the remains of a file that was refused, since such a file does not
		// raise the count.
		entry = theme_entry();
		safe_strncpy(entry.name, name.c_str(), sizeof(entry.name));
		safe_snprintf(entry.path, sizeof(entry.path), "%s%s", theme_folder, file.c_str());
		if (read_theme_info(theme_list.count))
			theme_list.count++;
	}
	return 1;
}

void scan_themes()
{
	theme_list.count = 0;
	// The order sets the priority, as the first theme found under a name is kept: the
	// configuration folder comes before the updates, then the data folder and last the current
	// one.
	const char *bases[] = {get_path_config(), get_path_updates(), datadir, "."};
	for (const char *base : bases) {
		char folder[QV_MAX_PATH];
		if (themes_subfolder(base, folder, sizeof(folder)))
			scan_theme_dir(folder);
		else
			LOG_ERROR("theme : dossier trop long '%s'", base);
	}
}

void load_theme(const char *name)
{
	int index = name ? find_theme(name) : -1;
	if (index < 0) {
		// The literal is split after "\xe9" because a hex escape takes in as many hex digits as
		// follow, and the "c" of the next part is one.
		LOG_ERROR("theme : le th\xe8me sp\xe9" "cifi\xe9 (%s) n'a pas \xe9t\xe9 trouv\xe9 dans la liste des "
			  "th\xe8mes\n",
			  name ? name : "");
		return;
	}
	const theme_entry &entry = theme_list.entries[index];
	LOG_INFO("theme : chargement du fichier xml (%s) pour '%s'\n", entry.path, entry.name);
	xmlDoc *doc = xmlReadFile(entry.path, NULL, 0);
	if (!doc) {
		LOG_ERROR("theme : echec \xe0 l'ouverture du fichier xml (%s) !\n", entry.path);
		return;
	}
	// Settings are changed while the tree is walked and are not undone if a later section is
	// unknown.
	theme_parse(xmlDocGetRootElement(doc));
	xmlFreeDoc(doc);
}

int list_themes()
{
	// Scanning again picks up files added or removed while the program runs.
	scan_themes();
	print_console(10, "Liste des th\xe8mes disponibles :");
	for (int i = 0; i < theme_list.count; i++) {
		const theme_entry &entry = theme_list.entries[i];
		char line[THEME_NAME_LENGTH + THEME_DETAIL_SIZE + 8];
		safe_snprintf(line, sizeof(line), "-%-12s : %s", entry.name, entry.detail);
		// The theme in use is set off from the others by its colour.
		print_console(strcmp(entry.name, titre_theme) == 0 ? 9 : 2, line);
	}
	return 1;
}

int change_theme(const char *argument)
{
	scan_themes();
	const char *name = argument ? argument : "";
	// Blanks before the name are skipped, but blanks after it stay and keep it from matching.
	while (isspace(static_cast<unsigned char>(*name)))
		name++;
	int index = find_theme(name);
	if (index < 0) {
		char refusal[201];
		safe_snprintf(refusal, sizeof(refusal), "Ce th\xe8me ne figure pas dans la liste ! (%s)", name);
		print_console(0, refusal);
		return 1;
	}
	// The listed name fits: file names are held to 24 characters, so at most 20 remain, and
	// titre_theme has room for 21 with the terminator. It is set before the option is marked as
	// unsaved and before loading, which looks the theme up by it.
	my_strcp(titre_theme, theme_list.entries[index].name);
	set_var_unsaved("titre_theme", INI_FILE_VAR);
	load_theme(titre_theme);
	print_console(3, "Le th\xe8me actif a \xe9t\xe9 modifi\xe9 et appliqu\xe9.");
	// The quick bars take their sizes from the settings just loaded, so they are resized after
	// load_theme, not before.
	resize_quickbar_window();
	resize_quickspell_window(-1);
	return 1;
}
