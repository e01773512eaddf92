#include "character/quest_log.h"

// Whole run.
int questlog_win = -1;

// The tab stays empty until the window's own content exists.
void fill_quest_log_window()
{
}

// The entries and their file arrive with the quest log window.
void add_quest_entry(const char *, int) {}
void load_quest_log() {}

// No entry is kept yet: nothing to free.
void free_quest_log() {}
