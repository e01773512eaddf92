/*
 * Runs the in-game view: the display handler draws the world and then the 2D overlay, while the
 * mouse handlers turn input into server messages, walking or a new action mode. The current pick
 * (selected_kind, selected_id) and action_mode are the shared state. The mouse-over handler
 * derives a cursor from them, a left click acts by that cursor, and a right click maps the cursor
 * back to the next action mode. The display handler also counts frames; the measured rate sets how
 * often picking is refreshed and whether shadows and eye candy stay on. create_game_root_window
 * must run first, because it makes the window and registers these handlers.
 */
#include "hud/gamewin.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "books/roches.h"
#include "character/spells.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "chat/message_view.h"
#include "client/events.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/highlight.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "items/items.h"
#include "items/storage.h"
#include "render/cluster.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "world/camera.h"
#include "world/map.h"
#include "world/objects_3d.h"
#include "world/own_cluster.h"
#include "world/pathfinder.h"
#include "gui/context_menu.h"
#include "world/scene.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/tiles.h"
#include "world/weather.h"
#include "world/precipitation.h"
#include "chat/chat.h"
#include "chat/urls.h"
#include "items/bags.h"

#include <cstdio>

// Whole run.
int game_window_id = -1;
int first_person = 0;
// Per connection.
int action_mode = ACTION_WALK;
// Options.
int sit_lock = 0;
int walk_after_spell = 0;
int mouse_limit = 15;
int logo_click_to_url = 0;
// Holds at most 128 characters plus the terminator.
char logo_link[129] = "https://www.valdrune.fr/";
float chat_alpha_background = 0.5f;
int cm_banner_disabled = 0;
int no_adjust_shadows = 0;
int show_fps = 1;

// Per connection.
int you_sit = 0;
// Whole run.
char (&username_str)[17] = login_name;
// A reference to the array, not a copy: writing through either name changes the same 17 bytes.
char (&password_str)[17] = login_password;

// Per frame.
int fps[5] = {0, 0, 0, 0, 0};
float average_fps = 0.0f;
int frame_count = 0;
// Starts at 0, so the first update with a time above 0 closes a period at once.
uint32_t next_fps_time = 0;
uint32_t pick_frame_counter = 0;
int low_fps_count = 0;
// Set when the guard itself switched shadows off, so that recovery does not turn on shadows the
// player had off. eye_candy_was_on works the same way.
int shadows_were_on = 0;
int eye_candy_was_on = 0;

