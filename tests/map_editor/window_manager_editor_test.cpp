// The editor's window table: places, stacking, hit tests, clicks, the
// close box and dragging (no drawing: the GL calls of a click handler go
// nowhere without a context).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "map_editor/events.h"
#include "map_editor/window_manager.h"
#include "render/gl_init.h"

namespace
{

// SetUp zeroes this count but not the three values below, so those mean something just after a
// click that reached count_click.
int clicks = 0;
int last_click_x = 0, last_click_y = 0;
uint32_t last_flags = 0;

// The returned 0 does not turn the click away: click_in_windows still reports the window's id and
// raises it. x and y arrive already relative to the window's corner.
int count_click(window_record *, int x, int y, uint32_t flags)
{
	clicks++;
	last_click_x = x;
	last_click_y = y;
	last_flags = flags;
	return 0;
}

// SetUp leaves this alone, so the expected count of 1 holds as long as a single test installs
// count_init and runs it once.
int inits = 0;
int count_init(window_record *)
{
	inits++;
	// Neither 0, 1 nor -1, so a 7 coming out of init_window must be this handler's result passed
	// on.
	return 7;
}

class EditorWindows : public testing::Test
{
protected:
	void SetUp() override
	{
		free(windows_list.window);
		// With no table, ids start again at 1, and no window, order or handler of an earlier test
		// is left.
		windows_list = {nullptr, 0, MAX_WINDOWS, 1};
		window_width = 800;
		window_height = 570;
		clicks = 0;
		// drag_windows reads left_click, and click_in_windows reads buttons and modifiers when its
		// flags are 0, so a leftover value would change the next test.
		left_click = right_click = middle_click = 0;
		shift_on = ctrl_on = alt_on = 0;
	}

