// The astrology window built and drawn directly (nothing in the client hands
// it texts): the texts it recognises and the values it reads from them, the
// amplitudes and their clamp, the window fitted to the mode, its Ok button
// and title menu lines, the copy printed to the console, and the gauges
// drawn for real (Mesa under Xvfb, read back; screens under build/screens/).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/astrology.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "gui/window_fixture.h"
#include "items/items.h"
#include "support/main_log.h"

namespace
{

const char predictor_text[] = "\x8a" "Attack bonus, 20 Minutes: 5, 40 Minutes: -3, 60 Minutes: 12";

class Astrology : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		static bool started = false;
		if (!started) {
			started = true;
			qvtest::make_dirs(get_path_config());
			init_logging("log");
		}
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		astro_win = -1;
		astro_always_print = 0;
		astro_kind = 0;
		own_stats.attack_skill.base = 200;  // amplitude 10
		own_stats.defense_skill.base = 100; // amplitude 5
		init_chat_history();
		qvtest::take_main_log();
	}
	void TearDown() override
	{
		free_astrology_text();
		wintest::Gui::TearDown();
		astro_win = -1;
	}
	static std::string line(int back = 0)
	{
		int i = chat_history_last - back;
		return i >= 0 ? std::string(chat_history[i].text) : "";
	}
};

struct parse_case {
	const char *text;
	int mode, kind;
	const char *title;
	int values[3];
	const char *lines[3];
};

TEST_F(Astrology, RecognisedTextsSetTheModeKindTitleAndValues)
{
	const parse_case cases[] = {
		{predictor_text, 1, 5, "Attack bonus predictor", {5, -3, 12},
		 {"20 Minutes: 5", "40 Minutes: -3", "60 Minutes: 12"}},
		{"xDefense bonus, 20 Minutes: +7 40 Minutes: 0 60 Minutes: x", 1, 6, "Defense bonus predictor", {7, 0, 0},
		 {"20 Minutes: 7", "40 Minutes: 0", "60 Minutes: 0"}},
		// No comma: the name is the rest of the text.
		{"-Failure 20 Minutes: 2", 1, 14, "Failure 20 Minutes: 2 predictor", {2, 0, 0},
		 {"20 Minutes: 2", "40 Minutes: 0", "60 Minutes: 0"}},
		{"Att: 12 Def: -4", 0, 0, "Att/Def indicator", {12, -4, 0}, {"Attack: 12", "Defense: -4", nullptr}},
		{"To hit: 3, To damage: 9", 0, 1, "Criticals indicator", {3, 9, 0}, {"To hit: 3", "To damage: 9", nullptr}},
		{"Acc: -2 Magic: 4", 0, 2, "Acc/magic indicator", {-2, 4, 0}, {"Accuracy: -2", "Magic: 4", nullptr}},
		{"Harvest Events Increase: 45 Degrade: 300", 0, 3, "Harvest events inc./degrade indicator", {45, 300, 0},
		 {"Harvest events increase: 45", "Degrade: 300", nullptr}},
		{"Make rare: 100 Failure: 3", 0, 4, "Make rare/failure indicator", {100, 3, 0},
		 {"Make rare: 100", "Failure: 3", nullptr}},
		// The second label is searched after the first: before it, it is missing.
		{"Def: 8 Att: 6", 0, 0, "Att/Def indicator", {6, 0, 0}, {"Attack: 6", "Defense: 0", nullptr}},
		// The first label of the table's order wins.
		{"Acc: 1 Magic: 2 Att: 3 Def: 4", 0, 0, "Att/Def indicator", {3, 4, 0}, {"Attack: 3", "Defense: 4", nullptr}},
		// Numbers past the int range stop at its ends.
		{"Att: 4294967296 Def: -2147483649", 0, 0, "Att/Def indicator", {2147483647, -2147483647 - 1, 0},
		 {"Attack: 2147483647", "Defense: -2147483648", nullptr}},
		{"xDefense bonus, 20 Minutes: 2147483648 40 Minutes: 1 60 Minutes: 2", 1, 6, "Defense bonus predictor",
		 {2147483647, 1, 2}, {"20 Minutes: 2147483647", "40 Minutes: 1", "60 Minutes: 2"}},
	};
	for (const parse_case &c : cases) {
		SCOPED_TRACE(c.text);
		ASSERT_EQ(1, parse_astrology_text(c.text));
		EXPECT_EQ(c.mode, astro_mode);
		EXPECT_EQ(c.kind, astro_kind);
		EXPECT_STREQ(c.title, astro_title);
		for (int row = 0; row < (c.mode ? 3 : 2); row++) {
			EXPECT_EQ(c.values[row], astro_value[row]) << row;
			EXPECT_STREQ(c.lines[row], astro_line[row]) << row;
		}
		EXPECT_STREQ(c.text, astro_text);
	}
}

