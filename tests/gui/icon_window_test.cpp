// The icon bar: the built-in sets, the icon file reader, the icon classes'
// actions, flashing by the injectable clock, rebuilding, and the bar drawn
// for real with a texture of coloured cells made here.
#include "gui/window_fixture.h"

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "text/translate.h"
#include "gui/icon_window.h"
#include "gui/tabs.h"
#include "client/new_character.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "platform/clock.h"
#include "support/main_log.h"

namespace
{

using wintest::Gui;

// Time in milliseconds as the icons see it. It moves only when a test adds to it, so flashing can
// be checked without waiting.
uint32_t fake_now = 0;
uint32_t fake_ticks()
{
	return fake_now;
}

// The colour of the texture cell of an image id: column and row coded.
void cell_colour(int image_id, int *r, int *g, int *b)
{
	*r = 20 + (image_id % 8) * 30;
	*g = 20 + (image_id / 8) * 30;
	*b = 200;
}

// Expected texts are looked up by the same ids the icons use, so the comparisons don't depend on
// the wording of the tooltips.
std::string tooltip_of(const char *id)
{
	return get_translated_string("tooltips", id);
}

// Fixture that gives each test an empty data folder, a fresh cell texture, a stopped clock and an
// icon bar with no icons. A test first writes an icon file if it needs one, then calls
// setup_icon_bar, which reads that file or falls back to the built-in set.
class Icons : public Gui
{
protected:
	// The tooltips group of the translated texts exists once the texts
	// are loaded (with their defaults: there are no string files here).
	static void SetUpTestSuite()
	{
		// This function hides the base class's one of the same name, so the window set-up has to
		// be called explicitly.
		Gui::SetUpTestSuite();
		static bool loaded = false;
		if (loaded)
			return;
		loaded = true;
		init_logging("log");
		set_log_level(2);
		load_translatables();
		// Textures load when first bound: the fonts' while the data folder
		// is still the demo tree's.
		Enter2DMode();
		// Drawing one character binds the font texture now. SetUp later points the data folder at
		// a temporary one that has no fonts.
		draw_string(0, 0, reinterpret_cast<const unsigned char *>("x"), 1);
		Leave2DMode();
	}
	void SetUp() override
	{
		Gui::SetUp();
		data_path = data.path() + "/";
		// Must come before make_texture, which loads its picture by a name relative to the data
		// folder.
		set_datadir(data_path.c_str());
		make_texture();
		qv_set_tick_source(fake_ticks);
		fake_now = 100000;
		you_sit = 0;
		action_mode = 0;
		// free_icons does nothing while this is set, so it is cleared before the call below.
		icon_action_running = false;
		icon_container.free_icons();
		icon_container.display_size = 32;
		// setup_icon_bar keeps its icons when asked for the mode already in place. Mode 0 makes
		// the next call build the set again.
		icon_bar_mode = 0;
	}
	void TearDown() override
	{
		icon_container.free_icons();
		icons_win = -1; // the window table is emptied between tests
		qv_set_tick_source(NULL);
		// Later fixtures expect the demo tree, and this test's temporary folder is about to go.
		set_datadir(QV_DATA_DIR "/");
		Gui::TearDown();
	}

	void put(const std::string &name, const std::string &text)
	{
		qvtest::write_file(data_path + name, text);
	}

	// 8 x 8 cells of 32 pixels, each of its own colour.
	void make_texture()
	{
		qvtest::make_dirs(data_path + "textures");
		SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
		ASSERT_NE(nullptr, s);
		for (int y = 0; y < 256; y++) {
			for (int x = 0; x < 256; x++) {
				int r, g, b;
				// The cell index counts along the rows: pixel x = 70, y = 40 is in column 2 of row
				// 1, so cell 8 + 2 = 10, coloured 80, 50, 200.
				cell_colour((y / 32) * 8 + x / 32, &r, &g, &b);
				// Rows are stepped by the surface's pitch, since SDL may pad a row beyond its 3
				// bytes a pixel.
				unsigned char *p = static_cast<unsigned char *>(s->pixels) + y * s->pitch + x * 3;
				p[0] = static_cast<unsigned char>(r);
				p[1] = static_cast<unsigned char>(g);
				p[2] = static_cast<unsigned char>(b);
			}
		}
		static int made = 0;
		// A new name each time keeps the texture cache from answering with a picture made for an
		// earlier test.
		texture_name = "textures/icons_" + std::to_string(made++) + ".png";
		ASSERT_EQ(0, save_surface_png_file(s, (data_path + texture_name).c_str()));
		SDL_FreeSurface(s);
		icons_texture = load_texture_cached(texture_name.c_str(), TEXTURE_INTERFACE);
	}

