// Input dispatch over the windows: clicks, pass-through, close boxes,
// title drags and grips, drags inside windows, keys and mouse-over.
#include "gui/cursors.h"
#include "gui/window_fixture.h"
#include "items/storage.h"
#include "items/trade.h"

namespace
{

using wintest::Gui;

// Drags need the title strip as well as the movable flag. The strip lies above the body, so with
// the window at y 100 the tests grab it at y 90.
const uint32_t movable = QVW_HAS_TITLE | QVW_MOVABLE | QVW_VISIBLE_AT_START;

// These counters are globals that the fixture's clear_windows leaves alone, so a test that reads
// one first sets it to zero.
int clicks = 0;
int last_click_y = 0;
// Returning 1 tells the dispatch that the click was taken, so it looks no further. The y is kept
// as received, which lets a test tell a scrolled coordinate from an unscrolled one.
int count_click(window_record *, int, int my, uint32_t)
{
	clicks++;
	last_click_y = my;
	return 1;
}

int closes = 0;
// The incremented count doubles as a nonzero return value.
int count_close(window_record *)
{
	return ++closes;
}

int widget_clicks = 0;
// Relative to the widget's own top edge, not to the window body.
int widget_click_y = 0;
int count_widget_click(widget_record *, int, int my, uint32_t)
{
	widget_clicks++;
	widget_click_y = my;
	return 1;
}

// One total shared by the key, drag and mouse-over handlers below. A test checks it after each
// event, so a step of one shows that exactly one handler ran.
int widget_events = 0;
int count_widget_key(widget_record *, int, int, uint32_t, uint32_t)
{
	return ++widget_events;
}
int count_widget_drag(widget_record *, int, int, uint32_t, int, int)
{
	return ++widget_events;
}
int count_widget_over(widget_record *, int, int)
{
	return ++widget_events;
}

// The window created last starts on top. (160, 160) lies in both bodies, (110, 110) in the lower
// one alone, so the second click must reverse the z order.
TEST_F(Gui, AClickGoesToTheTopmostWindowUnderTheMouseWhichIsRaised)
{
	int lower = create_window("lower", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	int upper = create_window("upper", -1, 0, 150, 150, 200, 200, QVW_VISIBLE_AT_START);
	set_window_handler(lower, QVW_ON_CLICK, count_click);
	EXPECT_EQ(upper, left_click_at(160, 160));
	EXPECT_EQ(lower, left_click_at(110, 110));
	EXPECT_GT(get_window_record(lower)->z_order, get_window_record(upper)->z_order);
	EXPECT_EQ(-1, left_click_at(700, 500)) << "no window there";
}

// The upper window covers the lower one exactly and has no click handler, so nothing in it can
// take the click.
TEST_F(Gui, AClickThatNothingTookFallsThroughAPassClicksWindow)
{
	int lower = create_window("lower", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	int upper = create_window("upper", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START | QVW_PASS_CLICKS);
	clicks = 0;
	set_window_handler(lower, QVW_ON_CLICK, count_click);
	EXPECT_EQ(lower, left_click_at(150, 150));
	EXPECT_EQ(1, clicks);

	// With no window left to fall through to, the dispatch reports the pass-through window and
	// raises it like an ordinary one.
	hide_window(lower);
	EXPECT_EQ(upper, left_click_at(150, 150)) << "nothing below: the pass-through window itself";
	EXPECT_GT(get_window_record(upper)->z_order, get_window_record(lower)->z_order);
}

TEST_F(Gui, TheCloseBoxHidesTheWindowCallsItsHandlerAndSkipsTheStorageWhileTrading)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_HAS_CLOSE | QVW_VISIBLE_AT_START);
	set_window_handler(win, QVW_ON_CLOSE, count_close);
	closes = 0;
	// Five pixels in from the right edge and ten down from the top, inside the close box.
	EXPECT_EQ(win, left_click_at(100 + 195, 100 + 10));
	EXPECT_EQ(0, get_show_window(win));
	EXPECT_EQ(1, closes);

	storage_win = create_window("storage", -1, 0, 100, 100, 200, 200, QVW_HAS_CLOSE | QVW_VISIBLE_AT_START);
	trade_win = create_window("trade", -1, 0, 500, 100, 100, 100, QVW_VISIBLE_AT_START);
	set_window_handler(storage_win, QVW_ON_CLOSE, count_close);
	// The close handler runs although the window stays shown, so a call to it does not prove that
	// the window was hidden.
	EXPECT_EQ(storage_win, left_click_at(100 + 195, 100 + 10));
	EXPECT_EQ(1, get_show_window(storage_win)) << "stays open while the trade window is shown";
	EXPECT_EQ(2, closes);
	hide_window(trade_win);
	left_click_at(100 + 195, 100 + 10);
	EXPECT_EQ(0, get_show_window(storage_win));
	// These ids are program globals that clear_windows does not assign. Left set, they would still
	// name windows destroyed at the end of this test.
	storage_win = trade_win = -1;
}

// The widget spans 110 to 160 on screen both ways, so (130, 130) is inside it for every event and
// only its flags decide the outcome.
TEST_F(Gui, HiddenWidgetsGetEverythingButDrawsAndClicks)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	uint32_t id = widget_add(win, 1, nullptr, 10, 10, 50, 50, WIDGET_HIDDEN, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_set_click_handler(win, id, count_widget_click);
	widget_set_key_handler(win, id, count_widget_key);
	widget_set_drag_handler(win, id, count_widget_drag);
	widget_set_mouseover_handler(win, id, count_widget_over);
	widget_clicks = widget_events = 0;
	left_click_at(130, 130);
	EXPECT_EQ(0, widget_clicks);
	EXPECT_EQ(win, keypress_in_windows(130, 130, 'a', 'a'));
	EXPECT_EQ(1, widget_events);
	EXPECT_EQ(win, drag_in_windows(130, 130, QV_MOUSE_LEFT, 1, 0));
	EXPECT_EQ(2, widget_events);
	EXPECT_EQ(1, mouseover_window(win, 130, 130));
	EXPECT_EQ(3, widget_events);

	widget_set_flags(win, id, WIDGET_INACTIVE);
	EXPECT_EQ(-1, keypress_in_windows(130, 130, 'a', 'a')) << "an inactive widget gets nothing";
	EXPECT_EQ(3, widget_events);
}

// A hit needs left < x <= left + width, and the same for y. Body 10 plus window 100 puts the left
// edge at 110, which misses; the right edge at 160 hits and 161 misses.
TEST_F(Gui, WidgetEdgesLeftAndTopAreOutsideRightAndBottomInside)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	uint32_t id = widget_add(win, 1, nullptr, 10, 10, 50, 50, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_set_click_handler(win, id, count_widget_click);
	struct {
		int x, y, hits;
	} cases[] = {{110, 130, 0}, {130, 110, 0}, {160, 130, 1}, {130, 160, 1}, {161, 130, 0}};
	for (const auto &c : cases) {
		widget_clicks = 0;
		left_click_at(c.x, c.y);
		EXPECT_EQ(c.hits, widget_clicks) << c.x << "," << c.y;
	}
}

TEST_F(Gui, AScrolledWindowHitsWidgetsWithTheScrollButCallsItsHandlerWithout)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START | QVW_SCROLLBAR);
	set_window_scroll_len(win, 1000);
	set_window_scroll_pos(win, 40);
	// The sums below rest on this offset, so the test stops here if the position was not accepted.
	ASSERT_EQ(40, get_window_scroll_pos(win));
	uint32_t id = widget_add(win, 1, nullptr, 10, 60, 50, 30, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_set_click_handler(win, id, count_widget_click);
	set_window_handler(win, QVW_ON_CLICK, count_click);
	widget_clicks = clicks = 0;
	left_click_at(130, 100 + 25); // body y 25, scrolled 65: on the widget
	EXPECT_EQ(1, widget_clicks);
	// 25 + 40 gives 65 in the scrolled body, less the widget's top at 60.
	EXPECT_EQ(5, widget_click_y);
	left_click_at(130, 100 + 5); // scrolled 45: above it
	// 5 + 40 = 45 is short of the widget's top at 60, so the click goes to the window's handler.
	EXPECT_EQ(1, clicks);
	EXPECT_EQ(5, last_click_y) << "the handler's y is not scrolled";
}

