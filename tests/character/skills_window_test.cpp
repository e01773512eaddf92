// The help window's skills tab as a player meets it: it opens on the page
// "newskills" (whatever its case), follows links with a history of twenty
// pages, drops the forward pages when a link is followed after going back,
// opens web links in the browser (whatever the case of "http://"), does
// nothing for a missing page or on the home box at home, finds its home
// page again after the pages are read anew, and is drawn.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "books/encyclopedia.h"
#include "books/help.h"
#include "character/skills_window.h"
#include "chat/chat_history.h"
#include "chat/urls.h"
#include "client/dispatch.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/widgets.h"
#include "gui/window_fixture.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

const int skills_tab = 2;

std::string page(const std::string &name, const std::string &body)
{
	return "<Page name=\"" + name + "\">" + body + "</Page>";
}

std::string link(const std::string &ref, const std::string &title)
{
	return "<link ref=\"" + ref + "\" title=\"" + title + "\"/><nl/>";
}

class SkillsTab : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::use_temporary_home();
		init_chat_history();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		saved_datadir_ = datadir;
		saved_lang_ = lang;
		safe_strncpy(lang, "fr", sizeof(lang));
		free_encyclopedia();
		encyclopedia_win = help_win = skills_win = -1;
		tab_help.window_id = -1;
	}
	void TearDown() override
	{
		free_encyclopedia();
		tab_help.window_id = encyclopedia_win = help_win = skills_win = -1;
		set_datadir(saved_datadir_.c_str());
		safe_strncpy(lang, saved_lang_.c_str(), sizeof(lang));
		wintest::Gui::TearDown();
	}
	void write(const std::string &relative, const std::string &text)
	{
		const std::string path = data_.path() + "/" + relative;
		qvtest::make_dirs(path.substr(0, path.rfind('/')));
		qvtest::write_file(path, text);
	}
	// One category of pages: an index page, the skills page (named as
	// given) with links to the chain p0.. p24, a web link in capitals and
	// a missing page, and the chain, each page linking to the next.
	void load_pages(const std::string &skills_name)
	{
		std::string chain;
		for (int i = 0; i < 25; i++)
			chain += page("p" + std::to_string(i), "<Text>Page " + std::to_string(i) + "</Text><nl/>" +
								   link("p" + std::to_string(i + 1), "Suite") +
								   "<pos y=\"900\"/><Text>fin</Text>");
		write("languages/fr/Encyclopedia/index.xml",
		      "<?xml version=\"1.0\"?>\n<Index><Category>Savoir</Category></Index>\n");
		write("languages/fr/Encyclopedia/Savoir.xml",
		      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Encyclopedia>" +
			      page("index", link("p0", "Chemin")) +
			      page(skills_name, "<Size>big</Size><Color>navy</Color><Text>Les comp\xc3\xa9tences</Text><nl/>"
						"<Size>small</Size><Color>black</Color>" +
						link("p0", "Premier pas") + link("HTTP://SAVOIR.TEST/", "Le site") +
						link("nulle_part", "Nulle part") + "<pos y=\"600\"/><Text>bas</Text>") +
			      chain + "</Encyclopedia>\n");
		// The pages from the test's folder; the fonts and the rest from the
		// demo data.
		set_datadir((data_.path() + "/").c_str());
		load_encyclopedia_file("languages/fr/Encyclopedia/index.xml");
		set_datadir(saved_datadir_.c_str());
	}
	void open_skills_tab()
	{
		help_window_extra_tabs = 1;
		display_tab_help();
		ASSERT_GE(skills_win, 0);
		tab_group_select(tab_help.window_id, tab_help.group_id, skills_tab);
	}
	window_record *win() const { return get_window_record(skills_win); }
	int now() const { return skills_view.current_page; }
	int scroll() const { return vscrollbar_get_pos(skills_win, skills_view.scroll_id); }
	// A click inside the first link to that target, through the window's
	// own click handler.
	int follow(const std::string &target)
	{
		window_record *w = win();
		for (const enc_text &t : enc_pages[now()].texts)
			if (t.is_link && t.target == target)
				return w->on_click(w, t.x + 3, t.y - scroll() + 3, QV_MOUSE_LEFT);
		ADD_FAILURE() << "no link to " << target;
		return 0;
	}
	// A click in the bar's box: 70 back, 50 home, 30 forward (from the right).
	int click_box(int from_right)
	{
		window_record *w = win();
		return w->on_click(w, w->width - from_right, w->height - 10, QV_MOUSE_LEFT);
	}
	qvtest::TempDir data_;
	std::string saved_datadir_, saved_lang_;
};

