// The language selection window on Mesa's software renderer: the list
// file with its refusals, the names in file order, choosing a language,
// Save with the same language (the rules or opening window follow) and
// with another one (a restart), and the error panel.
#include <string>

#include "client/main.h"
#include "client/opening.h"
#include "client/rules.h"
#include "client/screens_fixture.h"
#include "config/langsel.h"
#include "text/translate.h"

namespace
{

using screentest::with_data_files;

// Adds the root element the reader insists on. Cases that need another root write their XML out in
// full.
std::string list_xml(const std::string &body)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language_list>\n" + body + "</language_list>\n";
}

// The literals are split after \xa7 because a hex escape takes as many hex digits as follow, and
// the a of "ais" is one.
const std::string two_languages =
	"<lang code=\"fr\" text=\"Fran\xc3\xa7" "ais\" save=\"Valider\" default=\"\">Une note en fran\xc3\xa7" "ais.</lang>\n"
	"<lang code=\"en\" text=\"English\" save=\"Save\">A note in English.</lang>\n";

// Gives each test a screen with no language list read and no window open, French as the current
// language, and helpers that feed an XML text to the code as languages/langsel.xml.
class Langsel : public screentest::Screens
{
protected:
	void SetUp() override
	{
		screentest::Screens::SetUp();
		// An id of -1 means no such window. The tests rely on it to tell whether a window was
		// opened or closed.
		langsel_root_win = langsel_win = rules_window_id = opening_root_win = -1;
		free_langsel_list();
		// French is entry 0 of two_languages, so saving without a choice keeps the language and
		// picking entry 1 changes it.
		safe_strncpy(lang, "fr", sizeof(lang));
		quit_requested = restart_required = 0;
		langsel_done = 0;
		has_accepted_rules = 0;
	}
	void TearDown() override
	{
		quit_requested = restart_required = 0;
		free_rules();
		screentest::Screens::TearDown();
	}
	static int read(const std::string &xml)
	{
		// Starts at -1 so that a callback that never ran cannot pass for a result of 0 or 1.
		int result = -1;
		with_data_files({{"languages/langsel.xml", xml}}, [&] { result = read_langsel_file(); });
		return result;
	}
	static void open(const std::string &xml)
	{
		with_data_files({{"languages/langsel.xml", xml}}, [] { create_langsel_window(); });
		wintest::draw_all();
	}
	// The screen position of the n-th name of the list.
	static void name_position(int n, int *x, int *y)
	{
		// A row is 18 * 1.5 + 3 = 30 pixels high and n + 0.5 aims at its middle. Name 1 is thus
		// clicked 15 + 45 = 60 pixels below the top of the window.
		const window_record *win = get_window_record(langsel_win);
		*x = win->screen_x + 25;
		*y = win->screen_y + 15 + static_cast<int>((n + 0.5f) * (18.0f * 1.5f + 3));
	}
	static void click_save()
	{
		// Widget 100 is the Save button. A failed assertion leaves only this helper, and the
		// calling test goes on.
		const widget_record *save = widget_find(langsel_win, 100);
		ASSERT_NE(nullptr, save);
		const window_record *win = get_window_record(langsel_win);
		// Inside the panel, whatever its width.
		EXPECT_LE(save->x + save->width, win->width);
		left_click_at(win->screen_x + save->x + save->width / 2, win->screen_y + save->y + save->height / 2);
	}
};

TEST_F(Langsel, TheLanguagesAreReadInFileOrderWithTheirDefault)
{
	// The settings node mixes good and bad values on purpose: "1 0 0" is taken, while "-2" and
	// "bad" must leave the built-in settings without failing the read.
	ASSERT_EQ(1, read(list_xml(two_languages + "<settings notelines=\"-2\" text=\"1 0 0\" chosen=\"bad\"/>\n")));
	ASSERT_EQ(2u, langsel_list.size());
	EXPECT_EQ("fr", langsel_list[0].code);
	// The file is UTF-8, but the list holds one byte per character: C3 A7 becomes E7.
	EXPECT_EQ("Fran\xe7" "ais", langsel_list[0].text);
	EXPECT_EQ("Une note en fran\xe7" "ais.", langsel_list[0].note);
	EXPECT_EQ(0, langsel_default);
	EXPECT_EQ(0, langsel_chosen);
	// A negative note line count is ignored; a colour that is not three
	// numbers keeps its value.
	EXPECT_EQ(4, langsel_note_lines);
	EXPECT_FLOAT_EQ(1.0f, langsel_colours[0][0]);
	EXPECT_FLOAT_EQ(0.2f, langsel_colours[2][0]);
	EXPECT_NE(std::string::npos, logged_here().find("Reading langsel.xml: Colour error")) << logged_here();
}

