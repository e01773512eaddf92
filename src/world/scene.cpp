#include "world/scene.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "character/spells.h"
#include "world/mouse_ray.h"
#include "chat/afk.h"
#include "chat/server_text.h"
#include "client/new_character.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/special_effects.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/hud_timer.h"
#include "hud/interface.h"
#include "hud/quickbar.h"
#include "items/items.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "world/bbox_tree.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/particles.h"
#include "world/precipitation.h"
#include "world/reflection.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "world/weather.h"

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
double scene_modelview[16];
double scene_projection[16];
int scene_viewport[4];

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

// The sun (or a flash at night) casts shadows outdoors.
bool sun_shadows_now()
{
	return !dungeon && shadows_on && (is_day || lightning_active) && (have_stencil || use_shadow_mapping);
}

void save_scene_matrices()
{
	glGetDoublev(GL_MODELVIEW_MATRIX, scene_modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, scene_projection);
	glGetIntegerv(GL_VIEWPORT, scene_viewport);
}

void draw_sky_and_fog()
{
	if (skybox_update_delay < 1)
		skybox_update_colors();
	if (skybox_show_sky) {
		skybox_update_position();
		glPushMatrix();
		glTranslatef(0.0f, 0.0f, skybox_get_height());
		skybox_display();
		glPopMatrix();
	}
	if (use_fog)
		weather_render_fog();
}

// Lightning, effects, rain and particles over the solid scene.
void draw_atmosphere_over_scene()
{
	draw_lightning_in_sky();
	ec_idle();
	if (show_weather)
		weather_render_precipitation();
	display_particles();
	ec_draw();
	if (special_effects)
		display_special_effects(1);
}

// Away from the game screens the quick-item bar hides when it sits fixed
// outside the HUD.
// A fixed bar (neither free-placement flag set) left off the HUD: a
// vertical one whose left edge lies further than its width plus the HUD
// column from the right edge, a horizontal one above the bottom bar.
void hide_bar_off_hud(int window_id, bool free_placed, int orientation, int offset_right, int top)
{
	window_record *bar = get_window_record(window_id);
	if (!bar || free_placed)
		return;
	bool off_hud = orientation == 1 ? offset_right - bar->width > 64 : top + bar->height < window_height - 49;
	if (off_hud)
		hide_window(window_id);
}

// Nothing of the game is shown: the quick bars that only belong beside it
// go too.
void hide_quick_bars_off_hud()
{
	hide_bar_off_hud(quickbar_win, quickbar_draggable || quickbar_shown_anywhere, quickbar_orientation,
			 quickbar_offset_right, quickbar_top);
	hide_bar_off_hud(quickspell_win, quickspell_draggable || quickspell_keep_shown, quickspell_orientation,
			 quickspell_x, quickspell_y);
}

// The item under the mouse while dragged: the first drag that applies.
void draw_dragged_items()
{
	if (dragged_slot != -1)
		draw_dragged_item(dragged_slot, 0, 0);
	else if (use_with_first_slot != -1 && current_cursor == CURSOR_USE_WITEM)
		draw_dragged_item(use_with_first_slot, 0, 1);
	else if (storage_dragged_item != -1)
		draw_dragged_item(storage_dragged_item, 1, 0);
	else if (quickbar_dragged_slot != -1)
		draw_dragged_quickbar_item(quickbar_dragged_slot);
}

} // namespace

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
	read_ground_depth_under_mouse();
	display_objects();
	display_alpha_ground_objects();
	draw_all_actors(1, ACTOR_DRAW_NORMAL);
	display_alpha_objects();
	display_blended_objects();
}

int check_scene_covered_handler(window_record *win)
{
	int shown = (win && win->shown) || get_show_window(game_window_id) || get_show_window(newchar_win);
	scene_root_shown = shown ? 1 : 0;
	return 0;
}

void draw_world_passes()
{
	if (!own_actor || !tile_map)
		return;
	update_camera();
	commit_zoom();
	glMatrixMode(GL_MODELVIEW);
	move_camera();
	save_scene_matrices();
	calculate_main_frustum();
	update_mouse_ray();
	int w = get_water_visibility();
	update_selection();
	// In the background only the actors are kept going, at a slow pace.
	if (!(SDL_GetAppState() & SDL_APPACTIVE)) {
		draw_all_actors(1, ACTOR_DRAW_NORMAL);
		ec_idle();
		post_swap_delay = 20;
		return;
	}

	if (dungeon)
		draw_dungeon_light();
	else
		draw_global_light();
	draw_sky_and_fog();
	// Lamps light the night and the dungeons only.
	if (!is_day || dungeon) {
		count_visible_lights();
		update_scene_lights();
	}
	bool shadows = sun_shadows_now();
	if (shadows)
		render_light_view();
	if (w > 1) {
		prepare_reflection_buffer();
		if (show_reflection)
			display_3d_reflection();
	}
	glClear(GL_DEPTH_BUFFER_BIT);
	if (!is_day)
		set_lightning_light();
	if (shadows) {
		glNormal3f(0.0f, 0.0f, 1.0f);
		if (w > 0 && use_fog)
			build_water_tile_list();
		draw_sun_shadowed_scene(w);
	} else
		draw_plain_scene(w);
	draw_atmosphere_over_scene();
	last_texture = -1;
	animate_map_marks();
	display_map_mark_beams();
	display_map_mark_labels();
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
	if (!scene_root_shown) {
		new_zoom_level = zoom_level;
		hide_quick_bars_off_hud();
	}
	glLoadIdentity();
	Enter2DMode();
	display_windows(1);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_dragged_items();
	Leave2DMode();
	apply_requested_cursor();
	SDL_GL_SwapBuffers();
	unsigned int t = qv_get_ticks();
	if (!periodic_started) {
		periodic_started = true;
		last_periodic_tick = t;
	} else if (t - last_periodic_tick > periodic_interval) {
		update_harvesting_effect();
		check_auto_afk();
		hud_timer_tick();
		last_periodic_tick = t;
	}
	// The full-screen screens need no more frames than this.
	if (post_swap_delay > 0) {
		SDL_Delay(static_cast<Uint32>(post_swap_delay));
		post_swap_delay = 0;
	}
}

