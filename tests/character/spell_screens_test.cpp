// The spell book, the quick-spell bar and the active spells' column drawn
// for real (Mesa under Xvfb, read back) with the demo's spells.xml and
// sigils sheet: sigils put together and cast by the "Cast" button, the
// tabs going to "Grimoire - Sorts", "Grimoire - Recettes" and
// the necromancy window with the book's right edge kept, a double click in the list
// casting, the bar's slot sending its spell, the column's count-down; the
// detailed window's double click and picture, the necromancy window's
// icons, options, creature choice, wheel, heal and summon buttons; the
// bar's arrows, modified clicks and its two menus. The screens are kept
// under build/screens/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>

#include "character/spells.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "gui/themes.h"
#include "gui/window_fixture.h"
#include "hud/hud_support.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "support/test_support.h"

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

// The texts sent to the server as chat lines (RAW_TEXT).
std::vector<std::string> texts_sent()
{
	std::vector<std::string> out;
	for (const std::vector<uint8_t> &m : hudtest::sent_messages())
		if (m[0] == RAW_TEXT)
			out.emplace_back(m.begin() + 1, m.end());
	return out;
}

// The messages of one type, type byte first.
std::vector<std::vector<uint8_t>> sent_of(uint8_t type)
{
	std::vector<std::vector<uint8_t>> out;
	for (const std::vector<uint8_t> &m : hudtest::sent_messages())
		if (m[0] == type)
			out.push_back(m);
	return out;
}

// A spells.xml of one spell per entry of `groups` (the entry is its group;
// spell i: id 10 + i, picture 64 + i, mana 500, sigils i + 1 and i + 20),
// in two groups, read from the folder; 1 when read.
int load_spells_in(const qvtest::TempDir &folder, const std::vector<int> &groups)
{
	std::string spells = "<Magic><Spell_list>";
	for (size_t i = 0; i < groups.size(); i++)
		spells += "<spell><name>S" + std::to_string(i) + "</name><desc>d</desc><id>" + std::to_string(10 + i) +
			  "</id><icon>" + std::to_string(64 + i) + "</icon><mana>500</mana><group>" +
			  std::to_string(groups[i]) + "</group><sigil>" + std::to_string(i + 1) + "</sigil><sigil>" +
			  std::to_string(i + 20) + "</sigil></spell>";
	spells += "</Spell_list><Sigil_list><sigil id=\"1\">a</sigil></Sigil_list>"
		  "<Groups><group id=\"0\">Un</group><group id=\"1\">Deux</group></Groups></Magic>";
	qvtest::write_file(folder.file("spells.xml"), spells);
	return load_spells_xml_file(folder.file("spells.xml").c_str());
}


TEST_F(SpellScreens, TheRecipesWindowCastsOnASecondClickUnder400Ms)
{
	last_spell_win_kind = 2;
	open_spell_windows();
	ASSERT_EQ(spell_detail_win, current_spell_win);
	// Group 0 ("Magie blanche": Soin, Bouclier) at (20, 25).
	ASSERT_EQ(20, spell_groups[0].x);
	ASSERT_EQ(25, spell_groups[0].y);
	const struct {
		int first_x, second_x;
		uint32_t gap;
		std::vector<uint8_t> sent;
	} rows[] = {
		{20 + 16, 20 + 16, 399, {0x27, 4, 0, 2, 1, 3}},
		{20 + 16, 20 + 16, 400, {}},
		{20 + 33 + 16, 20 + 33 + 16, 150, {0x27, 4, 0, 2, 21, 5}},
		// A second click on another spell only selects it.
		{20 + 16, 20 + 33 + 16, 100, {}},
	};
	for (const auto &r : rows) {
		clear_tcp_out();
		hudtest::fake_ticks() += 5000;
		cur_time += 5000;
		click_book(r.first_x, 25 + 16);
		cur_time += r.gap;
		spell_info_held = 1;
		click_book(r.second_x, 25 + 16);
		EXPECT_EQ(r.sent, casts_sent()) << r.gap << " ms";
		EXPECT_EQ(r.second_x > 20 + 33 ? 1 : 0, selected_spell) << r.gap << " ms";
		if (r.sent.empty()) {
			EXPECT_EQ(0, spell_info_held) << "a click that does not cast frees the line";
		}
	}
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "spell_recipes_selected"));
	// The selected spell's row: Bouclier's two sigils beside its picture.
	const window_record *w = book();
	int row = w->screen_y + spell_layout.detail_base - 37;
	EXPECT_GT(coloured(f, w->screen_x + 20, row, w->screen_x + 52, row + 32), 200) << "picture";
	EXPECT_GT(coloured(f, w->screen_x + 86, row, w->screen_x + 152, row + 32), 400) << "sigils";
	EXPECT_LT(coloured(f, w->screen_x + 156, row + 4, w->screen_x + 180, row + 28), 10) << "no third sigil";
}

