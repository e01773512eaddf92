#include "client/events.h"

// Whole run.
int left_click_count = 0;
