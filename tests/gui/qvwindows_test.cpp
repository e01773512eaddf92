// The window table: slots, placement and clamping, visibility with
// parents, stacking, handlers and the window's own scroll bar.
#include "gui/window_fixture.h"

namespace
{

using wintest::Gui;

// Without any flag a window starts hidden and has no title strip, so show_window is needed before
// it counts as shown.
const uint32_t plain = 0;
const uint32_t titled = QVW_HAS_TITLE | QVW_MOVABLE;

TEST_F(Gui, AReusedSlotComesOnTopLikeAnAppendedWindow)
{
	int a = create_window("a", -1, 0, 0, 0, 10, 10, plain);
	int b = create_window("b", -1, 0, 0, 0, 10, 10, plain);
	int c = create_window("c", -1, 0, 0, 0, 10, 10, plain);
	// Frees a slot below b and c, which the next window takes over. This needs a to be in a slot
	// other than 0, since slot 0 is never reused.
	destroy_window(a);
	int d = create_window("d", -1, 0, 0, 0, 10, 10, plain);
	ASSERT_EQ(a, d);
	int top = 0;
	// get_window_record gives null for a free slot, so each slot is checked before its order is
	// read.
	for (int i = 0; i < windows_list.used_slots; i++)
		if (get_window_record(i) && get_window_record(i)->z_order > top)
			top = get_window_record(i)->z_order;
	EXPECT_EQ(top, get_window_record(d)->z_order);
	EXPECT_LT(get_window_record(b)->z_order, get_window_record(c)->z_order);
	EXPECT_NE(get_window_record(c)->z_order, get_window_record(d)->z_order);
}

TEST_F(Gui, ChildrenWaitForTheirParentAndComeBackWithIt)
{
	// The parent starts hidden. A child that asks to be visible is then not shown but pending, and
	// show_window on the parent brings it up.
	int parent = create_window("parent", -1, 0, 0, 0, 200, 200, plain);
	int waiting = create_window("waiting", parent, 0, 0, 0, 50, 50, QVW_VISIBLE_AT_START);
	EXPECT_EQ(0, get_show_window(waiting));
	EXPECT_EQ(1, is_window_shown_or_pending(waiting));
	show_window(parent);
	EXPECT_EQ(1, get_show_window(waiting));

	int closed = create_window("closed", parent, 0, 0, 0, 50, 50, QVW_VISIBLE_AT_START);
	EXPECT_EQ(1, get_show_window(closed)) << "the parent is shown";
	// The child is hidden while its parent is still shown. That clears its wish to be open,
	// whereas hiding the parent leaves the wish of "waiting" in place.
	hide_window(closed);
	hide_window(parent);
	EXPECT_EQ(0, get_show_window(waiting));
	show_window(parent);
	EXPECT_EQ(1, get_show_window(waiting)) << "was open, comes back";
	EXPECT_EQ(0, get_show_window(closed)) << "was hidden on its own, stays hidden";
}

TEST_F(Gui, ToggleOnAWindowWaitingForItsParentHidesItForGood)
{
	int parent = create_window("parent", -1, 0, 0, 0, 200, 200, plain);
	int child = create_window("child", parent, 0, 0, 0, 50, 50, QVW_VISIBLE_AT_START);
	ASSERT_EQ(1, is_window_shown_or_pending(child));
	// The child isn't on screen, but toggling goes by the pending state: it counts as open and is
	// closed. Showing the parent afterwards therefore doesn't bring it back.
	toggle_window(child);
	EXPECT_EQ(0, is_window_shown_or_pending(child));
	show_window(parent);
	EXPECT_EQ(0, get_show_window(child));
	toggle_window(child);
	EXPECT_EQ(1, get_show_window(child));
	toggle_window(child);
	EXPECT_EQ(0, get_show_window(child));
}

TEST_F(Gui, MovingClampsToTheScreen)
{
	// Clamping reads these globals. They are set to a fixed size so that the numbers in the table
	// hold, and put back at the end for the tests that follow.
	window_width = 1024;
	window_height = 768;
	// A titled window keeps 50 pixels in reach: x runs from 50 - 300 = -250 to 1024 - 50 = 974,
	// and y from 16, which leaves room for the title strip, to 768 - 50 = 718. A plain one keeps
	// only 20 pixels across, from -280 to 1004, and its y runs from 0 to 768.
	struct {
		uint32_t flags;
		int width, x, y;
		int expect_x, expect_y;
	} cases[] = {
		{titled, 300, -1000, -1000, 50 - 300, 16},
		{titled, 30, -1000, -1000, 0, 16}, // narrower than 50: all of it stays
		{titled, 300, 5000, 5000, 1024 - 50, 768 - 50},
		{plain, 300, -1000, 5000, 20 - 300, 768},
		{plain, 300, 5000, -5, 1024 - 20, 0},
	};
	for (const auto &c : cases) {
		int id = create_window("w", -1, 0, 0, 0, c.width, 100, c.flags);
		move_window(id, -1, 0, c.x, c.y);
		const window_record *win = get_window_record(id);
		EXPECT_EQ(c.expect_x, win->screen_x) << c.flags << " " << c.x;
		EXPECT_EQ(c.expect_y, win->screen_y) << c.flags << " " << c.y;
		destroy_window(id);
	}
	window_width = wintest::screen_width;
	window_height = wintest::screen_height;
}

TEST_F(Gui, MovingAParentMovesAllDescendantsAndResetsTheirAnchors)
{
	int root = create_window("root", -1, 0, 100, 100, 300, 300, plain);
	// Positions are relative to the parent: 100 + 10 puts the child at x 110, and 5 more put the
	// grandchild at 115.
	int child = create_window("child", root, 7, 10, 20, 100, 100, plain);
	int grandchild = create_window("grandchild", child, 7, 5, 5, 50, 50, plain);
	EXPECT_EQ(110, get_window_record(child)->screen_x);
	EXPECT_EQ(115, get_window_record(grandchild)->screen_x);
	// The root moves by 50 and 30, and both descendants move by the same amount: the child from
	// 110, 120 to 160, 150 and the grandchild from 115, 125 to 165, 155. Their anchor of 7 is
	// replaced by 0.
	move_window(root, -1, 0, 150, 130);
	EXPECT_EQ(160, get_window_record(child)->screen_x);
	EXPECT_EQ(150, get_window_record(child)->screen_y);
	EXPECT_EQ(165, get_window_record(grandchild)->screen_x);
	EXPECT_EQ(155, get_window_record(grandchild)->screen_y);
	EXPECT_EQ(0, get_window_record(child)->anchor);
	EXPECT_EQ(0, get_window_record(grandchild)->anchor);
}

TEST_F(Gui, ResizeKeepsTheMinimumAndBadMinimaChangeNothing)
{
	int id = create_window("w", -1, 0, 0, 0, 100, 100, plain);
	EXPECT_EQ(1, set_window_min_size(id, 80, 60));
	// Each side is raised to its minimum on its own, so 10 by 10 becomes 80 by 60.
	resize_window(id, 10, 10);
	EXPECT_EQ(80, get_window_record(id)->width);
	EXPECT_EQ(60, get_window_record(id)->height);
	// One negative side refuses the whole call, and the minimum set before stays.
	EXPECT_EQ(0, set_window_min_size(id, -1, 5));
	EXPECT_EQ(80, get_window_record(id)->min_width);
	EXPECT_EQ(0, set_window_min_size(id + 50, 1, 1)) << "no such window";
}

int handler_calls = 0;
int count_show(window_record *)
{
	return ++handler_calls;
}

TEST_F(Gui, HandlerSlotsOutsideTheTableAreRefused)
{
	int id = create_window("w", -1, 0, 0, 0, 100, 100, plain);
	EXPECT_EQ(nullptr, set_window_handler(id, 13, count_show));
	EXPECT_EQ(nullptr, set_window_handler(id, -1, count_show));
	// Null is also the answer when the slot was empty, so this result alone doesn't show that the
	// handler was stored. The next call does, by returning it as the previous one. The cast is
	// needed because a show handler has its own signature while the table returns the general
	// type.
	EXPECT_EQ(nullptr, set_window_handler(id, QVW_ON_SHOW, count_show)) << "no handler before";
	EXPECT_EQ(reinterpret_cast<window_handler>(count_show), set_window_handler(id, QVW_ON_SHOW, count_show));
	handler_calls = 0;
	show_window(id);
	// Setting the handler twice replaced it and didn't add a second call.
	EXPECT_EQ(1, handler_calls);
}

TEST_F(Gui, SelectingABehindWindowChangesNoOrder)
{
	int root = create_window("root", -1, 0, 0, 0, 100, 100, QVW_BEHIND);
	int a = create_window("a", -1, 0, 0, 0, 100, 100, plain);
	int b = create_window("b", -1, 0, 0, 0, 100, 100, plain);
	// A window behind the others gets a negative order made from its id. The 1 is added so that id
	// 0 gives -1 and not 0.
	EXPECT_EQ(-(root + 1), get_window_record(root)->z_order);
	int order_a = get_window_record(a)->z_order;
	int order_b = get_window_record(b)->z_order;
	// The result tells three cases apart: 0 when the window stays behind, 1 when it was raised,
	// and -1 for an invalid id.
	EXPECT_EQ(0, select_window(root));
	EXPECT_EQ(order_a, get_window_record(a)->z_order);
	EXPECT_EQ(order_b, get_window_record(b)->z_order);
	EXPECT_EQ(1, select_window(a));
	EXPECT_GT(get_window_record(a)->z_order, get_window_record(b)->z_order);
	EXPECT_EQ(-1, select_window(-1));
}

TEST_F(Gui, SelectingRaisesTheParentChainAndTheChildrenAboveIt)
{
	int parent = create_window("parent", -1, 0, 0, 0, 100, 100, plain);
	int child = create_window("child", parent, 0, 0, 0, 50, 50, plain);
	int other = create_window("other", -1, 0, 0, 0, 100, 100, plain);
	ASSERT_GT(get_window_record(other)->z_order, get_window_record(parent)->z_order);
	// Selecting a child also lifts its parent above "other", with the child still on top of the
	// parent. Otherwise the two could be separated by an unrelated window.
	select_window(child);
	EXPECT_GT(get_window_record(parent)->z_order, get_window_record(other)->z_order);
	EXPECT_GT(get_window_record(child)->z_order, get_window_record(parent)->z_order);
	select_window(parent);
	EXPECT_GT(get_window_record(child)->z_order, get_window_record(parent)->z_order) << "children above";
}

TEST_F(Gui, InvalidIdsGiveTheFailureValues)
{
	// One id below the table, one far above it and one just beyond the 127 slots it can use.
	for (int id : {-1, 0x7fff, 200}) {
		EXPECT_EQ(0, get_show_window(id));
		EXPECT_EQ(-1, mouse_in_window(id, 0, 0));
		EXPECT_EQ(-1, move_window(id, -1, 0, 0, 0));
		EXPECT_EQ(-1, init_window(id, -1, 0, 0, 0, 1, 1));
		EXPECT_EQ(-1, display_window(id));
		EXPECT_EQ(0u, set_window_flag(id, 1));
		EXPECT_EQ(0, set_window_color(id, 0, 1, 1, 1, 1));
		// These two return nothing to compare; the test only needs them to come back without
		// touching a record.
		destroy_window(id);
		show_window(id);
	}
	int id = create_window("w", -1, 0, 0, 0, 100, 100, plain);
	// The window is valid here, so the refusal comes from the colour index alone.
	EXPECT_EQ(0, set_window_color(id, 3, 1, 1, 1, 1));
	EXPECT_EQ(0, use_window_color(id, -1));
	EXPECT_EQ(-1, init_window(id, id + 40, 0, 0, 0, 10, 10)) << "invalid parent";
}

TEST_F(Gui, TheMouseIsInAWindowOnItsBodyAndTitleStrip)
{
	int id = create_window("w", -1, 0, 100, 100, 50, 40, titled);
	struct {
		// The right and bottom edges are exclusive: with x 100 and width 50, 149 is inside and 150
		// is not. The title strip adds 16 rows above the body, so 84 is inside and 83 is not.
		int x, y, inside;
	} cases[] = {{100, 100, 1}, {149, 139, 1}, {150, 100, 0}, {100, 140, 0}, {100, 84, 1}, {100, 83, 0}, {99, 100, 0}};
	for (const auto &c : cases)
		EXPECT_EQ(c.inside, mouse_in_window(id, c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(Gui, TheWindowScrollBarFollowsTheWindow)
{
	int id = create_window("w", -1, 0, 0, 0, 200, 300,
			       QVW_HAS_CLOSE | QVW_SIZABLE | QVW_SCROLLBAR | QVW_VISIBLE_AT_START);
	const window_record *win = get_window_record(id);
	widget_record *bar = widget_find(id, static_cast<uint32_t>(win->scroll_bar_id));
	ASSERT_NE(nullptr, bar);
	// The bar is 20 wide and sits at the right edge, 200 - 20 = 180. It leaves 20 pixels free at
	// the top and 20 at the bottom, so its height is 300 - 40 = 260.
	EXPECT_EQ(180, bar->x);
	EXPECT_EQ(20, bar->y);
	EXPECT_EQ(20, bar->width);
	EXPECT_EQ(260, bar->height);
	set_window_scroll_len(id, 1000);
	set_window_scroll_inc(id, 10);
	set_window_scroll_pos(id, 40);
	EXPECT_EQ(40, get_window_scroll_pos(id));
	// The offset is taken from the height of the bar, 260 - 30 = 230. It is kept on resizing,
	// where 400 - 40 - 30 gives 330.
	set_window_scroll_yoffset(id, 30);
	EXPECT_EQ(230, bar->height);
	resize_window(id, 200, 400);
	EXPECT_EQ(330, bar->height);
	EXPECT_FLOAT_EQ(400.0f, bar->scale) << "the visible length is the window height";
	// Colour 1 of the window is passed on to its scroll bar, so the two stay alike.
	set_window_color(id, 1, 0.1f, 0.2f, 0.3f, 0.0f);
	EXPECT_FLOAT_EQ(0.2f, bar->g);

	// A window without a scroll bar ignores the position and reports 0, so callers needn't check
	// for a bar first.
	int other = create_window("plain", -1, 0, 0, 0, 200, 300, plain);
	set_window_scroll_pos(other, 40);
	EXPECT_EQ(0, get_window_scroll_pos(other));
}

TEST_F(Gui, DestroyingFreesTheWidgetsAndTheTitleMenu)
{
	int id = create_window("w", -1, 0, 0, 0, 200, 300, QVW_HAS_TITLE | QVW_OPAQUE_OPTION);
	// The menu id has to be saved now, because the record can't be reached any more after
	// destroy_window.
	int menu = get_window_record(id)->title_menu_id;
	ASSERT_EQ(1, cm_is_valid(menu));
	label_add(id, nullptr, "text", 0, 0);
	button_add(id, nullptr, "OK", 0, 30);
	destroy_window(id);
	EXPECT_EQ(0, cm_is_valid(menu));
	EXPECT_EQ(nullptr, get_window_record(id));
	// Reads the table directly, since get_window_record gives null for the freed slot and would
	// hide a widget list left behind.
	EXPECT_EQ(nullptr, windows_list.records[id].widgets);
}

TEST_F(Gui, OpaqueChoiceWindowsFollowTheOptionAndTheTopmostIsKnown)
{
	int a = create_window("a", -1, 0, 0, 0, 100, 100, QVW_OPAQUE_OPTION | QVW_VISIBLE_AT_START);
	int b = create_window("b", -1, 0, 0, 0, 100, 100, QVW_OPAQUE_OPTION | QVW_VISIBLE_AT_START);
	// c is above the other two but doesn't have the option flag, so it must not be reported as the
	// topmost of them.
	int c = create_window("c", -1, 0, 0, 0, 100, 100, QVW_VISIBLE_AT_START);
	wintest::draw_all();
	EXPECT_EQ(b, top_opaque_option_window);
	// The order changes at once, but top_opaque_option_window is read only after another drawing
	// pass, which brings it up to date.
	select_window(a);
	wintest::draw_all();
	EXPECT_EQ(a, top_opaque_option_window);
	// The option is global. The next drawing copies it into solid_fill of the windows with the
	// flag, while c keeps its 0.
	opaque_window_backgrounds = 1;
	wintest::draw_all();
	EXPECT_EQ(1, get_window_record(a)->solid_fill);
	EXPECT_EQ(1, get_window_record(b)->solid_fill);
	EXPECT_EQ(0, get_window_record(c)->solid_fill);
	opaque_window_backgrounds = 0;
	wintest::draw_all();
	EXPECT_EQ(0, get_window_record(a)->solid_fill);
	// With both hidden the answer has to fall back to -1, although c is still on screen.
	hide_window(a);
	hide_window(b);
	wintest::draw_all();
	EXPECT_EQ(-1, top_opaque_option_window);
}

} // namespace
