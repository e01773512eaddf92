// The game's rules: the full-screen rules window before the game and the
// rules tab of the help window. So far only that tab. Main thread only.
#ifndef QV_CLIENT_RULES_H
#define QV_CLIENT_RULES_H

// Whole run: the rules tab window of the help window, -1 while not
// created.
extern int rules_tab_window_id;
// Fills the rules tab (rules_tab_window_id) once it exists.
void fill_rules_tab();

#endif
