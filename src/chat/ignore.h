// The ignore list: names whose lines are not shown. So far only its two
// options. Main thread only.
#ifndef QV_CHAT_IGNORE_H
#define QV_CHAT_IGNORE_H

// Options (whole run): the shared list global_ignores.txt is read too;
// names (and filtered words) added by command are appended to the player's
// own file.
extern int use_global_ignores;
extern int save_ignores;

// Start-up: the ignore lists.
void load_all_ignores();

#endif