	// As the HUD shows the bar with its other windows.
	static void setup_shown(icon_window_mode mode)
	{
		setup_icon_bar(mode);
		show_window(icons_win);
	}

	static std::string log_folder() { return std::string(get_path_config()) + "log"; }

	// Texts in bar order. An icon that switches between several gives the text of the one shown at
	// the moment.
	static std::vector<std::string> help_texts()
	{
		std::vector<std::string> texts;
		for (IconWindow::Virtual_Icon *icon : icon_container.icons)
			texts.push_back(icon->get_help_text());
		return texts;
	}

	qvtest::TempDir data;
	std::string data_path;
	std::string texture_name;
};

// Three of the five entries survive: the unknown type and the multi icon with an empty control
// name are dropped. The command icon's body is its menu, one line of text per entry: the blank
// line is skipped, and the second entry carries two commands. The root's name is in capitals here
// and in small letters in other tests, and both are accepted.
const char two_icon_file[] =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<ICON_WINDOW>\n"
	"  <image_settings display_size=\"40\"/>\n"
	"  <icon type=\"action_mode\" image_id=\"9\" alt_image_id=\"10\" help_name=\"walk\" param_name=\"attack\"/>\n"
	"  <icon type=\"espace\" image_id=\"3\"/>\n"
	"  <icon type=\"nonsense\" image_id=\"4\"/>\n"
	"  <multi_icon control_name=\"\"><icon type=\"espace\"/></multi_icon>\n"
	"  <icon type=\"#command\" image_id=\"12\" help_text=\"Commandes\" param_name=\"#sit\">\n"
	"Premi\xc3\xa8re || #one\n"
	"\n"
	"Seconde || #two || #three\n"
	"  </icon>\n"
	"</ICON_WINDOW>\n";

// ---- sets ----

TEST_F(Icons, WithoutAFileTheBuiltInMainSetIsUsed)
{
	// The temporary data folder has no icon file at this point, which is what selects the built-in
	// set.
	setup_icon_bar(MAIN_ICONS);
	ASSERT_EQ(19u, icon_container.size());
	std::vector<std::string> texts = help_texts();
	EXPECT_EQ("Walk", texts[0]);
	EXPECT_EQ("View buddy", texts[14]);
	EXPECT_EQ(tooltip_of("sit"), texts[1]) << "standing: the sit icon";
	EXPECT_EQ(tooltip_of("opts"), texts[18]);
	EXPECT_EQ(19 * 32, get_icon_bar_width());
	window_record *win = get_window_record(icons_win);
	ASSERT_NE(nullptr, win);
	EXPECT_STREQ("Icons", win->name);
	EXPECT_EQ(window_height - 32, win->y);
	EXPECT_EQ(19 * 32, win->width);
	EXPECT_TRUE(win->window_flags & QVW_BEHIND);
	// Sitting down changes the icon shown without the bar being set up again, because the multi
	// icon looks at the variable when it is asked.
	you_sit = 1;
	EXPECT_EQ(tooltip_of("stand"), std::string(icon_container.icon(1)->get_help_text()));
}

TEST_F(Icons, TheNewCharacterSetHasHelpAndOptions)
{
	setup_icon_bar(NEW_CHARACTER_ICONS);
	EXPECT_EQ(std::vector<std::string>({tooltip_of("help"), tooltip_of("opts")}), help_texts());
}

TEST_F(Icons, TheFileGivesItsIconsAndDropsTheUnknownOnes)
{
	put("main_icon_window.xml", two_icon_file);
	setup_icon_bar(MAIN_ICONS);
	ASSERT_EQ(3u, icon_container.size()) << "action mode, blank, command";
	EXPECT_EQ(40, icon_container.display_size);
	EXPECT_EQ(3 * 40, get_icon_bar_width());
	EXPECT_EQ(tooltip_of("walk"), help_texts()[0]) << "help_name when help_text is empty";
	EXPECT_EQ("", help_texts()[1]);
	EXPECT_EQ("Commandes", help_texts()[2]);
	// Image 9 is column 1, row 1 of the 8 x 8 texture, so both coordinates are 1/8. The mode is
	// not the attack one, so the plain image is used and not image 10.
	EXPECT_EQ(std::make_pair(0.125f, 0.125f), icon_container.icon(0)->uv_coords());
	// A blank icon ignores the image_id its entry gives and uses image -1, whose coordinates are
	// negative.
	EXPECT_EQ(std::make_pair(-0.125f, -0.125f), icon_container.icon(1)->uv_coords()) << "not drawn";
	EXPECT_EQ(std::make_pair(-0.125f, -0.125f), IconWindow::image_uv(-1));
}

TEST_F(Icons, ACellSizeOutOfRangeTakesTheDefault)
{
	// Sizes from 1 to 256 are taken as they are. Numbers outside that range, including those too
	// large for an int, give 32.
	const struct {
		const char *size;
		int expected;
	} cases[] = {
		{"256", 256}, {"1", 1}, {"257", 32}, {"2147483647", 32}, {"99999999999999999999", 32},
		{"0", 32},    {"-40", 32}, {"abc", 40}, // not a number: the size stays
	};
	for (const auto &c : cases) {
		std::string file = two_icon_file;
		// Replaces the first quoted 40 in the file, which is the display_size attribute, quotes
		// included.
		file.replace(file.find("\"40\""), 4, std::string("\"") + c.size + "\"");
		put("main_icon_window.xml", file);
		// Starting from 40 tells the two outcomes apart: a number out of range ends at 32, and
		// text that is no number leaves 40 in place.
		icon_container.display_size = 40;
		icon_bar_mode = 0; // read the file again
		setup_icon_bar(MAIN_ICONS);
		EXPECT_EQ(c.expected, icon_container.display_size) << c.size;
		EXPECT_EQ(3 * c.expected, get_icon_bar_width()) << c.size;
	}
}

// The demo data tree's two icon files, as the client reads them there.
TEST_F(Icons, TheDemoDataTreeGivesBothSetsFromItsFiles)
{
	set_datadir(QV_DATA_DIR "/");
	// The log is shared by all tests, so just the text written after this mark is searched.
	const qvtest::log_mark before = qvtest::mark_log(log_folder());
	setup_icon_bar(MAIN_ICONS);
	std::vector<std::string> expected;
	// The empty string stands for the blank icon, which has no tooltip. The order differs from the
	// built-in set, where help is at index 17 and not 15.
	for (const char *id : {"walk", "sit", "look", "use", "use_witem", "trade", "attack", "", "invent", "manu", "map",
			       "info", "buddy", "stats", "console", "help", "opts", "spell", "quest"})
		expected.push_back(*id ? tooltip_of(id) : "");
	EXPECT_EQ(expected, help_texts());
	setup_icon_bar(NEW_CHARACTER_ICONS);
	EXPECT_EQ(std::vector<std::string>({tooltip_of("help"), tooltip_of("opts")}), help_texts());
	const std::string now_logged = qvtest::logged_since(log_folder(), before);
	// Equal tooltips alone would not prove that the new character file was read, since the
	// built-in set has the same two. The missing fallback message does.
	EXPECT_EQ(std::string::npos, now_logged.find("Using default")) << now_logged;
}

TEST_F(Icons, UnreadableFilesFallBackToTheBuiltInSet)
{
	const struct {
		const char *content;
		const char *logged;
	} cases[] = {
		// First: the built-in set's own line comes again with every case.
		{"<?xml version=\"1.0\"?><icon_window></icon_window>", "Using default main icons"},
		{"<?xml version=\"1.0\"?><icons/>", "Not icon_window file"},
		{"<icon_window", "Can't open file [main_icon_window.xml]"},
		{"<?xml version=\"1.0\"?><icon_window><multi_icon control_name=\"\"/></icon_window>",
		 "invalid multi icon control_name"},
		{"<?xml version=\"1.0\"?><icon_window><multi_icon control_name=\"you_sit\"/></icon_window>",
		 "multi icon without icons"},
	};
	for (const auto &c : cases) {
		// Each case starts with no icons and no mode, so the 19 icons found afterwards were built
		// by this case and are not left over from the one before.
		icon_container.free_icons();
		icon_bar_mode = 0;
		put("main_icon_window.xml", c.content);
		const qvtest::log_mark before = qvtest::mark_log(log_folder());
		setup_icon_bar(MAIN_ICONS);
		EXPECT_EQ(19u, icon_container.size()) << c.content;
		EXPECT_NE(std::string::npos, qvtest::logged_since(log_folder(), before).find(c.logged)) << c.content;
	}
}

TEST_F(Icons, TheSameModeKeepsItsIconsAnotherRebuildsThem)
{
	setup_icon_bar(MAIN_ICONS);
	IconWindow::Virtual_Icon *first = icon_container.icon(0);
	setup_icon_bar(MAIN_ICONS);
	// Comparing addresses shows that the icon objects themselves were kept, along with state such
	// as a running flash.
	EXPECT_EQ(first, icon_container.icon(0));
	setup_icon_bar(NEW_CHARACTER_ICONS);
	EXPECT_EQ(2u, icon_container.size());
	setup_icon_bar(MAIN_ICONS);
	EXPECT_EQ(19u, icon_container.size());
	EXPECT_EQ(MAIN_ICONS, icon_bar_mode);
}

TEST_F(Icons, ReloadIconsRebuildsAtTheNextDrawing)
{
	setup_shown(MAIN_ICONS);
	put("main_icon_window.xml", two_icon_file);
	char args[] = "";
	// The command just records the request. The old 19 icons stay usable until the next frame
	// replaces them with the file's three.
	EXPECT_EQ(1, request_icon_bar_rebuild(args, 0));
	EXPECT_EQ(19u, icon_container.size());
	wintest::draw_all();
	EXPECT_EQ(3u, icon_container.size());
}

TEST_F(Icons, TheSetIsNotFreedWhileAnIconActs)
{
	setup_icon_bar(MAIN_ICONS);
	icon_action_running = true;
	// A click can lead to a call that rebuilds the bar. Freeing the set at that point would
	// destroy the icon whose method is still running, so the call must leave all 19 in place.
	icon_container.free_icons();
	// Cleared again, or TearDown could not free the icons either.
	icon_action_running = false;
	EXPECT_EQ(19u, icon_container.size());
}

// ---- actions ----

TEST_F(Icons, ActionModeIconsSelectTheModeAndLightWhileItIsCurrent)
{
	setup_shown(MAIN_ICONS);
	window_record *win = get_window_record(icons_win);
	// The icon is found from the offset in the bar: 6 x 32 + 5 = 197 pixels, and 197 / 32 gives
	// index 6.
	EXPECT_EQ(icons_win, left_click_at(win->screen_x + 6 * 32 + 5, win->screen_y + 5)) << "the attack icon";
	EXPECT_EQ(5, action_mode);
	IconWindow::Virtual_Icon *attack = icon_container.icon(6);
	// The lit state is stored in the icon and follows action_mode when refreshed, so it is brought
	// up to date before the image is compared.
	attack->refresh_state();
	EXPECT_EQ(IconWindow::image_uv(23), attack->uv_coords()) << "lit";
	icon_container.icon(0)->refresh_state();
	EXPECT_EQ(IconWindow::image_uv(0), icon_container.icon(0)->uv_coords());
	// Both buttons: the right-click action, which for an icon without a
	// menu is its click.
	EXPECT_EQ(icons_win, click_in_windows(win->screen_x + 5, win->screen_y + 5, QV_MOUSE_LEFT | QV_MOUSE_RIGHT));
	EXPECT_EQ(0, action_mode);
	// The last pixel column, 607, still belongs to icon 18 and to the bar.
	EXPECT_EQ(icons_win, left_click_at(win->screen_x + 19 * 32 - 1, win->screen_y + 5));
}

TEST_F(Icons, WindowIconsOpenTheirWindowAndLightWhileItIsShown)
{
	setup_icon_bar(MAIN_ICONS);
	IconWindow::Virtual_Icon *help = icon_container.icon(17);
	ASSERT_EQ(tooltip_of("help"), std::string(help->get_help_text()));
	// The help window may not exist yet. The first click has to create it as well as show it, and
	// the next click hides it.
	help->on_click();
	ASSERT_GE(tab_help.window_id, 0);
	EXPECT_EQ(1, get_show_window(tab_help.window_id));
	help->refresh_state();
	EXPECT_EQ(IconWindow::image_uv(38), help->uv_coords());
	help->on_click();
	EXPECT_EQ(0, get_show_window(tab_help.window_id));
	help->refresh_state();
	EXPECT_EQ(IconWindow::image_uv(39), help->uv_coords());
	IconWindow::Virtual_Icon *emotes = icon_container.icon(10);
	emotes->on_click(); // no such window: only the sound
	emotes->refresh_state();
	EXPECT_EQ(IconWindow::image_uv(45), emotes->uv_coords());
}

// The character-creation panels are windows an icon file may name too.
TEST_F(Icons, WindowIconsOfTheNewCharacterPanelsOpenThem)
{
	put("new_character_icon_window.xml",
	    "<?xml version=\"1.0\"?>\n<icon_window>\n"
	    "  <icon type=\"window\" image_id=\"1\" alt_image_id=\"2\" help_text=\"Nom\" param_name=\"name_pass\"/>\n"
	    "  <icon type=\"window\" image_id=\"3\" alt_image_id=\"4\" help_text=\"Corps\" param_name=\"customize\"/>\n"
	    "</icon_window>\n");
	const int saved_name_pass = newchar_name_pass_win, saved_design = newchar_design_win;
	// Created without the visible flag, so both panels start hidden and the first click has to
	// show them.
	newchar_name_pass_win = create_window("Nom", -1, 0, 10, 10, 100, 100, 0);
	newchar_design_win = create_window("Corps", -1, 0, 200, 10, 100, 100, 0);
	setup_icon_bar(NEW_CHARACTER_ICONS);
	ASSERT_EQ(2u, icon_container.size());
	const int panels[] = {newchar_name_pass_win, newchar_design_win};
	for (size_t i = 0; i < 2; i++) {
		ASSERT_EQ(0, get_show_window(panels[i]));
		icon_container.icon(i)->on_click();
		EXPECT_EQ(1, get_show_window(panels[i])) << help_texts()[i];
		icon_container.icon(i)->on_click();
		EXPECT_EQ(0, get_show_window(panels[i])) << help_texts()[i];
	}
	// The two windows vanish with the window table after the test, so the globals get their former
	// ids back.
	newchar_name_pass_win = saved_name_pass;
	newchar_design_win = saved_design;
}

TEST_F(Icons, MenuLinesQueueTheirCommands)
{
	put("main_icon_window.xml", two_icon_file);
	setup_shown(MAIN_ICONS);
	IconWindow::Basic_Icon *icon = dynamic_cast<IconWindow::Basic_Icon *>(icon_container.icon(2));
	ASSERT_NE(nullptr, icon);
	ASSERT_GE(icon->get_menu_id(), 0) << "two non-empty lines give a menu";
	window_record *win = get_window_record(icons_win);
	// The file sets cells of 40 pixels, so the third icon starts at 80.
	right_click_at(win->screen_x + 2 * 40 + 5, win->screen_y + 5);
	EXPECT_EQ(icon->get_menu_id(), cm_shown_menu());
	// Option 1 is the second line of the menu, called directly here instead of through a click on
	// the menu window.
	EXPECT_EQ(1, icon->on_menu_option(1));
	ASSERT_NE(nullptr, icon->get_queue());
	// The commands as the line has them, the blanks around "||" included.
	EXPECT_EQ(std::vector<std::string>({" #two ", " #three"}), icon->get_queue()->get_commands());
	EXPECT_EQ(0, icon->on_menu_option(2));
	cm_check_close(1);
	icon->on_click();
	// A click appends the icon's own command behind those still waiting from the menu line.
	EXPECT_EQ(std::vector<std::string>({" #two ", " #three", "#sit"}), icon->get_queue()->get_commands());
}

TEST_F(Icons, FlashingAlternatesTheImagesEveryQuarterSecondUntilAClick)
{
	setup_icon_bar(MAIN_ICONS);
	IconWindow::Virtual_Icon *buddy = icon_container.icon(14);
	const std::pair<float, float> image = IconWindow::image_uv(10), lit = IconWindow::image_uv(24);
	std::pair<float, float> last = buddy->uv_coords();
	EXPECT_EQ(image, last);
	flash_icon_by_text(tooltip_of("buddy").c_str(), 10);
	int changes = 0;
	// 240 steps of 251 ms make about 60 seconds, far past the 10 seconds asked for, so the loop
	// also covers the time after the flash has ended.
	for (int step = 0; step < 60 * 4; step++) {
		fake_now += 251;
		// Asking for the coordinates is what advances the flash: the icon reads the clock here and
		// swaps its image when a quarter second has gone by.
		std::pair<float, float> now = buddy->uv_coords();
		EXPECT_TRUE(now == image || now == lit);
		if (now != last)
			changes++;
		last = now;
	}
	EXPECT_EQ(40, changes) << "4 changes a second for 10 seconds";
	// An even number of changes brings the icon back to its plain image.
	EXPECT_EQ(image, last);
	flash_icon_by_text(tooltip_of("buddy").c_str(), 5);
	fake_now += 251;
	EXPECT_EQ(lit, buddy->uv_coords());
	buddy->on_click();
	fake_now += 251;
	EXPECT_EQ(image, buddy->uv_coords()) << "a click ends the flash";
	flash_icon_by_text("nobody's help text", 5); // nothing happens
}

TEST_F(Icons, FlashingReachesTheShownIconOfAMultiIcon)
{
	setup_icon_bar(MAIN_ICONS);
	flash_icon_by_text(tooltip_of("sit").c_str(), 1);
	// The flash shows at the first request for the image, with no time passed on the clock.
	EXPECT_EQ(IconWindow::image_uv(25), icon_container.icon(1)->uv_coords());
	you_sit = 1;
	EXPECT_EQ(IconWindow::image_uv(8), icon_container.icon(1)->uv_coords()) << "the stand icon does not flash";
}

// ---- drawing ----

TEST_F(Icons, TheBarDrawsEachIconsCellAndTheHoveredOneLit)
{
	setup_shown(MAIN_ICONS);
	window_record *win = get_window_record(icons_win);
	mouse_at(win->screen_x + 2 * 32 + 10, win->screen_y + 10);
	// The offset of 74 pixels falls in cell 2, which the bar remembers as the hovered icon for the
	// next frame.
	mouseover_window(icons_win, 2 * 32 + 10, 10);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "icon_bar").empty());
	// Walk is the current mode (lit), the third icon is under the mouse.
	const int expected_images[] = {18, 7, 20, 15, 47};
	for (int i = 0; i < 5; i++) {
		int r, g, b;
		cell_colour(expected_images[i], &r, &g, &b);
		// Samples the middle of the cell's width, 4 pixels below its top. Image 18 for the first
		// icon, for example, is column 2, row 2, so 80, 80, 200 is expected, within 6 per channel.
		const int x = win->screen_x + i * 32 + 16, y = win->screen_y + 4; // above the tooltip
		EXPECT_TRUE(f.is(x, y, r, g, b, 6)) << "icon " << i << ": " << f.describe(x, y);
	}
	EXPECT_EQ(-1, icon_container.mouse_over_icon) << "the highlight lasts one frame";
}

} // namespace
