// The player's stats record as the server fills it: the whole record by
// its offsets (cross attributes base first), single values by stat number
// (defense before attack), and what a single value sets off: level-up texts
// and glows, experience texts and session gains, mana texts. Bad records
// are logged and dropped.
#include "character_support.h"

#include <cstring>

using namespace chartest;

namespace
{

// Adds nothing to Character; it gives these tests a suite name of their own while keeping the
// shared setup and helpers.
class Stats : public Character
{
};

TEST_F(Stats, WholeRecordFillsEveryFieldByItsOffset)
{
	// Pairs are written current/base. Fields not named are sent as 0, which the means further down
	// rely on.
	send_stats("physique=12/14 will=7/9 might=20/22 ethereality=5/6 nexus_engineering=3/4 "
		   "manufacturing_skill=11/12 engineering_skill=4/5 summoning_skill=2/3 crafting_skill=6/7 "
		   "carry_capacity=120/300 ethereal_points=40/50 food_level=33 "
		   "manufacturing_exp=1500 manufacturing_exp_next=2000 engineering_exp=77 crafting_exp_next=99 "
		   "researching=12 research_completed=5 research_total=40 religion=2 religion_rank=3 "
		   "notoriety=250 channel_group=0");
	ASSERT_EQ(1, have_stats);
	const player_stats &s = own_stats;
	struct {
		const char *name;
		int got, want;
	} fields[] = {
		{"physique.cur", s.physique.cur, 12},
		{"physique.base", s.physique.base, 14},
		{"will.cur", s.will.cur, 7},
		{"might.cur (offset 212)", s.might.cur, 20},
		{"might.base (offset 210)", s.might.base, 22},
		{"ethereality.cur", s.ethereality.cur, 5},
		{"ethereality.base", s.ethereality.base, 6},
		{"nexus_engineering.cur", s.nexus_engineering.cur, 3},
		{"manufacturing_skill.base", s.manufacturing_skill.base, 12},
		{"engineering_skill.cur", s.engineering_skill.cur, 4},
		{"summoning_skill.base", s.summoning_skill.base, 3},
		{"crafting_skill.cur", s.crafting_skill.cur, 6},
		{"carry_capacity.base", s.carry_capacity.base, 300},
		{"ethereal_points.cur", s.ethereal_points.cur, 40},
		{"food_level", s.food_level, 33},
		{"manufacturing_exp", static_cast<int>(s.manufacturing_exp), 1500},
		{"manufacturing_exp_next", static_cast<int>(s.manufacturing_exp_next), 2000},
		{"engineering_exp", static_cast<int>(s.engineering_exp), 77},
		{"crafting_exp_next", static_cast<int>(s.crafting_exp_next), 99},
		{"researching", s.researching, 12},
		{"research_completed", s.research_completed, 5},
		{"research_total", s.research_total, 40},
		{"religion", s.religion, 2},
		{"religion_rank", s.religion_rank, 3},
		{"notoriety (low byte, signed)", s.notoriety, -6},
	};
	for (const auto &f : fields)
		EXPECT_EQ(f.want, f.got) << f.name;
	// The client's own means of the attributes.
	EXPECT_EQ((12 + 0) / 2, cross_attribute_cur(0));
	EXPECT_EQ((7 + 0) / 2, cross_attribute_cur(8));
	EXPECT_EQ((14 + 0) / 2, cross_attribute_base(0));
	EXPECT_EQ((14 + 9) / 2, cross_attribute_base(1));
	EXPECT_EQ((9 + 0) / 2, cross_attribute_base(8));
	// A whole record floats nothing, makes no glow and counts nothing.
	EXPECT_TRUE(live_messages().empty());
	EXPECT_EQ(0, ec_running_effects());
}

TEST_F(Stats, ShortWholeRecordIsLoggedAndChangesNothing)
{
	send_stats("physique=12/14");
	// Empties the log, so that the search at the end can only find what the short record caused.
	qvtest::take_main_log();
	bytes payload = stats_payload("physique=99/99");
	// A single missing byte is enough: the record is refused as a whole, and physique keeps 12
	// though its new value was present in the payload.
	payload.pop_back();
	send_frame(HERE_YOUR_STATS, payload);
	EXPECT_EQ(12, own_stats.physique.cur);
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Possibly forged HERE_YOUR_STATS"));
}

TEST_F(Stats, PartialRecordsApplyInOrderAndLeftoverBytesAreIgnored)
{
	send_stats("");
	// 12 bytes: two records and two bytes that make none.
	bytes payload = partial({{0, 17}, {1, 19}});
	// A record is five bytes, a stat number and a 32-bit value. These two bytes look like the
	// start of one for stat 2, the current coordination, so applying them would change the field
	// checked last.
	payload.push_back(2);
	payload.push_back(55);
	send_frame(SEND_PARTIAL_STAT, payload);
	EXPECT_EQ(17, own_stats.physique.cur);
	EXPECT_EQ(19, own_stats.physique.base);
	EXPECT_EQ(0, own_stats.coordination.cur);
}

TEST_F(Stats, StatNumbersReachTheirFieldsDefenseBeforeAttack)
{
	// Starts from an all-zero record, so a value that lands in the wrong field leaves the expected
	// one at 0.
	send_stats("");
	struct {
		int stat;
		int32_t value;
		const void *field;
		// Width of the field in bytes. The value arrives as 32 bits and is cut to fit: 300 in the
		// one-byte food level becomes 44, and 70000 in a two-byte field becomes 4464.
		int width;
	} rows[] = {
		{33, 21, &own_stats.defense_skill.base, 2},   {35, 23, &own_stats.attack_skill.base, 2},
		{58, 400, &own_stats.defense_exp_next, 4},    {60, 500, &own_stats.attack_exp_next, 4},
		{69, 8, &own_stats.summoning_skill.cur, 2},   {82, 9, &own_stats.engineering_skill.base, 2},
		{46, 300, &own_stats.food_level, 1},          {66, 70000, &own_stats.research_total, 2},
		{91, 4, &own_stats.nexus_combat.base, 2},     {107, 6, &own_stats.nexus_engineering.base, 2},
		{110, 31, &own_stats.might.cur, 2},           {127, 32, &own_stats.ethereality.base, 2},
		{78, 2, &own_stats.channel_group, 2},         {80, 1234567, &own_stats.engineering_exp_next, 4},
	};
	for (const auto &r : rows) {
		get_partial_stat(static_cast<uint8_t>(r.stat), r.value);
		// The field is reached through an untyped pointer, so it has to be read with its own
		// width, or neighbouring fields would get into the result.
		int got = r.width == 1   ? *static_cast<const int8_t *>(r.field)
			  : r.width == 2 ? *static_cast<const uint16_t *>(r.field)
					 : static_cast<int>(*static_cast<const uint32_t *>(r.field));
		int want = r.width == 1 ? static_cast<int8_t>(r.value)
			   : r.width == 2 ? static_cast<uint16_t>(r.value) : r.value;
		EXPECT_EQ(want, got) << "stat " << r.stat;
	}
}

TEST_F(Stats, InvalidStatNumbersAreLoggedAndLaterRecordsStillApply)
{
	send_stats("");
	const player_stats before = own_stats;
	qvtest::take_main_log();
	// The numbers are passed straight to the function, so each one is tested without the message
	// parsing. The whole struct is then compared, which also catches a write to an unrelated
	// field.
	for (int stat : {12, 23, 48, 83, 108, 128, 200, 255})
		get_partial_stat(static_cast<uint8_t>(stat), 77);
	EXPECT_EQ(0, memcmp(&before, &own_stats, sizeof(before)));
	// The log folds the repeats into one line.
	std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("Server sent invalid stat number")) << log;
	// A bad number costs only its own record: the next one in the same message still reaches
	// coordination.
	send_partial({{200, 5}, {2, 6}});
	EXPECT_EQ(6, own_stats.coordination.cur);
}

