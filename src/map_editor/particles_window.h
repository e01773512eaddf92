// The particle system editor window "Particules": one particle definition
// (def) edited with plus/minus buttons, a live preview of a system made
// from it in a square inside the window, and a save icon that writes it as
// a .part file.
//
// The preview system lives in the particle table far outside any map
// (-666, -666) and reads def directly, so every edit shows at once;
// hiding the window ends it, the next drawing or click makes a new one.
// While the window is shown, a map system picked with the select tool is
// copied into def. Every step that touches the table holds the particle
// lock (recursive: making the system takes it again). Main thread.
#ifndef QV_MAP_EDITOR_PARTICLES_WINDOW_H
#define QV_MAP_EDITOR_PARTICLES_WINDOW_H

#include <cstdint>

#include "world/particle_defs.h"

const int PARTICLES_WINDOW_WIDTH = 600;
const int PARTICLES_WINDOW_HEIGHT = 470;
const int PREVIEW_TABS = 7;
const int BLEND_CYCLE = 6;
const float PREVIEW_X = -666.0f;
const float PREVIEW_Y = -666.0f;
const float PREVIEW_Z = 1.0f;

// Layout, window pixels.
const int pm_width = 40, pm_height = 20;
const int systypex = 8, systypey = 8, systypex2 = 228;
const int blendx = 8, blendy = 48, blendx2 = 268, blendy2 = 68, blendy3 = 88;
const int particlenox = 8, particlenoy = 88, particlenox2 = 228;
const int ttlx = 8, ttly = 108, ttlx2 = 95;
const int randx = 140, randy = 108, randx2 = 228;
const int sizex = 8, sizey = 148, sizex2 = 228;
const int previewx = 278, previewy = 8, previewx2 = 578, previewy2 = 308;
const int sel_handle_bottom = 328;
const int colorx = 8, colory = 168, colorx2 = 28, colorx3 = 148, colorx4 = 268;
const int colorry = 188, colorgy = 208, colorby = 228, coloray = 248;
const int color_change_offset = 110;

enum preview_tab {
	TAB_TEXTURE = 0,
	TAB_START_POSITION = 1,
	TAB_CONSTRAINT = 2,
	TAB_START_VELOCITY = 3,
	TAB_ACCELERATION = 4,
	TAB_LIGHTS = 5,
	TAB_SOUND = 6,
};

extern const int src_blend_funcs[BLEND_CYCLE];
extern const int dst_blend_funcs[BLEND_CYCLE];

// Whole run: the window's id (-1 until made) and 1 while it is shown
// (read at every event); the edited definition; the preview system's slot
// (-1 none), the tab shown and the preview's half-width (at least 1).
extern int particles_window;
extern int view_particles_window;
extern particle_def def;
extern int part_sys;
extern int preview_display_particle_handles;
extern float preview_zoom;

void reset_def();
void create_particles_window();
// Ends the preview system and shows or hides the window.
void toggle_particles_window();
// With the particle lock held: takes a picked map system into def, and
// makes the preview system when there is none.
void check_particle_sys_alive();
void display_plus_minus(int x, int y);
// 1 in the left (plus) half, 2 in the right (minus) half, else 0.
int check_plus_minus_hit(int x, int y, int mx, int my);
const char *get_blend_func_string(int factor);
int get_next_src_blend_func(int factor);
int get_next_dst_blend_func(int factor);
void draw_velocity(float x1, float y1, float z1, float x2, float y2, float z2);
void particles_win_move_preview(float z_step);
void particles_win_zoomin();
void particles_win_zoomout();
void set_and_draw_particle_lights();
struct window_record;
int display_particles_window_handler(window_record *win);
int check_particles_window_interface(window_record *win, int mx, int my, uint32_t flags);

#endif
