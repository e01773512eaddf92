#include "character/stats.h"

attribute_names attributes;
int stats_win = -1;
