// Routines shared by the root windows, the HUD and the start-up: 2D drawing,
// resizing the full-screen root windows together, the login fields and the
// walk cell under the mouse. Main thread only.
#ifndef QV_HUD_INTERFACE_H
#define QV_HUD_INTERFACE_H

#include "world/scene.h"

// 2D drawing over the 3D view: a pixel projection with the origin at the
// top-left corner and y downwards, lighting, depth test and face culling
// off (and fog, when render_fog is on). Every window is drawn between Enter2DMode and
// Leave2DMode, which restores the projection, the attributes and the 3D
// viewport beside the HUD bars.
void Enter2DModeWithSize(int width, int height);
void Enter2DMode();
void Leave2DMode();
// Inside an open GL_QUADS block: the texture rectangle (s1, t1)-(s2, t2)
// onto the screen rectangle (x1, y1)-(x2, y2), corner to corner.
void emit_textured_quad(float s1, float t1, float s2, float t2, int x1, int y1, int x2, int y2);
// The same with the texture turned by a quarter (the bottom HUD bar).
void emit_textured_quad_rotated(float s1, float t1, float s2, float t2, int x1, int y1, int x2, int y2);
// The bottom bar takes no height while the HUD is switched off.
void sync_hud_bottom_bar();
// The texture over the whole client window, white, (0, 0) at the top-left.
void draw_fullscreen_texture(int texture);

// The full-screen root windows, in this order: game, console, map, login,
// rules, opening, new character, language selection (the update screen
// joins when it exists). Each acts on those that exist; the resize
// leaves the language selection alone.
void resize_root_windows(int width, int height);
void hide_all_root_windows();
void destroy_all_root_windows();

// Options (whole run): the login name and password, edited in place by the
// login fields, at most 15 characters each. The name keeps only letters
// and "_"; the password any printable ASCII character, and its display
// copy one "*" per character.
extern char login_name[17];
extern char login_password[17];
extern char login_password_stars[17];
// The typed character c goes to the field; backspace (8) or delete (127)
// removes the last character.
void add_char_to_username(unsigned char c);
void add_char_to_password(unsigned char c);
// Makes the display copy match the password (after vd.ini or the command
// line gave one).
void sync_password_stars();
// Options (whole run): the depth picker scales a 32-bit depth read by 256;
// the game window picks its ground cell by ray instead of by depth.
extern int ati_click_workaround;
extern int use_old_clicker;

// The walk cell under the mouse in the 3D view (hud/pick_cell.cpp), two
// ways: marching the mouse ray over the ground's height boxes
// (use_old_clicker), or unprojecting, with the view saved after the
// frame's 3D set-up, the depth the ground left under the mouse. That depth
// is read in the frame, just after the ground is drawn: what comes later
// (objects, actors, their banners, rain, particles, markers) and the swap
// would otherwise stand in for the ground.
// The lowest and highest ground heights of any walk cell.
const float PICK_GROUND_LOW = -2.2f;
const float PICK_GROUND_HIGH = 4.0f;

// Per frame: keeps the modelview and projection matrices and the viewport
// of the 3D view just set up, for both pickers (a click comes between
// frames, when the 2D screen's matrices are in force).
void save_view_matrices();
// The cell where the mouse ray (world/scene.h mouse_ray, recomputed for
// the mouse now through the saved view) first meets the ground, or where
// it reaches height 0 when it meets none.
void pick_cell_by_ray(short *x, short *y);
// The same ray given as an argument.
void pick_cell_along(const picking_ray &ray, short *x, short *y);
// Per frame, by the scene passes once the ground (lakes, tiles and decals)
// is drawn: keeps the depth under the mouse and the pixel it was read at.
void read_ground_depth_under_mouse();
// The cell under the mouse from the ground's depth of the last frame
// (scaled by 256 with ati_click_workaround at 32 bits); by ray when the
// mouse has left that pixel since, or no ground was drawn there.
void pick_cell_by_depth(short *x, short *y);
// The ray passes the box (x1, y1, z1)-(x2, y2, z2): the separating-axis
// test of its segment against the box.
int ray_hits_box(const picking_ray &ray, float x1, float y1, float z1, float x2, float y2, float z2);

#endif
