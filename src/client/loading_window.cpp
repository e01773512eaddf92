/*
 * Keeps a progress count and a status line and shows them in a full-size window that swaps the
 * buffers itself after each step. create_loading_win settles the background, a snapshot or a
 * cached picture, and registers display_loading_win; update_loading_win changes the shared
 * progress and text, then redraw_loading_win draws the window through that handler.
 * destroy_loading_win shows a last step and resets the shared state. Snapshots and redraws are
 * skipped without an OpenGL screen, while the progress is still counted.
 */
#include "client/loading_window.h"

#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/version.h"
#include "chat/chat.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/interface.h"
#include "render/font.h"
#include "render/textures.h"

namespace
{

// The progress bar, centred, two thirds down the window.
const int bar_width = 300;
const int bar_height = 20;
// Where the status line and the version text lie around the bar.
const int status_gap = 22;
const int status_box_height = 15;
const int version_gap = 20;
// The longest status text that is shown.
const int status_text_limit = 256;
// Colour index of the status line.
const uint8_t status_colour = 8;
// The smallest snapshot texture sides.
const int snapshot_min_width = 1024;
const int snapshot_min_height = 512;
// A total the steps may reach through rounding.
const float progress_limit = 100.1f;

int progress_bar_id = -1;
int background_texture = -1;
int version_width = 0;

// The value in from must itself be a positive power of two, since it is only doubled: 1024 with
// 1920 gives 2048, 1024 with 800 stays 1024. The bound at 2^30 stops the shift before an int would
// overflow.
int next_power_of_two(int from, int at_least)
{
	int size = from;
	while (size < at_least && size < (1 << 30))
		size <<= 1;
	return size;
}

int display_loading_win(window_record *win)
{
	// In a window 768 high h2 is 512: the bar covers 512 to 532, the status box 534 to 549, and
	// the version text starts at 492.
	const int h2 = win->height * 2 / 3;
	const int a = get_string_width(reinterpret_cast<const unsigned char *>(loading_status_text)) * 8 / 12;

	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	if (snapshot_used) {
		bind_texture_id(loading_texture);
		// Read bottom-up: the first texture row is the frame's bottom.
		glBegin(GL_QUADS);
		emit_textured_quad(0.0f, loading_texture_scale_y, loading_texture_scale_x, 0.0f, 0, 0, win->width,
				   win->height);
		glEnd();
	} else if (background_texture >= 0) {
		// background_texture is a handle of the texture cache and goes through bind_texture; the
		// snapshot above is a plain GL name and needs bind_texture_id.
		bind_texture(background_texture);
		glBegin(GL_QUADS);
		emit_textured_quad(0.0f, 0.0f, loading_texture_scale_x, loading_texture_scale_y, 0, 0, win->width,
				   win->height);
		glEnd();
	}

	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	// Black added to the background times the alpha of 0.75 darkens what lies under the status
	// line to three quarters: a colour value of 200 becomes 150.
	glBlendFunc(GL_ONE, GL_SRC_ALPHA);
	glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
	const int left = (win->width - a) / 2 - 4;
	const int right = (win->width - a) / 2 + a + 4;
	glBegin(GL_QUADS);
	glVertex2i(left, h2 + status_gap);
	glVertex2i(right, h2 + status_gap);
	glVertex2i(right, h2 + status_gap + status_box_height);
	glVertex2i(left, h2 + status_gap + status_box_height);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);

	requested_cursor = -1;
	draw_string_shadowed((win->width - version_width) / 2, h2 - version_gap,
			     reinterpret_cast<const unsigned char *>(loading_version_text), 1, 1.0f, 1.0f, 1.0f, 0.0f,
			     0.0f, 0.0f);
	draw_string_small((win->width - a) / 2, h2 + status_gap,
			  reinterpret_cast<const unsigned char *>(loading_status_text), 1);
	return 1;
}

// Without an OpenGL screen (a client without video) nothing is drawn.
bool have_gl_screen()
{
	const SDL_Surface *screen = SDL_GetVideoSurface();
	return screen && (screen->flags & SDL_OPENGL);
}

void delete_snapshot_texture()
{
	if (!loading_texture)
		return;
	// The texture cache must not believe a deleted name still bound.
	bind_texture_id(0);
	const GLuint name = loading_texture;
	glDeleteTextures(1, &name);
	loading_texture = 0;
}

void redraw_loading_win()
{
	if (!have_gl_screen())
		return;
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	// The loader goes on drawing after the step with the state it had.
	glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
	Enter2DMode();
	draw_window(get_window_record(loading_win_id));
	Leave2DMode();
	glPopAttrib();
	SDL_GL_SwapBuffers();
}

} // namespace

// While a loading window exists.
int loading_win_id = -1;
float loading_progress = 0.0f;
uint32_t loading_texture = 0;
int snapshot_used = 0;
float loading_texture_scale_x = 1.0f;
float loading_texture_scale_y = 1.0f;
int loading_texture_width = 0;
int loading_texture_height = 0;
char loading_status_text[512] = "";
char loading_version_text[250] = "";

