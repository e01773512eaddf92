#include "hud/gamewin.h"

#include "chat/console.h"
#include "client/login.h"
#include "client/opening.h"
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
