#include "world/selection.h"

// Option.
int use_new_selection = 1;

actor *selected_actor = nullptr;
