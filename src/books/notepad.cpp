#include "books/notepad.h"

// Option.
float note_text_size = 0.8f;
// Whole run.
int notepad_win = -1;
note_tab note_tabs[MAX_NOTES];
int note_tab_count = 0;

// The tab stays empty until the window's own content exists.
void show_notepad_window()
{
}
