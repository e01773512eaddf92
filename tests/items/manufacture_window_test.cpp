// The manufacture window drawn for real (Mesa under Xvfb, read back): the
// ingredients, the mix, the recipe list with a recipe's name in a coloured
// tooltip; and its clicks, wheel and list menu as the player uses them, as
// a table of cases. The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/window_fixture.h"
#include "hud/gamewin.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/trade.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;

const int cell = 33;

void carry(int slot, int image, int quantity)
{
	item &r = item_list[slot];
	memset(&r, 0, sizeof(r));
	r.image_id = image;
	r.quantity = quantity;
	r.pos = slot;
	r.uid = -1;
	r.ingredient = 1;
	r.cooldown_length = 1;
}

item thing(int image, int quantity)
{
	item it;
	memset(&it, 0, sizeof(it));
	it.image_id = image;
	it.quantity = quantity;
	it.uid = -1;
	return it;
}

item &mix(int i)
{
	return manufacture_list[MIX_FIRST + i];
}

class ManufactureWindow : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		load_translatables();
		for (int sheet = 1; sheet <= 2; sheet++) {
			std::string name = "textures/items" + std::to_string(sheet) + ".dds";
			items_text[sheet] = load_texture_cached(name.c_str(), 0);
		}
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		hudtest::start_sending();
		manufacture_win = recipe_win = trade_win = -1;
		recipes_shown = 0;
		selected_recipe = -1;
		invert_recipe_wheel = unlimited_mix_quantities = load_recipe_on_wheel = recipe_list_menu_enabled = 0;
		memset(item_list, 0, sizeof(item_list));
		for (int i = 0; i < MIX_SLOTS; i++)
			mix(i) = thing(0, 0);
		safe_strncpy(username_str, "Elise", sizeof(username_str));
		load_recipe_names();
		memset(recipes, 0, sizeof(recipes));
		for (int r = 0; r < RECIPE_SLOTS; r++)
			clear_recipe_name(r);
		carry(0, 5, 3);
		carry(1, 10, 40);
		open_or_toggle_window(&manufacture_win, 0);
		ASSERT_GE(manufacture_win, 0);
		update_manufacture_availability();
		clear_tcp_out();
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		wintest::Gui::TearDown();
	}
	window_record *win() { return get_window_record(manufacture_win); }
	int click(int mx, int my, uint32_t flags)
	{
		window_record *w = win();
		return w->on_click(w, mx, my, flags);
	}
	int ingredient_click(int n, uint32_t flags) { return click((n % 12) * cell + 16, (n / 12) * cell + 16, flags); }
	int mix_click(int i, uint32_t flags) { return click(5 + cell * i + 16, 198 - 37 + 16, flags); }
	int list_click(int row, uint32_t flags)
	{
		window_record *l = get_window_record(recipe_win);
		return l->on_click(l, 50, row * cell + 10, flags);
	}
	void fill_recipe(int r, int image, int quantity)
	{
		recipes[r].items[0] = thing(image, quantity);
		update_manufacture_availability();
	}
	// The middle of line `line` of the list's menu (default metrics: 17.4
	// pixels a line, 7.2 a separator; separators are lines 1, 5 and 8).
	void choose_menu_line(int line)
	{
		const window_record *menu = get_window_record(cm_window_id());
		float top = 8.0f;
		for (int i = 0; i < line; i++)
			top += i == 1 || i == 5 || i == 8 ? 7.2f : 17.4f;
		int x = menu->screen_x + menu->width / 2, y = menu->screen_y + static_cast<int>(top + 8.7f);
		mouse_at(x, y);
		wintest::draw_all(0.0f);
		left_click_at(x, y);
	}
};

