// A player's achievements window drawn for real (Mesa under Xvfb, read
// back): the image cells of a texture made by ImageMagick, "?" for an
// earned id without a definition, the tooltip of a hovered image growing to
// its wrapped lines, the next and previous pages and a ctrl click on close
// hiding every window. The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "character/achievements.h"
#include "client/events.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/window_fixture.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

using wintest::count_colour;

int lit_pixels(const wintest::frame &f, int x0, int y0, int x1, int y1)
{
	int n = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char *p = f.at(x, y);
			n += p[0] + p[1] + p[2] > 300;
		}
	return n;
}

// Cells 0, 1 and 2 of a 256 x 256 texture of 32-pixel cells: red, green,
// blue; the rest transparent.
std::string make_texture()
{
	std::string name = "achievements_screen_cells";
	std::string path = std::string(get_path_config_base()) + name + ".png";
	EXPECT_EQ(0, qvtest::run("convert -size 256x256 xc:none -fill red -draw 'rectangle 0,0 31,31' -fill lime "
				 "-draw 'rectangle 32,0 63,31' -fill blue -draw 'rectangle 64,0 95,31' PNG32:" +
				 path));
	return name;
}

std::string definitions()
{
	std::string body = "<achievements_system><texture>" + make_texture() + "</texture>"
		"<window_settings per_row=\"5\" max_rows=\"2\"/>";
	for (int id = 0; id < 12; id++)
		if (id != 5)
			body += "<achievement achievement_id=\"" + std::to_string(id) + "\" image_id=\"" +
				std::to_string(id % 3) + "\" title=\"Chasseur de loups\">Tuer cent loups gris dans "
				"la for\xc3\xaat du nord, sans mourir une fois</achievement>";
	return body + "</achievements_system>";
}

class AchievementsScreen : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		std::string path = std::string(get_path_config()) + "achievements_screen.xml";
		qvtest::write_file(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + definitions());
		system.reset(new AchievementsSystem(path, path));
		ASSERT_EQ(1u, system->get_textures().size());
		system->set_request_position(100, 50);
		uint32_t bits = 0xfff; // ids 0 to 11
		system->set_bits(&bits, 1);
		system->new_data("Aude", 4);
		ASSERT_EQ(1u, system->get_windows().size());
		window = system->get_windows().front();
		win = get_window_record(window->get_main_window());
		ASSERT_NE(nullptr, win);
		x = win->screen_x;
		y = win->screen_y;
	}
	void TearDown() override
	{
		system.reset();
		wintest::Gui::TearDown();
	}
	// The pointer over a body point, then one frame.
	void hover(int bx, int by)
	{
		mouse_at(x + bx, y + by);
		mouseover_window(window->get_main_window(), x + bx, y + by);
	}
	wintest::frame frame_after(int frames = 1)
	{
		for (int i = 0; i < frames; i++)
			wintest::draw_all(0.0f);
		return wintest::read_frame();
	}
	// Cell (c, r) of the page, inside its 32-pixel square.
	int cell_colour(const wintest::frame &f, int c, int r, int red, int green, int blue)
	{
		int cx = x + 2 + 32 * c, cy = y + 2 + 32 * r;
		return count_colour(f, cx + 4, cy + 4, cx + 28, cy + 28, red, green, blue);
	}
	std::unique_ptr<AchievementsSystem> system;
	AchievementsWindow *window = nullptr;
	window_record *win = nullptr;
	int x = 0, y = 0;
};

TEST_F(AchievementsScreen, CellsAQuestionMarkAndTheTooltip)
{
	EXPECT_EQ(166, win->width);
	EXPECT_EQ(83, win->height);
	wintest::frame f = frame_after();
	EXPECT_NE("", wintest::save_screen(f, "achievements_window"));
	// Row 0: ids 0 to 4 as red, green, blue, red, green.
	EXPECT_GT(cell_colour(f, 0, 0, 255, 0, 0), 500);
	EXPECT_GT(cell_colour(f, 1, 0, 0, 255, 0), 500);
	EXPECT_GT(cell_colour(f, 2, 0, 0, 0, 255), 500);
	EXPECT_GT(cell_colour(f, 3, 0, 255, 0, 0), 500);
	// Row 1 starts with id 5, which has no definition: "?", no image.
	EXPECT_EQ(0, cell_colour(f, 0, 1, 0, 0, 255) + cell_colour(f, 0, 1, 255, 0, 0));
	EXPECT_GT(lit_pixels(f, x + 2, y + 34, x + 34, y + 66), 10);
	EXPECT_TRUE(window->has_more_pages());
	EXPECT_EQ(-1, window->get_tooltip_window());

	hover(18, 18);
	wintest::frame tip = frame_after(2);
	EXPECT_EQ(0, window->get_hovered());
	window_record *t = get_window_record(window->get_tooltip_window());
	ASSERT_NE(nullptr, t);
	EXPECT_TRUE(get_show_window(window->get_tooltip_window()));
	EXPECT_STREQ("child", t->name);
	// Lines of (166 - 2 x 2) / 8 = 20 characters: four lines, 15 x 4 + 2 x 2
	// + 15 high.
	EXPECT_EQ((std::vector<std::string>{"Tuer cent loups gris", "dans la for\xeat du",
					    "nord, sans mourir", "une fois"}),
		  system->get_achievement(0)->get_lines());
	EXPECT_EQ(4, system->most_tooltip_lines);
	EXPECT_EQ(79, t->height);
	EXPECT_NE("", wintest::save_screen(tip, "achievements_tooltip"));
	EXPECT_GT(count_colour(tip, t->screen_x, t->screen_y, t->screen_x + t->width, t->screen_y + 15, 196, 145, 99),
		  20)
		<< "title";
	EXPECT_GT(lit_pixels(tip, t->screen_x, t->screen_y + 15, t->screen_x + t->width, t->screen_y + 60), 100);

	hover(60, 60); // another cell: id 6
	frame_after();
	EXPECT_EQ(6, window->get_hovered());
	hover(164, 40); // right of the last column: nothing
	frame_after();
	EXPECT_EQ(-1, window->get_hovered());
	EXPECT_FALSE(get_show_window(window->get_tooltip_window()));
	EXPECT_EQ(79, t->height); // never shrinks
}

