// The editor's OpenGL window, projection and capabilities (declared in
// map_editor/main.h).
#include <cstdlib>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/minimap.h"
#include "platform/video_start.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

// Depth passed to SDL_SetVideoMode: request_buffers sets it to 8 or 16 before each use.
int bpp = 0;
float zoom_level = 3.0f;
// Holds the number of texture units, not a plain yes or no; 0 without the extension.
int have_multitexture = 0;

namespace
{

const char window_caption[] = "Editeur des Valdrune";
const char icon_caption[] = "Editeur pour VD";
const char icon_file[] = "mapeditor.ico";
const int DEPTH_BITS = 16;
const int STENCIL_BITS = 8;
const float VIEW_DEPTH = 40.0f;
const int KEY_REPEAT_DELAY_MS = 200;
const int KEY_REPEAT_INTERVAL_MS = 100;

// The window cannot be had (at start-up, or when a resize restarts the
// video): a map with unsaved changes is auto-saved before the end.
[[noreturn]] void fail(const char *format)
{
	// Logged first, while SDL still holds the error that led here; the map is saved before SDL is
	// shut down.
	LOG_ERROR(format, SDL_GetError());
	auto_save_before_end("The window is lost");
	SDL_Quit();
	exit(1);
}

// Has to run after the video start and before SDL_SetVideoMode: the GL attributes only count for
// the next mode that is set.
void request_buffers()
{
	const SDL_VideoInfo *info = SDL_GetVideoInfo();
	// A 32-bit screen gives 16 here, with at least 5 bits a colour; an unknown format falls back
	// to 8, with 2, 3 and 3 bits.
	bpp = info && info->vfmt && info->vfmt->BitsPerPixel > 8 ? 16 : 8;
	if (bpp == 8) {
		SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 2);
		SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 3);
		SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 3);
	} else {
		SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
		SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
		SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
	}
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, DEPTH_BITS);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, STENCIL_BITS);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void set_window_icon()
{
	// SDL wants the icon before the first SDL_SetVideoMode, hence its place in init_gl. A missing
	// icon only costs a warning.
	SDL_Surface *icon = SDL_LoadBMP(icon_file);
	if (!icon) {
		LOG_WARNING("Can't load the window icon %s: %s", icon_file, SDL_GetError());
		return;
	}
	SDL_WM_SetIcon(icon, nullptr);
	SDL_FreeSurface(icon);
}

} // namespace

void set_key_repeat()
{
	SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
}

void init_gl()
{
	if (start_sdl_video() < 0)
		fail("Couldn't initialize SDL: %s\n");
	// SDL's handler came with the video: ours goes before it at once, so
	// that a display lost from here on is auto-saved too.
	keep_lost_display_handler();
	request_buffers();
	set_window_icon();
	if (!SDL_SetVideoMode(window_width, window_height, bpp, SDL_OPENGL | SDL_RESIZABLE))
		fail("Couldn't set GL mode: %s\n");
	SDL_WM_SetCaption(window_caption, icon_caption);
}

void window_resize()
{
	// A height of 0 would divide by zero below; the 1 is stored, so later readers of window_height
	// see it too.
	if (window_height == 0)
		window_height = 1;
	const double aspect = static_cast<double>(window_width) / window_height;
	glViewport(0, 0, window_width, window_height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// The height shows 2 * zoom_level units and the width follows the aspect: 800 x 600 at zoom 3
	// shows x from -4 to 4 and y from -3 to 3, without stretching.
	glOrtho(-zoom_level * aspect, zoom_level * aspect, -zoom_level, zoom_level, -VIEW_DEPTH, VIEW_DEPTH);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

void set_gl_state()
{
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	glEnable(GL_TEXTURE_2D);
	glShadeModel(GL_SMOOTH);
	glFrontFace(GL_CCW);
	glCullFace(GL_BACK);
	glEnable(GL_NORMALIZE);
	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClearStencil(0);
}

// Restarting the video loses the GL context, so the textures are released while it still exists,
// and projection, state, material and lights are set again afterwards. Key repeat and Unicode
// input belong to SDL's video part and are asked for again as well.
void handle_window_resize()
{
	unload_texture_cache();
	delete_minimap_texture();
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	init_gl();
	window_resize();
	set_gl_state();
	set_key_repeat();
	SDL_EnableUNICODE(1);
	map_has_changed = 1;
	reset_material();
	init_lights();
}

// The dropped start and end only tell the driver which vertices to expect, so plain glDrawElements
// draws the same.
void Emul_glDrawRangeElements(GLenum mode, GLuint, GLuint, GLsizei count, GLenum type, const GLvoid *indices)
{
	glDrawElements(mode, count, type, indices);
}

void init_gl_extensions()
{
	init_opengl_extensions();
	have_multitexture = have_extension(arb_multitexture) ? get_texture_units() : 0;
	if (!have_extension(ext_draw_range_elements))
		QVglDrawRangeElementsEXT = Emul_glDrawRangeElements;
	gl_extensions_loaded = 1;
}
