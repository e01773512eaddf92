// Context menus: lines and separators, the menu table, placement at the
// screen edges, which attachment a right click opens, bound lines and
// choosing.
#include "gui/window_fixture.h"
#include "chat/buddy.h"
#include "hud/gamewin.h"
#include "items/items.h"

namespace
{

using wintest::Gui;

// A window with just this flag is shown from the start and has no title strip, so a right click
// inside it reaches the body's attachments. Tests that need the strip add QVW_HAS_TITLE.
const uint32_t body_only = QVW_VISIBLE_AT_START;

// Serves as the change function of the option registered below: it negates the option's variable
// through the pointer, so one call turns 0 into 1 and a second call turns it back.
void flip(int *var)
{
	*var = !*var;
}

// Last line index that choose() received. It outlives a test, so a test sets it to -1 before
// clicking and then reads whether the handler ran.
int chosen = -1;
int chosen_widget = -2;
int choose(window_record *, int widget_id, int, int, int option)
{
	chosen = option;
	chosen_widget = widget_id;
	return 1;
}

class Menus : public Gui
{
protected:
	// The made list can hold an id that a test has already destroyed, or the same id twice after a
	// slot was reused, so cm_destroy is also called here on ids that are no longer valid.
	void TearDown() override
	{
		for (size_t id : made)
			cm_destroy(id);
		made.clear();
		Gui::TearDown();
	}
	// Menus made here are recorded for TearDown. Passing nullptr as the handler leaves the menu to
	// its bound lines alone.
	size_t make(const char *text, cm_menu_handler handler = choose)
	{
		size_t id = cm_create(text, handler);
		made.push_back(id);
		return id;
	}
	// All menus are drawn in one shared window, so its size and position describe whichever menu
	// was opened last. Read them after cm_open_menu.
	static const window_record *menu_window() { return get_window_record(cm_window_id()); }
	// Draws the menu window (which highlights the line under the mouse)
	// and left-clicks where the mouse is.
	static int choose_at(int x, int y)
	{
		mouse_at(x, y);
		wintest::draw_all();
		return click_in_windows(x, y, QV_MOUSE_LEFT);
	}
	std::vector<size_t> made;
};

TEST_F(Menus, TextsSplitIntoLinesAndSeparators)
{
	// A line of "--" becomes a separator, and neither the final newline here nor the blank line in
	// the next menu adds an entry.
	size_t id = make("Copy\n--\nPaste\n");
	size_t two = make("Un\n\nDeux");
	cm_open_menu(id, -1, -1);
	std::string listing;
	testing::internal::CaptureStdout();
	cm_dump_info();
	listing = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, listing.find("    [Copy] ungreyed normal\n    [--] ungreyed separator\n    [Paste] ungreyed normal\n"))
		<< listing;
	EXPECT_NE(std::string::npos, listing.find("    [Un] ungreyed normal\n    [Deux] ungreyed normal\n")) << listing;
	EXPECT_EQ(static_cast<int>(id), cm_shown_menu());
	(void)two;
}

TEST_F(Menus, TheTableGrowsBeyondTwentyAndReusesFreedIds)
{
	std::vector<size_t> ids;
	// Fill the free slots below 20, then one more.
	while (true) {
		// Ids start at 0 and some slots may be taken already, so the loop runs until it is handed
		// id 20 instead of counting 21 creations.
		size_t id = make("x");
		ids.push_back(id);
		if (id >= 20)
			break;
	}
	EXPECT_EQ(20u, ids.back()) << "the 21st menu";
	// After growing from 20 to 40 entries the last possible id is 39, so 40 is the first one
	// outside the table.
	EXPECT_EQ(0, cm_is_valid(40)) << "table of 40";
	// An id from the middle leaves a hole in the table, and the next creation must fill that hole
	// before it takes a slot at the end.
	size_t freed = ids[ids.size() / 2];
	cm_destroy(freed);
	EXPECT_EQ(0, cm_is_valid(freed));
	EXPECT_EQ(freed, make("y"));
	EXPECT_EQ(0, cm_is_valid(static_cast<size_t>(-1)));
}

