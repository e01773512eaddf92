// The stats bar's numbers: so far the experience table that turns skill
// levels into experience bounds. Main thread only.
#ifndef QV_HUD_STATS_BAR_H
#define QV_HUD_STATS_BAR_H

#include <cstdint>

const int EXP_LEVELS = 180;
// Whole run: the experience at which level L starts (entry 0 is 0).
extern uint32_t exp_lev[EXP_LEVELS];

// Builds exp_lev; at start-up (a repeated call builds the same table).
void compute_exp_level_table();

#endif
