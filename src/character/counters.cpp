#include "character/counters.h"

// Option.
int floating_session_counters = 0;

void cleanup_counters()
{
}

void free_quest_log()
{
}

void free_astrology_text()
{
}