TEST_F(Menus, BindingALineWidensTheMenuBySixteenPixels)
{
	size_t id = make("Option A\nOption B");
	int flag = 0;
	cm_open_menu(id, -1, -1);
	int width = menu_window()->width;
	// The menu is closed and opened again because the width is compared between two openings, one
	// before the binding and one after it.
	cm_check_close(1);
	cm_bind_bool(id, 1, &flag, nullptr);
	cm_open_menu(id, -1, -1);
	EXPECT_EQ(width + 16, menu_window()->width);
	EXPECT_EQ(0, cm_bind_bool(id, 2, &flag, nullptr)) << "no such line";
	EXPECT_EQ(0, cm_set_greyed(id, 5, 1));
	EXPECT_EQ(0, cm_set_menu_colour(id, 4, 1, 1, 1));
}

TEST_F(Menus, MenusOpenAtTheMouseAndFlipAtTheScreenEdges)
{
	size_t id = make("Un\nDeux\nTrois");
	struct {
		int x, y;
		bool left, up;
	} cases[] = {
		{100, 100, false, false},
		{wintest::screen_width - 10, 100, true, false},
		{100, wintest::screen_height - 10, false, true},
	};
	for (const auto &c : cases) {
		mouse_at(c.x, c.y);
		cm_open_menu(id, -1, -1);
		const window_record *win = menu_window();
		// A flipped menu ends at the mouse instead of starting there: with the mouse 10 pixels
		// from the right edge, its left side lies one menu width to the left of the mouse. The
		// same holds for the height at the bottom edge.
		EXPECT_EQ(c.left ? c.x - win->width : c.x, win->screen_x) << c.x;
		EXPECT_EQ(c.up ? c.y - win->height : c.y, win->screen_y) << c.y;
		cm_check_close(1);
	}
}

