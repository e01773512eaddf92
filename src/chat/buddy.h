// The buddy list window. Main thread only.
#ifndef QV_CHAT_BUDDY_H
#define QV_CHAT_BUDDY_H

#include <cstdint>

// Whole run: the buddy list window's id, -1 while not created.
extern int buddy_win;

// Option (whole run): buddies logging on and off are announced.
extern int buddy_log_notice;

// Per connection: the buddy list. name: terminated, len its length; type
// the buddy's colour kind.
void clear_buddy_list();
void add_or_update_buddy(const char *name, int len, uint8_t type);
void remove_buddy(const char *name, int len);

// 1 when the name (a colour code first is skipped) is on the buddy list.
int buddy_list_has_name(const char *name);

// Start-up: the empty buddy list.
void init_buddy_list();

#endif
