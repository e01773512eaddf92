#include "chat/buddy.h"

// Whole run.
int buddy_win = -1;
// Option.
int buddy_log_notice = 1;

void init_buddy_list()
{
}
