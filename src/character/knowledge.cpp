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

// Per connection.
char knowledge_string[400] = "";

// The knowledge list arrives with its window; until then these messages
// change nothing.
void get_knowledge_list(int, const uint8_t *) {}
void add_knowledge(int) {}

// The research record arrives with the knowledge window's issue; until the
// server's research messages are kept, nothing is being researched.
int is_researching()
{
	return 0;
}

float research_fraction()
{
	return 0.0f;
}

void research_time_left_text(char *buffer, int size)
{
	if (buffer && size > 0)
		buffer[0] = '\0';
}
