/*
 * Opens the game window with its GL context and sets up the projection matrices. At start-up
 * init_video turns the chosen video mode into a size and depth, asks the driver for a context, and
 * gives up multisampling, stencil bits and finally the chosen mode itself when the driver refuses.
 * The steps hand their state on through the globals for size, depth, flags and stencil, so their
 * order matters. SDL is reached through a table of functions for the mode setting, which can be
 * replaced. The map editor build gets only the far plane and the window size.
 */
#include "render/gl_init.h"

// Whole run: option.
float far_plane = 100.0f;
// Whole run: the window's drawable area.
#ifdef MAP_EDITOR
int window_width = 800;
int window_height = 570;
#else
int window_width = 640;
int window_height = 480;
#endif

#ifndef MAP_EDITOR

#include <cstdlib>
#include <cstring>

#include <GL/glu.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/console_sink.h"
#include "text/translate.h"
#include "platform/window_placement.h"
#include "render/textures.h"

namespace
{

// Text colours and the chat channel of the messages printed here.
const uint8_t c_red1 = 0;
// The colour numbers agree with the rows of colors_list: 2 is yellow 1, 6 is grey 1 and 10 is
// green 2.
const uint8_t c_yellow1 = 2;
const uint8_t c_grey1 = 6;
const uint8_t c_green2 = 10;
const uint8_t server_channel = 3;

const int safe_mode_width = 640;
const int safe_mode_height = 480;
const int safe_mode_bpp = 32;
// Counts from 1, so this is the second row of video_modes, 640x480 at 32 bits, the same as the
// three constants above.
const int safe_video_mode = 2;
const int depth_buffer_bits = 24;
const int fallback_depth_buffer_bits = 16;
const int stencil_buffer_bits = 8;
const int key_repeat_delay = 200;
const int key_repeat_interval = 100;
// The sky has a far plane of its own, so the far_plane option does not cut it off.
const float sky_far_plane = 1000.0f;
const float isometric_far_plane = 60.0f;
const int exit_no_video_mode = 1;
const char software_renderer[] = "gdi generic";
const char icon_file[] = "icon.bmp";
const size_t message_size = 256;
const size_t mode_text_size = 32;
const int video_mode_name_size = 100;

int sdl_set_attribute(SDL_GLattr attribute, int value)
{
	return SDL_GL_SetAttribute(attribute, value);
}

int sdl_mode_ok(int width, int height, int bits, Uint32 flags)
{
	return SDL_VideoModeOK(width, height, bits, flags);
}

SDL_Surface *sdl_set_mode(int width, int height, int bits, Uint32 flags)
{
	return SDL_SetVideoMode(width, height, bits, flags);
}

// Null while no GL context is current, so it is asked only after a mode has been set.
const char *gl_renderer()
{
	return reinterpret_cast<const char *>(glGetString(GL_RENDERER));
}

const video_driver sdl_driver = {sdl_set_attribute, sdl_mode_ok, sdl_set_mode, gl_renderer};
// The table in use. It is a copy, so sdl_driver stays intact for restoring.
video_driver driver = sdl_driver;

// Whole run: told of each toggle_full_screen.
full_screen_listener full_screen_changed = nullptr;

void print_and_log_error(const char *text)
{
	print_to_console(c_red1, server_channel, text, -1);
	LOG_ERROR("%s", text);
}

void print_and_log_warning(const char *text)
{
	print_to_console(c_yellow1, server_channel, text, -1);
	LOG_WARNING("%s", text);
}

// Prints one of the texts that name the mode being set ("%s").
void print_and_log_mode_error(const char *format)
{
	char mode_text[mode_text_size];
	safe_snprintf(mode_text, sizeof(mode_text), "%ix%ix%i", window_width, window_height, bpp);
	char text[message_size];
	safe_snprintf(text, sizeof(text), format, mode_text);
	print_and_log_error(text);
}

// Turns multisampling off in the attributes and in fsaa_samples, so the later tests for more than
// one sample fail. The message is built first because it names the old count.
void disable_fsaa()
{
	char text[message_size];
	safe_snprintf(text, sizeof(text), "Can't use fsaa mode x%d, disabling it.", static_cast<int>(fsaa_samples));
	print_and_log_warning(text);
	driver.set_attribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
	driver.set_attribute(SDL_GL_MULTISAMPLESAMPLES, 0);
	fsaa_samples = 0;
}

uint32_t full_screen_flags()
{
	return full_screen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL;
}

bool mode_is_available()
{
	return driver.mode_ok(window_width, window_height, bpp, sdl_video_flags) != 0;
}

bool set_mode()
{
	return driver.set_mode(window_width, window_height, bpp, sdl_video_flags) != NULL;
}

// Changes the settings only; the caller still has to set the mode. It also overwrites the full
// screen and video mode options.
void switch_to_safe_mode()
{
	window_width = safe_mode_width;
	window_height = safe_mode_height;
	bpp = safe_mode_bpp;
	full_screen = 1;
	video_mode = safe_video_mode;
	sdl_video_flags = SDL_OPENGL | SDL_FULLSCREEN;
}

int desktop_depth()
{
	const SDL_VideoInfo *info = SDL_GetVideoInfo();
	// Without information from SDL the depth is taken as 32.
	int bits = info && info->vfmt ? info->vfmt->BitsPerPixel : safe_mode_bpp;
	// Rounded up to a depth the mode table can use: 15 becomes 16, and 24 becomes 32.
	if (bits <= 8)
		return 8;
	if (bits <= 16)
		return 16;
	return 32;
}

// Rows come in pairs of one size: the odd one at 16 bits, the even one at 32.
void match_video_mode_to_depth()
{
	// Mode 0 is the custom size and has no row to pair with.
	if (video_mode == 0)
		return;
	bool even = video_mode % 2 == 0;
	// Mode 4, 800x600 at 32 bits, becomes 3 on a 16-bit desktop, and mode 3 becomes 4 on a 32-bit
	// one. The table has an even number of rows, so the step up stays inside it.
	if (bpp == 16 && even)
		video_mode--;
	else if (bpp != 16 && !even)
		video_mode++;
}

// Says what the next context should have. SDL uses these values when the mode is set, so a call
// after that has no effect until the mode is set again.
void set_context_attributes(int colour_bits, int depth_bits, int stencil_bits)
{
	int red = 8, green = 8, blue = 8;
	if (colour_bits == 8) {
		// 2 + 3 + 3 bits fill the 8; depths of 15 and 16 ask for 5 bits each, and other depths for
		// 8 each.
		red = 2;
		green = 3;
		blue = 3;
	} else if (colour_bits == 15 || colour_bits == 16) {
		red = green = blue = 5;
	}
	driver.set_attribute(SDL_GL_RED_SIZE, red);
	driver.set_attribute(SDL_GL_GREEN_SIZE, green);
	driver.set_attribute(SDL_GL_BLUE_SIZE, blue);
	driver.set_attribute(SDL_GL_ALPHA_SIZE, 0);
	driver.set_attribute(SDL_GL_DEPTH_SIZE, depth_bits);
	driver.set_attribute(SDL_GL_STENCIL_SIZE, stencil_bits);
	driver.set_attribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A missing icon file is passed over silently. SDL wants the icon before the first mode is set.
void set_window_icon()
{
	SDL_Surface *icon = SDL_LoadBMP(icon_file);
	if (!icon)
		return;
	SDL_WM_SetIcon(icon, NULL);
	SDL_FreeSurface(icon);
}

[[noreturn]] void fail_video_start()
{
	// The error text must be read before SDL_Quit shuts SDL down.
	LOG_ERROR("%s: %s\n", glmode, SDL_GetError());
	SDL_Quit();
	exit(exit_no_video_mode);
}

// Sets the mode; when the driver refuses it, tries again with a 16-bit
// depth buffer and no stencil, and ends the program when that fails too.
void set_mode_or_fall_back_to_16_bit_depth()
{
	if (set_mode())
		return;
	print_and_log_error(nohwstencil);
	if (bpp != 32) {
		print_to_console(c_grey1, server_channel, depth_str, -1);
		LOG_INFO("%s", depth_str);
	}
	// The attributes have to change before the second try, or it would ask for the same context
	// again.
	driver.set_attribute(SDL_GL_DEPTH_SIZE, fallback_depth_buffer_bits);
	driver.set_attribute(SDL_GL_STENCIL_SIZE, 0);
	if (!set_mode())
		fail_video_start();
	have_stencil = 0;
}

// A missing renderer string counts as the software renderer.
bool is_software_renderer()
{
	const char *renderer = driver.renderer();
	if (!renderer) {
		print_and_log_error("glGetString(GL_RENDERER) failed");
		return true;
	}
	// Ignores case. The name is the one Windows reports when no hardware driver serves the
	// context.
	return safe_strcasestr(renderer, strlen(renderer), software_renderer, strlen(software_renderer)) != NULL;
}

// The same mode without stencil: true when that gives a hardware context,
// false when the renderer is still the software one or the mode could not
// be set, which the last try then replaces.
bool retry_without_stencil()
{
	print_and_log_error(swstencil);
	// Asks for the 24-bit depth buffer again, even if the earlier fallback went down to 16.
	set_context_attributes(bpp, depth_buffer_bits, 0);
	if (full_screen)
		sdl_video_flags = SDL_OPENGL | SDL_FULLSCREEN;
	have_stencil = 0;
	if (!set_mode()) {
		LOG_ERROR("%s: %s", glmode, SDL_GetError());
		return false;
	}
	return !is_software_renderer();
}

// The safe mode without stencil; whatever the renderer, the game goes on
// with it, but only with a context.
void last_try_in_safe_mode()
{
	print_and_log_error(last_try);
	// The depth is passed as a constant because bpp is changed only by the next call.
	set_context_attributes(safe_mode_bpp, depth_buffer_bits, 0);
	switch_to_safe_mode();
	if (!set_mode())
		fail_video_start();
	if (is_software_renderer())
		print_and_log_error(swmode);
}

void set_fixed_gl_state()
{
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	glEnable(GL_TEXTURE_2D);
	glShadeModel(GL_SMOOTH);
	glFrontFace(GL_CCW);
	glCullFace(GL_BACK);
	glEnable(GL_CULL_FACE);
	// Brings normals back to unit length after scaling, so that scaled models are lit correctly.
	glEnable(GL_NORMALIZE);
	glClearStencil(0);
	// Milliseconds: a held key repeats after 200 and then once in 100.
	SDL_EnableKeyRepeat(key_repeat_delay, key_repeat_interval);
	// Makes SDL fill in the character of each key press, not just the key.
	SDL_EnableUNICODE(1);
}

// The stencil bits the context really has, which may differ from those asked for; 0 when SDL can't
// tell.
int context_stencil_bits()
{
	int bits = 0;
	if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &bits) != 0)
		return 0;
	return bits;
}

} // namespace

