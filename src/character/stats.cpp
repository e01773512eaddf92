#include "character/stats.h"

attribute_names attributes;
int stats_win = -1;

// Per connection.
char knowledge_string[400] = "";

// The stats, knowledge and research records arrive with the character
// windows; until then these messages change nothing.
void get_your_stats(const uint8_t *, int) {}
void get_partial_stat(uint8_t, int32_t) {}
void update_research_rate() {}
void get_knowledge_list(int, const uint8_t *) {}
void add_knowledge(int) {}
