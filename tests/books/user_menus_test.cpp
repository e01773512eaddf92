// User menus as a player meets them: ".menu" files read from the data
// folder and the configuration folder, their lines filtered, the bar's
// layout and what a click opens, the settings words, Show Commands
// printing instead of running, the title strip coming back near the
// screen edge, a reload waiting for the open menu to close, and the bar
// with an open menu drawn.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "books/user_menus.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/window_fixture.h"
#include "io/qvpathwrapper.h"
#include "support/console_lines.h"
#include "support/test_support.h"

namespace
{

// When named is false the loop checks only the answer of parse_user_menu(), so name and texts then
// count for nothing.
struct parse_case {
	const char *bytes;
	bool named;
	const char *name;
	std::vector<std::string> texts;
};

TEST(MenuFiles, NameAndKeptLines)
{
	// The first line is the menu's name, and an empty one, with or without a carriage return,
	// means no menu. In the fifth case six lines follow the name and four texts remain. "Sit "
	// keeps the space before its bars, and the last line counts although no newline ends it.
	const parse_case cases[] = {
		{"", false, "", {}},
		{"\nSit || #sit\n", false, "", {}},
		{"\r\nSit || #sit\n", false, "", {}},
		{"Emotes", true, "Emotes", {}},
		{"Emotes\r\nSit || #sit\r\n\r\n## note\n ## note\n||||\nWave||#wave", true, "Emotes",
		 {"Sit ", "<Error: invalid line>", "--", "Wave"}},
		{"Caf\xe9\n\n\nBoire||#boire <quoi>\n", true, "Caf\xe9", {"Boire"}},
	};
	for (const parse_case &c : cases) {
		// The size comes from strlen(), so the closing zero byte is not part of the file. The cast
		// is needed only because fmemopen() takes a non-const pointer; mode "rb" writes nothing.
		FILE *f = fmemopen(const_cast<char *>(c.bytes), strlen(c.bytes), "rb");
		// fmemopen() may refuse a buffer of size 0, so the empty case reads a new temporary file.
		if (!strlen(c.bytes))
			f = tmpfile();
		ASSERT_NE(nullptr, f);
		User_Menu menu;
		EXPECT_EQ(c.named, parse_user_menu(f, &menu)) << c.bytes;
		fclose(f);
		if (!c.named)
			continue;
		EXPECT_EQ(c.name, menu.name);
		std::vector<std::string> texts;
		// The text of an invalid line comes from um_invalid_line_str, so it is swapped for a fixed
		// marker that the table can hold.
		for (const Command_Line &line : menu.menu_lines)
			texts.push_back(line.get_text() == um_invalid_line_str ? "<Error: invalid line>" : line.get_text());
		EXPECT_EQ(c.texts, texts) << c.bytes;
	}
}

// The tests all work on the one container of get_instance(), so whatever one of them changes would
// reach the next without reset(), which runs before and after each test.
class UserMenus : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_chat_history();
	}
	// The data folder is new for each test, but the configuration folder is shared by the whole
	// suite, so menus left there by an earlier test are removed before the container is reset.
	void SetUp() override
	{
		wintest::Gui::SetUp();
		saved_datadir_ = datadir;
		set_datadir((data_.path() + "/").c_str());
		qvtest::run(std::string("rm -f ") + get_path_config() + "*.menu");
		reset();
	}
	// The bar's window and menu are destroyed by id, so this happens before the base class takes
	// its own state down.
	void TearDown() override
	{
		reset();
		set_datadir(saved_datadir_.c_str());
		wintest::Gui::TearDown();
	}
	// The container as at start-up, its old bar gone with the windows.
	static void reset()
	{
		User_Menu_Container &c = get_instance();
		// An open context menu is closed first, because the next calls delete the menus it may be
		// showing.
		cm_check_close(1);
		c.delete_menus();
		// An id of -1 means none. It has to be caught before the cast, which would turn it into a
		// huge unsigned number.
		if (c.bar_menu_id >= 0)
			cm_destroy(static_cast<size_t>(c.bar_menu_id));
		if (c.window_id >= 0)
			destroy_window(c.window_id);
		// With both ids at -1 a second reset() finds nothing to destroy.
		c.window_id = c.bar_menu_id = -1;
		c.show_title = c.draw_border = c.standard_menus = 1;
		c.small_font = c.show_commands = 0;
		c.saved_x = c.saved_y = 100;
		c.was_opened = c.reload_pending = false;
		c.menu_queue.clear();
		user_menus_ready = 0;
	}
	void data_menu(const std::string &file, const std::string &text)
	{
		qvtest::write_file(data_.path() + "/" + file, text);
	}
	// No slash is added here: get_path_config() has to end with one, as the "rm" pattern in
	// SetUp() also expects.
	static void config_menu(const std::string &file, const std::string &text)
	{
		qvtest::write_file(std::string(get_path_config()) + file, text);
	}
	static std::vector<std::string> names()
	{
		std::vector<std::string> n;
		for (const User_Menu &m : get_instance().menus)
			n.push_back(m.name);
		return n;
	}
	// As a member it outlives TearDown(), which has put the old datadir back by then.
	qvtest::TempDir data_;
	std::string saved_datadir_;
};

