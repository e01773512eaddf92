#include "world/scene.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "gui/qvwindows.h"
#include "hud/interface.h"

// Per frame.
float camera_x = 0.0f;
float camera_y = 0.0f;

// Whole run.
float zoom_level = 3.0f;
float camera_distance = 2.5f;

// Option.
int use_ray_picking = 0;
// Per frame.
picking_ray mouse_ray;
int post_swap_delay = 0;

// Per frame.
float camera_z = 0.0f;

// The world passes arrive with their subsystems; for now a frame is the
// cleared window with every window on it.
void draw_scene()
{
	SDL_Surface *screen = SDL_GetVideoSurface();
	if (!screen || !(screen->flags & SDL_OPENGL))
		return;
	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
	SDL_GL_SwapBuffers();
	// The full-screen screens need no more frames than this.
	if (post_swap_delay > 0) {
		SDL_Delay(static_cast<Uint32>(post_swap_delay));
		post_swap_delay = 0;
	}
}

float new_zoom_level = 3.0f;
float rx = -60.0f;
float ry = 0.0f;
float rz = 45.0f;
float camera_rotation_speed = 0.0f;
float camera_rotation_deceleration = 0.0f;
int camera_rotation_frames = 0;
float camera_tilt_speed = 0.0f;
float camera_tilt_deceleration = 0.0f;
int camera_tilt_frames = 0;
float follow_target_angle = 0.0f;
float follow_angle = 0.0f;
float follow_relative_rz = 0.0f;
