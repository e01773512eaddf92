// The "Update" window: a full-screen root window over the console picture
// that says the client was updated, names the last file fetched and counts
// down to the restart; Return or its button restarts at once. Main thread.
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "client/main.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hotkeys.h"
#include "hud/interface.h"
#include "render/font.h"
#include "render/textures.h"
#include "updater/update.h"
#include "world/scene.h"

int update_window_id = -1;
int restart_button_id = 0;
std::atomic<int> restart_countdown(0);

namespace
{

// Glyph cell of draw_string, by which the restart button is sized.
const int glyph_width = 11;
const int button_height = 32;
const int button_margin = 40;
const int frame_delay_ms = 20;
const float base_height = 480.0f;

int console_texture = -1;

// The end of the run the window stands for: the client quits and its entry
// point starts it again.
void quit_to_restart()
{
	restart_required = 1;
	quit_requested = 1;
}

// Centred by the width the font draws (its own glyph widths): a fixed cell
// per character put the texts left of the middle.
void draw_centred(const char *text, int width, int y)
{
	const int x = (width - drawn_string_width(reinterpret_cast<const unsigned char *>(text), DEFAULT_FONT_X_LEN)) / 2;
	draw_string(x, y, reinterpret_cast<const unsigned char *>(text), 1);
}

void draw_update_window_text(int width, int height)
{
	const float scale = height / base_height;
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_centred(update_complete_str, width, static_cast<int>(200 * scale));
	char line[sizeof(update_file_label)];
	copy_update_file_label(line, sizeof(line));
	draw_centred(line, width, static_cast<int>(230 * scale));
	const int left = restart_countdown;
	if (left > 0) {
		safe_snprintf(line, sizeof(line), restart_countdown_str, left);
	} else {
		safe_strncpy(line, restarting_str, sizeof(line));
		quit_to_restart();
	}
	draw_centred(line, width, static_cast<int>(height - 200 * scale));
	glDisable(GL_ALPHA_TEST);
}

int display_update_window(window_record *win)
{
	if (SDL_GetAppState() & SDL_APPACTIVE) {
		if (console_texture < 0)
			console_texture = load_texture_cached("textures/console.dds", TEXTURE_PICTURE);
		glEnable(GL_TEXTURE_2D);
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_fullscreen_texture(console_texture);
		draw_update_window_text(win->width, win->height);
	}
	post_swap_delay = frame_delay_ms;
	return 1;
}

int click_update_window(window_record *, int, int, uint32_t)
{
	return 0;
}

int keypress_update_window(window_record *, int, int, uint32_t key, uint32_t)
{
	if (check_quit_or_fullscreen_key(key))
		return 1;
	if ((key & 0xffff) == SDLK_RETURN)
		quit_to_restart();
	return 1;
}

int show_update_window(window_record *)
{
	hide_all_root_windows();
	return 1;
}

int click_restart_button(widget_record *, int, int, uint32_t)
{
	quit_to_restart();
	return 1;
}

} // namespace

void create_update_root_window(int width, int height, int countdown)
{
	if (update_window_id < 0) {
		update_window_id = create_window("Update", -1, -1, 0, 0, width, height, QVW_BEHIND);
		const int button_width = glyph_width * static_cast<int>(strlen(restart_str)) + button_margin;
		const int y = static_cast<int>(height - height / base_height * 160);
		restart_button_id = static_cast<int>(button_add_full(update_window_id, static_cast<uint32_t>(restart_button_id),
							      nullptr, (width - button_width) / 2, y, button_width,
							      button_height, 0, 1.0f, 1.0f, 1.0f, 1.0f, restart_str));
		set_window_handler(update_window_id, QVW_ON_DISPLAY, &display_update_window);
		set_window_handler(update_window_id, QVW_ON_CLICK, &click_update_window);
		set_window_handler(update_window_id, QVW_ON_KEY, &keypress_update_window);
		set_window_handler(update_window_id, QVW_ON_SHOW, &show_update_window);
		widget_set_click_handler(update_window_id, static_cast<uint32_t>(restart_button_id), &click_restart_button);
	}
	restart_countdown = countdown;
}