TEST_F(SkillsTab, OpensOnNewskillsWhateverItsCaseAndKeepsTwentyPages)
{
	load_pages("NewSkills");
	open_skills_tab();
	const int home = find_enc_page("newskills");
	ASSERT_GE(home, 0);
	EXPECT_EQ(home, now());
	EXPECT_EQ(home, skills_view.home_page);
	EXPECT_EQ(home, skills_view.history[0].page);
	// The scroll bar runs along the right edge over the page's length.
	window_record *w = win();
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(1, w->on_click(w, 100, 100, QV_MOUSE_WHEEL_DOWN));
	EXPECT_EQ(15, scroll());

	// 25 pages in a row: only the last 20 stay, back stops at the oldest.
	EXPECT_EQ(1, follow("p0"));
	for (int i = 0; i < 24; i++) {
		vscrollbar_set_pos(skills_win, skills_view.scroll_id, 10 * (i + 1));
		EXPECT_EQ(1, follow("p" + std::to_string(i + 1)));
		EXPECT_EQ(0, scroll()) << "a followed link opens at the top";
	}
	EXPECT_EQ(find_enc_page("p24"), now());
	EXPECT_EQ(ENC_HISTORY_SIZE - 1, skills_view.history_pos);
	for (int i = 23; i >= 5; i--) {
		EXPECT_EQ(1, click_box(70));
		EXPECT_EQ(find_enc_page(("p" + std::to_string(i)).c_str()), now());
		EXPECT_EQ(10 * (i + 1), scroll()) << "the scroll position left on p" << i;
	}
	EXPECT_EQ(0, skills_view.history_pos);
	EXPECT_EQ(1, click_box(70));
	EXPECT_EQ(find_enc_page("p5"), now()) << "the oldest kept entry";
	EXPECT_EQ(1, click_box(30));
	EXPECT_EQ(find_enc_page("p6"), now());
}

TEST_F(SkillsTab, ALinkAfterGoingBackDropsTheForwardPages)
{
	load_pages("newskills");
	open_skills_tab();
	follow("p0");
	follow("p1");
	follow("p2");
	EXPECT_EQ(3, skills_view.history_last);
	click_box(70);
	click_box(70);
	EXPECT_EQ(find_enc_page("p0"), now());
	EXPECT_EQ(1, skills_view.history_pos);
	follow("p1");
	EXPECT_EQ(2, skills_view.history_pos);
	EXPECT_EQ(2, skills_view.history_last) << "p2 was dropped";
	click_box(30); // nothing forward
	EXPECT_EQ(find_enc_page("p1"), now());
	// Home adds the home page as a new entry; home on home does nothing.
	click_box(50);
	EXPECT_EQ(skills_view.home_page, now());
	EXPECT_EQ(3, skills_view.history_pos);
	EXPECT_EQ(3, skills_view.history_last);
	click_box(50);
	EXPECT_EQ(3, skills_view.history_pos);
	EXPECT_EQ(3, skills_view.history_last);
	// A link to a page that does not exist changes nothing.
	EXPECT_EQ(1, follow("nulle_part"));
	EXPECT_EQ(skills_view.home_page, now());
	EXPECT_EQ(3, skills_view.history_pos);
}