TEST_F(Astrology, OtherTextsChangeNothing)
{
	ASSERT_EQ(1, parse_astrology_text("Att: 1 Def: 2"));
	for (const char *text : {"", "Tu as tu\xe9 un Loup gris", "att: 5 def: 6", "20 minutes: 3", "Att:5"}) {
		SCOPED_TRACE(text);
		EXPECT_EQ(0, parse_astrology_text(text));
		EXPECT_STREQ("Att/Def indicator", astro_title);
		EXPECT_EQ(1, astro_value[0]);
		EXPECT_STREQ("Att: 1 Def: 2", astro_text);
	}
	EXPECT_EQ(0, parse_astrology_text(nullptr));
}

TEST_F(Astrology, AnUnknownPredictorNameKeepsThePreviousKind)
{
	ASSERT_EQ(1, parse_astrology_text(predictor_text));
	ASSERT_EQ(1, parse_astrology_text("*Luck bonus, 20 Minutes: 1, 40 Minutes: 2, 60 Minutes: 3"));
	EXPECT_EQ(5, astro_kind);
	EXPECT_STREQ("Luck bonus predictor", astro_title);
	// After an indicator, the kept kind (0..4) is none of a predictor's.
	ASSERT_EQ(1, parse_astrology_text("Make rare: 1 Failure: 1"));
	ASSERT_EQ(1, parse_astrology_text("*Luck bonus, 20 Minutes: 9, 40 Minutes: 9, 60 Minutes: 9"));
	EXPECT_EQ(4, astro_kind);
	EXPECT_EQ(1, astro_mode);
}

TEST_F(Astrology, ALongPredictorNameIsCutAndSoIsTheTitle)
{
	std::string name(60, 'N');
	std::string text = "x" + name + ", 20 Minutes: 1";
	ASSERT_EQ(1, parse_astrology_text(text.c_str()));
	EXPECT_EQ(49u, strlen(astro_title));
	EXPECT_EQ(std::string(49, 'N'), astro_title);
	// A 45-character name: " predictor" cut after its fourth byte.
	text = "x" + std::string(45, 'M') + ", 20 Minutes: 1";
	ASSERT_EQ(1, parse_astrology_text(text.c_str()));
	EXPECT_EQ(std::string(45, 'M') + " pre", astro_title);
}

struct ratio_case {
	int amplitude, value, inverted;
	float expected; // NAN: neither below nor above 0
	bool capped;
};

TEST_F(Astrology, RatiosAreClampedAndTheFirstClampOfATextIsLogged)
{
	const ratio_case cases[] = {
		{8, 4, 0, 0.5f, false},   {8, -8, 0, -1.0f, false}, {8, 16, 0, 1.0f, true},
		{8, -24, 0, -1.0f, true}, {800, 400, 1, -0.5f, false}, {9, 18, 1, -1.0f, true},
		{0, 3, 0, 1.0f, true},    {0, -3, 0, -1.0f, true},  {0, 0, 0, NAN, false},
	};
	for (const ratio_case &c : cases) {
		SCOPED_TRACE(std::to_string(c.amplitude) + " " + std::to_string(c.value));
		astro_capped_logged = 0;
		float v = astro_ratio(c.amplitude, c.value, c.inverted);
		if (std::isnan(c.expected))
			EXPECT_FALSE(v < 0 || v > 0) << v;
		else
			EXPECT_FLOAT_EQ(c.expected, v);
		EXPECT_EQ(c.capped ? 1 : 0, astro_capped_logged);
	}
	// One warning per text, however many values are clamped.
	ASSERT_EQ(1, parse_astrology_text("x" "To hit bonus, 20 Minutes: 16, 40 Minutes: 20, 60 Minutes: 99"));
	qvtest::take_main_log();
	for (int i = 0; i < 3; i++)
		astro_ratio(8, astro_value[i], 0);
	std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("Capped astro for To hit bonus predictor: amp=8 value=16 invert=0"))
		<< log;
	EXPECT_EQ(log.find("Capped astro"), log.rfind("Capped astro")) << log;
	// The next text may log again.
	ASSERT_EQ(1, parse_astrology_text("x" "To hit bonus, 20 Minutes: 20"));
	EXPECT_EQ(0, astro_capped_logged);
}

