#include "hud/stats_bar.h"

// Whole run.
uint32_t exp_lev[EXP_LEVELS];

// Each level needs a share more than the one before: steep at first, then
// ever gentler.
void compute_exp_level_table()
{
	uint64_t value = 100;
	exp_lev[0] = 0;
	for (int level = 1; level < EXP_LEVELS; level++) {
		uint64_t percent = level <= 10 ? 40 : level <= 20 ? 30 : level <= 30 ? 20 : level <= 40 ? 14 : level <= 90 ? 7 : 5;
		value += value * percent / 100;
		exp_lev[level] = (uint32_t)value;
	}
}