// The selected spell's picture in both book windows: a left click casts, a
// right one puts the spell on the quick-spell bar.
TEST_F(SpellScreens, TheSelectedPictureCastsOnTheLeftAndFillsTheBarOnTheRight)
{
	login_name[0] = 0;
	safe_strncpy(login_name, "images", sizeof(login_name));
	load_quickspells();
	const struct {
		int kind;
		int spell_x, spell_y; // a spell to select
		int picture_y;        // from the window's bottom (list) or base (detailed)
		const char *name;
	} windows[] = {{1, 20 + 16, 10 + 16, -37 + 16, "list"}, {2, 20 + 16, 25 + 16, -37 + 16, "detailed"}};
	for (const auto &c : windows) {
		last_spell_win_kind = c.kind;
		open_spell_windows();
		ASSERT_EQ(c.kind, last_spell_win_kind) << c.name;
		hudtest::fake_ticks() += 5000;
		cur_time += 5000;
		click_book(c.spell_x, c.spell_y); // Soin
		ASSERT_EQ(0, selected_spell) << c.name;
		int bottom = c.kind == 1 ? book()->height : spell_layout.detail_base;
		clear_tcp_out();
		cur_time += 1000;
		click_book(36, bottom + c.picture_y);
		EXPECT_EQ((std::vector<uint8_t>{0x27, 4, 0, 2, 1, 3}), casts_sent()) << c.name;
		clear_tcp_out();
		const window_record *w = book();
		mouse_at(w->screen_x + 36, w->screen_y + bottom + c.picture_y);
		click_in_windows(mouse_x, mouse_y, QV_MOUSE_RIGHT);
		EXPECT_TRUE(casts_sent().empty()) << c.name << ": the right button only fills the bar";
		ASSERT_NE(nullptr, quickspell_bars[0][0]) << c.name;
		EXPECT_STREQ("Soin", quickspell_bars[0][0]->name) << c.name;
		EXPECT_EQ(nullptr, quickspell_bars[0][1]) << c.name << ": the same spell is kept once";
	}
}

class NecromancyWindow : public SpellScreens
{
protected:
	void SetUp() override
	{
		SpellScreens::SetUp();
		memset(item_list, 0, sizeof(item_list));
		necro_double = 0;
		necro_block_kill = 1;
		set_inventory_text(0, "");
	}
	// Opened as the client opens it, in the data folder, where "creatnecro" lies.
	static void open_in_data_folder()
	{
		char here[4096];
		ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		last_spell_win_kind = 3;
		open_spell_windows();
		ASSERT_EQ(0, chdir(here));
		ASSERT_EQ(necro_win, current_spell_win);
	}
	static int wheel_at(int x, int y, uint32_t flags)
	{
		const window_record *w = book();
		mouse_at(w->screen_x + x, w->screen_y + y);
		return click_in_windows(mouse_x, mouse_y, flags);
	}
};

