// The quick-item bar: the slots of the items the player keeps at hand, in a
// window of its own beside the HUD. Main thread only.
#ifndef QV_HUD_QUICKBAR_H
#define QV_HUD_QUICKBAR_H

#include <cstdint>

// Edge of one slot of the bar, in pixels.
#define QUICKBAR_SLOT_SIZE 30

// Whole run: the bar's window id, -1 while it is not created.
extern int quickbar_win;
// Option: the number of slots shown, 1 to 36.
extern int quickitems_size;

// Whole run (binary settings): 1 vertical, 2 horizontal; the distance of
// the bar's left edge from the window's right edge and its top; the bar
// moves with the mouse instead of sitting fixed.
extern int quickbar_orientation;
extern int quickbar_offset_right;
extern int quickbar_top;
extern int quickbar_draggable;
// Per frame: the slot being moved inside the bar, -1 none.
extern int quickbar_dragged_slot;
// The slot being moved, at the mouse. The bar holds no items yet: nothing
// to draw.
void draw_dragged_quickbar_item(int slot);

// Sizes the bar's window from its slot count.
void resize_quickbar_window();

// Per player: the quick-item bar file.
void load_quickbar();

#endif
