/*
 * Turns key codes into actions through a chain: the root hot keys, then the keys of the game view,
 * then typing into the chat line. A stage that uses a key returns 1 and ends the chain, so the
 * order of the tests decides which action wins when two bindings share a key. The actions mostly
 * flip shared option, camera and HUD variables, open or close windows, or send short messages to
 * the server. The grab flag and the mask of hidden windows are kept here between key presses.
 */
#include "hud/hotkeys.h"

#include <cstring>
#include <string>

#include <SDL/SDL.h>

#include "actors/actor_banner.h"
#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "base/misc.h"
#include "books/dialogues.h"
#include "render/misc_gl.h"
#include "character/spells.h"
#include "chat/afk.h"
#include "chat/buddy.h"
#include "chat/chat_window.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "chat/urls.h"
#include "chat/input_field.h"
#include "client/events.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "config/options_window.h"
#include "config/qvconfig.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "items/bags.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "platform/clipboard.h"
#include "render/font.h"
#include "render/textures.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "world/camera.h"
#include "world/shadows.h"
#include "world/map.h"
#include "world/tiles.h"

// Whole run.
int mouse_grab_mode = 0;
int grab_dropped_for_view = 0;
uint32_t hidden_windows = 0;

namespace
{

// Plain SDL key symbols, without modifier bits; a key code has to be masked with KEY_SYM_MASK
// before it is compared with them.
const uint32_t sym_return = 13;
const uint32_t sym_escape = 27;
const uint32_t sym_up = 273;
const uint32_t sym_down = 274;
const uint32_t sym_f6 = 287;
const uint32_t sym_f9 = 290;
// Each duration also divides the speed passed to rotate_camera, so a longer turn is a slower one
// rather than a wider one.
const int rotation_ms = 800;
const int fine_rotation_ms = 200;

void send_bytes(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

void print_line(uint8_t colour, const char *text)
{
	append_chat_text_colored(colour, 3, text, -1);
}

// The typed character as a key code: ctrl+letter compares as the letter
// whatever the keyboard layout.
uint32_t character_key(uint32_t key, uint32_t unicode)
{
	// Only the alt part of the key is kept; the letter itself comes from the typed character.
	// Ctrl+A types 0x01, and adding 0x60 gives 0x61, the letter a, to which the ctrl bit is added
	// again.
	uint32_t alt_key = key & KEY_MOD_ALT;
	if (key & KEY_MOD_SHIFT)
		alt_key |= unicode | 1;
	else if (key & KEY_MOD_CTRL)
		alt_key |= (unicode + 0x60) | KEY_MOD_CTRL;
	else
		alt_key |= unicode;
	return alt_key;
}

// The clipboard's text, in the client's ISO-8859-1, at the input cursor.
void paste_into_input_line()
{
	// The input line holds one byte per character, so the UTF-8 text is converted before it is
	// inserted. When the clipboard gives no text the line stays untouched.
	std::string text;
	if (!clipboard_get_text(CLIPBOARD_MAIN, &text))
		return;
	std::string latin1 = clipboard_utf8_to_latin1(text.data(), text.size());
	input_field_insert_text(latin1.c_str());
}

// A null text, as a history lookup may give, leaves the line as it is.
void replace_input_text(const char *text)
{
	if (text)
		input_field_set_text(text);
}

// Cycles off, numbers, words, off.
void cycle_health_view()
{
	// Two flags make three states. The last step leaves health_as_numbers at 0, so the first step
	// has to set it again for the cycle to restart with numbers.
	if (!show_health_numbers) {
		show_health_numbers = 1;
		health_as_numbers = 1;
	} else if (health_as_numbers) {
		health_as_numbers = 0;
	} else {
		show_health_numbers = 0;
	}
}

void send_sit_down()
{
	// The second byte is the wanted state, the opposite of the present one: 0 for a seated actor,
	// 1 for a standing one. Without an own actor it is 1.
	uint8_t message[2] = {SIT_DOWN, static_cast<uint8_t>(own_actor && own_actor->seated ? 0 : 1)};
	send_bytes(message, 2);
}

void escape_key(uint32_t unicode)
{
	input_line_key(unicode ? static_cast<int>(unicode) : 27);
	// Escape also drops whatever is being dragged from the inventory, the storage or the quick
	// bar, whatever the input line made of the key.
	dragged_slot = -1;
	storage_dragged_item = -1;
	quickbar_dragged_slot = -1;
}

// The global hot keys of the table, after the quit, history, reconnect and
// paste keys. alt_key is the typed character's key code.
int table_hotkey(uint32_t key, uint32_t alt_key)
{
	// is wants the exact key code. is_or_char also accepts the code rebuilt from the typed
	// character, so such a binding still works when the layout puts the letter on another key.
	auto is = [key](uint32_t binding) { return key == binding; };
	auto is_or_char = [key, alt_key](uint32_t binding) { return key == binding || alt_key == binding; };
	// The first match wins: a binding that shares its code with an earlier one is not reached. The
	// chat tab keys also depend on windowed_chat; in its other modes the test fails and the key
	// goes on down the chain.
	if (is(K_HIDEWINS))
		hide_or_restore_all_windows();
	else if (is(K_HEALTHBAR))
		show_health_bars = !show_health_bars;
	else if (is(K_VIEWTEXTASOVERTEXT))
		show_speech_bubbles = !show_speech_bubbles;
	else if (is(K_VIEWNAMES))
		show_actor_names = !show_actor_names;
	else if (is(K_VIEWHP))
		cycle_health_view();
	else if (key == (KEY_MOD_ALT | 'k'))
		view_mp = !view_mp;
	else if (key == (KEY_MOD_ALT | 'l'))
		view_mana_bar = !view_mana_bar;
	else if (is(K_SHADOWS))
		clouds_shadows = !clouds_shadows;
	else if (is_or_char(K_STATS))
		toggle_window_tab(&tab_stats, 0);
	else if (is(K_QUESTLOG))
		toggle_window_tab(&tab_stats, STATS_TAB_QUEST_LOG);
	else if (is_or_char(K_SESSION))
		toggle_window_tab(&tab_stats, 3);
	else if (is(K_OPTIONS))
		open_or_toggle_window(&qvconfig_win, 0);
	else if (is(K_FENETRE_MUSIQUE)) {
		// With the music off the key still counts as used; the player gets a chat line instead of
		// the window.
		if (enable_music == 1)
			open_or_toggle_window(&music_win, 0);
		else
			print_line(7, "Il faut activer la musique pour afficher cette fen\xeatre.");
	} else if (alt_key == K_VOIR_MUSIQUE_CARTE)
		show_playlist_zones = !show_playlist_zones;
	else if (is(K_KNOWLEDGE))
		toggle_window_tab(&tab_stats, 1);
	else if (is(K_ENCYCLOPEDIA))
		toggle_window_tab(&tab_help, 3);
	else if (is(K_HELP))
		toggle_window_tab(&tab_help, 0);
	else if (is(K_INCUNABLES))
		toggle_window_tab(&tab_help, 2);
	else if (is(K_RULES))
		toggle_window_tab(&tab_help, 1);
	else if (is(K_NOTEPAD))
		toggle_window_tab(&tab_info, 0);
	else if (is(K_MINIMAP))
		open_or_toggle_window(&minimap_win, 0);
	else if (is(K_REPEATSPELL))
		repeat_last_spell();
	else if (is(K_SIGILS))
		open_or_toggle_window(&current_spell_win, -1);
	else if (alt_key == K_MANUFACTURE)
		open_or_toggle_window(&manufacture_win, -1);
	else if (is(K_ITEMS))
		open_or_toggle_window(&items_win, -1);
	else if (is(K_BUDDY))
		open_or_toggle_window(&buddy_win, 0);
	else if (alt_key == K_WALK)
		select_action_mode(ACTION_WALK);
	else if (is(K_LOOK))
		select_action_mode(ACTION_LOOK);
	else if (is(K_USE))
		select_action_mode(ACTION_USE);
	else if (is(K_AFK))
		toggle_afk("");
	else if (is(K_SIT))
		send_sit_down();
	else if (is(K_BROWSER))
		open_last_url();
	else if (is(K_BROWSERWIN))
		toggle_window_tab(&tab_info, 1);
	else if ((key & KEY_SYM_MASK) == sym_escape && !(key & KEY_MOD_MASK))
		escape_key(sym_escape);
	else if ((is(K_NEXT_CHAT_TAB) || is(K_PREV_CHAT_TAB)) && (windowed_chat == 1 || windowed_chat == 2))
		cycle_chat_tab(is(K_NEXT_CHAT_TAB) ? 1 : -1);
	else if (is(K_WINDOWS_ON_TOP))
		toggle_OPT_BOOL_by_name("windows_on_top");
	else if (is(K_SCREENSHOT))
		take_screenshot();
	else if (is(K_OBTENIR))
		open_bag_under_player();
	else if (is(K_OPAQUEWIN)) {
		// The key is used up even when no such window exists, so it does not end as typed text.
		window_record *win = get_window_record(top_opaque_option_window);
		if (win)
			win->solid_fill = !win->solid_fill;
	} else
		return 0;
	return 1;
}

// Leaves grab mode for a switch to the console or the map.
void drop_grab_for_view()
{
	// toggle_input_grab flips the mode, so without this test opening the map in normal mode would
	// grab the mouse. The flag records that the grab ended because of the switch and not at the
	// player's wish.
	if (mouse_grab_mode) {
		toggle_input_grab();
		grab_dropped_for_view = 1;
	}
}

void rotate_camera(int left, int duration, float speed)
{
	// The values are assigned, not added, so a new press restarts the turn instead of lengthening
	// it.
	camera_rotation_frames = duration;
	// The sign is mirrored in first person: left turns with a positive speed in the outside view
	// and with a negative one in first person, and right the other way round.
	bool positive = left ? !first_person : first_person;
	camera_rotation_speed = positive ? speed : -speed;
	camera_rotation_deceleration = normal_camera_deceleration * 0.0005f;
	follow_camera_takes_current_angle();
}

void tilt_camera(float sign)
{
	camera_tilt_speed = sign * normal_camera_rotation_speed * 0.0005f;
	// Each press adds to the time left, so repeated presses give one longer tilt. The speed is
	// overwritten, so the last direction applies to all of the remaining time.
	camera_tilt_frames += 100;
	camera_tilt_deceleration = normal_camera_deceleration * 0.0005f;
}

void zoom_camera(int direction)
{
	// Pressing the same direction again extends the zoom. A change of direction starts afresh at
	// 100, otherwise the time left from the old direction would run on in the new one.
	if (camera_zoom_dir == direction)
		camera_zoom_frames += 100;
	else
		camera_zoom_frames = 100;
	camera_zoom_dir = direction;
}

// A fixed vertical quick-item bar on the HUD column follows the column's
// top: up to 0 when the HUD goes off, back to 64 when it comes on.
void move_quickbar_with_hud(bool hud_on)
{
	// hud_on is the state before the switch. The bar moves only when it stands exactly where that
	// state puts it, 64 or 0; at any other top it was placed on its own and is left alone.
	const int top_now = hud_on ? 64 : 0;
	if (quickbar_draggable || quickbar_orientation != 1 || quickbar_offset_right > 64 || quickbar_top != top_now)
		return;
	quickbar_top = hud_on ? 0 : 64;
	// Without a window only the new top is recorded.
	if (quickbar_win >= 0)
		move_window(quickbar_win, -1, 0, window_width - quickbar_offset_right, quickbar_top);
}

void switch_hud()
{
	// hud_width doubles as the on/off state, so it is read before it is overwritten. The
	// projection comes last because it is built from both sizes set here.
	bool on = hud_width > 0;
	move_quickbar_with_hud(on);
	hud_width = on ? 0 : 64;
	hud_bottom_height = on ? 0 : 49;
	set_projection_matrix();
}

void campfire_at_own_actor()
{
	if (!own_actor)
		return;
	// Adding a quarter unit moves the fire from the corner of the half-unit cell to its middle.
	float x = static_cast<float>(own_actor->pos_x) + 0.25f;
	float y = static_cast<float>(own_actor->pos_y) + 0.25f;
	float z = get_tile_height(own_actor->tile_x, own_actor->tile_y);
	ec_create_campfire(x, y, z, 0.0f, 1.0f, poor_man ? 6 : 10, 0.7f);
}

// The game view's keys; typing when none of them matches.
int game_view_key(uint32_t key, uint32_t unicode)
{
	// This value serves only the console test below; typing converts the character again by
	// itself.
	uint32_t typed = keypad_key_to_char(unicode);
	if (key == K_TABCOMPLETE && input_line.len > 0) {
		// One byte more than the longest line, for the terminator.
		char completed[MAX_TYPED_LINE + 1];
		int cursor = input_cursor;
		if (complete_input_word(input_line.text, input_cursor, completed, sizeof(completed), &cursor)) {
			input_field_set_text(completed);
			// The cursor is set after the text, because the position refers to the completed line.
			input_cursor = cursor;
		}
	} else if (key == K_TURNLEFT) {
		// A turn is only asked of the server; the actor is not rotated here.
		uint8_t m = TURN_LEFT;
		send_bytes(&m, 1);
	} else if (key == K_TURNRIGHT) {
		uint8_t m = TURN_RIGHT;
		send_bytes(&m, 1);
	} else if (key == K_ADVANCE) {
		step_own_actor_forward();
	} else if (key == K_ROTATELEFT || key == K_ROTATERIGHT)
		rotate_camera(key == K_ROTATELEFT, rotation_ms, normal_camera_rotation_speed / rotation_ms);
	else if (key == K_FROTATELEFT || key == K_FROTATERIGHT)
		rotate_camera(key == K_FROTATELEFT, fine_rotation_ms,
			      fine_camera_rotation_speed / fine_rotation_ms * 0.25f);
	else if (key == K_CAMERAUP)
		tilt_camera(-1.0f);
	else if (key == K_CAMERADOWN)
		tilt_camera(1.0f);
	else if (key == K_ZOOMIN)
		zoom_camera(-1);
	else if (key == K_ZOOMOUT)
		zoom_camera(1);
	else if (key == K_MAP || key == K_MARKFILTER) {
		// The filter key opens the same map; its flag is raised first, so it is already set when
		// the window shows.
		if (key == K_MARKFILTER)
			mark_filter_on = 1;
		// The map opens only with its pictures (the window reports why not).
		if (map_root_win >= 0 && !locked_to_console && load_map_window_textures()) {
			// Reached only when every condition for the map holds, so a refused map leaves both
			// the grab mode and the game window as they were.
			drop_grab_for_view();
			hide_window(game_window_id);
			show_window(map_root_win);
		}
	} else if ((key & KEY_SYM_MASK) == sym_f6 && !(key & KEY_MOD_MASK))
		switch_hud();
	else if (key == K_FIRST_PERSON)
		toggle_first_person();
	else if (key == K_GRAB_MOUSE)
		toggle_input_grab();
	else if (key == K_EXTEND_CAM)
		toggle_OPT_BOOL_by_name("extended_cam");
	else if ((key & KEY_SYM_MASK) == sym_f9 && !(key & KEY_MOD_MASK))
		campfire_at_own_actor();
	else if (typed == '`' || key == K_CONSOLE) {
		drop_grab_for_view();
		hide_window(game_window_id);
		show_window(console_root_win);
	} else {
		// Typing changes the word a completion was working on, so the completion starts over.
		reset_input_completion();
		return add_key_to_input_line(key, unicode);
	}
	return 1;
}

} // namespace

int check_quit_or_fullscreen_key(uint32_t key)
{
	if (key == K_QUIT || key == K_QUIT_ALT) {
		quit_requested = 1;
		return 1;
	}
	// Only the alt bit and the symbol are tested, so alt+shift+Return works too, while the quit
	// bindings need the exact code.
	if ((key & KEY_MOD_ALT) && (key & KEY_SYM_MASK) == sym_return) {
		toggle_full_screen();
		return 1;
	}
	return 0;
}

int quick_item_key_pressed(uint32_t key)
{
	// The position in the table is the slot number: K_ITEM5 is at index 4 and uses slot 4.
	const uint32_t *keys[] = {&K_ITEM1, &K_ITEM2, &K_ITEM3, &K_ITEM4,  &K_ITEM5,  &K_ITEM6,
				  &K_ITEM7, &K_ITEM8, &K_ITEM9, &K_ITEM10, &K_ITEM11, &K_ITEM12};
	for (int i = 0; i < 12; i++)
		if (key == *keys[i]) {
			// A key for a slot beyond the bar does nothing but is still used up. With six slots,
			// K_ITEM9 returns 1 and does not reach the later handlers.
			if (i < quickitems_size)
				use_or_equip_item(i);
			return 1;
		}
	return 0;
}

int handle_root_hotkeys(uint32_t key, uint32_t unicode)
{
	// Quitting is tested before the reconnect below, which would otherwise swallow a quit key
	// without modifiers while the connection is down.
	if (check_quit_or_fullscreen_key(key))
		return 1;
	uint32_t sym = key & KEY_SYM_MASK;
	if ((key & KEY_MOD_CTRL) && (sym == sym_up || sym == sym_down)) {
		replace_input_text(sym == sym_up ? prev_input_history() : next_input_history());
		return 1;
	}
	// A lost game connection comes back with any plain key; before the
	// first login the login screen types instead.
	if (!(key & (KEY_MOD_ALT | KEY_MOD_CTRL)) && disconnected && logged_in_once && !locked_to_console) {
		// The key is spent on reconnecting and does nothing else, so it is not typed as well.
		connect_to_server();
		return 1;
	}
	if (key == K_PASTE || key == K_PASTE_ALT) {
		paste_into_input_line();
		return 1;
	}
	// Items come before spells, so an item wins when both are bound to the same key.
	if (quick_item_key_pressed(key) || quickspell_key_pressed(key))
		return 1;
	return table_hotkey(key, character_key(key, unicode));
}

int game_keypress_handler(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	if (handle_root_hotkeys(key, unicode))
		return 1;
	return game_view_key(key, unicode);
}

int handle_game_window_keys(uint32_t key)
{
	if (game_window_id < 0)
		return 0;
	// With a typed character of 0, a key that matches no binding ends in add_key_to_input_line,
	// which refuses it, so nothing is typed.
	return game_keypress_handler(get_window_record(game_window_id), 0, 0, key, 0);
}

uint32_t keypad_key_to_char(uint32_t key)
{
	// The keypad digits have consecutive symbols: SDLK_KP7 lies 7 above SDLK_KP0 and gives the
	// character 7.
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

int edit_text_buffer_key(char *buffer, int capacity, uint32_t key)
{
	// Beyond one byte a key is no character of ours (a key number, a
	// character outside ISO-8859-1): its low byte would be another one.
	if (key > 0xff)
		return 0;
	// Unsigned keeps an accented letter such as 0xe9 at 233; as a signed char it would become
	// negative in the font lookup.
	unsigned char c = static_cast<unsigned char>(key);
	int len = static_cast<int>(strlen(buffer));
	if (c == 8) {
		if (len > 0)
			buffer[len - 1] = '\0';
		return 1;
	}
	if (get_font_char(c) < 0)
		return 0;
	// A full buffer drops the character but still returns 1. With a capacity of 8 the text stops
	// at 7 characters and the last byte holds the terminator.
	if (len < capacity - 1) {
		buffer[len] = static_cast<char>(c);
		buffer[len + 1] = '\0';
	}
	return 1;
}

int add_key_to_input_line(uint32_t, uint32_t unicode)
{
	uint32_t c = keypad_key_to_char(unicode);
	if (c == 0 || c > 255)
		return 0;
	// Only characters count against the limit. Backspace, Return and 127 pass, so a full line can
	// still be edited and sent.
	if (c >= 32 && c != 127 && typed_line_length() >= MAX_TYPED_LINE)
		return 1; // the line is full: the character is dropped
	// On an empty line backspace and Return have nothing to act on; 0 leaves the key to the
	// caller.
	if (c == 8 && input_line.len == 0)
		return 0;
	if (c == '\r' && input_line.len == 0)
		return 0;
	if (!input_line_key(static_cast<int>(c)))
		return 0;
	if (input_widget && input_widget->owner_window == game_window_id)
		input_widget->widget_flags &= ~0x80u;
	return 1;
}

void toggle_input_grab()
{
	// The mode is flipped first, and the rest acts on the new value.
	mouse_grab_mode = !mouse_grab_mode;
	if (!mouse_grab_mode) {
		SDL_WM_GrabInput(SDL_GRAB_OFF);
		SDL_ShowCursor(SDL_ENABLE);
		print_line(0, "Mode normal : appuie sur alt+g une autre fois pour le mode saisie.");
		return;
	}
	SDL_WM_GrabInput(SDL_GRAB_ON);
	SDL_ShowCursor(SDL_DISABLE);
	// The option can only be toggled, so it is tested first; otherwise entering grab mode could
	// switch the follow camera on.
	if (follow_cam)
		toggle_OPT_BOOL_by_name("follow_cam");
	print_line(0, "Mode saisie : appuie sur alt+g une autre fois pour le mode normal.");
}

void toggle_first_person()
{
	// Leaving first person keeps the view angle but limits it: -120 becomes -90, while -60 stays.
	// Entering it turns the view to the own actor's heading and ends the follow camera.
	if (first_person) {
		first_person = 0;
		if (rx < -90.0f)
			rx = -90.0f;
	} else {
		if (own_actor)
			rz = -own_actor->rot_z;
		rx = -90.0f;
		first_person = 1;
		follow_cam = 0;
	}
	camera_change_count++;
	// The projection depends on first_person, so it is rebuilt after the flag has changed.
	set_projection_matrix();
}

namespace
{

struct hideable_window {
	// A pointer, because the id changes when the window is created; the table then sees the
	// current value.
	int *window_id;
	uint32_t bit;
};

// The windows the hide-all key hides and restores, by bit.
const hideable_window hideable_windows[] = {
	{&items_win, HIDDEN_INVENTORY}, {&buddy_win, HIDDEN_BUDDY},     {&manufacture_win, HIDDEN_MANUFACTURE},
	{&qvconfig_win, HIDDEN_OPTIONS}, {&current_spell_win, HIDDEN_MAGIC},    {&tab_stats.window_id, HIDDEN_STATS},
	{&tab_help.window_id, HIDDEN_HELP}, {&minimap_win, HIDDEN_MINIMAP}, {&tab_info.window_id, HIDDEN_NOTEPAD},
	{&storage_win, HIDDEN_STORAGE},
};

bool shown(int id)
{
	// A negative id means the window was not created. One that is about to be shown counts as
	// shown.
	return id >= 0 && is_window_shown_or_pending(id);
}

// The storage window goes and comes back with the others only while it
// shows the view-only quest storage; a real storage stays as it is.
bool follows_hide_all(const hideable_window &w)
{
	return w.bit != HIDDEN_STORAGE || storage_view_only;
}

} // namespace

void hide_or_restore_all_windows()
{
	// A pinned minimap does not count. If it did, the key could not reach the restoring branch
	// while the minimap is on screen.
	bool any_shown = shown(bag_win) || shown(dialogue_win);
	for (const hideable_window &w : hideable_windows)
		if (shown(*w.window_id) && !(w.bit == HIDDEN_MINIMAP && pin_minimap))
			any_shown = true;
	// Restoring follows the mask: 0x21 brings back the inventory (0x1) and the statistics (0x20).
	// The bits stay set, since the next hiding rewrites them.
	if (!any_shown) {
		for (const hideable_window &w : hideable_windows)
			if ((hidden_windows & w.bit) && *w.window_id >= 0 && follows_hide_all(w))
				show_window(*w.window_id);
		return;
	}
	if (shown(bag_win)) {
		hide_window(bag_win);
		// Closing the bag is also told to the server. Like the dialogue, the bag has no bit and
		// does not come back.
		uint8_t m = CLOSE_BAG;
		send_bytes(&m, 1);
	}
	// The dialogue window has no bit: it is hidden, never restored.
	if (shown(dialogue_win))
		hide_window(dialogue_win);
	// Every bit of the table is set or cleared in this pass, so the mask describes only the latest
	// hiding. A window the player had closed beforehand loses its bit and stays closed on
	// restoring.
	for (const hideable_window &w : hideable_windows) {
		if (w.bit == HIDDEN_MINIMAP && pin_minimap) {
			hidden_windows &= ~w.bit;
			continue;
		}
		if (shown(*w.window_id) && follows_hide_all(w)) {
			hide_window(*w.window_id);
			hidden_windows |= w.bit;
		} else
			hidden_windows &= ~w.bit;
	}
}
