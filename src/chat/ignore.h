// The ignore list: names whose lines are not shown, each for private
// messages ('1'), channel and local lines ('2') or both ('0'). Filled at
// start-up from the player's local_ignores.txt and the shared
// global_ignores.txt, changed by the console commands, which rewrite the
// player's file. Main thread only.
#ifndef QV_CHAT_IGNORE_H
#define QV_CHAT_IGNORE_H

#include <cstdint>

// Options (whole run): the shared list global_ignores.txt is read too;
// names (and filtered words) added by command are appended to the player's
// own file.
extern int use_global_ignores;
extern int save_ignores;

const int MAX_IGNORES = 1000;
// A name holds at most 15 characters.
const int MAX_IGNORE_NAME = 16;

struct ignore_slot {
	char name[MAX_IGNORE_NAME];
	char type;	 // '0' everything, '1' private messages, '2' channels
	uint8_t used;
};

// Whole run.
extern ignore_slot ignore_table[MAX_IGNORES];
extern int ignore_count;
// Whole run: the sender of the last private message not ignored (at most
// 15 characters, empty at start).
extern char last_pm_sender[32];

// Start-up: the player's list, then the shared one when use_global_ignores.
void load_all_ignores();
// Reads one list file (a name of the configuration folder; `shared`: found
// as shared files are). Names longer than a slot are skipped.
void load_ignores_list(const char *name, int shared);
// 1 added, -1 already there, -2 the table is full. save: appended to the
// player's file.
int add_ignored_name(const char *name, int save, char type);
// 1 removed (the player's file rewritten), -1 not there.
int remove_ignored_name(const char *name);
// 1 when a slot of type '0', or of `type` ('1' or '2'), holds the name.
int is_name_ignored(const char *name, char type);
// The decision for one received line (starting with its colour byte): 1 to
// drop it. Adds the sender to tab completion and remembers the sender of a
// private message that is shown.
int is_line_ignored(const char *text, int len, uint8_t channel);
// Copies from text[start] into out (16 bytes) up to a stop byte of the set
// (0 blank ':'; 1 blank ':' colour code; 2 white space; 3 blank ':' ']';
// 4 blank '-' ':'), len or 15 characters; returns the count.
int copy_sender_word(const char *text, int len, int stop_set, int start, char *out);

// The console commands "ignore", "unignore" and "ignores"; return 1.
int cmd_ignore(char *text, int len);
int cmd_unignore(char *text, int len);
int cmd_ignores(char *text, int len);

#endif
