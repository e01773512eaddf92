/*
 * Receives the player's statistics from the server and shows them in the statistics tab. A whole
 * record replaces own_stats in one go, while a single value is looked up by its number in a table
 * that gives its field, its width and the reaction it sets off, such as a level-up glow, a
 * floating number or a session count. Both paths end by recomputing which spells can be cast. The
 * skill table holds pointers into own_stats, set by init_skill_exp_pointers, so the tab's skill
 * rows read the current values on each draw. The same skill order runs through the indexes, the
 * glow lists, the nexus rows and the clickable rows.
 */
#include "character/stats.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/counters.h"
#include "character/floating_messages.h"
#include "character/knowledge.h"
#include "character/session.h"
#include "character/spells.h"
#include "chat/chat.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/qvwindows.h"
#include "hud/stats_bar.h"
#include "render/font.h"
#include "render/textures.h"

int stats_win = -1;
player_stats own_stats;
// Set by an accepted whole record only; a single value stored before that leaves it at 0.
int have_stats = 0;

namespace
{

// Little-endian and built byte by byte, so neither the alignment of the offset nor the host's byte
// order matters: bytes 0x2C 0x01 give 300. There is no bounds check; the caller must have tested
// the length.
uint16_t u16_at(const uint8_t *p, int at)
{
	return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}

uint32_t u32_at(const uint8_t *p, int at)
{
	// Each byte is widened before its shift. Left as int, a top byte of 128 or more shifted by 24
	// would run into the sign bit.
	return static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
	       (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
}

// Skill indexes of the skill table.
enum {
	// These values index skill_table, level_up_glows and the array in row_nexus, and they are also
	// the row numbers of the tab. A change of order here has to be made in all of them and in
	// init_skill_exp_pointers.
	SKILL_ATTACK,
	SKILL_DEFENSE,
	SKILL_HARVEST,
	SKILL_ALCHEMY,
	SKILL_MAGIC,
	SKILL_POTION,
	SKILL_SUMMONING,
	SKILL_MANUFACTURING,
	SKILL_CRAFTING,
	SKILL_ENGINEERING,
	SKILL_OVERALL
};

// ---- the whole record ----

// A pair sent cur first (or, for the cross attributes, base first).
void read_pair(const uint8_t *p, int at, attrib_pair &pair, bool base_first = false)
{
	uint16_t first = u16_at(p, at), second = u16_at(p, at + 2);
	pair.cur = base_first ? second : first;
	pair.base = base_first ? first : second;
}

void read_exp(const uint8_t *p, int at, uint32_t &exp, uint32_t &next)
{
	exp = u32_at(p, at);
	next = u32_at(p, at + 4);
}

// Offsets are fixed and the last pair ends at byte 261. Nothing here tests the length, so
// get_your_stats must do it first. Bytes 93, 96-97, 191 and 198-201 are not read.
void read_whole_record(const uint8_t *p, player_stats &s)
{
	attrib_pair *attributes_in_order[] = {&s.physique, &s.coordination, &s.reasoning,
					     &s.will,     &s.instinct,     &s.vitality};
	for (int i = 0; i < 6; i++)
		read_pair(p, 4 * i, *attributes_in_order[i]);
	attrib_pair *nexus_in_order[] = {&s.nexus_combat,        &s.nexus_summoning, &s.nexus_potion,
					 &s.nexus_harvesting,    &s.nexus_manufacturing, &s.nexus_crafting};
	for (int i = 0; i < 6; i++)
		read_pair(p, 24 + 4 * i, *nexus_in_order[i]);
	// The record's own order, not that of the skill indexes. Attack comes before defense here,
	// while the single values number defense (32) before attack (34).
	attrib_pair *skills_in_order[] = {&s.manufacturing_skill, &s.harvesting_skill, &s.alchemy_skill,
					  &s.overall_skill,       &s.attack_skill,     &s.defense_skill,
					  &s.magic_skill,         &s.potion_skill};
	for (int i = 0; i < 8; i++)
		read_pair(p, 48 + 4 * i, *skills_in_order[i]);
	read_pair(p, 80, s.carry_capacity);
	read_pair(p, 84, s.material_points);
	read_pair(p, 88, s.ethereal_points);
	// The cast keeps the sign: a byte of 0xF6 is a food level of -10.
	s.food_level = static_cast<int8_t>(p[92]);
	s.research_completed = u16_at(p, 94);
	// Same order as the eight skill levels above; each entry takes eight bytes, the experience and
	// then the next level's threshold, from 98 up to 161.
	uint32_t *exp_in_order[][2] = {
		{&s.manufacturing_exp, &s.manufacturing_exp_next}, {&s.harvesting_exp, &s.harvesting_exp_next},
		{&s.alchemy_exp, &s.alchemy_exp_next},             {&s.overall_exp, &s.overall_exp_next},
		{&s.attack_exp, &s.attack_exp_next},               {&s.defense_exp, &s.defense_exp_next},
		{&s.magic_exp, &s.magic_exp_next},                 {&s.potion_exp, &s.potion_exp_next}};
	for (int i = 0; i < 8; i++)
		read_exp(p, 98 + 8 * i, *exp_in_order[i][0], *exp_in_order[i][1]);
	s.researching = u16_at(p, 162);
	s.research_total = u16_at(p, 164);
	read_pair(p, 166, s.summoning_skill);
	read_exp(p, 170, s.summoning_exp, s.summoning_exp_next);
	read_pair(p, 178, s.crafting_skill);
	read_exp(p, 182, s.crafting_exp, s.crafting_exp_next);
	s.notoriety = static_cast<int8_t>(p[190]);
	s.religion = u16_at(p, 192);
	s.religion_rank = u16_at(p, 194);
	s.channel_group = u16_at(p, 196);
	read_pair(p, 202, s.nexus_magic);
	read_pair(p, 206, s.nexus_alchemy);
	attrib_pair *cross_in_order[] = {&s.might,      &s.matter,      &s.toughness, &s.charm,      &s.reaction,
					 &s.perception, &s.rationality, &s.dexterity, &s.ethereality};
	// Base comes first for these nine pairs, so for the first one bytes 210-211 are base and
	// 212-213 are cur. The single values for the same pairs, numbers 110 and up, have cur first.
	for (int i = 0; i < 9; i++)
		read_pair(p, 210 + 4 * i, *cross_in_order[i], true);
	read_pair(p, 246, s.engineering_skill);
	read_exp(p, 250, s.engineering_exp, s.engineering_exp_next);
	read_pair(p, 258, s.nexus_engineering);
}

// ---- single values ----

enum class stat_width : uint8_t { none, u16, u32, i8 };
// What a stored value sets off: a new level, an experience change, the
// overall experience (session only), a mana change, new chat channels.
enum class stat_step : uint8_t { none, level, exp, overall_exp, mana, channels };

// The field's type is erased, so width must agree with what the pointer really points to: store
// casts by width alone, and a wrong one would overwrite neighbouring fields.
struct stat_target {
	stat_width width;
	stat_step step;
	int8_t skill; // skill table index of a level or an experience
	void *field;
};

// The highest number in use is the base of the last cross attribute, 110 + 2 * 8 + 1 = 127, so the
// table is full to its end. A higher number needs a larger size.
const int STAT_NUMBERS = 128;

// Maps the server's stat numbers to fields of one player_stats object. It keeps raw pointers, so
// that object must outlive the table and stay at its address.
struct stat_targets {
	stat_target t[STAT_NUMBERS];

	// Takes two numbers, cur at first and base at first + 1. The reaction hangs on base alone, so
	// a temporary change of a skill's cur is stored quietly and only a new base counts as a level.
	void pair(int first, attrib_pair &p, stat_step base_step = stat_step::none, int skill = -1)
	{
		t[first] = {stat_width::u16, stat_step::none, -1, &p.cur};
		t[first + 1] = {stat_width::u16, base_step, static_cast<int8_t>(skill), &p.base};
	}
	// Takes two numbers, the experience and then the next threshold. Only the experience sets off
	// a step.
	void exp(int first, uint32_t &exp, uint32_t &next, int skill, stat_step step = stat_step::exp)
	{
		t[first] = {stat_width::u32, step, static_cast<int8_t>(skill), &exp};
		t[first + 1] = {stat_width::u32, stat_step::none, -1, &next};
	}
	void single(int number, uint16_t &field, stat_step step = stat_step::none)
	{
		t[number] = {stat_width::u16, step, -1, &field};
	}
	// Chosen by overload when the field is an int8_t, which keeps the width in line with the
	// field's type.
	void single(int number, int8_t &field) { t[number] = {stat_width::i8, stat_step::none, -1, &field}; }

	// Value-initialising t sets unassigned entries to stat_width::none, the zero enumerator. Gaps
	// such as 12-23, 48 and 83-89 are thereby recognised as invalid numbers.
	explicit stat_targets(player_stats &s) : t()
	{
		attrib_pair *attributes_in_order[] = {&s.physique, &s.coordination, &s.reasoning,
						     &s.will,     &s.instinct,     &s.vitality};
		for (int i = 0; i < 6; i++)
			pair(2 * i, *attributes_in_order[i]);
		pair(24, s.manufacturing_skill, stat_step::level, SKILL_MANUFACTURING);
		pair(26, s.harvesting_skill, stat_step::level, SKILL_HARVEST);
		pair(28, s.alchemy_skill, stat_step::level, SKILL_ALCHEMY);
		pair(30, s.overall_skill, stat_step::level, SKILL_OVERALL);
		pair(32, s.defense_skill, stat_step::level, SKILL_DEFENSE);
		pair(34, s.attack_skill, stat_step::level, SKILL_ATTACK);
		pair(36, s.magic_skill, stat_step::level, SKILL_MAGIC);
		pair(38, s.potion_skill, stat_step::level, SKILL_POTION);
		pair(40, s.carry_capacity);
		pair(42, s.material_points);
		pair(44, s.ethereal_points);
		// pair gives cur no step, so it is added afterwards and must follow that call. Number 44,
		// the current ethereal points, then floats its change, while 45, the maximum, stays
		// silent.
		t[44].step = stat_step::mana;
		single(46, s.food_level);
		single(47, s.researching);
		exp(49, s.manufacturing_exp, s.manufacturing_exp_next, SKILL_MANUFACTURING);
		exp(51, s.harvesting_exp, s.harvesting_exp_next, SKILL_HARVEST);
		exp(53, s.alchemy_exp, s.alchemy_exp_next, SKILL_ALCHEMY);
		// The overall experience has its own step: it goes to the session count without a floating
		// text or a crafting counter.
		exp(55, s.overall_exp, s.overall_exp_next, SKILL_OVERALL, stat_step::overall_exp);
		exp(57, s.defense_exp, s.defense_exp_next, SKILL_DEFENSE);
		exp(59, s.attack_exp, s.attack_exp_next, SKILL_ATTACK);
		exp(61, s.magic_exp, s.magic_exp_next, SKILL_MAGIC);
		exp(63, s.potion_exp, s.potion_exp_next, SKILL_POTION);
		single(65, s.research_completed);
		single(66, s.research_total);
		exp(67, s.summoning_exp, s.summoning_exp_next, SKILL_SUMMONING);
		pair(69, s.summoning_skill, stat_step::level, SKILL_SUMMONING);
		exp(71, s.crafting_exp, s.crafting_exp_next, SKILL_CRAFTING);
		pair(73, s.crafting_skill, stat_step::level, SKILL_CRAFTING);
		single(75, s.notoriety);
		single(76, s.religion);
		single(77, s.religion_rank);
		single(78, s.channel_group, stat_step::channels);
		exp(79, s.engineering_exp, s.engineering_exp_next, SKILL_ENGINEERING);
		pair(81, s.engineering_skill, stat_step::level, SKILL_ENGINEERING);
		attrib_pair *nexus_in_order[] = {&s.nexus_combat,     &s.nexus_summoning,     &s.nexus_potion,
						 &s.nexus_harvesting, &s.nexus_manufacturing, &s.nexus_crafting,
						 &s.nexus_magic,      &s.nexus_alchemy,       &s.nexus_engineering};
		for (int i = 0; i < 9; i++)
			pair(90 + 2 * i, *nexus_in_order[i]);
		attrib_pair *cross_in_order[] = {&s.might,      &s.matter,      &s.toughness,
						 &s.charm,      &s.reaction,    &s.perception,
						 &s.rationality, &s.dexterity, &s.ethereality};
		for (int i = 0; i < 9; i++)
			pair(110 + 2 * i, *cross_in_order[i]);
	}
};

const stat_targets &targets()
{
	// Built on the first call and bound to own_stats, whose address never changes; a new whole
	// record is written in place, so the pointers remain good.
	static const stat_targets table(own_stats);
	return table;
}

// The glows of each skill's level-up after the common type 3, by skill
// index; 0 ends a list.
const int level_up_glows[SKILL_TABLE_SIZE][2] = {
	{5, 0}, {6, 0}, {7, 0}, {8, 9}, {10, 0}, {11, 12}, {13, 0}, {14, 15}, {16, 17}, {18, 19}, {4, 0},
};

// The skill must be a valid table index. The floating text comes first and needs neither the actor
// nor the effects, so it is still requested when the glows are skipped.
void level_up(int skill, int level)
{
	const skill_bar_entry &entry = skill_table[skill];
	floating_gain(own_actor_id, level, entry.name ? entry.name->name : "");
	actor *me = find_actor_by_id(own_actor_id);
	if (!me || use_eye_candy != 1)
		return;
	int lod = poor_man ? 6 : 10;
	ec_glow_creators[3](me, lod);
	// Alchemy, index 3, has {8, 9} and so shows glows 3, 8 and 9; attack has {5, 0} and shows 3
	// and 5.
	for (int glow : level_up_glows[skill])
		if (glow)
			ec_glow_creators[glow](me, lod);
}

// The crafting counters of the six crafting skills' experience.
void count_crafting_exp_of(int skill)
{
	// Attack, defense, harvest, magic and overall have no counter here and fall through to the
	// default.
	switch (skill) {
	case SKILL_MANUFACTURING:
		count_manufacture_exp();
		break;
	case SKILL_ALCHEMY:
		count_alchemy_exp();
		break;
	case SKILL_POTION:
		count_potion_exp();
		break;
	case SKILL_SUMMONING:
		count_summoning_exp();
		break;
	case SKILL_CRAFTING:
		count_crafting_exp();
		break;
	case SKILL_ENGINEERING:
		count_engineering_exp();
		break;
	default:
		break;
	}
}

void exp_change(int skill, uint32_t old_exp, uint32_t new_exp)
{
	const skill_bar_entry &entry = skill_table[skill];
	floating_stat_change(own_actor_id, static_cast<int>(old_exp), static_cast<int>(new_exp),
			     entry.name ? entry.name->shortname : "");
	// The unsigned difference read as signed keeps a loss negative: from 500 to 450 it adds -50 to
	// the session.
	add_session_exp(skill, static_cast<int32_t>(new_exp - old_exp));
	count_crafting_exp_of(skill);
}

// Floats the signed difference over the player's own actor: from 40 to 25 shows "-15".
void mana_change(int old_mana, int new_mana)
{
	char text[5];
	safe_snprintf(text, sizeof(text), "%d", new_mana - old_mana);
	add_floating_message(own_actor_id, text, 5, 0.3f, 0.3f, 1.0f, 1500);
}

// Level, mana and experience steps run before the field is overwritten, so own_stats still holds
// the old value while they work. The value arrives as a signed 32-bit number and is narrowed to
// the field's width.
void store(const stat_target &t, int32_t value)
{
	switch (t.width) {
	case stat_width::u16: {
		uint16_t *field = static_cast<uint16_t *>(t.field);
		uint16_t old_value = *field;
		if (t.step == stat_step::level)
			level_up(t.skill, static_cast<uint16_t>(value));
		else if (t.step == stat_step::mana)
			mana_change(old_value, static_cast<uint16_t>(value));
		*field = static_cast<uint16_t>(value);
		// This step must come after the write, because the pruning is given the new channel group
		// read back from the field.
		if (t.step == stat_step::channels) {
			load_channel_names();
			prune_restricted_channels(*field);
		}
		break;
	}
	case stat_width::u32: {
		uint32_t *field = static_cast<uint32_t *>(t.field);
		uint32_t old_value = *field;
		// Casting back to unsigned restores experience above 2147483647, which reaches this
		// function as a negative number.
		if (t.step == stat_step::exp)
			exp_change(t.skill, old_value, static_cast<uint32_t>(value));
		else if (t.step == stat_step::overall_exp)
			add_session_exp(SKILL_OVERALL, static_cast<int32_t>(static_cast<uint32_t>(value) - old_value));
		*field = static_cast<uint32_t>(value);
		break;
	}
	case stat_width::i8:
		*static_cast<int8_t *>(t.field) = static_cast<int8_t>(value);
		break;
	case stat_width::none:
		break;
	}
}

} // namespace

// A null or short payload is dropped whole, leaving the previous statistics and have_stats
// untouched. The calls after the read depend on its place before them, as they are to work with
// the new record.
void get_your_stats(const uint8_t *payload, int length)
{
	if (!payload || length < YOUR_STATS_SIZE) {
		LOG_WARNING("CAUTION: Possibly forged HERE_YOUR_STATS packet received.\n");
		return;
	}
	// Cleared in place, since skill_table, the stat table and the spells' skill pointers all point
	// into this object. Fields that the record does not carry become 0.
	memset(&own_stats, 0, sizeof(own_stats));
	have_stats = 1;
	read_whole_record(payload, own_stats);
	announce_unlisted_research();
	reset_session_stats_if_new_server();
	update_spell_castability();
}

// The number may be anything up to 255, so it is tested against the table's size before it is used
// as an index. An invalid number is logged and changes no field, though the castability pass still
// runs.
void get_partial_stat(uint8_t stat, int32_t value)
{
	const stat_target *t = stat < STAT_NUMBERS ? &targets().t[stat] : nullptr;
	if (!t || t->width == stat_width::none)
		LOG_ERROR("Server sent invalid stat number\n");
	else
		store(*t, value);
	update_spell_castability();
}

namespace
{

// The two attributes of each cross attribute, as pointers to members.
attrib_pair player_stats::*const cross_sources[CROSS_ATTRIBUTE_COUNT][2] = {
	{&player_stats::physique, &player_stats::coordination}, {&player_stats::physique, &player_stats::will},
	{&player_stats::physique, &player_stats::vitality},     {&player_stats::instinct, &player_stats::vitality},
	{&player_stats::instinct, &player_stats::coordination}, {&player_stats::instinct, &player_stats::reasoning},
	{&player_stats::will, &player_stats::reasoning},        {&player_stats::coordination, &player_stats::reasoning},
	{&player_stats::will, &player_stats::vitality},
};

// Computes a cross attribute from the two attributes it rests on in own_stats, without using the
// cross pairs the server sent. The member pointer selects cur or base; an index out of range gives
// 0.
int cross_mean(int which, uint16_t attrib_pair::*part)
{
	if (which < 0 || which >= CROSS_ATTRIBUTE_COUNT)
		return 0;
	// Read as signed, so a stored 65535 counts as -1.
	int a = static_cast<int16_t>((own_stats.*cross_sources[which][0]).*part);
	int b = static_cast<int16_t>((own_stats.*cross_sources[which][1]).*part);
	// The halving truncates towards zero: 13 and 10 give 11.
	return (a + b) / 2;
}

} // namespace

int cross_attribute_cur(int which)
{
	return cross_mean(which, &attrib_pair::cur);
}

int cross_attribute_base(int which)
{
	return cross_mean(which, &attrib_pair::base);
}

// Must run before the tab can show skill rows, since rows without pointers are skipped. It need
// not be repeated for new statistics: the table holds addresses, not copies.
void init_skill_exp_pointers()
{
	player_stats &p = own_stats;
	const struct {
		uint32_t *exp, *next;
		attrib_pair *level;
		statstring *name;
	} skills[] = {
		{&p.attack_exp, &p.attack_exp_next, &p.attack_skill, &attributes.attack},
		{&p.defense_exp, &p.defense_exp_next, &p.defense_skill, &attributes.defense},
		{&p.harvesting_exp, &p.harvesting_exp_next, &p.harvesting_skill, &attributes.harvest},
		{&p.alchemy_exp, &p.alchemy_exp_next, &p.alchemy_skill, &attributes.alch},
		{&p.magic_exp, &p.magic_exp_next, &p.magic_skill, &attributes.magic},
		{&p.potion_exp, &p.potion_exp_next, &p.potion_skill, &attributes.potion},
		{&p.summoning_exp, &p.summoning_exp_next, &p.summoning_skill, &attributes.summon},
		{&p.manufacturing_exp, &p.manufacturing_exp_next, &p.manufacturing_skill, &attributes.manu},
		{&p.crafting_exp, &p.crafting_exp_next, &p.crafting_skill, &attributes.crafting},
		{&p.engineering_exp, &p.engineering_exp_next, &p.engineering_skill, &attributes.engineering},
		{&p.overall_exp, &p.overall_exp_next, &p.overall_skill, &attributes.overall},
	};
	// This checks the count only. The order must be kept by hand in step with the skill indexes,
	// or a skill would show another one's name and values.
	static_assert(sizeof(skills) / sizeof(skills[0]) == SKILL_TABLE_SIZE, "one entry per skill of the table");
	for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
		skill_table[i].exp = skills[i].exp;
		skill_table[i].next = skills[i].next;
		skill_table[i].level = skills[i].level;
		skill_table[i].name = skills[i].name;
	}
}