TEST_F(ManufactureWindow, IngredientAndMixClicks)
{
	struct {
		const char *what;
		int unlimited, invert;
		std::vector<std::pair<int, uint32_t>> ingredient_clicks; // cell, flags
		std::vector<std::pair<int, uint32_t>> mix_clicks;
		int slot0, available0, ingredient0;
	} cases[] = {
		{"ctrl puts 10 in a new slot: red, the ingredient at 0", 0, 0, {{0, QV_MOUSE_LEFT | KEY_MOD_CTRL}}, {}, 10,
		 0, 0},
		{"on an existing slot ctrl adds only the 3 carried", 0, 0,
		 {{0, QV_MOUSE_LEFT}, {0, QV_MOUSE_LEFT | KEY_MOD_CTRL}}, {}, 3, 1, 0},
		{"unlimited: ctrl on an existing slot adds 10", 1, 0,
		 {{0, QV_MOUSE_LEFT}, {0, QV_MOUSE_LEFT | KEY_MOD_CTRL}}, {}, 11, 0, 0},
		{"wheel up on an ingredient takes one back", 0, 0, {{0, QV_MOUSE_LEFT}, {0, QV_MOUSE_LEFT}, {0, QV_MOUSE_WHEEL_UP}},
		 {}, 1, 1, 2},
		{"wheel down over a mix slot adds", 1, 0, {{0, QV_MOUSE_LEFT}}, {{0, QV_MOUSE_WHEEL_DOWN}}, 2, 1, 1},
		{"inverted, wheel down removes", 1, 1, {{0, QV_MOUSE_LEFT}, {0, QV_MOUSE_LEFT}}, {{0, QV_MOUSE_WHEEL_DOWN}}, 1,
		 1, 2},
		{"a left click on the mix slot removes", 0, 0, {{0, QV_MOUSE_LEFT}, {0, QV_MOUSE_LEFT}}, {{0, QV_MOUSE_LEFT}}, 1,
		 1, 2},
	};
	for (auto &c : cases) {
		for (int i = 0; i < MIX_SLOTS; i++)
			mix(i).quantity = 0;
		unlimited_mix_quantities = c.unlimited;
		invert_recipe_wheel = c.invert;
		update_manufacture_availability();
		for (auto &k : c.ingredient_clicks)
			ingredient_click(k.first, k.second);
		for (auto &k : c.mix_clicks)
			mix_click(k.first, k.second);
		EXPECT_EQ(mix(0).quantity, c.slot0) << c.what;
		EXPECT_EQ(mix_slot_available[0], c.available0) << c.what;
		EXPECT_EQ(manufacture_list[0].quantity, c.ingredient0) << c.what;
	}
	// A slot never holds more than 100.
	unlimited_mix_quantities = 1;
	for (int i = 0; i < MIX_SLOTS; i++)
		mix(i).quantity = 0;
	for (int k = 0; k < 15; k++)
		ingredient_click(1, QV_MOUSE_LEFT | KEY_MOD_SHIFT);
	EXPECT_EQ(mix(0).quantity, 100);
	// A right click looks at the ingredient.
	clear_tcp_out();
	ingredient_click(1, QV_MOUSE_RIGHT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{LOOK_AT_INVENTORY_ITEM, 1}}));
	// Empty cells are not the window's.
	EXPECT_EQ(ingredient_click(20, QV_MOUSE_LEFT), 0);
}

