// The minimap: a small movable window with a circular view of the current
// map around the player. Its textures live in the GL context, so a new
// context needs them loaded again. Main thread only.
#ifndef QV_HUD_MINIMAP_H
#define QV_HUD_MINIMAP_H

// Whole run: the minimap window's id, -1 while it is not created.
extern int minimap_win;

// When the minimap window exists, deletes and re-creates its textures;
// nothing while it does not exist.
void load_minimap_textures();

// Options: the size factor of the minimap window.
extern float minimap_scale;
// Whole run: where the minimap window was last, on screen; it opens there.
extern int minimap_win_x;
extern int minimap_win_y;

// Creates the minimap window at its remembered position with the current
// scale and shows it.
void open_minimap_window();

// Options (whole run): the map turns with the camera; the hide-all action
// leaves the minimap open; the HUD set-up for play opens it.
extern int rotate_minimap;
extern int pin_minimap;
extern int minimap_lancement;

#endif