// ---- the statistics tab ----

namespace
{

// Ranks by nexus value: the pair at its base, and lowered by an effect.
const char *const nexus_ranks[8][2] = {
	{"Ignorant", "Ignorant-"},
	{"Initi\xe9", "Initi\xe9-"},
	{"Compagnon", "Compagnon-"},
	{"Expert", "Compagnon-"},
	{"Expert", "Expert-"},
	{"Ma\xeetre", "Expert-"},
	{"Ma\xeetre", "Ma\xeetre-"},
	{"Error", "Error-"},
};

// Indexed by religion - 1, so the caller must first check for 1 to 6. When editing such texts,
// note that a hex escape swallows any hex digit that follows it, so a letter from a to f right
// after one would need a split string.
const char *const religion_names[6] = {"Bois", "Feu", "Air", "Eau", "M\xe9tal", "Terre"};

const int skill_rows_x = 25;
// Rows start here and are skill_row_height apart, both when drawn and when clicked; changing one
// use without the other would make clicks hit the wrong skill.
const int skill_rows_top = 189;
const int skill_row_height = 14;
const int skill_rows_bottom = 342;
const int skill_names_right = 129;

void draw_text(int x, int y, const char *text)
{
	draw_string_small(x, y, reinterpret_cast<const unsigned char *>(text), 1);
}

// Four digits, a slash, four digits and the terminator fill the ten bytes exactly; 12 and 15 give
// "  12/15  ". Taking the array by reference keeps sizeof equal to its real size.
void format_pair(char (&buffer)[10], const attrib_pair &p)
{
	safe_snprintf(buffer, sizeof(buffer), "%4i/%-4i", p.cur, p.base);
}

void draw_labelled(int x, int y, int width, const char *label, const char *value)
{
	char line[80];
	// The width is a minimum: a shorter label is padded so that values line up, a longer one
	// pushes its value to the right.
	safe_snprintf(line, sizeof(line), "%-*s %s", width, label, value);
	draw_text(x, y, line);
}

void draw_pair_row(int x, int y, int width, const char *label, const attrib_pair &p)
{
	char value[10];
	format_pair(value, p);
	draw_labelled(x, y, width, label, value);
}

void draw_attributes(const player_stats &s)
{
	// The left column sets no colour of its own and is drawn in whatever colour is current on
	// entry.
	draw_text(5, 5, attributes.base);
	const statstring *names[] = {&attributes.phy, &attributes.coo, &attributes.rea,
				     &attributes.will, &attributes.inst, &attributes.vit};
	const attrib_pair *pairs[] = {&s.physique, &s.coordination, &s.reasoning, &s.will, &s.instinct, &s.vitality};
	for (int i = 0; i < 6; i++)
		draw_pair_row(6, 24 + 14 * i, 12, names[i]->name, *pairs[i]);

	glColor3f(1.0f, 1.0f, 0.0f);
	draw_text(176, 5, attributes.cross);
	const statstring *cross_names[] = {&attributes.might, &attributes.matter, &attributes.tough,
					   &attributes.charm, &attributes.react,  &attributes.perc,
					   &attributes.rat,   &attributes.dext,   &attributes.eth};
	// These are the pairs as sent by the server, not the means computed by cross_mean.
	const attrib_pair *cross[] = {&s.might,      &s.matter,      &s.toughness, &s.charm,      &s.reaction,
				      &s.perception, &s.rationality, &s.dexterity, &s.ethereality};
	for (int i = 0; i < 9; i++)
		draw_pair_row(176, 24 + 14 * i, 11, cross_names[i]->name, *cross[i]);
}

void draw_extras(const player_stats &s)
{
	glColor3f(0.5f, 0.5f, 1.0f);
	char value[40];
	safe_snprintf(value, sizeof(value), "%i", s.food_level);
	draw_labelled(350, 24, 22, attributes.food.name, value);
	draw_pair_row(350, 38, 18, attributes.material.name, s.material_points);
	draw_pair_row(350, 52, 18, attributes.ethereal.name, s.ethereal_points);
	draw_pair_row(350, 66, 18, attributes.carry.name, s.carry_capacity);
	// The points still to spend are the difference between the two halves of the overall skill:
	// base 50 and cur 45 show 5.
	safe_snprintf(value, sizeof(value), "%i", s.overall_skill.base - s.overall_skill.cur);
	draw_labelled(350, 94, 19, attributes.pickpoints, value);
	safe_snprintf(value, sizeof(value), "%i", s.notoriety);
	draw_labelled(350, 108, 19, attributes.notoriete.name, value);
	// The range test protects the name table; 0 or any value above 6 shows "Aucune" without a
	// rank.
	if (s.religion >= 1 && s.religion <= 6) {
		safe_snprintf(value, sizeof(value), "%s [Rang %i]", religion_names[s.religion - 1], s.religion_rank);
		draw_labelled(350, 122, 10, attributes.religion.name, value);
	} else {
		draw_labelled(350, 122, 14, attributes.religion.name, "Aucune");
	}
}

// The nexus pair of each skill row (null: overall has none), in the rows'
// order, which is the skill table's.
const attrib_pair *row_nexus(const player_stats &s, int skill)
{
	// Attack and defense share the combat nexus, hence the same pointer twice. The null for
	// overall leaves its rank column blank.
	const attrib_pair *nexus[SKILL_TABLE_SIZE] = {
		&s.nexus_combat,        &s.nexus_combat,   &s.nexus_harvesting,  &s.nexus_alchemy,
		&s.nexus_magic,         &s.nexus_potion,   &s.nexus_summoning,   &s.nexus_manufacturing,
		&s.nexus_crafting,      &s.nexus_engineering, nullptr};
	return nexus[skill];
}

// Draws the skill rows; 1 when one of them shows a lowered nexus.
int draw_skill_rows(const player_stats &s)
{
	glColor3f(1.0f, 0.5f, 0.2f);
	draw_text(11, 170, attributes.skills);
	draw_text(144, 170, "Niveaux");
	draw_text(231, 170, "Nexus");
	draw_text(316, 170, "Exp\xe9rience");
	draw_text(421, 170, "Prochains niveaux");
	// nexus_text only ever sets this to 1 and never clears it, so a single row with a differing
	// nexus is enough to bring up the footnote.
	int malus = 0;
	for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
		const skill_bar_entry &entry = skill_table[i];
		if (!entry.exp || !entry.level)
			continue;
		if (entry.shown == 1)
			glColor3f(1.0f, 0.5f, 0.5f);
		else
			glColor3f(1.0f, 0.5f, 0.2f);
		const attrib_pair &level = *entry.level;
		uint32_t exp = *entry.exp, next = *entry.next;
		char levels[16], experience[32], line[80];
		safe_snprintf(levels, sizeof(levels), "%5i/%-3i", level.cur, level.base);
		const attrib_pair *nexus = row_nexus(s, i);
		const char *rank = nexus ? nexus_text(*nexus, &malus) : "";
		safe_snprintf(experience, sizeof(experience), "%9i %12i", static_cast<int>(exp), static_cast<int>(next));
		char detail[60];
		safe_snprintf(detail, sizeof(detail), "%-11s %-11s %-s %6i%%", levels, rank, experience,
			      skill_level_percent(exp, next, level.base));
		safe_snprintf(line, sizeof(line), "%-*s %s", 12, entry.name ? entry.name->name : "", detail);
		// The overall row stands apart: 189 + 14 * 10 would be 329, and it is drawn five pixels
		// lower.
		int y = i == SKILL_OVERALL ? 334 : skill_rows_top + skill_row_height * i;
		draw_text(skill_rows_x, y, line);
	}
	return malus;
}

} // namespace

