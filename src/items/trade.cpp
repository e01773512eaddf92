#include "items/trade.h"

// Whole run.
int trade_win = -1;