TEST_F(NecromancyWindow, IconsRunTheirCommandsAndTheOptionsAndArrowsChooseTheSummon)
{
	open_in_data_folder();
	ASSERT_EQ(2, num_necro_creatures);
	const char *blocked = "Impossible de tuer les invocations lorsque le blocage est actif...";
	// Each step: a click (or wheel) at a window point, then the texts sent,
	// the two options and the creature chosen.
	const struct {
		int x, y;
		uint32_t flags;
		std::vector<std::string> sent;
		int block_kill, twice, creature;
		const char *message; // the inventory message line, null: unchanged
	} steps[] = {
		{10 + 16, 26, QV_MOUSE_LEFT, {"#invocations"}, 1, 0, 0, nullptr},
		{45 + 16, 26, QV_MOUSE_LEFT, {"#suivre"}, 1, 0, 0, nullptr},
		{86 + 16, 26, QV_MOUSE_LEFT, {"#attendre"}, 1, 0, 0, nullptr},
		{121 + 16, 26, QV_MOUSE_LEFT, {"#attaquer"}, 1, 0, 0, nullptr},
		// Killing the summons is refused while blocked.
		{162 + 16, 26, QV_MOUSE_LEFT, {}, 1, 0, 0, blocked},
		{13, 54, QV_MOUSE_LEFT, {}, 0, 0, 0, nullptr},
		{162 + 16, 26, QV_MOUSE_LEFT, {"#tuer_invocations"}, 0, 0, 0, nullptr},
		{13, 160, QV_MOUSE_LEFT, {}, 0, 1, 0, nullptr},
		{214, 88, QV_MOUSE_LEFT, {}, 0, 1, 1, nullptr},
		{214, 88, QV_MOUSE_LEFT, {}, 0, 1, 0, nullptr}, // after the last, the first
		{214, 109, QV_MOUSE_LEFT, {}, 0, 1, 1, nullptr}, // before the first, the last
		{50, 98, QV_MOUSE_WHEEL_UP, {}, 0, 1, 0, nullptr},
		{50, 98, QV_MOUSE_WHEEL_DOWN, {}, 0, 1, 1, nullptr},
		// The wheel elsewhere chooses nothing.
		{50, 150, QV_MOUSE_WHEEL_UP, {}, 0, 1, 1, nullptr},
		{13, 160, QV_MOUSE_RIGHT, {}, 0, 0, 1, nullptr},
		// The heal button: the demo's second group has one spell, so there
		// is no heal spell and nothing is cast.
		{195 + 16, 26, QV_MOUSE_LEFT, {}, 0, 0, 1, nullptr},
	};
	int n = 0;
	for (const auto &s : steps) {
		clear_tcp_out();
		wheel_at(s.x, s.y, s.flags);
		EXPECT_EQ(s.sent, texts_sent()) << "step " << n;
		EXPECT_TRUE(casts_sent().empty()) << "step " << n;
		EXPECT_EQ(s.block_kill, necro_block_kill) << "step " << n;
		EXPECT_EQ(s.twice, necro_double) << "step " << n;
		EXPECT_EQ(s.creature, necro_selected) << "step " << n;
		if (s.message) {
			EXPECT_EQ(127 + 7, static_cast<uint8_t>(inventory_text[0])) << "step " << n;
			EXPECT_STREQ(s.message, inventory_text + 1) << "step " << n;
		}
		n++;
	}
	EXPECT_EQ(necro_win, current_spell_win) << "no click left the window";
}

TEST_F(NecromancyWindow, TheIconsTheCreatureAndItsIngredientsAreDrawn)
{
	open_in_data_folder();
	necro_selected = 1; // Loup: two ingredients, 3 of uid 10 and 1 of uid 5
	item_list[4] = item{};
	item_list[4].uid = 10;
	item_list[4].image_id = 10;
	item_list[4].pos = 4;
	item_list[4].quantity = 3;
	const window_record *w = book();
	mouse_at(w->screen_x + 45 + 16, w->screen_y + 26);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "spell_necromancy_creatures"));
	int x = w->screen_x, y = w->screen_y;
	// The icons of the sheet: a dark body inside a coloured rim, not
	// plain white squares.
	for (int c : {10, 45, 86, 121, 162}) {
		EXPECT_GT(coloured(f, x + c, y + 10, x + c + 33, y + 43), 150) << "icon at " << c;
		EXPECT_LT(count_colour(f, x + c, y + 10, x + c + 33, y + 43, 255, 255, 255, 20), 500) << "icon at " << c;
	}
	// The chosen creature's name in green under "Invocation:".
	EXPECT_GT(count_colour(f, x + 13, y + 133, x + 80, y + 148, 51, 255, 51, 60), 15);
	// The second ingredient is lacking: its quantity in red.
	EXPECT_GT(count_colour(f, x + 12 + 32, y + 83, x + 12 + 64, y + 100, 204, 0, 0, 60), 3);
	EXPECT_LT(count_colour(f, x + 12, y + 83, x + 12 + 32, y + 100, 204, 0, 0, 60), 3);
}

