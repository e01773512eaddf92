// Program entry, main loop and shutdown of the client, and the values the
// main loop keeps for everyone.
#ifndef QV_CLIENT_MAIN_H
#define QV_CLIENT_MAIN_H

#include <cstdint>

// Millisecond tick read once at the start of each pass of the main loop
// (0 before the first); caches compare their time stamps with it.
extern uint32_t cur_time;

// Sets the log level from the program arguments argv[1..argc-1]: whole
// arguments "--log_level=<word>", "-ll=<short word>" and "--debug"; the last
// matching one wins, an unknown word is ignored.
void parse_log_level_args(int argc, char **argv);

#endif
