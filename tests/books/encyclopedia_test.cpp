// The encyclopedia as a player meets it: category files read into pages
// (the carried font size and colour, new lines, pictures and their boxes),
// the index with its English fallback, the page limit, the searchable
// titles, the history of followed links, the search and the bookmarks
// (also after the console reloads the pages), and both tabs drawn.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "books/encyclopedia.h"
#include "books/help.h"
#include "chat/chat_history.h"
#include "chat/server_text.h"
#include "chat/urls.h"
#include "client/dispatch.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/window_fixture.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"
#include "support/console_lines.h"
#include "support/test_support.h"

namespace
{

std::vector<std::string> titles(const std::vector<enc_search_item> &items)
{
	std::vector<std::string> t;
	for (const enc_search_item &i : items)
		t.push_back(i.title);
	return t;
}

std::string page(const std::string &name, const std::string &body)
{
	return "<Page name=\"" + name + "\">" + body + "</Page>";
}

std::string category(const std::string &pages)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Encyclopedia>" + pages + "</Encyclopedia>\n";
}

std::string link(const std::string &ref, const std::string &title)
{
	return "<link ref=\"" + ref + "\" title=\"" + title + "\"/><nl/>";
}

class Encyclopedia : public wintest::Gui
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
		set_datadir((data_.path() + "/").c_str());
		safe_strncpy(lang, "fr", sizeof(lang));
		free_encyclopedia();
		encyclopedia_win = help_win = -1;
		tab_help.window_id = -1;
	}
	void TearDown() override
	{
		cm_check_close(1);
		free_encyclopedia();
		if (enc_results_menu_id >= 0)
			cm_destroy(static_cast<size_t>(enc_results_menu_id));
		enc_results_menu_id = -1;
		ipu_clear(&enc_search_popup);
		if (enc_menu_id >= 0)
			cm_destroy(static_cast<size_t>(enc_menu_id));
		enc_menu_id = -1;
		tab_help.window_id = encyclopedia_win = help_win = -1;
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
	void index(const std::string &lang_code, const std::string &body)
	{
		write("languages/" + lang_code + "/Encyclopedia/index.xml",
		      "<?xml version=\"1.0\"?>\n<Index>" + body + "</Index>\n");
	}
	void cat(const std::string &lang_code, const std::string &name, const std::string &pages)
	{
		write("languages/" + lang_code + "/Encyclopedia/" + name + ".xml", category(pages));
	}
	void load()
	{
		load_encyclopedia_file("languages/fr/Encyclopedia/index.xml");
	}
	// The tabbed help window with its four tabs, as the server enables them.
	void open_help_window()
	{
		help_window_extra_tabs = 1;
		display_tab_help();
		ASSERT_GE(encyclopedia_win, 0);
		ASSERT_GE(help_win, 0);
	}
	static std::vector<std::string> page_names()
	{
		std::vector<std::string> names;
		for (int i = 0; i <= enc_last_page; i++)
			names.push_back(enc_pages[i].name);
		return names;
	}
	qvtest::TempDir data_;
	std::string saved_datadir_, saved_lang_;
};

