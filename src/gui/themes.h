// Interface themes: XML files in "themes/" that restyle the interface
// without touching the code: the text colour palette, the colours of window
// backgrounds, borders and lines, tooltips, names and item slots, the chat
// colours of the message kinds, a few fonts, the geometry of the two quick
// bars and which combat texts are shown. Tags, attributes and keys are
// French.
//
// The list of themes is rebuilt by every scan, which looks in the
// per-server folder, the updates folder, the data folder and "." in that
// order (the first file of a name wins; at most 20 themes). Loading a theme
// only overwrites the settings below, which start with their built-in
// values and are read by every module when it draws or creates something:
// windows made earlier keep the colours they were given. Nothing is reset
// to the built-in values while the program runs.
//
// A bad element is logged and skipped; the rest of the file still applies.
// Colour channels above 1 are taken as 0-255 values and divided by 255.
// The quick-bar values are clamped to what the bars can draw.
//
// Start-up calls scan_themes and load_theme(titre_theme) once the window
// system is up and before the root windows are made; afterwards only the
// console commands list_themes and change_theme change anything.
// Main thread only.
#ifndef QV_GUI_THEMES_H
#define QV_GUI_THEMES_H

#include <libxml/tree.h>

#define THEMES_MAX 20
#define THEME_NAME_LENGTH 20
#define THEME_PATH_SIZE 256
#define THEME_DETAIL_SIZE 200
#define THEME_ICON_POSITIONS 30

struct theme_entry {
	char name[THEME_NAME_LENGTH + 1]; // the file name without ".xml"
	char path[THEME_PATH_SIZE];       // "themes/" and the file name
	char detail[THEME_DETAIL_SIZE];   // the file's description
};

struct theme_table {
	theme_entry entries[THEMES_MAX];
	int count;
};

// Whole run, rebuilt by every scan.
extern theme_table theme_list;

// Whole run: the settings a theme sets, starting with their built-in values.
// Colours are r, g, b (or r, g, b, a) from 0 to 1.
extern float theme_title_colour[3];
extern float theme_dialogue_name_colour[3];
extern float theme_tooltip_text_colour[3];
extern float theme_tooltip_back_colour[4];
// Given to each new window.
extern float theme_window_back_colour[4];
extern float theme_window_border_colour[4];
extern float theme_window_line_colour[4];
extern float theme_item_cooldown_colour[4];
extern float theme_item_empty_colour[4];
// Text colour indexes (0 to 28, colour code - 127): the chat lines of joined
// channels without a colour of their own (the active channel's and the
// others'), and the chat colours of the message kinds.
extern int theme_palette_active;
extern int theme_palette_default;
extern int theme_palette_mp;
extern int theme_palette_mg;
extern int theme_palette_ig;
extern int theme_palette_mod;
extern int theme_palette_coord;
extern int theme_palette_dev;
// Font numbers.
extern int theme_title_font;
extern int theme_book_font;
extern int theme_map_mark_font;
extern int theme_dialogue_name_font;
// Quick bars, in pixels: icon and cell sizes 12 to 64, the gap between
// groups -32 to 32, the cells per group above 0.
extern int theme_quickspell_icon;
extern int theme_quickspell_cell;
extern int theme_quickspell_group;
extern int theme_quickspell_delta;
extern int theme_quickitem_cell;
extern int theme_quickitem_group;
extern int theme_quickitem_delta;
// Combat information.
extern float theme_fire_damage_colour[3];
extern float theme_cold_damage_colour[3];
extern float theme_magic_damage_colour[3];
extern float theme_light_damage_colour[3];
extern float theme_poison_damage_colour[3];
// Which combat texts are shown, in the console and floating above actors:
// critical hit, critical chance, dodge chance, fire, cold, magic, light and
// poison damage.
enum theme_combat_info {
	COMBAT_INFO_CRITICAL_HIT = 0,
	COMBAT_INFO_CRITICAL_CHANCE,
	COMBAT_INFO_DODGE_CHANCE,
	COMBAT_INFO_FIRE,
	COMBAT_INFO_COLD,
	COMBAT_INFO_MAGIC,
	COMBAT_INFO_LIGHT,
	COMBAT_INFO_POISON,
	COMBAT_INFO_KINDS
};
extern int theme_console_combat_info[COMBAT_INFO_KINDS];
extern int theme_floating_combat_info[COMBAT_INFO_KINDS];
// The x positions of the HUD icons by icon kind (-99 hidden); the first
// entry is -1 while no theme has set them. The icon bar takes its layout
// from its own files; this table keeps the theme's layout for it.
extern int theme_icon_positions[THEME_ICON_POSITIONS];

// Option (whole run): the name of the theme loaded at start-up.
extern char titre_theme[21];

// Rebuilds the list from every theme folder.
void scan_themes();
// Adds the themes of one folder; 0 when it cannot be opened, else 1.
int scan_theme_dir(const char *folder);
// Reads the description of the list's entry; 1 when the file is a theme.
int read_theme_info(int index);
// Applies the listed theme of that name; logs and changes nothing when
// there is none.
void load_theme(const char *name);
// Applies every section of a theme document; 0 when the root is not
// "Theme".
int theme_parse(const xmlNode *root);

// Console commands; both return 1.
int list_themes();
int change_theme(const char *argument);

// Readers of one value; each leaves the target unchanged on a bad value.
void theme_get_int(const char *text, int *out);
void theme_get_float(const char *text, float *out);
void theme_read_rgb(const xmlNode *element, float out[3]);
void theme_read_rgba(const xmlNode *element, float out[4]);
void theme_read_text_colour(const xmlNode *element, int *out);

#endif
