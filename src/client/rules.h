// The game's rules: the rules file, the full-screen rules window before the
// game with its accept countdown, the rules tab of the help window, and the
// server's requests to show windows. Main thread; the 500 ms timer counts
// the countdown down.
#ifndef QV_CLIENT_RULES_H
#define QV_CLIENT_RULES_H

#include <atomic>
#include <cstdint>

// Whole run: the rules tab window of the help window, -1 while not
// created.
extern int rules_tab_window_id;
// Fills the rules tab (rules_tab_window_id) once it exists.
void fill_rules_tab();

// Half-seconds before the accept button shows; written by the timer too.
extern std::atomic<int> rules_countdown;

// DISPLAY_CLIENT_WINDOW kinds 1 (the rules tab, then rule numbers) and 2
// (u16 countdown seconds, the next window, then rule numbers); data holds
// the bytes after the kind, length their real count.
void handle_display_client_window(uint8_t kind, const uint8_t *data, int length);

#endif
