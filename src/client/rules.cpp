#include "client/rules.h"

// Whole run.
int rules_tab_window_id = -1;
std::atomic<int> rules_countdown{0};

// The tab stays empty until the window's own content exists.
void fill_rules_tab()
{
}

// The rules file and window arrive with the screens before the game; until
// then the server's request shows nothing.
void handle_display_client_window(uint8_t, const uint8_t *, int) {}