namespace
{

// Masks the modifier bits out of the click flags, so that a button can be compared for equality
// whether or not ctrl or alt is held.
const uint32_t flag_buttons = QV_WHEEL_DOWN | QV_WHEEL_UP | QV_LEFT_BUTTON | QV_MIDDLE_BUTTON | QV_RIGHT_BUTTON;
const int inventory_slots = 44;
const float low_fps_limit = 5.0f;
// The guard compares with "greater than", so it acts on the eleventh slow second in a row, not the
// tenth.
const int low_fps_seconds = 10;
// Object flags of the 3D object record.
const uint32_t object_enter = 1;
const uint32_t object_harvest = 2;
const uint32_t object_pick = 4;

void send_bytes(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

// Writes the value low byte first, whatever the byte order of the machine: 300 (0x012C) becomes 2C
// 01 00 00. The caller provides four writable bytes.
void put_u32(uint8_t *at, uint32_t v)
{
	at[0] = v & 0xff, at[1] = (v >> 8) & 0xff, at[2] = (v >> 16) & 0xff, at[3] = (v >> 24) & 0xff;
}

// A type byte and one u32 (LOOK_AT_ACTOR, TOUCH_ACTOR, ATTACK_ACTOR, ...).
void send_id_message(uint8_t type, int id)
{
	uint8_t m[5] = {type};
	put_u32(m + 1, static_cast<uint32_t>(id));
	send_bytes(m, 5);
}

// Message layout: the type byte, the object id in bytes 1 to 4, the item in bytes 5 to 8. An item
// of -1 means that no item is used with the object and goes out as FF FF FF FF.
void send_use_map_object(int object_id, int item)
{
	uint8_t m[9] = {USE_MAP_OBJECT};
	put_u32(m + 1, static_cast<uint32_t>(object_id));
	put_u32(m + 5, static_cast<uint32_t>(item));
	send_bytes(m, 9);
}

// Sets both click counters to 2 and returns 1, so a caller can end its case with it in one
// statement.
int consume_click()
{
	left_click_count = right_click_count = 2;
	return 1;
}

// The range test relies on the actor kinds being consecutive in their enum, from SELECT_ACTOR_TALK
// to SELECT_ACTOR_ATTACKABLE. A kind added between them would count as an actor here.
bool selection_is_actor()
{
	return selected_id >= 0 && selected_kind >= SELECT_ACTOR_TALK && selected_kind <= SELECT_ACTOR_ATTACKABLE;
}

// Checks the bound and the list slot as well as the kind, since the pick may come from an earlier
// frame. Callers can use objects_list[selected_id] without a null test once this returns true.
bool selection_is_object()
{
	return selected_id >= 0 && selected_kind == SELECTION_OBJECT && selected_id < MAX_OBJ_3D &&
	       objects_list[selected_id];
}

bool selection_is_fightable_actor()
{
	return selected_id >= 0 &&
	       (selected_kind == SELECT_ACTOR_PROTECTED || selected_kind == SELECT_ACTOR_ATTACKABLE);
}

// Positions are in walking cells, six to a map tile along each axis: a map 32 tiles wide accepts x
// from 0 to 191.
bool on_map(short x, short y)
{
	return x >= 0 && y >= 0 && x < tile_map_size_x * 6 && y < tile_map_size_y * 6;
}

// Leaves out the HUD column on the right and the HUD strip at the bottom, so clicks there are not
// taken as walking.
bool in_3d_area(window_record *win, int mx, int my)
{
	return mx < win->width - hud_width && my < win->height - hud_bottom_height;
}

// The ground cell under the mouse by the picker the options choose.
void ground_cell(bool by_ray, short *x, short *y)
{
	if (by_ray)
		pick_cell_by_ray(x, y);
	else
		pick_cell_by_depth(x, y);
}

void walk_to_ground(bool by_ray, int use_pathfinder, bool marker)
{
	// The -1 start values fail on_map, so a picker that leaves them untouched results in no walk
	// and no marker.
	short x = -1, y = -1;
	ground_cell(by_ray, &x, &y);
	if (!on_map(x, y))
		return;
	if (marker)
		add_highlight_marker(x, y, HIGHLIGHT_TYPE_WALK_DESTINATION);
	move_to(x, y, use_pathfinder);
}

// Does nothing when the id no longer belongs to a known actor.
void mark_actor_cell(int id, int type)
{
	actor *a = find_actor_by_id(id);
	if (a)
		add_highlight_marker(static_cast<short>(a->tile_x), static_cast<short>(a->tile_y), type);
}

void mark_own_cell()
{
	if (own_actor)
		add_highlight_marker(static_cast<short>(own_actor->tile_x), static_cast<short>(own_actor->tile_y),
				     HIGHLIGHT_TYPE_LOCK);
}

// Drops the item in hand on the ground: the selected preset's amount,
// which becomes the current quantity too.
void drop_item_in_hand()
{
	current_quantity = item_quantities.preset[item_quantities.selected].value;
	uint8_t m[6] = {DROP_ITEM, static_cast<uint8_t>(item_list[dragged_slot].pos)};
	put_u32(m + 2, static_cast<uint32_t>(current_quantity));
	send_bytes(m, 6);
	dragged_slot = -1;
}

void touch_actor(int id)
{
	send_id_message(TOUCH_ACTOR, id);
}

// The cursor a left click at (mx, my) in the world acts by (the game
// window fills the screen). The pick was taken where the pointer stood in
// an earlier frame; a click at a place it reached since (a move and a
// click taken in together) would act on what lay there, so the pick is
// dropped and the click acts on the ground under it.
int cursor_for_click(int mx, int my)
{
	if (pick_read_near(mx, my))
		return current_cursor;
	drop_pick();
	const int cursor = game_cursor_for_selection();
	return cursor >= 0 ? cursor : current_cursor;
}

// Carries out a left click for the given cursor. Cases that need a target return early when
// nothing is picked, and the remaining ones check the kind again before sending, because the
// cursor alone does not prove what selected_id refers to. With sit_locked, attack, pick and walk
// only mark the player's own cell, and enter prints a message instead.
int left_click_by_cursor(window_record *win, int mx, int my, bool sit_locked, int cursor)
{
	bool nothing = selected_id < 0;
	switch (cursor) {
	case CURSOR_LOOK:
		if (nothing)
			return 1;
		if (selection_is_actor())
			send_id_message(LOOK_AT_ACTOR, selected_id);
		else if (selection_is_object())
			send_id_message(LOOK_AT_MAP_OBJECT, selected_id);
		else
			return consume_click();
		return 1;
	case CURSOR_ACTOR:
	case CURSOR_USE:
	case CURSOR_USE_WITEM:
		if (nothing)
			return 1;
		if (selection_is_actor()) {
			touch_actor(selected_id);
			return 1;
		}
		if (selection_is_object()) {
			int item = -1;
			// The first item is used up by one click: its slot is cleared and the mode returns to
			// walking, so the next use starts afresh. Under the other cursors the item stays -1.
			if (use_with_first_slot >= 0 && cursor == CURSOR_USE_WITEM) {
				item = use_with_first_slot;
				use_with_first_slot = -1;
				set_action_mode(ACTION_WALK);
			}
			send_use_map_object(selected_id, item);
		}
		return 1;
	case CURSOR_ATTACK:
		if (nothing)
			return 1;
		if (sit_locked) {
			mark_own_cell();
			return 1;
		}
		if (!selection_is_actor())
			return consume_click();
		mark_actor_cell(selected_id, HIGHLIGHT_TYPE_ATTACK_TARGET);
		// With a quick-spell chosen for targets, the click casts it on
		// the actor instead of attacking.
		if (!cast_quickspell_on_actor(selected_id))
			send_id_message(ATTACK_ACTOR, selected_id);
		return 1;
	case CURSOR_ENTER:
		if (sit_locked) {
			append_chat_text_colored(3, 3, no_walk_sitlock_str, -1);
			return 1;
		}
		if (nothing)
			return 1;
		if (selection_is_actor())
			touch_actor(selected_id);
		else if (selection_is_object())
			send_use_map_object(selected_id, -1);
		return 1;
	case CURSOR_PICK:
		if (nothing)
			return 1;
		if (sit_locked) {
			mark_own_cell();
			return 1;
		}
		// Picking up opens the bag under this object id; the mode and the selection stay as they
		// are.
		if (selection_is_object()) {
			open_bag(selected_id);
			return 1;
		}
		return consume_click();
	case CURSOR_HARVEST: {
		if (nothing)
			return 1;
		// A rock the server placed answers with its own id.
		if (selection_is_object() && click_roche(selected_id))
			return 1;
		// The id goes out as its low 16 bits, low byte first: object 300 gives 2C 01 after the
		// type byte.
		uint8_t m[3] = {HARVEST, static_cast<uint8_t>(selected_id & 0xff),
				static_cast<uint8_t>((selected_id >> 8) & 0xff)};
		send_bytes(m, 3);
		return 1;
	}
	case CURSOR_TRADE:
		if (selection_is_fightable_actor())
			send_id_message(TRADE_WITH, selected_id);
		return 1;
	case CURSOR_SPELL:
		// Mode 2 targets the ground: the spot is sent as a plain move without the pathfinder. Mode
		// 3 targets an actor, which is sent as a touch. A ground cell off the map falls through to
		// consume_click.
		if (spell_target_mode == 2) {
			short x = -1, y = -1;
			ground_cell(use_old_clicker != 0, &x, &y);
			if (on_map(x, y)) {
				move_to(x, y, 0);
				return 1;
			}
		} else if (spell_target_mode == 3 && selection_is_fightable_actor() && find_actor_by_id(selected_id)) {
			mark_actor_cell(selected_id, HIGHLIGHT_TYPE_SPELL_TARGET);
			touch_actor(selected_id);
		}
		return consume_click();
	default: // walk, arrow, text
		// HUD areas are still part of this window, so a click there is accepted but causes no
		// walk.
		if (!in_3d_area(win, mx, my))
			return 1;
		if (sit_locked) {
			mark_own_cell();
			return 1;
		}
		walk_to_ground(use_old_clicker != 0, 1, true);
		return 1;
	}
}

// The own banner's menu, made on first use: its lines switch the banner
// options (the last three are saved as options).
void open_banner_menu()
{
	// The id outlives the call, so the menu is built once and built again only if its id stops
	// being valid.
	static size_t menu = static_cast<size_t>(-1);
	if (!cm_is_valid(menu)) {
		menu = cm_create(cm_banner_menu_str, nullptr);
		struct {
			int *flag;
			const char *option;
		} lines[] = {{&show_actor_names, nullptr},  {&show_health_bars, nullptr},
			     {&show_health_numbers, nullptr}, {&show_speech_bubbles, nullptr},
			     {&use_alpha_banner, "use_alpha_banner"}, {&sit_lock, "sit_lock"},
			     {&cm_banner_disabled, "cm_banner_disabled"}, {&view_mp, nullptr}};
		// The index i is also the menu line being bound, so the table must keep the order of the
		// lines in cm_banner_menu_str. The flags are globals, which is why their addresses may
		// outlive this local table.
		for (size_t i = 0; i < sizeof(lines) / sizeof(lines[0]); i++)
			cm_bind_bool(menu, i, lines[i].flag, lines[i].option);
	}
	cm_open_menu(menu, -1, -1);
}

void banner_menu_click()
{
	static uint32_t banner_menu_time = 0;
	static int banner_menu_cursor = -1;
	if (cm_banner_disabled)
		return;
	// A right click also changes the action mode and with it perhaps the cursor. For two seconds
	// after the menu opened, it reopens only under the remembered cursor. Opened at 10000, a click
	// at 11500 with another cursor is ignored, while one at 12001 stores the new cursor and opens
	// it.
	if (cur_time - banner_menu_time > 2000)
		banner_menu_cursor = current_cursor;
	if (own_banner_hovered && current_cursor == banner_menu_cursor) {
		open_banner_menu();
		banner_menu_time = cur_time;
	}
}

// First offers the banner menu, then goes on with the click in any case. If something is held or
// nothing is picked, the click cancels: all three held slots are cleared and the mode becomes
// walking. Otherwise the cursor shown selects the next mode.
int right_click(void)
{
	banner_menu_click();
	if (dragged_slot >= 0 || use_with_first_slot >= 0 || storage_dragged_item >= 0 || selected_id < 0) {
		dragged_slot = use_with_first_slot = storage_dragged_item = -1;
		set_action_mode(ACTION_WALK);
		return 1;
	}
	set_action_mode(right_click_action_mode(current_cursor));
	return 1;
}

// Turning the wheel further the same way adds 100 frames to the zoom still running, while a change
// of direction drops the remainder and starts at 100. Ctrl makes each step ten times as large.
void zoom_step(int direction, bool ctrl)
{
	camera_zoom_step = ctrl ? 10 : 1;
	if (camera_zoom_dir == direction)
		camera_zoom_frames += 100;
	else
		camera_zoom_frames = 100;
	camera_zoom_dir = direction;
}

} // namespace

// Filter 255 stands for all channels and applies when there are no tabs. find_overlay_chat_start
// supplies the first entry and the offset in it; if it finds nothing, neither the backdrop nor any
// text is drawn.
void draw_chat_overlay()
{
	if (windowed_chat == 2)
		return;
	uint8_t filter = 255;
	int y = 20;
	if (windowed_chat == 1) {
		// The current tab-bar tab's lines, below one bar or two.
		filter = current_chat_channel;
		y = tab_bar_win_2 >= 0 ? 45 : 25;
	}
	int entry = 0, offset = 0;
	int width = get_console_text_width();
	if (find_overlay_chat_start(&entry, &offset, filter, width)) {
		// Each line takes 18 pixels at text size 1, so 5 lines give 90 pixels, and 135 at size
		// 1.5.
		int height = static_cast<int>(overlay_line_count * 18 * chat_text_size);
		set_font(chat_font);
		if (chat_alpha_background > 0) {
			// The backdrop is a plain coloured quad, so texturing is off while it is drawn and
			// must be on again before the text.
			glDisable(GL_TEXTURE_2D);
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			glColor4f(0.0f, 0.0f, 0.0f, chat_alpha_background);
			glBegin(GL_QUADS);
			glVertex2i(10, y);
			glVertex2i(width + 10, y);
			glVertex2i(width + 10, y + height);
			glVertex2i(10, y + height);
			glEnd();
			glDisable(GL_BLEND);
			glEnable(GL_TEXTURE_2D);
		}
		draw_messages(10, y, chat_history, CHAT_HISTORY_SIZE, filter, entry, offset, -1, width, height + 1,
			      chat_text_size, nullptr);
		set_font(0);
	}
}

namespace
{

// The dark band behind a line being typed, so that it reads over the world.
void draw_input_line_background(window_record *win)
{
	if (chat_alpha_background == 0 || input_line.len == 0 || !input_widget ||
	    input_widget->owner_window != game_window_id)
		return;
	// As wide as the field: the console's text width and its margin.
	const int width = input_widget->width - 20;
	// Matches where create_game_root_window puts the field: its top is 75 pixels above the
	// window's bottom and it is 26 high, which leaves 49 below it. A taller field extends the band
	// upwards from this edge.
	const int bottom = win->height - 49;
	set_font(chat_font);
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.0f, 0.0f, 0.0f, chat_alpha_background);
	glBegin(GL_QUADS);
	glVertex2i(0, bottom - input_widget->height);
	glVertex2i(width + 20, bottom - input_widget->height);
	glVertex2i(width + 20, bottom);
	glVertex2i(0, bottom);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	set_font(0);
}

// The shared input field comes back to this window when another one had it
// and the separate chat window does not.
void take_input_field()
{
	if (!input_widget || input_widget->owner_window == game_window_id)
		return;
	if (chat_win >= 0 && get_show_window(chat_win))
		return;
	attach_input_field(game_window_id);
}

void draw_fps_text(window_record *win)
{
	char text[32];
	snprintf(text, sizeof(text), "FPS:%i", fps[0]);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small_shadowed(win->width - 114, 4, reinterpret_cast<const unsigned char *>(text), 1, 0.8f,
				   0.8f, 0.8f, 0.0f, 0.0f, 0.0f);
}

} // namespace

