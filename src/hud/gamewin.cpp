#include "hud/gamewin.h"

#include <vector>

#include <SDL/SDL_keysym.h>

#include "chat/console.h"
#include "client/login.h"
#include "client/opening.h"
#include "client/main.h"
#include "config/keys.h"
#include "gui/qvwindows.h"
#include "hud/interface.h"
#include "render/gl_init.h"

namespace
{

// The game windows hidden by the last hide_or_restore_all_windows.
std::vector<int> &hidden_game_windows()
{
	static std::vector<int> windows;
	return windows;
}

} // namespace

// Whole run.
int game_window_id = -1;
int first_person = 0;
// Per connection.
int action_mode = 0;
// Options.
int sit_lock = 0;
int walk_after_spell = 0;
int mouse_limit = 15;
int logo_click_to_url = 0;
char logo_link[129] = "https://www.valdrune.fr/";
float chat_alpha_background = 0.5f;
int cm_banner_disabled = 0;
int no_adjust_shadows = 0;
int show_fps = 1;

// Per connection.
int you_sit = 0;
// Whole run.
char (&username_str)[17] = login_name;
char (&password_str)[17] = login_password;

int check_quit_or_fullscreen_key(uint32_t key)
{
	if (key == K_QUIT || key == K_QUIT_ALT) {
		quit_requested = 1;
		return 1;
	}
	if ((key & KEY_MOD_ALT) && (key & 0xffff) == SDLK_RETURN) {
		toggle_full_screen();
		return 1;
	}
	return 0;
}

int handle_root_hotkeys(uint32_t key, uint32_t unicode)
{
	(void)unicode;
	return check_quit_or_fullscreen_key(key);
}

void hide_or_restore_all_windows()
{
	std::vector<int> &hidden = hidden_game_windows();
	if (!hidden.empty()) {
		for (int id : hidden)
			show_window(id);
		hidden.clear();
		return;
	}
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record *win = get_window_record(i);
		if (win && win->parent_id == game_window_id && game_window_id >= 0 && win->shown && i != game_window_id)
			hidden.push_back(i);
	}
	for (int id : hidden)
		hide_window(id);
}

int mouse_grab_mode = 0;

void create_game_root_window(int width, int height)
{
	if (game_window_id < 0)
		game_window_id = create_window("Game", -1, 0, 0, 0, width, height, QVW_BEHIND);
}

uint32_t keypad_key_to_char(uint32_t key)
{
	if (key >= SDLK_KP0 && key <= SDLK_KP9)
		return '0' + (key - SDLK_KP0);
	switch (key) {
	case SDLK_KP_PERIOD:
		return '.';
	case SDLK_KP_DIVIDE:
		return '/';
	case SDLK_KP_MULTIPLY:
		return '*';
	case SDLK_KP_MINUS:
		return '-';
	case SDLK_KP_PLUS:
		return '+';
	case SDLK_KP_EQUALS:
		return '=';
	case SDLK_KP_ENTER:
	case 10:
		return '\r';
	default:
		return key;
	}
}

void select_action_mode(const int *mode)
{
	if (mode)
		action_mode = *mode;
}

int handle_game_window_keys(uint32_t key)
{
	if (game_window_id < 0)
		return 0;
	return keypress_in_window(game_window_id, 0, 0, key, 0) > 0 ? 1 : 0;
}
