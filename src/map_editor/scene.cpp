/*
 * Draws one editor frame and swaps the buffers. When the minimap is on, it replaces the whole map
 * view. Otherwise the camera and lights are set first, then ground, 2D objects and water, 3D
 * objects with or without shadows, particles, effects, overlays and finally the 2D interface. The
 * water test runs once the camera has moved, and its result picks the order of the ground layers.
 * Layers pass GL state on to each other, so their order matters.
 */
#include "map_editor/scene.h"

#include <cstdio>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "effects/eye_candy_wrapper.h"
#include "map_editor/camera.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/picking.h"
#include "map_editor/reflection.h"
#include "map_editor/shadows.h"
#include "map_editor/tile_map.h"
#include "map_editor/tile_painting.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "world/particles.h"
#include "world/weather.h"

// The editor draws its scene without GL fog, so the effect engine leaves the
// fog state alone around its particles.
int use_fog = 0;
int move_tile_a_tile = 0;
int move_tile_a_height = 0;

namespace
{

const int INFO_X = 10;
const int INFO_Y = 50;

// Matches the return values of find_reflection.
enum reflection_kind { NO_WATER = 0, PLAIN_WATER = 1, REFLECTIVE_WATER = 2 };

bool shown(int flag, int mode)
{
	return flag || cur_mode == mode;
}

void ground_normal()
{
	glNormal3f(0.0f, 0.0f, 1.0f);
}

void draw_tiles_layer()
{
	if (shown(view_tile, MODE_TILE))
		draw_tile_map();
}

void draw_2d_layer()
{
	if (shown(view_2d, MODE_2D))
		display_2d_objects();
}

// With reflective water the sky and the mirrored objects must be in place before the lake tiles go
// over them. draw_tile_map skips water tiles, which leaves the gaps where they show through.
void draw_ground_and_2d(int reflection)
{
	if (reflection == REFLECTIVE_WATER) {
		if (dungeon)
			draw_dungeon_sky_background();
		else
			draw_sky_background();
		ground_normal();
		draw_tiles_layer();
		draw_2d_layer();
		display_3d_reflection();
		// Set again because drawing the mirrored objects can change the current normal.
		ground_normal();
		draw_lake_tiles();
		return;
	}
	ground_normal();
	draw_tiles_layer();
	if (reflection == PLAIN_WATER)
		draw_lake_tiles();
	draw_2d_layer();
}

// Dungeons use the lamp shadows at any hour; elsewhere day_shadows_on decides between lamps and
// sun.
void draw_3d_layer()
{
	if (!shown(view_3d, MODE_3D))
		return;
	if (!shadows_on)
		display_objects();
	else if (dungeon || !day_shadows_on)
		draw_night_shadowed_scene();
	else
		draw_sun_shadowed_scene();
}

// Repeats the ground layers after the 3D pass, with 2D objects before tiles this time. It depends
// on shadows_on alone, so it also runs when the 3D layer is hidden.
void draw_ground_over_shadows()
{
	if (!shadows_on)
		return;
	ground_normal();
	draw_2d_layer();
	draw_tiles_layer();
	// Both kinds of water, 1 and 2, count here.
	if (find_reflection())
		draw_lake_tiles();
}

void draw_particles_layer()
{
	if (!shown(view_particles, MODE_PARTICLES))
		return;
	glDisable(GL_LIGHTING);
	display_particles();
	if (view_particle_handles)
		display_particle_handles();
	glEnable(GL_LIGHTING);
}

void draw_overlays()
{
	if (view_grid)
		draw_heights_wireframe();
	if (shown(view_height, MODE_HEIGHT))
		draw_height_map();
	if (shown(view_light, MODE_LIGHT))
		visualise_lights();
	if (move_tile_a_tile)
		move_tile();
	if (move_tile_a_height)
		move_height_tile();
}

void draw_interface()
{
	Enter2DMode();
	char text[256];
	camera_info_text(text, sizeof(text), frame_rate(cur_time, last_time));
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string(INFO_X, INFO_Y, reinterpret_cast<const unsigned char *>(text), 2);
	draw_toolbar();
	show_info_bulles();
	display_windows(1);
	draw_eye_candy_obj_info();
	draw_3d_obj_info();
	draw_2d_obj_info();
	draw_light_info();
	draw_height_info();
	display_map_settings();
	Leave2DMode();
}

void draw_minimap_frame()
{
	Enter2DMode();
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_minimap();
	display_windows(1);
	Leave2DMode();
}

} // namespace

// Integer division: 16 ms gives 62, and anything over 1000 ms gives 0. The equality test avoids
// dividing by zero.
uint32_t frame_rate(uint32_t now, uint32_t last)
{
	return now == last ? 1000u : 1000u / (now - last);
}

// The camera offsets are printed negated. Text longer than size is cut but still terminated.
void camera_info_text(char *text, int size, uint32_t fps)
{
	snprintf(text, static_cast<size_t>(size),
		"CamX: %03.2f, CamY: %03.2f, RotX: %03.2f, RotZ: %03.2f\nSx: %03.1f, Sy: %03.1f, Sz: %03.1f, Minute: "
		"%i, FPS: %i",
		-camera_x, -camera_y, rx, rz, fLightPos[0], fLightPos[1], fLightPos[2], game_minute,
		static_cast<int>(fps));
}

void draw_scene_frame()
{
	glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
	// Shadow marks left from the previous frame would darken the wrong places, so the stencil is
	// cleared whenever shadows are on.
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (shadows_on ? GL_STENCIL_BUFFER_BIT : 0));
	glLoadIdentity();
	// This early return also skips the camera, minute and effect steps below.
	if (minimap_on) {
		draw_minimap_frame();
		return;
	}
	move_camera();
	new_minute();
	const int reflection = find_reflection();
	if (dungeon)
		draw_dungeon_light();
	else
		draw_global_light();
	update_scene_lights();
	draw_lights();
	draw_ground_and_2d(reflection);
	draw_3d_layer();
	draw_ground_over_shadows();
	draw_particles_layer();
	// The placed ambient effects and the preview (map_editor/effect_frames).
	ec_idle();
	ec_draw();
	if (cur_mode == MODE_EYE_CANDY)
		draw_eye_candy_selectors();
	draw_overlays();
	draw_interface();
	// Leaves lighting on for the next frame, whatever the interface did to it.
	glEnable(GL_LIGHTING);
}

void draw_scene()
{
	draw_scene_frame();
	SDL_GL_SwapBuffers();
}
