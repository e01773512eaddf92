// The editor's catalogues on Xvfb with Mesa's software renderer: the
// object browser read from browser.lst (its lists, pages and picks, the
// fixed tables' refusals) and the help window walking editeur_help.xml
// (tabs, pages, coloured texts, sizes, the arrows and the scroll marker),
// with the demo data's browser and help kept as build/screens/
// editor_browser.png and editor_help.png.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/browser.h"
#include "map_editor/camera.h"
#include "map_editor/help_window.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_3d.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/main_log.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/q3d.h"

namespace
{

const int screen_w = 640;
const int screen_h = 480;

struct rgb {
	int r, g, b;
};

void read_list(const std::string &text)
{
	FILE *file = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
	ASSERT_NE(nullptr, file);
	read_browser_list(file);
	fclose(file);
}

std::string object_lines(int count, const char *stem = "Objet")
{
	std::string text;
	for (int i = 0; i < count; i++)
		text += std::string(stem) + std::to_string(i) + ",/3dobjects/demo/rock.q3d,0,0," + std::to_string(i) +
			",1\n";
	return text;
}

xmlDoc *parse(const std::string &xml)
{
	return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "help.xml", nullptr, XML_PARSE_NONET);
}

window_record *window(int id)
{
	return &windows_list.window[id];
}

class EditorCatalogues : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
		init_zip_archives();
		init_q3d_cache();
		build_global_light_table();
		build_sun_pos_table();
		init_lights();
		new_map(8, 8);
		display_browser();
		display_help_window();
	}

	static void TearDownTestSuite()
	{
		destroy_map();
		FreeXML(help_doc);
		help_doc = nullptr;
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	void SetUp() override
	{
		selected_tab = cur_page = max_pages = n_tabs = 0;
		tab_read = page_read = 0;
		close_browser_on_select = 0;
		destroy_all_3d_objects();
	}

	static void click_browser(int mx, int my)
	{
		check_browser_interface(window(browser_win), mx, my, ELW_LEFT_MOUSE);
	}

	static void click_help(int mx, int my)
	{
		check_help_window_interface(window(help_window_win), mx, my, ELW_LEFT_MOUSE);
	}

	// Walks the document once as a frame does, in the help window's place.
	static void walk(xmlDoc *document)
	{
		Enter2DMode();
		draw_xml_help(document, selected_tab, cur_page);
		Leave2DMode();
	}

	static std::vector<unsigned char> draw_windows()
	{
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		glFinish();
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}

	static rgb pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
		return {p[0], p[1], p[2]};
	}

	template <typename F>
	static int count_in(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1, F test)
	{
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++)
				n += test(pixel(rows, x, y)) ? 1 : 0;
		return n;
	}
};

TEST_F(EditorCatalogues, DemoListReadsCategoriesAndObjects)
{
	init_browser();
	ASSERT_EQ(1, cc);
	EXPECT_EQ(3, dc);
	EXPECT_STREQ("Village", Cat[0].name);
	EXPECT_STREQ("Nature", Cat[1].name);
	EXPECT_EQ(2, Cat[0].count);
	ASSERT_EQ(1, Cat[1].count);
	const browser_sub &nature = Dir[Cat[1].subs[0]];
	EXPECT_STREQ("Arbres et rochers", nature.name);
	ASSERT_EQ(6, nature.count);
	EXPECT_STREQ("Petit rocher", nature.label[2]);
	EXPECT_STREQ("/3dobjects/rock_small4.q3d", nature.file[2]);
	EXPECT_FLOAT_EQ(30.0f, nature.z_rot[2]);
	EXPECT_FLOAT_EQ(1.5f, nature.scale[2]);
	EXPECT_FLOAT_EQ(15.0f, Dir[Cat[1].subs[0]].x_rot[3]);
}

