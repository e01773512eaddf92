/*
 * Turns SDL events into client input. HandleEvent stamps the time, refreshes the modifier state
 * and hands the event to the focus, key, mouse or user-event handling. Mouse handling keeps its
 * state in global press times and counters; these must be brought up to date before mouse_flags
 * folds them into the flags that the windows receive. Keys are first reduced to a key code and a
 * character. post_user_event queues work that later returns through handle_user_event on the
 * thread that pumps events. use_or_equip_item stands apart and acts on the item behind a quickbar
 * slot.
 */
#include "client/events.h"
#include "sound/sound.h"

#include "chat/afk.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "client/timers.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/quickbar.h"
#include "items/items.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "render/gl_init.h"
#include "updater/update.h"
#include "world/camera.h"
#include "world/particles.h"
#include "world/pathfinder.h"
#include "world/scene.h"

int mouse_x = 0;
int mouse_y = 0;
int shift_on = 0;
int ctrl_on = 0;
int alt_on = 0;
int meta_on = 0;
int mod_state = 0;
// Counts the press and then each motion with the button held, so 1 means a fresh click and larger
// values a drag.
int left_click_count = 0;
int middle_click_count = 0;
int right_click_count = 0;
// 0 means that no right press is waiting for its release.
uint32_t right_press_time = 0;
int right_held_long = 0;
uint32_t last_event_time = 0;
uint32_t focus_lost_time = 0;
int dead_key_pending = 0;