TEST_F(ManufactureWindow, TheMixButtonsSendOrRefuse)
{
	ingredient_click(1, QV_MOUSE_LEFT);
	ingredient_click(1, QV_MOUSE_LEFT);
	widget_record *mix_all = widget_find(manufacture_win, 102);
	ASSERT_NE(mix_all, nullptr);
	widget_dispatch_click(mix_all, 5, 5, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{MANUFACTURE_THIS, 1, 1, 2, 0, 255}}));
	clear_tcp_out();
	// Clear needs a double click.
	widget_record *clear = widget_find(manufacture_win, 100);
	hudtest::fake_ticks() += 5000;
	widget_dispatch_click(clear, 5, 5, QV_MOUSE_LEFT);
	EXPECT_STREQ(inventory_text + 1, dc_warning_str);
	EXPECT_EQ(mix(0).quantity, 2);
	widget_dispatch_click(clear, 5, 5, QV_MOUSE_LEFT);
	EXPECT_EQ(mix(0).quantity, 0);
	EXPECT_STREQ(inventory_text + 1, "Ingr\xe9" "dients retir\xe9s");
	widget_dispatch_click(widget_find(manufacture_win, 101), 5, 5, QV_MOUSE_LEFT);
	EXPECT_TRUE(hudtest::sent_messages().empty());
	EXPECT_STREQ(inventory_text + 1, mix_empty_str_str);
}