TEST_F(Encyclopedia, ReadingStateCarriesOverPagesAndFiles)
{
	index("fr", "<Category>Village</Category><Group><Category>Bestiaire</Category></Group>");
	cat("fr", "Village",
	    page("index", "<Size>Big</Size><Color r=\"0\" g=\"0\" b=\"1\"/><Text x=\"10\" y=\"20\">Caf\xc3\xa9</Text>"
			  "<nlkx/><Text>ab</Text><nl/><link ref=\"loup\" title=\"Loup\"/>") +
		    page("suite", "<Text>x</Text><Size>petit</Size><Color>red</Color><Text>y</Text>"
				  "<pos x=\"100\" y=\"300\"/><Text>z</Text>"));
	// Never sets a colour: the text keeps the red of the file before.
	cat("fr", "Bestiaire", page("loup", "<Text>Gris</Text><Color r=\"0.5\">teal</Color><Text>t</Text>"));
	load();
	ASSERT_EQ((std::vector<std::string>{"index", "suite", "loup"}), page_names());
	const enc_page &first = enc_pages[0];
	ASSERT_EQ(3u, first.texts.size());
	// "Caf\xe9" is four characters of 11 pixels at (10, 20).
	EXPECT_EQ("Caf\xe9", first.texts[0].text);
	EXPECT_EQ(10, first.texts[0].x);
	EXPECT_EQ(1, first.texts[0].big);
	EXPECT_FLOAT_EQ(1.0f, first.texts[0].b);
	// The new line under the last text starts under "Caf\xe9".
	EXPECT_EQ(10, first.texts[1].x);
	EXPECT_EQ(38, first.texts[1].y);
	EXPECT_EQ(2, first.texts[2].x);
	EXPECT_EQ(56, first.texts[2].y);
	EXPECT_TRUE(first.texts[2].is_link);
	EXPECT_EQ("Loup", first.texts[2].text);
	EXPECT_EQ("loup", first.texts[2].target);
	EXPECT_EQ(56, first.length);
	const enc_page &second = enc_pages[1];
	EXPECT_EQ(2, second.texts[0].x); // a new page starts at (2, 2)
	EXPECT_EQ(1, second.texts[0].big);
	EXPECT_EQ(0, second.texts[1].big);
	EXPECT_FLOAT_EQ(1.0f, second.texts[1].r);
	EXPECT_FLOAT_EQ(0.0f, second.texts[1].b);
	EXPECT_EQ(100, second.texts[2].x);
	EXPECT_EQ(300, second.length);
	const enc_page &third = enc_pages[2];
	EXPECT_FLOAT_EQ(1.0f, third.texts[0].r);
	EXPECT_FLOAT_EQ(0.0f, third.texts[1].r);
	EXPECT_FLOAT_EQ(128 / 255.0f, third.texts[1].g);
	ASSERT_EQ(1u, enc_links.size());
	EXPECT_EQ(0, enc_links[0].page);
	EXPECT_EQ((std::vector<std::string>{"Village", "Bestiaire"}), enc_categories);
}

// A run moves the cursor by the width the font draws, narrow letters less
// than wide ones, so that a link follows its text without a gap.
TEST_F(Encyclopedia, ARunAdvancesByTheWidthTheFontDraws)
{
	index("fr", "<Category>Largeurs</Category>");
	cat("fr", "Largeurs",
	    page("p", "<Text>il</Text><link ref=\"q\" title=\"lien\"/><nl/><Text>mm</Text><Text>x</Text><nl/>"
		      "<Size>Big</Size><Text>il</Text><Text>x</Text><Size>Small</Size>"));
	load();
	ASSERT_EQ(0, enc_last_page);
	const std::vector<enc_text> &t = enc_pages[0].texts;
	ASSERT_EQ(6u, t.size());
	const int narrow = drawn_string_width(reinterpret_cast<const unsigned char *>("il"), SMALL_FONT_X_LEN);
	const int wide = drawn_string_width(reinterpret_cast<const unsigned char *>("mm"), SMALL_FONT_X_LEN);
	const int big = drawn_string_width(reinterpret_cast<const unsigned char *>("il"), DEFAULT_FONT_X_LEN);
	ASSERT_GT(narrow, 0);
	EXPECT_LT(narrow, wide) << "the font's own widths";
	EXPECT_LT(narrow, 2 * 8) << "not a fixed cell per character";
	EXPECT_EQ(2 + narrow, t[1].x) << "the link right after its text";
	EXPECT_EQ(2 + wide, t[3].x);
	EXPECT_EQ(2 + big, t[5].x) << "the big font's widths";
}

