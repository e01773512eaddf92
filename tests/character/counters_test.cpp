// The counters: the server's texts through the server-text filter (kills,
// deaths, harvest start, stop and gains taken back, finds, gold bags,
// breaks, summons), deaths by the actors' positions and facings, crafting
// by the pending product, spell casts and their names (the request against
// our scripted server), the file (byte for byte, a bad record, another
// login's name), sorting and the console commands.
#include "character_support.h"

#include <climits>
#include <cstring>
#include <strings.h>

#include "character/counters.h"
#include "character/spells.h"
#include "chat/chat.h"
#include "chat/commands.h"
#include "chat/server_text.h"
#include "hud/gamewin.h"
#include "hud/interface.h"
#include "platform/clock.h"
#include "support/client_connection.h"

using namespace chartest;

namespace
{

// Ticks the clock reports while a test of this fixture runs. It stands still until a test adds to
// it, so time limits are met or missed by exact amounts. It is not reset between tests, so tests
// may rely on differences only, not on its absolute value.
uint32_t ticks = 500000;
uint32_t tick_source()
{
	return ticks;
}

std::string config_file(const std::string &name)
{
	// The name is appended as it is, so the directory has to end in its own separator.
	return std::string(get_path_config()) + name;
}

// One file record.
std::string record(int category, const std::string &name, int32_t extra, int32_t total)
{
	// Layout: one byte of category, one of name length, the name without a terminator, then extra
	// id and total as four bytes each, lowest first. record(1, "Rat", 1, 2) gives 01 03 'R' 'a'
	// 't' 01 00 00 00 02 00 00 00, 13 bytes. A total of 300 is written 2C 01 00 00.
	std::string r;
	r += static_cast<char>(category);
	r += static_cast<char>(name.size());
	r += name;
	// The extra id goes before the total. The cast to unsigned below gives negative values a
	// defined bit pattern: -4 becomes FC FF FF FF.
	for (int32_t v : {extra, total})
		for (int i = 0; i < 4; i++)
			r += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
	return r;
}

// Counter tables, harvest state and pending product are program-wide, so the fixture puts them
// back before a test and logs a character in. Most tests then feed server lines or call a counting
// hook and look the result up by category, name and extra id. Categories count from 1, the tables
// from 0, hence the "- 1" wherever a table is indexed.
class Counters : public Character
{
protected:
	void SetUp() override
	{
		Character::SetUp();
		qv_set_tick_source(tick_source);
		// Has to come before the login below: logging in again under the same name keeps the
		// counters in memory, so the previous test's entries would otherwise survive.
		cleanup_counters();
		clear_harvesting();
		harvest_item_name[0] = '\0';
		// With no product pending, a crafting hook has nothing to count until a test sets one.
		set_pending_product("", 0);
		// Floating messages are off by default, so that increments leave none behind except where
		// a test asks for them.
		floating_session_counters = 0;
		floating_counter_mask = 0;
		spell_2_active = 0;
		login("Rodrigue");
	}
	void TearDown() override
	{
		qv_set_tick_source(nullptr);
		Character::TearDown();
	}
	void login(const char *name)
	{
		// load_counters() takes no argument and works from the global login_name, so the name must
		// be in place before the call.
		safe_strncpy(login_name, name, sizeof(login_name));
		load_counters();
	}
	// A server line on a channel, as RAW_TEXT hands it to the filter.
	int server_line(const std::string &text, uint8_t channel = CHAT_SERVER)
	{
		// The byte put in front of the text is part of the line and is included in the length
		// passed on.
		std::string line = "\x8f" + text;
		std::vector<char> buffer(line.begin(), line.end());
		// The filter is told the line's length and the buffer's capacity separately. The 64 zero
		// bytes terminate the text and leave the filter room to lengthen it in place.
		buffer.resize(buffer.size() + 64, '\0');
		return filter_server_text(buffer.data(), static_cast<int>(line.size()), static_cast<int>(buffer.size()),
					  channel);
	}
	int total(int category, const char *name, int extra = 0)
	{
		// Gives -1 when there is no such entry, which keeps "not counted" apart from an entry
		// whose total is 0. An entry whose total really is -1 would look the same, so expectations
		// of -1 here stand for a missing entry.
		counter_entry *e = find_counter(category, name, extra);
		return e ? e->total_count : -1;
	}
	std::vector<std::string> names(int category)
	{
		// Names come in table order, so comparing the result checks the sorting as well as the
		// contents.
		std::vector<std::string> out;
		for (const counter_entry &e : counter_tables[category - 1].entries)
			out.push_back(e.name);
		return out;
	}
};

TEST_F(Counters, KillAndDeathTextsCountExactPrefixesWithTheirMark)
{
	// This line and the next one count. The third differs only in its small first letter and does
	// not, hence a total of 2 in a single entry. The extra id 1 used in the lookups marks entries
	// that came from a text.
	EXPECT_GT(server_line("Tu as tu\xe9 Loup gris"), 0);
	server_line("Tu as tu\xe9 Loup gris");
	server_line("tu as tu\xe9 Loup gris");
	server_line("Tu as \xe9t\xe9 tu\xe9 par Ours brun");
	EXPECT_EQ(2, total(COUNTER_KILLS, "Loup gris", 1));
	EXPECT_EQ(1u, counter_tables[COUNTER_KILLS - 1].entries.size());
	EXPECT_EQ(1, total(COUNTER_DEATHS, "Ours brun", 1));
	// The death event after the text does not count again.
	me.cur_health = 0;
	count_actor_death(&me);
	EXPECT_EQ(1u, counter_tables[COUNTER_DEATHS - 1].entries.size());
	// The death text excuses one death event only. This second event is counted again, and with no
	// attacker, fight or poison to blame it goes to the unknown cause, without the text mark.
	count_actor_death(&me);
	EXPECT_EQ(1, total(COUNTER_DEATHS, "Cause inconnue"));
}

TEST_F(Counters, NamesDifferingInCaseShareTheFirstSpellingAndLongNamesAreIgnored)
{
	increment_counter(COUNTER_BREAKS, "Pioche", 1, 0);
	increment_counter(COUNTER_BREAKS, "PIOCHE", 2, 0);
	// The length limit from both sides: 100 characters are dropped, 99 are kept. The empty name
	// below is dropped too.
	increment_counter(COUNTER_BREAKS, std::string(100, 'x').c_str(), 1, 0);
	increment_counter(COUNTER_BREAKS, std::string(99, 'y').c_str(), 1, 0);
	increment_counter(COUNTER_BREAKS, "", 1, 0);
	EXPECT_EQ((std::vector<std::string>{"Pioche", std::string(99, 'y')}), names(COUNTER_BREAKS));
	EXPECT_EQ(3, total(COUNTER_BREAKS, "pioche"));
}

TEST_F(Counters, HarvestingCountsTheItemAndTakesBackWhatWasNotHarvested)
{
	// The literal is split after \xe9 because a hex escape takes every hex digit that follows;
	// unsplit, the "c" of "colte" would be read as part of the number. The same goes for the other
	// split strings here.
	server_line("Tu commences la r\xe9""colte de Pomme.");
	EXPECT_TRUE(is_harvesting());
	EXPECT_STREQ("Pomme", harvest_item_name);
	// The whole amount is counted in advance, and finds reported during the harvest are then
	// subtracted: 5, less 2 coins is 3, less one stone is 2. The overloaded find subtracts
	// nothing, and the last coin leaves 1.
	count_harvest(5);
	const struct {
		std::string line;
		uint8_t channel;
		int left;
	} rows[] = {
		{"Rodrigue trouv\xe9 un sac d'or, contenant 2 pi\xe8""ces d'or.", CHAT_LOCAL, 3},
		{"Rodrigue trouv\xe9 un Caillou bleu.", CHAT_LOCAL, 2},
		{"Rodrigue trouv\xe9 un Caillou. Trop lourd, tu es surcharg\xe9 !", CHAT_LOCAL, 2},
		{"You found 1 coins.", CHAT_SERVER, 1},
	};
	for (const auto &r : rows) {
		server_line(r.line, r.channel);
		EXPECT_EQ(r.left, total(COUNTER_HARVESTS, "Pomme")) << r.line;
	}
	server_line("Tu as arr\xea""t\xe9 de r\xe9""colter.");
	EXPECT_FALSE(is_harvesting());
	// The item is also recognised after an elided "d'", and the closing full stop is not part of
	// the name.
	server_line("Tu commences la r\xe9""colte d'Ail.");
	EXPECT_STREQ("Ail", harvest_item_name);
	// A refusal for want of a tool ends the harvest just as the stop text does.
	server_line("Tu dois avoir un couteau pour r\xe9""colter \xe7""a!");
	EXPECT_FALSE(is_harvesting());
	// With nothing after "de " the stored name must be emptied; otherwise "Ail" from the start
	// before would remain and receive the next counts.
	server_line("Tu commences la r\xe9""colte de ");
	EXPECT_STREQ("", harvest_item_name) << "a start without an item";
}

TEST_F(Counters, FindsGoldBagsAndEventsCountInTheEventCategory)
{
	// Rows run in order on the same tables, and a row is checked right after its own line. The bag
	// total is therefore 25 when looked at, before the second bag adds 7, while the maximum stays
	// 25 because 7 is smaller. A count of -1 means that the line must not create that entry, and
	// an injury counts once whatever the points lost.
	const struct {
		const char *line;
		const char *name;
		int count;
	} rows[] = {
		{"Rodrigue a trouv\xe9 une Plume. Mais, quel malheur ! elle s'envole.", "Plume (perdu)", 1},
		{"Rodrigue a trouv\xe9 un sac d'or, contenant 25 pi\xe8""ces.", "Total lumens venant de sac", 25},
		{"Rodrigue a trouv\xe9 un sac d'or, contenant 7 pi\xe8""ces.", "Sac d'or maximum", 25},
		{"Rodrigue a trouv\xe9 un tas, de choses", "tas, de choses", -1},
		{"Rodrigue est gratifi\xe9 par M\xe8re Nature de 40 points.", "Plus grande gratification", 40},
		{"Rodrigue a trouv\xe9 Adonis et a re\xe7u 3 fleurs", "Adonis", 1},
		{"You gained 12 extra harvesting exp.", "Total extra harvesting exp", 12},
		{"You hurt yourself, and lost 4 HPs.", "You hurt yourself", 1},
	};
	for (const auto &r : rows) {
		server_line(r.line);
		EXPECT_EQ(r.count, total(COUNTER_EVENTS, r.name)) << r.line;
	}
	// Both bags are counted under the plain name, besides the total and the maximum.
	EXPECT_EQ(2, total(COUNTER_EVENTS, "Sac d'or"));
	EXPECT_EQ(-1, total(COUNTER_EVENTS, "Adonis et a re\xe7u 3 fleurs")) << "not taken as a find";
}

// Amounts read from the server's lines add up to at most INT_MAX.
TEST_F(Counters, ServerAmountsAddingUpPastTheIntRangeStopAtItsTop)
{
	// Fills the total to INT_MAX, so one more coin would overflow a signed int. The total must
	// stay there, while the number of finds still goes from 1 to 2.
	server_line("You found 2147483647 coins.");
	server_line("You found 1 coins.");
	EXPECT_EQ(2147483647, total(COUNTER_EVENTS, "Total loose gold coin"));
	EXPECT_EQ(2, total(COUNTER_EVENTS, "Loose gold coin"));
}

// An amount past the int range reads as its top (not its low 32 bits,
// which would make "2147483648" a negative total, shown and saved).
TEST_F(Counters, ServerAmountsPastTheIntRangeReadAsItsTop)
{
	// The amounts are picked so that different wrong readings show. Cut to 32 bits, 4294967297
	// would read as 1 and 4294967296 as 0, both plausible counts, and the 23-digit amount does not
	// fit 64 bits either. 2147483647 and 12 must come through unchanged.
	const struct {
		const char *line;
		const char *name;
		int count;
	} rows[] = {
		{"You found 2147483648 coins.", "Total loose gold coin", INT_MAX},
		{"You found 4294967297 coins.", "Total loose gold coin", INT_MAX},
		{"You found 99999999999999999999999 coins.", "Total loose gold coin", INT_MAX},
		{"You found 2147483647 coins.", "Total loose gold coin", INT_MAX},
		{"You found 12 coins.", "Total loose gold coin", 12},
		{"You gained 4294967296 extra harvesting exp.", "Total extra harvesting exp", INT_MAX},
		{"Rodrigue a trouv\xe9 un sac d'or, contenant 2147483648 pi\xe8""ces.", "Total lumens venant de sac",
			INT_MAX},
		{"Rodrigue a trouv\xe9 un sac d'or, contenant 4294967297 pi\xe8""ces.", "Sac d'or maximum", INT_MAX},
		{"Rodrigue est gratifi\xe9 par M\xe8re Nature de 4294967296 points.", "Plus grande gratification",
			INT_MAX},
		{"Rodrigue est gratifi\xe9 par M\xe8re Nature de 2147483648 points.", "Gratification de m\xe8re nature",
			INT_MAX},
	};
	for (const auto &r : rows) {
		// Empties the tables for every row: a total left at INT_MAX by the row before would stay
		// there and hide a wrongly read amount.
		cleanup_counters();
		login("Rodrigue");
		server_line(r.line);
		EXPECT_EQ(r.count, total(COUNTER_EVENTS, r.name)) << r.line;
	}
	// While harvesting, coins found are taken back from the harvest: the
	// amount's top, not a negative amount that would add to it.
	server_line("Tu commences la r\xe9""colte de Pomme.");
	count_harvest(5);
	server_line("You found 2147483648 coins.");
	// 5 - 2147483647 is -2147483642, which still fits an int, so the expected value is itself
	// computed without overflow.
	EXPECT_EQ(5 - INT_MAX, total(COUNTER_HARVESTS, "Pomme"));
}

TEST_F(Counters, BreakTextsOnAnyChannelCountTheItem)
{
	// Covers both possessives and both endings, feminine here and masculine below. The third line
	// opens like a break but reports none, so only two entries may exist.
	server_line("Ta Pioche a \xe9t\xe9 d\xe9truite !", CHAT_PERSONAL);
	server_line("Ton Marteau a \xe9t\xe9 d\xe9truit !");
	server_line("Ton Marteau est lourd.");
	EXPECT_EQ(1, total(COUNTER_BREAKS, "Pioche"));
	EXPECT_EQ(1, total(COUNTER_BREAKS, "Marteau"));
	EXPECT_EQ(2u, counter_tables[COUNTER_BREAKS - 1].entries.size());
}

TEST_F(Counters, BreaksAndEventsWaitForTheFile)
{
	// No login follows, so the counters count as not loaded. Breaks and events are dropped in that
	// state, whereas kills are taken at once.
	cleanup_counters();
	server_line("Ta Pioche a \xe9t\xe9 d\xe9truite !");
	server_line("Tu as tu\xe9 Rat");
	EXPECT_EQ(-1, total(COUNTER_BREAKS, "Pioche"));
	EXPECT_EQ(1, total(COUNTER_KILLS, "Rat", 1)) << "kills count from the start";
}

TEST_F(Counters, ASummonCountsTheCreature)
{
	// Only a summon under the logged-in name counts. The second line has the same form with
	// another name and must leave the total at 1.
	server_line("(*) Rodrigue a invoqu\xe9 un(e) Lapin", CHAT_LOCAL);
	server_line("(*) Autre a invoqu\xe9 un(e) Lapin", CHAT_LOCAL);
	EXPECT_EQ(1, total(COUNTER_SUMMONS, "Lapin"));
}

TEST_F(Counters, CraftingCountsThePendingProductOnce)
{
	// Experience gained with no product pending must not create an entry.
	count_manufacture_exp();
	EXPECT_TRUE(counter_tables[COUNTER_MANUFACTURE - 1].entries.empty());
	const struct {
		void (*hook)();
		int category;
	} rows[] = {{count_manufacture_exp, COUNTER_MANUFACTURE}, {count_alchemy_exp, COUNTER_ALCHEMY},
		    {count_potion_exp, COUNTER_POTIONS},           {count_summoning_exp, COUNTER_SUMMONS},
		    {count_crafting_exp, COUNTER_CRAFTING},         {count_engineering_exp, COUNTER_ENGINEERING}};
	for (const auto &r : rows) {
		set_pending_product("Objet", 3);
		r.hook();
		// The first call uses the pending product up, so the second finds none: the total is 3,
		// not 6.
		r.hook();
		EXPECT_EQ(3, total(r.category, "Objet")) << r.category;
	}
	set_pending_product("Objet", 3);
	// A combat count drops the pending product as well, so experience arriving later is not
	// credited to it.
	count_combat_info("Critiques donn\xe9s", 1);
	EXPECT_STREQ("", pending_product_name);
	// The maximum variant replaces the stored value only with a larger one: 30 is kept when 12
	// follows.
	count_combat_info_max("Max critique donn\xe9", 30);
	count_combat_info_max("Max critique donn\xe9", 12);
	EXPECT_EQ(30, combat_info_count("Max critique donn\xe9"));
	EXPECT_EQ(1, total(COUNTER_COMBAT_INFO, "Critiques donn\xe9s"));
}

TEST_F(Counters, TheOwnDeathNamesTheAttackerFacingItFromOneOrTwoCells)
{
	actor wolf = actor(), far_wolf = actor(), side = actor();
	// The bytes \x8f and \x90 and the trailing space must be stripped from the actor's name, since
	// the counter is looked up as plain "Loup gris".
	safe_strncpy(wolf.actor_name, "\x8fLoup gris\x90 ", sizeof(wolf.actor_name));
	safe_strncpy(far_wolf.actor_name, "Loup noir", sizeof(far_wolf.actor_name));
	safe_strncpy(side.actor_name, "Rat", sizeof(side.actor_name));
	me.tile_x = 10;
	me.tile_y = 10;
	me.fighting = 1;
	// Facings outside 0-359 are turned back into it.
	const struct {
		// The player stands at (10, 10). The first wolf, at (10, 9), is turned from 360 to 0 and
		// faces up in y, reaching the player in one step. The second, at (12, 10), is turned from
		// -90 to 270 and faces down in x, reaching the player in two. The rat at (11, 11) looks
		// along 90, towards (12, 11), and misses.
		actor *a;
		int x, y;
		float rot_z;
	} placed[] = {{&wolf, 10, 9, 360}, {&far_wolf, 12, 10, -90}, {&side, 11, 11, 90}};
	for (int i = 0; i < 3; i++) {
		placed[i].a->actor_id = 20 + i;
		placed[i].a->tile_x = placed[i].x;
		placed[i].a->tile_y = placed[i].y;
		placed[i].a->rot_z = placed[i].rot_z;
		placed[i].a->fighting = 1;
		actors_list[1 + i] = placed[i].a;
	}
	actors_count = 4;
	// One death is counted for both attackers that qualify, so two entries appear from a single
	// call.
	count_actor_death(&me);
	EXPECT_EQ(1, total(COUNTER_DEATHS, "Loup gris"));
	EXPECT_EQ(1, total(COUNTER_DEATHS, "Loup noir"));
	EXPECT_EQ(2u, counter_tables[COUNTER_DEATHS - 1].entries.size()) << "the rat faces away";
	// The player faces the rat (east, one cell up is not in the step): a
	// kill needs both the x and the y step.
	me.rot_z = 45;
	// At 45 degrees the step is one cell in x and one in y, from (10, 10) to (11, 11), where the
	// rat stands, so its death is counted as the player's kill.
	count_actor_death(&side);
	EXPECT_EQ(1, total(COUNTER_KILLS, "Rat"));
	// The three actors are locals of this test. Their slots have to be emptied before it returns,
	// or the table would keep pointers to objects that are gone.
	actors_count = 1;
	for (int i = 1; i < 4; i++)
		actors_list[i] = nullptr;
}

TEST_F(Counters, AnUnexplainedDeathIsPoisonAnUnknownFoeOrUnknown)
{
	// The player is alone in the actor table, so no attacker can be named and the cause comes from
	// the player's own state. Poison and fighting are set in separate rows; which one wins when
	// both hold is not covered.
	const struct {
		int poisoned, fighting;
		const char *cause;
	} rows[] = {{1, 0, "Empoisonn\xe9"}, {0, 1, "Adversaire inconnu"}, {0, 0, "Cause inconnue"}};
	for (const auto &r : rows) {
		spell_2_active = r.poisoned;
		me.fighting = static_cast<uint8_t>(r.fighting);
		count_actor_death(&me);
		EXPECT_EQ(1, total(COUNTER_DEATHS, r.cause)) << r.cause;
	}
}

TEST_F(Counters, DyingRightAfterAHarvestEventBlamesTheEvent)
{
	server_line("Tu commences la r\xe9""colte de Pomme.");
	server_line("Rodrigue vient de se faire piquer par une abeille et re\xe7oit une dose de 3.");
	EXPECT_EQ(1, total(COUNTER_EVENTS, "Piq\xfbre d'abeille"));
	// The death follows the harvest event by 800 ticks, close enough to be blamed on it. It also
	// ends the harvest, which is why harvesting is switched on again below: only the elapsed time
	// should then differ.
	ticks += 800;
	count_actor_death(&me);
	EXPECT_EQ(1, total(COUNTER_DEATHS, "Ev\xe8nement de r\xe9""colte"));
	EXPECT_FALSE(is_harvesting());
	// Two seconds later a death while harvesting is not the event's.
	set_harvesting();
	ticks += 2000;
	count_actor_death(&me);
	EXPECT_EQ(1, total(COUNTER_DEATHS, "Cause inconnue"));
}

TEST_F(Counters, TheFileRoundTripsByteForByte)
{
	// Category 15 is put before 10 on purpose, so the order written back can differ from the order
	// read. The set also covers a negative total, a non-zero extra id and a total that needs more
	// than one byte.
	std::string bytes = record(1, "Loup gris", 1, 7) + record(1, "Rat", 0, 2) + record(3, "Pomme", 0, 300) +
			    record(8, "Soin", 2, 5) + record(15, "Autre chose", 0, -4) + record(10, "Pioche", 0, 1);
	const std::string file = config_file("counters_bernard_2.dat");
	qvtest::write_file(file, bytes);
	cleanup_counters();
	// The file name comes from the login name in small letters with the space turned into an
	// underscore: "Bernard 2" reads counters_bernard_2.dat.
	login("Bernard 2");
	EXPECT_EQ(7, total(COUNTER_KILLS, "Loup gris", 1));
	// The file holds totals only, so an entry just loaded starts the session at 0.
	EXPECT_EQ(0, find_counter(COUNTER_KILLS, "Loup gris", 1)->session_count);
	EXPECT_EQ(-4, total(COUNTER_UNNAMED, "Autre chose"));
	ASSERT_EQ(1, flush_counters());
	// Written category by category.
	std::string expected = record(1, "Loup gris", 1, 7) + record(1, "Rat", 0, 2) + record(3, "Pomme", 0, 300) +
			       record(8, "Soin", 2, 5) + record(10, "Pioche", 0, 1) + record(15, "Autre chose", 0, -4);
	EXPECT_EQ(expected, qvtest::read_file(file));
	// No temporary file may stay beside the finished one.
	EXPECT_FALSE(qvtest::path_exists(file + ".tmp"));
}

TEST_F(Counters, ATooLongNameStopsReadingAndKeepsWhatWasRead)
{
	// Two ways for a file to break off. The first tail declares a name of 0x78, that is 120,
	// characters, over the limit of 99, and is followed by a well-formed record that must not be
	// reached. The second has a complete name but one byte where the extra id and total need
	// eight.
	const struct {
		std::string tail;
		const char *logged;
	} rows[] = {
		{std::string("\x01\x78") + std::string(120, 'z') + record(5, "Perdu", 0, 1),
		 "Erreur: nom de compteur trop long !"},
		{std::string("\x05\x05Perdu\x01"), "load_counters error reading counters"},
	};
	for (const auto &r : rows) {
		qvtest::write_file(config_file("counters_claire.dat"),
				   record(2, "Ours", 1, 3) + record(0, "Hors", 0, 1) + record(4, "", 0, 1) + r.tail);
		// Needed on the second round too: the name is "Claire" both times, and a login under an
		// unchanged name would keep the entries of the first round.
		cleanup_counters();
		// Discards what was logged earlier, so the searches below see only the messages of this
		// load.
		qvtest::take_main_log();
		login("Claire");
		std::string log = qvtest::take_main_log();
		EXPECT_EQ(3, total(COUNTER_DEATHS, "Ours", 1));
		EXPECT_EQ(-1, total(COUNTER_CRAFTING, "Perdu"));
		EXPECT_NE(std::string::npos, log.find(r.logged)) << log;
		EXPECT_NE(std::string::npos, log.find("load_counters error reading counters")) << log;
		// A damaged file still counts as loaded, so breaks and events go on being counted
		// afterwards.
		EXPECT_EQ(1, counters_loaded);
		int entries = 0;
		for (const counter_table &t : counter_tables)
			entries += static_cast<int>(t.entries.size());
		EXPECT_EQ(1, entries) << "records without a name or a category are skipped";
	}
}

TEST_F(Counters, ALoginUnderAnotherNameKeepsEachCharactersFile)
{
	cleanup_counters();
	login("Alice");
	server_line("Tu as tu\xe9 Rat");
	login("Alice");
	EXPECT_EQ(1, total(COUNTER_KILLS, "Rat", 1)) << "the same name keeps the counters";
	const std::string alice = config_file("counters_alice.dat");
	// No flush was asked for up to here, yet the file already holds the kill.
	EXPECT_EQ(record(1, "Rat", 1, 1), qvtest::read_file(alice));
	server_line("Tu as tu\xe9 Rat");
	// Changing the name must save Alice's second kill to her own file before her entries leave
	// memory, and Bob must start without them.
	login("Bob");
	EXPECT_EQ(-1, total(COUNTER_KILLS, "Rat", 1));
	EXPECT_EQ(record(1, "Rat", 1, 2), qvtest::read_file(alice));
	server_line("Tu as tu\xe9 Loup");
	ASSERT_EQ(1, flush_counters());
	// Bob's flush writes his entries to his file only; the next line checks that Alice's file is
	// unchanged by it.
	EXPECT_EQ(record(1, "Loup", 1, 1), qvtest::read_file(config_file("counters_bob.dat")));
	EXPECT_EQ(record(1, "Rat", 1, 2), qvtest::read_file(alice));
	login("Alice");
	EXPECT_EQ(2, total(COUNTER_KILLS, "Rat", 1));
}

TEST_F(Counters, ACastBeforeItsNameAsksTheServerAndCountsTheLastOneWhenItArrives)
{
	// A fatal failure inside a helper ends only that helper. The macro stops the test as well, so
	// it does not go on without a network.
	ASSERT_NO_FATAL_FAILURE(qvtest::start_client_network());
	std::vector<std::string> steps = qvtest::announce_steps;
	// The same request is expected twice, because a cast made before the name is known asks again.
	// The silent 300 ms at the end prove that neither the stored name nor the later cast sends
	// another.
	steps.push_back(qvtest::expect_frame(qvtest::frame(REQUEST_SPELL_NAME, {200})));
	steps.push_back(qvtest::expect_frame(qvtest::frame(REQUEST_SPELL_NAME, {200})));
	steps.push_back(R"({"expect_none_ms": 300})");
	qvtest::ScriptedServer server(steps);
	ASSERT_NO_FATAL_FAILURE(qvtest::connect_client(server));
	count_spell_cast(200);
	count_spell_cast(200);
	EXPECT_EQ(-1, total(COUNTER_MAGIC, "Grande gu\xe9rison", 200));
	// The length 16 is 15 characters and the terminator, while the 9 given for "Autre nom" below
	// leaves it out. Two casts were waiting, but only the last is counted, giving 1; the cast
	// after the name is known makes it 2.
	store_spell_name(200, "Grande gu\xe9rison", 16);
	EXPECT_EQ(1, total(COUNTER_MAGIC, "Grande gu\xe9rison", 200));
	store_spell_name(200, "Autre nom", 9);
	count_spell_cast(200);
	EXPECT_EQ(2, total(COUNTER_MAGIC, "Grande gu\xe9rison", 200)) << "the first name is kept";
	// Pushes out what is still queued before waiting for the scenario's verdict, so a late frame
	// would be noticed.
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
	close_connection();
}

TEST_F(Counters, SortingFallsThroughTotalSessionCurrentAndName)
{
	counter_table &t = counter_tables[COUNTER_KILLS - 1];
	t.entries = {{"b", 1, 1, 5, 0}, {"A", 2, 0, 5, 0}, {"c", 2, 1, 5, 0}, {"d", 0, 0, 9, 0}, {"e", -1, 0, 1, 0}};
	// The number picks the column (1 name, 2 session, 3 current, 4 total) and a minus sign
	// reverses it. For -4, "d" leads with 9; "c", "A" and "b" tie at 5 and are split by session 2,
	// 2, 1, then current 1 over 0; "e" is last. For -3, "c" and "b" share current 1 and the rest
	// share 0, and both groups come out by name in reverse.
	const struct {
		int order;
		std::vector<std::string> expected;
	} rows[] = {
		{-4, {"d", "c", "A", "b", "e"}},
		{4, {"e", "b", "A", "c", "d"}},
		{2, {"d", "b", "A", "c", "e"}}, // -1 compares as the largest
		{1, {"A", "b", "c", "d", "e"}},
		{-3, {"c", "b", "e", "d", "A"}},
	};
	for (const auto &r : rows) {
		t.sort_order = r.order;
		sort_counter_category(COUNTER_KILLS);
		EXPECT_EQ(r.expected, names(COUNTER_KILLS)) << r.order;
	}
	t.sort_order = -4;
	// Raises the total of "e" from 1 to 21, past the 9 of "d", so it must move from last place to
	// first without a separate call to sort.
	increment_counter(COUNTER_KILLS, "e", 20, 0);
	EXPECT_EQ("e", names(COUNTER_KILLS)[0]) << "a change sorts again";
}

// Each count moves only its own entry: the order after every increment (new
// names, names in another case, negative amounts, twins told apart by their
// extra id only) is the one a stable sort of the category gives.
TEST_F(Counters, IncrementsKeepTheOrderAStableSortGives)
{
	counter_table &t = counter_tables[COUNTER_MAGIC - 1];
	// The steps also pass through awkward values. "Poison" goes 3, 0, 4, and its entry must stay
	// while at 0. "Aube" goes from 1 to -1, the value that compares as the largest.
	const struct {
		const char *name;
		int amount, extra_id;
	} steps[] = {{"Soin", 1, 1},    {"Soin", 1, 2},     {"Poison", 3, 3}, {"soin", 2, 1},   {"Bouclier", 1, 4},
		     {"Soin", 1, 2},    {"Poison", -3, 3},  {"Zeste", 1, 5},  {"bouclier", 2, 4}, {"Soin", -1, 1},
		     {"Poison", 4, 3},  {"Aube", 1, 6},     {"Soin", 40, 2},  {"aube", -2, 6},  {"Zeste", 2, 5}};
	for (int order : {-4, 4, -2, 2, -3, 3, -1, 1, 0}) {
		t.entries.clear();
		t.sort_order = order;
		for (const auto &step : steps) {
			std::vector<counter_entry> before = t.entries;
			increment_counter(COUNTER_MAGIC, step.name, step.amount, step.extra_id);
			// What a stable sort of the previous order, with this count
			// applied, gives.
			bool found = false;
			// An entry is matched by extra id and by name without regard to case, so "soin" with
			// id 1 adds to the first "Soin" and leaves its twin with id 2 alone.
			for (counter_entry &e : before)
				if (e.extra_id == step.extra_id && strcasecmp(e.name.c_str(), step.name) == 0) {
					e.session_count += step.amount;
					e.current_count += step.amount;
					e.total_count += step.amount;
					found = true;
				}
			if (!found)
				before.push_back({step.name, step.amount, step.amount, step.amount, step.extra_id});
			std::vector<counter_entry> expected = before;
			counter_table reference{expected, order};
			// sort_counter_category() works only on the live table, so the reference is swapped
			// in, sorted and swapped out again. The table under test thus keeps the order made by
			// its own increments, and the next step builds on that rather than on the reference.
			std::swap(t, reference);
			sort_counter_category(COUNTER_MAGIC);
			std::swap(t, reference);
			// Has to be fatal, because the loop below indexes both vectors by the size of one.
			ASSERT_EQ(reference.entries.size(), t.entries.size());
			for (size_t i = 0; i < t.entries.size(); i++) {
				EXPECT_EQ(reference.entries[i].name, t.entries[i].name) << "order " << order << " at " << i;
				EXPECT_EQ(reference.entries[i].extra_id, t.entries[i].extra_id) << "order " << order << " at " << i;
				EXPECT_EQ(reference.entries[i].total_count, t.entries[i].total_count);
			}
		}
	}
	// Entries put out of order from outside still come back sorted.
	t.sort_order = -4;
	// The total of "a" becomes 2 and belongs behind 9 and 5, though it stood first.
	t.entries = {{"a", 1, 1, 1, 0}, {"b", 9, 9, 9, 0}, {"c", 5, 5, 5, 0}};
	increment_counter(COUNTER_MAGIC, "a", 1, 0);
	EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), names(COUNTER_MAGIC));
	// Leaves the category empty and unsorted, so neither these entries nor the chosen order reach
	// a later test.
	t.entries.clear();
	t.sort_order = 0;
}

