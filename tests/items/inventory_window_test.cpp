// The inventory and ground-items windows drawn for real (Mesa under Xvfb,
// read back): each item's picture from its cell of the demo sheets, the
// quantities, a potion's cooldown wedge, the message line; and the ground
// window's grid with its pictures. The screens are kept under
// build/screens/.
#include <gtest/gtest.h>

#include <SDL/SDL_image.h>

#include <cstring>
#include <string>

#include "client/protocol.h"
#include "gui/window_fixture.h"
#include "hud/hud_support.h"
#include "items/bags.h"
#include "items/item_info.h"
#include "items/items.h"
#include "platform/clock.h"

namespace
{

uint32_t fake_ticks = 500000;
uint32_t fake_clock()
{
	return fake_ticks;
}

// The colour at the centre of an image id's cell in the sheet file.
struct sheet_colour {
	int r, g, b;
};

sheet_colour colour_in_sheet(int image_id)
{
	std::string path = std::string(QV_DATA_DIR) + "/textures/items" + std::to_string(image_id / 25 + 1) + ".png";
	SDL_Surface *loaded = IMG_Load(path.c_str());
	if (!loaded)
		return {-1, -1, -1};
	SDL_Surface *s = SDL_ConvertSurface(loaded, loaded->format, SDL_SWSURFACE);
	SDL_FreeSurface(loaded);
	int cell = image_id % 25;
	int x = (cell % 5) * 50 + 25, y = (cell / 5) * 50 + 22;
	SDL_LockSurface(s);
	const uint8_t *p = static_cast<const uint8_t *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
	uint32_t pixel = 0;
	memcpy(&pixel, p, s->format->BytesPerPixel);
	uint8_t r, g, b;
	SDL_GetRGB(pixel, s->format, &r, &g, &b);
	SDL_UnlockSurface(s);
	SDL_FreeSurface(s);
	return {r, g, b};
}

void put(int slot, int image, int quantity, int flags = 0)
{
	item &r = item_list[slot];
	r.image_id = image;
	r.quantity = quantity;
	r.pos = slot;
	r.uid = -1;
	r.stackable = (flags >> 2) & 1;
	r.usable = (flags >> 3) & 1;
	r.pending_action = -1;
	r.cooldown_end = 0;
	r.cooldown_length = 1;
}

class InventoryWindow : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		load_translatables();
		qv_set_tick_source(fake_clock);
		for (int sheet = 1; sheet <= 2; sheet++) {
			std::string name = "textures/items" + std::to_string(sheet) + ".dds";
			items_text[sheet] = load_texture_cached(name.c_str(), 0);
		}
	}
	static void TearDownTestSuite() { qv_set_tick_source(nullptr); }
	void SetUp() override
	{
		wintest::Gui::SetUp();
		items_win = bag_win = -1;
		memset(item_list, 0, sizeof(item_list));
		reset_all_quantities();
		set_inventory_text(0, "");
	}
};

TEST_F(InventoryWindow, ItemsShowTheirOwnPicturesQuantitiesCooldownAndMessage)
{
	ASSERT_NE(0, items_text[1]) << "the demo tree's first item sheet";
	put(0, 3, 1);            // a sword
	put(1, 5, 3, 0x0c);      // potions, on cooldown
	put(2, 10, 12, 0x0c);    // apples
	put(36, 11, 1);          // armour, worn
	item_list[1].cooldown_length = 30000;
	item_list[1].cooldown_end = fake_ticks + 29000; // most of it left
	set_inventory_text(3, "Une \xe9p\xe9" "e courte, bien aiguis\xe9" "e.");
	display_inventory_window();
	ASSERT_GE(items_win, 0);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "inventory_window"));
	const window_record *win = get_window_record(items_win);
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(33, items_layout.cell);
	int cell = items_layout.cell;
	auto centre_of = [&](int slot, int *x, int *y) {
		if (slot >= CARRIED_SLOTS) {
			int w = slot - CARRIED_SLOTS;
			*x = win->screen_x + items_layout.equip_left + (w % 2) * items_layout.equip_cell + 17;
			*y = win->screen_y + items_layout.equip_top + (w / 2) * items_layout.equip_cell + 15;
		} else {
			*x = win->screen_x + (slot % 6) * cell + 17;
			*y = win->screen_y + (slot / 6) * cell + 15;
		}
	};
	for (int slot : {0, 2, 36}) {
		sheet_colour c = colour_in_sheet(item_list[slot].image_id);
		ASSERT_GE(c.r, 0);
		int x, y;
		centre_of(slot, &x, &y);
		EXPECT_TRUE(f.is(x, y, c.r, c.g, c.b, 24)) << "slot " << slot << " " << f.describe(x, y) << " want " << c.r
							   << " " << c.g << " " << c.b;
	}
	// The potion's picture is shaded blue under the wedge: not its own
	// colour at the centre's left, and bluer than the picture.
	sheet_colour potion = colour_in_sheet(5);
	int px, py;
	centre_of(1, &px, &py);
	const unsigned char *shaded = f.at(px - 6, py);
	EXPECT_FALSE(f.is(px - 6, py, potion.r, potion.g, potion.b, 12)) << f.describe(px - 6, py);
	EXPECT_GT(shaded[2] - shaded[0], potion.b - potion.r - 4) << f.describe(px - 6, py);
	// The quantity of the apples ("12") is drawn in white near the cell's
	// bottom left (even column: 25 pixels above the bottom).
	int ax = win->screen_x + 2 * cell, ay = win->screen_y + cell - 25;
	bool white = false;
	for (int y = ay; y < ay + 14; y++)
		for (int x = ax + 1; x < ax + 18; x++)
			white |= f.is(x, y, 255, 255, 255, 40);
	EXPECT_TRUE(white) << "the quantity 12";
	// The message: coloured text below the grid.
	bool text = false;
	for (int y = win->screen_y + 6 * cell + 5; y < win->screen_y + 6 * cell + 20; y++)
		for (int x = win->screen_x + 4; x < win->screen_x + 150; x++) {
			const unsigned char *p = f.at(x, y);
			text |= p[0] + p[1] + p[2] > 200;
		}
	EXPECT_TRUE(text) << "the message line";
	// Slots 3 and beyond are empty: the body's background there.
	int ex, ey;
	centre_of(3, &ex, &ey);
	sheet_colour sword = colour_in_sheet(3);
	EXPECT_FALSE(f.is(ex, ey, sword.r, sword.g, sword.b, 24));
}

