// The player's counters (kills, harvests, ...), by category, for the
// session and in total. So far only the option that lets increments float
// over the player. Main thread only.
#ifndef QV_CHARACTER_COUNTERS_H
#define QV_CHARACTER_COUNTERS_H

// Option (whole run): counter increments of the categories chosen in
// floating_counter_mask also float over the player.
extern int floating_session_counters;

// Shutdown: frees the counters.
void cleanup_counters();

// Shutdown: the quest log and the astrology texts.
void free_quest_log();
void free_astrology_text();

// Whole run: the counters tab window, -1 while not created.
extern int counters_win;
// Fills the counters tab (counters_win) once it exists.
void init_counters_window();

#endif