TEST_F(Counters, FloatingIncrementsFollowTheCategoryMask)
{
	floating_session_counters = 1;
	// The bit for a category is its number less one. Only breaks are enabled here, so the kill
	// counted below must not add a second message.
	floating_counter_mask = 1u << (COUNTER_BREAKS - 1);
	increment_counter(COUNTER_BREAKS, "Pioche", 1, 0);
	increment_counter(COUNTER_KILLS, "Rat", 1, 0);
	ASSERT_EQ(1u, live_messages().size());
	EXPECT_STREQ("Pioche: 1", live_messages()[0]->text);
}

TEST_F(Counters, TheConsolePrintsACategoryByItsPrefixOrEveryCurrentCount)
{
	increment_counter(COUNTER_KILLS, "Rat", 2, 0);
	increment_counter(COUNTER_DEATHS, "Ours", 1, 0);
	// Clears the current counts only. "Rat" and "Ours" keep their entries, but from here on just
	// "Loup" has a current count.
	reset_current_counts();
	increment_counter(COUNTER_DEATHS, "Loup", 1, 0);
	char all[] = "";
	int before = chat_history_last;
	print_counters(all, 0);
	// The two lines are the category's heading and "Loup"; "Ours" is left out because its current
	// count is now 0.
	EXPECT_EQ(before + 2, chat_history_last) << "only the deaths have current counts";
	EXPECT_NE(std::string::npos, last_line(1).find("D\xe9""c\xe8s:"));
	EXPECT_NE(std::string::npos, last_line().find("           1            1  Loup"));
	char prefix[] = "comb";
	// The prefix is matched without regard to case against the category's shown name, "Combats".
	// Naming a category lists "Rat" too, although its current count was reset.
	print_counters(prefix, 4);
	EXPECT_NE(std::string::npos, last_line(1).find("Combats:"));
	EXPECT_NE(std::string::npos, last_line().find("           2  Rat"));
	char none[] = "zzz";
	before = chat_history_last;
	// A prefix that fits no category prints nothing at all.
	print_counters(none, 3);
	EXPECT_EQ(before, chat_history_last);
}

