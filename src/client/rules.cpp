#include "client/rules.h"

// Whole run.
std::atomic<int> rules_countdown{0};

// The rules file and window arrive with the screens before the game; until
// then the server's request shows nothing.
void handle_display_client_window(uint8_t, const uint8_t *, int) {}