void take_snapshot(int width, int height)
{
	GLint max_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
	int tex_width = next_power_of_two(snapshot_min_width, width);
	int tex_height = next_power_of_two(snapshot_min_height, height);
	// A window beyond the driver's largest texture keeps what fits.
	if (max_size > 0) {
		if (tex_width > max_size)
			tex_width = max_size;
		if (tex_height > max_size)
			tex_height = max_size;
	}

	GLuint texture = 0;
	glGenTextures(1, &texture);
	// Through the texture cache, which remembers the bound texture.
	bind_texture_id(texture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

	// Old errors are drained first, so that the checks below report only on glReadBuffer and the
	// texture.
	while (glGetError() != GL_NO_ERROR) {
	}
	glReadBuffer(GL_BACK);
	if (glGetError() != GL_NO_ERROR) {
		LOG_ERROR("%s: %d glReadBuffer(GL_BACK) problem.\n", "take_snapshot", __LINE__);
		glReadBuffer(GL_FRONT);
	}
	// The NULL only allocates: glCopyTexSubImage2D needs existing storage to write into, and what
	// lies outside the copied frame stays undefined.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex_width, tex_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
	if (texture && glGetError() == GL_NO_ERROR) {
		int copy_width = width < tex_width ? width : tex_width;
		int copy_height = height < tex_height ? height : tex_height;
		glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, copy_width, copy_height);
	} else {
		LOG_ERROR("%s: %d texture problem.\n", "take_snapshot", __LINE__);
	}

	delete_snapshot_texture();
	loading_texture = texture;
	loading_texture_width = tex_width;
	loading_texture_height = tex_height;
	snapshot_used = 1;
	// The part of the texture the frame covers: 1920 by 1080 in 2048 by 2048 gives 0.9375 and
	// about 0.527. Drawing more than that would show the undefined rest.
	loading_texture_scale_x = width < tex_width ? static_cast<float>(width) / tex_width : 1.0f;
	loading_texture_scale_y = height < tex_height ? static_cast<float>(height) / tex_height : 1.0f;
}

int create_loading_win(int width, int height, int snapshot)
{
	// Only a start without a snapshot fills it again below, so a map change shows no version line.
	loading_version_text[0] = 0;
	// Taken before the window is created, since its first redraw would overwrite the last frame in
	// the back buffer. If a window is already open, the new snapshot still replaces its
	// background.
	if (snapshot && have_gl_screen())
		take_snapshot(width, height);
	if (loading_win_id >= 0)
		return loading_win_id;

	loading_win_id = create_window("Loading window", -1, 0, 0, 0, width, height, QVW_VISIBLE_AT_START);
	set_window_handler(loading_win_id, QVW_ON_DISPLAY, &display_loading_win);
	progress_bar_id = static_cast<int>(progressbar_add(loading_win_id, NULL, (width - bar_width) / 2,
							      height * 2 / 3, bar_width, bar_height));
	if (!snapshot) {
		background_texture = load_texture_cached("./textures/login_back", TEXTURE_PICTURE);
		loading_texture_scale_x = 1.0f;
		loading_texture_scale_y = 1.0f;
		snapshot_used = 0;
		safe_snprintf(loading_version_text, sizeof(loading_version_text), "Valdrune %s", QV_VERSION_STRING);
		version_width =
			get_string_width(reinterpret_cast<const unsigned char *>(loading_version_text)) * 11 / 12;
	}
	return loading_win_id;
}

int update_loading_win(const char *text, float percent)
{
	if (loading_win_id < 0)
		return 0;
	loading_progress += percent;
	LOG_DEBUG("%s (%.0f%%)", text ? text : "", loading_progress);
	// A total of 100.05 passes as rounding; 99 plus 5 is logged and set back to 100.
	if (loading_progress > progress_limit) {
		LOG_ERROR("Loading window progress > 100%%! (%g)", loading_progress);
		loading_progress = 100.0f;
	}
	progressbar_set_progress(loading_win_id, static_cast<uint32_t>(progress_bar_id), loading_progress);
	// A null text, or one of 256 bytes or more, leaves the previous status line standing; the bar
	// still moves.
	if (text && strlen(text) < static_cast<size_t>(status_text_limit)) {
		window_record *win = get_window_record(loading_win_id);
		wrap_text_for_box(status_colour, text, static_cast<int>(strlen(text)), win ? win->width : 0,
				  loading_status_text, sizeof(loading_status_text));
		// The line end the wrap adds would draw a second, empty line.
		size_t n = strlen(loading_status_text);
		if (n && loading_status_text[n - 1] == '\n')
			loading_status_text[n - 1] = 0;
	}
	redraw_loading_win();
	return 1;
}

void destroy_loading_win()
{
	if (loading_win_id < 0)
		return;
	// Drawn while the background still exists, so it must precede the deletes below; 0 percent
	// leaves the bar where the steps brought it.
	update_loading_win("chargement termin\xe9", 0.0f);
	if (snapshot_used && have_gl_screen())
		delete_snapshot_texture();
	// The start's background is not shown again before the next start.
	if (!snapshot_used)
		unload_texture(background_texture);
	destroy_window(loading_win_id);
	loading_win_id = -1;
	loading_texture = 0;
	snapshot_used = 0;
	progress_bar_id = -1;
	// The next loading has to count from zero, as update_loading_win only adds.
	loading_progress = 0.0f;
}