TEST_F(EditorCatalogues, SingleSubCategoryOpensAtOnceAndPagesByFour)
{
	read_list("Category Deux\nSubCategory A\nUn,/3dobjects/demo/rock.q3d,0,0,0,1\nSubCategory B\n"
		  "Category Seule\nSubCategory Rochers\n" +
		object_lines(6));
	// The second row is the category with one sub-category: its objects
	// show at once.
	click_browser(20, 18 + 5);
	EXPECT_EQ(1, ccat);
	EXPECT_EQ(Cat[1].subs[0], cd);
	EXPECT_EQ(1, mc);
	EXPECT_EQ(0, cp);
	const int w = browser_menu_x_len;
	click_browser(w - 8, 390); // down: objects 4 and 5
	EXPECT_EQ(4, cp);
	click_browser(w - 8, 390); // nothing below
	EXPECT_EQ(4, cp);
	click_browser(300, 300); // the empty fourth cell: nothing placed
	EXPECT_EQ(-1, selected_3d_object);
	click_browser(w - 8, 25); // up
	EXPECT_EQ(0, cp);
	click_browser(w - 8, 25);
	EXPECT_EQ(0, cp);
	// BACK returns to the category list.
	click_browser(w - 8, 200);
	EXPECT_EQ(-1, cd);
	EXPECT_EQ(1, mc);
	// A category of two shows its list; BACK there too.
	click_browser(20, 5);
	EXPECT_EQ(0, ccat);
	EXPECT_EQ(0, mc);
	EXPECT_EQ(-1, cd);
	click_browser(20, 18 + 5);
	EXPECT_EQ(Cat[0].subs[1], cd);
	// BACK from the objects leads to the sub-category list, BACK there to
	// the categories.
	click_browser(w - 8, 200);
	EXPECT_EQ(-1, cd);
	EXPECT_EQ(0, mc);
	click_browser(w - 8, 200);
	EXPECT_EQ(1, mc);
}

TEST_F(EditorCatalogues, TwentyThirdCategorySitsInTheSecondColumn)
{
	std::string text;
	for (int i = 0; i < 23; i++)
		text += "Category C" + std::to_string(i) + "\nSubCategory S\nSubCategory T\n";
	read_list(text);
	ASSERT_EQ(22, cc);
	click_browser(215, 5);
	EXPECT_EQ(22, ccat);
	EXPECT_EQ(0, mc);
	click_browser(420 - 8, 200);
	click_browser(205, 5);
	EXPECT_EQ(0, ccat);
}

TEST_F(EditorCatalogues, LastLineIsReadOnce)
{
	for (const char *end : {"", "\n", "\n\n"}) {
		read_list("Category A\nSubCategory B\nUn,/x.q3d,1,2,3,4\nDeux,/y.q3d,5,6,7,8" + std::string(end));
		ASSERT_EQ(0, cc);
		EXPECT_EQ(2, Dir[0].count) << "ending '" << end << "'";
		EXPECT_FLOAT_EQ(8.0f, Dir[0].scale[1]);
	}
}

