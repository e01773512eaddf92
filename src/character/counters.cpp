#include "character/counters.h"

// Option.
int floating_session_counters = 0;

// Whole run.
int counters_win = -1;

// The tab stays empty until the window's own content exists.
void init_counters_window()
{
}

void count_actor_death(actor *) {}
