// The main loop of the client and the values it keeps for everyone.
#ifndef QV_CLIENT_MAIN_LOOP_H
#define QV_CLIENT_MAIN_LOOP_H

#include <cstdint>

// Millisecond tick read once at the start of each pass of the main loop
// (0 before the first); caches compare their time stamps with it.
extern uint32_t cur_time;

#endif