// Whole run: the window and its context.
int bpp = 0;
uint32_t sdl_video_flags = SDL_OPENGL;
int have_stencil = 1;
uint32_t fsaa_samples = 0;

// Whole run: options of the video mode, read at start-up.
int full_screen = 0;
// A row of video_modes counted from 1; 0 takes video_width and video_height instead.
int video_mode = 4;
int video_width = 640;
int video_height = 480;
int disable_window_adjustment = 0;
float gamma_var = 1.0f;
int disable_gamma_adjust = 0;

// Whole run: the projection.
float perspective = 0.15f;
const float near_plane = 0.1f;
int isometric = 1;
// Kept in the GL's column order, ready to be loaded in place of the scene's projection.
double sky_projection_matrix[16];

// Whole run.
video_mode_def video_modes[VIDEO_MODE_COUNT] = {
	{640, 480, 16, NULL, 0, 0},   {640, 480, 32, NULL, 0, 0},   {800, 600, 16, NULL, 0, 0},
	{800, 600, 32, NULL, 0, 0},   {1024, 768, 16, NULL, 0, 0},  {1024, 768, 32, NULL, 0, 0},
	{1152, 864, 16, NULL, 0, 0},  {1152, 864, 32, NULL, 0, 0},  {1280, 1024, 16, NULL, 0, 0},
	{1280, 1024, 32, NULL, 0, 0}, {1600, 1200, 16, NULL, 0, 0}, {1600, 1200, 32, NULL, 0, 0},
	{1280, 800, 16, NULL, 0, 0},  {1280, 800, 32, NULL, 0, 0},  {1440, 900, 16, NULL, 0, 0},
	{1440, 900, 32, NULL, 0, 0},  {1680, 1050, 16, NULL, 0, 0}, {1680, 1050, 32, NULL, 0, 0},
	{1400, 1050, 16, NULL, 0, 0}, {1400, 1050, 32, NULL, 0, 0}, {800, 480, 16, NULL, 0, 0},
	{800, 480, 32, NULL, 0, 0},   {1920, 1200, 16, NULL, 0, 0}, {1920, 1200, 32, NULL, 0, 0},
	{1024, 600, 16, NULL, 0, 0},  {1024, 600, 32, NULL, 0, 0},  {1920, 1080, 16, NULL, 0, 0},
	{1920, 1080, 32, NULL, 0, 0}, {1366, 768, 16, NULL, 0, 0},  {1366, 768, 32, NULL, 0, 0},
};

