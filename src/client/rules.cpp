#include "client/rules.h"

// Whole run.
int rules_tab_window_id = -1;

// The tab stays empty until the window's own content exists.
void fill_rules_tab()
{
}
