#include "character/knowledge.h"

// Whole run.
int knowledge_win = -1;

// The tab stays empty until the window's own content exists.
void fill_knowledge_window()
{
}
