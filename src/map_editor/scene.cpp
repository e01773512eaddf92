#include "map_editor/scene.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "map_editor/interface.h"
#include "map_editor/window_manager.h"
#include "world/weather.h"

// The editor draws its scene without GL fog, so the effect engine leaves the
// fog state alone around its particles.
int use_fog = 0;

void draw_scene()
{
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
	SDL_GL_SwapBuffers();
}