TEST_F(Langsel, UnusableListsAreRefusedWithTheirReason)
{
	// In the last two lists the entry marked as default lacks its text or its save attribute and
	// is dropped. No default is left then, and the read fails even though the last list still has
	// a complete English entry.
	const struct {
		std::string xml;
		const char *error;
	} cases[] = {
		{"", "Can't open file."},
		{"<?xml version=\"1.0\"?>\n<languages/>\n", "Not language list."},
		{list_xml("<lang code=\"fr\" default=\"1\" save=\"Ok\"/>\n<lang code=\"en\" save=\"Ok\"/>\n"),
		 "Invalid default language."},
		{list_xml("<lang code=\"fr\" text=\"Fr\" default=\"1\"/>\n<lang code=\"en\" text=\"En\" save=\"Ok\"/>\n"),
		 "Invalid default language."},
	};
	for (const auto &c : cases) {
		// An empty text stands for no file at all, not for an empty file.
		if (c.xml.empty())
			with_data_files({}, [] { EXPECT_EQ(0, read_langsel_file()); });
		else
			EXPECT_EQ(0, read(c.xml)) << c.error;
		EXPECT_STREQ(c.error, langsel_error);
		EXPECT_NE(std::string::npos, logged_here().find(std::string("Reading langsel.xml: ") + c.error));
	}
	EXPECT_NE(std::string::npos, logged_here().find("Reading langsel.xml: Invalid language node"));
}

TEST_F(Langsel, SavingTheCurrentLanguageGoesOnToTheRulesWithoutARestart)
{
	// Loaded beforehand because the rules window is what must follow Save here, with
	// has_accepted_rules at 0.
	screentest::with_data_files({{"languages/en/rules.xml", "<rules><rule><short>Be kind</short></rule></rules>"}},
				    [] { load_rules(); });
	open(list_xml(two_languages));
	ASSERT_GE(langsel_win, 0);
	// Read before the click, since Save closes the window.
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "language_window").empty());
	click_save();
	EXPECT_EQ(-1, langsel_win);
	EXPECT_EQ(-1, langsel_root_win);
	EXPECT_EQ(0, restart_required);
	EXPECT_EQ(0, quit_requested);
	EXPECT_EQ(1, langsel_done);
	EXPECT_STREQ("fr", lang);
	ASSERT_GE(rules_window_id, 0);
	EXPECT_TRUE(get_show_window(rules_window_id));
}

TEST_F(Langsel, ChoosingAnotherLanguageAsksForARestart)
{
	open(list_xml(two_languages));
	int x = 0, y = 0;
	name_position(1, &x, &y);
	// The pointer is moved and a frame drawn before the click, as happens with a real mouse.
	mouse_at(x, y);
	wintest::draw_all();
	left_click_at(x, y);
	EXPECT_EQ(1, langsel_chosen);
	// The Save button now speaks the chosen language.
	wintest::draw_all();
	// The button is looked up again at this point, so a size changed by its new label is taken
	// into account.
	click_save();
	EXPECT_EQ(1, restart_required);
	EXPECT_EQ(1, quit_requested);
	EXPECT_STREQ("en", lang);
	// The rules window stays closed, because the program is to stop and start again in the new
	// language.
	EXPECT_EQ(-1, rules_window_id);
}

TEST_F(Langsel, AnUnreadableListShowsTheErrorPanelWithSaveAndQuit)
{
	// The root element is wrong, so the list is refused and the window shows the reason instead of
	// names.
	open("<?xml version=\"1.0\"?>\n<nothing/>\n");
	wintest::draw_all();
	ASSERT_NE(nullptr, widget_find(langsel_win, 100));
	ASSERT_NE(nullptr, widget_find(langsel_win, 101));
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "language_window_error").empty());
	// The position is worked out before the click, as Quit closes the window and its widgets go
	// with it.
	const widget_record *quit = widget_find(langsel_win, 101);
	const window_record *win = get_window_record(langsel_win);
	left_click_at(win->screen_x + quit->x + quit->width / 2, win->screen_y + quit->y + quit->height / 2);
	EXPECT_EQ(1, quit_requested);
	EXPECT_EQ(-1, langsel_win);
}

} // namespace
