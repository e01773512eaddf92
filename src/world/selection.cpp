#include "world/selection.h"

// Option.
int use_new_selection = 1;

actor *selected_actor = nullptr;

int read_mouse_now = 0;

// The colour picking arrives with the scene's selection pass; until then
// nothing is registered.
void add_selection(int, int) {}

int selected_id = -1;
int selected_kind = 4;
