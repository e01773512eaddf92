// Magic: the spell definitions of "./spells.xml" (spells, sigils, the
// necromancy icons and the groups) with their picture sheet
// "textures/sigils.dds" (16 x 16 cells) and the creatures of "creatnecro";
// casting (the current spell, the last cast, target casting, summoning);
// what every spell lacks; the ten active spells with their looping sounds
// and their count-down column on the HUD; the five quick-spell bars of 20
// slots with their per-character files; the spell book's four windows.
// Main thread only, but for restart_active_spell_sounds (the sound tick,
// with the sound list lock held; the handlers take that lock when they
// change a slot's sound).
#ifndef QV_CHARACTER_SPELLS_H
#define QV_CHARACTER_SPELLS_H

#include <cstdint>

#include "character/stats.h"
#include "sound/sound.h"

// Edge of one slot of the quick-spell bar, in pixels.
#define QUICKSPELL_SLOT_SIZE 30

const int MAX_SPELLS = 32;
const int MAX_SIGILS = 64;
const int MAX_NECRO = 6;
const int MAX_GROUPS = 8;
const int SPELL_SKILLS = 12;
const int SPELL_SIGILS = 6;
const int SPELL_REAGENTS = 4;
const int ACTIVE_SPELL_SLOTS = 10;
const int NECRO_RECIPE_INTS = 20;
const int NECRO_INGREDIENTS = 6;

// What a spell lacks (spell_info.missing).
const uint32_t MISSING_ESSENCES = 1;
const uint32_t MISSING_SIGILS = 2;
const uint32_t MISSING_MANA = 4;
const uint32_t MISSING_SKILL = 8;

struct spell_info {
	int32_t id; // the server's spell id
	char name[60];
	char desc[120];
	int32_t icon; // cell of the sigils sheet, -1 none
	int32_t sigils[SPELL_SIGILS]; // cast order, -1 empty
	int32_t mana;
	attrib_pair *skill_ptr[SPELL_SKILLS]; // into own_stats; null ends the list
	int32_t skill_level[SPELL_SKILLS];
	int32_t reagents_id[SPELL_REAGENTS];  // item image id, -1 empty
	int16_t reagents_uid[SPELL_REAGENTS]; // -1: any item of that image
	int32_t reagents_quant[SPELL_REAGENTS];
	uint32_t missing; // MISSING_* bits of the last castability pass
};

struct sigil_def {
	int32_t id;
	char name[32];
	char desc[64];
	int32_t have; // the player knows it
};

struct necro_entry {
	int32_t img;    // cell of the necromancy icon sheet (8 x 8)
	char name[60];  // console command run by a click
	char desc[120]; // tooltip
};

struct spell_group {
	char name[120];
	int32_t count;
	int32_t spells[MAX_SPELLS]; // indexes into spells_list, -1 empty
	int32_t x, y;               // grid place in "Grimoire - Recettes"
};

// Whole run: the definitions (filled once at start-up).
extern spell_info spells_list[MAX_SPELLS];
extern int num_spells;
extern sigil_def sigils_list[MAX_SIGILS];
extern necro_entry necro_list[MAX_NECRO];
extern spell_group spell_groups[MAX_GROUPS];
extern int num_groups;
extern int sigils_texture;
extern int spells_xml_loaded;
// Creatures of "creatnecro": -1 until read or when absent.
extern int num_necro_creatures;
extern char **necro_creature_names;
extern int **necro_creature_recipes;

// Start-up: reads "./spells.xml"; 1 when read (also in spells_xml_loaded).
// A failed read leaves the 27 built-in sigils.
int load_spells_xml();
// The same from a file (the tests' and fuzzers' door).
int load_spells_xml_file(const char *path);
void init_default_sigils();
// The skill pair of own_stats with that short name (exact), else null.
attrib_pair *find_skill_pair(const char *short_name);
// One cell of the sigils sheet as a size x size square at (x, y).
void draw_sigil_image(int image, int x, int y, int size, int alpha_test, int unavailable);
// Reads "creatnecro": store 0 only counts, store 1 also fills the names and
// recipes (allocated by the caller for the count). The count, -1 when the
// file cannot be opened.
int load_creatnecro(int store);
int load_creatnecro_file(const char *path, int store);
// First opening of the book: counts, allocates and reads the creatures.
void read_necro_creatures();

// One quick-spell record: 92 bytes, the same as in the bar files.
struct quickspell {
	char name[60];
	int8_t icon;
	int8_t spell_id; // -1 (255) unknown
	uint8_t message[30]; // {39, n, n sigils}, zero after them
};
static_assert(sizeof(quickspell) == 92, "a quick-spell record is 92 bytes");
const int QUICKSPELL_RECORD = 92;
const int QUICKSPELL_BARS = 5;
const int QUICKSPELL_SLOTS = 20;

// Casting. Per connection: the sigils chosen (-1 empty), the current spell
// (allocated on first use), the last message sent, the spell chosen in a
// list window (-1 none).
extern int8_t selected_sigils[SPELL_SIGILS];
extern quickspell *current_spell;
extern uint8_t last_spell_message[32];
extern int last_spell_len;
extern int selected_spell;
// Target casting from a quick-spell bar: the slot chosen (1-20, -1 none; it
// stays with its bar and follows its spell when slots move), the actor
// clicked (named once, in the answer to the server's target request) and
// whether that request is awaited.
extern int selected_quickspell;
extern int spell_target_actor;
extern int quick_target_pending;
// What the server asked a spell to be cast on (2 a ground cell, 3 an
// actor, 1 cast, 0 nothing); read by the game window.
extern int spell_target_mode;