TEST_F(UserMenus, DataFolderFirstThenConfiguration)
{
	// "b.menu" is written before "a.menu", yet Emotes must come first, so the order does not
	// follow creation. The text file, the name with a leading dot and the file with an empty first
	// line must all be left out.
	data_menu("b.menu", "Village\nSaluer || Bonjour <nom> !\n");
	data_menu("a.menu", "Emotes\nAssis || #sit\n");
	data_menu("notes.txt", "Pas un menu\nx||y\n");
	data_menu(".cache.menu", "Cach\xe9\nx||y\n");
	config_menu("mine.menu", "Les miens\n");
	config_menu("empty.menu", "\nx||y\n");
	User_Menu_Container &c = get_instance();
	c.reload();
	EXPECT_EQ((std::vector<std::string>{"Emotes", "Village", "Les miens"}), names());
	// Three is the count of menus, one past the last index, and stands for "over no menu".
	EXPECT_EQ(3, c.hover_index);
	// A menu without lines shows its name but has nothing to open.
	EXPECT_EQ(-1, c.menus[2].menu_id);
	EXPECT_TRUE(cm_is_valid(static_cast<size_t>(c.menus[0].menu_id)));
	// Without the standard menus only the configuration folder counts, and the reload replaces the
	// list instead of adding to it.
	c.standard_menus = 0;
	c.reload();
	EXPECT_EQ((std::vector<std::string>{"Les miens"}), names());
}

TEST_F(UserMenus, LayoutAndWhatTheMouseIsOver)
{
	User_Menu_Container &c = get_instance();
	// Bare menus with widths set by hand keep the numbers independent of any font.
	c.menus.resize(2);
	c.menus[0].name_width = 40;
	c.menus[1].name_width = 60;
	EXPECT_EQ(4, c.name_x(0));
	// 4 + 40 + 10: the left margin, the first name and the gap.
	EXPECT_EQ(54, c.name_x(1));
	c.compute_bar_width();
	EXPECT_EQ(2 * 10 - 2 + 100, c.bar_width);
	const struct {
		// The second name starts at 54 but is hit from 49 on, 5 pixels earlier. 118, the bar's
		// width, still hits it; from 119 on the answer is 2, the count of menus.
		int mx, index;
	} cases[] = {{0, 0}, {48, 0}, {49, 1}, {118, 1}, {119, 2}, {500, 2}};
	for (const auto &k : cases)
		EXPECT_EQ(k.index, c.menu_at(k.mx)) << k.mx;
	c.small_font = 1;
	EXPECT_EQ(29, c.layout_width(0)); // 40 x 8/11 = 29.09
	EXPECT_EQ(4 + 29 + 10, c.name_x(1));
	c.menus.clear();
	EXPECT_EQ(0, c.menu_at(30));
}