TEST_F(Menus, ARightClickOpensTheWidgetThenTheRegionThenTheWindowMenuAndTheTitleMenuOnTheStrip)
{
	// In screen coordinates the body covers x 100 to 400 and y 100 to 300, the widget 110 to 150
	// both ways and the region 100 to 250 both ways. The point 130,130 is in all three and must
	// give the widget's menu, while y = 90 is on the title strip.
	int win = create_window("w", -1, 0, 100, 100, 300, 200, QVW_HAS_TITLE | body_only);
	uint32_t widget = widget_add(win, 5, nullptr, 10, 10, 40, 40, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	size_t widget_menu = make("w");
	size_t region_menu = make("r");
	size_t window_menu = make("f");
	cm_attach_widget(widget_menu, win, static_cast<int>(widget));
	cm_attach_region(region_menu, win, 0, 0, 150, 150);
	cm_attach_window(window_menu, win);
	struct {
		int x, y, menu;
	} cases[] = {
		{130, 130, static_cast<int>(widget_menu)},
		{220, 220, static_cast<int>(region_menu)},
		{350, 250, static_cast<int>(window_menu)},
		{200, 90, get_window_record(win)->title_menu_id},
		// Widget edges: left and top outside, right and bottom inside.
		{110, 130, static_cast<int>(region_menu)},
		{150, 150, static_cast<int>(widget_menu)},
		// Region edges are outside on every side.
		{250, 130, static_cast<int>(window_menu)},
		{100, 130, static_cast<int>(window_menu)},
	};
	for (const auto &c : cases) {
		// The 0 means that no window took the click: it was used up by opening the menu.
		EXPECT_EQ(0, right_click_at(c.x, c.y)) << c.x << "," << c.y;
		EXPECT_EQ(c.menu, cm_shown_menu()) << c.x << "," << c.y;
		// Without this the next right click would find a menu up and would just close it.
		cm_check_close(1);
	}
	size_t second = make("second");
	cm_attach_window(second, win);
	right_click_at(350, 250);
	EXPECT_EQ(static_cast<int>(window_menu), cm_shown_menu()) << "the first whole-window menu stays";
}

TEST_F(Menus, ARightClickWhileAMenuIsUpOnlyClosesIt)
{
	int win = create_window("w", -1, 0, 100, 100, 300, 200, body_only);
	size_t id = make("Un");
	cm_attach_window(id, win);
	size_t other = make("Autre");
	cm_open_menu(other, -1, -1);
	ASSERT_EQ(static_cast<int>(other), cm_shown_menu());
	EXPECT_EQ(0, right_click_at(200, 200));
	EXPECT_EQ(-1, cm_shown_menu()) << "closed, nothing new opened";
	EXPECT_EQ(0, right_click_at(200, 200));
	EXPECT_EQ(static_cast<int>(id), cm_shown_menu());
	// The menu opened at 200,200 and extends right and down, so 150,280 is outside it but still
	// inside the window.
	EXPECT_EQ(win, left_click_at(150, 280)) << "a click elsewhere goes to the window";
	EXPECT_EQ(-1, cm_shown_menu()) << "and the menu closes after it";
	EXPECT_EQ(win, click_in_windows(200, 200, QV_MOUSE_RIGHT | KEY_MOD_SHIFT)) << "a modified right click is a click";
}

TEST_F(Menus, ChoosingALineCallsTheHandlerWithTheOpener)
{
	int win = create_window("w", -1, 0, 100, 100, 300, 200, body_only);
	uint32_t widget = widget_add(win, 5, nullptr, 10, 10, 40, 40, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	size_t id = make("Un\nDeux\nTrois");
	cm_attach_widget(id, win, static_cast<int>(widget));
	right_click_at(120, 120);
	const window_record *menu = menu_window();
	ASSERT_TRUE(menu->shown);
	chosen = -1;
	// Second line: border 5 + line_sep 3 + one step of 17.4.
	int line_y = menu->screen_y + 5 + 3 + 17 + 8;
	EXPECT_EQ(cm_window_id(), choose_at(menu->screen_x + 20, line_y));
	EXPECT_EQ(1, chosen);
	// The handler is told which widget was right-clicked, so one menu can serve several widgets.
	EXPECT_EQ(static_cast<int>(widget), chosen_widget);
	EXPECT_EQ(-1, cm_shown_menu()) << "closed after the choice";
}

TEST_F(Menus, BoundLinesFlipTheirFlagAndGreyedLinesAndSeparatorsDoNothing)
{
	// With no handler, a change of the flag can come from the binding alone.
	size_t id = make("Drapeau\n--\nGris", nullptr);
	int flag = 0;
	cm_bind_bool(id, 0, &flag, nullptr);
	cm_set_greyed(id, 2, 1);
	mouse_at(100, 100);
	cm_open_menu(id, -1, -1);
	const window_record *menu = menu_window();
	const int x = menu->screen_x + 30;
	const int first = menu->screen_y + 5 + 3 + 8;
	choose_at(x, first);
	EXPECT_EQ(1, flag);
	// The offsets grow by 12, less than the 17 of a text line, because the separator takes less
	// height.
	for (int y : {first + 12, first + 24}) { // the separator, the greyed line
		mouse_at(100, 100);
		// The menu is opened anew for each try, since an earlier click may have closed it.
		cm_open_menu(id, -1, -1);
		choose_at(x, y);
		EXPECT_EQ(1, flag) << y;
	}
	// A right click on a highlighted line chooses it too.
	mouse_at(100, 100);
	cm_open_menu(id, -1, -1);
	mouse_at(x, first);
	wintest::draw_all();
	click_in_windows(x, first, QV_MOUSE_RIGHT);
	EXPECT_EQ(0, flag);
}

TEST_F(Menus, BoundLinesWithAnOptionNameToggleTheOption)
{
	int option_value = 0;
	// The option is tied to the same variable as the menu line. If choosing the line both flipped
	// the variable and ran the option's function, the value would end at 0 instead of 1.
	add_var(OPT_BOOL, "cm_test_flag", "cmtf", &option_value, flip, 0, "Test", "Test flag", 0);
	size_t id = make("Option", nullptr);
	cm_bind_bool(id, 0, &option_value, "cm_test_flag");
	mouse_at(100, 100);
	cm_open_menu(id, -1, -1);
	choose_at(menu_window()->screen_x + 30, menu_window()->screen_y + 5 + 3 + 8);
	EXPECT_EQ(1, option_value);
	// The option list holds a pointer to a local variable, so it must be emptied before the test
	// returns.
	free_vars();
}

TEST_F(Menus, ReplacingLinesWithANullHandlerRemovesTheHandler)
{
	size_t id = make("Un");
	cm_replace_lines(id, "Deux\nTrois", nullptr);
	chosen = -1;
	mouse_at(100, 100);
	cm_open_menu(id, -1, -1);
	choose_at(menu_window()->screen_x + 30, menu_window()->screen_y + 5 + 3 + 8);
	// The menu was made with choose as its handler, so an unchanged -1 shows that the replacement
	// took the handler away too.
	EXPECT_EQ(-1, chosen);
	EXPECT_EQ(0, cm_replace_lines(4242, "x", nullptr));
}

TEST_F(Menus, DestroyingTheShownMenuHidesTheMenuWindow)
{
	size_t id = make("Un");
	cm_open_menu(id, -1, -1);
	ASSERT_EQ(static_cast<int>(id), cm_shown_menu());
	cm_destroy(id);
	EXPECT_EQ(0, get_show_window(cm_window_id()));
	// The window outlives the menu, so it must not keep a pointer to the destroyed one. The frame
	// drawn next runs with no menu set.
	EXPECT_EQ(nullptr, menu_window()->user_data);
	wintest::draw_all();
}

TEST_F(Menus, AttachmentsOfADestroyedMenuOrWidgetAreGone)
{
	int win = create_window("w", -1, 0, 100, 100, 300, 200, body_only);
	uint32_t widget = widget_add(win, 5, nullptr, 10, 10, 40, 40, 0, 1.0f, -1, -1, -1, nullptr, nullptr);
	size_t id = make("Un");
	cm_attach_widget(id, win, static_cast<int>(widget));
	widget_destroy(win, widget);
	// Detaching returns 0 when there is nothing left to detach, which is how the test sees that an
	// attachment has gone.
	EXPECT_EQ(0, cm_detach_widget(win, static_cast<int>(widget))) << "widget destruction detached it";
	cm_attach_window(id, win);
	cm_attach_region(id, win, 0, 0, 10, 10);
	cm_destroy(id);
	EXPECT_EQ(0, cm_detach_window(win));
	EXPECT_EQ(0, cm_detach_regions(win));
	EXPECT_EQ(0, cm_attach_window(id, win)) << "invalid id";
}

TEST_F(Menus, TheTitleMenuHidesTheGameWindowsAndFlipsTheOpaqueBackground)
{
	game_window_id = create_window("Game", -1, 0, 0, 0, 800, 600, QVW_BEHIND | QVW_VISIBLE_AT_START);
	int win = create_window("w", game_window_id, 0, 100, 100, 300, 200,
				QVW_HAS_TITLE | QVW_MOVABLE | QVW_OPAQUE_OPTION | body_only);
	int plain_title = create_window("p", game_window_id, 0, 450, 100, 300, 200, QVW_HAS_TITLE | body_only);
	const window_record *w = get_window_record(win);
	ASSERT_EQ(0, w->solid_fill);
	const int step = 17; // 18 x 0.8 + 3, rounded down
	struct {
		int window, x, line;
	} picks[] = {{win, 200, 1}, {plain_title, 550, 1}};
	for (const auto &p : picks) {
		right_click_at(p.x, 92);
		ASSERT_EQ(get_window_record(p.window)->title_menu_id, cm_shown_menu());
		const window_record *menu = menu_window();
		choose_at(menu->screen_x + 30, menu->screen_y + 5 + 3 + step * p.line + 8);
	}
	EXPECT_EQ(1, w->solid_fill) << "line 1 is bound to the window's own flag";
	EXPECT_EQ(0, get_window_record(plain_title)->solid_fill) << "greyed without the opaque choice";

	// The hide-all line acts on the game windows it knows (the inventory
	// and the buddy list stand for them here).
	items_win = win;
	buddy_win = plain_title;
	right_click_at(200, 92);
	const window_record *menu = menu_window();
	choose_at(menu->screen_x + 30, menu->screen_y + 5 + 3 + 8);
	EXPECT_EQ(0, get_show_window(win)) << "Hide Windows";
	EXPECT_EQ(0, get_show_window(plain_title));
	// The first call came from the menu line and hid both windows. This second one brings back the
	// windows that were hidden.
	hide_or_restore_all_windows();
	EXPECT_EQ(1, get_show_window(win)) << "and back";
	EXPECT_EQ(1, get_show_window(plain_title));
	// These globals outlive the test, so they are reset to keep later tests from acting on window
	// ids that no longer exist.
	items_win = buddy_win = -1;
	game_window_id = -1;
}

} // namespace
