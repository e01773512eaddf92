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

// Sizes the bar's window from its slot count.
void resize_quickbar_window();

// Per player: the quick-item bar file.
void load_quickbar();

#endif