int over_y = 0;
int record_over(window_record *, int, int my)
{
	over_y = my;
	return 1;
}

// The mouse-over, unlike the click, gets the body y its widgets get.
TEST_F(Gui, AScrolledWindowsMouseOverHandlerGetsTheScrolledY)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START | QVW_SCROLLBAR);
	set_window_scroll_len(win, 1000);
	set_window_scroll_pos(win, 40);
	set_window_handler(win, QVW_ON_MOUSEOVER, record_over);
	// No expected y is negative, so a handler that was not called cannot pass for one that was.
	over_y = -1;
	EXPECT_EQ(1, mouseover_window(win, 130, 100 + 25));
	EXPECT_EQ(65, over_y);
	set_window_scroll_pos(win, 0);
	mouseover_window(win, 130, 100 + 25);
	EXPECT_EQ(25, over_y);
}

// The window has no click handler, which leaves the wheel to the scroll bar. One notch moves by
// the increment, 10, and the opposite notch returns to 0.
TEST_F(Gui, TheWheelScrollsAScrollBarWindowThatDidNotTakeTheClick)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START | QVW_SCROLLBAR);
	set_window_scroll_len(win, 1000);
	set_window_scroll_inc(win, 10);
	mouse_at(150, 150);
	EXPECT_EQ(win, click_in_windows(150, 150, QV_MOUSE_WHEEL_DOWN));
	EXPECT_EQ(10, get_window_scroll_pos(win));
	EXPECT_EQ(win, click_in_windows(150, 150, QV_MOUSE_WHEEL_UP));
	EXPECT_EQ(0, get_window_scroll_pos(win));
}

