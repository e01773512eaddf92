// Keyboard handling of the root windows. handle_root_hotkeys holds the hot
// keys of every root window (game, console, map, login): quitting, full
// screen, window toggles, display toggles, action modes, taking a seat,
// screenshots. The game window asks it first, then handles the keys of the
// 3D view (turning, the camera, the HUD switch, first-person view, mouse
// grab, the switch to the map or the console) and last types into the chat
// input line. Keys are compared with the key binding variables
// (config/keys.h) as key codes: the SDL symbol in the low 16 bits plus the
// shift, ctrl and alt bits. Main thread only, inside the window manager's
// key dispatch.
#ifndef QV_HUD_HOTKEYS_H
#define QV_HUD_HOTKEYS_H

#include <cstdint>

struct window_record;

// Whole run: the mouse is held in the window (alt+g); a switch to the
// console or the map left that mode.
extern int mouse_grab_mode;
extern int grab_dropped_for_view;
// Whole run: the windows hide_or_restore_all_windows hid, by bit.
enum {
	HIDDEN_INVENTORY = 0x1,
	HIDDEN_BUDDY = 0x2,
	HIDDEN_MANUFACTURE = 0x4,
	HIDDEN_OPTIONS = 0x8,
	HIDDEN_MAGIC = 0x10,
	HIDDEN_STATS = 0x20,
	HIDDEN_HELP = 0x40,
	HIDDEN_MINIMAP = 0x100,
	HIDDEN_NOTEPAD = 0x200,
	HIDDEN_STORAGE = 0x400
};
extern uint32_t hidden_windows;

// The quit keys (K_QUIT, K_QUIT_ALT) set quit_requested, alt+Return
// toggles full screen: 1 for those keys, else 0. For the screens' key
// handlers.
int check_quit_or_fullscreen_key(uint32_t key);
// The quick-item keys (K_ITEM1..K_ITEM12): quick-item slot 0..11 when the
// bar shows it (use_or_equip_item); 1 for those keys.
int quick_item_key_pressed(uint32_t key);
// The hot keys of every root window; 1 when the key was used.
int handle_root_hotkeys(uint32_t key, uint32_t unicode);
// The game window's keys (after the root hot keys), typing last.
int game_keypress_handler(window_record *win, int mx, int my, uint32_t key, uint32_t unicode);
// The same without a typed character, for the icon bar's key icons and the
// console's "keypress"; nothing while the game window does not exist.
int handle_game_window_keys(uint32_t key);

// The character a key gives when typed: the keypad's digits, point,
// operators and equals their characters, its Enter and the line feed (10) a
// carriage return; any other value unchanged.
uint32_t keypad_key_to_char(uint32_t key);
// Bounded editing of a terminated buffer of `capacity` bytes: backspace
// removes the last character, a character of the font is appended while
// the text stays below capacity - 1; 0 for any other key (a key number,
// a value beyond one byte), else 1.
int edit_text_buffer_key(char *buffer, int capacity, uint32_t key);
// Typing into the chat input line (at most 160 characters); 1 when taken.
int add_key_to_input_line(uint32_t key, uint32_t unicode);

// Hides every shown game window, remembering them by bit, or, when none of
// them is shown, shows the remembered ones again. A pinned minimap stays.
void hide_or_restore_all_windows();
void toggle_input_grab();
void toggle_first_person();

#endif