// The rank follows cur, not base, and any difference between the two picks the second column: cur
// 5 with base 5 reads row 5, column 0, and cur 5 with base 6 gives "Expert-". The malus pointer
// may be null; when given, it is set but never reset, so the caller must start it at 0.
const char *nexus_text(const attrib_pair &nexus, int *malus)
{
	// Ranks stop at 7; a larger value would read past the table.
	int value = nexus.cur > 7 ? 7 : nexus.cur;
	bool lowered = nexus.cur != nexus.base;
	if (lowered && malus)
		*malus = 1;
	return nexus_ranks[value][lowered ? 1 : 0];
}

// Gives the share of the current level already earned, rounded to the nearest percent. With a
// level starting at 1000 and the next at 3000, an experience of 1500 gives 25.
int skill_level_percent(uint32_t exp, uint32_t next, int level)
{
	// The table has 180 levels; the server's levels above use the last.
	if (level < 0)
		level = 0;
	if (level >= EXP_LEVELS)
		level = EXP_LEVELS - 1;
	uint32_t start = exp_lev[level];
	// An empty span would divide by zero below, so it counts as complete.
	if (next == start)
		return 100;
	// The differences are taken in unsigned arithmetic, so the share is never negative. With a
	// span of 1 it can reach about 4.3e11, far beyond an int, which is why it is capped before the
	// conversion.
	double share = 100.0 * static_cast<uint32_t>(exp - start) / static_cast<uint32_t>(next - start);
	// Experience far past the next level (a server's odd record) stays a
	// number the row can print.
	return share >= 1e9 ? 1000000000 : static_cast<int>(share + 0.5);
}