TEST_F(Counters, ChatToCountersRebuildsBreaksAndEventsFromTheLog)
{
	increment_counter(COUNTER_BREAKS, "Pioche", 4, 0);
	increment_counter(COUNTER_EVENTS, "Adonis", 2, 0);
	char lower[] = "yes";
	int before = chat_history_last;
	// The confirmation must be in capitals. "yes" only prints the four lines of warning and
	// changes no entry.
	rescan_chat_log_for_counters(lower, 3);
	EXPECT_EQ(before + 4, chat_history_last);
	EXPECT_NE(std::string::npos, last_line().find("Retype command and append YES to continue."));
	EXPECT_EQ(4, total(COUNTER_BREAKS, "Pioche"));
	// No log: said, and the entries stay.
	remove(config_file("chat_log.txt").c_str());
	// Leading spaces are accepted, as they stay in front of an argument typed after a command; the
	// length 5 includes them.
	char yes[] = "  YES";
	rescan_chat_log_for_counters(yes, 5);
	EXPECT_NE(std::string::npos, last_line().find("chat_log.txt"));
	EXPECT_EQ(4, total(COUNTER_BREAKS, "Pioche"));
	EXPECT_EQ(2, total(COUNTER_EVENTS, "Adonis"));
	// The lines vary in form: with and without a time stamp, one ending in \r\n, and a short one
	// with the opening of a break but no breakage.
	qvtest::write_file(config_file("chat_log.txt"), "[12:00:01] Ta Pioche a \xe9t\xe9 d\xe9truite !\n"
							"Ton Marteau a \xe9t\xe9 d\xe9truit !\r\n"
							"Ta Ab !\n"
							"[12:00:02] Ta Pioche a \xe9t\xe9 d\xe9truite !\n");
	rescan_chat_log_for_counters(yes, 5);
	// The rebuilt total replaces the old one: the log holds two breaks, so 4 becomes 2, not 6.
	EXPECT_EQ(2, total(COUNTER_BREAKS, "Pioche"));
	EXPECT_EQ(4, find_counter(COUNTER_BREAKS, "Pioche", 0)->current_count) << "the current count stays";
	EXPECT_EQ(1, total(COUNTER_BREAKS, "Marteau"));
	// An entry known only from the log gets a total but no current count, since nothing happened
	// in this run.
	EXPECT_EQ(0, find_counter(COUNTER_BREAKS, "Marteau", 0)->current_count);
	// Events are rebuilt along with breaks, so "Adonis", which the log does not mention, is
	// removed.
	EXPECT_EQ(-1, total(COUNTER_EVENTS, "Adonis"));
}

TEST_F(Counters, TheCommandsAndTheSaveReachTheCounters)
{
	// Kept for the whole program, so the command list is set up once even if the test is repeated
	// in the same process.
	static bool commands = false;
	if (!commands)
		init_console_commands("commands.lst");
	commands = true;
	char typed[] = "#session_counters comb";
	server_line("Tu as tu\xe9 Rat");
	// The result 1 means that the line was taken as a command. The argument "comb" has to reach
	// the counters for the kill to be printed.
	EXPECT_EQ(1, run_console_command(typed, static_cast<int>(strlen(typed))));
	EXPECT_NE(std::string::npos, last_line().find("Rat"));
	// Removes any file left by an earlier save, so what is read below must have been written by
	// this command.
	remove(config_file("counters_rodrigue.dat").c_str());
	char save[] = "#sauve";
	run_console_command(save, static_cast<int>(strlen(save)));
	EXPECT_EQ(record(1, "Rat", 1, 1), qvtest::read_file(config_file("counters_rodrigue.dat")));
}

} // namespace