void set_action_mode(int mode)
{
	action_mode = mode;
}

void select_action_mode(int mode)
{
	action_mode = mode;
	item_action_mode = mode;
}

// A null pointer leaves both modes unchanged.
void select_action_mode(const int *mode)
{
	if (mode)
		select_action_mode(*mode);
}

// The limit is applied before the floor, so the floor wins. With a limit of 15, 60 frames per
// second gives 20 cut to 15, 25 gives 10, and 8 gives 3 raised to 5. The result is at least 5, so
// it can be used as a divisor.
int picking_step(int frames_per_second, int limit)
{
	int step = 20;
	if (frames_per_second < 5)
		step = 1;
	else if (frames_per_second < 10)
		step = 3;
	else if (frames_per_second < 20)
		step = 6;
	else if (frames_per_second < 30)
		step = 10;
	else if (frames_per_second < 40)
		step = 15;
	if (step > limit)
		step = limit;
	return step < 5 ? 5 : step;
}

// Works on average_fps, so one slow second among fast ones need not count. A mean at or above the
// limit clears the count, so the slow seconds must be consecutive.
void low_framerate_guard()
{
	if (no_adjust_shadows)
		return;
	if (average_fps < low_fps_limit) {
		low_fps_count++;
		// With both effects already off the count goes on rising, and no message is printed.
		if (low_fps_count > low_fps_seconds && (shadows_on || use_eye_candy)) {
			append_chat_text_colored(0, 3, low_str, -1);
			low_fps_count = 0;
			// Only an effect that is on gets switched off and remembered; the other one keeps its
			// state on recovery.
			if (shadows_on) {
				shadows_on = 0;
				shadows_were_on = 1;
			}
			if (use_eye_candy) {
				use_eye_candy = 0;
				eye_candy_was_on = 1;
			}
		}
		return;
	}
	low_fps_count = 0;
	if (shadows_were_on) {
		shadows_on = 1;
		shadows_were_on = 0;
	}
	if (eye_candy_was_on) {
		use_eye_candy = 1;
		eye_candy_was_on = 0;
	}
}