TEST_F(EditorCatalogues, MalformedListsAreLoggedAndSkipped)
{
	struct list_case {
		const char *name;
		std::string text;
		int categories, subs, objects_in_first;
		const char *logged;
	};
	std::string categories, subs_in_one, all_subs, long_line;
	for (int i = 0; i < 45; i++)
		categories += "Category C" + std::to_string(i) + "\n";
	subs_in_one = "Category A\n";
	for (int i = 0; i < 45; i++)
		subs_in_one += "SubCategory S" + std::to_string(i) + "\n";
	for (int c = 0; c < 6; c++) {
		all_subs += "Category C" + std::to_string(c) + "\n";
		for (int i = 0; i < 44; i++)
			all_subs += "SubCategory S\n";
	}
	long_line = "Category A\nSubCategory B\n" + std::string(600, 'x') + ",/y.q3d,1,2,3,4\nUn,/z.q3d,1,2,3,4\n";
	const list_case cases[] = {
		{"object before any sub-category", "Category A\nUn,/x.q3d,0,0,0,1\nSubCategory B\n", 1, 1, 0,
			"before any sub-category"},
		{"sub-category before any category", "SubCategory B\nUn,/x.q3d,0,0,0,1\nCategory A\n", 1, 0, 0,
			"before any category"},
		{"no commas", "Category A\nSubCategory B\nsans virgule\nDeux;/x.q3d\n", 1, 1, 0, "no caption and path"},
		{"short line kept", "Category A\nSubCategory B\nUn,/x.q3d,1,2\n", 1, 1, 1, "is too short!"},
		{"45 categories", categories, 44, 0, 0, "more than 44 categories"},
		{"45 sub-categories in one", subs_in_one, 1, 44, 0, "too many sub-categories"},
		{"241 sub-categories", all_subs, 6, 240, 0, "too many sub-categories"},
		{"257 objects", "Category A\nSubCategory B\n" + object_lines(257), 1, 1, 256, "more than 256 objects"},
		{"a line too long", long_line, 1, 1, 1, "longer than 510"},
	};
	for (const list_case &c : cases) {
		SCOPED_TRACE(c.name);
		qvtest::take_main_log();
		read_list(c.text);
		EXPECT_EQ(c.categories, cc + 1);
		EXPECT_EQ(c.subs, dc);
		if (dc > 0) {
			EXPECT_EQ(c.objects_in_first, Dir[0].count);
		}
		EXPECT_NE(std::string::npos, qvtest::take_main_log().find(c.logged));
	}
	// The short line's missing numbers stay 0.
	read_list("Category A\nSubCategory B\nUn,/x.q3d,1,2\n");
	EXPECT_FLOAT_EQ(1.0f, Dir[0].x_rot[0]);
	EXPECT_FLOAT_EQ(2.0f, Dir[0].y_rot[0]);
	EXPECT_FLOAT_EQ(0.0f, Dir[0].z_rot[0]);
	EXPECT_FLOAT_EQ(0.0f, Dir[0].scale[0]);
	// Long captions and paths are cut to their fields.
	read_list("Category " + std::string(80, 'c') + "\nSubCategory B\n" + std::string(40, 'a') + "," +
		std::string(300, 'p') + ",1,2,3,4\n");
	EXPECT_EQ(31u, strlen(Cat[0].name));
	EXPECT_EQ(31u, strlen(Dir[0].label[0]));
	EXPECT_EQ(255u, strlen(Dir[0].file[0]));
}

TEST_F(EditorCatalogues, PickingAPreviewCarriesTheObject)
{
	init_browser();
	click_browser(20, 18 + 5); // Nature
	ASSERT_GE(cd, 0);
	scene_mouse_x = 7.5f;
	scene_mouse_y = 9.0f;
	cur_tool = 0;
	struct cell_case {
		int mx, my;
		const char *file;
	};
	const cell_case cells[] = {{100, 100, "./3dobjects/demo/tree.q3d"}, {300, 100, "./3dobjects/demo/rock.q3d"},
		{100, 300, "./3dobjects/rock_small4.q3d"}, {300, 300, "./3dobjects/demo/tree.q3d"}};
	for (const cell_case &c : cells) {
		click_browser(c.mx, c.my);
		ASSERT_GE(selected_3d_object, 0);
		const object3d *o = objects_list[selected_3d_object];
		ASSERT_NE(nullptr, o);
		EXPECT_STREQ(c.file, o->file_name);
		EXPECT_FLOAT_EQ(7.5f, o->x);
		EXPECT_FLOAT_EQ(9.0f, o->y);
		EXPECT_FLOAT_EQ(0.0f, o->z_rot);
		EXPECT_EQ(TOOL_SELECT, cur_tool);
	}
	EXPECT_EQ(1, get_show_window(browser_win));
	close_browser_on_select = 1;
	click_browser(100, 100);
	EXPECT_EQ(0, get_show_window(browser_win));
	display_browser();
	EXPECT_EQ(1, get_show_window(browser_win));
}