TEST_F(Astrology, TheWindowFitsTheModeAndOkHidesIt)
{
	ASSERT_EQ(1, parse_astrology_text(predictor_text));
	ASSERT_GE(astro_win, 0);
	window_record *win = get_window_record(astro_win);
	ASSERT_NE(nullptr, win);
	EXPECT_STREQ("Astrology", win->name);
	EXPECT_EQ(0x6633u, win->window_flags & 0x6633u);
	EXPECT_EQ(0u, win->window_flags & QVW_HAS_CLOSE);
	EXPECT_EQ(330, win->width);
	EXPECT_EQ(198, win->height);
	widget_record *ok = widget_find(astro_win, static_cast<uint32_t>(astro_ok_button));
	ASSERT_NE(nullptr, ok);
	EXPECT_EQ(80, ok->width);
	EXPECT_EQ(125, ok->x);
	EXPECT_EQ(158, ok->y);
	// An indicator: 40 pixels shorter, the button up.
	ASSERT_EQ(1, parse_astrology_text("Att: 5 Def: 5"));
	EXPECT_EQ(158, win->height);
	EXPECT_EQ(118, ok->y);
	// The predictor again: the full height.
	const int id = astro_win;
	ASSERT_EQ(1, parse_astrology_text(predictor_text));
	EXPECT_EQ(id, astro_win) << "created once";
	EXPECT_EQ(198, win->height);
	EXPECT_EQ(158, ok->y);
	// Ok, as the player clicks it.
	wintest::draw_all();
	left_click_at(win->screen_x + ok->x + 40, win->screen_y + ok->y + ok->height / 2);
	EXPECT_EQ(0, get_show_window(astro_win));
	ASSERT_EQ(1, parse_astrology_text("Att: 5 Def: 5"));
	EXPECT_EQ(1, get_show_window(astro_win));
}

TEST_F(Astrology, TheCopyGrowsAndIsPrintedOnDemandOrEveryTime)
{
	ASSERT_EQ(1, parse_astrology_text("Att: 1 Def: 2 and some more words"));
	const int size = astro_text_size;
	EXPECT_EQ(static_cast<int>(strlen("Att: 1 Def: 2 and some more words")) + 1, size);
	ASSERT_EQ(1, parse_astrology_text("Att: 3 Def: 4"));
	EXPECT_EQ(size, astro_text_size) << "never shrinks";
	EXPECT_STREQ("Att: 3 Def: 4", astro_text);
	EXPECT_EQ(-1, chat_history_last) << "nothing printed unless asked";
	// The title menu's "Print Details To Console".
	window_record *win = get_window_record(astro_win);
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(1, astrology_menu_handler(win, -1, 0, 0, 4));
	ASSERT_EQ(1, chat_history_last);
	EXPECT_NE(std::string::npos, line(1).find("Att/Def indicator"));
	EXPECT_NE(std::string::npos, line(0).find("Att: 3 Def: 4"));
	EXPECT_EQ(1, astrology_menu_handler(win, -1, 0, 0, 3));
	EXPECT_EQ(1, chat_history_last) << "the separator does nothing";
	// "Always print": every new text, title then text.
	astro_always_print = 1;
	ASSERT_EQ(1, parse_astrology_text(predictor_text));
	ASSERT_EQ(3, chat_history_last);
	EXPECT_NE(std::string::npos, line(1).find("Attack bonus predictor"));
	EXPECT_NE(std::string::npos, line(0).find("60 Minutes: 12"));
	// Freed: nothing left to print.
	free_astrology_text();
	EXPECT_EQ(nullptr, astro_text);
	EXPECT_EQ(0, astro_text_size);
	astrology_menu_handler(win, -1, 0, 0, 4);
	EXPECT_EQ(3, chat_history_last);
}

TEST_F(Astrology, TheTitleMenuBindsAlwaysPrintToItsLastLine)
{
	ASSERT_EQ(1, parse_astrology_text(predictor_text));
	window_record *win = get_window_record(astro_win);
	ASSERT_NE(nullptr, win);
	ASSERT_GE(win->title_menu_id, 0);
	// The title strip's right click opens the menu with the added lines.
	wintest::draw_all();
	EXPECT_EQ(0, right_click_at(win->screen_x + 60, win->screen_y - 8));
	ASSERT_GE(cm_shown_menu(), 0);
	window_record *menu = get_window_record(cm_window_id());
	ASSERT_NE(nullptr, menu);
	wintest::draw_all();
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "astrology_menu"));
	// The last line, as the mouse marks it and clicks, toggles the option.
	const int lx = menu->screen_x + menu->width / 2, ly = menu->screen_y + menu->height - 14;
	mouse_at(lx, ly);
	wintest::draw_all();
	left_click_at(lx, ly);
	EXPECT_EQ(1, astro_always_print);
}

