// The minimap: a small movable window ("Minimap", translated) with a
// circular view of the current map's picture centred on the player, turned
// with the camera when rotate_minimap is on, a compass ring, dots for the
// actors around, the walk's goal and the server's marks. A left click in
// the disk walks there; the wheel and four keys zoom. The disk lies 16
// pixels below the window's top (the title strip, drawn while the mouse is
// over the window). Its textures live in the GL context, so a new context
// needs them loaded again. Main thread only.
#ifndef QV_HUD_MINIMAP_H
#define QV_HUD_MINIMAP_H

#include <cstdint>

// Whole run: the minimap window's id, -1 while it is not created.
extern int minimap_win;

// When the minimap window exists, loads the current map's picture (or
// "./textures/console.bmp" without one) and the compass; nothing while it
// does not exist.
void load_minimap_textures();

// Options: the size factor of the minimap window (the disk is 256 x the
// factor pixels wide).
extern float minimap_scale;
// Whole run (binary settings): where the minimap window was last, on
// screen; it opens there.
extern int minimap_win_x;
extern int minimap_win_y;
// Whole run: the disk's side in pixels; half the width of the area shown
// across the disk, in walk cells (24 to 144, at least 48 on opening).
extern int minimap_size;
extern float minimap_zoom;

// Creates the minimap window at its remembered position with the current
// scale (or shows and raises it) and shows it.
void open_minimap_window();

// Options (whole run): the map turns with the camera; the hide-all action
// leaves the minimap open; the HUD set-up for play opens it.
extern int rotate_minimap;
extern int pin_minimap;
extern int minimap_lancement;

// The walk cell under window point (mx, my) inside the disk; 0 outside it
// or without an own actor.
int minimap_point_to_cell(int mx, int my, int *x, int *y);

int minimap_display_handler(struct window_record *win);
int minimap_click_handler(struct window_record *win, int mx, int my, uint32_t flags);
int minimap_mouseover_handler(struct window_record *win, int mx, int my);
int minimap_key_handler(struct window_record *win, int mx, int my, uint32_t key, uint32_t unicode);

#endif