TEST_F(EditorCatalogues, BrowserScreenShowsListsAndPreviews)
{
	init_browser();
	hide_window(help_window_win);
	display_browser();
	std::vector<unsigned char> rows = draw_windows();
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h,
			     qvtest::screen_path("editor_browser_categories.png")));
	const int left = browser_menu_x, top = browser_menu_y;
	auto lit = [](rgb p) { return p.r + p.g + p.b > 300; };
	EXPECT_GT(count_in(rows, left, top, left + 100, top + 36, lit), 20); // the two names
	EXPECT_EQ(0, count_in(rows, left, top + 40, left + 200, top + 390, lit));

	click_browser(20, 18 + 5);
	rows = draw_windows();
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_browser.png")));
	// Each of the four cells shows its object over the dark background,
	// and its caption.
	auto coloured = [](rgb p) { return p.r + p.g + p.b > 120; };
	for (int k = 0; k < 4; k++) {
		const int x = left + 200 * (k % 2), y = top + 200 * (k / 2);
		EXPECT_GT(count_in(rows, x + 10, y + 5, x + 190, y + 150, coloured), 200) << k;
		EXPECT_GT(count_in(rows, x + 2, y + 182, x + 120, y + 198, lit), 20) << k;
	}
	// The grid lines in the interface colour.
	auto line = [](rgb p) { return std::abs(p.r - 196) < 15 && std::abs(p.g - 145) < 15 && std::abs(p.b - 99) < 15; };
	EXPECT_GT(count_in(rows, left + 199, top + 150, left + 202, top + 180, line), 20);
	EXPECT_GT(count_in(rows, left + 20, top + 199, left + 60, top + 202, line), 30);
	click_browser(browser_menu_x_len - 8, 200);
	hide_window(browser_win);
}

TEST_F(EditorCatalogues, HelpTabsTakePagesOnlyAfterTheirId)
{
	struct tab_case {
		int selected;
		int expected_max_pages;
	};
	// Tab 1 names its pages before its id: they count while the tab read
	// before it (0) is the selected one.
	xmlDoc *doc = parse("<Aide><Tab name=\"Un\" id=\"0\" pages=\"2\"/><Tab name=\"Deux\" pages=\"5\" id=\"1\"/>"
			    "<Tab name=\"Trois\" id=\"2\" pages=\"-1\"/></Aide>");
	ASSERT_NE(nullptr, doc);
	// Tab 1 takes no pages (they came before its id): the count stays as
	// it was; tab 2's -1 reads as 0.
	const tab_case cases[] = {{0, 5}, {1, 7}, {2, 0}};
	for (const tab_case &c : cases) {
		selected_tab = c.selected;
		max_pages = 7;
		tab_read = -1;
		walk(doc);
		EXPECT_EQ(c.expected_max_pages, max_pages) << c.selected;
		EXPECT_EQ(3, n_tabs);
	}
	FreeXML(doc);
}

TEST_F(EditorCatalogues, HelpTextsFlowAlongTheLineWithTheirSize)
{
	xmlDoc *doc = parse("<Aide><Tab name=\"A\" id=\"0\" pages=\"0\"><Page id=\"0\">"
			    "<Text>abcd</Text><Text>ef</Text><nl/><Text size=\"100\">gh</Text><Text>i</Text><nl/>"
			    "</Page></Tab><Tab name=\"B\" id=\"1\"><Text size=\"300\">x</Text></Tab></Aide>");
	ASSERT_NE(nullptr, doc);
	walk(doc);
	// 5 + 4 x 11 x 0.7 = 35.8, then 35 + 2 x 7.7 = 50.4; after the first nl
	// (12 at 0.7) "gh" at size 100 sets zoom 1, "i" keeps it: 5 + 22 + 11.
	// The second nl adds 18; tab 1's size is never applied.
	EXPECT_DOUBLE_EQ(1.0, help_zoom);
	EXPECT_EQ(5, help_x);
	EXPECT_EQ(25 + 12 + 18, help_y);
	walk(doc);
	EXPECT_EQ(25 + 12 + 18, help_y);
	FreeXML(doc);
	doc = parse("<Aide><Tab id=\"0\"><Page id=\"0\"><Text>abcd</Text><Text>ef</Text></Page></Tab></Aide>");
	walk(doc);
	EXPECT_EQ(50, help_x);
	EXPECT_DOUBLE_EQ(0.7, help_zoom);
	FreeXML(doc);
}