TEST_F(NecromancyWindow, TheSummonButtonsSendTheIngredientsOrSayWhatLacks)
{
	open_in_data_folder();
	necro_selected = 0; // Lapin: 2 of uid 10
	const window_record *w = book();
	const widget_record *one = widget_find(w->slot, 1001), *several = widget_find(w->slot, 1002);
	ASSERT_NE(nullptr, one);
	ASSERT_NE(nullptr, several);
	auto press = [w](const widget_record *b) {
		clear_tcp_out();
		left_click_at(w->screen_x + b->x + b->width / 2, w->screen_y + b->y + b->height / 2);
	};
	press(one);
	EXPECT_TRUE(sent_of(MANUFACTURE_THIS).empty());
	EXPECT_STREQ("Il manque des ingr\xe9"
		     "dients pour pouvoir lancer l' invocation !",
		     inventory_text + 1);
	item_list[7].uid = 10;
	item_list[7].image_id = 10;
	item_list[7].pos = 7;
	item_list[7].quantity = 5;
	const struct {
		const widget_record *button;
		uint8_t mode;
	} presses[] = {{one, 1}, {several, 255}};
	for (const auto &p : presses) {
		press(p.button);
		EXPECT_EQ((std::vector<std::vector<uint8_t>>{{MANUFACTURE_THIS, 1, 7, 2, 0, p.mode}}),
			  sent_of(MANUFACTURE_THIS))
			<< int(p.mode);
	}
	wintest::draw_all();
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "spell_necromancy_summon"));
}

// A book whose second group holds five spells: the fifth is the heal spell.
TEST_F(NecromancyWindow, TheHealButtonCastsTheFifthSpellOfTheSecondGroup)
{
	qvtest::TempDir folder;
	ASSERT_EQ(1, load_spells_in(folder, {0, 1, 1, 1, 1, 1}));
	ASSERT_EQ(5, spell_groups[1].count);
	open_in_data_folder();
	const struct {
		uint32_t sigils;
		std::vector<uint8_t> sent;
	} rows[] = {
		// Mana lacks, yet the button casts the fifth spell (S5: sigils 6, 25).
		{~0u, {0x27, 4, 0, 2, 6, 25}},
		// An unknown sigil stops it with the book's message.
		{~0u & ~(1u << 25), {}},
	};
	for (const auto &r : rows) {
		get_your_sigils(r.sigils, ~0u);
		clear_tcp_out();
		spell_info_line[0] = 0;
		hudtest::fake_ticks() += 5000;
		wheel_at(195 + 16, 10 + 16, QV_MOUSE_LEFT);
		EXPECT_EQ(r.sent, casts_sent());
		EXPECT_EQ(5, selected_spell);
		if (r.sent.empty()) {
			EXPECT_NE(nullptr, strstr(spell_info_line, "2")) << spell_info_line;
		}
	}
	get_your_sigils(~0u, ~0u);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "spell_necromancy_heal"));
	const window_record *w = book();
	EXPECT_GT(coloured(f, w->screen_x + 196, w->screen_y + 11, w->screen_x + 227, w->screen_y + 42), 200)
		<< "the heal spell's picture";
	ASSERT_EQ(1, load_spells_xml_file(QV_DATA_DIR "/spells.xml"));
}

