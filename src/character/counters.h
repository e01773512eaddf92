// The player's counters (kills, harvests, ...), by category, for the
// session and in total. So far only the option that lets increments float
// over the player. Main thread only.
#ifndef QV_CHARACTER_COUNTERS_H
#define QV_CHARACTER_COUNTERS_H

// Option (whole run): counter increments of the categories chosen in
// floating_counter_mask also float over the player.
extern int floating_session_counters;

// Whole run: the counters tab window, -1 while not created.
extern int counters_win;
// Fills the counters tab (counters_win) once it exists.
void init_counters_window();
// Counts a kill or a death when an actor's health reaches 0.
struct actor;
void count_actor_death(actor *a);

#endif
