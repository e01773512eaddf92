#include "chat/filter.h"

// Option.
int use_global_filters = 1;
int caps_filter = 1;

// The lists are read by the filter code when the game starts; before any
// list exists there is nothing to reload.
void load_all_filters()
{
}