TEST_F(UserMenus, SettingsWords)
{
	User_Menu_Container &c = get_instance();
	// The lowest bit is clear, so the whole call is ignored, the position included. 0x1F below
	// differs only in that bit.
	set_user_menus_options(300, 40, 0x1E);
	EXPECT_FALSE(c.was_opened);
	EXPECT_EQ(100, c.saved_x);
	EXPECT_EQ(0, c.small_font);
	set_user_menus_options(300, 40, 0x1F);
	EXPECT_TRUE(c.was_opened);
	EXPECT_EQ(300, c.saved_x);
	EXPECT_EQ(40, c.saved_y);
	EXPECT_EQ(1, c.small_font);
	set_user_menus_options(310, 50, 0x01);
	EXPECT_EQ(0, c.show_title + c.draw_border + c.small_font + c.standard_menus);
	int x = 0, y = 0;
	uint32_t bits = 0;
	get_user_menus_options(&x, &y, &bits);
	EXPECT_EQ(310, x);
	EXPECT_EQ(50, y);
	EXPECT_EQ(0x01u, bits);
	c.show_title = c.small_font = 1;
	c.show_commands = 1; // never stored
	c.open_window();
	// Once the window exists the answer follows it: 222, 111 and not the 310, 50 stored before.
	move_window(c.window_id, -1, 0, 222, 111);
	get_user_menus_options(&x, &y, &bits);
	EXPECT_EQ(222, x);
	EXPECT_EQ(111, y);
	// 0x01 plus one bit each for show_title and small_font.
	EXPECT_EQ(0x0Bu, bits);
}

TEST_F(UserMenus, ClickOpensTheMenuUnderTheMouseAndChoosingQueues)
{
	data_menu("a.menu", "Emotes\nAssis || #sit\nDanser||#dance||#bow\n");
	data_menu("b.menu", "Village\nSaluer || Bonjour <nom> !\n");
	user_menus_ready = 1;
	enable_user_menus = 0;
	// Starting from 0, this call opens the bar; the second one at the end hides it and empties the
	// queue.
	toggle_user_menus(&enable_user_menus);
	User_Menu_Container &c = get_instance();
	window_record *bar = get_window_record(c.window_id);
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(0x66B3u, bar->window_flags & 0xFFFFu);
	EXPECT_EQ(c.bar_width, bar->width);
	EXPECT_EQ(26, bar->height);
	const int second = c.name_x(1);
	left_click_at(bar->screen_x + second + 2, bar->screen_y + 5);
	EXPECT_EQ(c.menus[1].menu_id, cm_shown_menu());
	// Placed under the name.
	window_record *menu_win = get_window_record(cm_window_id());
	ASSERT_NE(nullptr, menu_win);
	EXPECT_EQ(bar->screen_x + second, menu_win->screen_x);
	EXPECT_EQ(bar->screen_y + bar->height, menu_win->screen_y);
	// Moving along the bar switches to the menu under the mouse.
	EXPECT_EQ(2, c.menu_at(5));
	// With a menu shown, menu_at() does more than look up: the call for x = 5, over the first
	// name, has put up menu 0.
	EXPECT_EQ(c.menus[0].menu_id, cm_shown_menu());
	cm_check_close(1);
	// The second line is chosen first to show that the queue keeps the order of choosing. Its two
	// commands become two entries, and " #sit" keeps the space after its bars.
	c.menus[0].menu_lines[1].add_to_queue(&c.menu_queue);
	c.menus[0].menu_lines[0].add_to_queue(&c.menu_queue);
	EXPECT_EQ((std::vector<std::string>{"#dance", "#bow", " #sit"}), c.menu_queue.get_commands());
	toggle_user_menus(&enable_user_menus);
	EXPECT_EQ(0, enable_user_menus);
	EXPECT_EQ(0u, c.menu_queue.size());
	EXPECT_EQ(0, get_show_window(c.window_id));
}

TEST_F(UserMenus, ShowCommandsPrintsAndRunsNothing)
{
	data_menu("b.menu", "Village\nSaluer || Bonjour <nom> !\n");
	User_Menu_Container &c = get_instance();
	c.open_window();
	c.show_commands = 1;
	c.menus[0].menu_lines[0].add_to_queue(&c.menu_queue);
	c.display();
	EXPECT_EQ(0u, c.menu_queue.size());
	EXPECT_EQ(" Bonjour <nom> !", qvtest::last_console_line());
	// The popup may never have been made, with an id below 0, or exist hidden; both pass.
	EXPECT_TRUE(c.menu_queue.popup().window_id < 0 || !get_show_window(c.menu_queue.popup().window_id));
}

