#include "character/quest_log.h"

// The quest log window and its file arrive with the character windows.
void add_quest_entry(const char *, int) {}
void load_quest_log() {}
