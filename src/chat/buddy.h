// The buddy list window. Main thread only.
#ifndef QV_CHAT_BUDDY_H
#define QV_CHAT_BUDDY_H

// Whole run: the buddy list window's id, -1 while not created.
extern int buddy_win;

// Option (whole run): buddies logging on and off are announced.
extern int buddy_log_notice;

// Start-up: the empty buddy list.
void init_buddy_list();

#endif