TEST_F(InventoryWindow, TheGroundWindowShowsTheBagsItemsOnItsGrid)
{
	memset(ground_item_list, 0, sizeof(ground_item_list));
	// Two items of the bag: bread in slot 0, apples in slot 6.
	const uint8_t payload[] = {2, 20, 0, 3, 0, 0, 0, 0, 10, 0, 2, 0, 0, 0, 6};
	item_window_on_drop = 0;
	get_ground_items(payload, sizeof(payload));
	ASSERT_GE(bag_win, 0);
	EXPECT_EQ(1, get_show_window(bag_win));
	EXPECT_EQ(3, ground_item_list[0].quantity);
	EXPECT_EQ(2, ground_item_list[6].quantity);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "ground_items_window"));
	const window_record *win = get_window_record(bag_win);
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(5, ground_columns) << "198 pixels: 5 columns";
	for (int slot : {0, 6}) {
		sheet_colour c = colour_in_sheet(ground_item_list[slot].image_id);
		int x = win->screen_x + (slot % ground_columns) * 33 + 17;
		int y = win->screen_y + (slot / ground_columns) * 33 + 15;
		EXPECT_TRUE(f.is(x, y, c.r, c.g, c.b, 24)) << slot << " " << f.describe(x, y);
	}
	// Closing empties the list.
	window_record *record = get_window_record(bag_win);
	record->on_close(record);
	EXPECT_EQ(0, ground_item_list[0].quantity);
	item_window_on_drop = 1;
}

// Scrolled down one row, a click on a drawn cell picks up the item drawn
// there, and the "Get All" button stays where it is drawn.
TEST_F(InventoryWindow, AScrolledGroundWindowPicksUpWhatIsDrawnUnderTheClick)
{
	memset(ground_item_list, 0, sizeof(ground_item_list));
	// Bread in slot 1 (first row), apples in slot 6 (second row).
	const uint8_t payload[] = {2, 20, 0, 3, 0, 0, 0, 1, 10, 0, 2, 0, 0, 0, 6};
	item_window_on_drop = 0;
	get_ground_items(payload, sizeof(payload));
	ASSERT_GE(bag_win, 0);
	// Half as high as the grid: it scrolls.
	resize_window(bag_win, 198, 165);
	ASSERT_EQ(5, ground_columns);
	set_window_scroll_pos(bag_win, 33);
	ASSERT_EQ(33, get_window_scroll_pos(bag_win));
	wintest::draw_all(0.0f);
	const window_record *win = get_window_record(bag_win);
	ASSERT_NE(nullptr, win);
	// Slot 6 is drawn in the first visible row, second column.
	sheet_colour apples = colour_in_sheet(10);
	wintest::frame f = wintest::read_frame();
	int x = win->screen_x + 33 + 17, y = win->screen_y + 15;
	ASSERT_TRUE(f.is(x, y, apples.r, apples.g, apples.b, 24)) << f.describe(x, y);
	struct Case {
		const char *what;
		int x, y;
		std::vector<hudtest::bytes> sent;
	} cases[] = {
	    {"the apples drawn under the click", x, y, {{PICK_UP_ITEM, 6, 2, 0, 0, 0}}},
	    {"the Get All button", win->screen_x + win->width - 16, win->screen_y + 36,
	     {{PICK_UP_ITEM, 1, 3, 0, 0, 0}, {PICK_UP_ITEM, 6, 2, 0, 0, 0}}},
	};
	for (const Case &c : cases) {
		hudtest::start_sending();
		current_quantity = 50;
		EXPECT_EQ(1, click_in_windows(c.x, c.y, QV_MOUSE_LEFT)) << c.what;
		std::vector<hudtest::bytes> pick_ups;
		for (const hudtest::bytes &m : hudtest::sent_messages())
			if (m[0] == PICK_UP_ITEM)
				pick_ups.push_back(m);
		EXPECT_EQ(c.sent, pick_ups) << c.what;
		hudtest::stop_sending();
	}
	qv_set_tick_source(fake_clock);
	window_record *record = get_window_record(bag_win);
	record->on_close(record);
	item_window_on_drop = 1;
}

} // namespace