// left_click_count is set by hand because drag_windows is called directly, without the event
// handling. At 1 the window is selected but stays put; at 2 the motion is added, 100 + 5 and 100 +
// 7.
TEST_F(Gui, ATitleDragStartsWithTheSecondMotion)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, movable);
	left_click_count = 1;
	EXPECT_EQ(win, drag_windows(150, 90, 5, 5)) << "the press selects the window";
	EXPECT_EQ(100, get_window_record(win)->screen_x);
	left_click_count = 2;
	EXPECT_EQ(win, drag_windows(155, 95, 5, 7));
	EXPECT_EQ(105, get_window_record(win)->screen_x);
	EXPECT_EQ(107, get_window_record(win)->screen_y);
	// Ends the title drag, so that the next call has to pick a window afresh from a point in the
	// body.
	end_drag_windows();
	EXPECT_EQ(-1, drag_windows(150, 150, 5, 5)) << "the body does not move the window";
}

TEST_F(Gui, TheGripResizesAndAWindowThatCannotMoveDoesNotHideOneThatCan)
{
	int sizable = create_window("s", -1, 0, 100, 100, 200, 200, QVW_SIZABLE | QVW_VISIBLE_AT_START);
	left_click_count = 2;
	// The point is five pixels inside the bottom-right corner at (300, 300). The motion is added
	// to the size, 200 + 10 by 200 + 20.
	EXPECT_EQ(sizable, drag_windows(295, 295, 10, 20));
	EXPECT_EQ(210, get_window_record(sizable)->width);
	EXPECT_EQ(220, get_window_record(sizable)->height);
	end_drag_windows();
	destroy_window(sizable);

	int below = create_window("below", -1, 0, 100, 100, 200, 200, movable);
	// Spans y 50 to 150, so it lies over the other window's title strip at y 90 but cannot be
	// moved itself.
	int cover = create_window("cover", -1, 0, 100, 50, 200, 100, QVW_VISIBLE_AT_START);
	// Unless the cover is on top, the drag below would reach the title strip unhindered and show
	// nothing.
	ASSERT_GT(get_window_record(cover)->z_order, get_window_record(below)->z_order);
	EXPECT_EQ(below, drag_windows(150, 90, 0, 10));
	EXPECT_EQ(110, get_window_record(below)->screen_y);
}

