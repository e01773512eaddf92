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

#endif
