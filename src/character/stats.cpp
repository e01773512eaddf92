#include "character/stats.h"

#include "hud/stats_bar.h"

attribute_names attributes;
player_stats_record player_stats;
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

void init_skill_exp_pointers()
{
	statstring *names[PLAYER_SKILL_COUNT] = {&attributes.attack, &attributes.defense, &attributes.harvest,
		&attributes.alch, &attributes.magic, &attributes.potion, &attributes.summon, &attributes.manu,
		&attributes.crafting, &attributes.engineering, &attributes.overall};
	for (int i = 0; i < PLAYER_SKILL_COUNT; i++) {
		skill_table[i].exp = &player_stats.skill_exp[i];
		skill_table[i].next = &player_stats.skill_next_exp[i];
		skill_table[i].level = &player_stats.skills[i];
		skill_table[i].name = names[i];
	}
}