	// No range check here or in win(): the id must come from a create_window that succeeded, or be
	// 0 once a window exists. A -1 would index before the array.
	static int order_of(int id) { return windows_list.window[id].order; }
	static const window_record &win(int id) { return windows_list.window[id]; }
};

TEST_F(EditorWindows, ThirtyWindowsAtMost)
{
	for (int i = 1; i <= 30; i++)
		ASSERT_EQ(i, create_window("w", 0, 0, 0, 0, 10, 10, ELW_SHOW)) << i;
	EXPECT_EQ(-1, create_window("one too many", 0, 0, 0, 0, 10, 10, ELW_SHOW));
	// 30 windows plus record 0; the refused creation added nothing.
	EXPECT_EQ(31, windows_list.num_windows);
	// A destroyed place is taken again.
	destroy_window(12);
	EXPECT_EQ(12, create_window("again", 0, 0, 0, 0, 10, 10, ELW_SHOW));
}

TEST_F(EditorWindows, RecordZeroIsTheScreen)
{
	create_window("a", 0, 0, 5, 6, 10, 10, 0);
	EXPECT_EQ(0, win(0).window_id);
	EXPECT_EQ(-1, win(0).order);
	EXPECT_EQ(800, win(0).len_x);
	EXPECT_EQ(570, win(0).len_y);
	// Record 0 is read again after "b" is created, since creating a window brings it up to the new
	// screen size.
	window_width = 1024;
	window_height = 768;
	create_window("b", 0, 0, 5, 6, 10, 10, 0);
	EXPECT_EQ(1024, win(0).len_x);
	EXPECT_EQ(768, win(0).len_y);
	// Record 0 is no window of the table's functions.
	EXPECT_EQ(-1, mouse_in_window(0, 1, 1));
	EXPECT_EQ(-1, move_window(0, 0, 0, 1, 1));
}

TEST_F(EditorWindows, CreationKeepsNameFlagsAndDefaults)
{
	const char long_name[] = "a window name of more than thirty-one characters";
	int id = create_window(long_name, 3, 4, 20, 30, 100, 50, ELW_WIN_DEFAULT);
	const window_record &w = win(id);
	// A length of 31 also shows that the shortened name keeps its terminating zero.
	EXPECT_EQ(31u, strlen(w.window_name));
	EXPECT_EQ(0, strncmp(long_name, w.window_name, 31));
	EXPECT_EQ(ELW_WIN_DEFAULT, w.flags);
	EXPECT_EQ(1, w.displayed);
	EXPECT_EQ(20, w.cur_x);
	EXPECT_EQ(30, w.cur_y);
	EXPECT_EQ(3, w.pos_id);
	EXPECT_EQ(4, w.pos_loc);
	EXPECT_FLOAT_EQ(0.5f, w.back_color[3]);
	EXPECT_FLOAT_EQ(0.77f, w.border_color[0]);
	EXPECT_FLOAT_EQ(0.39f, w.line_color[2]);
	int hidden = create_window("h", 0, 0, 0, 0, 10, 10, ELW_TITLE_BAR);
	EXPECT_EQ(0, get_show_window(hidden));
	// This is the third window, so its order is -3. The negative sign marks a window that stays
	// behind the others, and select_window answers 0 instead of raising it.
	int behind = create_window("b", 0, 0, 0, 0, 10, 10, ELW_SHOW_LAST | ELW_SHOW);
	EXPECT_EQ(-behind, order_of(behind));
	EXPECT_EQ(0, select_window(behind));
}

TEST_F(EditorWindows, HandlersAndColoursBySlot)
{
	int id = create_window("w", 0, 0, 0, 0, 10, 10, ELW_SHOW);
	// The return value is the handler that was there before: none at first, then count_init. A bad
	// slot or id gives nullptr too, so nullptr alone does not tell an empty slot from a refusal.
	EXPECT_EQ(nullptr, set_window_handler(id, ELW_HANDLER_INIT, count_init));
	EXPECT_EQ(reinterpret_cast<window_handler>(count_init), set_window_handler(id, ELW_HANDLER_INIT, count_init));
	EXPECT_EQ(nullptr, set_window_handler(id, 4, count_init));
	EXPECT_EQ(nullptr, set_window_handler(99, ELW_HANDLER_INIT, count_init));
	EXPECT_EQ(7, init_window(id, 0, 0, 1, 2, 30, 40));
	EXPECT_EQ(1, inits);
	EXPECT_EQ(30, win(id).len_x);
	EXPECT_EQ(-1, init_window(42, 0, 0, 1, 2, 30, 40));
	EXPECT_EQ(1, set_window_color(id, ELW_COLOR_LINE, 0.1f, 0.2f, 0.3f, 0.4f));
	EXPECT_FLOAT_EQ(0.4f, win(id).line_color[3]);
	// Slot 3 is past the last colour, and record 0 takes none; both are refused with 0.
	EXPECT_EQ(0, set_window_color(id, 3, 1, 1, 1, 1));
	EXPECT_EQ(0, set_window_color(0, ELW_COLOR_BACK, 1, 1, 1, 1));
}

TEST_F(EditorWindows, RaisingKeepsOrdersDistinct)
{
	int a = create_window("a", 0, 0, 0, 0, 10, 10, ELW_SHOW);
	int b = create_window("b", 0, 0, 0, 0, 10, 10, ELW_SHOW);
	int c = create_window("c", 0, 0, 0, 0, 10, 10, ELW_SHOW);
	// The raised window takes the highest order and those above its old place move down one: a
	// goes 1 to 3, b 2 to 1, c 3 to 2. The orders stay 1 to 3 without a gap or a duplicate.
	EXPECT_EQ(1, select_window(a));
	EXPECT_EQ(3, order_of(a));
	EXPECT_EQ(1, order_of(b));
	EXPECT_EQ(2, order_of(c));
	EXPECT_EQ(1, select_window(b));
	EXPECT_EQ(2, order_of(a));
	EXPECT_EQ(3, order_of(b));
	EXPECT_EQ(1, order_of(c));
}

TEST_F(EditorWindows, TogglingAHiddenWindowShowsItOnTop)
{
	int a = create_window("a", 0, 0, 0, 0, 10, 10, ELW_SHOW);
	create_window("b", 0, 0, 0, 0, 10, 10, ELW_SHOW);
	// Hiding keeps the order at 1. Only the second toggle, which shows the window again, raises it
	// to 2.
	toggle_window(a);
	EXPECT_EQ(0, get_show_window(a));
	EXPECT_EQ(1, order_of(a));
	toggle_window(a);
	EXPECT_EQ(1, get_show_window(a));
	EXPECT_EQ(2, order_of(a));
	hide_window(a);
	show_window(a);
	EXPECT_EQ(2, order_of(a));
	toggle_window(77); // ignored
	EXPECT_EQ(0, get_show_window(77));
}

TEST_F(EditorWindows, MouseInWindowIncludesTheTitleBarAndExcludesTheFarEdges)
{
	int titled = create_window("t", 0, 0, 100, 100, 50, 40, ELW_SHOW | ELW_TITLE_BAR);
	int plain = create_window("p", 0, 0, 300, 100, 50, 40, ELW_SHOW);
	// The titled window spans x 100 to 149 and y 100 to 139, with a bar of 16 rows above it: y 84
	// is in, 83 is out. The plain one has no bar, so y 99 misses it. An unknown id gives -1, apart
	// from the 0 of a miss.
	const struct {
		int id, x, y, in;
	} cases[] = {
		{titled, 100, 100, 1}, {titled, 149, 139, 1}, {titled, 150, 120, 0}, {titled, 120, 140, 0},
		{titled, 120, 84, 1},  {titled, 120, 83, 0},  {titled, 99, 120, 0},  {plain, 320, 99, 0},
		{plain, 300, 100, 1},  {99, 0, 0, -1},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.in, mouse_in_window(c.id, c.x, c.y)) << c.id << " " << c.x << " " << c.y;
}

TEST_F(EditorWindows, ClickGoesToTheTopWindowInItsCoordinatesAndRaisesIt)
{
	int low = create_window("low", 0, 0, 0, 0, 100, 100, ELW_SHOW);
	int high = create_window("high", 0, 0, 50, 50, 100, 100, ELW_SHOW);
	set_window_handler(low, ELW_HANDLER_CLICK, count_click);
	set_window_handler(high, ELW_HANDLER_CLICK, count_click);
	// Both windows cover (60, 70). high was created later and is on top, so its handler gets 60 -
	// 50 = 10 and 70 - 50 = 20.
	EXPECT_EQ(high, click_in_windows(60, 70, ELW_LEFT_MOUSE));
	EXPECT_EQ(10, last_click_x);
	EXPECT_EQ(20, last_click_y);
	// The body of a window whose handler does nothing still takes the
	// click, and the window comes up.
	EXPECT_EQ(low, click_in_windows(10, 10, ELW_LEFT_MOUSE));
	EXPECT_GT(order_of(low), order_of(high));
	// The same point as the first click now goes to low, because the click before raised it.
	EXPECT_EQ(low, click_in_windows(60, 70, ELW_LEFT_MOUSE));
	EXPECT_EQ(0, click_in_windows(500, 500, ELW_LEFT_MOUSE));
	EXPECT_EQ(3, clicks);
}

TEST_F(EditorWindows, ZeroFlagsAreReadFromTheInputState)
{
	int id = create_window("w", 0, 0, 0, 0, 100, 100, ELW_SHOW);
	set_window_handler(id, ELW_HANDLER_CLICK, count_click);
	shift_on = 1;
	right_click = 1;
	click_in_windows(5, 5, 0);
	EXPECT_EQ(ELW_SHIFT | ELW_RIGHT_MOUSE, last_flags);
	// Flags that are not zero are taken as they are: shift_on and right_click are still set, yet
	// neither shows up in last_flags.
	click_in_windows(5, 5, ELW_CTRL);
	EXPECT_EQ(ELW_CTRL, last_flags);
}

TEST_F(EditorWindows, CloseBoxHidesWithoutTheClickHandler)
{
	int id = create_window("w", 0, 0, 100, 100, 200, 100, ELW_SHOW | ELW_CLOSE_BOX);
	set_window_handler(id, ELW_HANDLER_CLICK, count_click);
	// Inside the box: 0 < y <= 20 and 180 < x <= 200 (window coordinates).
	EXPECT_EQ(id, click_in_windows(100 + 181, 100 + 1, ELW_LEFT_MOUSE));
	EXPECT_EQ(0, get_show_window(id));
	EXPECT_EQ(0, clicks);
	show_window(id);
	// One column to the left of the box, x = 180 is an ordinary click: the handler runs and the
	// window stays shown.
	EXPECT_EQ(id, click_in_windows(100 + 180, 100 + 1, ELW_LEFT_MOUSE));
	EXPECT_EQ(1, clicks);
	EXPECT_EQ(1, get_show_window(id));
}

TEST_F(EditorWindows, WindowsBehindTakeClicksAfterNormalOnesAndStayBehind)
{
	int behind = create_window("b", 0, 0, 0, 0, 100, 100, ELW_SHOW | ELW_SHOW_LAST);
	int normal = create_window("n", 0, 0, 50, 0, 100, 100, ELW_SHOW);
	set_window_handler(behind, ELW_HANDLER_CLICK, count_click);
	// normal has no click handler, but it covers the point and still takes the click from the
	// window behind it.
	EXPECT_EQ(normal, click_in_windows(60, 10, ELW_LEFT_MOUSE));
	EXPECT_EQ(behind, click_in_windows(10, 10, ELW_LEFT_MOUSE));
	EXPECT_EQ(-behind, order_of(behind));
	// Normal windows take no click below display level 1.
	windows_list.display_level = 0;
	EXPECT_EQ(behind, click_in_windows(60, 10, ELW_LEFT_MOUSE));
}

TEST_F(EditorWindows, DraggingMovesOnlyAWindowGrabbedByItsTitleBar)
{
	int fixed = create_window("f", 0, 0, 0, 100, 100, 100, ELW_SHOW | ELW_TITLE_BAR);
	int movable = create_window("m", 0, 0, 300, 100, 100, 100, ELW_SHOW | ELW_TITLE_BAR | ELW_DRAGGABLE);
	// Above 1, so a grab moves the window within the same call.
	left_click = 5;
	// The fixed window's bar: nothing moves.
	EXPECT_EQ(0, drag_windows(50, 90, 10, 10));
	EXPECT_EQ(0, win(fixed).cur_x);
	// The movable window's body: not grabbed.
	EXPECT_EQ(0, drag_windows(350, 150, 10, 10));
	EXPECT_EQ(300, win(movable).cur_x);
	// Its bar: grabbed and moved.
	EXPECT_EQ(1, drag_windows(350, 90, 10, 5));
	EXPECT_EQ(310, win(movable).cur_x);
	EXPECT_EQ(105, win(movable).cur_y);
	EXPECT_EQ(310, win(movable).pos_x);
	EXPECT_EQ(4, left_click);
	// Still dragged when the mouse has left the bar.
	EXPECT_EQ(1, drag_windows(600, 400, -20, 0));
	EXPECT_EQ(290, win(movable).cur_x);
	// Until this call the drag belongs to the window, wherever the mouse is; afterwards the same
	// motion moves nothing.
	end_drag_windows();
	EXPECT_EQ(0, drag_windows(600, 400, -20, 0));
	EXPECT_EQ(290, win(movable).cur_x);
}

TEST_F(EditorWindows, DragNeedsTheButtonHeldOverMoreThanOneEvent)
{
	int movable = create_window("m", 0, 0, 300, 100, 100, 100, ELW_SHOW | ELW_TITLE_BAR | ELW_DRAGGABLE);
	left_click = 1;
	// With left_click at 1 the window is marked as dragged and the call returns 1, but the motion
	// of 10 and 5 is not applied.
	EXPECT_EQ(1, drag_windows(350, 90, 10, 5));
	EXPECT_EQ(1, win(movable).dragged);
	EXPECT_EQ(300, win(movable).cur_x);
	left_click = 2;
	// Without motion the drag still counts as going on, but left_click is not lowered.
	EXPECT_EQ(1, drag_windows(350, 90, 0, 0));
	EXPECT_EQ(300, win(movable).cur_x);
	EXPECT_EQ(2, left_click);
}

TEST_F(EditorWindows, APointInsideAnotherDraggableWindowBlocksTheDrag)
{
	int low = create_window("low", 0, 0, 100, 100, 100, 100, ELW_SHOW | ELW_TITLE_BAR | ELW_DRAGGABLE);
	// high covers y 50 to 149 and has no title bar, so (150, 90) is in its body. The search ends
	// at this window, which cannot be grabbed there, and never gets to low's bar.
	int high = create_window("high", 0, 0, 100, 50, 100, 100, ELW_SHOW | ELW_DRAGGABLE);
	left_click = 3;
	// low's title bar lies under high's body.
	EXPECT_EQ(0, drag_windows(150, 90, 10, 10));
	EXPECT_EQ(100, win(low).cur_x);
	EXPECT_EQ(100, win(high).cur_x);
}

} // namespace
