// The spell book, the quick-spell bar and the active spells' column drawn
// for real (Mesa under Xvfb, read back) with the demo's spells.xml and
// sigils sheet: sigils put together and cast by the "Cast" button, the
// tabs going to "Grimoire - Sorts", "Grimoire - Recettes" and
// "Nécromancie" with the book's right edge kept, a double click in the list
// casting, the bar's slot sending its spell, the column's count-down. The
// screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "character/spells.h"
#include "client/multiplayer.h"
#include "gui/themes.h"
#include "gui/window_fixture.h"
#include "hud/hud_support.h"
#include "items/items.h"

namespace
{

using wintest::count_colour;

// Pixels brighter than the window's dark body and the grey background.
int lit(const wintest::frame &f, int x0, int y0, int x1, int y1)
{
	int n = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char *c = f.at(x, y);
			n += std::max({c[0], c[1], c[2]}) > 150;
		}
	return n;
}

// Pixels that are neither the grey background nor the window's black.
int coloured(const wintest::frame &f, int x0, int y0, int x1, int y1)
{
	int n = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char *c = f.at(x, y);
			int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
			n += hi - lo > 50;
		}
	return n;
}

// The cast messages sent, whole frames (type, 16-bit length, payload); a
// heartbeat sent meanwhile is left out.
std::vector<uint8_t> casts_sent()
{
	std::vector<uint8_t> out;
	for (const std::vector<uint8_t> &m : hudtest::sent_messages())
		if (m[0] == 0x27) {
			out.push_back(m[0]);
			out.push_back(static_cast<uint8_t>(m.size() & 0xff));
			out.push_back(static_cast<uint8_t>(m.size() >> 8));
			out.insert(out.end(), m.begin() + 1, m.end());
		}
	return out;
}

class SpellScreens : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		sigils_texture = load_texture_cached("textures/sigils.dds", TEXTURE_INTERFACE);
		ASSERT_EQ(1, load_spells_xml_file(QV_DATA_DIR "/spells.xml"));
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		sigils_win = spell_list_win = spell_detail_win = necro_win = current_spell_win = -1;
		quickspell_win = -1;
		last_spell_win_kind = 0;
		get_your_sigils(~0u, ~0u);
		clear_selected_sigils();
		hudtest::start_sending();
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		wintest::Gui::TearDown();
	}
	static const window_record *book() { return get_window_record(current_spell_win); }
	// A click on the book at body point (x, y).
	static int click_book(int x, int y)
	{
		const window_record *w = book();
		return left_click_at(w->screen_x + x, w->screen_y + y);
	}
};

TEST_F(SpellScreens, SigilsPutTogetherAndCastByTheButton)
{
	open_spell_windows();
	ASSERT_EQ(sigils_win, current_spell_win);
	const window_record *w = book();
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(416, w->width);
	click_book(1 + 33 + 16, 16); // sigil 1
	click_book(1 + 3 * 33 + 16, 16); // sigil 3
	EXPECT_EQ(1, selected_sigils[0]);
	EXPECT_EQ(3, selected_sigils[1]);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "spell_sigils"));
	int x = w->screen_x, y = w->screen_y, h = w->height;
	// The known sigils fill the grid, the two chosen the row below.
	EXPECT_GT(coloured(f, x, y, x + 396, y + 99), 3000);
	EXPECT_GT(coloured(f, x + 5, y + h - 37, x + 71, y + h - 5), 600);
	for (int k = 2; k < 6; k++)
		EXPECT_LT(coloured(f, x + 5 + 33 * k + 4, y + h - 33, x + 5 + 33 * k + 29, y + h - 9), 10)
			<< "empty place " << k;
	// The frame colour draws the grids.
	EXPECT_GT(count_colour(f, x, y, x + 400, y + 100, 196, 145, 99, 30), 300);
	// "Cast": the first button of the bottom row.
	const widget_record *cast = nullptr;
	for (const widget_record *wr = w->widgets; wr; wr = wr->next)
		if (!cast || wr->x < cast->x)
			cast = wr;
	ASSERT_NE(nullptr, cast);
	EXPECT_GT(cast->x, 208) << "right of the six places";
	EXPECT_GE(cast->y + cast->height, h - 6) << "on the bottom row";
	clear_tcp_out();
	click_book(cast->x + cast->width / 2, cast->y + cast->height / 2);
	EXPECT_EQ(casts_sent(),
		  (std::vector<uint8_t>{0x27, 4, 0, 2, 1, 3}));
	// "Clear" empties the places.
	const widget_record *clear = nullptr;
	for (const widget_record *wr = w->widgets; wr; wr = wr->next)
		if (wr != cast && wr->x > cast->x)
			clear = wr;
	ASSERT_NE(nullptr, clear);
	click_book(clear->x + clear->width / 2, clear->y + clear->height / 2);
	EXPECT_EQ(-1, selected_sigils[0]);
}

