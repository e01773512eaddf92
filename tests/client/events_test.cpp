/*
 * Feeds hand-built SDL 1.2 events to HandleEvent and checks the global input state it leaves:
 * click counts, camera speeds, focus time, modifiers and the pending dead key. Two table tests
 * call the key translation functions directly instead. The fixture's helpers each build one event,
 * while tests move fake_now between them to choose how long a button was held or focus was away.
 * Because the state is global, SetUp clears it before each fixture test, and events within a test
 * build on one another.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL/SDL.h>

#include "client/events.h"
#include "platform/clock.h"
#include "render/gl_init.h"
#include "support/sdl_video.h"
#include "world/camera.h"
#include "world/scene.h"

namespace
{

uint32_t fake_now = 0;
uint32_t fake_ticks()
{
	return fake_now;
}

// SDL's video runs (it gives the client the input and mouse focus); time
// is driven by hand.
class Events : public testing::Test
{
protected:
	static void SetUpTestSuite() { ASSERT_EQ(0, qvtest::start_sdl_video()); }
	static void TearDownTestSuite() { qvtest::stop_sdl_video(); }
	void SetUp() override
	{
		qv_set_tick_source(fake_ticks);
		// Starting above zero lets a recorded time be told from 0, which the tests expect in
		// right_press_time and focus_lost_time once a press or a focus loss is over.
		fake_now = 10000;
		window_width = 640;
		window_height = 480;
		left_click_count = middle_click_count = right_click_count = 0;
		right_press_time = 0;
		right_held_long = 0;
		focus_lost_time = 0;
		dead_key_pending = 0;
		camera_rotation_speed = camera_tilt_speed = 0.0f;
		SDL_SetModState(KMOD_NONE);
	}
	void TearDown() override { qv_set_tick_source(nullptr); }

	static int button(Uint8 type, Uint8 which, int x, int y)
	{
		SDL_Event e;
		e.type = type;
		e.button.type = type;
		e.button.button = which;
		e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
		e.button.x = static_cast<Uint16>(x);
		e.button.y = static_cast<Uint16>(y);
		return HandleEvent(&e);
	}
	// Here held is a mask of buttons such as SDL_BUTTON_RMASK, not the button number that button()
	// takes. The position and the relative movement are independent, so a test can send a large
	// movement without leaving the window.
	static int motion(int x, int y, int dx, int dy, Uint8 held)
	{
		SDL_Event e;
		e.type = SDL_MOUSEMOTION;
		e.motion.type = SDL_MOUSEMOTION;
		e.motion.state = held;
		e.motion.x = static_cast<Uint16>(x);
		e.motion.y = static_cast<Uint16>(y);
		e.motion.xrel = static_cast<Sint16>(dx);
		e.motion.yrel = static_cast<Sint16>(dy);
		return HandleEvent(&e);
	}
	static void key(SDLKey sym, Uint16 unicode)
	{
		SDL_Event e;
		e.type = SDL_KEYDOWN;
		e.key.type = SDL_KEYDOWN;
		e.key.state = SDL_PRESSED;
		e.key.keysym.sym = sym;
		e.key.keysym.mod = KMOD_NONE;
		e.key.keysym.unicode = unicode;
		HandleEvent(&e);
	}
	static void focus(int gain)
	{
		SDL_Event e;
		e.type = SDL_ACTIVEEVENT;
		e.active.type = SDL_ACTIVEEVENT;
		e.active.gain = static_cast<Uint8>(gain);
		e.active.state = SDL_APPINPUTFOCUS;
		HandleEvent(&e);
	}
};

// Each modifier adds its own bit, whichever side's key is down, and the bits combine: shift with
// ctrl on keypad 7 gives 0x80000000 | 0x40000000 | SDLK_KP7, the 0xc0000000 row.
TEST(KeyCodes, ModifierBitsLieOverTheKeySymbol)
{
	struct Case {
		SDLKey sym;
		int mod;
		uint32_t code;
	};
	const Case cases[] = {
		{SDLK_a, KMOD_NONE, 'a'},
		{SDLK_a, KMOD_LSHIFT, 0x80000000u | 'a'},
		{SDLK_a, KMOD_RSHIFT, 0x80000000u | 'a'},
		{SDLK_c, KMOD_LCTRL, 0x40000000u | 'c'},
		{SDLK_x, KMOD_LALT, 0x20000000u | 'x'},
		{SDLK_x, KMOD_RALT, 0x20000000u | 'x'},
		// AltGr: the right alt key with the mode key gives no alt bit.
		{SDLK_e, KMOD_RALT | KMOD_MODE, 'e'},
		{SDLK_e, KMOD_LALT | KMOD_MODE, 0x20000000u | 'e'},
		{SDLK_F1, KMOD_LMETA, 0x400u | SDLK_F1},
		{SDLK_KP7, KMOD_LSHIFT | KMOD_LCTRL, 0xc0000000u | SDLK_KP7},
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.code, make_key_code(c.sym, static_cast<SDLMod>(c.mod))) << c.sym << " " << c.mod;
}

TEST(KeyCharacters, KeypadDigitsAndTheCircumflexDeadKey)
{
	struct Press {
		uint32_t key;
		uint32_t unicode;
		// The character expected from this press, 0 when it yields none.
		uint32_t gives;
	};
	struct Case {
		const char *name;
		std::vector<Press> presses;
		int pending_after;
	};
	// A circumflex yields nothing at first and waits for the next character. A vowel merges with
	// it (e gives 0xea, the Latin-1 accented letter), a second circumflex gives the plain sign,
	// and x drops the accent, so the e after it stays plain.
	const Case cases[] = {
		{"keypad 7", {{SDLK_KP7, 0, '7'}}, 0},
		{"keypad 0", {{SDLK_KP0, 0, '0'}}, 0},
		{"shift keypad 7 is no digit", {{0x80000000u | SDLK_KP7, 0, 0}}, 0},
		{"circumflex e", {{'^', '^', 0}, {'e', 'e', 0xea}}, 0},
		{"circumflex a i o u", {{'^', '^', 0}, {'a', 'a', 0xe2}, {'^', '^', 0}, {'i', 'i', 0xee},
					{'^', '^', 0}, {'o', 'o', 0xf4}, {'^', '^', 0}, {'u', 'u', 0xfb}}, 0},
		{"circumflex twice", {{'^', '^', 0}, {'^', '^', '^'}}, 0},
		{"grave alone", {{'`', '`', 0}}, 0},
		{"circumflex x", {{'^', '^', 0}, {'x', 'x', 'x'}, {'e', 'e', 'e'}}, 0},
		{"a modifier keeps the accent", {{'^', '^', 0}, {SDLK_LSHIFT, 0, 0}}, 1},
		{"plain letter", {{'q', 'q', 'q'}}, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		// This test has no fixture to clear the flag, and an accent left by one case, as the
		// modifier case does, would change the first press of the next.
		dead_key_pending = 0;
		for (const Press &p : c.presses)
			EXPECT_EQ(p.gives, key_character(p.key, p.unicode));
		EXPECT_EQ(c.pending_after, dead_key_pending);
	}
}

TEST_F(Events, AKeyPressGoesThroughTheDeadKeyState)
{
	key(SDLK_CARET, '^');
	EXPECT_EQ(1, dead_key_pending);
	key(SDLK_e, 'e');
	EXPECT_EQ(0, dead_key_pending);
}

// The click is counted at the release, not at the press, and lasts for one event: the following
// motion clears it. A hold of 300 ms still counts here because no motion came in between.
TEST_F(Events, AQuickRightPressAndReleaseIsARightClick)
{
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100);
	EXPECT_EQ(0, right_click_count);
	fake_now += 300;
	button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 100);
	EXPECT_EQ(1, right_click_count);
	EXPECT_EQ(0u, right_press_time);
	// The next event starts without it.
	fake_now += 10;
	motion(101, 100, 1, 0, 0);
	EXPECT_EQ(0, right_click_count);
}

// Motion 250 ms into the hold marks it as long and turns the camera, in proportion to the 20
// pixels moved. The release at 700 ms then adds no click and clears the mark.
TEST_F(Events, ALongRightPressTurnsTheCameraAndIsNoClick)
{
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100);
	fake_now += 250;
	motion(120, 100, 20, 0, SDL_BUTTON_RMASK);
	EXPECT_EQ(1, right_held_long);
	EXPECT_NE(0.0f, camera_rotation_speed);
	EXPECT_NEAR(normal_camera_rotation_speed * 20 * 0.00025f, camera_rotation_speed, 1e-6);
	fake_now += 450;
	button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 120, 100);
	EXPECT_EQ(0, right_click_count);
	EXPECT_EQ(0, right_held_long);
}

TEST_F(Events, TheCameraTurnIsClamped)
{
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100);
	fake_now += 300;
	// By the factor in the previous test, one such motion is worth 30000 * 0.00025 = 7.5 times the
	// normal speed. Repeating it shows that the speed stays at exactly 1 however much movement
	// arrives. 30000 also fits the signed 16-bit field.
	for (int i = 0; i < 20; i++)
		motion(100, 100, 30000, 0, SDL_BUTTON_RMASK);
	EXPECT_EQ(1.0f, camera_rotation_speed);
}

TEST_F(Events, HoldingTheLeftButtonAndMovingClicksOnceThenDrags)
{
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60);
	EXPECT_EQ(1, left_click_count);
	EXPECT_EQ(50, mouse_x);
	EXPECT_EQ(60, mouse_y);
	motion(55, 60, 5, 0, SDL_BUTTON_LMASK);
	motion(60, 62, 5, 2, SDL_BUTTON_LMASK);
	// One for the press and one for each motion with the button held, so a value above 1 tells a
	// drag from a fresh click. The release sets it back to 0.
	EXPECT_EQ(3, left_click_count);
	button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 62);
	EXPECT_EQ(0, left_click_count);
}

TEST_F(Events, ButtonsOutsideTheWindowAreDropped)
{
	// Valid positions run from 0 to width - 1 and height - 1. Each of the first two presses is
	// just outside on one axis only, so both limits are checked separately; 639, 479 is the last
	// pixel inside.
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 10);
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 480);
	EXPECT_EQ(0, left_click_count);
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 639, 479);
	EXPECT_EQ(1, left_click_count);
}

TEST_F(Events, TheMiddleButtonCountsPressesAndHeldMotions)
{
	button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10);
	EXPECT_EQ(1, middle_click_count);
	motion(12, 10, 2, 0, SDL_BUTTON_MMASK);
	EXPECT_EQ(2, middle_click_count);
	// No time has passed since the press: unlike the right button test, this one turns the camera
	// without a hold first.
	EXPECT_NE(0.0f, camera_rotation_speed);
	motion(13, 10, 1, 0, 0);
	EXPECT_EQ(0, middle_click_count);
}

TEST_F(Events, FocusBackSoonKeepsTheModifiersLaterResetsThem)
{
	SDL_SetModState(KMOD_LSHIFT);
	focus(0);
	fake_now += 100;
	focus(1);
	EXPECT_EQ(KMOD_LSHIFT, SDL_GetModState());
	EXPECT_EQ(0u, focus_lost_time);

	// The shift state kept by the first half is still set here, so the later KMOD_NONE can only
	// come from the reset after 300 ms away. The limit lies somewhere between the 100 ms and 300
	// ms tried.
	focus(0);
	EXPECT_EQ(fake_now, focus_lost_time);
	fake_now += 300;
	focus(1);
	EXPECT_EQ(KMOD_NONE, SDL_GetModState());
	EXPECT_EQ(0, shift_on);
}

TEST_F(Events, TheQuitEventEndsTheLoopAndResizeFollowsTheWindow)
{
	SDL_Event e;
	e.type = SDL_QUIT;
	// A result of 1 asks the caller's loop to end; the resize and the empty event return 0.
	EXPECT_EQ(1, HandleEvent(&e));
	e.type = SDL_VIDEORESIZE;
	e.resize.w = 800;
	e.resize.h = 600;
	EXPECT_EQ(0, HandleEvent(&e));
	EXPECT_EQ(800, window_width);
	EXPECT_EQ(600, window_height);
	e.type = SDL_NOEVENT;
	EXPECT_EQ(0, HandleEvent(&e));
}

} // namespace
