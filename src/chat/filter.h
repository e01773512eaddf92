// Word filters: the player's local list and, when chosen, the global list
// of the data folder. Main thread only.
#ifndef QV_CHAT_FILTER_H
#define QV_CHAT_FILTER_H

// Option: the global list is used too.
extern int use_global_filters;

// Reloads the word filters (the global list only when use_global_filters).
void load_all_filters();

// Option: a line all in capitals is shown in lower case.
extern int caps_filter;

#endif