// Starts from the SDL functions and replaces those that are given, so a partly filled table works
// and null restores SDL. The functions are copied, so the caller's table need not live on.
void set_video_driver(const video_driver *replacement)
{
	driver = sdl_driver;
	if (!replacement)
		return;
	if (replacement->set_attribute)
		driver.set_attribute = replacement->set_attribute;
	if (replacement->mode_ok)
		driver.mode_ok = replacement->mode_ok;
	if (replacement->set_mode)
		driver.set_mode = replacement->set_mode;
	if (replacement->renderer)
		driver.renderer = replacement->renderer;
}

void find_supported_video_modes()
{
	Uint32 flags = full_screen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL;
	for (video_mode_def &mode : video_modes) {
		mode.supported = 0;
		mode.selected = 0;
		// A window shares the desktop's depth, so rows of another depth are ruled out unless the
		// game runs in full screen.
		if ((full_screen || mode.bpp == bpp) && SDL_VideoModeOK(mode.width, mode.height, mode.bpp, flags))
			mode.supported = 1;
	}
	if (video_mode > 0 && video_mode <= VIDEO_MODE_COUNT)
		video_modes[video_mode - 1].selected = 1;
}

// Builds the name anew and returns it, or null for an index outside the table. The row owns the
// text: the pointer dies with the next call for the same index or with free_video_mode_names.
const char *make_video_mode_name(int index)
{
	if (index < 0 || index >= VIDEO_MODE_COUNT)
		return NULL;
	video_mode_def &mode = video_modes[index];
	char name[video_mode_name_size];
	safe_snprintf(name, sizeof(name), "%dx%dx%d", mode.width, mode.height, mode.bpp);
	free(mode.name);
	mode.name = strdup(name);
	return mode.name;
}

