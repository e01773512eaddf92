/*
 * Checks the client's binary settings file at two levels. The format tests pack a bin_cfg into a
 * byte array, alter single words at fixed offsets and unpack it again, which shows the range
 * checks and fallbacks without touching a disk. The file tests set the client's global variables,
 * save, overwrite the globals with other values and read, so a value that returns can only have
 * come from the file. Both levels share saved_bin_cfg, which supplies the starting values of the
 * samples and is updated by reading. Since the globals outlive a test, several tests put them back
 * at their end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "base/asc.h"
#include "character/counters.h"
#include "character/quest_log.h"
#include "client/bin_cfg.h"
#include "client/rules.h"
#include "client/servers.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "hud/stats_bar.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "items/storage.h"
#include "render/gl_init.h"
#include "support/test_support.h"
#include "world/scene.h"

namespace
{

const int width = 1024;
const int height = 768;

// Reads a little-endian word whatever the host's byte order. The top byte is cast before its shift
// because a byte of 0x80 or more, shifted by 24 as an int, would reach the sign bit.
uint32_t word_at(const uint8_t *bytes, size_t offset)
{
	return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// The inverse of word_at, used to plant values that packing would not write. Negative numbers are
// passed as their unsigned 32-bit pattern, so -5 is stored as 0xfffffffb.
void set_word(uint8_t *bytes, size_t offset, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Builds settings whose checked values lie inside the accepted ranges, so that unpacking returns
// them instead of a fallback. Fields not set here keep what saved_bin_cfg holds at the time.
bin_cfg sample()
{
	bin_cfg c = saved_bin_cfg;
	c.items = {10, 20};
	c.ground_items = {-20, 7999, 300, 200};
	// Both ends of the range are used. In the packed form of the ground items, x -8000 would be
	// stored as 8000 and read back as 8000, so this also shows that the trade window's place is
	// not packed that way.
	c.trade = {-8000, 8000};
	c.quickbar = {100, 50};
	c.quickbar_flags = 2 | 4;
	c.has_accepted_rules = 1;
	c.quantities[0] = 5;
	c.quantities[5] = 100;
	c.storage = {1, 2, 400, 350};
	c.quantity_selected = 3;
	c.banner_switches[2] = 1;
	c.minimap = {700, 10};
	c.minimap_zoom = 2.0f;
	c.selected_tabs = 0x321;
	c.camera_rx = -45.5f;
	c.camera_rz = 123.25f;
	c.zoom_level = 2.5f;
	c.item_flags = 1 | 2 | 8;
	c.exp_bars[0] = 3;
	c.exp_bars[4] = 11;
	c.inventory_window_switches = 0x21;
	c.items_width = 500;
	c.items_height = 300;
	c.quickspell = {64, 200};
	c.quickspell_flags = 1 | 8;
	return c;
}

TEST(BinCfgFormat, ValuesSurviveTheRoundTrip)
{
	uint8_t bytes[BIN_CFG_SIZE];
	const bin_cfg written = sample();
	pack_bin_cfg(written, bytes);
	// The first word is the format version, which reading a file compares with 7.
	EXPECT_EQ(7u, word_at(bytes, 0));
	// Unpacking fills an existing structure and leaves some of its fields alone, so it has to
	// start from initialised values.
	bin_cfg read = saved_bin_cfg;
	ASSERT_EQ(1, unpack_bin_cfg(bytes, width, height, &read));
	EXPECT_EQ(10, read.items.x);
	EXPECT_EQ(20, read.items.y);
	EXPECT_EQ(-20, read.ground_items.x);
	EXPECT_EQ(7999, read.ground_items.y);
	EXPECT_EQ(300, read.ground_items.width);
	EXPECT_EQ(200, read.ground_items.height);
	EXPECT_EQ(-8000, read.trade.x);
	EXPECT_EQ(8000, read.trade.y);
	EXPECT_EQ(100, read.quickbar.x);
	EXPECT_EQ(6u, read.quickbar_flags);
	EXPECT_EQ(1, read.has_accepted_rules);
	EXPECT_EQ(5, read.quantities[0]);
	EXPECT_EQ(100, read.quantities[5]);
	EXPECT_EQ(400, read.storage.width);
	EXPECT_EQ(3, read.quantity_selected);
	EXPECT_EQ(1, read.banner_switches[2]);
	EXPECT_EQ(700, read.minimap.x);
	EXPECT_EQ(2.0f, read.minimap_zoom);
	EXPECT_EQ(0x321u, read.selected_tabs);
	EXPECT_EQ(-45.5f, read.camera_rx);
	EXPECT_EQ(123.25f, read.camera_rz);
	EXPECT_EQ(2.5f, read.zoom_level);
	EXPECT_EQ(11u, read.item_flags);
	EXPECT_EQ(3, read.exp_bars[0]);
	EXPECT_EQ(11, read.exp_bars[4]);
	EXPECT_EQ(0x21u, read.inventory_window_switches);
	EXPECT_EQ(500, read.items_width);
	EXPECT_EQ(200, read.quickspell.y);
	EXPECT_EQ(9u, read.quickspell_flags);
}

TEST(BinCfgFormat, PackedWindowsKeepSizeHighAndShiftedPositionLow)
{
	uint8_t bytes[BIN_CFG_SIZE];
	bin_cfg c = sample();
	pack_bin_cfg(c, bytes);
	// At x -20 the low half holds 15980 under the width.
	EXPECT_EQ((300u << 16) | 15980u, word_at(bytes, 12));
	// Positive positions are shifted by 16000 as well: y 7999 is stored as 23999, under the height
	// of 200.
	EXPECT_EQ((200u << 16) | (7999u + 16000u), word_at(bytes, 16));
}

// The rule: a low half above 8000 has 16000 subtracted. A stored 8001
// (x -7999) reads back as -7999; x 8001 itself does not survive.
TEST(BinCfgFormat, LowHalvesAbove8000ReadAsNegative)
{
	struct Case {
		uint32_t low;
		int x;
	};
	// The values lie on both sides of the limit: 8000 is kept and 8001 becomes 8001 - 16000 =
	// -7999. Both 8000 and 24000 read as 8000, so two stored forms can mean one position.
	const Case cases[] = {{0, 0}, {7999, 7999}, {8000, 8000}, {8001, -7999}, {15980, -20}, {16000, 0}, {24000, 8000}};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.low);
		uint8_t bytes[BIN_CFG_SIZE];
		pack_bin_cfg(sample(), bytes);
		// Written over the packed word so that low halves which packing would not produce are read
		// too. The width of 50 in the high half must come back untouched by the subtraction.
		set_word(bytes, 12, (50u << 16) | c.low);
		bin_cfg read = saved_bin_cfg;
		ASSERT_EQ(1, unpack_bin_cfg(bytes, width, height, &read));
		EXPECT_EQ(c.x, read.ground_items.x);
		EXPECT_EQ(50, read.ground_items.width);
	}
}

TEST(BinCfgFormat, WrittenMirrorBitsAreIgnoredOnReading)
{
	uint8_t bytes[BIN_CFG_SIZE];
	bin_cfg c = sample();
	c.item_flags = 1u << 4;
	// The value 3 sets switches 0 and 1, which packing copies to bits 9 and 10 of the item flag
	// word.
	c.inventory_window_switches = 3;
	pack_bin_cfg(c, bytes);
	// Bits 9 and 10 mirror the inventory window switches, bit 19 bit 4.
	EXPECT_EQ((1u << 4) | (1u << 9) | (1u << 10) | (1u << 19), word_at(bytes, 220));
	bin_cfg read = saved_bin_cfg;
	unpack_bin_cfg(bytes, width, height, &read);
	// Only bit 4 returns. If the mirror bits were kept as well, they would pile up in item_flags
	// with later saves.
	EXPECT_EQ(1u << 4, read.item_flags);
}

TEST(BinCfgFormat, FallbacksReplaceOutOfRangeValues)
{
	uint8_t bytes[BIN_CFG_SIZE];
	// Bars off the client window come back to their default places.
	const std::pair<int32_t, int> quickbar_x[] = {{9, 34}, {10, 10}, {width, width}, {width + 1, 34}, {-5, 34}};
	for (auto [stored, expected] : quickbar_x) {
		pack_bin_cfg(sample(), bytes);
		set_word(bytes, 76, static_cast<uint32_t>(stored));
		// The same x goes into the quickspell bar's word: it has the same limits as the quick bar
		// but falls back to 64 instead of 34.
		set_word(bytes, 296, static_cast<uint32_t>(stored));
		bin_cfg read = saved_bin_cfg;
		unpack_bin_cfg(bytes, width, height, &read);
		EXPECT_EQ(expected, read.quickbar.x) << stored;
		EXPECT_EQ(expected == 34 ? 64 : expected, read.quickspell.x) << stored;
	}
	// The upper limit for y is the client height, itself accepted, and the lower one is 1, so a
	// stored 0 becomes 64.
	const std::pair<int32_t, int> bar_y[] = {{0, 64}, {1, 1}, {height, height}, {height + 1, 64}};
	for (auto [stored, expected] : bar_y) {
		pack_bin_cfg(sample(), bytes);
		set_word(bytes, 80, static_cast<uint32_t>(stored));
		bin_cfg read = saved_bin_cfg;
		unpack_bin_cfg(bytes, width, height, &read);
		EXPECT_EQ(expected, read.quickbar.y) << stored;
	}
	// The first experience bar shows a skill 1..11 (else 11), the others
	// 0..11 (else 0).
	const std::pair<int32_t, int> first_bar[] = {{0, 11}, {1, 1}, {11, 11}, {12, 11}, {-1, 11}};
	for (auto [stored, expected] : first_bar) {
		pack_bin_cfg(sample(), bytes);
		set_word(bytes, 240, static_cast<uint32_t>(stored));
		// One stored number goes into the first and the fifth bar to show their different rules:
		// 12 reads as 11 in the first and as 0 in the fifth, and 0 is replaced only in the first.
		set_word(bytes, 256, static_cast<uint32_t>(stored));
		bin_cfg read = saved_bin_cfg;
		unpack_bin_cfg(bytes, width, height, &read);
		EXPECT_EQ(expected, read.exp_bars[0]) << stored;
		EXPECT_EQ(stored >= 0 && stored < 12 ? stored : 0, read.exp_bars[4]) << stored;
	}
	// Layout bits other than 2 read as 1.
	for (uint32_t layout : {0u, 1u, 3u}) {
		pack_bin_cfg(sample(), bytes);
		// Bit 3 is set beside the layout and has to survive its correction: a layout of 3 is
		// stored as 3 | 8 = 11 and reads as 1 | 8 = 9.
		set_word(bytes, 84, layout | 8);
		bin_cfg read = saved_bin_cfg;
		unpack_bin_cfg(bytes, width, height, &read);
		EXPECT_EQ(9u, read.quickbar_flags) << layout;
	}
}

TEST(BinCfgFormat, SizesComeBackOnlyWhenBothAreKnownAndTheBuddyWidthNever)
{
	uint8_t bytes[BIN_CFG_SIZE];
	bin_cfg c = sample();
	c.buddy = {5, 6, 150, 250};
	// A width of 0 counts as unknown. The height of 350 is then ignored too, so that a window
	// never gets one stored and one older dimension.
	c.storage = {1, 2, 0, 350};
	pack_bin_cfg(c, bytes);
	bin_cfg read = saved_bin_cfg;
	// These sizes differ from the packed ones, so a size that was kept can be told from one that
	// was read.
	read.buddy = {0, 0, 111, 222};
	read.storage = {0, 0, 333, 444};
	unpack_bin_cfg(bytes, width, height, &read);
	EXPECT_EQ(5, read.buddy.x);
	EXPECT_EQ(111, read.buddy.width);
	EXPECT_EQ(250, read.buddy.height);
	EXPECT_EQ(1, read.storage.x);
	EXPECT_EQ(333, read.storage.width);
	EXPECT_EQ(444, read.storage.height);
	// A preset stored as 0 keeps the one in place; a selection of 6 or more
	// is written as 0.
	c.quantity_selected = 6;
	c.quantities[1] = 0;
	pack_bin_cfg(c, bytes);
	EXPECT_EQ(0u, word_at(bytes, 136));
	read.quantities[1] = 77;
	unpack_bin_cfg(bytes, width, height, &read);
	EXPECT_EQ(77, read.quantities[1]);
}

// Gives each file test a temporary home with one server and no settings file. The config folder is
// created here because the tests also write into it directly.
class BinCfgFile : public testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		safe_copy(servers[0].name, "main");
		safe_copy(servers[0].dir, "main");
		num_servers = 1;
		cur_server = 0;
		set_server_dir(servers[0].dir);
		folder_ = get_path_config();
		qvtest::make_dirs(folder_);
		std::remove((folder_ + "vd.cfg").c_str());
		// The same client size as in the format tests, so positions that are in range there are in
		// range here.
		window_width = width;
		window_height = height;
	}
	static void safe_copy(char *dst, const char *src) { strcpy(dst, src); }

	std::string cfg_path() const { return folder_ + "vd.cfg"; }

	std::string folder_;
};

TEST_F(BinCfgFile, SaveWritesThe308ByteFileThatReadRestores)
{
	has_accepted_rules = 1;
	rx = -33.0f;
	rz = 210.0f;
	zoom_level = 1.5f;
	minimap_win_x = 640;
	minimap_win_y = 12;
	ASSERT_EQ(1, save_bin_cfg());
	const std::string bytes = qvtest::read_file(cfg_path());
	ASSERT_EQ(BIN_CFG_SIZE, bytes.size());
	// The save goes through a temporary file beside the real one, and a successful save must not
	// leave it behind.
	EXPECT_FALSE(qvtest::path_exists(folder_ + "vd.cfg.tmp"));

	has_accepted_rules = 0;
	// Cleared to values the file does not hold, so a read that skipped one of them would show.
	rx = rz = zoom_level = new_zoom_level = 0.0f;
	minimap_win_x = minimap_win_y = 0;
	read_bin_cfg();
	EXPECT_EQ(1, has_accepted_rules);
	EXPECT_EQ(-33.0f, rx);
	EXPECT_EQ(210.0f, rz);
	EXPECT_EQ(1.5f, zoom_level);
	// One stored zoom level sets both variables, though only zoom_level was given a value before
	// the save.
	EXPECT_EQ(1.5f, new_zoom_level);
	EXPECT_EQ(640, minimap_win_x);
	// Reading also refreshes saved_bin_cfg, from which the next save can take what has no live
	// value.
	EXPECT_EQ(12, saved_bin_cfg.minimap.y);
}

TEST_F(BinCfgFile, TheMapsMusicAreasSwitchComesBackFromWord268)
{
	show_playlist_zones = 1;
	ASSERT_EQ(1, save_bin_cfg());
	const std::string bytes = qvtest::read_file(cfg_path());
	ASSERT_EQ(BIN_CFG_SIZE, bytes.size());
	EXPECT_EQ(1, static_cast<uint8_t>(bytes[268]));
	show_playlist_zones = 0;
	read_bin_cfg();
	EXPECT_EQ(1, show_playlist_zones);
	show_playlist_zones = 0;
	// The second save shows that switching off is written as well, and that the 1 read before does
	// not stick.
	ASSERT_EQ(1, save_bin_cfg());
	read_bin_cfg();
	EXPECT_EQ(0, show_playlist_zones);
}

TEST_F(BinCfgFile, TheStorageSwitchesComeBackFromTheItemFlagWord)
{
	// Bit 14 sorts the categories, bit 15 turns the search off; the
	// neighbouring bits of the word are kept as they were read.
	struct row {
		int sort, no_filter;
		uint8_t byte_221;
	} rows[] = {{0, 0, 0x00}, {1, 0, 0x40}, {0, 1, 0x80}, {1, 1, 0xc0}};
	// Byte 221 holds bits 8 to 15 of the word at 220. Bit 13 is therefore 0x20 there, bit 14 is
	// 0x40 and bit 15 is 0x80, and the row with both switches on gives 0xe0.
	saved_bin_cfg.item_flags = 1u << 13;
	for (const row &r : rows) {
		sort_storage_categories = r.sort;
		disable_storage_filter = r.no_filter;
		ASSERT_EQ(1, save_bin_cfg());
		const std::string bytes = qvtest::read_file(cfg_path());
		ASSERT_EQ(BIN_CFG_SIZE, bytes.size());
		EXPECT_EQ(r.byte_221 | 0x20, static_cast<uint8_t>(bytes[221])) << r.sort << r.no_filter;
		// The value 7 is neither on nor off, so a switch that reading leaves alone fails in each
		// row, also where 0 is expected.
		sort_storage_categories = disable_storage_filter = 7;
		read_bin_cfg();
		EXPECT_EQ(r.sort, sort_storage_categories);
		EXPECT_EQ(r.no_filter, disable_storage_filter);
		EXPECT_EQ(1u << 13, saved_bin_cfg.item_flags & (1u << 13));
	}
	// The loop leaves both switches on and bit 13 set. Later tests share these variables and would
	// save them.
	sort_storage_categories = disable_storage_filter = 0;
	saved_bin_cfg.item_flags = 0;
}

TEST_F(BinCfgFile, TheHudsExpBarsQuickBarAndMinimapZoomComeBack)
{
	// Two bars in use and the rest at 0, which the reading rules accept for each bar but the
	// first.
	const int bars[MAX_EXP_BARS] = {3, 5, 0, 0, 0};
	memcpy(exp_bar_skills, bars, sizeof(bars));
	quickbar_orientation = 2;
	quickbar_offset_right = 40;
	quickbar_top = 100;
	minimap_zoom = 72.0f;
	ASSERT_EQ(1, save_bin_cfg());
	memset(exp_bar_skills, 0, sizeof(exp_bar_skills));
	quickbar_orientation = 1;
	quickbar_offset_right = quickbar_top = 0;
	minimap_zoom = 48.0f;
	read_bin_cfg();
	EXPECT_EQ(3, exp_bar_skills[0]);
	EXPECT_EQ(5, exp_bar_skills[1]);
	EXPECT_EQ(0, exp_bar_skills[2]);
	EXPECT_EQ(2, quickbar_orientation);
	EXPECT_EQ(40, quickbar_offset_right);
	EXPECT_EQ(100, quickbar_top);
	EXPECT_EQ(72.0f, minimap_zoom);
	// Puts the shared HUD variables back for the tests that follow, with the overall skill 11 in
	// the first bar, where 0 is not a valid value.
	quickbar_orientation = 1;
	quickbar_offset_right = 33;
	quickbar_top = 64;
	minimap_zoom = 48.0f;
	const int overall[MAX_EXP_BARS] = {11, 0, 0, 0, 0};
	memcpy(exp_bar_skills, overall, sizeof(overall));
}

TEST_F(BinCfgFile, ALiveWindowIsSavedWhereItIsNow)
{
	// The place and size are given only to the window, so finding them in the file proves that the
	// save asked the live window.
	storage_win = create_window("storage", -1, 0, 120, 80, 300, 250, 0);
	ASSERT_GE(storage_win, 0);
	ASSERT_EQ(1, save_bin_cfg());
	destroy_window(storage_win);
	// With the id at -1, neither the read below nor a later save refers to the destroyed window.
	storage_win = -1;
	read_bin_cfg();
	EXPECT_EQ(120, saved_bin_cfg.storage.x);
	EXPECT_EQ(80, saved_bin_cfg.storage.y);
	EXPECT_EQ(300, saved_bin_cfg.storage.width);
	EXPECT_EQ(250, saved_bin_cfg.storage.height);
}

TEST_F(BinCfgFile, TheTabbedWindowsKeepTheirPlacesAndSelectedTabs)
{
	tab_help.x = 321;
	tab_help.y = 45;
	// A value with a different digit in each hexadecimal place, so tabs that were swapped or
	// dropped would show.
	tab_selected = 0x213;
	ASSERT_EQ(1, save_bin_cfg());
	tab_help.x = tab_help.y = 0;
	tab_selected = 0;
	read_bin_cfg();
	EXPECT_EQ(321, tab_help.x);
	EXPECT_EQ(45, tab_help.y);
	EXPECT_EQ(0x213u, tab_selected);
}

TEST_F(BinCfgFile, ShortAndForeignFilesChangeNothing)
{
	uint8_t bytes[BIN_CFG_SIZE];
	bin_cfg c = sample();
	c.has_accepted_rules = 1;
	pack_bin_cfg(c, bytes);
	struct Case {
		size_t size;
		uint32_t version;
	};
	// One byte too few, an empty file, and full-sized files with the versions just below and above
	// 7. Each must be refused as a whole, before any global or saved_bin_cfg changes.
	for (Case k : {Case{307, 7}, Case{0, 7}, Case{BIN_CFG_SIZE, 6}, Case{BIN_CFG_SIZE, 8}}) {
		SCOPED_TRACE(k.size);
		set_word(bytes, 0, k.version);
		qvtest::write_file(cfg_path(), std::string(reinterpret_cast<char *>(bytes), k.size));
		has_accepted_rules = 0;
		const bin_cfg before = saved_bin_cfg;
		read_bin_cfg();
		EXPECT_EQ(0, has_accepted_rules);
		EXPECT_EQ(0, memcmp(&before, &saved_bin_cfg, sizeof(before)));
	}
}

TEST_F(BinCfgFile, AFailedSaveLeavesTheOldFile)
{
	ASSERT_EQ(1, save_bin_cfg());
	const std::string old = qvtest::read_file(cfg_path());
	// A folder in the temporary file's place makes the write fail.
	qvtest::make_dirs(folder_ + "vd.cfg.tmp/blocked");
	// Changes what would be written. Without it a save that did replace the file could leave the
	// same bytes and pass unnoticed.
	has_accepted_rules = !has_accepted_rules;
	EXPECT_EQ(0, save_bin_cfg());
	EXPECT_EQ(old, qvtest::read_file(cfg_path()));
	// The folder is not empty, so it is removed with its contents. While it stands, no save in
	// this folder can succeed.
	std::filesystem::remove_all(folder_ + "vd.cfg.tmp");
}

TEST_F(BinCfgFile, TheQuantityPresetsAndTheSelectedOneComeBack)
{
	reset_all_quantities();
	// Value, text and length describe the same number and are set together, as 25, "25" and 2.
	item_quantities.preset[1].value = 25;
	safe_strncpy(item_quantities.preset[1].text, "25", sizeof(item_quantities.preset[1].text));
	item_quantities.preset[1].length = 2;
	item_quantities.selected = 1;
	ASSERT_EQ(1, save_bin_cfg());
	reset_all_quantities();
	read_bin_cfg();
	EXPECT_EQ(25, item_quantities.preset[1].value);
	EXPECT_STREQ("25", item_quantities.preset[1].text);
	EXPECT_EQ(1, item_quantities.selected);
	// Reading also makes the selected preset's value the current quantity.
	EXPECT_EQ(25, current_quantity);
	// Preset 5 was not touched after the reset, so its 100 shows that the other presets keep their
	// values beside the changed one.
	EXPECT_EQ(100, item_quantities.preset[5].value);
	reset_all_quantities();
}

// The counter categories whose increments float are word 260, bit n-1 for
// category n; the quest log's place is words 160 and 164, from its own
// window while that exists.
TEST_F(BinCfgFile, TheFloatingCounterCategoriesAndTheQuestLogPlaceComeBack)
{
	// The rows cover no category, the first one, categories 3 and 12, the lowest fifteen, and the
	// highest bit, which must survive as an unsigned value.
	struct row {
		uint32_t mask;
	} rows[] = {{0}, {1u << 0}, {(1u << 2) | (1u << 11)}, {0x7fffu}, {0x80000001u}};
	for (const row &r : rows) {
		floating_counter_mask = r.mask;
		ASSERT_EQ(1, save_bin_cfg());
		const std::string bytes = qvtest::read_file(cfg_path());
		ASSERT_EQ(BIN_CFG_SIZE, bytes.size());
		EXPECT_EQ(r.mask, word_at(reinterpret_cast<const uint8_t *>(bytes.data()), 260));
		// Differs from every row, so a mask that was not read cannot pass.
		floating_counter_mask = 0x1234;
		read_bin_cfg();
		EXPECT_EQ(r.mask, floating_counter_mask);
	}

	quest_win_x = 210;
	quest_win_y = 95;
	ASSERT_EQ(1, save_bin_cfg());
	quest_win_x = quest_win_y = 0;
	read_bin_cfg();
	EXPECT_EQ(210, quest_win_x);
	EXPECT_EQ(95, quest_win_y);

	// The quest log in its own window, moved by the player.
	windows_on_top = 1;
	open_quest_log_window();
	ASSERT_GE(questlog_win, 0);
	ASSERT_TRUE(quest_log_window_standalone());
	// The window moves while quest_win_x and quest_win_y still hold 210 and 95, so 333 and 144 in
	// the file can only come from the window.
	move_window(questlog_win, -1, 0, 333, 144);
	ASSERT_EQ(1, save_bin_cfg());
	const std::string bytes = qvtest::read_file(cfg_path());
	EXPECT_EQ(333u, word_at(reinterpret_cast<const uint8_t *>(bytes.data()), 160));
	EXPECT_EQ(144u, word_at(reinterpret_cast<const uint8_t *>(bytes.data()), 164));
	destroy_window(questlog_win);
	questlog_win = -1;
	read_bin_cfg();
	EXPECT_EQ(333, quest_win_x);
	EXPECT_EQ(144, quest_win_y);
	// The mask, the place and the window mode are shared with other tests and go back to fixed
	// values.
	floating_counter_mask = 0;
	quest_win_x = 150;
	quest_win_y = 70;
	windows_on_top = 0;
}

} // namespace