class QuickspellWindow : public SpellScreens
{
protected:
	void SetUp() override
	{
		SpellScreens::SetUp();
		login_name[0] = 0;
		safe_strncpy(login_name, "barre", sizeof(login_name));
		quickspell_orientation = 1;
		quickspell_x = quickspell_y = 64;
		quickspell_draggable = 0;
		quickspell_keep_shown = 1;
		selected_quickspell = -1;
		quickspells_size = 6;
		// Each test starts from empty bars, whatever an earlier one saved.
		for (int b = 0; b < QUICKSPELL_BARS; b++) {
			char name[128];
			quickspell_file_name(login_name, b, name, sizeof(name));
			remove((std::string(get_path_config()) + "/" + name).c_str());
		}
		load_quickspells();
		for (int id : {1, 3, 4}) { // Soin, Bouclier and the teleport
			free(current_spell);
			current_spell = build_quickspell(id);
			add_current_spell_to_quickspells();
		}
		init_quickspell_window();
		show_window(quickspell_win);
	}
	static const window_record *bar_window() { return get_window_record(quickspell_win); }
	// The screen point in the middle of slot i.
	static void slot_point(int slot, int *x, int *y)
	{
		const window_record *w = bar_window();
		int a = (theme_quickspell_cell - theme_quickspell_icon) / 2;
		int along = a + 1 + quickspell_slot_offset(slot) + theme_quickspell_icon / 2;
		int across = a + theme_quickspell_icon / 2;
		*x = w->screen_x + (quickspell_orientation == 1 ? across : along);
		*y = w->screen_y + (quickspell_orientation == 1 ? along : across);
	}
	static int click_bar(int x, int y, uint32_t flags)
	{
		const window_record *w = bar_window();
		mouse_at(w->screen_x + x, w->screen_y + y);
		return click_in_windows(mouse_x, mouse_y, flags);
	}
	static int click_slot(int slot, uint32_t flags)
	{
		int x, y;
		slot_point(slot, &x, &y);
		mouse_at(x, y);
		return click_in_windows(x, y, flags);
	}
	static std::vector<std::string> names()
	{
		std::vector<std::string> out;
		for (const quickspell *q : quickspell_bars[current_quickspell_bar])
			if (q)
				out.push_back(q->name);
		return out;
	}
	// The mouse over a menu line (the menu marks it as it draws), then a
	// click; the lines are 17.4 pixels apart, a separator 7.2.
	static void choose_line(int line, const std::vector<int> &separators = {})
	{
		// Drawn once first: the menu finds its size and place as it draws.
		wintest::draw_all(0.0f);
		const window_record *menu = get_window_record(cm_window_id());
		ASSERT_NE(nullptr, menu);
		float top = 8.0f;
		for (int i = 0; i < line; i++)
			top += std::find(separators.begin(), separators.end(), i) != separators.end() ? 7.2f : 17.4f;
		int x = menu->screen_x + menu->width / 2, y = menu->screen_y + static_cast<int>(top + 8.7f);
		mouse_at(x, y);
		wintest::draw_all(0.0f);
		left_click_at(x, y);
	}
};

TEST_F(QuickspellWindow, TheArrowsTurnTheBarsBothWaysInBothOrientations)
{
	const struct {
		int orientation;
		int x, y;
		int bar;
	} rows[] = {
		// Vertical: the left arrow back, the right one on (above the first
		// slot's picture, which begins 4 pixels down).
		{1, 5, 2, 4}, {1, 5, 2, 3}, {1, 27, 2, 4}, {1, 27, 2, 0},
		// Horizontal: the top arrow on, the bottom one back.
		{2, 2, 5, 1}, {2, 2, 27, 0}, {2, 2, 27, 4},
	};
	for (const auto &r : rows) {
		if (quickspell_orientation != r.orientation)
			flip_quickspell_window();
		click_bar(r.x, r.y, QV_MOUSE_LEFT);
		EXPECT_EQ(r.bar, current_quickspell_bar) << r.orientation << " at " << r.x << ", " << r.y;
	}
	current_quickspell_bar = 0;
	EXPECT_TRUE(casts_sent().empty());
}

TEST_F(QuickspellWindow, ModifiedClicksOnASlotRemoveOrMoveIt)
{
	const struct {
		int slot;
		uint32_t modifiers;
		std::vector<std::string> bar;
	} rows[] = {
		{3, KEY_MOD_CTRL, {"T\xe9l\xe9portation", "Soin", "Bouclier"}},
		{1, KEY_MOD_CTRL | KEY_MOD_SHIFT, {"Soin", "Bouclier", "T\xe9l\xe9portation"}},
		{2, KEY_MOD_SHIFT, {"Soin", "T\xe9l\xe9portation"}},
	};
	for (const auto &r : rows) {
		clear_tcp_out();
		click_slot(r.slot, QV_MOUSE_LEFT | r.modifiers);
		EXPECT_EQ(r.bar, names()) << "slot " << r.slot;
		EXPECT_TRUE(casts_sent().empty()) << "slot " << r.slot;
	}
	EXPECT_EQ(2, shown_quickspells);
	// The bar's file holds what is shown: two records.
	std::string file = qvtest::read_file(std::string(get_path_config()) + "/spells_barre.dat");
	ASSERT_EQ(1u + 2 * 92, file.size());
	EXPECT_EQ(3, file[0]);
	EXPECT_STREQ("T\xe9l\xe9portation", file.data() + 1 + 92);
	// A plain click casts the slot.
	click_slot(2, QV_MOUSE_LEFT);
	EXPECT_EQ((std::vector<uint8_t>{0x27, 5, 0, 3, 7, 2, 8}), casts_sent());
}