void free_video_mode_names()
{
	for (video_mode_def &mode : video_modes) {
		free(mode.name);
		// Cleared so that a later make_video_mode_name or a second call here does not free it
		// twice.
		mode.name = NULL;
	}
}

// Returns the previous listener so that the caller can put it back. Null turns the notice off.
full_screen_listener set_full_screen_listener(full_screen_listener listener)
{
	full_screen_listener replaced = full_screen_changed;
	full_screen_changed = listener;
	return replaced;
}

// Sets the window size and the depth for a mode but doesn't open anything.
void set_window_size_for_video_mode(int want_full_screen, int mode)
{
	int index = mode - 1;
	// A number outside the table falls back to the first row. Mode 0 lands here too, but takes its
	// size from video_width and video_height below.
	if (index < 0 || index >= VIDEO_MODE_COUNT)
		index = 0;
	const video_mode_def &row = video_modes[index];

	if (want_full_screen) {
		window_width = mode == 0 ? video_width : row.width;
		window_height = mode == 0 ? video_height : row.height;
		// A depth of 0 tells init_video to use the desktop's.
		bpp = mode == 0 ? 0 : row.bpp;
		return;
	}

	int width = mode == 0 ? video_width : row.width;
	int height = mode == 0 ? video_height : row.height;
	// The custom size is taken as the player gave it; just the table sizes are adjusted to the
	// desktop.
	if (mode != 0 && !disable_window_adjustment)
		fit_window_to_work_area(&width, &height);

	if (width != window_width || height != window_height) {
		char size_text[mode_text_size];
		safe_snprintf(size_text, sizeof(size_text), "%dx%d", width, height);
		char text[message_size];
		safe_snprintf(text, sizeof(text), size_str, size_text);
		print_to_console(c_yellow1, server_channel, text, -1);
		LOG_DEBUG("%s", text);
	}
	window_width = width;
	window_height = height;
	bpp = 0;
}

// Looks for settings the driver says it can do: the mode with stencil, then without, then the safe
// mode. It opens no window; init_video does that next.
void setup_video_mode()
{
	sdl_video_flags = full_screen_flags();
	driver.set_attribute(SDL_GL_STENCIL_SIZE, stencil_buffer_bits);

	if (fsaa_samples > 1 && !mode_is_available())
		disable_fsaa();

	if (mode_is_available()) {
		have_stencil = 1;
		return;
	}
	print_and_log_mode_error(nostencil);
	driver.set_attribute(SDL_GL_STENCIL_SIZE, 0);
	have_stencil = 0;
	if (mode_is_available())
		return;

	print_and_log_mode_error(safemode);
	switch_to_safe_mode();
}

