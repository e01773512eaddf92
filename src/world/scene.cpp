#include "world/scene.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "chat/afk.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/interface.h"
#include "render/bbox_tree.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/reflection.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"

// Per frame.
float camera_x = 0.0f;
float camera_y = 0.0f;

float rz = 45.0f;
// Whole run.
float zoom_level = 3.0f;
float camera_distance = 2.5f;

// Option.
int use_ray_picking = 0;
// Per frame.
picking_ray mouse_ray;

// Per frame.
uint8_t scene_root_shown = 0;
int post_swap_delay = 0;
unsigned int last_periodic_tick = 0;

namespace
{

const unsigned int periodic_interval = 500;
bool periodic_started = false;

// Commits the frame's zoom: the views grow first when it grew.
void commit_zoom()
{
	if (new_zoom_level == zoom_level)
		return;
	if (new_zoom_level > zoom_level)
		set_all_intersect_update_needed(main_bbox_tree);
	zoom_level = new_zoom_level;
	set_projection_matrix();
}

void draw_plain_scene(int w)
{
	glNormal3f(0.0f, 0.0f, 1.0f);
	if (w > 0) {
		build_water_tile_list();
		draw_lake_tiles(w);
	}
	draw_tile_map();
	display_2d_objects();
	add_selection(0, SELECTION_GROUND);
	display_objects();
	display_alpha_ground_objects();
	display_alpha_objects();
	display_blended_objects();
}

} // namespace

void draw_world_passes()
{
	if (!own_actor || !tile_map)
		return;
	update_camera();
	commit_zoom();
	glMatrixMode(GL_MODELVIEW);
	move_camera();
	calculate_main_frustum();
	int w = get_water_visibility();
	update_selection();

	if (dungeon)
		draw_dungeon_light();
	else
		draw_global_light();
	// Lamps light the night and the dungeons only.
	if (!is_day || dungeon) {
		count_visible_lights();
		update_scene_lights();
	}
	if (w > 1) {
		prepare_reflection_buffer();
		if (show_reflection)
			display_3d_reflection();
	}
	glClear(GL_DEPTH_BUFFER_BIT);
	if (!dungeon && shadows_on && is_day && have_stencil) {
		glNormal3f(0.0f, 0.0f, 1.0f);
		if (w > 0)
			build_water_tile_list();
		draw_sun_shadowed_scene(w);
	} else
		draw_plain_scene(w);
	last_texture = -1;
	display_map_mark_beams();
}

void draw_scene()
{
	SDL_Surface *screen = SDL_GetVideoSurface();
	if (!screen || !(screen->flags & SDL_OPENGL))
		return;
	glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
	GLbitfield buffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
	if (shadows_on && have_stencil)
		buffers |= GL_STENCIL_BUFFER_BIT;
	glClear(buffers);
	if (!scene_root_shown)
		new_zoom_level = zoom_level;
	glLoadIdentity();
	Enter2DMode();
	display_windows(1);
	glColor3f(1.0f, 1.0f, 1.0f);
	Leave2DMode();
	apply_frame_cursor();
	SDL_GL_SwapBuffers();
	unsigned int t = SDL_GetTicks();
	if (!periodic_started) {
		periodic_started = true;
		last_periodic_tick = t;
	} else if (t - last_periodic_tick > periodic_interval) {
		last_periodic_tick = t;
		check_auto_afk();
	}
	// The full-screen screens need no more frames than this.
	if (post_swap_delay > 0) {
		SDL_Delay(static_cast<Uint32>(post_swap_delay));
		post_swap_delay = 0;
	}
}