TEST_F(QuickspellWindow, ModifiedRightClicksFlipResetAndMakeTheBarDraggable)
{
	const window_record *w = bar_window();
	int across = theme_quickspell_cell + 2, along = w->height;
	ASSERT_EQ(across, w->width);
	const struct {
		uint32_t modifiers;
		int orientation, draggable;
		bool movable;
	} rows[] = {
		{KEY_MOD_SHIFT, 2, 0, false},
		{KEY_MOD_CTRL, 2, 1, true},
		{KEY_MOD_SHIFT, 1, 1, true},
		{KEY_MOD_CTRL, 1, 0, false},
		{KEY_MOD_CTRL, 1, 1, true},
		{KEY_MOD_SHIFT | KEY_MOD_CTRL, 1, 0, false},
	};
	for (const auto &r : rows) {
		// Away from the slots: on the window's last pixel row.
		click_bar(1, bar_window()->height - 1, QV_MOUSE_RIGHT | r.modifiers);
		w = bar_window();
		EXPECT_EQ(r.orientation, quickspell_orientation) << r.modifiers;
		EXPECT_EQ(r.draggable, quickspell_draggable) << r.modifiers;
		EXPECT_EQ(r.movable, (w->window_flags & QVW_MOVABLE) != 0) << r.modifiers;
		EXPECT_EQ(r.orientation == 1 ? across : along, w->width) << r.modifiers;
		EXPECT_EQ(r.orientation == 1 ? along : across, w->height) << r.modifiers;
		EXPECT_LT(cm_shown_menu(), 0) << "a modified click opens no menu";
	}
	// Dragged elsewhere, then fixed: the place is kept from the right edge.
	toggle_quickspell_draggable();
	move_window(quickspell_win, -1, 0, 500, 200);
	click_bar(1, bar_window()->height - 1, QV_MOUSE_RIGHT | KEY_MOD_CTRL);
	EXPECT_EQ(wintest::screen_width - 500, quickspell_x);
	EXPECT_EQ(200, quickspell_y);
	EXPECT_EQ(0, get_quickspells_bottom()) << "away from the icon column";
	// The reset puts it back under the icons.
	click_bar(1, bar_window()->height - 1, QV_MOUSE_RIGHT | KEY_MOD_SHIFT | KEY_MOD_CTRL);
	w = bar_window();
	EXPECT_EQ(wintest::screen_width - 64, w->screen_x);
	EXPECT_EQ(quickspell_y, w->screen_y);
	EXPECT_EQ(quickspell_y + w->height, get_quickspells_bottom());
}

TEST_F(QuickspellWindow, TheSlotMenuMovesRemovesAndChoosesTheTargetSpell)
{
	// Lines: 0-3 moves, 4 remove, 5 target, 6 a separator, then the
	// window menu's four lines.
	const struct {
		int slot, line;
		std::vector<std::string> bar;
		int selected;
	} rows[] = {
		{3, 0, {"Soin", "T\xe9l\xe9portation", "Bouclier"}, -1},
		{1, 1, {"T\xe9l\xe9portation", "Soin", "Bouclier"}, -1},
		{3, 2, {"Bouclier", "T\xe9l\xe9portation", "Soin"}, -1},
		{1, 3, {"T\xe9l\xe9portation", "Soin", "Bouclier"}, -1},
		{2, 5, {"T\xe9l\xe9portation", "Soin", "Bouclier"}, 2},
		{2, 5, {"T\xe9l\xe9portation", "Soin", "Bouclier"}, -1},
		{3, 5, {"T\xe9l\xe9portation", "Soin", "Bouclier"}, 3},
		// The chosen Bouclier follows its spell to slot 2.
		{1, 4, {"Soin", "Bouclier"}, 2},
	};
	int n = 0;
	for (const auto &r : rows) {
		click_slot(r.slot, QV_MOUSE_RIGHT);
		ASSERT_GE(cm_shown_menu(), 0) << "row " << n;
		if (n == 4) {
			wintest::draw_all(0.0f);
			EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "quickspell_slot_menu"));
		}
		choose_line(r.line);
		EXPECT_LT(cm_shown_menu(), 0) << "row " << n;
		EXPECT_EQ(r.bar, names()) << "row " << n;
		EXPECT_EQ(r.selected, selected_quickspell) << "row " << n;
		n++;
	}
	EXPECT_TRUE(casts_sent().empty());
	// The star beside the slot chosen for the target.
	wintest::draw_all();
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "quickspell_target_star"));
	// The window's lines from the slot menu: draggable (7), flip (8).
	const struct {
		int line;
		int draggable, orientation;
	} lines[] = {{7, 1, 1}, {7, 0, 1}, {8, 0, 2}};
	for (const auto &l : lines) {
		click_slot(1, QV_MOUSE_RIGHT);
		ASSERT_GE(cm_shown_menu(), 0);
		choose_line(l.line, {6});
		EXPECT_EQ(l.draggable, quickspell_draggable) << "line " << l.line;
		EXPECT_EQ(l.orientation, quickspell_orientation) << "line " << l.line;
	}
}

