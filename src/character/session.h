// Session statistics: the experience the player gained per skill since the
// first stats of this server session ("Total") and since the last reset
// ("Session"), the largest and the last single gain, the time played and
// the tiles walked; large gains are announced in the console. Shown in the
// session tab of the statistics window. Time is cur_time. Main thread only.
#ifndef QV_CHARACTER_SESSION_H
#define QV_CHARACTER_SESSION_H

#include <cstdint>

// Option (whole run): a skill's experience gain of at least this much is
// announced in the console; 0 announces none.
extern int exp_log_threshold;

const int SESSION_SKILLS = 11; // the skill table's order, overall last

// Per server session.
extern uint32_t session_total_base[SESSION_SKILLS];
extern uint32_t session_reset_base[SESSION_SKILLS];
extern uint32_t session_max_gain[SESSION_SKILLS];
// Signed: a loss of experience is the last gain too, and shows as one.
extern int32_t session_last_gain[SESSION_SKILLS];
extern int session_started;
extern uint32_t session_start_time;
extern uint32_t session_reset_time;
extern int session_distance;

// After every whole stats record: a new server starts new baselines (and
// says so); back on the same server, the time spent disconnected is taken
// out of the "Session" time.
void reset_session_stats_if_new_server();
// One experience change of a skill (index of the skill table).
void add_session_exp(int skill, int32_t gain);
// The network code: the connection was lost at that tick (kept until the
// next whole stats record; a second loss before it keeps the first).
void note_session_disconnection(uint32_t ticks);
// The reset button's work: new "Session" baselines, gains, time, distance
// and the counters' session counts.
void reset_session_stats();

// Once per main-loop pass: a new cell of the player's actor adds one to
// the distance walked.
void update_session_distance();

// The spread-out layout's numbers: groups of three digits (1'234'567) and
// a rate per minute ("1'234.5 xp/mn").
void format_grouped(char *buffer, int size, uint32_t value);
void format_rate(char *buffer, int size, double rate);

// Whole run: the session tab window, -1 while not created.
extern int session_win;
// Fills the session tab (session_win) once it exists.
void fill_session_window();

#endif
