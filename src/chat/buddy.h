// The buddy list: the player's friends as the server reports them (one
// BUDDY_EVENT per change; the client changes the list only by sending
// "#add_buddy", "#del_buddy", "#change_buddy" and "#accept_buddy"), shown in
// the buddy window in their colours, greyed while offline. The table is
// sorted (online colours 0..4, then offline, then free slots; names case
// aside) after every addition and removal, so the buddies are always
// slots 0 to buddy_count - 1, all MAX_BUDDIES of them drawn. Events find a
// buddy by the whole name (case aside), never by a prefix; a state the
// protocol does not know is dropped. Log-on and log-off notices go to the
// chat on the server channel: at once for a buddy going on or off line,
// for an addition or removal not in the first 15 s after start-up nor in
// the 5 s after the change dialog was used. A state change does not move a
// buddy until the next addition or removal sorts the table again. The
// window, its add and change dialogs and the dialogs answering a request
// are windows of the GUI toolkit, made on first use. Main thread only.
#ifndef QV_CHAT_BUDDY_H
#define QV_CHAT_BUDDY_H

#include <cstdint>
#include <ctime>

struct queue_record;

const int MAX_BUDDIES = 100;
const int MAX_BUDDY_NAME = 32;
const int MAX_BUDDY_REQUESTS = 100;
// Buddy states: online colours (white, red, green, blue, yellow), offline,
// a free slot.
const uint8_t BUDDY_WHITE = 0;
const uint8_t BUDDY_YELLOW = 4;
const uint8_t BUDDY_OFFLINE = 254;
const uint8_t BUDDY_FREE = 255;

struct buddy_slot {
	char name[MAX_BUDDY_NAME]; // all zero when free
	uint8_t state;
};

// Whole run: the buddy window's id, -1 while not created.
extern int buddy_win;
// Option (whole run): buddies logging on and off are announced.
extern int buddy_log_notice;

// Per connection: the table and the buddies in it.
extern buddy_slot buddy_table[MAX_BUDDIES];
extern int buddy_count;
// Whole run: notices of additions and removals wait until 5 s after this.
extern time_t buddy_notice_time;
// Whole run: names of players who asked to add the player (allocated
// strings, owned by the queue until popped).
extern queue_record *buddy_requests;

// Start-up: the empty list, the request queue, the first notice delay.
void init_buddy_list();
// Shutdown: the request queue with the names still in it.
void free_buddy_requests();
// Every connection, before the server sends the list again.
void clear_buddy_list();
// BUDDY_EVENT: name is terminated, len its length (at most 31 kept).
void add_or_update_buddy(const char *name, int len, uint8_t state);
void remove_buddy(const char *name, int len);
// 1 when the first word of text (after colour codes) is a buddy's name.
int buddy_list_has_name(const char *text);
// A server line asked for the player's consent: queued until the player
// clicks the requests box of the window.
void queue_buddy_request(const char *name);
// The console command accept_buddy: forgets that name's pending request;
// the line always goes on to the server (returns 0).
int cmd_accept_buddy(char *text, int len);

// The window: toggled when it exists, else made.
void show_buddy_window();
// The dialogs, by title (buddy_add_str, change_str or buddy_accept_str):
// `slot` the buddy changed, `name` the requester. The dialog's id, or -1.
int open_buddy_dialog(const char *title, int slot, const char *name);

// Whole run: the dialogs' ids (-1 none).
extern int buddy_add_win;
extern int buddy_change_win;

#endif