struct active_spell {
	uint8_t spell;     // 255 empty
	uint32_t end_time; // cur_time
	uint32_t duration; // seconds, the longest received
	sound_cookie sound;
};
extern active_spell active_spells[ACTIVE_SPELL_SLOTS];

void send_spell(const uint8_t *message, int length);
void repeat_last_spell();
int prepare_spell_message();
void cast_prepared_spell();
int copy_spell_sigils();
void clear_selected_sigils();
void update_spell_castability();

// Server messages of the magic (payloads with their real lengths).
void get_your_sigils(uint32_t sigils, uint32_t more_sigils);
void get_active_spell(uint8_t slot, uint8_t spell, uint16_t seconds);
void get_active_spell_list(const uint8_t *payload, int length);
void remove_active_spell(uint8_t slot);
void get_spell_cast(const uint8_t *payload, int length);
// Empties the ten slots, stopping their sounds.
void clear_active_spells();
// After the sound was reinitialised (the sound tick, lock held): the
// active spells' looping sounds start again.
void restart_active_spell_sounds();
// HUD, every frame: the active spells' column with its count-downs.
void display_active_spells();
// The seconds left shown for a slot (signed: a passed end is negative).
float active_spell_seconds_left(const active_spell &s);
void time_bar_colour(float f, float *r, float *g, float *b);
// Per connection: 1 while a slot holds spell 2 (poison), kept by the
// active-spell handlers.
extern int spell_2_active;
void send_attack_to_target();
void send_touch_to_target();
// Necromancy: the creature chosen and the two options.
extern int necro_selected;
extern int necro_double;
extern int necro_block_kill;
void summon_creature(int mode);
int summon_one(struct widget_record *w, int mx, int my, uint32_t flags);
int summon_several(struct widget_record *w, int mx, int my, uint32_t flags);

// Quick-spell bars. Per player: the bars (slots 1-20 at [0..19], null
// empty, filled from the front), the bar shown, the visible slots.
extern quickspell *quickspell_bars[QUICKSPELL_BARS][QUICKSPELL_SLOTS];
extern int current_quickspell_bar;
extern int shown_quickspells;
extern int quickspells_loaded;
// Option: the number of quick-spell slots offered, 1 to 20.
extern int quickspells_size;
// Whole run (binary settings): placement of the bar.
extern int quickspell_orientation;
extern int quickspell_x;
extern int quickspell_y;
extern int quickspell_draggable;
extern int quickspell_keep_shown;
// Whole run: the bar's window id, -1 while not created.
extern int quickspell_win;

// "spells_<name>.dat" (bar 0) or "spells_<name><bar+1>.dat", the login
// name lower-cased and made safe.
void quickspell_file_name(const char *user, int bar, char *out, int size);
void load_quickspells();
// 1 when the five files were written.
int save_quickspells();
quickspell *build_quickspell(int spell_id);
void add_current_spell_to_quickspells();
void move_quickspell(int slot, int how);
void remove_quickspell(int slot);
// Re-counts the visible slots from bar 1 starting at n (-1 keeps the count)
// and resizes the bar's window.
void resize_quickspell_window(int n);
// 1 when the key was a quick-spell key.
int quickspell_key_pressed(uint32_t key);
void init_quickspell_window();
int get_quickspells_bottom();
void flip_quickspell_window();
void reset_quickspell_window();
void toggle_quickspell_draggable();
// Slot geometry: the along offset of slot i (1-based) and the slot under
// window point (mx, my) (0 none).
int quickspell_slot_offset(int slot);
int quickspell_slot_at(int mx, int my);
// Target casting: selects or unselects slot (1-20).
void select_quickspell(int slot);
// The game window's click on an actor in attack mode with a quick-spell
// chosen: casts it and awaits the target request. 1 when sent.
int cast_quickspell_on_actor(int actor_id);

// The spell book. Whole run: the four windows (-1 until the first opening),
// the one shown (current_spell_win is what the HUD's toggle opens) and the
// kind shown last (0 sigils, 1 list, 2 detailed, 3 necromancy).
extern int sigils_win;
extern int spell_list_win;
extern int spell_detail_win;
extern int necro_win;
extern int current_spell_win;
extern int previous_spell_win;
extern int last_spell_win_kind;
// The book's information line (may start with a colour code) and whether a
// server text or an error holds it against mouse movement.
extern char spell_info_line[256];
extern int spell_info_held;
extern char spell_requirements[256];
extern int hovered_spell;
// The windows' layout (from the groups).
struct spell_window_layout {
	int detail_width, detail_height, detail_base;
	int list_width, list_height, list_rows;
};
extern spell_window_layout spell_layout;

void open_spell_windows();
void compute_spell_window_layout();
void swap_spell_window(int window_id);
void spell_requirements_text(int spell);
// A server text for the book's information line (SPELL_ITEM_TEXT).
void set_spell_info_from_server(const char *text, int length);
// Console: "show_spell" and "cast_spell".
int show_spell_command(const char *text, int length);
int cast_spell_command(const char *text, int length);

#endif