TEST_F(Encyclopedia, PictureBoxesAndTiles)
{
	index("fr", "<Category>Images</Category>");
	cat("fr", "Images",
	    page("p", "<image name=\"textures/a.dds\" u=\"0.25\" v=\"0\" uend=\"0.5\" vend=\"0.5\" xlen=\"40\" ylen=\"30\""
		      " x=\"10\" y=\"100\"/>"
		      "<image mouseover=\"1\" u=\"0.5\"/>"
		      "<simage name=\"textures/b.dds\" isize=\"256\" tsize=\"64\" tid=\"6\" size=\"50\"/>"
		      "<simage tsize=\"512\"/>"
		      "<image xlen=\"20\" ylen=\"20\" xposupdate=\"0\" yposupdate=\"0\"/>"
		      "<Text>t</Text>"));
	load();
	ASSERT_EQ(0, enc_last_page);
	const std::vector<enc_image> &im = enc_pages[0].images;
	ASSERT_EQ(4u, im.size()); // the empty tile grid is left out
	EXPECT_EQ((std::vector<int>{10, 100, 50, 130}), (std::vector<int>{im[0].left, im[0].top, im[0].right, im[0].bottom}));
	EXPECT_FLOAT_EQ(0.25f, im[0].u_start);
	EXPECT_FLOAT_EQ(1.0f, im[0].v_start);
	EXPECT_FLOAT_EQ(0.5f, im[0].v_end);
	// The mouse-over picture takes the box before it and moves nothing.
	EXPECT_EQ(1, im[1].mouseover);
	EXPECT_EQ(im[0].left, im[1].left);
	EXPECT_EQ(im[0].bottom, im[1].bottom);
	EXPECT_FLOAT_EQ(0.5f, im[1].u_start);
	// Tile 6 of a 4 x 4 grid: column 2, row 1; drawn 32 pixels wide at the
	// cursor the first picture left: x 50, y 100 + 30 - 15.
	EXPECT_FLOAT_EQ(0.5f, im[2].u_start);
	EXPECT_FLOAT_EQ(0.25f, im[2].v_start);
	EXPECT_FLOAT_EQ(0.75f, im[2].u_end);
	EXPECT_EQ((std::vector<int>{50, 115, 82, 147}), (std::vector<int>{im[2].left, im[2].top, im[2].right, im[2].bottom}));
	// A later picture takes the tile's coordinates; it moves no cursor.
	EXPECT_FLOAT_EQ(0.5f, im[3].u_start);
	EXPECT_EQ(82, im[3].left);
	EXPECT_EQ(82, enc_pages[0].texts[0].x);
	EXPECT_EQ(132, enc_pages[0].texts[0].y);
}

TEST_F(Encyclopedia, IndexFallbackAndWhatStopsIt)
{
	index("fr", "<Category>Un</Category><Autre><Category>Anglais</Category><Category>Absent</Category>"
		    "<Category>Jamais</Category></Autre><Category>Deux</Category>");
	cat("fr", "Un", page("un", ""));
	cat("en", "Anglais", page("english", ""));
	cat("fr", "Jamais", page("jamais", ""));
	cat("fr", "Deux", page("deux", ""));
	load();
	// A category read in neither language ends its level; the level above goes on.
	EXPECT_EQ((std::vector<std::string>{"un", "english", "deux"}), page_names());
	// An index that cannot be read changes nothing.
	load_encyclopedia_file("languages/xx/Encyclopedia/index.xml");
	EXPECT_EQ(2, enc_last_page);
}

TEST_F(Encyclopedia, PageAndCategoryLimits)
{
	std::string pages;
	for (int i = 0; i <= ENC_MAX_PAGES; i++)
		pages += page("p" + std::to_string(i), "");
	std::string categories = "<Category>Toutes</Category>";
	for (int i = 0; i < ENC_MAX_CATEGORIES; i++)
		categories += "<Category>Vide</Category>";
	index("fr", categories);
	cat("fr", "Toutes", pages);
	cat("fr", "Vide", "");
	load();
	EXPECT_EQ(ENC_MAX_PAGES - 1, enc_last_page);
	EXPECT_EQ("p1999", enc_pages[ENC_MAX_PAGES - 1].name);
	EXPECT_EQ(static_cast<size_t>(ENC_MAX_CATEGORIES), enc_categories.size());
}

