#include "hud/gamewin.h"

#include "gui/qvwindows.h"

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

int mouse_grab_mode = 0;

void create_game_root_window(int width, int height)
{
	if (game_window_id < 0)
		game_window_id = create_window("Game", -1, 0, 0, 0, width, height, QVW_BEHIND);
}