namespace
{

// The two limits overlap on purpose of the code below: a press held for 300 ms turns the camera
// and still counts as a click when released.
const uint32_t right_hold_ms = 200;
const uint32_t right_click_ms = 549;
const uint32_t focus_reset_ms = 250;
const float camera_mouse_factor = 0.00025f;
const float camera_deceleration_factor = 0.001f;

bool has_input_focus()
{
	return (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0;
}

bool has_mouse_or_input_focus()
{
	return (SDL_GetAppState() & (SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS)) != 0;
}

void refresh_modifiers()
{
	SDLMod mod = SDL_GetModState();
	mod_state = mod;
	shift_on = (mod & KMOD_SHIFT) != 0;
	ctrl_on = (mod & KMOD_CTRL) != 0;
	// Only the left alt key counts here, while make_key_code also accepts a right alt that is not
	// AltGr.
	alt_on = (mod & KMOD_LALT) != 0;
	meta_on = (mod & KMOD_META) != 0;
}

void note_activity()
{
	if (auto_afk_time)
		last_action_time = cur_time;
}

void handle_activation(const SDL_ActiveEvent &active)
{
	if (!active.gain) {
		focus_lost_time = last_event_time;
		return;
	}
	// A modifier released while another window had the focus must not stay
	// down; a short switch keeps what is held.
	if (focus_lost_time && last_event_time - focus_lost_time > focus_reset_ms) {
		SDL_SetModState(KMOD_NONE);
		refresh_modifiers();
	}
	focus_lost_time = 0;
}

void handle_key_down(const SDL_KeyboardEvent &key)
{
	if (!has_input_focus())
		return;
	uint32_t key_code = make_key_code(key.keysym.sym, key.keysym.mod);
	note_activity();
	uint32_t ch = key_character(key_code, key.keysym.unicode);
	cm_check_close(1);
	keypress_in_windows(mouse_x, mouse_y, key_code, ch);
}

void turn_camera(int dx, int dy)
{
	// Each motion adds to half the previous speed, which smooths the turn. With a normal speed of
	// 100 and dx 40 the addition is 1.0; a second such motion gives 1.5, cut to 1.0.
	camera_rotation_speed = 0.5f * camera_rotation_speed + normal_camera_rotation_speed * dx * camera_mouse_factor;
	if (camera_rotation_speed > 1.0f)
		camera_rotation_speed = 1.0f;
	else if (camera_rotation_speed < -1.0f)
		camera_rotation_speed = -1.0f;
	camera_tilt_speed = 0.5f * camera_tilt_speed + normal_camera_rotation_speed * dy * camera_mouse_factor;
	camera_rotation_deceleration = normal_camera_deceleration * camera_deceleration_factor;
	camera_tilt_deceleration = normal_camera_deceleration * camera_deceleration_factor;
	camera_rotation_frames = 0;
	camera_tilt_frames = 0;
	// Moves the follow angle to its target at once and puts the difference into the relative
	// angle, so that relative minus follow angle stays the same: 0 and 30 with target 50 become 20
	// and 50.
	if (follow_cam && !fol_cam_behind) {
		follow_relative_rz += follow_target_angle - follow_angle;
		follow_angle = follow_target_angle;
	}
}

uint32_t mouse_flags(int wheel)
{
	uint32_t flags = 0;
	if (shift_on)
		flags |= QV_SHIFT;
	if (ctrl_on)
		flags |= QV_CTRL;
	if (alt_on)
		flags |= QV_ALT;
	if (right_click_count)
		flags |= QV_RIGHT_BUTTON;
	if (middle_click_count > 0 || meta_on)
		flags |= QV_MIDDLE_BUTTON;
	if (left_click_count > 0)
		flags |= QV_LEFT_BUTTON;
	if (wheel == SDL_BUTTON_WHEELUP)
		flags |= QV_WHEEL_UP;
	else if (wheel == SDL_BUTTON_WHEELDOWN)
		flags |= QV_WHEEL_DOWN;
	return flags;
}

void handle_mouse(const SDL_Event &event)
{
	const bool motion = event.type == SDL_MOUSEMOTION;
	const bool press = event.type == SDL_MOUSEBUTTONDOWN;
	const bool release = event.type == SDL_MOUSEBUTTONUP;
	if (!motion) {
		// Releases are dropped here too, so the motion branches below also end a press when they
		// find its button up.
		if (event.button.x >= window_width || event.button.y >= window_height || !has_mouse_or_input_focus())
			return;
		if (press)
			note_activity();
	}
	const Uint8 buttons = motion ? event.motion.state : SDL_GetMouseState(NULL, NULL);

	int dx = 0, dy = 0;
	// While grabbed, the pointer stays at the window's centre and only the relative movement
	// counts.
	if (mouse_grab_mode) {
		mouse_x = window_width / 2;
		mouse_y = window_height / 2;
		if (motion) {
			dx = event.motion.xrel;
			dy = event.motion.yrel;
		}
	} else if (motion) {
		mouse_x = event.motion.x;
		mouse_y = event.motion.y;
		dx = event.motion.xrel;
		dy = event.motion.yrel;
	} else {
		mouse_x = event.button.x;
		mouse_y = event.button.y;
	}

	int wheel = 0;
	if (press) {
		switch (event.button.button) {
		case SDL_BUTTON_LEFT: left_click_count++; break;
		case SDL_BUTTON_RIGHT: right_press_time = last_event_time; break;
		case SDL_BUTTON_MIDDLE: middle_click_count++; break;
		case SDL_BUTTON_WHEELUP:
		case SDL_BUTTON_WHEELDOWN: wheel = event.button.button; break;
		default: break;
		}
	}
	const bool left_held = (buttons & SDL_BUTTON_LMASK) != 0;
	if (motion && left_held) {
		left_click_count++;
	} else if (motion || release) {
		if (left_click_count)
			end_drag_windows();
		left_click_count = 0;
	}
	if (release || (motion && !(buttons & SDL_BUTTON_RMASK))) {
		// A press at 1000 released at 1400 is a click, one released at 1600 is not.
		if (right_press_time && last_event_time - right_press_time <= right_click_ms)
			right_click_count = 1;
		right_press_time = 0;
		right_held_long = 0;
	}
	const bool middle_held = (buttons & SDL_BUTTON_MMASK) != 0;
	if (motion)
		middle_click_count = middle_held || meta_on ? middle_click_count + 1 : 0;
	else if (release)
		middle_click_count = 0;

	// Button events arrive with dx and dy 0, so they add no movement and just halve the current
	// speeds.
	if (middle_held || mouse_grab_mode || right_held_long)
		turn_camera(dx, dy);

	const uint32_t flags = mouse_flags(wheel);
	// Testing for exactly 1 sends one click per press; the later motions of a drag raise the
	// counter past it.
	if (left_click_count == 1 || right_click_count == 1 || middle_click_count == 1 || wheel)
		click_in_windows(mouse_x, mouse_y, flags);
	if (left_click_count > 0) {
		// A negative result passes the drag on to the windows' contents.
		if (drag_windows(mouse_x, mouse_y, dx, dy) < 0)
			drag_in_windows(mouse_x, mouse_y, flags, dx, dy);
		else
			cm_check_close(1);
	}
}

void handle_user_event(const SDL_UserEvent &user)
{
	switch (user.code) {
	case EVENT_PATH_WALK_STEP: path_walk_step(); break;
	case EVENT_UPDATE_PARTICLES:
		particle_event_pending = 0;
		update_particles();
		break;
	case EVENT_UPDATE_DOWNLOAD: handle_update_download(user.data1); break;
	case EVENT_FILE_DOWNLOAD: handle_file_download(user.data1); break;
	// data1 carries a number inside the pointer and must not be dereferenced.
	case EVENT_SOUND_TOO_SLOW: switch_off_slow_streams(static_cast<int>(reinterpret_cast<intptr_t>(user.data1))); break;
	// The receive thread's report of a lost connection.
	default: handle_network_event(&user); break;
	}
}

} // namespace

uint32_t make_key_code(SDLKey sym, SDLMod mod)
{
	uint32_t key = static_cast<uint32_t>(sym) & 0xffff;
	if (mod & KMOD_SHIFT)
		key |= QV_SHIFT;
	if (mod & KMOD_CTRL)
		key |= QV_CTRL;
	// The right alt key counts only while it is not AltGr.
	if ((mod & KMOD_LALT) || ((mod & KMOD_RALT) && !(mod & KMOD_MODE)))
		key |= QV_ALT;
	if (mod & KMOD_META)
		key |= QV_META_KEY;
	return key;
}

// Returns 0 when there is no character to type. '^' is held back as a dead key: '^' then 'e' gives
// 0xea, '^' twice gives '^', and '^' then 'x' gives plain 'x'.
uint32_t key_character(uint32_t key_code, uint32_t unicode)
{
	if (key_code >= SDLK_KP0 && key_code <= SDLK_KP9)
		return '0' + (key_code - SDLK_KP0);
	if (unicode == '^') {
		dead_key_pending = !dead_key_pending;
		return dead_key_pending ? 0 : '^';
	}
	if (dead_key_pending) {
		// A key without a character (a modifier) keeps the accent waiting.
		if (unicode == 0)
			return 0;
		dead_key_pending = 0;
		switch (unicode) {
		case 'a': return 0xe2;
		case 'e': return 0xea;
		case 'i': return 0xee;
		case 'o': return 0xf4;
		case 'u': return 0xfb;
		default: return unicode;
		}
	}
	if (unicode == '`')
		return 0;
	return unicode;
}

// Returns 1 when the event was queued, 0 when SDL refused it; after 0 no handler will receive
// data.
int post_user_event(int code, void *data)
{
	SDL_Event event;
	event.type = SDL_USEREVENT;
	event.user.code = code;
	event.user.data1 = data;
	event.user.data2 = NULL;
	return SDL_PushEvent(&event) == 0 ? 1 : 0;
}

// Returns 1 for SDL_QUIT, otherwise 0. A call with SDL_NOEVENT still advances the time, so a
// motionless right press can become a long hold.
int HandleEvent(SDL_Event *event)
{
	last_event_time = qv_get_ticks();
	// Cleared at each call, so a right click lasts for a single event.
	right_click_count = 0;
	if (right_press_time && last_event_time - right_press_time > right_hold_ms)
		right_held_long = 1;
	if (event->type == SDL_NOEVENT)
		return 0;
	refresh_modifiers();

	switch (event->type) {
	case SDL_ACTIVEEVENT: handle_activation(event->active); break;
	case SDL_KEYDOWN: handle_key_down(event->key); break;
	case SDL_MOUSEMOTION:
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP: handle_mouse(*event); break;
	case SDL_QUIT: return 1;
	case SDL_VIDEORESIZE:
		window_width = event->resize.w;
		window_height = event->resize.h;
		set_projection_matrix();
		break;
	case SDL_USEREVENT: handle_user_event(event->user); break;
	// The X11 selections: other programs asking for our copied text.
	case SDL_SYSWMEVENT: clipboard_handle_syswm_event(event->syswm.msg); break;
	default: break;
	}
	return 0;
}

// Acts on the first carried item that matches the slot, by uid, or by image when the carried
// item's uid is -1. A usable item is requested from the server; another is moved to the first
// empty slot from CARRIED_SLOTS up, or left alone if none is empty.
void use_or_equip_item(int slot)
{
	if (slot < 0 || slot >= QUICKBAR_SLOTS || quickbar_slots[slot].quantity < 1)
		return;
	const item &wanted = quickbar_slots[slot];
	for (int i = 0; i < CARRIED_SLOTS; i++) {
		item &record = item_list[i];
		if (record.quantity <= 0)
			continue;
		bool same = record.uid != -1 ? record.uid == wanted.uid : record.image_id == wanted.image_id;
		if (!same)
			continue;
		if (record.usable) {
			uint8_t message[2] = {USE_INVENTORY_ITEM, static_cast<uint8_t>(record.pos)};
			my_tcp_send(server_socket, message, sizeof(message));
			record.pending_action = USE_INVENTORY_ITEM;
			return;
		}
		for (int w = CARRIED_SLOTS; w < INVENTORY_SLOTS; w++)
			if (item_list[w].quantity <= 0) {
				move_inventory_item(i, w);
				return;
			}
		return;
	}
}
