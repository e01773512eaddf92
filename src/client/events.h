// The SDL event handler: every event the main loop polls goes to
// HandleEvent. It keeps the modifier state, turns key presses into the
// client's key codes (modifier bits over the SDL key, keypad digits, the
// French circumflex dead key) for the windows, turns mouse motion and
// buttons into clicks and drags with the window manager's mouse flags,
// turns the camera while a button is held, follows window resizes and runs
// the work that timers and worker threads post as user events.
//
// Keyboard input follows the mouse: keys go to the window under it. A left
// press is a click once, then every further event with the left button down
// is a drag; a right press released within 549 ms is a right click, one
// held over 200 ms turns the camera. Events of buttons outside the window,
// or while the client has neither the mouse nor the input focus, are
// dropped. Main thread only.
#ifndef QV_CLIENT_EVENTS_H
#define QV_CLIENT_EVENTS_H

#include <cstdint>

#include <SDL/SDL.h>

// Mouse flags (also the modifier bits of key codes).
const uint32_t QV_SHIFT = 0x80000000u;
const uint32_t QV_CTRL = 0x40000000u;
const uint32_t QV_ALT = 0x20000000u;
const uint32_t QV_RIGHT_BUTTON = 0x10000000u;
const uint32_t QV_MIDDLE_BUTTON = 0x08000000u;
const uint32_t QV_LEFT_BUTTON = 0x04000000u;
const uint32_t QV_WHEEL_UP = 0x01000000u;
const uint32_t QV_WHEEL_DOWN = 0x00800000u;
// Key codes: a meta key is down.
const uint32_t QV_META_KEY = 0x400u;

// User event codes.
enum {
	EVENT_PATH_WALK_STEP = 0,
	EVENT_UPDATE_PARTICLES = 1,
	EVENT_UPDATE_DOWNLOAD = 2,
	EVENT_FILE_DOWNLOAD = 3,
	// The sound stream thread found itself too slow (data1: the stream kind).
	EVENT_SOUND_TOO_SLOW = 4,
	// 16: the connection's own (client/multiplayer.h).
};

// Whole run: the last mouse position in window pixels (the window centre in
// grab mode), x from the left, y from the top.
extern int mouse_x;
extern int mouse_y;
// Whole run: the modifiers of the last event (either shift, either control,
// the left alt, either meta) and the whole SDL modifier mask.
extern int shift_on;
extern int ctrl_on;
extern int alt_on;
extern int meta_on;
extern int mod_state;
// Whole run: the click state (see the header comment).
extern int left_click_count;
extern int middle_click_count;
extern int right_click_count;
extern uint32_t right_press_time;
extern int right_held_long;
extern uint32_t last_event_time;
extern uint32_t focus_lost_time;
extern int dead_key_pending;

// A quick-item key for quick-item slot 0..35: the first carried record of
// that item (by uid, or by picture for a record without one) is used when
// it can be (USE_INVENTORY_ITEM, pending until answered), else worn in the
// first free worn slot; nothing for an empty slot or an item not carried.
void use_or_equip_item(int slot);

// Handles one event; 1 for the quit event, else 0.
int HandleEvent(SDL_Event *event);

// The key code of an SDL key with the modifier mask `mod`.
uint32_t make_key_code(SDLKey sym, SDLMod mod);
// The character a key press gives: the keypad digits without modifiers
// give their digit; the circumflex dead key makes a, e, i, o, u into their
// circumflexed letters. 0 for none.
uint32_t key_character(uint32_t key_code, uint32_t unicode);
// Posts a user event with that code and data (any thread).
// 1 when posted, 0 when SDL's event queue is full.
int post_user_event(int code, void *data);

#endif