int display_stats_handler(window_record *)
{
	const player_stats &s = own_stats;
	draw_attributes(s);
	draw_extras(s);
	// The skill rows are drawn by this very condition; its result only decides on the footnote
	// below them.
	if (draw_skill_rows(s)) {
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_string_tiny(200, 348, reinterpret_cast<const unsigned char *>("- : tu subis un malus"), 1);
	}
	// Puts the colour back to white, so that what is drawn next is not tinted by the last row.
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int click_stats_handler(window_record *, int mx, int my, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	// Only the column of skill names reacts: x from 26 to 129 and y from 190 to 342.
	if (mx <= skill_rows_x || mx > skill_names_right || my <= skill_rows_top || my > skill_rows_bottom)
		return 0;
	// A click at y 220 gives (220 - 189) / 14 = 2, the harvest row. The lowest accepted y, 342,
	// gives 10, so the overall row's lower position is still covered.
	int row = (my - skill_rows_top) / skill_row_height;
	if (row > SKILL_OVERALL)
		row = SKILL_OVERALL;
	// The toggle is given a number counted from 1, not the table index.
	toggle_exp_bar_for_skill(row + 1, flags);
	return 1;
}

// stats_win must already hold the window's id, as both handlers are attached through it.
void fill_stats_window()
{
	set_window_handler(stats_win, QVW_ON_DISPLAY, display_stats_handler);
	set_window_handler(stats_win, QVW_ON_CLICK, click_stats_handler);
}
