#include "character/session.h"

// Option.
int exp_log_threshold = 5000;

void update_session_distance()
{
}

// Whole run.
int session_win = -1;

// The tab stays empty until the window's own content exists.
void fill_session_window()
{
}
