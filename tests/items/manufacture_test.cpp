// Manufacture without its window: the ingredient list and what can be made
// after an inventory, MANUFACTURE_THIS as bytes, the product report naming
// the mix and one remembered recipe (through the dispatcher, as the server
// sends it), and the two per-character files: written and read back byte
// for byte, a foreign file kept until an edit, and every character's
// recipes in its own files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/gamewin.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;

void deliver(uint8_t type, const bytes &payload)
{
	bytes f = {type, static_cast<uint8_t>((payload.size() + 1) & 0xff),
		   static_cast<uint8_t>((payload.size() + 1) >> 8)};
	f.insert(f.end(), payload.begin(), payload.end());
	dispatch_server_message(f.data(), static_cast<int>(f.size()));
}

// Carried slot s: an ingredient (flags bit 2) of that image and amount.
void carry(int slot, int image, int quantity, int uid = -1)
{
	item &r = item_list[slot];
	memset(&r, 0, sizeof(r));
	r.image_id = image;
	r.quantity = quantity;
	r.pos = slot;
	r.uid = static_cast<int16_t>(uid);
	r.ingredient = 1;
	r.cooldown_length = 1;
}

item ingredient(int image, int quantity, int pos = -1, int uid = -1)
{
	item it;
	memset(&it, 0, sizeof(it));
	it.image_id = image;
	it.quantity = quantity;
	it.pos = pos;
	it.uid = static_cast<int16_t>(uid);
	return it;
}

void set_mix(const std::vector<item> &slots)
{
	for (int i = 0; i < MIX_SLOTS; i++)
		manufacture_list[MIX_FIRST + i] = i < static_cast<int>(slots.size()) ? slots[i] : ingredient(0, 0);
}

// The product report: colour byte, the text, and the 13 bytes the
// dispatcher leaves out of the name.
void report(const std::string &product)
{
	std::string text = "\x83Tu as cr\xe9\xe9 " + product + " avec succ\xe8s.";
	deliver(INVENTORY_ITEM_TEXT, bytes(text.begin(), text.end()));
}

std::string config(const std::string &name)
{
	return std::string(get_path_config()) + name;
}

class Manufacture : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		load_translatables();
		init_chat_history();
	}
	void SetUp() override
	{
		hudtest::start_sending();
		memset(item_list, 0, sizeof(item_list));
		memset(recipes, 0, sizeof(recipes));
		set_mix({});
		for (int r = 0; r < RECIPE_SLOTS; r++)
			clear_recipe_name(r);
		for (item &sent : last_sent_mix)
			sent.quantity = 0;
		set_mix_name(nullptr);
		inventory_text[0] = 0;
		// Sending needs the window to have been made once; its drawing is
		// the window test's.
		manufacture_win = 0;
		safe_strncpy(username_str, "Elise", sizeof(username_str));
	}
	void TearDown() override
	{
		manufacture_win = -1;
		hudtest::stop_sending();
	}
	void login(const char *name)
	{
		safe_strncpy(username_str, name, sizeof(username_str));
		load_recipe_names();
	}
};

TEST_F(Manufacture, AvailabilityOfTheMixAndTheRecipes)
{
	carry(0, 30, 3);
	carry(1, 31, 10);
	carry(2, 32, 4);
	item_list[2].ingredient = 0;
	recipes[0].items[0] = ingredient(30, 3);
	recipes[1].items[2] = ingredient(30, 4);
	recipes[3].items[0] = ingredient(32, 1);
	recipes[4].items[1] = ingredient(30, 0);
	set_mix({ingredient(31, 6), ingredient(31, 5), ingredient(30, 5)});
	update_manufacture_availability();
	// The ingredient list: carried ingredients packed in order.
	EXPECT_EQ(manufacture_list[0].image_id, 30);
	EXPECT_EQ(manufacture_list[1].image_id, 31);
	EXPECT_EQ(manufacture_list[2].quantity, -1) << "not an ingredient";
	struct {
		int recipe, makeable;
	} recipe_cases[] = {{0, 1}, {1, 0}, {2, -1}, {3, 0}, {4, -1}};
	for (auto &c : recipe_cases)
		EXPECT_EQ(recipe_makeable[c.recipe], c.makeable) << "recipe " << c.recipe;
	// The first slot takes 6 of 10; the second needs 5 of the 4 left; the
	// third 5 of 3 carried.
	EXPECT_EQ(mix_slot_available[0], 1);
	EXPECT_EQ(mix_slot_available[1], 0);
	EXPECT_EQ(mix_slot_available[2], 0);
	EXPECT_EQ(manufacture_list[1].quantity, 0);
	EXPECT_EQ(manufacture_list[0].quantity, 0);
	EXPECT_EQ(manufacture_list[MIX_FIRST + 2].pos, 0);
	send_manufacture(1, mix_empty_str_str);
	EXPECT_TRUE(hudtest::sent_messages().empty());
	EXPECT_STREQ(inventory_text + 1, "Il manque des ingr\xe9"
					 "dients pour pouvoir lancer la fabrication !");
	EXPECT_EQ(static_cast<uint8_t>(inventory_text[0]), 127 + 7);
}

