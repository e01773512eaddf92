// The minimap and the new-map menu.
//
// Least form: the minimap's switch, texture and rebuild flag, the calls
// the mouse, toolbar and scene make doing nothing, until the editor has
// its minimap. Main thread.
#ifndef QV_MAP_EDITOR_MINIMAP_H
#define QV_MAP_EDITOR_MINIMAP_H

#include <GL/gl.h>

// Whether the minimap is shown instead of the 3D view.
extern int minimap_on;
// The GL texture of the minimap picture (0: none), and 1 when it must be
// built again before it is drawn.
extern GLuint minimap_tex;
extern int map_has_changed;

// Deletes the picture's texture (a new window has lost it).
void delete_minimap_texture();
void draw_minimap();
void check_mouse_minimap();
void draw_mouse_minimap();
void display_new_map_menu();

#endif