TEST_F(Stats, LevelUpFloatsTheLevelAndMakesTheSkillsGlows)
{
	send_stats("manufacturing_skill=11/11");
	// Stat 25 is the base manufacturing level, here going from 11 to 12.
	send_partial({{25, 12}});
	auto messages = live_messages();
	ASSERT_EQ(1u, messages.size());
	EXPECT_STREQ("12 Manufacturing", messages[0]->text);
	EXPECT_EQ(me_id, messages[0]->actor_id);
	EXPECT_EQ(2000u, messages[0]->duration);
	EXPECT_FLOAT_EQ(1.0f, messages[0]->b);
	EXPECT_EQ(12, own_stats.manufacturing_skill.base);
	EXPECT_EQ(1, glows_of_type(3));
	EXPECT_EQ(1, glows_of_type(14));
	EXPECT_EQ(1, glows_of_type(15));
	// Glow 3 comes with each level-up, and 14 and 15 belong to this skill, which makes three.
	EXPECT_EQ(3, ec_running_effects());
	// The same level again in one message: two texts, two sets of glows.
	send_partial({{35, 7}, {35, 7}});
	EXPECT_EQ(3u, live_messages().size());
	// One from the manufacturing level and two from the repeated record. Repeats are not merged,
	// even though the second does not change the value.
	EXPECT_EQ(3, glows_of_type(3));
	EXPECT_EQ(2, glows_of_type(5));
}

