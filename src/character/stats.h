// The player's statistics: the record the server fills (a whole record,
// then single changed values), what a change sets off (floating texts,
// level-up glows, session experience, crafting counters, spell
// castability), the names of the attributes, nexus and skills as the player
// reads them (English defaults registered by the stats.xml table at
// start-up, text/translate.h init_stats, overwritten by the language's
// stats.xml) and the statistics tab. Main thread.
#ifndef QV_CHARACTER_STATS_H
#define QV_CHARACTER_STATS_H

#include <cstdint>

#include "text/translate.h"

// The attribute-names record (attribute_names, attributes) is laid out and
// defined in text/translate.h, whose tables register it.

// Whole run: the statistics window's id, -1 while not created.
extern int stats_win;

// One value of the player's character: the normal value (the level) and the
// current one, which effects raise or lower. Shown as cur/base.
struct attrib_pair {
	uint16_t base;
	uint16_t cur;
};

// The player's own character as the server last described it.
struct player_stats {
	attrib_pair physique, coordination, reasoning, will, instinct, vitality;
	attrib_pair might, matter, toughness, charm, reaction, perception, rationality, dexterity, ethereality;
	attrib_pair nexus_combat;
	attrib_pair nexus_summoning, nexus_potion, nexus_harvesting, nexus_manufacturing, nexus_crafting,
		nexus_magic, nexus_alchemy, nexus_engineering;
	attrib_pair material_points; // health
	attrib_pair ethereal_points; // mana; cur is what spells can use
	attrib_pair manufacturing_skill, harvesting_skill, alchemy_skill, overall_skill, attack_skill,
		defense_skill, magic_skill, potion_skill, summoning_skill, crafting_skill, engineering_skill;
	attrib_pair spare_skill_1, spare_skill_2;
	attrib_pair carry_capacity; // cur carried, base capacity
	int8_t food_level;
	uint32_t manufacturing_exp, manufacturing_exp_next, harvesting_exp, harvesting_exp_next, alchemy_exp,
		alchemy_exp_next, overall_exp, overall_exp_next, attack_exp, attack_exp_next, defense_exp,
		defense_exp_next, magic_exp, magic_exp_next, potion_exp, potion_exp_next, summoning_exp,
		summoning_exp_next, crafting_exp, crafting_exp_next, engineering_exp, engineering_exp_next;
	int8_t notoriety;
	uint16_t religion, religion_rank;
	uint16_t channel_group;
	uint16_t researching, research_completed, research_total;
};

// Whole run: zero until the server's first stats message, which sets
// have_stats (never cleared again); readers test have_stats first.
extern player_stats own_stats;
extern int have_stats;

// Server messages of the stats: the whole record (payload with its real
// length; shorter than YOUR_STATS_SIZE bytes it is logged and dropped) and
// one changed value (stat number, value; numbers of no field are logged).
// A whole record sets nothing off; a changed value may float a text, make
// glows and count experience. Both end by recomputing spell castability.
const int YOUR_STATS_SIZE = 262;
void get_your_stats(const uint8_t *payload, int length);
void get_partial_stat(uint8_t stat, int32_t value);

// The nine cross attributes in the record's order (might, matter,
// toughness, charm, reaction, perception, rationality, dexterity,
// ethereality): the mean of their two attributes, cur or base, truncated
// toward zero. The server sends its own values, which the windows show.
const int CROSS_ATTRIBUTE_COUNT = 9;
int cross_attribute_cur(int which);
int cross_attribute_base(int which);

// The statistics tab's texts: the nexus rank of a pair (a value above 7
// reads as 7's "Error"), with *malus set when cur differs from base; a
// skill row's share of the level done, in per cent.
const char *nexus_text(const attrib_pair &nexus, int *malus);
int skill_level_percent(uint32_t exp, uint32_t next, int level);
// The statistics tab's handlers (stats_win).
int display_stats_handler(struct window_record *win);
int click_stats_handler(struct window_record *win, int mx, int my, uint32_t flags);

// Fill the statistics tab (stats_win) of the statistics window, once it
// exists.
void fill_stats_window();

// Start-up: the skills' experience pointers (the HUD's skill table,
// hud/stats_bar.h skill_table, points into own_stats).
void init_skill_exp_pointers();

#endif
