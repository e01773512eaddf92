// Floating messages (staggering, fading, slots), the statistics tab's texts
// (nexus ranks, level shares), knowledge (known bits, categories, research
// estimate and its announcement, the click's request) and the session
// statistics (gains, the console announcement, server changes, the time
// spent disconnected, the numbers of the spread-out layout, distance).
#include "character_support.h"

#include <cstring>

#include "character/counters.h"
#include "client/multiplayer.h"
#include "gui/qvwindows.h"
#include "hud/hud_support.h"

using namespace chartest;

namespace
{

// Adds nothing to the base fixture; it only gives the floating message tests a suite name of their
// own.
class Floating : public Character
{
};

// Messages stagger when both the actor and the direction match. The expected starts equal the time
// of adding plus 500 ms for each earlier match: "b" is added at t + 50 and starts at t + 550, "c"
// at t + 100 starts at t + 1100. "loss" has another direction and "other actor" another actor, so
// both start at once, at t + 100.
TEST_F(Floating, ABurstForOneActorAndDirectionShowsOneAfterTheOther)
{
	const uint32_t t = cur_time;
	add_floating_message(me_id, "a", 1, 1, 1, 1, 1500);
	cur_time = t + 50;
	add_floating_message(me_id, "b", 1, 1, 1, 1, 1500);
	cur_time = t + 100;
	add_floating_message(me_id, "c", 1, 1, 1, 1, 1500);
	add_floating_message(me_id, "loss", 3, 1, 1, 1, 1500);
	add_floating_message(20, "other actor", 1, 1, 1, 1, 1500);
	// Slots fill in the order of adding, so the slot number tells which call made the message.
	const struct {
		int slot;
		uint32_t start;
	} rows[] = {{0, t}, {1, t + 550}, {2, t + 1100}, {3, t + 100}, {4, t + 100}};
	for (const auto &r : rows)
		EXPECT_EQ(r.start, floating_messages[r.slot].start_time) << floating_messages[r.slot].text;
}

// The clock stands still here, so a message that is not staggered starts at exactly t. The five
// fillers have actor ids 30 to 34 and push the first message out of the history; were it still
// counted, the last one would start later than t.
TEST_F(Floating, StaggeringLooksOnlyAtTheLastFiveMessagesAdded)
{
	const uint32_t t = cur_time;
	add_floating_message(me_id, "first", 1, 1, 1, 1, 1500);
	for (int i = 0; i < 5; i++)
		add_floating_message(30 + i, "others", 1, 1, 1, 1, 1500);
	add_floating_message(me_id, "sixth", 1, 1, 1, 1, 1500);
	EXPECT_EQ(t, floating_messages[6].start_time) << "the first fell out of the history";
}

// The fade lasts 1000 ms for a duration of 2000, so at age 1500 half of it is left: 500 / 1000 =
// 0.5. For 1500 it lasts 562.5 ms: at age 937 there are 563 ms left, still opaque, and at age 1219
// the 281 ms left give 281 / 562.5 = 0.4996.
TEST_F(Floating, MessagesFadeInTheirLastDurationSquaredOver4000Ms)
{
	const struct {
		uint32_t duration, age;
		float alpha;
	} rows[] = {
		{2000, 0, 1.0f},        {2000, 1000, 1.0f}, {2000, 1500, 0.5f},   {2000, 2000, 0.0f},
		{1500, 937, 1.0f},      {1500, 1500 - 281, 0.4996f},
	};
	for (const auto &r : rows) {
		// The message is built by hand and never enters the slots: the alpha follows from its
		// start, its duration and cur_time alone.
		floating_message m = {};
		m.start_time = 1000;
		m.duration = r.duration;
		cur_time = 1000 + r.age;
		EXPECT_NEAR(r.alpha, floating_message_alpha(m), 0.002f) << r.duration << " at " << r.age;
	}
}

// With every slot taken, a new message is lost rather than replacing a live one, hence the search
// for actor 99 in all slots. The 80 letters are stored as 49.
TEST_F(Floating, TheTwentySixthIsDroppedAndLongTextsAreCut)
{
	std::string long_text(80, 'x');
	for (int i = 0; i < FLOATING_MESSAGE_COUNT; i++)
		add_floating_message(i, long_text.c_str(), 1, 1, 1, 1, 1500);
	add_floating_message(99, "lost", 1, 1, 1, 1, 1500);
	EXPECT_EQ(25u, live_messages().size());
	for (const floating_message &m : floating_messages)
		EXPECT_NE(99, m.actor_id);
	EXPECT_EQ(49u, strlen(floating_messages[0].text));
}

TEST_F(Floating, AnyActorsPassRetiresExpiredMessages)
{
	add_floating_message(55, "old", 1, 1, 1, 1, 1500);
	// One millisecond past the duration of 1500, so the message has expired.
	cur_time += 1501;
	own_actor = nullptr; // drawn by nobody: the slots still expire
	draw_floating_messages(me_id, 2.0f);
	EXPECT_TRUE(live_messages().empty());
	// The second message is of age 0, so the pass for actor -1 must leave it: a pass retires by
	// age and does not simply empty the slots.
	add_floating_message(55, "new", 1, 1, 1, 1, 1500);
	draw_floating_messages(-1, 2.0f);
	EXPECT_EQ(1u, live_messages().size());
}

// In these rows a malus and the trailing minus appear whenever cur and base differ, even with cur
// above base as in 12 over 3. Values of 7 and more have no rank name and give "Error", which takes
// the minus too.
TEST(StatsTab, NexusRanksShowTheLoweredRankAndAMalus)
{
	const struct {
		int cur, base;
		const char *text;
		int malus;
	} rows[] = {
		{0, 0, "Ignorant", 0}, {1, 1, "Initi\xe9", 0},     {3, 3, "Expert", 0},   {3, 4, "Compagnon-", 1},
		{5, 6, "Expert-", 1},  {6, 6, "Ma\xeetre", 0},     {7, 7, "Error", 0},    {9, 9, "Error", 0},
		{12, 3, "Error-", 1},
	};
	for (const auto &r : rows) {
		int malus = 0;
		// The pair is initialised with base first, while the table lists cur first.
		attrib_pair p = {static_cast<uint16_t>(r.base), static_cast<uint16_t>(r.cur)};
		EXPECT_STREQ(r.text, nexus_text(p, &malus)) << r.cur << "/" << r.base;
		EXPECT_EQ(r.malus, malus) << r.cur << "/" << r.base;
	}
}

// ---- knowledge ----

class Knowledge : public Character
{
protected:
	// The entries are added out of category order (0, 11, 6) so that the sorting shows. Ids 1023
	// and 1024 lie on both sides of the last bit the server's list can carry, and id 500 is
	// unlisted. The categories are built from the entries, so that call has to come last.
	void SetUp() override
	{
		Character::SetUp();
		memset(knowledge_list, 0, sizeof(knowledge_list));
		knowledge_count = 0;
		selected_knowledge_category = -1;
		reset_research_estimate();
		add(0, 0, "Epee", 1);
		add(0, 1, "Hache", 1);
		add(11, 2, "Potion de soin", 1);
		add(11, 3, "Potion de mana", 1, 1);
		add(6, 1023, "Extraction du fer", 1);
		add(6, 1024, "Hors liste", 1);
		add(6, 500, "Cachee", 0);
		build_knowledge_categories();
	}
	// Appends one entry. The known mark is not set here: it is 0 because the list was cleared
	// beforehand.
	void add(int category, int id, const char *name, int listed, int flag = 0)
	{
		knowledge_entry &e = knowledge_list[knowledge_count++];
		e.category = static_cast<uint8_t>(category);
		e.id = static_cast<uint16_t>(id);
		e.listed = static_cast<uint8_t>(listed);
		e.flag = static_cast<uint8_t>(flag);
		strcpy(e.name, name);
	}
	// Finds an entry by its id, not by its index. An id that is not in the list gives a zeroed
	// record, so its known mark reads 0 instead of the test failing.
	static const knowledge_entry &entry(int id)
	{
		for (int i = 0; i < knowledge_count; i++)
			if (knowledge_list[i].id == id)
				return knowledge_list[i];
		static knowledge_entry none;
		return none;
	}
};

// The category ids 0, 6 and 11 land in slots 0, 1 and 2 without gaps; selecting takes the slot,
// not the id. Category 6 has three entries, of which two are listed.
TEST_F(Knowledge, CategoriesArePackedInIdOrderWithTheirCounts)
{
	ASSERT_EQ(3, knowledge_category_count);
	EXPECT_STREQ("Armes", knowledge_categories[0].cat_name);
	EXPECT_STREQ("Extraction", knowledge_categories[1].cat_name);
	EXPECT_STREQ("Potions", knowledge_categories[2].cat_name);
	EXPECT_EQ(2, knowledge_categories[1].cat_count) << "the unlisted entry is left out";
	select_knowledge_category(2);
	ASSERT_EQ(2, knowledge_display_count);
	EXPECT_STREQ("Potion de soin", knowledge_display[0].name);
	select_knowledge_category(7);
	EXPECT_EQ(2, selected_knowledge_category) << "an index past the slots keeps the selection";
}

// Bit b of byte n stands for id 8n + b. So 0x05 in byte 0 marks ids 0 and 2, and 0x80 in byte 127
// marks 127 * 8 + 7 = 1023.
TEST_F(Knowledge, ListBitsMarkTheEntriesAndOnlyTheFirst128BytesCount)
{
	bytes data(130, 0);
	data[0] = 0x05;
	data[127] = 0x80;
	data[128] = 0x01; // would be id 1024
	// Marked beforehand, so that the test sees the list clear an entry and not only set others.
	knowledge_list[1].known = 1;
	send_frame(GET_KNOWLEDGE_LIST, data);
	EXPECT_EQ(1, entry(0).known);
	EXPECT_EQ(0, entry(1).known) << "cleared by the list";
	EXPECT_EQ(1, entry(2).known);
	EXPECT_EQ(1, entry(1023).known);
	EXPECT_EQ(0, entry(1024).known);
	// Each of these two categories has two entries and one of them marked.
	EXPECT_EQ(1, knowledge_categories[0].cat_known);
	EXPECT_EQ(1, knowledge_categories[2].cat_known);
	// A short list clears the rest.
	send_frame(GET_KNOWLEDGE_LIST, bytes{0x02});
	EXPECT_EQ(0, entry(0).known);
	EXPECT_EQ(1, entry(1).known);
	EXPECT_EQ(0, entry(1023).known);
}

// The id comes as two bytes, low byte first. The category's count goes up by one per message and
// is not recounted from the entries: the same id sent twice gives 2, though only one entry became
// known.
TEST_F(Knowledge, NewKnowledgeRaisesTheCategoryEachTime)
{
	select_knowledge_category(2);
	bytes id3 = {3, 0};
	send_frame(GET_NEW_KNOWLEDGE, id3);
	send_frame(GET_NEW_KNOWLEDGE, id3);
	EXPECT_EQ(2, knowledge_categories[2].cat_known);
	EXPECT_EQ(1, knowledge_display[1].known);
	// The bytes make 0x0539 = 1337, an id no entry has.
	send_frame(GET_NEW_KNOWLEDGE, bytes{0x39, 0x05}); // no entry: nothing
	send_frame(GET_NEW_KNOWLEDGE, bytes{3});          // too short: dropped
	EXPECT_EQ(2, knowledge_categories[2].cat_known);
}

// The count must not be held in a byte, where 300 would become 300 - 256 = 44. The fixture's
// entries are removed first, so category 4 is alone and takes slot 0.
TEST_F(Knowledge, ACategoryOfMoreThan255EntriesKeepsItsCount)
{
	memset(knowledge_list, 0, sizeof(knowledge_list));
	knowledge_count = 0;
	for (int i = 0; i < 300; i++)
		add(4, i, "Cristal", 1);
	build_knowledge_categories();
	EXPECT_EQ(300, knowledge_categories[0].cat_count);
}

// The rate is in minutes per point. The first packet gives 2 / (10 + 10) = 0.1. Going from 10 to
// 13 points gives 1 / 3, and the 30 points left take 30 / 3 = 10 minutes.
TEST_F(Knowledge, ResearchEstimateFollowsThePointsDone)
{
	char text[40];
	send_stats("reasoning=10/10 will=10/10 researching=2 research_completed=10 research_total=40");
	EXPECT_FLOAT_EQ(0.1f, research_rate) << "a new research: 2 / (reasoning + will)";
	send_stats("reasoning=10/10 will=10/10 researching=2 research_completed=13 research_total=43");
	EXPECT_NEAR(1.0f / 3, research_rate, 1e-6);
	research_time_left_text(text, sizeof(text));
	EXPECT_STREQ("Temps : 10 minutes", text);
	// A partial update of stat 65 changes only the points done. Going down from 13 to 12 cannot be
	// progress, so the rate returns to its starting value.
	send_partial({{65, 12}});
	EXPECT_FLOAT_EQ(0.1f, research_rate) << "fewer points: a new research";
	// One point of 43 is left, which takes less than a minute.
	send_partial({{65, 42}});
	research_time_left_text(text, sizeof(text));
	EXPECT_STREQ("Less than a minute", text);
	send_partial({{65, 43}});
	research_time_left_text(text, sizeof(text));
	EXPECT_STREQ("COMPLETED", text);
	EXPECT_FLOAT_EQ(1.0f, research_fraction());
	// Having all points does not end the research; the researching stat still names it.
	EXPECT_EQ(1, is_researching());
}

TEST_F(Knowledge, WithoutReasoningAndWillThereIsNoEstimate)
{
	// The buffer starts with a letter so that the test sees the text being emptied, not just left
	// alone.
	char text[40] = "x";
	send_stats("researching=2 research_completed=1 research_total=40");
	research_time_left_text(text, sizeof(text));
	EXPECT_STREQ("", text);
	// 51200 is the value that means no research is going on.
	send_stats("researching=51200");
	EXPECT_EQ(0, is_researching());
}

TEST_F(Knowledge, AResearchThisClientDoesNotListIsAnnouncedOnce)
{
	int lines = chat_history_last;
	// The fixture adds seven entries, so this is id 7, which none of them has.
	send_stats("researching=" + std::to_string(knowledge_count));
	EXPECT_EQ(lines + 1, chat_history_last);
	EXPECT_NE(std::string::npos, last_line().find("Researching book not yet known to the client."));
	send_stats("researching=" + std::to_string(knowledge_count));
	send_stats("researching=51200");
	// A listed id past the entry count is known to the client.
	send_stats("researching=1023");
	EXPECT_EQ(lines + 1, chat_history_last);
}

// Rows are 13 pixels high, so y = 14 falls on the second row, entry 1024, sent low byte first as
// 00 04. The sent messages pile up over the test, which is why the counts go 1, 1, 2.
TEST_F(Knowledge, ClickingAnItemAsksTheServerForItsText)
{
	hudtest::start_sending();
	int win = create_window("know", -1, 0, 0, 0, 580, 350, 0);
	ASSERT_GE(win, 0);
	select_knowledge_category(1); // Extraction: 1023, 1024
	window_record *record = get_window_record(win);
	EXPECT_EQ(1, click_knowledge_handler(record, 200, 14, QV_MOUSE_LEFT));
	EXPECT_EQ(1, knowledge_display[1].selected);
	auto sent = hudtest::sent_messages();
	ASSERT_EQ(1u, sent.size());
	EXPECT_EQ((bytes{GET_KNOWLEDGE_INFO, 0x00, 0x04}), sent[0]);
	// A row past the list only clicks.
	EXPECT_EQ(1, click_knowledge_handler(record, 200, 13 * 5, QV_MOUSE_LEFT));
	EXPECT_EQ(1u, hudtest::sent_messages().size());
	select_knowledge_category(0);
	EXPECT_EQ(1, click_knowledge_handler(record, 200, 1, QV_MOUSE_LEFT));
	sent = hudtest::sent_messages();
	ASSERT_EQ(2u, sent.size());
	EXPECT_EQ((bytes{GET_KNOWLEDGE_INFO, 0x00, 0x00}), sent[1]);
	destroy_window(win);
	hudtest::stop_sending();
}

// ---- session statistics ----

class Session : public Character
{
protected:
	// The experience must arrive before the reset, since the baselines are taken from the current
	// values. Address and port are set first because they tell which server the session belongs
	// to.
	void SetUp() override
	{
		Character::SetUp();
		safe_strncpy(server_address, "127.0.0.1", sizeof(server_address));
		server_port = 2000;
		send_stats("attack_exp=1000 harvesting_exp=50 overall_exp=7000");
		reset_session_stats();
	}
};

// The threshold itself counts as large: 499 is silent, 500 is announced. The line opens with a
// colour byte, 127 + 10 = 0x89.
TEST_F(Session, LargeGainsAreAnnouncedFromTheThreshold)
{
	exp_log_threshold = 500;
	int lines = chat_history_last;
	add_session_exp(0, 499);
	EXPECT_EQ(lines, chat_history_last);
	add_session_exp(0, 500);
	ASSERT_EQ(lines + 1, chat_history_last);
	EXPECT_EQ("\x89Tu as gagn\xe9 500 exp en Attack.", last_line()) << "in colour 10";
	add_session_exp(10, 9000);
	exp_log_threshold = 0;
	add_session_exp(0, 9000);
	EXPECT_EQ(lines + 1, chat_history_last) << "overall never, threshold 0 never";
	add_session_exp(11, 100);
	add_session_exp(0, 20);
	// The largest gain stays at 9000 while the last one follows the newest call, whether or not
	// anything was announced.
	EXPECT_EQ(9000u, session_max_gain[0]);
	EXPECT_EQ(20, session_last_gain[0]);
}

// Two baselines run side by side. Stat 59 takes attack from 1000 to 1300, 300 over both. The reset
// moves only its own base to 1300, so 1350 is 350 over the session and 50 since the reset.
TEST_F(Session, GainsCountFromTheSessionAndTheReset)
{
	send_partial({{59, 1300}});
	EXPECT_EQ(300u, *skill_table[0].exp - session_total_base[0]);
	EXPECT_EQ(300u, *skill_table[0].exp - session_reset_base[0]);
	reset_session_stats();
	send_partial({{59, 1350}});
	EXPECT_EQ(350u, *skill_table[0].exp - session_total_base[0]);
	EXPECT_EQ(50u, *skill_table[0].exp - session_reset_base[0]);
}

TEST_F(Session, TimeDisconnectedIsTakenOutOfTheSessionTime)
{
	uint32_t start = session_start_time, reset = session_reset_time;
	// The disconnection is only noted here; the next full stats packet moves the reset time
	// forward by the 120000 ms away. The session's start time is left as it was.
	note_session_disconnection(cur_time);
	cur_time += 120000;
	send_stats("attack_exp=1000");
	EXPECT_EQ(start, session_start_time);
	EXPECT_EQ(reset + 120000, session_reset_time);
	send_stats("attack_exp=1000");
	EXPECT_EQ(reset + 120000, session_reset_time) << "applied once";
}

TEST_F(Session, AnotherServerStartsNewBaselines)
{
	send_partial({{59, 1300}});
	// A different port on the same address is enough to count as another server. The old base of
	// 1000 would lie above the new value of 40, so the baselines are taken anew.
	server_port = 2001;
	cur_time += 5000;
	send_stats("attack_exp=40");
	EXPECT_EQ("\x86Server changed so resetting session stats", last_line()) << "in colour 7";
	EXPECT_EQ(40u, session_total_base[0]);
	EXPECT_EQ(cur_time, session_start_time);
	EXPECT_EQ(0, session_last_gain[0]);
}

// Groups after the first are padded with zeros to three digits: 1005 must give 1'005 and not 1'5.
TEST(SessionNumbers, SpreadOutLayoutGroupsDigitsAndRates)
{
	const struct {
		uint32_t value;
		const char *text;
	} grouped[] = {{0, "0"}, {999, "999"}, {1005, "1'005"}, {1234567, "1'234'567"}, {2040300, "2'040'300"}};
	char text[40];
	for (const auto &g : grouped) {
		format_grouped(text, sizeof(text), g.value);
		EXPECT_STREQ(g.text, text);
	}
	const struct {
		double rate;
		const char *text;
	} rates[] = {{12.34, "12.3 xp/mn"}, {1005.25, "1'005.2 xp/mn"}, {2500.96, "2'500.0 xp/mn"}};
	for (const auto &r : rates) {
		format_rate(text, sizeof(text), r.rate);
		EXPECT_STREQ(r.text, text);
	}
}

TEST_F(Session, WalkedCellsAddToTheDistance)
{
	me.tile_x = 5, me.tile_y = 5;
	// The first call makes (5, 5) the last known cell. The distance is zeroed after it, so the
	// jump to the starting cell is not counted.
	update_session_distance();
	session_distance = 0;
	for (int i = 1; i <= 10; i++) {
		me.tile_x = 5 + i;
		// The second call sees the same cell and must add nothing, otherwise the ten steps would
		// count as twenty.
		update_session_distance();
		update_session_distance(); // turning on the spot
	}
	EXPECT_EQ(10, session_distance);
}

} // namespace