void update_frame_statistics(uint32_t now)
{
	if (!(next_fps_time < now))
		return;
	for (int i = 4; i > 0; i--)
		fps[i] = fps[i - 1];
	// Divides by the real length of the period, which is 1000 ms plus the delay since it was due.
	// With next_fps_time at 5000, now at 5040 and 26 frames counted, 26000 / 1040 gives 25.
	fps[0] = static_cast<int>(frame_count * 1000 / (now + 1000 - next_fps_time));
	average_fps = (fps[0] + fps[1] + fps[2] + fps[3] + fps[4]) / 5.0f;
	frame_count = 0;
	next_fps_time = now + 1000;
	low_framerate_guard();
}

// The order of the tests is the priority of the actions. For objects, looking comes before picking
// up, and picking up comes before the use modes; harvesting and entering apply only when no such
// mode is chosen. An object that is gone from its list counts as nothing picked.
int game_cursor_for_selection()
{
	bool wand_ground = spell_target_mode == 2;
	int nothing = wand_ground ? CURSOR_SPELL : CURSOR_WALK;
	bool wand_actor = spell_target_mode == 3 && action_mode == ACTION_WAND;
	if (selected_id < 0)
		return nothing;
	switch (selected_kind) {
	case SELECTION_OBJECT: {
		if (!selection_is_object())
			return nothing;
		uint32_t flags = objects_list[selected_id]->flags;
		if (action_mode == ACTION_LOOK)
			return CURSOR_LOOK;
		if (flags & object_pick)
			return CURSOR_PICK;
		if (action_mode == ACTION_USE)
			return CURSOR_USE;
		if (action_mode == ACTION_USE_WITEM)
			return CURSOR_USE_WITEM;
		if (flags & object_harvest)
			return CURSOR_HARVEST;
		if (flags & object_enter)
			return CURSOR_ENTER;
		return nothing;
	}
	case SELECT_ACTOR_TALK:
		return action_mode == ACTION_LOOK ? CURSOR_LOOK : CURSOR_ACTOR;
	case SELECT_ACTOR_PROTECTED:
		if (action_mode == ACTION_USE)
			return CURSOR_USE;
		if (action_mode == ACTION_LOOK)
			return CURSOR_LOOK;
		if (action_mode == ACTION_TRADE)
			return CURSOR_TRADE;
		// For a protected actor, alt or attack mode comes before a waiting spell. For an
		// attackable actor the spell is tested first, so alt does not replace it there.
		if (alt_on || action_mode == ACTION_ATTACK)
			return CURSOR_ATTACK;
		if (wand_actor)
			return CURSOR_SPELL;
		return CURSOR_LOOK;
	case SELECT_ACTOR_ATTACKABLE:
		if (action_mode == ACTION_USE)
			return CURSOR_USE;
		if (action_mode == ACTION_LOOK)
			return CURSOR_LOOK;
		if (action_mode == ACTION_TRADE)
			return CURSOR_TRADE;
		// Shift turns the default attack into a look, so a click with shift held does not start a
		// fight.
		if (shift_on)
			return CURSOR_LOOK;
		if (wand_actor)
			return CURSOR_SPELL;
		if (alt_on || action_mode == ACTION_ATTACK)
			return CURSOR_ATTACK;
		// With a dead or unknown actor there is no new request: mouse-over keeps the requested
		// cursor and a click falls back to the current one.
		if (!selected_actor || selected_actor->dead)
			return -1;
		return CURSOR_ATTACK;
	default:
		return nothing;
	}
}