TEST_F(UserMenus, TitleStripComesBackNearTheEdge)
{
	User_Menu_Container &c = get_instance();
	c.show_title = 0;
	c.open_window();
	window_record *bar = get_window_record(c.window_id);
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(0u, bar->window_flags & QVW_HAS_TITLE);
	// A first frame far from the edge proves that display() leaves the strip off when there is no
	// need for it.
	c.display();
	EXPECT_EQ(0u, bar->window_flags & QVW_HAS_TITLE);
	// Where a drag can leave it: 19 pixels of it still on the screen.
	bar->screen_x = wintest::screen_width - 19;
	c.display();
	EXPECT_NE(0u, bar->window_flags & QVW_HAS_TITLE);
	EXPECT_EQ(1, c.show_title);
}

TEST_F(UserMenus, BarMenuLines)
{
	User_Menu_Container &c = get_instance();
	c.open_window();
	window_record *bar = get_window_record(c.window_id);
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(-1, bar->title_menu_id);
	// The bar sits at 16 so that removing the strip can move it up to 0 and restoring it brings it
	// back to 16.
	move_window(c.window_id, -1, 0, 50, 16);
	ASSERT_EQ(16, bar->screen_y);
	c.show_title = 0;
	c.bar_menu_option(4);
	EXPECT_EQ(0u, bar->window_flags & QVW_HAS_TITLE);
	EXPECT_EQ(0, bar->screen_y);
	c.show_title = 1;
	c.bar_menu_option(4);
	EXPECT_NE(0u, bar->window_flags & QVW_HAS_TITLE);
	EXPECT_EQ(16, bar->screen_y);
	c.draw_border = 0;
	c.bar_menu_option(5);
	EXPECT_EQ(0u, bar->window_flags & QVW_DRAW_BORDER);
	config_menu("late.menu", "Tard\nx||#y\n");
	// A file written after the bar was opened stays unknown until option 11 reloads.
	EXPECT_TRUE(names().empty());
	c.bar_menu_option(11);
	EXPECT_EQ((std::vector<std::string>{"Tard"}), names());
	// Reload while a menu is shown waits for the next frame without it.
	cm_open_menu(static_cast<size_t>(c.menus[0].menu_id), c.window_id, 0);
	config_menu("later.menu", "Plus tard\nx||#y\n");
	c.bar_menu_option(11);
	EXPECT_TRUE(c.reload_pending);
	// The old list must survive while its menu is on screen; display() reloads once that menu is
	// closed.
	EXPECT_EQ(1u, c.menus.size());
	cm_check_close(1);
	c.display();
	EXPECT_FALSE(c.reload_pending);
	EXPECT_EQ(2u, c.menus.size());
}

TEST_F(UserMenus, BarWithAnOpenMenuDrawn)
{
	data_menu("a.menu", "Emotes\nAssis || #sit\n--\nDanser||#dance\n");
	data_menu("b.menu", "Village\nSaluer || Bonjour <nom> !\n");
	User_Menu_Container &c = get_instance();
	c.open_window();
	window_record *bar = get_window_record(c.window_id);
	ASSERT_NE(nullptr, bar);
	left_click_at(bar->screen_x + c.name_x(0) + 2, bar->screen_y + 5);
	ASSERT_EQ(c.menus[0].menu_id, cm_shown_menu());
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "user_menus").empty());
	// Some white text of the open menu's name on the bar.
	bool white = false;
	// Only the columns of the first name are searched, and one white pixel is enough, so the shape
	// of the letters does not matter.
	for (int x = bar->screen_x + 4; x < bar->screen_x + 4 + c.menus[0].name_width; x++)
		for (int y = bar->screen_y + 4; y < bar->screen_y + 20; y++)
			white = white || f.is(x, y, 255, 255, 255, 40);
	EXPECT_TRUE(white);
}

} // namespace
