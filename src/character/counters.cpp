#include "character/counters.h"

// Option.
int floating_session_counters = 0;

void count_actor_death(actor *) {}
