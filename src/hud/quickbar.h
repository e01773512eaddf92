// The quick-item bar ("Quickbar"): up to 36 slots of items the player keeps
// at hand, the first quickitems_size of them shown in a window beside the
// HUD. A slot mirrors an inventory record (items/items.h item) by its
// unique id, or by its image id when the record has none; it shows the
// picture, the count carried, the cooldown and a red cover when none is
// carried. The slots are saved raw (36 records of 48 bytes, 1728 bytes) in
// "barre_inventaire_<name>.dat" of the per-user folder, the user name
// lower-cased with every byte outside [a-z0-9_-] made "_"; the file is
// written through a temporary file renamed into place, and every record
// read is checked (a quantity below -1 or a picture beyond the item sheets
// empties the slot). A slot is empty when its quantity is -1. Main thread
// only.
#ifndef QV_HUD_QUICKBAR_H
#define QV_HUD_QUICKBAR_H

#include <cstdint>

#include "items/items.h"

// Edge of one slot of the bar at the theme's default, in pixels.
#define QUICKBAR_SLOT_SIZE 30
const int QUICKBAR_SLOTS = 36;
const int QUICKBAR_FILE_SIZE = QUICKBAR_SLOTS * 48;

// Whole run: the bar's window id, -1 while it is not created.
extern int quickbar_win;
// Option: the number of slots shown, 1 to 36.
extern int quickitems_size;
// Per player: the slots.
extern item quickbar_slots[QUICKBAR_SLOTS];
// 0 until the file was read once (a bar never read is never written).
extern int quickbar_loaded;
// Whole run (binary settings): 1 vertical, 2 horizontal; the distance of
// the bar's left edge from the window's right edge and its top; the bar
// moves with the mouse (title strip) instead of sitting fixed.
extern int quickbar_orientation;
extern int quickbar_offset_right;
extern int quickbar_top;
extern int quickbar_draggable;
// Option: the bar may be placed away from the HUD.
extern int quickbar_shown_anywhere;
// Per frame: the slot being moved inside the bar, -1 none.
extern int quickbar_dragged_slot;
// Settings: a drop onto a used slot shifts the slots instead of replacing;
// items no longer carried leave the bar; the bar closes its gaps itself;
// every carried item joins the bar.
extern int quickbar_insert_mode;
extern int quickbar_drop_absent;
extern int quickbar_auto_compact;
extern int quickbar_auto_add;
// Settings of the bar's context menu: a right click opens it; only with
// alt held (that right click then does nothing else); a fixed bar away
// from the HUD stays shown (quickbar_shown_anywhere, above).
extern int quickbar_menu_enabled;
extern int quickbar_menu_needs_alt;
// Whole run: the context menu's id, -1 until the window is created.
extern int quickbar_menu_id;
// The menu's choice of line `option`: the settings' follow-ups and the
// actions (flip, reset, empty, add all, compact).
int quickbar_menu_handler(struct window_record *win, int widget_id, int mx, int my, int option);

// A per-user file name: format with the user name lower-cased and every
// byte outside [a-z0-9_-] made "_" (at most 127 bytes of it).
void user_file_name(const char *format, const char *user, char *out, int size);
// The file name for this user name ("barre_inventaire_%s.dat", made safe).
void quickbar_file_name(const char *user, char *out, int size);
// Login: reads the slots; a missing or short file gives an empty bar and an
// error line.
void load_quickbar();
// Writes the slots (nothing before the first load); 1 when written.
int save_quickbar();

// Recounts every used slot from the carried records (positions 0..35): a
// stackable item its first stack, any other the sum of its stacks; the
// first stack also gives the position and the cooldown.
void refresh_quickbar_from_inventory();
// Refresh, then the automatic settings; force adds every carried item not
// yet on the bar.
void update_quickbar_items(int force);
// Moves the used slots to the front, keeping their order.
void compact_quickbar();
// Puts the carried record at inventory position pos on the bar; 1 when
// placed.
int add_inventory_item_to_quickbar(int pos);

// Slot layout along the bar from the theme: the first pixel of slot i and
// the slot under window point (mx, my) (-1 none); the bar's length.
int quickbar_slot_start(int slot);
int quickbar_slot_at(int mx, int my);
int quickbar_length();

// Creates the window (first call) or places it again.
void init_quickbar_window();
// Sizes the bar's window from its slot count and orientation.
void resize_quickbar_window();
void flip_quickbar();
void reset_quickbar_position();
void toggle_quickbar_draggable();
// The bar's bottom edge for the Misc window, 0 when it does not sit in the
// HUD column.
int get_quickbar_bottom();
// The slot being moved, at the mouse.
void draw_dragged_quickbar_item(int slot);

int quickbar_display_handler(struct window_record *win);
// A click on a slot; the wheel, with the menu's "wheel sets quantity" on
// (the inventory's wheel_changes_drag_amount), sets the amount of the
// inventory item being dragged.
int quickbar_click_handler(struct window_record *win, int mx, int my, uint32_t flags);
int quickbar_mouseover_handler(struct window_record *win, int mx, int my);

#endif
