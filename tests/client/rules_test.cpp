// The rules: the file reader with its refusals, the numbering of the rules
// that the server highlights, the layout, and the full-screen window whose
// accept button waits for the end of the list and the countdown; drawn on
// Mesa's software renderer.
#include <SDL/SDL.h>

#include "client/multiplayer.h"
#include "client/opening.h"
#include "client/rules.h"
#include "client/screens_fixture.h"
#include "text/translate.h"
#include "hud/mapwin.h"

namespace
{

using screentest::Screens;
using screentest::with_data_files;

// Checks what load_rules makes of XML files written for each test, through to the window in which
// the player accepts the rules. The reader fills rule_table and rule_count, build_rules_display
// turns them into display records, and layout_rules, highlight_rules and the window work on those
// records. All of this lives in globals, so the fixture resets them before each test and frees the
// rules after it. The window tests open the window and draw it before they look at read state,
// button or click positions.
const char en_rules[] = "languages/en/rules.xml";

std::string rules_xml(const std::string &body)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules>\n" + body + "</rules>\n";
}

// An empty argument leaves its element out altogether, so rule("") gives a bare <rule></rule>.
// Tests that need an element present but empty, such as <short></short>, write it by hand.
std::string rule(const std::string &short_text, const std::string &long_text = "")
{
	std::string xml = "<rule>";
	if (!short_text.empty())
		xml += "<short>" + short_text + "</short>";
	if (!long_text.empty())
		xml += "<long>" + long_text + "</long>";
	return xml + "</rule>\n";
}

class Rules : public Screens
{
protected:
	void SetUp() override
	{
		Screens::SetUp();
		free_rules();
		rules_window_id = -1;
		rules_display_built_for = -1;
		rules_read_to_end = 0;
		rules_countdown = 0;
		has_accepted_rules = 0;
		rule_offset = 0;
		// The chosen language is French, so a test that writes only the English file also goes
		// through the fallback to English.
		safe_strncpy(lang, "fr", sizeof(lang));
	}
	void TearDown() override
	{
		free_rules();
		Screens::TearDown();
	}
	// Starts from -1, a value apart from the reader's 0 and 1, so a reader that never ran shows
	// up. The data folder is switched back before this returns; the checks then use what
	// load_rules left in the globals.
	static int load(const std::string &path, const std::string &xml)
	{
		int result = -1;
		with_data_files({{path, xml}}, [&] { result = load_rules(); });
		return result;
	}
	// Finds the button by its label. The ops comparison has to come first, since kind_data is read
	// as text only for a button. The window must exist; without a matching button the result is
	// -1.
	static int rules_button()
	{
		// The accept button's id follows the scroll bar's.
		for (widget_record *w = get_window_record(rules_window_id)->widgets; w; w = w->next)
			if (w->ops == &button_ops && strcmp(static_cast<const char *>(w->kind_data), rules_accept_str) == 0)
				return static_cast<int>(w->id);
		return -1;
	}
	// Shown means that the widget exists and is not flagged inactive. The button may thus be
	// present in the widget list while this is still false.
	static bool accept_shown()
	{
		widget_record *w = widget_find(rules_window_id, static_cast<uint32_t>(rules_button()));
		return w && !(w->widget_flags & WIDGET_INACTIVE);
	}
	// Also called where the picture itself is ignored, because the checks that follow need the
	// window to have been drawn.
	static wintest::frame draw_rules_window()
	{
		wintest::draw_all(0.0f);
		return wintest::read_frame();
	}
};

TEST_F(Rules, TheChosenLanguageIsReadElseTheEnglishRules)
{
	// French has one rule and English two, so a count of 1 tells which file was read. In the
	// literals the hex escapes end before the "g", which is no hex digit.
	with_data_files({{"languages/fr/rules.xml", rules_xml(rule("R\xc3\xa8gle un"))},
			 {en_rules, rules_xml(rule("Rule one") + rule("Rule two"))}},
			[] { EXPECT_EQ(1, load_rules()); });
	ASSERT_EQ(1, rule_count);
	// Converted from UTF-8.
	EXPECT_STREQ("R\xe8gle un", rule_table[0].short_text);

	// The folder has no German file, so the two English rules are expected.
	safe_strncpy(lang, "de", sizeof(lang));
	EXPECT_EQ(1, load(en_rules, rules_xml(rule("Rule one") + rule("Rule two"))));
	EXPECT_EQ(2, rule_count);
}