// Repeated right clicks go round a cycle. On an attackable actor, attack leads to look, look to
// trade and trade back to attack; while a spell waits for an actor, the wand takes the place of
// trade. On an object without flags, walk leads to look, look to use and use back to walk.
int right_click_action_mode(int cursor)
{
	bool object = selection_is_object();
	switch (cursor) {
	case CURSOR_LOOK:
		if (selected_kind == SELECT_ACTOR_ATTACKABLE)
			return spell_target_mode == 3 ? ACTION_WAND : ACTION_TRADE;
		if (selected_kind == SELECT_ACTOR_PROTECTED)
			return ACTION_TRADE;
		return object ? ACTION_USE : ACTION_WALK;
	case CURSOR_ATTACK:
		return selected_kind == SELECT_ACTOR_ATTACKABLE ? ACTION_LOOK : ACTION_WALK;
	case CURSOR_ENTER:
	case CURSOR_PICK:
	case CURSOR_WALK:
		return object ? ACTION_LOOK : ACTION_WALK;
	case CURSOR_HARVEST:
		return ACTION_LOOK;
	case CURSOR_TRADE:
		return spell_target_mode == 3 ? ACTION_WAND : ACTION_ATTACK;
	case CURSOR_SPELL:
		if (selection_is_fightable_actor())
			return ACTION_ATTACK;
		// Over bare ground the mode is kept, so a right click does not drop the spell cursor's
		// mode.
		return object ? ACTION_LOOK : action_mode;
	default: // talk, arrow, use with, use, text
		return ACTION_WALK;
	}
}

