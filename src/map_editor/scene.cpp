#include "map_editor/scene.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "map_editor/interface.h"
#include "map_editor/window_manager.h"

void draw_scene()
{
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
	SDL_GL_SwapBuffers();
}