TEST_F(SkillsTab, AWebLinkInCapitalsReachesTheBrowser)
{
	load_pages("newskills");
	open_skills_tab();
	// A stand-in browser that writes what it was given, then renames the
	// record into place so that it is read whole.
	const std::string record = data_.path() + "/opened";
	const std::string script = data_.path() + "/navigateur.sh";
	qvtest::write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record + ".tmp\" && mv \"" + record +
					   ".tmp\" \"" + record + "\"\n");
	ASSERT_EQ(0, chmod(script.c_str(), 0755));
	safe_strncpy(browser, script.c_str(), sizeof(browser));
	const int pos = skills_view.history_pos;
	EXPECT_EQ(1, follow("HTTP://SAVOIR.TEST/"));
	for (int waited = 0; waited < 400 && !qvtest::path_exists(record); waited++)
		std::this_thread::sleep_for(std::chrono::milliseconds(25));
	ASSERT_TRUE(qvtest::path_exists(record));
	EXPECT_EQ("HTTP://SAVOIR.TEST/\n", qvtest::read_file(record));
	EXPECT_EQ(skills_view.home_page, now()) << "the page stays";
	EXPECT_EQ(pos, skills_view.history_pos);
	browser[0] = '\0';
}

TEST_F(SkillsTab, WithoutNewskillsTheTabIsEmptyUntilThePagesComeAgain)
{
	load_pages("autre");
	open_skills_tab();
	EXPECT_EQ(-1, now());
	EXPECT_EQ(-1, skills_view.home_page);
	// Clicks are taken and change nothing.
	EXPECT_EQ(1, click_box(50));
	EXPECT_EQ(1, click_box(70));
	window_record *w = win();
	EXPECT_EQ(1, w->on_click(w, 20, 20, QV_MOUSE_LEFT));
	EXPECT_EQ(-1, now());
	wintest::draw_all();

	// The pages are read again, now with the skills page: the tab finds it
	// when it is next drawn.
	load_pages("newskills");
	EXPECT_EQ(-1, now());
	EXPECT_EQ(0, skills_view.history_pos);
	wintest::draw_all();
	EXPECT_EQ(find_enc_page("newskills"), now());
	EXPECT_EQ(now(), skills_view.history[0].page);
}

TEST_F(SkillsTab, DrawnWithItsBarAndTheLinkUnderThePointer)
{
	load_pages("newskills");
	open_skills_tab();
	window_record *w = win();
	const enc_text *first = nullptr;
	for (const enc_text &t : enc_pages[now()].texts)
		if (t.is_link && t.target == "p0")
			first = &t;
	ASSERT_NE(nullptr, first);
	const int lx = w->screen_x + first->x, ly = w->screen_y + first->y;
	const int lwidth = static_cast<int>(first->text.size()) * 8;
	const int blue_before = [&] {
		mouse_at(0, 0);
		wintest::draw_all();
		return wintest::count_colour(wintest::read_frame(), lx, ly, lx + lwidth, ly + 15, 77, 153, 255, 40);
	}();
	mouse_at(lx + 4, ly + 5);
	wintest::draw_all();
	const wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "skills_tab").empty());
	EXPECT_EQ(0, blue_before);
	EXPECT_GT(wintest::count_colour(f, lx, ly, lx + lwidth, ly + 15, 77, 153, 255, 40), 10)
		<< "the link under the pointer is blue";
	// The bar's frame (0.77, 0.57, 0.39): the line over the three boxes and
	// the home mark; no back or forward arrow at the start.
	const int bx = w->screen_x + w->width, by = w->screen_y + w->height;
	EXPECT_TRUE(f.is(bx - 70, by - 20, 196, 145, 99, 30)) << f.describe(bx - 70, by - 20);
	EXPECT_GT(wintest::count_colour(f, bx - 57, by - 17, bx - 43, by - 3, 196, 145, 99, 30), 5) << "home mark";
	EXPECT_EQ(0, wintest::count_colour(f, bx - 77, by - 17, bx - 63, by - 3, 196, 145, 99, 30)) << "no back arrow";
	EXPECT_EQ(0, wintest::count_colour(f, bx - 37, by - 17, bx - 23, by - 3, 196, 145, 99, 30)) << "no forward";
	// After a followed link the back arrow shows.
	follow("p0");
	mouse_at(0, 0);
	wintest::draw_all();
	const wintest::frame g = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(g, "skills_tab_link_followed").empty());
	EXPECT_GT(wintest::count_colour(g, bx - 77, by - 17, bx - 63, by - 3, 196, 145, 99, 30), 5) << "back arrow";
}

} // namespace
