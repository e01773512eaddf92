// The quest log: the quest entries the server sends. So far only its tab
// of the statistics window. Main thread only.
#ifndef QV_CHARACTER_QUEST_LOG_H
#define QV_CHARACTER_QUEST_LOG_H

// Whole run: the quest log tab window, -1 while not created.
extern int questlog_win;
// Fills the quest log tab (questlog_win) once it exists.
void fill_quest_log_window();

#endif