TEST_F(ManufactureWindow, RecipeListCases)
{
	// "+" with no selection stores into the first free slot and shows the list.
	ingredient_click(1, QV_MOUSE_LEFT);
	click(208, 170, QV_MOUSE_LEFT);
	EXPECT_EQ(recipes[0].items[0].quantity, 1);
	EXPECT_EQ(recipes_shown, 1);
	EXPECT_EQ(get_show_window(recipe_win), 1);
	EXPECT_STREQ(inventory_text + 1, "Recette m\xe9moris\xe9" "e dans la liste");
	// All 20 used: the no-free-slot message, nothing stored.
	for (int r = 0; r < RECIPE_SLOTS; r++)
		fill_recipe(r, 5, 1);
	ingredient_click(1, QV_MOUSE_LEFT);
	click(208, 170, QV_MOUSE_LEFT);
	EXPECT_EQ(recipes[0].items[0].image_id, 5);
	EXPECT_EQ(std::string(inventory_text + 1).rfind("Aucun emplacement libre", 0), 0u) << inventory_text + 1;
	// Two left clicks on a row within 399 ms load it and hide the list.
	fill_recipe(3, 10, 7);
	list_click(3, QV_MOUSE_LEFT);
	EXPECT_EQ(mix(0).quantity, 7);
	EXPECT_EQ(recipes_shown, 1);
	list_click(3, QV_MOUSE_LEFT);
	EXPECT_EQ(recipes_shown, 0);
	EXPECT_STREQ(inventory_text + 1, "Recette charg\xe9" "e depuis la liste");
	// The wheel over an empty mix slot just emptied does not select; over
	// another empty slot it does.
	for (int i = 0; i < MIX_SLOTS; i++)
		mix(i).quantity = 0;
	update_manufacture_availability();
	ingredient_click(1, QV_MOUSE_LEFT);
	selected_recipe = 4;
	mix_click(0, QV_MOUSE_WHEEL_UP);
	EXPECT_EQ(mix(0).quantity, 0);
	mix_click(0, QV_MOUSE_WHEEL_UP);
	EXPECT_EQ(selected_recipe, 4);
	mix_click(1, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(selected_recipe, 5);
	// The list is snapped to whole rows after a resize.
	window_record *l = get_window_record(recipe_win);
	show_window(recipe_win);
	resize_window(recipe_win, 220, 180);
	l->resizing = 0;
	wintest::draw_all(0.0f);
	EXPECT_EQ(l->height, 165);
	EXPECT_EQ(l->width, 220);
}

TEST_F(ManufactureWindow, MonterOnTheFirstSlotSwapsWithTheLast)
{
	fill_recipe(0, 5, 1);
	fill_recipe(19, 10, 2);
	set_recipe_name(0, "Potion");
	set_recipe_name(19, "Compote");
	recipe_list_menu_enabled = 1;
	recipes_shown = 1;
	show_window(recipe_win);
	const window_record *l = get_window_record(recipe_win);
	wintest::draw_all(0.0f);
	right_click_at(l->screen_x + 50, l->screen_y + 10);
	ASSERT_GE(cm_shown_menu(), 0);
	EXPECT_EQ(selected_recipe, 0);
	choose_menu_line(6);
	EXPECT_EQ(selected_recipe, 19);
	EXPECT_EQ(recipes[0].items[0].image_id, 10);
	EXPECT_EQ(recipes[19].items[0].image_id, 5);
	EXPECT_STREQ(recipe_names[0], "Compote");
	EXPECT_STREQ(recipe_names[19], "Potion");
	std::string names = qvtest::read_file(std::string(get_path_config()) + "recipes_elise.names");
	EXPECT_EQ(names.rfind("Compote\n", 0), 0u) << names;
}

TEST_F(ManufactureWindow, TheWindowAndTheListAreDrawn)
{
	fill_recipe(0, 5, 1);
	fill_recipe(1, 10, 99);
	set_recipe_name(1, "Tarte aux pommes");
	ingredient_click(0, QV_MOUSE_LEFT | KEY_MOD_CTRL);
	recipes_shown = 1;
	show_window(recipe_win);
	window_record *w = win();
	window_record *l = get_window_record(recipe_win);
	l->on_mouseover(l, 50, cell + 10);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "manufacture_window"));
	EXPECT_EQ(w->width, 416);
	EXPECT_EQ(w->height, 198);
	EXPECT_EQ(l->screen_y, w->screen_y + 196);
	// The ingredients are drawn: the first cell is not the black background.
	const unsigned char *p = f.at(w->screen_x + 16, w->screen_y + 20);
	EXPECT_GT(p[0] + p[1] + p[2], 40) << f.describe(w->screen_x + 16, w->screen_y + 20);
	// The mix slot of 10 with 3 carried: its amount in red.
	bool red = false;
	for (int y = 161 + 17; y < 161 + 31; y++)
		for (int x = 3; x < 25; x++) {
			const unsigned char *q = f.at(w->screen_x + x, w->screen_y + y);
			red |= q[0] > 150 && q[1] < 60 && q[2] < 60;
		}
	EXPECT_TRUE(red);
	// The name of the recipe under the mouse in white on its dark box, to the
	// right of the list, level with row 1.
	int bright = 0;
	int ty = w->screen_y + cell + 198 + 9;
	for (int y = ty; y < ty + 15; y++)
		for (int x = w->screen_x + 228; x < w->screen_x + 228 + 16 * 8; x++) {
			const unsigned char *q = f.at(x, y);
			bright += q[0] > 200 && q[1] > 200 && q[2] > 200;
		}
	EXPECT_GT(bright, 30) << "the coloured tooltip";
	EXPECT_EQ(recipe_makeable[0], 1);
	EXPECT_EQ(recipe_makeable[1], 0);
}

} // namespace

namespace
{

// The mouse over a scrolled list names the recipe of the row under it.
TEST_F(ManufactureWindow, TheMouseOverAScrolledListNamesTheRowUnderIt)
{
	fill_recipe(2, 10, 1);
	set_recipe_name(2, "Tarte aux pommes");
	recipes_shown = 1;
	show_window(recipe_win);
	window_record *w = win();
	window_record *l = get_window_record(recipe_win);
	wintest::draw_all(0.0f);
	set_window_scroll_pos(recipe_win, 2 * cell);
	ASSERT_EQ(2 * cell, get_window_scroll_pos(recipe_win));
	// The first row shown is recipe 2.
	mouseover_window(recipe_win, l->screen_x + 50, l->screen_y + 10);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "manufacture_scrolled_list"));
	int bright = 0;
	int ty = w->screen_y + 198 + 9;
	for (int y = ty; y < ty + 15; y++)
		for (int x = w->screen_x + 228; x < w->screen_x + 228 + 16 * 8; x++) {
			const unsigned char *q = f.at(x, y);
			bright += q[0] > 200 && q[1] > 200 && q[2] > 200;
		}
	EXPECT_GT(bright, 30) << "no name beside the first row shown";
}

} // namespace