int game_mouseover_handler(window_record *, int, int)
{
	int cursor = game_cursor_for_selection();
	if (cursor >= 0)
		requested_cursor = cursor;
	return 1;
}

// The order matters: wheel and logo corner come first, then the plain right click, then an item in
// hand, and only then the world. Returning 0 leaves the click unhandled, as for the middle button
// alone.
int game_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	uint32_t buttons = flags & flag_buttons;
	if (buttons == QV_MIDDLE_BUTTON)
		return 0;
	if (flags & (QV_WHEEL_UP | QV_WHEEL_DOWN)) {
		zoom_step((flags & QV_WHEEL_UP) ? -1 : 1, (flags & QV_CTRL) != 0);
		return 1;
	}
	if (my <= 53 && mx >= win->width - 63) {
		if (logo_click_to_url)
			open_web_link(logo_link);
		return 1;
	}
	bool ctrl = (flags & QV_CTRL) != 0;
	bool alt = (flags & QV_ALT) != 0;
	bool right = (flags & QV_RIGHT_BUTTON) != 0;
	// Ctrl with the right button is a walk command, so it passes on; adding alt makes it an
	// ordinary right click again. Past this line, right therefore implies ctrl without alt.
	if (right && (!ctrl || alt))
		return right_click();
	if (!right && !(flags & QV_LEFT_BUTTON))
		return 0;
	bool ctrl_right = right;
	// Runs before the pick is looked at, so a click with an item in hand does not also act on the
	// world. Ctrl and right click puts the item away without dropping it.
	if (dragged_slot >= 0 && dragged_slot < inventory_slots) {
		if (ctrl_right)
			dragged_slot = -1;
		else
			drop_item_in_hand();
		return 1;
	}
	// Must come before the tests below, since it may drop the pick and so change selected_kind.
	const int cursor = cursor_for_click(mx, my);
	// A click in the 3D area ends the walk under way. With walk_after_spell set, that happens only
	// for kinds above SELECT_ACTOR_PROTECTED under a cursor other than the spell one, so the order
	// of the enum matters here too.
	if (path_walking && in_3d_area(win, mx, my) &&
	    (!walk_after_spell || (selected_kind > SELECT_ACTOR_PROTECTED && cursor != CURSOR_SPELL)))
		stop_path_walking();
	if (ctrl_right) {
		walk_to_ground(true, 1, true);
		return 1;
	}
	// Holding ctrl lifts the sit lock for this one click.
	bool sit_locked = own_actor && own_actor->seated && sit_lock && !ctrl;
	return left_click_by_cursor(win, mx, my, sit_locked, cursor);
}

