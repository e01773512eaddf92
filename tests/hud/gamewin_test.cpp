// The game window's handlers: the messages a click sends by the cursor the
// player sees and the thing under the mouse, the walk by the depth picker
// and its marker, the sit lock, the right-click and mouse-over tables, the
// wheel zoom, the picking cadence and the low-frame-rate guard.
#include <GL/gl.h>

#include "actors/actors.h"
#include "character/spells.h"
#include "chat/chat_history.h"
#include "client/protocol.h"
#include "gui/cursors.h"
#include "gui/window_fixture.h"
#include "hud/gamewin.h"
#include "hud/highlight.h"
#include "hud/hud_support.h"
#include "items/items.h"
#include "items/storage.h"
#include "client/main.h"
#include "world/camera.h"
#include "world/pathfinder.h"
#include "actors/actor_banner.h"
#include "world/objects_3d.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/tiles.h"
#include "effects/eye_candy_wrapper.h"

namespace
{

using hudtest::bytes;

// Button and modifier bits of the flags a click handler takes; the tests OR them together, as in
// left | ctrl.
const uint32_t left = 0x04000000u, right = 0x10000000u, ctrl = 0x40000000u, alt = 0x20000000u;

// The handlers work on globals, so the fixture puts those it relies on into a neutral state before
// each test: walk mode, nothing picked, nothing in hand, no player actor. A test then sets only
// what its case is about. Globals that SetUp does not reset, such as own_banner_hovered, must be
// put back by the test that changes them.
class GameWindow : public wintest::Gui
{
protected:
	// The base fixture comes first, and win can only be looked up once the root window has been
	// created under game_window_id. The markers are zeroed so that a test's first marker lands in
	// slot 0, where the tests look for it.
	void SetUp() override
	{
		Gui::SetUp();
		hudtest::start_sending();
		game_window_id = -1;
		create_game_root_window(wintest::screen_width, wintest::screen_height);
		win = get_window_record(game_window_id);
		hud_width = 64;
		hud_bottom_height = 49;
		tile_map_size_x = tile_map_size_y = 10; // 60 x 60 walk cells
		selected_id = -1;
		selected_kind = SELECTION_GROUND;
		selected_actor = nullptr;
		action_mode = ACTION_WALK;
		spell_target_mode = 0;
		dragged_slot = use_with_first_slot = storage_dragged_item = -1;
		sit_lock = 0;
		own_actor = nullptr;
		shift_on = alt_on = 0;
		memset(highlight_markers, 0, sizeof(highlight_markers));
		object.flags = 0;
	}
	// objects_list and own_actor hold plain pointers to objects owned by the fixture or by a test
	// body, so both are cleared before the base fixture tears down the rest.
	void TearDown() override
	{
		objects_list[object_id] = nullptr;
		tile_map_size_x = tile_map_size_y = 0;
		own_actor = nullptr;
		hudtest::stop_sending();
		game_window_id = -1;
		Gui::TearDown();
	}
	// A click where the selection pass took the pick (the tests set the
	// pick itself).
	std::vector<bytes> click(uint32_t flags, int mx = 300, int my = 200)
	{
		// The pick position is set to the click itself, so the distance between them is zero and
		// the handler acts on the pick. Without this, a stale position would turn the click into a
		// walk. The output is emptied next so that the result holds this click's messages only.
		pick_read_x = mx;
		pick_read_y = my;
		clear_tcp_out();
		// Each click sent through this helper must be reported as handled, even one that sends
		// nothing. A test that expects 0, or a pick taken elsewhere, has to call the handler
		// directly.
		EXPECT_EQ(1, game_click_handler(win, mx, my, flags));
		return hudtest::sent_messages();
	}
	// Makes the fixture's object the current pick. The list gets a pointer to the member, not a
	// copy, so later changes to object.flags show through it.
	void select_object(uint32_t flags)
	{
		object.flags = flags;
		objects_list[object_id] = &object;
		selected_id = object_id;
		selected_kind = SELECTION_OBJECT;
	}
	// A view where window pixel (px, py from the top) lies over world
	// point (px / 10, (600 - py) / 10), for the depth picker.
	void flat_view()
	{
		// The projection maps 80 x 60 world units onto the window, 10 pixels to a unit. Pixel (57,
		// 493) is world (5.7, 10.7), and with walk cells half a unit wide that is cell (11, 21).
		// Both matrices and the cleared depth have to be in place before save_view_matrices
		// records the view.
		glViewport(0, 0, wintest::screen_width, wintest::screen_height);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(0, 80, 0, 60, -1, 1);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glClear(GL_DEPTH_BUFFER_BIT);
		save_view_matrices();
		hud_bottom_height = 0;
	}
	window_record *win = nullptr;
	object3d object{};
	// The expected messages spell this id out as the byte 7, so changing it means changing them
	// too.
	static const int object_id = 7;
};

// Builds a type byte followed by the id, low byte first: 300 is 0x12c and gives 0x2c, 1, 0, 0.
bytes id_message(uint8_t type, uint32_t id)
{
	return {type, (uint8_t)id, (uint8_t)(id >> 8), (uint8_t)(id >> 16), (uint8_t)(id >> 24)};
}

TEST_F(GameWindow, LeftClicksSendTheMessageOfTheCurrentCursor)
{
	// USE_MAP_OBJECT carries a four-byte object id and then a four-byte item slot; the 0xff bytes
	// are the slot -1, meaning no item in hand. HARVEST carries the id in two bytes only. The
	// enter cursor sends the same message as the use cursor.
	struct {
		int cursor, kind, id;
		bytes expected;
	} cases[] = {
		{CURSOR_LOOK, SELECT_ACTOR_TALK, 0x01020304, id_message(LOOK_AT_ACTOR, 0x01020304)},
		{CURSOR_LOOK, SELECTION_OBJECT, object_id, id_message(LOOK_AT_MAP_OBJECT, object_id)},
		{CURSOR_ACTOR, SELECT_ACTOR_TALK, 300, id_message(TOUCH_ACTOR, 300)},
		{CURSOR_USE, SELECT_ACTOR_PROTECTED, 301, id_message(TOUCH_ACTOR, 301)},
		{CURSOR_USE, SELECTION_OBJECT, object_id, {USE_MAP_OBJECT, 7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},
		{CURSOR_ENTER, SELECTION_OBJECT, object_id, {USE_MAP_OBJECT, 7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},
		{CURSOR_HARVEST, SELECTION_OBJECT, object_id, {HARVEST, 7, 0}},
		{CURSOR_ATTACK, SELECT_ACTOR_ATTACKABLE, 55, id_message(ATTACK_ACTOR, 55)},
		{CURSOR_TRADE, SELECT_ACTOR_PROTECTED, 56, id_message(TRADE_WITH, 56)},
	};
	for (const auto &c : cases) {
		if (c.kind == SELECTION_OBJECT)
			select_object(0);
		selected_id = c.id;
		selected_kind = c.kind;
		current_cursor = c.cursor;
		// Moves the fake clock on by 5000 so that no click shares its time with the one before.
		hudtest::fake_ticks() += 5000;
		EXPECT_EQ(std::vector<bytes>{c.expected}, click(left)) << "cursor " << c.cursor;
	}
}

// Slot 12 takes the place of the four 0xff bytes of a plain use. The slot and the mode are both
// reset by the click, so the item is used once and the next click is an ordinary one.
TEST_F(GameWindow, UseWithAnItemSendsItsSlotAndReturnsToWalking)
{
	select_object(0);
	current_cursor = CURSOR_USE_WITEM;
	use_with_first_slot = 12;
	action_mode = ACTION_USE_WITEM;
	EXPECT_EQ((std::vector<bytes>{{USE_MAP_OBJECT, 7, 0, 0, 0, 12, 0, 0, 0}}), click(left));
	EXPECT_EQ(-1, use_with_first_slot);
	EXPECT_EQ(ACTION_WALK, action_mode);
}

// The pick names what lay under the pointer when a frame read it: a click
// more than 4 pixels from there (a move and a click taken in together)
// walks to the ground under it; a click within them acts on the pick.
TEST_F(GameWindow, AClickAwayFromWhereThePickWasTakenWalksToTheGroundUnderIt)
{
	flat_view();
	mouse_at(57, 493); // walk cell (11, 21)
	// The limit is inclusive and works on both sides: 5 pixels either way walks, while 4 still
	// attacks actor 55. MOVE_TO holds x and y as two bytes each, low byte first.
	const struct {
		int read_dx;
		bytes expected;
	} cases[] = {{5, {MOVE_TO, 11, 0, 21, 0}}, {-5, {MOVE_TO, 11, 0, 21, 0}}, {4, id_message(ATTACK_ACTOR, 55)}};
	for (const auto &c : cases) {
		selected_id = 55;
		selected_kind = SELECT_ACTOR_ATTACKABLE;
		current_cursor = CURSOR_ATTACK;
		pick_read_x = 57 + c.read_dx;
		pick_read_y = 493;
		hudtest::fake_ticks() += 5000;
		clear_tcp_out();
		// click() would overwrite pick_read_x with the click's own position, so the handler is
		// called directly.
		EXPECT_EQ(1, game_click_handler(win, 57, 493, left));
		EXPECT_EQ(std::vector<bytes>{c.expected}, hudtest::sent_messages()) << "read " << c.read_dx << " pixels away";
	}
}

TEST_F(GameWindow, TradeWithATalkingActorAndClicksOnNothingSendNothing)
{
	current_cursor = CURSOR_TRADE;
	selected_id = 9;
	selected_kind = SELECT_ACTOR_TALK;
	EXPECT_TRUE(click(left).empty());
	for (int cursor : {CURSOR_LOOK, CURSOR_ACTOR, CURSOR_ATTACK, CURSOR_PICK, CURSOR_HARVEST}) {
		// An id of -1 means no pick. The kind is left at SELECT_ACTOR_TALK, so the id alone has to
		// stop the message.
		selected_id = -1;
		current_cursor = cursor;
		EXPECT_TRUE(click(left).empty()) << cursor;
	}
}

TEST_F(GameWindow, AWalkClickSendsMoveToTheCellUnderTheMouseAndMarksIt)
{
	flat_view();
	current_cursor = CURSOR_WALK;
	mouse_at(57, 493); // world (5.7, 10.7): walk cell (11, 21)
	EXPECT_EQ((std::vector<bytes>{{MOVE_TO, 11, 0, 21, 0}}), click(left, 57, 493));
	EXPECT_EQ(1, highlight_markers[0].active);
	EXPECT_EQ(11, highlight_markers[0].x);
	EXPECT_EQ(21, highlight_markers[0].y);
	EXPECT_EQ(HIGHLIGHT_TYPE_WALK_DESTINATION, highlight_markers[0].type);
}

TEST_F(GameWindow, WalkClicksOverTheHudOrOffTheMapDoNothing)
{
	flat_view();
	// flat_view() has set the bar height to 0, so it is restored here to give the second click a
	// bar to fall on.
	hud_bottom_height = 49;
	current_cursor = CURSOR_WALK;
	// Over the right column, and over the bottom bar.
	EXPECT_TRUE(click(left, wintest::screen_width - 20, 300).empty());
	EXPECT_TRUE(click(left, 300, wintest::screen_height - 10).empty());
	// World x 70: walk cell 140, beyond the 60 cells of the map.
	hud_bottom_height = 0;
	// With both HUD sizes at 0, only the map limit can refuse the click. Its y is in range: pixel
	// 500 is world 10, cell 20.
	hud_width = 0;
	mouse_at(700, 500);
	EXPECT_TRUE(click(left, 700, 500).empty());
	EXPECT_EQ(0, highlight_markers[0].active);
}

TEST_F(GameWindow, TheLogoCornerNeverWalks)
{
	flat_view();
	current_cursor = CURSOR_WALK;
	logo_click_to_url = 0;
	// The two points lie near opposite corners of the logo area, at the top of the 64-pixel right
	// column. The click is still reported as handled, which click() checks.
	EXPECT_TRUE(click(left, wintest::screen_width - 63, 53).empty());
	EXPECT_TRUE(click(left, wintest::screen_width - 1, 0).empty());
}

// The locked click aimed at cell (11, 21) sends nothing and puts a lock marker on the actor's own
// cell (4, 6). The same click with ctrl ignores the lock and sends the move.
TEST_F(GameWindow, ASitLockedWalkOnlyMarksTheOwnCellUnlessCtrlIsHeld)
{
	flat_view();
	actor me{};
	me.tile_x = 4, me.tile_y = 6;
	me.seated = 1;
	own_actor = &me;
	sit_lock = 1;
	current_cursor = CURSOR_WALK;
	mouse_at(57, 493);
	EXPECT_TRUE(click(left, 57, 493).empty());
	EXPECT_EQ(HIGHLIGHT_TYPE_LOCK, highlight_markers[0].type);
	EXPECT_EQ(4, highlight_markers[0].x);
	EXPECT_EQ(6, highlight_markers[0].y);
	hudtest::fake_ticks() += 5000;
	EXPECT_EQ((std::vector<bytes>{{MOVE_TO, 11, 0, 21, 0}}), click(left | ctrl, 57, 493));
}

TEST_F(GameWindow, AnItemInHandIsDroppedByALeftClickAndPutBackByCtrlRight)
{
	// The item's own position and the selected preset's amount.
	item_list[3].pos = 3;
	item_list[3].quantity = 40;
	// Preset 2 stands for 10, less than the 40 held, so the message asks for 10: the position in
	// one byte, then the amount in four. The drop also copies the amount to current_quantity.
	item_quantities.selected = 2;
	dragged_slot = 3;
	EXPECT_EQ((std::vector<bytes>{{DROP_ITEM, 3, 10, 0, 0, 0}}), click(left));
	EXPECT_EQ(-1, dragged_slot);
	EXPECT_EQ(10, current_quantity);
	// Puts the preset selection back, since the fixture does not reset it. The ctrl and right
	// click that follows empties the hand without sending a message.
	item_quantities.selected = 0;
	dragged_slot = 5;
	EXPECT_TRUE(click(right | ctrl).empty());
	EXPECT_EQ(-1, dragged_slot);
}

TEST_F(GameWindow, ARightClickDropsWhatIsHeldElseChangesTheModeByTheCursor)
{
	use_with_first_slot = 4;
	action_mode = ACTION_USE_WITEM;
	current_cursor = CURSOR_USE_WITEM;
	selected_id = 3;
	click(right);
	EXPECT_EQ(-1, use_with_first_slot);
	EXPECT_EQ(ACTION_WALK, action_mode);

	// A spell mode other than 0 adds the wand to the cycle: with 3, a protected actor goes from
	// trade to wand and from spell to attack, while with 0 trade leads straight to attack.
	struct {
		int cursor, kind, spell_mode, expected;
	} cases[] = {
		{CURSOR_LOOK, SELECT_ACTOR_ATTACKABLE, 0, ACTION_TRADE},
		{CURSOR_LOOK, SELECT_ACTOR_ATTACKABLE, 3, ACTION_WAND},
		{CURSOR_LOOK, SELECT_ACTOR_PROTECTED, 0, ACTION_TRADE},
		{CURSOR_LOOK, SELECTION_OBJECT, 0, ACTION_USE},
		{CURSOR_ATTACK, SELECT_ACTOR_ATTACKABLE, 0, ACTION_LOOK},
		{CURSOR_ATTACK, SELECT_ACTOR_PROTECTED, 0, ACTION_WALK},
		{CURSOR_ENTER, SELECTION_OBJECT, 0, ACTION_LOOK},
		{CURSOR_WALK, SELECT_ACTOR_TALK, 0, ACTION_WALK},
		{CURSOR_HARVEST, SELECTION_OBJECT, 0, ACTION_LOOK},
		{CURSOR_TRADE, SELECT_ACTOR_PROTECTED, 0, ACTION_ATTACK},
		{CURSOR_TRADE, SELECT_ACTOR_PROTECTED, 3, ACTION_WAND},
		{CURSOR_SPELL, SELECT_ACTOR_PROTECTED, 3, ACTION_ATTACK},
		{CURSOR_ACTOR, SELECT_ACTOR_TALK, 0, ACTION_WALK},
	};
	for (const auto &c : cases) {
		if (c.kind == SELECTION_OBJECT)
			select_object(0);
		selected_id = c.kind == SELECTION_OBJECT ? object_id : 20;
		selected_kind = c.kind;
		spell_target_mode = c.spell_mode;
		current_cursor = c.cursor;
		// No case expects ACTION_USE_WITEM, so a click that left the mode untouched would fail.
		// The slot is already -1 here, so the clicks reach the cursor table instead of letting go
		// of an item.
		action_mode = ACTION_USE_WITEM;
		EXPECT_TRUE(click(right).empty());
		EXPECT_EQ(c.expected, action_mode) << "cursor " << c.cursor << " kind " << c.kind;
	}
}

TEST_F(GameWindow, TheMouseOverAsksForTheCursorOfThePickInTheMode)
{
	actor creature{};
	// The same object flag can give different cursors by mode: flag 2 asks for use in use mode and
	// for harvest in walk mode. Alt turns the look cursor on a protected actor into attack, and
	// shift turns attack on an attackable one into look.
	struct {
		int kind, mode, spell_mode, alt, shift;
		uint32_t object_flags;
		int expected;
	} cases[] = {
		{SELECTION_GROUND, ACTION_WALK, 0, 0, 0, 0, CURSOR_WALK},
		{SELECTION_GROUND, ACTION_WALK, 2, 0, 0, 0, CURSOR_SPELL},
		{SELECTION_OBJECT, ACTION_LOOK, 0, 0, 0, 4, CURSOR_LOOK},
		{SELECTION_OBJECT, ACTION_USE, 0, 0, 0, 4, CURSOR_PICK},
		{SELECTION_OBJECT, ACTION_USE, 0, 0, 0, 2, CURSOR_USE},
		{SELECTION_OBJECT, ACTION_WALK, 0, 0, 0, 2, CURSOR_HARVEST},
		{SELECTION_OBJECT, ACTION_WALK, 0, 0, 0, 1, CURSOR_ENTER},
		{SELECTION_OBJECT, ACTION_WALK, 0, 0, 0, 0, CURSOR_WALK},
		{SELECT_ACTOR_TALK, ACTION_WALK, 0, 0, 0, 0, CURSOR_ACTOR},
		{SELECT_ACTOR_TALK, ACTION_LOOK, 0, 0, 0, 0, CURSOR_LOOK},
		{SELECT_ACTOR_PROTECTED, ACTION_WALK, 0, 0, 0, 0, CURSOR_LOOK},
		{SELECT_ACTOR_PROTECTED, ACTION_WALK, 0, 1, 0, 0, CURSOR_ATTACK},
		{SELECT_ACTOR_PROTECTED, ACTION_WAND, 3, 0, 0, 0, CURSOR_SPELL},
		{SELECT_ACTOR_ATTACKABLE, ACTION_WALK, 0, 0, 0, 0, CURSOR_ATTACK},
		{SELECT_ACTOR_ATTACKABLE, ACTION_WALK, 0, 0, 1, 0, CURSOR_LOOK},
		{SELECT_ACTOR_ATTACKABLE, ACTION_TRADE, 0, 0, 0, 0, CURSOR_TRADE},
		{SELECT_ACTOR_ATTACKABLE, ACTION_WAND, 3, 0, 0, 0, CURSOR_SPELL},
	};
	for (const auto &c : cases) {
		if (c.kind == SELECTION_OBJECT)
			select_object(c.object_flags);
		selected_id = c.kind == SELECTION_OBJECT ? object_id : (c.kind == SELECTION_GROUND ? -1 : 20);
		selected_kind = c.kind;
		selected_actor = &creature;
		action_mode = c.mode;
		spell_target_mode = c.spell_mode;
		alt_on = c.alt;
		shift_on = c.shift;
		// Cleared for each case so that a cursor left over from the previous one cannot pass for
		// an answer.
		requested_cursor = -1;
		EXPECT_EQ(1, game_mouseover_handler(win, 10, 10));
		EXPECT_EQ(c.expected, requested_cursor) << "kind " << c.kind << " mode " << c.mode;
	}
	// A dead creature leaves the request alone.
	creature.dead = 1;
	selected_kind = SELECT_ACTOR_ATTACKABLE;
	action_mode = ACTION_WALK;
	alt_on = shift_on = 0;
	spell_target_mode = 0;
	// A living attackable creature in walk mode would ask for CURSOR_ATTACK, as the table shows,
	// so an arrow that survives proves that no request was made.
	requested_cursor = CURSOR_ARROW;
	game_mouseover_handler(win, 10, 10);
	EXPECT_EQ(CURSOR_ARROW, requested_cursor);
}

// Each notch is worth 100 frames. A second one the same way adds up to 200, while one the other
// way starts again at 100 instead of adding to the old count. Ctrl raises the step from 1 to 10.
TEST_F(GameWindow, TheWheelZoomsAndAddsTimeWhenGoingTheSameWay)
{
	camera_zoom_dir = 0;
	camera_zoom_frames = 0;
	click(0x01000000u);
	EXPECT_EQ(-1, camera_zoom_dir);
	EXPECT_EQ(100, camera_zoom_frames);
	EXPECT_EQ(1, camera_zoom_step);
	click(0x01000000u | ctrl);
	EXPECT_EQ(200, camera_zoom_frames);
	EXPECT_EQ(10, camera_zoom_step);
	click(0x00800000u);
	EXPECT_EQ(1, camera_zoom_dir);
	EXPECT_EQ(100, camera_zoom_frames);
	// Called directly because click() expects 1, and this button must be left unhandled.
	EXPECT_EQ(0, game_click_handler(win, 10, 10, 0x08000000u)) << "the middle button alone passes";
	(void)alt;
}

TEST(GameWindowCadence, PickingStepFollowsTheFrameRateWithinItsBounds)
{
	// The limit caps the step, so 60 fps gives 15 under a limit of 15 and 20 under a limit of 30.
	// The lower bound of 5 wins over a smaller limit: 60 fps with a limit of 2 still gives 5.
	struct {
		int fps, limit, step;
	} cases[] = {{0, 15, 5},  {4, 15, 5},   {5, 15, 5},   {12, 15, 6}, {25, 15, 10},
		     {35, 15, 15}, {60, 15, 15}, {60, 30, 20}, {60, 2, 5},  {39, 100, 15}};
	for (const auto &c : cases)
		EXPECT_EQ(c.step, picking_step(c.fps, c.limit)) << c.fps << " fps, limit " << c.limit;
}

TEST(GameWindowGuard, ElevenSlowSecondsSwitchShadowsAndEyeCandyOffUntilTheRateRecovers)
{
	// The guard writes a line to the chat history, which the test reads back, so the texts and the
	// history are set up first.
	init_translatables();
	init_chat_history();
	shadows_on = 1;
	use_eye_candy = 1;
	no_adjust_shadows = 0;
	next_fps_time = 1000;
	uint32_t now = 1000;
	for (int second = 0; second < 10; second++) {
		// The count is set anew on each pass because update_frame_statistics zeroes it. The clock
		// moves by 1001 because an update counts only when it is past the deadline, which is set
		// 1000 after the last one.
		frame_count = 2;
		now += 1001;
		update_frame_statistics(now);
	}
	EXPECT_EQ(1, shadows_on) << "ten slow seconds are not enough";
	frame_count = 2;
	now += 1001;
	update_frame_statistics(now);
	EXPECT_EQ(0, shadows_on);
	EXPECT_EQ(0, use_eye_candy);
	// Stops the test before a negative index could be used on the next line.
	ASSERT_GE(chat_history_last, 0);
	EXPECT_NE(nullptr, strstr(chat_history[chat_history_last].text, "Low framerate detected"));
	// Five fast seconds bring the mean back above 5.
	for (int second = 0; second < 5 && !shadows_on; second++) {
		frame_count = 60;
		now += 1001;
		update_frame_statistics(now);
	}
	EXPECT_EQ(1, shadows_on);
	EXPECT_EQ(1, use_eye_candy);
	// The remembered state is cleared once the shadows are back.
	EXPECT_EQ(0, shadows_were_on);
}

TEST(GameWindowGuard, FramesPerSecondCountTheFramesOfTheLastSecond)
{
	// The deadline itself does not count: a call at 5000 leaves the frames alone, and one at 5001
	// closes the second. The rate is truncated from 29.97 to 29, and the next deadline runs from
	// the call, 5001 + 1000, not from the old deadline.
	next_fps_time = 5000;
	frame_count = 30;
	update_frame_statistics(5000);
	EXPECT_EQ(30, frame_count) << "not yet a second";
	update_frame_statistics(5001);
	EXPECT_EQ(29, fps[0]); // 30 * 1000 / 1001
	EXPECT_EQ(0, frame_count);
	EXPECT_EQ(6001u, next_fps_time);
}

} // namespace

namespace
{

TEST_F(GameWindow, ARightClickOnTheOwnBannerOpensItsMenu)
{
	cm_banner_disabled = 0;
	own_banner_hovered = 1;
	current_cursor = CURSOR_WALK;
	cur_time = 100000;
	click(right);
	EXPECT_GE(cm_shown_menu(), 0);
	// Closes the menu and clears the hover flag, which SetUp does not reset, so later tests do not
	// inherit them.
	cm_check_close(1);
	own_banner_hovered = 0;
}

TEST_F(GameWindow, AClickInTheViewStopsTheWalkUnderWay)
{
	path_walking = 1;
	// With the look cursor and no pick the click has nothing to send, so the walk ends because of
	// the click itself and not because a new walk replaced it. The click over the HUD column comes
	// first and must leave the walk running.
	current_cursor = CURSOR_LOOK;
	click(left, wintest::screen_width - 10, 300); // over the HUD column
	EXPECT_EQ(1, path_walking);
	click(left);
	EXPECT_EQ(0, path_walking);
}

} // namespace
