// The in-game root window ("Game"): the 3D world behind every game window
// while the player is in the world. Its display handler draws the frame
// (the world passes, the markers, then in 2D the frame rate, the chat
// overlay and the HUD); its mouse-over handler asks for the cursor of what
// lies under the mouse in the current action mode; its click handler turns
// clicks into server messages by the cursor the player sees (the current
// one) and into local state; its keys are in hud/hotkeys.h. The picking
// pass reads the pixels under the mouse only every n-th frame, n from the
// frame rate; a low frame rate for more than ten seconds switches shadows
// and eye candy off until it recovers. Main thread only.
#ifndef QV_HUD_GAMEWIN_H
#define QV_HUD_GAMEWIN_H

#include <cstdint>

// The keys (handle_root_hotkeys, handle_game_window_keys, ...).
#include "hud/hotkeys.h"

struct window_record;

// Whole run: the window id of the game root window, -1 until it is created.
extern int game_window_id;
// Whole run: the camera's first-person view, toggled by the game window's
// key; the projection then adds no camera translation.
extern int first_person;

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
// Hides every root window (game, console, map, login, opening, ...).
void hide_all_root_windows();

// Per connection: what a click in the world does.
enum {
	ACTION_WALK = 0,
	ACTION_LOOK = 1,
	ACTION_USE = 2,
	ACTION_USE_WITEM = 3,
	ACTION_TRADE = 4,
	ACTION_ATTACK = 5,
	ACTION_WAND = 6 // the server asked for a spell target
};
extern int action_mode;
// The player's choice of a mode (the icon bar's mode icons, the mode keys):
// action_mode and its mirror, the item windows' item_action_mode
// (items/items.h), written together.
void select_action_mode(const int *mode);
void select_action_mode(int mode);
// action_mode alone (the game window's right clicks, a spell's target).
void set_action_mode(int mode);

// Per frame: the frame rate of the last second and of the four before,
// their mean, the frames counted in the running second and when it ends,
// the frames since start for the picking cadence; the low-frame-rate
// guard's count of slow seconds and what it switched off.
extern int fps[5];
extern float average_fps;
extern int frame_count;
extern uint32_t next_fps_time;
extern uint32_t pick_frame_counter;
extern int low_fps_count;
extern int shadows_were_on;
extern int eye_candy_was_on;
// The frames between two picking reads at this frame rate: by steps of the
// rate, at most mouse_limit, never below 5.
int picking_step(int frames_per_second, int limit);
// Once a second (when next_fps_time has passed): shifts the rates, counts
// the new one and its mean, then runs the low-frame-rate guard.
void update_frame_statistics(uint32_t now);
void low_framerate_guard();

// The newest chat lines over the view (not with the separate chat window):
// with tabs, those of the current tab below the tab bar; without, all of
// them. Also drawn by the character creation screen.
void draw_chat_overlay();
// A frame of a full-screen window that stands in for the game view (the
// console, the map window): the game window's frame statistics start
// again, the effects and the camera keep going, and the main loop sleeps
// 20 ms after the frame.
void idle_game_view_frame();
// Creates the game root window (hidden) at that size with its handlers.
void create_game_root_window(int width, int height);
int game_display_handler(window_record *win);
int game_mouseover_handler(window_record *win, int mx, int my);
int game_click_handler(window_record *win, int mx, int my, uint32_t flags);
int game_show_handler(window_record *win);
// The cursor the mouse-over asks for with the current pick, action mode and
// modifiers; -1 to leave the request as it is.
int game_cursor_for_selection();
// The action mode a right click gives with this cursor and the current
// pick.
int right_click_action_mode(int cursor);

#endif