TEST_F(Rules, NoRulesFileOrAnEmptyOneGivesNoRules)
{
	with_data_files({}, [] { EXPECT_EQ(0, load_rules()); });
	EXPECT_NE(std::string::npos, logged_here().find(rules_read_str)) << logged_here();
	// A well-formed file whose root holds no entries is refused like a broken one: result 0 and
	// the parse message in the log.
	EXPECT_EQ(0, load(en_rules, "<?xml version=\"1.0\"?>\n<rules/>\n"));
	EXPECT_NE(std::string::npos, logged_here().find(parse_str)) << logged_here();
}

TEST_F(Rules, EntriesAreReadByKindAndUnknownOrEmptyElementsSkipped)
{
	const std::string body = "<TITLE>Titre</TITLE>\n" + rule("Court", "Long") + "<info><short>Note</short></info>\n"
				 "<other>x</other>\n<rule/>\n";
	// Five elements give three entries: the title, the rule and the info. The unknown <other> and
	// the empty <rule/> leave no gap in the numbering, and the upper-case TITLE is recognised.
	ASSERT_EQ(1, load(en_rules, rules_xml(body)));
	ASSERT_EQ(3, rule_count);
	EXPECT_EQ(RULE_TITLE, rule_table[0].kind);
	EXPECT_EQ(nullptr, rule_table[0].long_text);
	// A length of -1 goes with a null long text; a real one has its character count, 4 for "Long"
	// below.
	EXPECT_EQ(-1, rule_table[0].long_len);
	EXPECT_EQ(RULE_RULE, rule_table[1].kind);
	EXPECT_STREQ("Long", rule_table[1].long_text);
	EXPECT_EQ(4, rule_table[1].long_len);
	EXPECT_EQ(RULE_INFO, rule_table[2].kind);
}

TEST_F(Rules, ARuleWithoutAShortTextShowsItsLongTextAndOneWithoutTextIsLeftOut)
{
	const std::string body = rule("", "Only the long text") + "<rule><short></short><long>Also long</long></rule>\n" +
				 "<rule><long></long></rule>\n" + rule("Plain");
	// Four elements, three entries: the one with only an empty long text is dropped and logged, so
	// "Plain" moves up to index 2.
	ASSERT_EQ(1, load(en_rules, rules_xml(body)));
	ASSERT_EQ(3, rule_count);
	EXPECT_STREQ("Only the long text", rule_table[0].short_text);
	// The long text took the place of the short one, so it is not kept a second time as something
	// to unfold.
	EXPECT_EQ(nullptr, rule_table[0].long_text);
	EXPECT_STREQ("Also long", rule_table[1].short_text);
	EXPECT_STREQ("Plain", rule_table[2].short_text);
	EXPECT_NE(std::string::npos, logged_here().find("without any text")) << logged_here();
}

TEST_F(Rules, MoreRulesThanTheTableHoldsAreRefusedWithALogLine)
{
	std::string body;
	// 85 rules are offered to a table of 80. The load still succeeds, keeps the first 80, with
	// "Rule 80" at index 79, and drops the last five.
	for (int i = 0; i < RULES_MAX + 5; i++)
		body += rule("Rule " + std::to_string(i + 1));
	ASSERT_EQ(1, load(en_rules, rules_xml(body)));
	EXPECT_EQ(RULES_MAX, rule_count);
	EXPECT_STREQ("Rule 80", rule_table[RULES_MAX - 1].short_text);
	EXPECT_NE(std::string::npos, logged_here().find("more than 80 rules")) << logged_here();
}

TEST_F(Rules, HighlightedNumbersCountOnlyRules)
{
	const std::string body = "<title>T</title>\n" + rule("One", "First long") + "<info><short>I</short></info>\n" +
				 rule("Two", "Second long");
	ASSERT_EQ(1, load(en_rules, rules_xml(body)));
	build_rules_display(RULES_WINDOW_LINE_WIDTH);
	// The records are title 0, "One" 1, info 2 and "Two" 3. Number 2 therefore lands on record 3,
	// since title and info are not counted. Number 0 picks record 0, and 9 matches nothing.
	struct {
		std::vector<uint8_t> numbers;
		int highlighted_record; // -1: none
	} cases[] = {{{2}, 3}, {{1}, 1}, {{0}, 0}, {{9}, -1}};
	for (const auto &c : cases) {
		highlight_rules(c.numbers.data(), static_cast<int>(c.numbers.size()));
		// Looking at every record also proves that a call clears the marks of the case before it,
		// as the display is not rebuilt between cases.
		for (int i = 0; i < rules_display_count; i++) {
			EXPECT_EQ(i == c.highlighted_record, rules_display[i].highlighted != 0)
				<< "number " << int(c.numbers[0]) << " record " << i;
			EXPECT_EQ(i == c.highlighted_record, rules_display[i].show_long != 0);
		}
		EXPECT_EQ(c.highlighted_record, rules_scroll_to);
	}
}

