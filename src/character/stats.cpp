#include "character/stats.h"

#include "hud/stats_bar.h"

attribute_names attributes;
int stats_win = -1;
player_stats own_stats;
int have_stats = 0;

// The stats and research records arrive with the character windows; until
// then these messages change nothing.
void get_your_stats(const uint8_t *, int) {}
void get_partial_stat(uint8_t, int32_t) {}
void update_research_rate() {}

// Whole run.
int skills_win = -1;

// The tab stays empty until the window's own content exists.
void fill_stats_window()
{
}

// The tab stays empty until the window's own content exists.
void fill_skills_window()
{
}

// The skills tab keeps no page history until it shows pages.
void reset_skills_history()
{
}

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
	static_assert(sizeof(skills) / sizeof(skills[0]) == SKILL_TABLE_SIZE, "one entry per skill of the table");
	for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
		skill_table[i].exp = skills[i].exp;
		skill_table[i].next = skills[i].next;
		skill_table[i].level = skills[i].level;
		skill_table[i].name = skills[i].name;
	}
}
