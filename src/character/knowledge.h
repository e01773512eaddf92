// Knowledge: what the character has learnt and is researching, its tab of
// the statistics window and the server's knowledge messages. Main thread
// only.
#ifndef QV_CHARACTER_KNOWLEDGE_H
#define QV_CHARACTER_KNOWLEDGE_H

#include <cstdint>

// Whole run: the knowledge tab window, -1 while not created.
extern int knowledge_win;
// Fills the knowledge tab (knowledge_win) once it exists.
void fill_knowledge_window();

// Server messages: the known-bits list (payload with its real length), one
// newly known entry, and the text of the last entry looked at (wrapped into
// knowledge_string, per connection).
void get_knowledge_list(int length, const uint8_t *payload);
void add_knowledge(int id);
extern char knowledge_string[400];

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
// Per connection: the research under way (for the HUD's knowledge bar):
// 1 while something is researched; the share done, 0 to 1; the time left
// as text (empty when unknown).
int is_researching();
float research_fraction();
void research_time_left_text(char *buffer, int size);

// Groups the entries by category for the knowledge window.
void build_knowledge_categories();

#endif