TEST_F(Astrology, TheTitleMenusFirstLineHidesAndRestoresTheGameWindows)
{
	ASSERT_EQ(1, parse_astrology_text(predictor_text));
	window_record *win = get_window_record(astro_win);
	ASSERT_NE(nullptr, win);
	items_win = create_window("Inventaire", -1, 0, 400, 300, 100, 100, QVW_VISIBLE_AT_START);
	ASSERT_GE(items_win, 0);
	ASSERT_EQ(1, get_show_window(items_win));
	EXPECT_EQ(1, astrology_menu_handler(win, -1, 0, 0, 0));
	EXPECT_EQ(0, get_show_window(items_win));
	EXPECT_EQ(1, astrology_menu_handler(win, -1, 0, 0, 0));
	EXPECT_EQ(1, get_show_window(items_win));
	destroy_window(items_win);
	items_win = -1;
}

// Pixels of the bar colours in a row's box (x0..x1 inclusive, body coordinates).
int bar_pixels(const wintest::frame &f, const window_record *win, int row, int x0, int x1, bool green)
{
	int n = 0;
	for (int y = 52 + 40 * row; y < 59 + 40 * row; y++)
		for (int x = x0; x <= x1; x++) {
			const unsigned char *p = f.at(win->screen_x + x, win->screen_y + y);
			n += green ? (p[1] > 120 && p[1] > p[0] + 40) : (p[0] > 150 && p[0] > p[1] + 30 && p[0] > p[2] + 30);
		}
	return n;
}

TEST_F(Astrology, TheGaugesGrowFromTheMiddle)
{
	// Attack amplitude 10: -10 a full red half, 5 half green, 0 nothing.
	ASSERT_EQ(1, parse_astrology_text("x" "Attack bonus, 20 Minutes: -10, 40 Minutes: 5, 60 Minutes: 0"));
	const window_record *win = get_window_record(astro_win);
	ASSERT_NE(nullptr, win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "astrology_predictor"));
	EXPECT_GT(bar_pixels(f, win, 0, 33, 162, false), 7 * 120);
	EXPECT_EQ(0, bar_pixels(f, win, 0, 168, 298, true));
	EXPECT_GT(bar_pixels(f, win, 1, 168, 229, true), 7 * 55);
	EXPECT_EQ(0, bar_pixels(f, win, 1, 235, 298, true)) << "164 + 0.5 x 135 = 231";
	EXPECT_EQ(0, bar_pixels(f, win, 1, 33, 162, false));
	EXPECT_EQ(0, bar_pixels(f, win, 2, 33, 162, false) + bar_pixels(f, win, 2, 168, 298, true));
	// Inverted: a positive "Make rare" is red to the left; twice the
	// amplitude is the whole half, as the amplitude itself.
	ASSERT_EQ(1, parse_astrology_text("Make rare: 1600 Failure: -9"));
	wintest::draw_all(0.0f);
	f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "astrology_indicator"));
	EXPECT_GT(bar_pixels(f, win, 0, 33, 162, false), 7 * 120);
	EXPECT_EQ(0, bar_pixels(f, win, 0, 168, 298, true));
	EXPECT_GT(bar_pixels(f, win, 1, 168, 297, true), 7 * 120) << "reaches x = 299";
	// No third row in an indicator.
	EXPECT_EQ(158, win->height);
}

TEST_F(Astrology, ALowAttackSkillFillsTheHalfForAnyValue)
{
	own_stats.attack_skill.base = 19; // amplitude 0
	ASSERT_EQ(1, parse_astrology_text("Att: 1 Def: 0"));
	const window_record *win = get_window_record(astro_win);
	ASSERT_NE(nullptr, win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_GT(bar_pixels(f, win, 0, 168, 297, true), 7 * 120);
	own_stats.attack_skill.base = 0;
	ASSERT_EQ(1, parse_astrology_text("Att: 0 Def: 0"));
	wintest::draw_all(0.0f);
	f = wintest::read_frame();
	EXPECT_EQ(0, bar_pixels(f, win, 0, 33, 162, false) + bar_pixels(f, win, 0, 168, 298, true));
	// A negative skill (signed 16 bits): -40 / 20 = -2, a positive value red.
	own_stats.attack_skill.base = static_cast<uint16_t>(-40);
	ASSERT_EQ(1, parse_astrology_text("Att: 2 Def: 0"));
	wintest::draw_all(0.0f);
	f = wintest::read_frame();
	EXPECT_GT(bar_pixels(f, win, 0, 33, 162, false), 7 * 120);
}

} // namespace
