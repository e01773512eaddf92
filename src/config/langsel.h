// The language selection window: a full-screen root window over the login
// background with a movable panel that lists the languages of
// "languages/langsel.xml" in file order, shows a note in the chosen
// language and saves the chosen code into the option `language`. Choosing
// another language than the current one asks for a restart (the string
// files are read once per run); keeping it goes on to the opening window
// (rules accepted) or the rules window. When the list cannot be read the
// panel says why and offers to keep the default language or to quit.
// Opened by the start-up when no language is set yet. Main thread only.
#ifndef QV_CONFIG_LANGSEL_H
#define QV_CONFIG_LANGSEL_H

#include <string>
#include <vector>

// One language of the file, ISO-8859-1; save and note may be empty.
struct langsel_entry {
	std::string code;
	std::string text;
	std::string save;
	std::string note;
	bool has_save;
};

// Whole run: the two windows (-1 when absent), the languages in file
// order, the default and the chosen one (indices, -1 for none), the error
// of the last failed read (empty when none), the note lines and colours.
extern int langsel_root_win;
extern int langsel_win;
extern std::vector<langsel_entry> langsel_list;
extern int langsel_default;
extern int langsel_chosen;
extern char langsel_error[64];
extern int langsel_note_lines;
extern float langsel_colours[4][3];
// Set once the window was closed with Save; vd.cfg keeps it.
extern int langsel_done;

// Reads "languages/langsel.xml" into the list; 1 when usable (a default
// language with a Save text), else 0 with langsel_error set.
int read_langsel_file();
// Reads the file and opens the window; always 1.
int create_langsel_window();
void free_langsel_list();

#endif
