// The game's rules: the rules file of the language folder, which the player
// must accept before playing, the full-screen rules window before the game
// with its accept countdown, the rules tab of the help window, and the
// server's requests to show windows. So far the acceptance kept in vd.cfg,
// the countdown, the file check of the start-up and empty windows. Main
// thread; the 500 ms timer counts the countdown down.
#ifndef QV_CLIENT_RULES_H
#define QV_CLIENT_RULES_H

#include <atomic>
#include <cstdint>

// Whole run: the player accepted the rules (saved in vd.cfg).
extern int has_accepted_rules;
// Whole run: half-seconds left before the rules can be accepted; the 500 ms
// timer counts it down while above 0.
extern std::atomic<int> rules_countdown;
// Whole run: the full-screen rules window, -1 while not created.
extern int rules_window_id;

// Reads the rules of the chosen language ("languages/<lang>/rules.xml",
// else the English ones); 1 when there are rules, 0 when none were found.
int load_rules();
// Makes the full-screen rules window (not shown), which leads to
// `next_window` once accepted `seconds` after it opened; returns its id.
int create_rules_root_window(int width, int height, int next_window, int seconds);

// Shutdown: frees the rules.
void free_rules();

// Whole run: the rules tab window of the help window, -1 while not
// created.
extern int rules_tab_window_id;
// Fills the rules tab (rules_tab_window_id) once it exists.
void fill_rules_tab();

// DISPLAY_CLIENT_WINDOW kinds 1 (the rules tab, then rule numbers) and 2
// (u16 countdown seconds, the next window, then rule numbers); data holds
// the bytes after the kind, length their real count.
void handle_display_client_window(uint8_t kind, const uint8_t *data, int length);

#endif
