#include "character/stats.h"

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

void init_skill_exp_pointers()
{
}
