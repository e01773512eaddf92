// Program entry, main loop and shutdown of the client, and the values the
// main loop keeps for everyone.
#ifndef QV_CLIENT_MAIN_H
#define QV_CLIENT_MAIN_H

#include <cstdint>

// Millisecond tick read once at the start of each pass of the main loop
// (0 before the first); caches compare their time stamps with it.
extern uint32_t cur_time;
// Whole run: the mouse position in window pixels (x from the left, y from
// the top), updated on every mouse motion.
extern int mouse_x;
extern int mouse_y;

// Whole run: the main loop ends at the end of the pass once set (the quit
// keys and command, a map that is not a map, the rules and language
// windows); a restart of the client follows the shutdown when
// restart_required is above 0.
extern volatile int quit_requested;
extern volatile int restart_required;

// Sets the log level from the program arguments argv[1..argc-1]: whole
// arguments "--log_level=<word>", "-ll=<short word>" and "--debug"; the last
// matching one wins, an unknown word is ignored.
void parse_log_level_args(int argc, char **argv);

// Set once the start-up has chosen the window size for the video mode,
// just before SDL's video starts; never cleared.
extern int video_mode_set;
// Whole run: the interval of the periodic save, in milliseconds.
extern uint32_t auto_save_interval;

// Options (whole run): the frame-rate cap (0: none); the minutes between
// two periodic saves, kept in milliseconds in auto_save_interval.
extern int limit_fps;
extern int delai_sauve;

// The game clock from the server's NEW_MINUTE (per connection): the minute
// of the game day (0..359), the second of that minute (0..59) and the tick
// at which the next second is due.
extern int game_minute;
extern int16_t game_second;
extern uint32_t next_second_time;


#endif