// The first drag, inside the widget's 110 to 130, ties the drag to it. Later motion goes there
// wherever the mouse is, until end_drag_windows lets go.
TEST_F(Gui, ADraggedWidgetKeepsTheDragOutsideItself)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	uint32_t id = widget_add(win, 1, nullptr, 10, 10, 20, 20, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_set_drag_handler(win, id, count_widget_drag);
	widget_events = 0;
	EXPECT_EQ(win, drag_in_windows(115, 115, QV_MOUSE_LEFT, 1, 1));
	EXPECT_EQ(win, drag_in_windows(600, 500, QV_MOUSE_LEFT, 50, 50)) << "far outside the window";
	EXPECT_EQ(2, widget_events);
	EXPECT_EQ(-1, drag_in_windows(600, 500, QV_MOUSE_LEFT, 0, 0)) << "no motion";
	end_drag_windows();
	EXPECT_EQ(-1, drag_in_windows(600, 500, QV_MOUSE_LEFT, 1, 1));
	// Still 2: neither the motionless call nor the one after the release reached the handler.
	EXPECT_EQ(2, widget_events);
}

// The handler's answer, set by the test: nonzero claims the mouse and keeps the window from
// requesting its own cursor.
int over_claims = 0;
int claim_mouse(window_record *, int, int)
{
	return over_claims;
}

TEST_F(Gui, MouseOverAsksForTheWindowCursorUnlessTheHandlerClaimsIt)
{
	int win = create_window("w", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	requested_cursor = -1;
	EXPECT_EQ(0, mouseover_window(win, 50, 50));
	EXPECT_EQ(-1, requested_cursor);
	EXPECT_EQ(1, mouseover_window(win, 150, 150));
	EXPECT_EQ(7, requested_cursor);
	set_window_handler(win, QVW_ON_MOUSEOVER, claim_mouse);
	over_claims = 1;
	// Cleared again because the request from the previous mouse-over is still stored.
	requested_cursor = -1;
	mouseover_window(win, 150, 150);
	EXPECT_EQ(-1, requested_cursor);
}

int keys = 0;
// Counts every key offered but accepts only 'x', so refused keys show up in the total too.
int take_key(window_record *, int, int, uint32_t key, uint32_t)
{
	keys++;
	return key == 'x';
}

TEST_F(Gui, KeysGoToTheWindowUnderTheMouseAndRaiseIt)
{
	int a = create_window("a", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	int b = create_window("b", -1, 0, 400, 100, 200, 200, QVW_VISIBLE_AT_START);
	set_window_handler(a, QVW_ON_KEY, take_key);
	keys = 0;
	EXPECT_EQ(a, keypress_in_windows(150, 150, 'x', 'x'));
	EXPECT_GT(get_window_record(a)->z_order, get_window_record(b)->z_order);
	EXPECT_EQ(-1, keypress_in_windows(150, 150, 'y', 'y')) << "the handler refused";
	EXPECT_EQ(-1, keypress_in_windows(450, 150, 'x', 'x')) << "no handler";
	// The accepted 'x' and the refused 'y'; the key over the other window had no handler to count
	// it.
	EXPECT_EQ(2, keys);
}

// Both windows contain the point. At level 1 the normal window wins; at level 0 it is passed over
// though still shown, and the click reaches the root.
TEST_F(Gui, OnlyBehindWindowsTakeInputAtDrawLevelZero)
{
	int root = create_window("root", -1, 0, 0, 0, 800, 600, QVW_BEHIND | QVW_VISIBLE_AT_START);
	int normal = create_window("n", -1, 0, 100, 100, 200, 200, QVW_VISIBLE_AT_START);
	set_window_handler(root, QVW_ON_CLICK, count_click);
	EXPECT_EQ(normal, left_click_at(150, 150));
	windows_list.draw_level = 0;
	EXPECT_EQ(root, left_click_at(150, 150));
	windows_list.draw_level = 1;
}

} // namespace
