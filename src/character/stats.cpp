#include "character/stats.h"

attribute_names attributes;
int stats_win = -1;

void init_skill_exp_pointers()
{
}