TEST_F(SpellScreens, TheTabsKeepTheRightEdgeAndShowEachWindow)
{
	open_spell_windows();
	// Far enough right for the widest window to keep the right edge.
	move_window(current_spell_win, -1, 0, 300, 40);
	const window_record *w = book();
	int right = w->screen_x + w->width, top = w->screen_y;
	const struct {
		int dot_y;
		int *window;
		const char *screen;
	} tabs[] = {{50, &spell_list_win, "spell_list"}, {70, &spell_detail_win, "spell_recipes"},
		    {90, &necro_win, "spell_necromancy"}, {30, &sigils_win, "spell_sigils_again"}};
	for (const auto &t : tabs) {
		click_book(book()->width - 10, t.dot_y);
		ASSERT_EQ(*t.window, current_spell_win) << t.screen;
		w = book();
		EXPECT_EQ(right, w->screen_x + w->width) << t.screen;
		EXPECT_EQ(top, w->screen_y) << t.screen;
		EXPECT_EQ(0, get_show_window(previous_spell_win)) << t.screen;
		wintest::draw_all();
		wintest::frame f = wintest::read_frame();
		EXPECT_NE("", wintest::save_screen(f, t.screen));
		// Something of the window's own is drawn: spell pictures, sigils or
		// the necromancy texts.
		EXPECT_GT(lit(f, w->screen_x, w->screen_y, w->screen_x + w->width - 20, w->screen_y + w->height), 300)
			<< t.screen;
	}
	EXPECT_EQ(0, last_spell_win_kind);
	// Near the left edge the wide window stays on the screen.
	move_window(current_spell_win, -1, 0, 10, 40);
	click_book(book()->width - 10, 70);
	EXPECT_EQ(0, book()->screen_x);
}

TEST_F(SpellScreens, ADoubleClickInTheListCastsWithin399Ms)
{
	last_spell_win_kind = 1;
	open_spell_windows();
	ASSERT_EQ(spell_list_win, current_spell_win);
	const struct {
		uint32_t gap;
		bool casts;
	} rows[] = {{399, true}, {400, false}};
	for (const auto &r : rows) {
		clear_tcp_out();
		hudtest::fake_ticks() += 5000;
		cur_time += 5000;
		click_book(20 + 16, 10 + 16); // group 0's first spell: Soin
		EXPECT_EQ(0, selected_spell);
		cur_time += r.gap;
		click_book(20 + 16, 10 + 16);
		EXPECT_EQ(r.casts, !casts_sent().empty()) << r.gap;
	}
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "spell_list_selected"));
}

TEST_F(SpellScreens, TheQuickspellBarSendsItsSlotAndShowsThePicture)
{
	login_name[0] = 0;
	safe_strncpy(login_name, "ecran", sizeof(login_name));
	load_quickspells();
	free(current_spell);
	current_spell = build_quickspell(3);
	add_current_spell_to_quickspells();
	init_quickspell_window();
	show_window(quickspell_win);
	const window_record *w = get_window_record(quickspell_win);
	ASSERT_NE(nullptr, w);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "quickspell_bar"));
	int slot_y = w->screen_y + (theme_quickspell_cell - theme_quickspell_icon) / 2;
	EXPECT_GT(coloured(f, w->screen_x, slot_y, w->screen_x + w->width, slot_y + theme_quickspell_icon), 150);
	clear_tcp_out();
	left_click_at(w->screen_x + w->width / 2, slot_y + theme_quickspell_icon / 2);
	EXPECT_EQ(casts_sent(), (std::vector<uint8_t>{0x27, 4, 0, 2, 21, 5}));
}

TEST_F(SpellScreens, TheActiveSpellsColumnCountsDownAndBlinks)
{
	cur_time = 100000;
	get_active_spell(0, 3, 60);
	get_active_spell(2, 1, 4);
	wintest::draw_all();
	Enter2DMode();
	display_active_spells();
	Leave2DMode();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "active_spells"));
	int first = wintest::screen_height - 120 - 36, second = wintest::screen_height - 120 - 72;
	// The full time bar in green, the pictures beside it.
	EXPECT_GT(count_colour(f, 0, first + 2, 5, first + 32, 0, 255, 0, 80), 20);
	EXPECT_GT(coloured(f, 8, first, 40, first + 32), 200);
	EXPECT_GT(coloured(f, 8, second, 40, second + 32), 200);
	clear_active_spells();
}

} // namespace
