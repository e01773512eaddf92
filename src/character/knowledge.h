// Knowledge: the books and lessons of knowledge.lst, which of them the
// character knows (a bit set at login, single ids later), their grouping in
// categories, the research under way with its time estimate, and the
// knowledge tab of the statistics window. Main thread only.
#ifndef QV_CHARACTER_KNOWLEDGE_H
#define QV_CHARACTER_KNOWLEDGE_H

#include <cstdint>

// Whole run: the knowledge tab window, -1 while not created.
extern int knowledge_win;
// Fills the knowledge tab (knowledge_win) once it exists.
void fill_knowledge_window();

// Server messages: the known-bits list (payload with its real length; ids
// 0 to 1023, the bytes after the first 128 are left), one newly known id,
// and the text of the last entry looked at (wrapped into knowledge_string,
// per connection).
void get_knowledge_list(int length, const uint8_t *payload);
void add_knowledge(int id);
extern char knowledge_string[400];

const int KNOWLEDGE_LIST_SIZE = 1024;
const int KNOWLEDGE_NAME_SIZE = 41;
const int KNOWLEDGE_LIST_BYTES = KNOWLEDGE_LIST_SIZE / 8;

struct knowledge_entry {
	uint8_t known;
	uint8_t hover; // display copies only
	char name[KNOWLEDGE_NAME_SIZE];
	uint8_t flag;   // not 0: shown light grey while not learnt
	uint8_t listed; // only listed entries belong to categories
	uint8_t category;
	uint16_t id;
	uint8_t selected; // display copies only
};

// Whole run: the knowledge list of the language folder, read at start-up.
extern knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];
extern int knowledge_count;

const int KNOWLEDGE_CATEGORIES = 30;
struct knowledge_category {
	uint8_t cat_id;
	char cat_name[100];
	uint8_t cat_hover;
	uint8_t cat_selected;
	int cat_count; // listed entries (a category may hold more than 255)
	int cat_known; // of them known
};
// The categories in use, packed at the front in increasing id, and their
// count; the selected slot (-1 none) and the display list, the copies of
// its listed entries in file order.
extern knowledge_category knowledge_categories[KNOWLEDGE_CATEGORIES];
extern int knowledge_category_count;
extern int selected_knowledge_category;
extern knowledge_entry knowledge_display[KNOWLEDGE_LIST_SIZE];
extern int knowledge_display_count;
// Groups the listed entries by category (after knowledge.lst is read and
// after every known-bits list); keeps the selection while it still exists.
void build_knowledge_categories();
// Selects a category slot; an index past the slots keeps the selection.
void select_knowledge_category(int index);
// Per run: the search text that highlights matching names (39 characters).
extern char knowledge_highlight[40];

// Per connection: the research under way (for the HUD's knowledge bar):
// 1 while something is researched; the share done, 0 to 1; the time left
// as text (empty while no estimate exists).
int is_researching();
float research_fraction();
void research_time_left_text(char *buffer, int size);
// After every stats message: the minutes per research point, from the
// points done since the last message (a new research starts from the
// character's reasoning and will). -1 until known.
void update_research_rate();
extern float research_rate;
// After a whole stats record: a research of a book this client does not
// list is announced once in the console.
void announce_unlisted_research();
// Forgets the research estimate and the last research announced.
void reset_research_estimate();

// The tab's handlers (knowledge_win).
int display_knowledge_handler(struct window_record *win);
int click_knowledge_handler(struct window_record *win, int mx, int my, uint32_t flags);
int mouseover_knowledge_handler(struct window_record *win, int mx, int my);

#endif