TEST_F(Manufacture, TheMixIsSentAsItsBytes)
{
	carry(3, 30, 5);
	carry(7, 31, 1);
	set_mix({ingredient(0, 0), ingredient(30, 2), ingredient(0, 0), ingredient(31, 1)});
	update_manufacture_availability();
	send_manufacture(1, mix_empty_str_str);
	ASSERT_EQ(tcp_out_length, 11);
	EXPECT_EQ(bytes(tcp_out_data, tcp_out_data + 11), (bytes{0x1e, 0x09, 0x00, 0x02, 0x03, 0x02, 0x00, 0x07, 0x01, 0x00, 0x01}));
	EXPECT_EQ(mix_name_settled, 0);
	EXPECT_EQ(last_sent_mix[1].quantity, 2);
	clear_tcp_out();
	// Nothing mixed: the caller's text and nothing sent.
	set_mix({});
	send_manufacture(255, "rien");
	EXPECT_EQ(tcp_out_length, 0);
	EXPECT_STREQ(inventory_text + 1, "rien");
	// Never made: the window was not opened yet.
	manufacture_win = -1;
	set_mix({ingredient(30, 2)});
	update_manufacture_availability();
	send_manufacture(1, "pas de fen\xeatre");
	EXPECT_EQ(tcp_out_length, 0);
	EXPECT_STREQ(inventory_text + 1, "pas de fen\xeatre");
}

TEST_F(Manufacture, AProductNamesTheMixAndTheFirstMatchingRecipeOnly)
{
	carry(0, 30, 10);
	carry(1, 31, 10);
	recipes[2].items[0] = ingredient(30, 2);
	recipes[2].items[1] = ingredient(31, 1);
	recipes[2].items[2] = ingredient(32, 1); // a third item: not this mix
	recipes[5].items[4] = ingredient(31, 1); // any slots, any order
	recipes[5].items[1] = ingredient(30, 2);
	recipes[9].items[0] = ingredient(30, 2);
	recipes[9].items[3] = ingredient(31, 1);
	recipes[11].items[0] = ingredient(30, 1); // other amounts
	recipes[11].items[1] = ingredient(31, 2);
	set_mix({ingredient(30, 2), ingredient(31, 1)});
	update_manufacture_availability();
	send_manufacture(1, mix_empty_str_str);
	report("1 Epee");
	ASSERT_NE(mix_name, nullptr);
	EXPECT_STREQ(mix_name, "Epee");
	std::vector<int> named;
	for (int r = 0; r < RECIPE_SLOTS; r++)
		if (recipe_names[r])
			named.push_back(r);
	EXPECT_EQ(named, std::vector<int>{5});
	EXPECT_STREQ(recipe_names[5], "Epee");
	for (const item &sent : last_sent_mix)
		EXPECT_EQ(sent.quantity, 0);
	// A report with no mix sent since names nothing.
	report("1 Bouclier");
	EXPECT_EQ(recipe_names[9], nullptr);
	EXPECT_STREQ(mix_name, "Epee");
}

