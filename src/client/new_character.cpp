#include "client/new_character.h"

// Whole run.
int newchar_win = -1;

// The creation screen arrives with the screens before the game; until then
// there is no window to build and no answer to show.
void create_newchar_window() {}
void create_char_ok() {}
void create_char_not_ok(const char *, int) {}
