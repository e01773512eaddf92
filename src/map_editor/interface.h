// The editor's interface over the scene: the edit modes, tools and view
// switches, the selections, the toolbar along the top-left edge with its
// tooltips, the info panels in the bottom-left corner, the window-pixel
// drawing mode that all of them (and the windows) draw in, and the map
// point under the mouse on which every scene click rests.
//
// Main thread only.
#ifndef QV_MAP_EDITOR_INTERFACE_H
#define QV_MAP_EDITOR_INTERFACE_H

enum editor_mode {
	MODE_TILE = 0,
	MODE_2D = 1,
	MODE_3D = 2,
	MODE_LIGHT = 3,
	MODE_HEIGHT = 4,
	MODE_MAP = 5,
	MODE_PARTICLES = 6,
	MODE_EYE_CANDY = 7
};

enum editor_tool {
	TOOL_KILL = 0,
	TOOL_SELECT = 2,
	TOOL_CLONE = 3,
	TOOL_MULTI = 4
};

// Whole run: the mode and tool (a new map keeps them).
extern int cur_mode;
extern int cur_tool;
// Whole run: whether a layer is drawn while its mode is not current.
extern int view_tile;
extern int view_2d;
extern int view_3d;
extern int view_particles;
extern int view_particle_handles;
extern int view_eye_candy;
extern int view_light;
extern int view_height;
// The selections: a slot or -1; the tile value to paint (255 none) and
// the height level to paint (-1 none).
extern int selected_3d_object;
extern int selected_2d_object;
extern int selected_particles_object;
extern int selected_light;
extern int selected_tile;
extern int selected_height;
// The ground point under the mouse, in world units.
extern float scene_mouse_x;
extern float scene_mouse_y;

// The toolbar's extent: 17 buttons of 32 pixels from x 0; x 560 and y 32
// are already outside.
const int TOOLBAR_RIGHT = 560;
const int TOOLBAR_BOTTOM = 32;

// Window pixels, y down, depth test and lighting off; the two matrices
// and those attributes saved.
void Enter2DMode();
void Leave2DMode();
// One textured quad of an open quad list; u and v from start to end.
void draw_2d_thing(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
	int y_end);
// The outline of the 17-pixel box at (x, y), crossed when ticked.
void draw_checkbox(int x, int y, int ticked);
// The ground point under the mouse (a plane at height 0).
void get_world_x_y();

// The toolbar: 1 when the event is a fresh click on its area (whether a
// button was hit or not), else -1.
int check_interface_buttons();
// The toolbar button under window x (at a y inside the bar); -1 for a gap
// or outside.
int toolbar_button_at(int x);
void draw_toolbar();
void show_info_bulles();
// The darkened panel of the info panels (black at half alpha) from the
// left edge, top down; texturing on and white after it.
void panel_background(int top, int width, int height);
void draw_3d_obj_info();
void draw_2d_obj_info();
void draw_light_info();
void draw_height_info();
void display_map_settings();

#endif
