// The in-game root window ("Game"): the window under every game window
// while the player is in the world. Main thread only.
#ifndef QV_HUD_GAMEWIN_H
#define QV_HUD_GAMEWIN_H

#include <cstdint>

// Whole run: the window id of the game root window, -1 until it is created.
extern int game_window_id;
// Whole run: the camera's first-person view, toggled by the game window's
// key; the projection then adds no camera translation.
extern int first_person;

// Hides every shown game window (the children of the game window),
// remembering them, or, when some are remembered, shows them again.
void hide_or_restore_all_windows();

// The character a key gives when typed: the keypad's digits, point,
// operators and equals their characters, its Enter and the line feed (10) a
// carriage return; any other value unchanged.
uint32_t keypad_key_to_char(uint32_t key);

// Options (whole run, set through the option table).
// A seated player stays seated: walk, attack and pick clicks only mark the
// ground, unless ctrl is held.
extern int sit_lock;
// A spell cast on a target does not stop the walk under way.
extern int walk_after_spell;
// The most frames between two readings of the picking colours.
extern int mouse_limit;
// A click on the logo corner opens logo_link.
extern int logo_click_to_url;
extern char logo_link[129];
// Alpha of the black backdrop behind the chat overlay, 0 for none.
extern float chat_alpha_background;
// The own banner's context menu is not offered.
extern int cm_banner_disabled;
// The low-frame-rate guard leaves shadows and eye candy alone.
extern int no_adjust_shadows;
extern int show_fps;

// Per connection: the player's character sits.
extern int you_sit;
// Whole run: the typed login name and password (at most 15 characters
// each, terminated); the password is never logged or stored.
// They are the options' own buffers (hud/interface.h login_name and
// login_password) under the names the per-player files use.
extern char (&username_str)[17];
extern char (&password_str)[17];
// The quit keys (K_QUIT, K_QUIT_ALT) set quit_requested, alt+Return
// toggles full screen: 1 for those keys, else 0. For the screens' key
// handlers.
int check_quit_or_fullscreen_key(uint32_t key);
// The hot keys of every root window; 1 when the key was used. So far the
// quit and full-screen keys.
int handle_root_hotkeys(uint32_t key, uint32_t unicode);
// Hides every root window (game, console, map, login, opening, ...).
void hide_all_root_windows();
// Per connection: what a click in the world does: 0 walk, 1 look, 2 use,
// 3 use with an item, 4 trade, 5 attack.
extern int action_mode;
void select_action_mode(const int *mode);
// A key code handled as if pressed in the game window; non-zero when taken.
int handle_game_window_keys(uint32_t key);

// Creates the game root window (hidden) at that size.
void create_game_root_window(int width, int height);
// Whole run: the mouse is held in the window centre (alt+g).
extern int mouse_grab_mode;

#endif