int game_show_handler(window_record *)
{
	setup_hud_for_mode(HUD_MODE_GAME);
	show_hud_windows();
	if (windowed_chat == 1)
		show_chat_tab_bars();
	return 1;
}

// Draws nothing until the map and the player's own actor exist. Every path after glPushMatrix must
// pop the matrix and end in 2D mode, including the early return for a minimised window.
int game_display_handler(window_record *win)
{
	if (!map_loaded || !own_actor || !find_actor_by_id(own_actor_id))
		return 1;
	current_cluster = get_own_actor_cluster();
	frame_count++;
	pick_frame_counter++;
	// Uses the rate of the last full period: at 25 frames per second the pick is read every tenth
	// frame. The other frames work with the pick they already have.
	read_mouse_now = pick_frame_counter % picking_step(fps[0], mouse_limit) == 0;

	Leave2DMode();
	// Leaving 2D mode switches the fog on (use_fog); it takes the sky's
	// colour and density before the world is drawn.
	if (use_fog && skybox_fog_density >= 0.0f)
		weather_render_fog();
	else
		glDisable(GL_FOG);
	glPushMatrix();
	draw_world_passes();
	save_view_matrices();
	// Minimised: only the actors were kept going; the statistics start
	// again once the window is back.
	if (!(SDL_GetAppState() & SDL_APPACTIVE)) {
		// Restarting the period keeps the minimised time out of the rate, which could otherwise
		// set off the low-frame-rate guard.
		frame_count = 0;
		next_fps_time = cur_time + 1000;
		glPopMatrix();
		Enter2DMode();
		return 1;
	}
	// The passes leave face culling on; the 2D quads face either way.
	glDisable(GL_CULL_FACE);
	Enter2DMode();

	update_frame_statistics(cur_time);
	if (show_fps)
		draw_fps_text(win);
	draw_chat_overlay();
	draw_input_line_background(win);
	add_selection(0, SELECTION_END);
	draw_hud_bars_white();
	display_active_spells();
	// The markers lie in the world, so they are drawn in 3D again, before the matrix pushed above
	// is popped.
	Leave2DMode();
	display_highlight_markers();
	glEnable(GL_LIGHTING);
	glPopMatrix();
	Enter2DMode();
	take_input_field();
	return 1;
}