void init_video()
{
	// The size and depth must be known before the attributes and the mode are asked for.
	set_window_size_for_video_mode(full_screen, video_mode);
	if (bpp == 0)
		bpp = desktop_depth();
	match_video_mode_to_depth();

	set_context_attributes(bpp, depth_buffer_bits, stencil_buffer_bits);
	if (fsaa_samples > 1) {
		driver.set_attribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
		driver.set_attribute(SDL_GL_MULTISAMPLESAMPLES, static_cast<int>(fsaa_samples));
	}
	setup_video_mode();
	set_window_icon();

	// A mode can be reported as available and still fail, so multisampling gets a try of its own.
	// If it fails, the next call tries the same mode without it.
	if (fsaa_samples > 1 && !set_mode())
		disable_fsaa();
	set_mode_or_fall_back_to_16_bit_depth();

	// The second retry runs only if the first one gave no hardware context.
	if (is_software_renderer() && !retry_without_stencil())
		last_try_in_safe_mode();

	set_fixed_gl_state();
	find_supported_video_modes();
	// From here on the value is the number of stencil bits in the context, no longer just 0 or 1.
	have_stencil = context_stencil_bits();
	last_texture = -1;
}

// Fills sky_projection_matrix and then leaves the scene's projection in the GL, with the modelview
// matrix selected and reset.
void build_projection_matrix(const projection_view &view)
{
	// A height of 0 would make the divisor below 0 when there is no bottom HUD.
	if (window_height == 0)
		window_height = 1;

	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// The shape of the area left beside and above the HUD, not of the whole window.
	float ratio = static_cast<float>(window_width - view.hud_width) /
		      static_cast<float>(window_height - view.hud_bottom_height);
	const float zoom = view.zoom_level;
	// With the defaults this is 0.1 * 0.15 = 0.015; a 640x480 view without HUD has the ratio 4/3
	// and so a half width of 0.02.
	float half_height = near_plane * perspective;
	float half_width = half_height * ratio;

	// Loaded just to let the GL compute the matrix, which is read back and then cleared for the
	// scene's own.
	glFrustum(-half_width, half_width, -half_height, half_height, near_plane, sky_far_plane);
	glGetDoublev(GL_PROJECTION_MATRIX, sky_projection_matrix);
	glLoadIdentity();

	if (isometric) {
		// The zoom is half the visible height: zoom 3 at a ratio of 4/3 shows 8 by 6 units. The
		// near plane is negative, so things slightly behind the eye are still drawn.
		glOrtho(-zoom * ratio, zoom * ratio, -zoom, zoom, -near_plane * zoom,
			isometric_far_plane);
	} else {
		glFrustum(-half_width, half_width, -half_height, half_height, near_plane, far_plane);
		if (!view.first_person) {
			glTranslatef(0.0f, 0.0f, zoom * view.camera_distance);
			// At a distance of zoom / perspective the view is as high as the isometric one: zoom 3
			// and 0.15 give 20 units, where the half height is 20 * 0.15 = 3.
			glTranslatef(0.0f, 0.0f, -zoom / perspective);
		}
	}

	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	last_texture = -1;
}

// Flips the option and prints a notice; the mode itself is not changed here. The listener runs
// after the flip and so sees the new value.
void toggle_full_screen()
{
	full_screen = !full_screen;
	if (full_screen_changed)
		full_screen_changed();
	print_to_console(c_green2, server_channel, video_restart, -1);
}

// Logs and clears all pending GL errors under the caller's file and line. It returns the last one,
// or 0 when there was none.
int check_gl_errors(const char *file, int line)
{
	GLenum last = GL_NO_ERROR;
	GLenum error;
	while ((error = glGetError()) != GL_NO_ERROR) {
		const char *text = reinterpret_cast<const char *>(gluErrorString(error));
		log_error(file, line, "OpenGL %s", text ? text : "unknown error");
		last = error;
	}
	return static_cast<int>(last);
}

// Stands in for glDrawRangeElements where it is absent. The range is merely a hint to the driver,
// so leaving it out draws the same.
void APIENTRY Emul_glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
				       const GLvoid *indices)
{
	(void)start;
	(void)end;
	glDrawElements(mode, count, type, indices);
}

#endif
