#include "items/trade_log.h"

// Option.
int trade_log_mode = 0;
