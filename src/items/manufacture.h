// Manufacture: the ingredients carried, the mix of up to six of them sent
// as MANUFACTURE_THIS, and the 20 recipes each character remembers, with
// their names, in "recipes_<name>.dat" (20 x 6 item records of 48 bytes)
// and "recipes_<name>.names" (20 lines) of the per-server folder, the name
// made safe as the quick-item bar's. After every inventory change the
// ingredient list and what can be made are recomputed; a product report
// names the mix just sent and the first unnamed recipe holding exactly
// that mix. The window is manufacture_window.cpp. Main thread only.
#ifndef QV_ITEMS_MANUFACTURE_H
#define QV_ITEMS_MANUFACTURE_H

#include <cstdint>

#include "items/items.h"

const int INGREDIENT_SLOTS = 36;
const int MIX_SLOTS = 6;
const int MIX_FIRST = INGREDIENT_SLOTS;
const int RECIPE_SLOTS = 20;
const int RECIPE_NAME_CHARS = 127;
// A mix slot holds at most this many.
const int MIX_SLOT_LIMIT = 100;
const int RECIPE_FILE_SIZE = RECIPE_SLOTS * MIX_SLOTS * 48;

// Per character: entries 0..35 the ingredients carried (quantity -1 empty;
// what the mix leaves of them), 36..41 the mix slots (quantity > 0 in use;
// pos the inventory position of the ingredient, -1 none).
extern item manufacture_list[INGREDIENT_SLOTS + MIX_SLOTS];
// 1 when the ingredients held enough for the mix slot.
extern int mix_slot_available[MIX_SLOTS];

struct recipe {
	item items[MIX_SLOTS]; // quantity <= 0: empty
};
// Per character: the remembered recipes, their names (null: unnamed; heap
// copies owned here) and whether they can be made (1 yes, 0 no, -1 empty).
extern recipe recipes[RECIPE_SLOTS];
extern char *recipe_names[RECIPE_SLOTS];
extern int recipe_makeable[RECIPE_SLOTS];
// Per character: the recipes were loaded (nothing is saved before); the
// names must be written.
extern int recipes_loaded;
extern int recipe_names_changed;

// The product of the current mix (null none); 0 between sending a mix and
// the next product report, so that the report names the mix.
extern char *mix_name;
extern int mix_name_settled;
// The mix slots at the last send.
extern item last_sent_mix[MIX_SLOTS];

// Whole run: the manufacture window's id, -1 while not created.
extern int manufacture_win;

// The same item: by uid when the ingredient has one, else by image.
bool same_manufacture_item(const item &ingredient, const item &wanted);

// After every inventory change and every recipe edit.
void update_manufacture_availability();
// MANUFACTURE_THIS of the current mix, count times (255: as many as
// possible); empty_text is the inventory message when nothing is mixed.
void send_manufacture(int count, const char *empty_text);
// A product report (the name after "Tu as cr\xe9\xe9 <number> ").
void set_recipe_name_from_result(const char *name);
// A copy of name for a recipe slot that has none.
void set_recipe_name(int slot, const char *name);
// Removes a recipe slot's name.
void clear_recipe_name(int slot);
void set_mix_name(const char *name);

// Login: the character's recipes and names. A character other than the
// one loaded before has its predecessor's files written first and starts
// without names.
void load_recipe_names();
// The recipes and (when changed) the names, through temporary files. A
// recipes file that could not be read is kept as it is until a recipe is
// edited (recipe_edited).
void save_recipe_names();
void recipe_edited();
// Shutdown: the recipe names.
void free_recipe_names();

// The file readers, over the bytes of a file: 1 when all 20 recipes were
// read (each record checked; a bad one is empty), else 0 and all empty.
int read_recipes(const uint8_t *bytes, int length, recipe *out);
// The names file's lines into the slots that have no name yet; 1 when a
// name was stored.
int read_recipe_names(const char *text, int length, char **names);
// One item record as the recipes file holds it (48 bytes).
void write_recipe_item(const item &record, uint8_t *out);

// The manufacture window (manufacture_window.cpp): creates both windows on
// first use, else shows them.
void display_manufacture_window();
// Whole run: the recipe list window's id; the list is shown; the selected
// recipe (-1 none).
extern int recipe_win;
extern int recipes_shown;
extern int selected_recipe;
// Options (binary settings): the wheel on the list toggle inverted, mix
// quantities not limited by what is carried, the wheel loads the recipe it
// selects, the list's own menu.
extern int invert_recipe_wheel;
extern int unlimited_mix_quantities;
extern int load_recipe_on_wheel;
extern int recipe_list_menu_enabled;

#endif
