// The widget core and the kinds without their own text editing: labels,
// buttons, check boxes, progress bars, the scroll bar and the tab group.
#include "gui/window_fixture.h"
#include "config/keys.h"
#include "platform/clock.h"

namespace
{

using wintest::Gui;

// A fresh window for the widgets of one test. Calls add up, which the tests that move a widget use
// to get a source and a target.
int window()
{
	return create_window("w", -1, 0, 0, 0, 400, 300, QVW_VISIBLE_AT_START);
}

// ---- dispatch rule ----

int kind_result = 0;
// Handlers are plain function pointers and cannot capture, so a test sets their result and reads
// what they saw through these variables. The values last from one test to the next, so a test sets
// those it depends on before it dispatches.
int handler_result = 0;
int handler_runs = 0;
void *seen_arg = nullptr;

// Leaves handler_runs alone, so that the counter shows whether the widget's own handler ran, not
// the kind's.
int kind_click(widget_record *, int, int, uint32_t)
{
	return kind_result;
}
int own_click(widget_record *, int, int, uint32_t)
{
	handler_runs++;
	return handler_result;
}
// The variant with a fifth parameter, for a widget that carries a handler argument.
int own_click_with_arg(widget_record *, int, int, uint32_t, void *arg)
{
	handler_runs++;
	seen_arg = arg;
	return handler_result;
}

// A kind that reacts to clicks and leaves its other operations null.
const widget_ops clicking_kind = {nullptr, nullptr, kind_click, nullptr, nullptr, nullptr, nullptr, nullptr};

// The two results are combined bit by bit: 1 and 2 give 3. A kind result of -1 stops the click
// before the handler, so the 5 is not seen and the run count stays 0. Another negative result such
// as -2 adds nothing, and the handler still runs.
TEST_F(Gui, TheKindAndTheHandlerCombineByOrAndMinusOneSwallows)
{
	int win = window();
	uint32_t id = widget_add(win, 1, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, &clicking_kind, nullptr);
	widget_set_click_handler(win, id, own_click);
	widget_record *w = widget_find(win, id);
	struct {
		int kind, handler, result, runs;
	} cases[] = {{1, 2, 3, 1}, {0, 0, 0, 1}, {-1, 5, 0, 0}, {0, 4, 4, 1}, {-2, 0, 0, 1}};
	for (const auto &c : cases) {
		kind_result = c.kind;
		handler_result = c.handler;
		// The counter adds up over dispatches, so it goes back to 0 before each case.
		handler_runs = 0;
		EXPECT_EQ(c.result, widget_dispatch_click(w, 1, 1, QV_MOUSE_LEFT)) << c.kind << " " << c.handler;
		EXPECT_EQ(c.runs, handler_runs) << c.kind;
	}
}

TEST_F(Gui, HandlersGetTheHandlerArgumentLastWhenItIsSet)
{
	int win = window();
	int payload = 0;
	uint32_t id = widget_add_with_arg(win, 1, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr, &payload);
	// The setter's type has no place for the extra argument, so the function is stored under a
	// cast, passing through a neutral function type. This holds just for a widget with a handler
	// argument: own_click_with_arg reads a fifth parameter that has to be passed.
	widget_set_click_handler(win, id, reinterpret_cast<widget_click_handler>(
						  reinterpret_cast<void (*)()>(own_click_with_arg)));
	handler_result = 1;
	// Cleared first, so that a match with &payload can come from this dispatch alone.
	seen_arg = nullptr;
	EXPECT_EQ(1, widget_dispatch_click(widget_find(win, id), 0, 0, QV_MOUSE_LEFT));
	EXPECT_EQ(&payload, seen_arg);
}

// The x values 1 and 2 tell the two widgets apart. Destroying by id removes the first match and
// uncovers the second. An unknown window gives a null record, and an unknown widget a width of -1.
TEST_F(Gui, LookupsFindTheFirstOfTwoWidgetsWithOneId)
{
	int win = window();
	widget_add(win, 7, nullptr, 1, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_add(win, 7, nullptr, 2, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	EXPECT_EQ(1, widget_find(win, 7)->x);
	widget_destroy(win, 7);
	EXPECT_EQ(2, widget_find(win, 7)->x);
	EXPECT_EQ(nullptr, widget_find(win + 30, 7));
	EXPECT_EQ(-1, widget_get_width(win, 99));
}

// Setting 0 also clears BUTTON_ACTIVE, not just the hidden bit. widget_unset_flags differs in that
// it takes away the bits it is given and leaves the rest.
TEST_F(Gui, SetFlagsReplacesAllBits)
{
	int win = window();
	uint32_t id = widget_add(win, 1, nullptr, 0, 0, 10, 10, WIDGET_HIDDEN | BUTTON_ACTIVE, 1.0f, -1, -1, -1, nullptr,
				 nullptr);
	widget_set_flags(win, id, 0);
	EXPECT_EQ(0u, widget_find(win, id)->widget_flags);
	widget_set_flags(win, id, WIDGET_HIDDEN | WIDGET_INACTIVE);
	widget_unset_flags(win, id, WIDGET_HIDDEN);
	EXPECT_EQ(static_cast<uint32_t>(WIDGET_INACTIVE), widget_find(win, id)->widget_flags);
}

// The first widget is the delicate one, since the way to the others starts from it. It is removed
// once by widget_destroy, and then widget 2, by now the first, is moved away; widget 3 has to be
// found after both.
TEST_F(Gui, DestroyingOrMovingTheFirstWidgetKeepsTheOthersReachable)
{
	int win = window();
	widget_add(win, 1, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_add(win, 2, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_add(win, 3, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	EXPECT_EQ(1, widget_destroy(win, 1));
	EXPECT_EQ(0, widget_destroy(win, 1));
	EXPECT_NE(nullptr, widget_find(win, 2));
	EXPECT_NE(nullptr, widget_find(win, 3));

	int empty = window();
	EXPECT_EQ(1u, widget_move_to_window(win, 2, empty)) << "into an empty window: id 1";
	EXPECT_NE(nullptr, widget_find(win, 3));
	EXPECT_EQ(nullptr, widget_find(win, 2));
	// The moved widget carries its new window in owner_window, so that field must change along
	// with the id.
	EXPECT_EQ(empty, widget_find(empty, 1)->owner_window);
	// A result of 0 means that nothing was moved.
	EXPECT_EQ(0u, widget_move_to_window(win, 42, empty)) << "no such widget";
	EXPECT_EQ(0u, widget_move_to_window(win, 3, win)) << "same window";
}

TEST_F(Gui, AMovedWidgetTakesTheIdAboveTheLargest)
{
	int from = window();
	int to = window();
	widget_add(to, 3, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_add(to, 7, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	widget_add(from, 1, nullptr, 0, 0, 10, 10, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	// The new id is the largest in the target plus one, 7 + 1, although 1 itself was free there.
	EXPECT_EQ(8u, widget_move_to_window(from, 1, to));

	int automatic = window();
	// label_add chooses the id itself; where such an id is present, the largest plus one rule
	// gives way.
	uint32_t big = label_add(automatic, nullptr, "x", 0, 0);
	uint32_t mine = label_add(from, nullptr, "y", 0, 0);
	EXPECT_EQ(mine, widget_move_to_window(from, mine, automatic)) << "beside an automatic id it keeps its own";
	(void)big;
}

// A clock moved by hand, so that the limit can be tested to the millisecond.
uint32_t fake_now = 0;
uint32_t fake_ticks()
{
	return fake_now;
}

TEST_F(Gui, DoubleClicksAreAtMost499MillisecondsApart)
{
	qv_set_tick_source(fake_ticks);
	uint32_t last = 0;
	fake_now = 10000;
	// This call just stores the time in last; its result says nothing yet.
	is_double_click(&last);
	fake_now += 499;
	EXPECT_EQ(1, is_double_click(&last));
	fake_now += 500;
	EXPECT_EQ(0, is_double_click(&last));
	// With this set, two clicks 5000 ms apart still count as a double click: the time limit is
	// dropped, not the double click.
	disable_double_click = 1;
	fake_now += 5000;
	EXPECT_EQ(1, is_double_click(&last));
	disable_double_click = 0;
	// Gives the clock back. Otherwise later tests would run on a time that stands still.
	qv_set_tick_source(nullptr);
}

// ---- simple kinds ----

TEST_F(Gui, SizesOfLabelsAndButtons)
{
	int win = window();
	uint32_t label = label_add_full(win, 1, nullptr, 0, 0, 0, 2.0f, -1, -1, -1, "Bonjour");
	// Seven letters of 11 pixels make 77. The zoom of 2 given at creation does not enter the
	// stored size.
	EXPECT_EQ(7 * 11, widget_get_width(win, label)) << "registered at zoom 1";
	EXPECT_EQ(18, widget_get_height(win, label));
	uint32_t ok = button_add(win, nullptr, "OK", 0, 0);
	// Two letters of 11 pixels plus 30 around them.
	EXPECT_EQ(52, widget_get_width(win, ok));
	EXPECT_EQ(30, widget_get_height(win, ok));
	uint32_t automatic = button_add_full(win, 2, nullptr, 0, 0, 0, 0, 0, 0.5f, -1, -1, -1, "Quitter");
	// Here the zoom does count: half of 77 is cut to 38, and the room around the text halves from
	// 30 to 15, giving 53. The height follows the same way, 9 + 6.
	EXPECT_EQ(static_cast<int>(0.5f * 7 * 11) + 15, widget_get_width(win, automatic));
	EXPECT_EQ(9 + 6, widget_get_height(win, automatic));
	EXPECT_EQ(1, label_set_text(win, label, std::string(400, 'x').c_str()));
	// The label holds its text in kind_data, cut to 255 characters.
	EXPECT_EQ(255u, strlen(static_cast<const char *>(widget_find(win, label)->kind_data)));
	EXPECT_EQ(0, label_set_text(win, 99, "x"));
}

// The box works directly on the caller's variable. A click turns a non-zero value into 0 and 0
// into 1, so the original 5 does not come back after two clicks. A call without a mouse button
// leaves the value alone.
TEST_F(Gui, ACheckBoxShowsAnyNonZeroAsTickedAndAClickClearsIt)
{
	int win = window();
	int value = 5;
	uint32_t box = checkbox_add(win, nullptr, 10, 10, 20, 20, &value);
	EXPECT_EQ(5, checkbox_get_checked(win, box));
	EXPECT_EQ(0, widget_dispatch_click(widget_find(win, box), 2, 2, 0)) << "no button: not taken";
	EXPECT_EQ(5, value);
	EXPECT_EQ(1, widget_dispatch_click(widget_find(win, box), 2, 2, QV_MOUSE_LEFT));
	EXPECT_EQ(0, value);
	EXPECT_EQ(1, widget_dispatch_click(widget_find(win, box), 2, 2, QV_MOUSE_RIGHT));
	EXPECT_EQ(1, value);

	// Without a variable from the caller, the box keeps its state itself.
	uint32_t own = checkbox_add(win, nullptr, 40, 10, 20, 20, nullptr);
	EXPECT_EQ(0, checkbox_get_checked(win, own));
	checkbox_set_checked(win, own, 1);
	EXPECT_EQ(1, checkbox_get_checked(win, own));
	EXPECT_EQ(-1, checkbox_get_checked(win, 4242));
}

// A button takes no click by itself: the result is 0 until a handler is set, and then the
// handler's own.
TEST_F(Gui, AButtonClickIsReportedAsTheHandlersResult)
{
	int win = window();
	uint32_t ok = button_add(win, nullptr, "OK", 0, 0);
	EXPECT_EQ(0, widget_dispatch_click(widget_find(win, ok), 5, 5, QV_MOUSE_LEFT)) << "nothing took it";
	handler_result = 1;
	widget_set_click_handler(win, ok, own_click);
	EXPECT_EQ(1, widget_dispatch_click(widget_find(win, ok), 5, 5, QV_MOUSE_LEFT));
}

TEST_F(Gui, ProgressBarsKeepTheirValue)
{
	int win = window();
	uint32_t bar = progressbar_add(win, nullptr, 0, 0, 100, 10);
	EXPECT_FLOAT_EQ(0.0f, progressbar_get_progress(win, bar));
	// The value is stored as given, not limited to 100.
	progressbar_set_progress(win, bar, 150.0f);
	EXPECT_FLOAT_EQ(150.0f, progressbar_get_progress(win, bar));
	EXPECT_FLOAT_EQ(-1.0f, progressbar_get_progress(win, 31337));
	EXPECT_EQ(0, progressbar_set_progress(win, 31337, 1.0f));
}

// ---- scroll bar ----

TEST_F(Gui, TheScrollBarKeepsItsPositionInsideTheLength)
{
	int win = window();
	uint32_t bar = vscrollbar_add_full(win, 1, nullptr, 0, 0, 20, 130, 0, 10.0f, -1, -1, -1, 0, 1, 100);
	vscrollbar_set_pos(win, bar, 1000);
	EXPECT_EQ(90, vscrollbar_get_pos(win, bar));
	vscrollbar_scroll_down(win, bar);
	EXPECT_EQ(90, vscrollbar_get_pos(win, bar)) << "at the end";
	vscrollbar_set_pos(win, bar, 0);
	vscrollbar_scroll_up(win, bar);
	EXPECT_EQ(0, vscrollbar_get_pos(win, bar)) << "at the top";
	vscrollbar_set_pos(win, bar, 50);
	vscrollbar_set_bar_len(win, bar, 3);
	EXPECT_EQ(0, vscrollbar_get_pos(win, bar)) << "a length below the visible one";
	vscrollbar_set_bar_len(win, bar, 100);
	vscrollbar_set_pos(win, bar, 70);
	vscrollbar_set_bar_len(win, bar, 60);
	EXPECT_EQ(50, vscrollbar_get_pos(win, bar));
	EXPECT_EQ(-1, vscrollbar_get_pos(win, 999));
	EXPECT_EQ(0, vscrollbar_set_pos(win, 999, 1));

	uint32_t late = vscrollbar_add_full(win, 2, nullptr, 0, 0, 20, 130, 0, 10.0f, -1, -1, -1, 95, 1, 100);
	EXPECT_EQ(90, vscrollbar_get_pos(win, late)) << "created past the end";
}

// The arrows take 15 pixels at each end, so the track runs from 15 to 115 and the thumb at
// position 50 starts at 65. A page is the visible 10 less one step: 0 goes to 9 and 50 back to 41.
TEST_F(Gui, ClicksOnTheScrollBarStepPageOrGrab)
{
	int win = window();
	// Height 130: the track is 100 pixels; visible 10 of 100: thumb 10 long.
	uint32_t bar = vscrollbar_add_full(win, 1, nullptr, 0, 0, 20, 130, 0, 10.0f, -1, -1, -1, 0, 1, 100);
	widget_record *w = widget_find(win, bar);
	struct {
		int start, my;
		uint32_t flags;
		int expect;
	} cases[] = {
		{0, 100, QV_MOUSE_LEFT, 9},       // below the thumb: a page less one step
		{50, 20, QV_MOUSE_LEFT, 41},      // above it: back a page
		{50, 5, QV_MOUSE_LEFT, 49},       // up arrow
		{50, 125, QV_MOUSE_LEFT, 51},     // down arrow
		{50, 70, QV_MOUSE_WHEEL_UP, 49},  // wheel anywhere
		{50, 70, QV_MOUSE_WHEEL_DOWN, 51},
		{50, 67, QV_MOUSE_LEFT, 50},      // on the thumb (65..75): grabbed
	};
	for (const auto &c : cases) {
		// Each case starts from its own position, since the click before it may have moved the
		// bar.
		vscrollbar_set_pos(win, bar, c.start);
		EXPECT_EQ(1, widget_dispatch_click(w, 10, c.my, c.flags));
		EXPECT_EQ(c.expect, vscrollbar_get_pos(win, bar)) << c.start << " " << c.my;
	}
}

TEST_F(Gui, AFullyVisibleBarIgnoresTrackClicks)
{
	int win = window();
	uint32_t bar = vscrollbar_add_full(win, 1, nullptr, 0, 0, 20, 130, 0, 100.0f, -1, -1, -1, 0, 1, 50);
	// With 100 visible of 50 there is nowhere to scroll, yet the click still counts as taken.
	EXPECT_EQ(1, widget_dispatch_click(widget_find(win, bar), 10, 60, QV_MOUSE_LEFT));
	EXPECT_EQ(0, vscrollbar_get_pos(win, bar));
}

// Centring the thumb on the pointer would jump to 55 at the first drag. Keeping the 5 pixel offset
// of the grab holds the position at 50, and 12 pixels further down it becomes 62.
TEST_F(Gui, DraggingTheThumbKeepsTheGrabPoint)
{
	int win = window();
	uint32_t bar = vscrollbar_add_full(win, 1, nullptr, 0, 0, 20, 130, 0, 10.0f, -1, -1, -1, 50, 1, 100);
	widget_record *w = widget_find(win, bar);
	// Thumb 65..75, centre 70: grabbed 5 pixels below the centre.
	widget_dispatch_click(w, 10, 75, QV_MOUSE_LEFT);
	EXPECT_EQ(50, vscrollbar_get_pos(win, bar));
	widget_dispatch_drag(w, 10, 75, QV_MOUSE_LEFT, 0, 0);
	EXPECT_EQ(50, vscrollbar_get_pos(win, bar)) << "no movement, no change";
	// One pixel of track is one unit here (100 units on 100 pixels).
	widget_dispatch_drag(w, 10, 75 + 12, QV_MOUSE_LEFT, 0, 12);
	EXPECT_EQ(62, vscrollbar_get_pos(win, bar));
}

// ---- tab group ----

TEST_F(Gui, TheThirdTabGrowsTheGroup)
{
	int win = window();
	uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
	int first = tab_group_add_tab(win, group, "Un", 0, 0, 0);
	tab_group_add_tab(win, group, "Deux", 0, 0, 0);
	int third = tab_group_add_tab(win, group, "Trois", 0, 0, 0);
	EXPECT_EQ(3, tab_group_count_tabs(win, group));
	// Adding a tab returns the id of its window, and tab_group_find_tab turns that id into the
	// index, counted from 0.
	EXPECT_EQ(2, tab_group_find_tab(win, group, third));
	EXPECT_EQ(win, get_window_record(first)->parent_id);
	// The tag row takes the top 20 pixels, so the tab's window starts below it and keeps 300 - 20
	// = 280 in height.
	EXPECT_EQ(20, get_window_record(first)->screen_y);
	EXPECT_EQ(280, get_window_record(first)->height);
	EXPECT_EQ(0, tab_group_add_tab(win, 999, "x", 0, 0, 0));
}

// Closing returns the index selected afterwards. In the third case the selected tab stays the same
// and just its index drops from 2 to 1, because a tab before it is gone.
TEST_F(Gui, ClosingTabsMovesTheSelection)
{
	struct {
		int selected, closed, expect;
	} cases[] = {
		{2, 2, 1}, // the selected last tab: the one before
		{0, 0, 0}, // the selected first: the former second takes index 0
		{2, 0, 1}, // a tab before the selection
		{0, 2, 0}, // a tab after it
	};
	for (const auto &c : cases) {
		int win = window();
		uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
		int tabs[3];
		for (int &t : tabs)
			t = tab_group_add_tab(win, group, "Tab", 0, 0, 0);
		tab_group_select(win, group, c.selected);
		EXPECT_EQ(c.expect, tab_group_close_tab(win, group, c.closed)) << c.selected << " " << c.closed;
		// The group owns the windows of its tabs: closing a tab destroys its window, so an id kept
		// from tab_group_add_tab is dead after that.
		EXPECT_EQ(nullptr, get_window_record(tabs[c.closed])) << "its window is gone";
		EXPECT_EQ(2, tab_group_count_tabs(win, group));
		destroy_window(win);
	}
	int win = window();
	uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
	tab_group_add_tab(win, group, "Seul", 0, 0, 0);
	// With the last tab gone there is no selection, and -1 stands for that; closing once more must
	// cope with the empty group.
	EXPECT_EQ(-1, tab_group_close_tab(win, group, 0));
	EXPECT_EQ(-1, tab_group_get_tab_window(win, group));
	EXPECT_EQ(-1, tab_group_close_tab(win, group, 0)) << "no tab left";
}

TEST_F(Gui, ShiftArrowsWrapAroundTheTabs)
{
	int win = window();
	uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
	for (int i = 0; i < 3; i++)
		tab_group_add_tab(win, group, "Tab", 0, 0, 0);
	widget_record *w = widget_find(win, group);
	// The mask keeps just the key itself from the configured value, and shift is then added as the
	// modifier under test.
	const uint32_t right = KEY_MOD_SHIFT | (K_ROTATERIGHT & KEY_SYM_MASK);
	const uint32_t left = KEY_MOD_SHIFT | (K_ROTATELEFT & KEY_SYM_MASK);
	tab_group_select(win, group, 2);
	// Right from the last index, 2, goes to 0, and left from 0 returns to 2.
	EXPECT_EQ(1, widget_dispatch_key(w, 0, 0, right, 0));
	EXPECT_EQ(0, tab_group_get_selected(win, group));
	EXPECT_EQ(1, widget_dispatch_key(w, 0, 0, left, 0));
	EXPECT_EQ(2, tab_group_get_selected(win, group));
	EXPECT_EQ(0, widget_dispatch_key(w, 0, 0, K_ROTATERIGHT & KEY_SYM_MASK, 0)) << "without shift";
}

TEST_F(Gui, AClosableTabIsOneRowHeightWider)
{
	int win = window();
	uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
	tab_group_add_tab(win, group, "Notes", 0, 0, 0);
	tab_group_add_tab(win, group, "Notes", 0, 1, 0);
	widget_record *w = widget_find(win, group);
	// The tags lie side by side from x 0; clicks low in the tag row miss
	// the close box.
	int plain = static_cast<int>(get_string_width(reinterpret_cast<const unsigned char *>("Notes")) * 11 / 12 + 10);
	wintest::draw_all();
	// The four clicks probe both sides of the tag borders. At y 18 of the 20 pixel row they select
	// the tab under them, where a hit on the close box would remove it.
	EXPECT_EQ(1, widget_dispatch_click(w, plain + 5, 18, QV_MOUSE_LEFT));
	EXPECT_EQ(1, tab_group_get_selected(win, group));
	EXPECT_EQ(1, widget_dispatch_click(w, plain - 1, 18, QV_MOUSE_LEFT));
	EXPECT_EQ(0, tab_group_get_selected(win, group));
	EXPECT_EQ(1, widget_dispatch_click(w, 2 * plain + 20 - 1, 18, QV_MOUSE_LEFT));
	EXPECT_EQ(1, tab_group_get_selected(win, group));
	EXPECT_EQ(0, widget_dispatch_click(w, 2 * plain + 20 + 1, 18, QV_MOUSE_LEFT)) << "past the last tag";
}

// Between the selection and the next draw neither window is shown, so code that asks
// get_show_window in that interval sees both as hidden.
TEST_F(Gui, SelectingHidesTheOldTabAtOnceAndShowsTheNewOneAtTheNextDraw)
{
	int win = window();
	uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
	int one = tab_group_add_tab(win, group, "Un", 0, 0, QVW_VISIBLE_AT_START);
	int two = tab_group_add_tab(win, group, "Deux", 0, 0, 0);
	EXPECT_EQ(1, get_show_window(one));
	EXPECT_EQ(1, tab_group_select(win, group, 1));
	EXPECT_EQ(0, get_show_window(one));
	EXPECT_EQ(0, get_show_window(two));
	wintest::draw_all();
	EXPECT_EQ(1, get_show_window(two));
	// Index 2 does not exist: the call returns -1 and the selection stays on the second tab.
	EXPECT_EQ(-1, tab_group_select(win, group, 2));
	EXPECT_EQ(two, tab_group_get_tab_window(win, group));
	EXPECT_EQ(two, tab_set_label_colour(win, group, two, 1, 0, 0));
	EXPECT_EQ(-1, tab_set_label_colour(win, group, 4242, 1, 0, 0));
}

// A hidden tab is resized along with the selected one. The group's new height of 10 is less than
// its 20 pixel tag row, so the tab height stops at 0 instead of becoming -10.
TEST_F(Gui, ResizingTheGroupResizesEveryTabWindow)
{
	int win = window();
	uint32_t group = tab_group_add(win, nullptr, 0, 0, 400, 300, 20);
	int one = tab_group_add_tab(win, group, "Un", 0, 0, 0);
	int two = tab_group_add_tab(win, group, "Deux", 0, 0, 0);
	EXPECT_EQ(1, widget_resize(win, group, 300, 10));
	for (int tab : {one, two}) {
		EXPECT_EQ(300, get_window_record(tab)->width);
		EXPECT_EQ(0, get_window_record(tab)->height);
	}
}

} // namespace