TEST_F(EditorCatalogues, HelpColourNames)
{
	struct colour_case {
		const char *name;
		int known;
		float r, g, b;
	};
	const colour_case cases[] = {
		{"RED", 1, 1, 0, 0}, {"red", 1, 1, 0, 0}, {"Gold", 1, 1, 0.8f, 0.6f}, {"silver", 1, 0.7529f, 0.7529f, 0.7529f},
		{"navy", 1, 0, 0, 0.502f}, {"orange", 0, 1, 1, 1}, {"", 0, 1, 1, 1},
	};
	for (const colour_case &c : cases) {
		help_r = help_g = help_b = 1.0f;
		EXPECT_EQ(c.known, GetColorFromName(c.name)) << c.name;
		EXPECT_NEAR(c.r, help_r, 1e-3) << c.name;
		EXPECT_NEAR(c.g, help_g, 1e-3) << c.name;
		EXPECT_NEAR(c.b, help_b, 1e-3) << c.name;
	}
}

TEST_F(EditorCatalogues, HelpArrowsAndTabClicks)
{
	n_tabs = 3;
	max_pages = 2;
	click_help(495, 510); // down
	click_help(495, 510);
	EXPECT_EQ(2, cur_page);
	click_help(495, 510); // the last page: nothing
	EXPECT_EQ(2, cur_page);
	click_help(495, 30);
	EXPECT_EQ(1, cur_page);
	struct tab_click {
		int mx, my;
		int tab, page;
	};
	const tab_click clicks[] = {
		{250, 10, 2, 0}, // tab 2, page back to 0
		{360, 10, 2, 0}, // beyond the three tabs: nothing
		{130, 24, 1, 0}, {130, 25, 1, 0}, {10, 4, 1, 0}, {0, 10, 1, 0}, {119, 5, 0, 0},
	};
	for (const tab_click &c : clicks) {
		cur_page = 0;
		click_help(c.mx, c.my);
		EXPECT_EQ(c.tab, selected_tab) << c.mx << "," << c.my;
		EXPECT_EQ(c.page, cur_page) << c.mx << "," << c.my;
	}
	cur_page = 1;
	click_help(130, 10);
	EXPECT_EQ(0, cur_page);
}

TEST_F(EditorCatalogues, HelpNumbersStayWithinAnInt)
{
	struct number_case {
		const char *text;
		int value;
	};
	const number_case numbers[] = {{"12", 12}, {"0x10", 16}, {"010", 8}, {"-3", -3}, {"99999999999", 1 << 20},
		{"-99999999999", -(1 << 20)}, {"", 0}, {"z", 0}};
	for (const number_case &n : numbers)
		EXPECT_EQ(n.value, help_number(n.text)) << n.text;
	xmlDoc *doc = parse("<Aide><Tab id=\"2147483647\" pages=\"2147483647\"><Page id=\"0\">"
			    "<Text size=\"2147483647\" x=\"2147483647\">tres long</Text><nl/><nl/></Page></Tab>"
			    "<Tab id=\"-2147483648\" pages=\"-1\"/></Aide>");
	ASSERT_NE(nullptr, doc);
	selected_tab = 1 << 20;
	walk(doc);
	EXPECT_EQ((1 << 20) + 1, n_tabs);
	EXPECT_EQ(1 << 20, max_pages);
	click_help(495, 510);
	click_help(495, 510);
	// The marker's height rounds to 0 pages of it; the frame draws.
	FreeXML(help_doc);
	help_doc = doc;
	show_window(help_window_win);
	draw_windows();
	selected_tab = -(1 << 20);
	walk(doc);
	EXPECT_EQ(0, max_pages);
	draw_windows();
	hide_window(help_window_win);
	FreeXML(help_doc);
	help_doc = nullptr;
}

// The demo help's line of a key or button: the text after its name, ""
// when there is none (UTF-8, as the document is read).
std::string help_line(xmlNode *node, const std::string &name)
{
	for (; node; node = node->next) {
		if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "Text") == 0) {
			xmlChar *text = xmlNodeGetContent(node);
			const bool found = text && name == reinterpret_cast<const char *>(text);
			xmlFree(text);
			xmlNode *next = node->next;
			while (found && next && next->type != XML_ELEMENT_NODE)
				next = next->next;
			if (found && next) {
				xmlChar *line = xmlNodeGetContent(next);
				const std::string said = line ? reinterpret_cast<const char *>(line) : "";
				xmlFree(line);
				return said;
			}
		}
		const std::string inside = help_line(node->children, name);
		if (!inside.empty())
			return inside;
	}
	return "";
}