TEST(SearchTitles, TracedToTheIndexAndGrouped)
{
	// Pages 0 index, 1 HelpPage, 2.. others; the table is not needed for
	// links whose page is special, the chain needs the page names.
	free_encyclopedia();
	const char *names[] = {"index", "HelpPage", "a", "b", "c"};
	for (int i = 0; i < 5; i++)
		enc_pages[i].name = names[i];
	enc_last_page = 4;
	const std::vector<enc_link> links = {
		{"a", "Alpha", 0},       {"b", "Beta", 2},      {"c", "Gamma", 3},  {"x", "Alpha", 0},
		{"a", "alpha", 0},       {"h", "Aide", 1},      {"q", "Orphan", 9},
	};
	EXPECT_EQ((std::vector<std::string>{"Alpha (a)", "Alpha (x)", "Beta", "Gamma"}),
		  titles(build_search_items(links, 1, -1, 0)));
	EXPECT_TRUE(build_search_items(links, 1, -1, -1).empty());
	// Ten different targets for one title: dropped.
	std::vector<enc_link> many;
	for (int i = 0; i < 10; i++)
		many.push_back({"t" + std::to_string(i), "Dix", 0});
	many.push_back({"a", "Un", 0});
	EXPECT_EQ((std::vector<std::string>{"Un"}), titles(build_search_items(many, -1, -1, 0)));
	// A chain of pages: nine steps from the index are traced, ten are not.
	free_encyclopedia();
	std::vector<enc_link> chain;
	for (int i = 0; i <= 11; i++) {
		enc_pages[i].name = i ? "c" + std::to_string(i) : "index";
		chain.push_back({"c" + std::to_string(i + 1), "T" + std::to_string(i), i});
	}
	enc_last_page = 11;
	const std::vector<std::string> traced = titles(build_search_items(chain, -1, -1, 0));
	EXPECT_EQ(10u, traced.size());
	EXPECT_EQ("T9", traced.back());
	free_encyclopedia();
}

TEST_F(Encyclopedia, FewerThanTwoPagesReportTheInstallation)
{
	index("fr", "<Category>Seule</Category>");
	cat("fr", "Seule", page("index", "<Text>x</Text>"));
	load();
	const int mark = chat_history_last;
	open_help_window();
	int reported = 0;
	for (int back = 0; back < chat_history_last - mark; back++)
		reported += qvtest::console_line(back) == encyclerror_str;
	EXPECT_EQ(1, reported);
	window_record *win = get_window_record(encyclopedia_win);
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(nullptr, win->on_keypress);
	EXPECT_EQ(nullptr, win->on_mouseover);
	EXPECT_LT(enc_menu_id, 0);
}

class EncyclopediaPages : public Encyclopedia
{
protected:
	void SetUp() override
	{
		Encyclopedia::SetUp();
		std::string chain;
		for (int i = 0; i < 25; i++)
			chain += page("p" + std::to_string(i), "<Text>Page " + std::to_string(i) + "</Text><nl/>" +
								   link("p" + std::to_string(i + 1), "Suite " + std::to_string(i)) +
								   "<pos y=\"900\"/><Text>fin</Text>");
		std::string many;
		for (int i = 0; i < 30; i++)
			many += link("m" + std::to_string(i), "Loup " + std::to_string(i));
		index("fr", "<Category>Village</Category><Category>Aide</Category>");
		cat("fr", "Village",
		    page("Accueil", "<Size>big</Size><Color>maroon</Color><Text>Bienvenue</Text><nl/>") +
			    page("index", "<Size>small</Size><Color>black</Color>" + link("p0", "Chemin") +
						  link("ours", "Ours brun") + link("http://exemple.org/", "Toile") + many) +
			    page("ours", "<Text>L'ours</Text><nl/><simage name=\"textures/items1.dds\" isize=\"256\" tsize=\"50\" tid=\"3\""
					 " size=\"100\"/><simage tid=\"4\" mouseover=\"1\"/>") +
			    chain);
		cat("fr", "Aide",
		    page("HelpPage", "<Size>big</Size><Color>navy</Color><Text>Aide du jeu</Text><nl/>"
				     "<Size>small</Size>" + link("ours", "Les ours")));
		load();
		open_help_window();
	}
	int enc_page_now() const { return encyclopedia_view.current_page; }
	window_record *enc_window() const { return get_window_record(encyclopedia_win); }
	// A left click on the first link to that page, as the tab's click handler gets it.
	void follow(page_view *view, const std::string &target)
	{
		for (const enc_text &t : enc_pages[view->current_page].texts)
			if (t.is_link && t.target == target) {
				const int s = vscrollbar_get_pos(view->window_id, view->scroll_id);
				click_page_view(view, get_window_record(view->window_id), t.x + 2, t.y - s + 2, QV_MOUSE_LEFT);
				return;
			}
		ADD_FAILURE() << "no link to " << target;
	}
	void click_cell(page_view *view, int from_right)
	{
		window_record *win = get_window_record(view->window_id);
		click_page_view(view, win, win->width - from_right, win->height - 10, QV_MOUSE_LEFT);
	}
};