TEST_F(Rules, TheLayoutStacksLinesAndGapsByKind)
{
	const std::string body = "<title>T</title>\n" + rule("One") + "<info><short>I</short></info>\n" + rule("Two");
	ASSERT_EQ(1, load(en_rules, rules_xml(body)));
	build_rules_display(RULES_WINDOW_LINE_WIDTH);
	// The title takes 30, so "One" starts at 30 and ends at 50. The info's gap of 10 puts it at
	// 60, it ends at 80, and "Two" takes the last 20 up to 100.
	const int total = layout_rules(rules_display, 400, 1.0f);
	EXPECT_EQ(0, rules_display[0].y_pos);
	EXPECT_EQ(30, rules_display[1].y_pos);
	// An info first moves down 10.
	EXPECT_EQ(60, rules_display[2].y_pos);
	EXPECT_EQ(80, rules_display[3].y_pos);
	EXPECT_EQ(100, total);
}

class RulesWindow : public Rules
{
protected:
	// A failed ASSERT here leaves only this helper, not the calling test, which runs on. The
	// countdown is given in seconds but kept in half-second ticks.
	void open(const std::string &body, int seconds)
	{
		ASSERT_EQ(1, load(en_rules, rules_xml(body)));
		create_rules_root_window(wintest::screen_width, wintest::screen_height, opening_root_win, seconds);
		show_window(rules_window_id);
	}
	static void press(uint32_t key)
	{
		keypress_in_windows(wintest::screen_width / 2, wintest::screen_height / 2, key, 0);
	}
};

TEST_F(RulesWindow, AShortListIsReadAtOnceAndTheButtonWaitsForTheCountdown)
{
	open("<title>Rules</title>\n" + rule("Be kind", "To everyone.") + rule("Play fair"), 15);
	// 15 seconds make 30 ticks of 500 ms.
	EXPECT_EQ(30, rules_countdown.load());
	EXPECT_EQ(0, has_accepted_rules);
	draw_rules_window();
	EXPECT_EQ(1, rules_read_to_end);
	// The list fits the window and counts as read, but 30 ticks remain, so the button stays
	// inactive and Return is ignored.
	EXPECT_FALSE(accept_shown());
	press(SDLK_RETURN);
	EXPECT_EQ(0, has_accepted_rules);
	EXPECT_GE(rules_window_id, 0);

	// 30 ticks of the 500 ms timer.
	for (int tick = 0; tick < 30; tick++)
		if (rules_countdown > 0)
			rules_countdown--;
	wintest::frame f = draw_rules_window();
	EXPECT_TRUE(accept_shown());
	EXPECT_FALSE(wintest::save_screen(f, "rules_window").empty());

	// The button destroys its own window.
	const widget_record *button = widget_find(rules_window_id, static_cast<uint32_t>(rules_button()));
	ASSERT_NE(nullptr, button);
	disconnected = 0; // no connection attempt from the test
	// The position is worked out before the click is handled. Afterwards the button's record must
	// not be read, because its window is gone.
	left_click_at(button->x + button->width / 2, button->y + button->height / 2);
	disconnected = 1;
	EXPECT_EQ(1, has_accepted_rules);
	EXPECT_EQ(-1, rules_window_id);
}