// Every text of the help, one space apart (UTF-8).
std::string help_texts(xmlNode *node)
{
	std::string texts;
	for (; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (xmlStrcmp(node->name, BAD_CAST "Text") == 0) {
			xmlChar *text = xmlNodeGetContent(node);
			texts += std::string(text ? reinterpret_cast<const char *>(text) : "") + " ";
			xmlFree(text);
		} else {
			texts += help_texts(node->children);
		}
	}
	return texts;
}

TEST_F(EditorCatalogues, DemoHelpSaysWhatTheKeysAndButtonsDo)
{
	load_help_document();
	ASSERT_NE(nullptr, help_doc);
	xmlNode *root = xmlDocGetRootElement(help_doc);
	const struct {
		const char *name;
		const char *said;
	} lines[] = {
		// A right click on a carried object deletes it; in the tile mode,
		// once the tile picker was opened, it takes water, which the next
		// left click paints before the toolbar sees it.
		{"Clic droit", " : effacer l'objet tenu, l\xc3\xa2" "cher la tuile ;"},
		{"Ctrl + h", " : les hauteurs sous les objets 3D"},
		{"Tab", " : les hauteurs dessin\xc3\xa9" "es \xc3\xa0 leur niveau"},
	};
	for (const auto &l : lines)
		EXPECT_EQ(l.said, help_line(root, l.name)) << l.name;
	// The right click's line goes on over the next lines of the page.
	const std::string page = help_texts(root);
	EXPECT_NE(std::string::npos,
		page.find("l\xc3\xa2" "cher la tuile ; en mode tuiles, une fois la palette des tuiles ouverte "
			  "(choisir une tuile ou sa croix n'y change rien), il prend l'eau : le clic gauche suivant la "
			  "peint, m\xc3\xaa" "me sous la barre d'outils."))
		<< page;
	FreeXML(help_doc);
	help_doc = nullptr;
}

TEST_F(EditorCatalogues, HelpScreenShowsTabsAndColouredText)
{
	load_help_document();
	ASSERT_NE(nullptr, help_doc);
	hide_window(browser_win);
	display_help_window();
	draw_windows(); // a first walk reads the tab count and the pages
	std::vector<unsigned char> rows = draw_windows();
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_help.png")));
	EXPECT_EQ(3, n_tabs);
	EXPECT_EQ(1, max_pages);
	const int left = 20, top = 20;
	auto yellow = [](rgb p) { return p.r > 200 && p.g > 200 && p.b < 80; };
	auto gold = [](rgb p) { return p.r > 200 && p.g > 150 && p.g < 230 && p.b > 100 && p.b < 180; };
	auto white = [](rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
	EXPECT_GT(count_in(rows, left, top + 25, left + 400, top + 45, yellow), 30);
	EXPECT_GT(count_in(rows, left, top + 50, left + 200, top + 160, gold), 30);
	EXPECT_GT(count_in(rows, left + 5, top + 6, left + 118, top + 22, white), 20); // "Touches"
	// The marker: half of the bar for page 0 of two.
	auto line = [](rgb p) { return std::abs(p.r - 196) < 15 && std::abs(p.g - 145) < 15 && std::abs(p.b - 99) < 15; };
	const int s = (520 - 65) / 2;
	EXPECT_TRUE(line(pixel(rows, left + 505 - 10, top + 40 + s / 2)));
	EXPECT_FALSE(line(pixel(rows, left + 505 - 10, top + 40 + s + s / 2)));
	click_help(495, 510);
	rows = draw_windows();
	EXPECT_TRUE(line(pixel(rows, left + 505 - 10, top + 40 + s + s / 2)));
	// The second tab: its red warning.
	click_help(130, 10);
	rows = draw_windows();
	auto red = [](rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
	EXPECT_GT(count_in(rows, left, top + 25, left + 480, top + 300, red), 30);
	EXPECT_EQ(0, max_pages);
	hide_window(help_window_win);
}

} // namespace
