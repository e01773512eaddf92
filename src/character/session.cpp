#include "character/session.h"

// Option.
int exp_log_threshold = 5000;