TEST_F(AchievementsScreen, PagesFollowTheControls)
{
	const int line = 83 - 15 - 2 + 4;
	struct step {
		const char *what;
		int bx;
		int first_shown;
		bool more;
	} steps[] = {
		{"prev on the first page", 12, 0, true},
		{"next", 42, 10, false},
		{"next on the last page", 42, 10, false},
		{"prev", 12, 0, true},
	};
	for (const step &s : steps) {
		SCOPED_TRACE(s.what);
		hover(s.bx, line);
		left_click_at(x + s.bx, y + line);
		frame_after();
		EXPECT_EQ(s.first_shown, window->get_first_shown());
		frame_after();
		EXPECT_EQ(s.more, window->has_more_pages());
	}
	hover(42, line);
	left_click_at(x + 42, y + line);
	frame_after();
	hover(80, 10);
	wintest::frame last = frame_after();
	EXPECT_NE("", wintest::save_screen(last, "achievements_last_page"));
	// Ids 10 (green) and 11 (blue); the rest of the page empty.
	EXPECT_GT(cell_colour(last, 0, 0, 0, 255, 0), 500);
	EXPECT_GT(cell_colour(last, 1, 0, 0, 0, 255), 500);
	EXPECT_EQ(0, cell_colour(last, 2, 0, 255, 0, 0) + cell_colour(last, 0, 1, 255, 0, 0));
	// "[>]" grey now, "[<]" white.
	EXPECT_GT(count_colour(last, x + 30, y + 64, x + 54, y + 83, 128, 128, 128, 30), 4);
	EXPECT_EQ(0, count_colour(last, x + 30, y + 64, x + 54, y + 83, 255, 255, 255, 30));
	EXPECT_GT(count_colour(last, x + 2, y + 64, x + 26, y + 83, 255, 255, 255, 30), 4);
}

TEST_F(AchievementsScreen, APartCoveredByAHigherWindowRecordsNoPointer)
{
	// A window over the first two columns of the page.
	int cover = create_window("cover", -1, 0, x, y, 64, 40, QVW_FILL_BACKGROUND);
	ASSERT_GE(cover, 0);
	show_window(cover);
	raise_window(cover, 0, 0);
	hover(18, 18);
	frame_after();
	EXPECT_EQ(-1, window->get_hovered());
	EXPECT_EQ(-1, window->get_tooltip_window());
	hover(114, 18); // column 3, not covered: id 3
	frame_after();
	EXPECT_EQ(3, window->get_hovered());
	destroy_window(cover);
}

TEST_F(AchievementsScreen, CtrlClickOnCloseHidesEveryWindow)
{
	uint32_t bits = 3;
	system->set_bits(&bits, 1);
	system->new_data("Bertrand", 8);
	ASSERT_EQ(2u, system->get_windows().size());
	AchievementsWindow *other = system->get_windows().back();
	raise_window(window->get_main_window(), 0, 0);
	const int line = 83 - 15 - 2 + 4;
	hover(130, line);
	mouse_at(x + 130, y + line);
	click_in_windows(x + 130, y + line, QV_MOUSE_LEFT | KEY_MOD_CTRL);
	frame_after();
	EXPECT_FALSE(window->is_shown());
	EXPECT_FALSE(other->is_shown());
}

// The entry points with the one instance, as a caller would use them in
// the client (data folder as the working folder, French): the demo's
// definitions and its texture of sigil cells.
TEST(AchievementsDemo, TheDemoFileThroughTheEntryPoints)
{
	wintest::start_program();
	wintest::clear_windows();
	ASSERT_EQ(0, chdir(QV_DATA_DIR));
	safe_strncpy(lang, "fr", sizeof(lang));
	achievements_requested(200, 120, 0);
	const uint32_t bits[1] = {0xf};
	achievements_data(bits, 1);
	achievements_receive("Aude la brave", 13);
	AchievementsSystem &system = AchievementsSystem::get_instance();
	EXPECT_EQ("[fermer]", system.close);
	ASSERT_EQ(1u, system.get_windows().size());
	AchievementsWindow *window = system.get_windows().front();
	EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), window->get_ids());
	ASSERT_NE(nullptr, system.get_achievement(3));
	EXPECT_EQ("R\xe9" "colter cent pommes.", system.get_achievement(3)->get_text());
	window_record *win = get_window_record(window->get_main_window());
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(200, win->x);
	mouse_x = win->screen_x + 2 + 32 + 16;
	mouse_y = win->screen_y + 18;
	mouseover_window(window->get_main_window(), mouse_x, mouse_y);
	wintest::draw_all(0.0f);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "achievements_demo"));
	EXPECT_EQ(1, window->get_hovered());
	// Four sigil cells: coloured pixels in each.
	for (int c = 0; c < 4; c++) {
		int coloured = 0;
		for (int yy = win->screen_y + 2; yy < win->screen_y + 34; yy++)
			for (int xx = win->screen_x + 2 + 32 * c; xx < win->screen_x + 34 + 32 * c; xx++) {
				const unsigned char *p = f.at(xx, yy);
				coloured += std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]) > 60;
			}
		EXPECT_GT(coloured, 100) << "cell " << c;
	}
	wintest::clear_windows();
}

} // namespace
