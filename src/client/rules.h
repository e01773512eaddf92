// The game's rules: the rules file of the language folder, which the player
// must accept before playing, and the windows that show it. So far the
// acceptance kept in vd.cfg, the countdown before the accept button shows,
// the file check of the start-up, the full-screen rules window and the rules
// tab of the help window. Main
// thread only; the countdown is also counted down by the 500 ms timer.
#ifndef QV_CLIENT_RULES_H
#define QV_CLIENT_RULES_H

#include <atomic>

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

#endif