TEST_F(EncyclopediaPages, HistoryKeepsTheLastTwentyPagesWithTheirScroll)
{
	EXPECT_EQ(0, enc_page_now());
	show_page(&encyclopedia_view, find_enc_page("p0"));
	for (int i = 0; i < 24; i++) {
		follow(&encyclopedia_view, "p" + std::to_string(i + 1));
		vscrollbar_set_pos(encyclopedia_win, encyclopedia_view.scroll_id, 15 * (i + 1));
	}
	EXPECT_EQ(find_enc_page("p24"), enc_page_now());
	EXPECT_EQ(ENC_HISTORY_SIZE - 1, encyclopedia_view.history_pos);
	for (int i = 23; i >= 5; i--) {
		click_cell(&encyclopedia_view, 70); // back
		EXPECT_EQ(find_enc_page(("p" + std::to_string(i)).c_str()), enc_page_now());
		EXPECT_EQ(15 * i, vscrollbar_get_pos(encyclopedia_win, encyclopedia_view.scroll_id)) << i;
	}
	// The oldest pages were dropped: back stops at p5.
	click_cell(&encyclopedia_view, 70);
	EXPECT_EQ(find_enc_page("p5"), enc_page_now());
	click_cell(&encyclopedia_view, 20); // forward
	EXPECT_EQ(find_enc_page("p6"), enc_page_now());
	click_cell(&encyclopedia_view, 50); // home: page 0, with history
	EXPECT_EQ(0, enc_page_now());
	EXPECT_EQ(encyclopedia_view.history_last, encyclopedia_view.history_pos);
	const int pos = encyclopedia_view.history_pos;
	click_cell(&encyclopedia_view, 50); // home on home does nothing
	EXPECT_EQ(pos, encyclopedia_view.history_pos);
}

