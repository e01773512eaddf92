// The quest log: entries the NPCs give, kept per player. Main thread only.
#ifndef QV_CHARACTER_QUEST_LOG_H
#define QV_CHARACTER_QUEST_LOG_H

// Adds the entry text[0, length) (terminated).
void add_quest_entry(const char *text, int length);
// Per player: the quest log file.
void load_quest_log();

#endif
