// Knowledge: what the character has learnt and is researching, from the
// list of every piece of knowledge of the language folder, and its tab of
// the statistics window. Main thread only.
#ifndef QV_CHARACTER_KNOWLEDGE_H
#define QV_CHARACTER_KNOWLEDGE_H

#include <cstdint>

const int KNOWLEDGE_LIST_SIZE = 1024;
const int KNOWLEDGE_NAME_SIZE = 41;

struct knowledge_entry {
	uint8_t category;
	uint16_t id;
	uint8_t unknown_colour; // not 0: shown in a colour of its own while unknown
	uint8_t valid;
	char name[KNOWLEDGE_NAME_SIZE];
};

// Whole run: the knowledge list of the language folder, read at start-up.
extern knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];
extern int knowledge_count;
// Groups the entries by category for the knowledge window.
void build_knowledge_categories();

// Whole run: the knowledge tab window, -1 while not created.
extern int knowledge_win;
// Fills the knowledge tab (knowledge_win) once it exists.
void fill_knowledge_window();

#endif