TEST_F(RulesWindow, WithoutReadingToTheEndNeitherTheButtonNorReturnAccepts)
{
	std::string body = "<title>Long rules</title>\n";
	for (int i = 0; i < 40; i++)
		body += rule("A rule long enough to take its own line number " + std::to_string(i + 1));
	// With a countdown of 0, the unread end of the list is the one thing that holds back
	// acceptance.
	open(body, 0);
	wintest::frame f = draw_rules_window();
	EXPECT_EQ(0, rules_read_to_end);
	EXPECT_FALSE(accept_shown());
	press(SDLK_RETURN);
	EXPECT_EQ(0, has_accepted_rules);
	EXPECT_FALSE(wintest::save_screen(f, "rules_window_unread").empty());

	// Scrolling down to the end with the key reads them.
	for (int i = 0; i < 200 && !rules_read_to_end; i++) {
		press(SDLK_PAGEDOWN);
		draw_rules_window();
	}
	EXPECT_EQ(1, rules_read_to_end);
	draw_rules_window();
	EXPECT_TRUE(accept_shown());
	disconnected = 0; // no connection attempt from the test
	press(SDLK_RETURN);
	disconnected = 1;
	EXPECT_EQ(1, has_accepted_rules);
	EXPECT_EQ(-1, rules_window_id);
}

TEST_F(RulesWindow, ClickingARuleOpensItsLongText)
{
	open("<title>Rules</title>\n" + rule("Be kind", "To everyone, always."), 0);
	draw_rules_window();
	const rule_display &r = rules_display[1];
	// A record without a width would have no middle to click on.
	ASSERT_LT(r.x_start, r.x_end);
	mouse_at((r.x_start + r.x_end) / 2, (r.y_start + r.y_end) / 2);
	mouseover_window(rules_window_id, mouse_x, mouse_y);
	EXPECT_EQ(1, rules_display[1].mouseover);
	EXPECT_EQ(1, left_click_at(mouse_x, mouse_y) >= 0);
	EXPECT_EQ(1, rules_display[1].show_long);
	// The title has no long text: hovering it changes nothing.
	const rule_display &t = rules_display[0];
	mouseover_window(rules_window_id, (t.x_start + t.x_end) / 2, (t.y_start + t.y_end) / 2);
	EXPECT_EQ(0, rules_display[0].mouseover);
}

TEST_F(RulesWindow, TheServerReopensTheRulesWithHighlightsAndACountdown)
{
	ASSERT_EQ(1, load(en_rules, rules_xml("<title>T</title>\n" + rule("One", "L1") + rule("Two", "L2"))));
	has_accepted_rules = 1;
	// Countdown 20 s, next window 4 (the opening), rule 2.
	const uint8_t data[] = {20, 0, 4, 2};
	handle_display_client_window(2, data, sizeof(data));
	ASSERT_GE(rules_window_id, 0);
	EXPECT_TRUE(get_show_window(rules_window_id));
	EXPECT_EQ(40, rules_countdown.load());
	// The flag was 1 before the message, so reopening the rules withdraws the earlier acceptance.
	EXPECT_EQ(0, has_accepted_rules);
	EXPECT_EQ(opening_root_win, rules_next_window);
	// Rule 2 is record 2 here, because the title is record 0 and "One" is record 1.
	EXPECT_EQ(1, rules_display[2].highlighted);
	EXPECT_EQ(0, rules_display[1].highlighted);
	// Too short for its countdown and next window: nothing.
	const int before = rules_countdown;
	// The same bytes with a length of 2 stop before the next window, so the message is ignored and
	// the countdown stays at 40.
	handle_display_client_window(2, data, 2);
	EXPECT_EQ(before, rules_countdown.load());
}

// Next windows 5 and 6 name the map window, made first when it is missing.
TEST_F(RulesWindow, TheServerCanNameTheMapWindowAsTheNextOne)
{
	ASSERT_EQ(1, load(en_rules, rules_xml(rule("Be kind"))));
	for (uint8_t code : {5, 6}) {
		// Each pass starts without a map window, so both codes have to create one; -1 is the id
		// that stands for none.
		if (map_root_win >= 0)
			destroy_window(map_root_win);
		map_root_win = -1;
		const uint8_t data[] = {10, 0, code};
		handle_display_client_window(2, data, sizeof(data));
		ASSERT_GE(map_root_win, 0) << int(code);
		EXPECT_EQ(map_root_win, rules_next_window) << int(code);
		// The map window is made ready but stays hidden while the rules are up.
		EXPECT_FALSE(get_show_window(map_root_win));
	}
	// An existing map window is the one named.
	const int existing = map_root_win;
	const uint8_t data[] = {10, 0, 5};
	handle_display_client_window(2, data, sizeof(data));
	EXPECT_EQ(existing, rules_next_window);
}

} // namespace
