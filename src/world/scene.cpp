#include "world/scene.h"

#include <SDL.h>
#include <GL/gl.h>

// Per frame.
float camera_x = 0.0f;
float camera_y = 0.0f;

float rz = 0.0f;
// Whole run.
float zoom_level = 3.0f;
float camera_distance = 2.5f;

// Option.
int use_ray_picking = 0;
// Per frame.
picking_ray mouse_ray;
int post_swap_delay = 0;

// The world passes and the windows arrive with their subsystems; for now a
// frame is the cleared window.
void draw_scene()
{
	SDL_Surface *screen = SDL_GetVideoSurface();
	if (!screen || !(screen->flags & SDL_OPENGL))
		return;
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	SDL_GL_SwapBuffers();
}