TEST_F(Manufacture, FilesTheClientWroteReadBackByteForByte)
{
	login("Elise");
	recipes[0].items[0] = ingredient(30, 2, 3);
	recipes[0].items[5] = ingredient(1999, 100, 35, 1234);
	recipes[19].items[2] = ingredient(31, 1, 7, -1);
	set_recipe_name(0, "Potion de soin");
	set_recipe_name(19, "Flacon \xe9trange");
	save_recipe_names();
	std::string dat = config("recipes_elise.dat"), names = config("recipes_elise.names");
	EXPECT_EQ(qvtest::run_output("wc -c < " + dat), "5760\n");
	std::string first_dat = qvtest::read_file(dat), first_names = qvtest::read_file(names);
	ASSERT_EQ(qvtest::run("cp " + dat + " " + dat + ".first"), 0);
	EXPECT_EQ(qvtest::count_of(first_names, "\n"), 20);
	EXPECT_EQ(first_names.rfind("Potion de soin\n", 0), 0u);
	// Record 0 of recipe 0: uid -1, padding 0, image 30, position 3, amount 2.
	EXPECT_EQ(qvtest::run_output("od -A n -t x1 -N 16 " + dat),
		  " ff ff 00 00 1e 00 00 00 03 00 00 00 02 00 00 00\n");
	// Another run: load, save.
	for (int r = 0; r < RECIPE_SLOTS; r++)
		clear_recipe_name(r);
	recipes_loaded = 0;
	memset(recipes, 0xab, sizeof(recipes));
	login("Elise");
	EXPECT_STREQ(recipe_names[19], "Flacon \xe9trange");
	EXPECT_EQ(recipes[0].items[5].uid, 1234);
	EXPECT_EQ(recipes[0].items[5].image_id, 1999);
	recipe_names_changed = 1;
	save_recipe_names();
	EXPECT_EQ(qvtest::run("cmp -s " + dat + " " + dat + ".first"), 0);
	EXPECT_EQ(qvtest::read_file(dat), first_dat);
	EXPECT_EQ(qvtest::read_file(names), first_names);
	EXPECT_FALSE(qvtest::path_exists(dat + ".tmp"));
}

TEST_F(Manufacture, AForeignRecipesFileIsKeptUntilAnEdit)
{
	std::string dat = config("recipes_claude.dat");
	std::string foreign(5000, '\x11');
	qvtest::write_file(dat, foreign);
	qvtest::log_mark mark = qvtest::mark_log(std::string(get_path_config()) + "log");
	login("Claude");
	for (int r = 0; r < RECIPE_SLOTS; r++)
		EXPECT_EQ(recipe_makeable[r], -1) << r;
	EXPECT_NE(qvtest::logged_since(std::string(get_path_config()) + "log", mark).find("recipes_claude.dat"),
		  std::string::npos);
	save_recipe_names(); // "sauve" or the exit
	EXPECT_EQ(qvtest::read_file(dat), foreign);
	recipes[4].items[0] = ingredient(30, 1, 0);
	recipe_edited();
	save_recipe_names();
	EXPECT_EQ(qvtest::read_file(dat).size(), 5760u);
}

// A file longer than the 20 recipes: they are its first 5760 bytes, read
// and logged, and the file is left as it is until the player edits one.
TEST_F(Manufacture, ALongerRecipesFileGivesItsFirstRecipesAndIsKept)
{
	login("Elise");
	recipes[3].items[1] = ingredient(30, 2, 3);
	recipe_edited();
	save_recipe_names();
	std::string dat = config("recipes_elise.dat");
	std::string longer = qvtest::read_file(dat) + std::string(100, '\x22');
	qvtest::write_file(dat, longer);
	recipes_loaded = 0;
	memset(recipes, 0, sizeof(recipes));
	qvtest::log_mark mark = qvtest::mark_log(std::string(get_path_config()) + "log");
	login("Elise");
	EXPECT_EQ(recipes[3].items[1].image_id, 30);
	EXPECT_EQ(recipes[3].items[1].quantity, 2);
	EXPECT_NE(qvtest::logged_since(std::string(get_path_config()) + "log", mark).find("recipes_elise.dat"),
		  std::string::npos);
	save_recipe_names();
	EXPECT_EQ(qvtest::read_file(dat), longer);
	recipes[4].items[0] = ingredient(31, 1, 0);
	recipe_edited();
	save_recipe_names();
	EXPECT_EQ(qvtest::read_file(dat).size(), 5760u);
}