void idle_game_view_frame()
{
	frame_count = 0;
	// Moves the end of the period ahead on each such frame, so the time away from the game view is
	// not measured as a slow one.
	next_fps_time = cur_time + 1000;
	ec_idle();
	update_camera();
	post_swap_delay = 20;
}

// A second call does nothing, so the handlers are set once and the first size stays.
void create_game_root_window(int width, int height)
{
	if (game_window_id >= 0)
		return;
	game_window_id = create_window("Game", -1, 0, 0, 0, width, height, QVW_BEHIND);
	set_window_handler(game_window_id, QVW_ON_DISPLAY, game_display_handler);
	set_window_handler(game_window_id, QVW_ON_CLICK, game_click_handler);
	set_window_handler(game_window_id, QVW_ON_MOUSEOVER, game_mouseover_handler);
	set_window_handler(game_window_id, QVW_ON_KEY, game_keypress_handler);
	set_window_handler(game_window_id, QVW_ON_SHOW, game_show_handler);
	// The scene's frame hides the quick bars placed off the HUD only while
	// no root window of the game is shown.
	set_window_handler(game_window_id, QVW_ON_SHOWN, check_scene_covered_handler);
	set_window_handler(game_window_id, QVW_ON_HIDE, check_scene_covered_handler);
	// The input field is shared between windows: an existing one is moved here, and a new one is
	// made only when there is none.
	if (input_widget) {
		attach_input_field(game_window_id);
	} else {
		create_input_field(game_window_id, 0, height - 75, width - hud_width, 26);
		attach_input_field(game_window_id);
	}
	set_projection_matrix();
}
