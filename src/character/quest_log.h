// The quest log: the quest entries the server sends, kept per player, and
// its tab of the statistics window. Main thread only.
#ifndef QV_CHARACTER_QUEST_LOG_H
#define QV_CHARACTER_QUEST_LOG_H

// Whole run: the quest log tab window, -1 while not created.
extern int questlog_win;
// Fills the quest log tab (questlog_win) once it exists.
void fill_quest_log_window();

// Adds the entry text[0, length) (terminated).
void add_quest_entry(const char *text, int length);
// Per player: the quest log file.
void load_quest_log();
// Shutdown: the entries.
void free_quest_log();

#endif