TEST_F(Manufacture, BadRecordsReadAsEmptyItems)
{
	std::string bytes_of(RECIPE_FILE_SIZE, '\0');
	auto put = [&](int recipe, int slot, int image, int pos, int quantity) {
		uint8_t *p = reinterpret_cast<uint8_t *>(&bytes_of[recipe * 288 + slot * 48]);
		p[0] = p[1] = 0xff;
		for (int k = 0; k < 4; k++) {
			p[4 + k] = static_cast<uint8_t>(image >> (8 * k));
			p[8 + k] = static_cast<uint8_t>(pos >> (8 * k));
			p[12 + k] = static_cast<uint8_t>(quantity >> (8 * k));
		}
	};
	struct {
		const char *what;
		int image, pos, quantity, read_quantity;
	} cases[] = {
		{"a good record", 30, 3, 2, 2},
		// The inventory takes any 16-bit image id, and so does a recipe.
		{"a picture beyond the sheets", 2000, 3, 2, 2},
		{"the last 16-bit picture", 0xFFFF, 3, 2, 2},
		{"a picture beyond 16 bits", 0x10000, 3, 2, -1},
		{"a negative picture", -5, 3, 2, -1},
		{"a position beyond the slots", 30, 44, 2, -1},
		{"more than a message carries", 30, 3, 70000, -1},
		{"an empty item stays empty", 2000, 99, 0, 0},
	};
	for (auto &c : cases) {
		put(1, 2, c.image, c.pos, c.quantity);
		recipe out[RECIPE_SLOTS];
		ASSERT_EQ(read_recipes(reinterpret_cast<const uint8_t *>(bytes_of.data()), RECIPE_FILE_SIZE, out), 1);
		EXPECT_EQ(out[1].items[2].quantity, c.read_quantity) << c.what;
	}
	recipe out[RECIPE_SLOTS];
	EXPECT_EQ(read_recipes(reinterpret_cast<const uint8_t *>(bytes_of.data()), RECIPE_FILE_SIZE - 1, out), 0);
	EXPECT_EQ(out[7].items[3].quantity, -1);
}

TEST_F(Manufacture, NamesFileLines)
{
	char *names[RECIPE_SLOTS] = {};
	names[2] = strdup("gard\xe9");
	std::string text = "Un  \r\n\n  \nDeux\nTrois   \r\n" + std::string(200, 'x') + "\n";
	for (int i = 6; i < 25; i++)
		text += "n" + std::to_string(i) + "\n";
	EXPECT_EQ(read_recipe_names(text.data(), static_cast<int>(text.size()), names), 1);
	EXPECT_STREQ(names[0], "Un");
	EXPECT_EQ(names[1], nullptr);
	EXPECT_STREQ(names[2], "gard\xe9") << "a name already there stays";
	EXPECT_STREQ(names[3], "Deux");
	EXPECT_STREQ(names[4], "Trois");
	EXPECT_STREQ(names[5], std::string(127, 'x').c_str());
	EXPECT_STREQ(names[6], "n6");
	EXPECT_STREQ(names[19], "n19");
	for (char *n : names)
		free(n);
}

TEST_F(Manufacture, EveryCharacterKeepsItsOwnRecipes)
{
	login("Anne");
	recipes[0].items[0] = ingredient(30, 2, 0);
	recipe_edited();
	set_recipe_name(0, "Tarte");
	// The next login comes without a save in between.
	login("Bruno");
	EXPECT_EQ(recipe_names[0], nullptr) << "Anne's name is not Bruno's";
	EXPECT_EQ(recipe_makeable[0], -1);
	EXPECT_EQ(qvtest::read_file(config("recipes_anne.names")).rfind("Tarte\n", 0), 0u);
	EXPECT_EQ(qvtest::read_file(config("recipes_anne.dat")).size(), 5760u);
	save_recipe_names();
	EXPECT_EQ(qvtest::count_of(qvtest::read_file(config("recipes_bruno.names")), "Tarte"), 0);
	// Back to Anne: her recipe and name.
	login("ANNE");
	EXPECT_STREQ(recipe_names[0], "Tarte");
	EXPECT_EQ(recipes[0].items[0].image_id, 30);
	// The same character again keeps the names it has.
	set_recipe_name(1, "Soupe");
	login("Anne");
	EXPECT_STREQ(recipe_names[1], "Soupe");
}

} // namespace
