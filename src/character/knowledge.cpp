#include "character/knowledge.h"

knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];
int knowledge_count = 0;

void build_knowledge_categories()
{
}