TEST_F(QuickspellWindow, TheWindowMenuTogglesFlipsResetsAndKeepsTheBarShown)
{
	const struct {
		int line;
		int draggable, orientation, keep_shown;
	} rows[] = {{0, 1, 1, 1}, {1, 1, 2, 1}, {3, 1, 2, 0}, {2, 0, 1, 1}, {3, 0, 1, 0}};
	int n = 0;
	for (const auto &r : rows) {
		// Off the slots: the window's last pixel row.
		click_bar(1, bar_window()->height - 1, QV_MOUSE_RIGHT);
		ASSERT_GE(cm_shown_menu(), 0) << "row " << n;
		if (n == 0) {
			wintest::draw_all(0.0f);
			EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "quickspell_window_menu"));
		}
		choose_line(r.line);
		EXPECT_EQ(r.draggable, quickspell_draggable) << "row " << n;
		EXPECT_EQ(r.orientation, quickspell_orientation) << "row " << n;
		EXPECT_EQ(r.keep_shown, quickspell_keep_shown) << "row " << n;
		n++;
	}
}

// A group of eight spells goes on over a second row of the list, and the
// next group starts on the row after it.
TEST_F(SpellScreens, ALongGroupContinuesOnTheNextRowOfTheList)
{
	qvtest::TempDir folder;
	ASSERT_EQ(1, load_spells_in(folder, {0, 0, 0, 0, 0, 0, 0, 0, 1}));
	last_spell_win_kind = 1;
	open_spell_windows();
	ASSERT_EQ(spell_list_win, current_spell_win);
	EXPECT_EQ(3 * 33 + 97, book()->height);
	const struct {
		int column, row;
		int spell;
	} cells[] = {{6, 0, 6}, {0, 1, 7}, {1, 1, -1}, {0, 2, 8}};
	for (const auto &c : cells) {
		selected_spell = -1;
		cur_time += 1000;
		click_book(20 + 33 * c.column + 16, 10 + 33 * c.row + 16);
		EXPECT_EQ(c.spell, selected_spell) << c.column << ", " << c.row;
	}
	selected_spell = -1;
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "spell_list_long_group"));
	const window_record *w = book();
	const struct {
		int column, row;
		bool drawn;
	} pictures[] = {{6, 0, true}, {0, 1, true}, {1, 1, false}, {0, 2, true}, {1, 2, false}};
	for (const auto &p : pictures) {
		int x = w->screen_x + 20 + 33 * p.column, y = w->screen_y + 10 + 33 * p.row;
		// Dimmed (the mana lacks), so any tint counts.
		int tinted = 0;
		for (int py = y + 2; py < y + 31; py++)
			for (int px = x + 2; px < x + 31; px++) {
				const unsigned char *c = f.at(px, py);
				tinted += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 12;
			}
		EXPECT_EQ(p.drawn, tinted > 100) << p.column << ", " << p.row << ": " << tinted;
	}
	ASSERT_EQ(1, load_spells_xml_file(QV_DATA_DIR "/spells.xml"));
}

} // namespace
