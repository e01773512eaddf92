/*
 * Draws the newest chat history lines over a full-screen picture and waits for a key or click to
 * go on to the login window. The four window handlers are registered once, when the window is
 * created. The number of lines that fit is computed from the stored window height and the chat
 * text size, and display_opening uses it to find the first entry to draw. What a key does depends
 * on `disconnected`: it closes the screen or connects again.
 */
#include "client/opening.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/message_view.h"
#include "client/login.h"
#include "client/multiplayer.h"
#include "config/keys.h"
#include "config/langsel.h"
#include "config/options_window.h"
#include "books/books.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/gamewin.h"
#include "hud/interface.h"
#include "render/font.h"
#include "render/textures.h"
#include "world/scene.h"

namespace
{

// Pixels per text line at chat text size 1.
const int line_pixels = 18;
const int screen_post_swap_delay = 20;

// Kept from creation so that the lines can be counted again when only the text size changes.
int opening_height = 0;
int console_texture = -1;

int count_visible_lines(int height)
{
	const float per_line = chat_text_size * line_pixels;
	// At text size 1 a height of 768 gives 768 / 18 = 42 whole lines; a size of 0 gives 0 instead
	// of a division by zero.
	return per_line > 0 ? static_cast<int>(height / per_line) : 0;
}

int display_opening(window_record *win)
{
	post_swap_delay = screen_post_swap_delay;
	if (!(SDL_GetAppState() & SDL_APPACTIVE))
		return 1;
	if (console_texture < 0)
		console_texture = load_texture_cached("textures/console.dds", TEXTURE_PICTURE);
	glEnable(GL_TEXTURE_2D);
	draw_fullscreen_texture(console_texture);
	// The newest lines that fit.
	int entry = 0;
	int offset = 0;
	find_chat_display_start(opening_visible_lines, 0, CHANNEL_FILTER_ALL, &entry, &offset, chat_text_size,
				win->width);
	if (chat_history_last >= 0)
		draw_messages(0, 0, chat_history, CHAT_HISTORY_SIZE, CHANNEL_FILTER_ALL, entry, offset, -1, win->width,
			      win->height, chat_text_size, NULL);
	return 1;
}

int keypress_opening(window_record *, int, int, uint32_t key, uint32_t)
{
	// Tested first, so quitting and the full-screen switch work whether connected or not.
	if (check_quit_or_fullscreen_key(key))
		return 1;
	if (!disconnected)
		close_opening_screen();
	else if (!(key & (KEY_MOD_CTRL | KEY_MOD_ALT)))
		connect_to_server();
	return 1;
}

int click_opening(window_record *, int, int, uint32_t)
{
	if (!disconnected)
		close_opening_screen();
	return 1;
}

} // namespace

// Whole run.
int opening_root_win = -1;
int opening_visible_lines = 0;

void create_opening_root_window(int width, int height)
{
	if (opening_root_win >= 0)
		return;
	opening_root_win = create_window("Opening", -1, 0, 0, 0, width, height, QVW_BEHIND);
	set_window_handler(opening_root_win, QVW_ON_DISPLAY, &display_opening);
	set_window_handler(opening_root_win, QVW_ON_KEY, &keypress_opening);
	set_window_handler(opening_root_win, QVW_ON_CLICK, &click_opening);
	set_window_handler(opening_root_win, QVW_ON_SHOW, &hide_earlier_screen_windows);
	opening_height = height;
	opening_visible_lines = count_visible_lines(height);
}

void update_opening_font_scale()
{
	opening_visible_lines = count_visible_lines(opening_height);
}

void close_opening_screen()
{
	// The login window must exist by now. The id goes back to -1 last, after it has served to
	// destroy the window.
	show_window(login_root_win);
	destroy_window(opening_root_win);
	opening_root_win = -1;
}