TEST_F(Stats, GlowsOfEverySkillAndNoneWithoutTheEffects)
{
	send_stats("");
	const struct {
		int stat;
		std::vector<int> glows;
	} skills[] = {{25, {14, 15}}, {27, {7}},  {29, {8, 9}}, {31, {4}},  {33, {6}},      {35, {5}},
		      {37, {10}},     {39, {11, 12}}, {70, {13}}, {74, {16, 17}}, {82, {18, 19}}};
	for (const auto &s : skills) {
		// Removes the glows of the previous skill, so the counts in each row start from zero.
		ec_actor_delete(&me);
		get_partial_stat(static_cast<uint8_t>(s.stat), 3);
		EXPECT_EQ(1, glows_of_type(3)) << s.stat;
		for (int g : s.glows)
			EXPECT_EQ(1, glows_of_type(g)) << "stat " << s.stat << " glow " << g;
		// The skill's own glows plus the common glow 3. The total catches extra effects that the
		// checks by type would miss.
		EXPECT_EQ(static_cast<int>(s.glows.size()) + 1, ec_running_effects()) << s.stat;
	}
	ec_actor_delete(&me);
	// The level texts of the loop are still alive and would spoil the count of one below.
	clear_floating_messages();
	use_eye_candy = 0;
	send_partial({{27, 4}});
	EXPECT_EQ(0, ec_running_effects());
	EXPECT_EQ(1u, live_messages().size()) << "the text shows without the effects";
}

TEST_F(Stats, ExperienceChangesFloatSignedTextsAndCountInTheSession)
{
	send_stats("harvesting_exp=1000 overall_exp=5000");
	// The value equals the one already held. A text still appears, as a gain of 0.
	send_partial({{51, 1000}});
	auto messages = live_messages();
	ASSERT_EQ(1u, messages.size());
	EXPECT_STREQ("har: +0", messages[0]->text);
	EXPECT_FLOAT_EQ(1.0f, messages[0]->g);
	EXPECT_EQ(1, messages[0]->direction);
	EXPECT_EQ(0, session_last_gain[2]);
	send_partial({{51, 1250}});
	// Gains are measured from the previous value, 1250 - 1000, and not from the start of the
	// session.
	EXPECT_EQ(250, session_last_gain[2]);
	EXPECT_EQ(250u, session_max_gain[2]);
	clear_floating_messages();
	send_partial({{51, 1200}});
	messages = live_messages();
	ASSERT_EQ(1u, messages.size());
	EXPECT_STREQ("har:  -50", messages[0]->text);
	EXPECT_EQ(3, messages[0]->direction);
	EXPECT_FLOAT_EQ(1.0f, messages[0]->r);
	// A loss is the last gain, signed, and never the largest.
	EXPECT_EQ(-50, session_last_gain[2]);
	EXPECT_EQ(250u, session_max_gain[2]);
	// Overall experience counts in the session but floats nothing.
	clear_floating_messages();
	send_partial({{55, 5400}});
	EXPECT_TRUE(live_messages().empty());
	// Index 10 is overall experience and index 2 is harvesting: 5400 - 5000 = 400.
	EXPECT_EQ(400, session_last_gain[10]);
}

TEST_F(Stats, ManaChangesFloatAtMostFourCharacters)
{
	const struct {
		int from, to;
		// The text is cut to four characters, sign included: the change of -10000 shows as "-100",
		// while -105 fits. A gain carries no plus sign.
		const char *text;
	} rows[] = {{120, 15, "-105"}, {10005, 5, "-100"}, {15, 40, "25"}};
	for (const auto &r : rows) {
		// The whole record sets the starting mana without floating a text, so the text checked
		// below comes from the single value alone.
		send_stats("ethereal_points=" + std::to_string(r.from) + "/200");
		clear_floating_messages();
		send_partial({{44, r.to}});
		auto messages = live_messages();
		ASSERT_EQ(1u, messages.size()) << r.text;
		EXPECT_STREQ(r.text, messages[0]->text);
		EXPECT_EQ(5, messages[0]->direction);
		EXPECT_EQ(1500u, messages[0]->duration);
		EXPECT_EQ(r.to, own_stats.ethereal_points.cur);
	}
}

TEST_F(Stats, LevelShareUsesTheLastLevelAboveTheTable)
{
	uint32_t start = exp_lev[10], next = exp_lev[11];
	EXPECT_EQ(0, skill_level_percent(start, next, 10));
	// With the next level's experience equal to the level's start there is no span to divide by,
	// and the share is 100.
	EXPECT_EQ(100, skill_level_percent(start, start, 10));
	EXPECT_EQ(50, skill_level_percent(start + (next - start) / 2, next, 10));
	uint32_t top = exp_lev[EXP_LEVELS - 1];
	// A level of 60000 has no entry in the table, so the last entry serves as its start. With 10
	// gained of the 20 needed beyond it, the share is 50.
	EXPECT_EQ(skill_level_percent(top + 10, top + 20, EXP_LEVELS - 1), skill_level_percent(top + 10, top + 20, 60000));
	EXPECT_EQ(50, skill_level_percent(top + 10, top + 20, 60000));
}

} // namespace
