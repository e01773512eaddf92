#include "character/session.h"

// Option.
int exp_log_threshold = 5000;

void update_session_distance()
{
}
