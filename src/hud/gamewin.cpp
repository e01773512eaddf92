#include "hud/gamewin.h"

#include <vector>

#include "chat/console.h"
#include "client/login.h"
#include "client/opening.h"
#include "gui/qvwindows.h"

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
char username_str[20] = "";
char password_str[20] = "";

void hide_all_root_windows()
{
	hide_window(game_window_id);
	hide_window(console_root_win);
	hide_window(opening_root_win);
	hide_window(login_root_win);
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
