#include "character/knowledge.h"

knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];
int knowledge_count = 0;

void build_knowledge_categories()
{
}

// Whole run.
int knowledge_win = -1;

// The tab stays empty until the window's own content exists.
void fill_knowledge_window()
{
}
