#include "chat/buddy.h"

// Whole run.
int buddy_win = -1;
// Option.
int buddy_log_notice = 1;

// The buddy window and its list arrive with the social modules; until then
// the server's buddy events have no list to change.
void clear_buddy_list() {}
void add_or_update_buddy(const char *, int, uint8_t) {}
void remove_buddy(const char *, int) {}
int buddy_list_has_name(const char *)
{
	return 0;
}

void init_buddy_list()
{
}
