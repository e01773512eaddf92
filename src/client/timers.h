// The client core's two SDL timers. main_timer (first after 13 ms, then in a
// 20 ms rhythm, never under 10 ms) ticks the sound objects (the items'
// pending uses age on the main loop instead, which owns the records) and
// asks the main loop for a particle update every few ticks:
// one per (threshold + 1) ticks, three at the least, more apart while the
// main loop is busy polling events. misc_timer (every 500 ms) keeps the
// connection alive, asks the server for the periodic save ("#sauve", every
// delai_sauve minutes while connected) and counts the rules' and the
// updater's countdowns down.
//
// Both run on SDL's timer thread: they only read flags of the main thread,
// post user events and send through the locked send path. The shutdown
// removes them before it tears down anything they call.
#ifndef QV_CLIENT_TIMERS_H
#define QV_CLIENT_TIMERS_H

#include <atomic>
#include <cstdint>

// Timer-thread state (written by the timers; tests reset it).
extern int particle_tick_count;
extern int particle_tick_threshold;
extern uint32_t timer_expected_tick;
extern uint32_t last_save_time;
// 1 from the posting of a particle update event until the main thread
// handled it: the 20 ms timer posts no other meanwhile, so that a busy main
// loop never finds SDL's small event queue full of them (a full queue
// drops the window's close and a SIGTERM's quit).
extern std::atomic<int> particle_event_pending;
// False until main_timer ran since start_timers: its first run sets the
// rhythm.
extern bool main_timer_started;

// SDL timer callbacks; they return the next interval in ms.
uint32_t main_timer(uint32_t interval, void *param);
uint32_t misc_timer(uint32_t interval, void *param);

// Starts both timers (the SDL timer subsystem must run); 1 when both run.
int start_timers();
// Removes both; running ones have finished when this returns.
void remove_timers();

#endif