TEST_F(EncyclopediaPages, WebLinksAndUnknownPagesLeaveThePage)
{
	safe_strncpy(browser, "true", sizeof(browser));
	show_page(&encyclopedia_view, enc_index_page);
	const int pos = encyclopedia_view.history_pos;
	follow(&encyclopedia_view, "http://exemple.org/");
	EXPECT_EQ(enc_index_page, enc_page_now());
	EXPECT_EQ(pos, encyclopedia_view.history_pos);
	follow(&encyclopedia_view, "m3"); // no such page
	EXPECT_EQ(enc_index_page, enc_page_now());
	// The wheel scrolls one step.
	window_record *win = enc_window();
	click_page_view(&encyclopedia_view, win, 100, 100, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(15, vscrollbar_get_pos(encyclopedia_win, encyclopedia_view.scroll_id));
}

TEST_F(EncyclopediaPages, SearchOpensOneResultOrListsTwentyFive)
{
	// Chemin, Ours brun, Toile, the 30 wolves and the links of the chain's
	// pages p0 to p8 (p8 is nine steps from the index).
	EXPECT_EQ(3 + 30 + 9, static_cast<int>(enc_search_items.size()));
	encyclopedia_search("OURS B");
	EXPECT_EQ(find_enc_page("ours"), enc_page_now());
	EXPECT_EQ(-1, cm_shown_menu());
	encyclopedia_search("loup");
	EXPECT_EQ(static_cast<size_t>(ENC_MAX_RESULTS), enc_results.size());
	EXPECT_EQ(enc_results_menu_id, cm_shown_menu());
	cm_check_close(1);
	encyclopedia_search("rien de tel");
	EXPECT_EQ(find_enc_page("ours"), enc_page_now());
	// The search popup: '/' opens it, the text entered is searched.
	tab_group_select(tab_help.window_id, tab_help.group_id, 3);
	window_record *win = enc_window();
	ASSERT_NE(nullptr, win->on_keypress);
	EXPECT_EQ(1, win->on_keypress(win, 10, 10, '/', '/'));
	ASSERT_GE(enc_search_popup.window_id, 0);
	EXPECT_TRUE(is_window_shown_or_pending(enc_search_popup.window_id));
	enc_search_popup.on_input("chemin", enc_search_popup.user_data);
	EXPECT_EQ(find_enc_page("p0"), enc_page_now());
	EXPECT_EQ("chemin", enc_last_search);
	EXPECT_EQ(0, win->on_keypress(win, 10, 10, 'a', 'a'));
}

TEST_F(EncyclopediaPages, BookmarksAndTheMenuAfterAReload)
{
	ASSERT_GE(enc_menu_id, 0);
	const size_t menu = static_cast<size_t>(enc_menu_id);
	window_record *win = enc_window();
	show_page(&encyclopedia_view, find_enc_page("ours"));
	encyclopedia_menu_pre_open(win, -1, 0, 0, nullptr);
	encyclopedia_menu_choice(win, -1, 0, 0, 3);
	EXPECT_EQ((std::vector<int>{1}), enc_bookmarks);
	encyclopedia_menu_choice(win, -1, 0, 0, 3); // already bookmarked
	EXPECT_EQ(1u, enc_bookmarks.size());
	show_page(&encyclopedia_view, 0);
	encyclopedia_menu_choice(win, -1, 0, 0, 7); // the bookmark line
	EXPECT_EQ(find_enc_page("ours"), enc_page_now());
	encyclopedia_menu_choice(win, -1, 0, 0, 0); // the index line
	EXPECT_EQ(enc_index_page, enc_page_now());
	// The console reloads the pages: the bookmarks went with the titles.
	reload_encyclopedia();
	EXPECT_TRUE(enc_bookmarks.empty());
	EXPECT_TRUE(enc_search_items.empty());
	EXPECT_TRUE(get_show_window(tab_help.window_id));
	EXPECT_EQ(3, tab_group_get_selected(tab_help.window_id, tab_help.group_id));
	encyclopedia_menu_choice(win, -1, 0, 0, 7);
	encyclopedia_search("ours");
	EXPECT_TRUE(enc_results.empty());
	EXPECT_TRUE(cm_is_valid(menu));
	EXPECT_EQ(24 + 4, enc_last_page);
}

TEST_F(EncyclopediaPages, BothTabsDrawn)
{
	// The fonts and pictures come from the demo data.
	set_datadir(saved_datadir_.c_str());
	tab_group_select(tab_help.window_id, tab_help.group_id, 0);
	window_record *help = get_window_record(help_win);
	ASSERT_NE(nullptr, help);
	EXPECT_EQ(find_enc_page("HelpPage"), help_view.current_page);
	wintest::draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "encyclopedia_help_tab").empty());
	tab_group_select(tab_help.window_id, tab_help.group_id, 3);
	show_page(&encyclopedia_view, find_enc_page("ours"));
	// The pointer over the picture.
	window_record *enc = enc_window();
	mouse_at(enc->screen_x + 30, enc->screen_y + 40);
	wintest::draw_all();
	const wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "encyclopedia_tab").empty());
	// The history cells' frame line along the bottom right.
	EXPECT_TRUE(f.is(enc->screen_x + enc->width - 70, enc->screen_y + enc->height - 20, 196, 145, 99, 20))
		<< f.describe(enc->screen_x + enc->width - 70, enc->screen_y + enc->height - 20);
	show_page(&encyclopedia_view, enc_index_page);
	wintest::draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "encyclopedia_index").empty());
}

} // namespace
