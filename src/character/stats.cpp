#include "character/stats.h"

attribute_names attributes;
int stats_win = -1;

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
