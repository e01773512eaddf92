// Session statistics: what the player gained since the session started.
// So far only the option that announces large experience gains. Main
// thread only.
#ifndef QV_CHARACTER_SESSION_H
#define QV_CHARACTER_SESSION_H

// Option (whole run): a skill's experience gain of at least this much is
// announced in the console; 0 announces none.
extern int exp_log_threshold;

// Once per main-loop pass: the distance walked this session.
void update_session_distance();

// Whole run: the session tab window, -1 while not created.
extern int session_win;
// Fills the session tab (session_win) once it exists.
void fill_session_window();

#endif
