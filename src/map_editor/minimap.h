// The minimap and the new-map menu.
//
// The minimap shows the whole map instead of the 3D view: one 256 x 256
// picture built from the tiles' own pictures (a map of 256 tiles gets one
// pixel a tile, one of 16 tiles 16 x 16 pixels of each tile's picture),
// with a red dot for every live 3D object. It stands at the top of the
// window, centred, d = min(width, height) / 256 pixels a picture pixel.
// A left click moves the camera target there and closes it; in the tiles
// mode the right button paints a 4 x 4 tile brush on it. The mouse tests
// use x0 = (width / 2 - 128) / d while the picture is drawn from
// d x ((width / 2 - 128) / (d x d)): on purpose a few pixels apart.
//
// The new-map menu ("New map") offers the five square sizes, 16 to 256
// tiles. Main thread.
#ifndef QV_MAP_EDITOR_MINIMAP_H
#define QV_MAP_EDITOR_MINIMAP_H

#include <cstdint>

#include <GL/gl.h>

struct window_record;

const int MINIMAP_SIZE = 256;

// Whether the minimap is shown instead of the 3D view.
extern int minimap_on;
// The GL texture of the minimap picture (0: none), and 1 when it must be
// built again before it is drawn.
extern GLuint minimap_tex;
extern int map_has_changed;
// The new-map menu's size (0 to 4: 16 to 256 tiles) and window (-1 until
// made).
extern int map_size;
extern int new_map_menu;

// The picture's RGBA bytes (MINIMAP_SIZE x MINIMAP_SIZE, row r at
// r x MINIMAP_SIZE x 4): row = map x, column = map y. Only the pixels of
// the 256 x 256 picture are written, whatever the map's shape.
void build_minimap_image(uint8_t *rgba);
// Builds the picture into a new texture; its name.
GLuint generate_minimap();
// Deletes the picture's texture (a new window has lost it).
void delete_minimap_texture();
void draw_minimap();
// The scale, the mouse tests' left and top edges.
int minimap_scale();
int minimap_left();
int minimap_top();
// The tile under the mouse; 0 when the mouse is off the minimap. The top
// edge gives row tile_map_size_y, one past the last.
int minimap_tile_under_mouse(int *tx, int *ty);
void check_mouse_minimap();
void draw_mouse_minimap();
void display_new_map_menu();
int new_map_display_handler(window_record *win);
int new_map_click_handler(window_record *win, int x, int y, uint32_t flags);

#endif
