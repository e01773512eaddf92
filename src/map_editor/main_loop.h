// The editor's timer and main loop.
//
// The timer runs on SDL's timer thread and does nothing but keep its ideal
// clock (my_timer_clock: the tick of the first call, then 20 ms further
// each call) and post user event 0. Its interval keeps the 20 ms cadence
// from that clock, so a late tick is followed by a shorter one, never
// below 10 ms. Everything the tick moves (the particle systems every third
// tick, the water noise every third particle step, the water drift and
// the camera) runs on the main thread in timer_tick, when the event
// handler receives that event: the particle systems, their lights and the
// water noise are read by the drawing without a lock.
//
// One pass of the loop (main_loop_pass): the tick, every pending SDL
// event, the map point under the mouse, a frame when the limiter allows
// one (else a 1 ms sleep), the auto-save when it is due, and the GTK
// events. The loop itself has no end: the editor ends from its
// save-before-quit window, or on SIGTERM, SIGINT or SIGHUP (the terminal
// closed; SDL would make the first two a window close), which write the
// map to AUTO_SAVE_FILE first when it has unsaved changes; a GTK dialog
// that is open meanwhile does not hold the end back. A lost X display
// (its X IO error handler, put before SDL's and GTK's) and a failed video
// restart write that file too before the editor ends.
//
// The limiter divides 800, not 1000, by the milliseconds since the last
// frame: with limit_fps 60 a frame comes once 14 ms have passed, about 71
// frames a second.
#ifndef QV_MAP_EDITOR_MAIN_LOOP_H
#define QV_MAP_EDITOR_MAIN_LOOP_H

#include <cstdint>

#include "platform/frame_clock.h"

// The user event the timer posts.
const int TIMER_EVENT_CODE = 0;
const uint32_t TIMER_FIRST_MS = 13;
const uint32_t TIMER_RHYTHM_MS = 20;
const uint32_t TIMER_MIN_MS = 10;
const char AUTO_SAVE_FILE[] = "maps/Autosave.qvm";

// Whole run, main thread: cur_time, the tick read at the start of each pass,
// and last_time, the tick of the last pass that drew a frame, are the frame
// clock of platform/frame_clock.h, defined in main_loop.cpp.
// Options (whole run): the frame limit (0: none; the effect engine reads
// it too) and the auto-save interval in milliseconds (0: off); the tick of
// the last auto-save.
extern int limit_fps;
extern int auto_save_time;
extern uint32_t last_auto_save;
// Timer thread only: the ideal tick of the current timer call.
extern uint32_t my_timer_clock;
// Main thread: the tick dividers, and the drift of the water texture.
extern int normal_animation_timer;
extern int lake_waves_timer;
extern float water_movement_u;
extern float water_movement_v;

// The SDL timer callback (first armed with 13 ms); returns the next
// interval.
uint32_t my_timer(uint32_t interval, void *param);
// That interval: the ideal clock + 20 - now, at least 10 (signed, so a
// tick that came late gives a short interval, not a huge one).
uint32_t next_timer_interval(uint32_t ideal_clock, uint32_t now);
// Forgets the timer's clock, so that its next call starts it again.
void reset_timer_clock();
// Starts the timer subsystem and the timer; 0 when SDL refuses either.
int start_timer();
void stop_timer();

// What user event 0 does, on the main thread.
void timer_tick();
// 1 when a frame is due at now after the frame drawn at last.
int frame_due(uint32_t now, uint32_t last, int limit);
// 1 when the auto-save is due at now (and then its time is taken).
int take_auto_save(uint32_t now);
// Runs GTK until it has nothing pending.
void pump_gtk();

// Takes SIGTERM, SIGINT and SIGHUP over from SDL (after SDL_Init) and
// looks at them from GTK's loop as well; puts the auto-save before the X
// IO error handlers of SDL and GTK (after both have started).
void install_end_signals();
// Puts the auto-save before the X IO error handler in place, again as
// soon as SDL's video restarts (its end puts back the handler it found).
void keep_lost_display_handler();
// The editor is ending for that reason ("Ended by a signal", ...): a map
// with unsaved changes is written to AUTO_SAVE_FILE, and the outcome
// logged.
void auto_save_before_end(const char *reason);
// After SIGTERM, SIGINT or SIGHUP: the unsaved map auto-saved, then the
// end.
void end_if_asked();
void main_loop_pass();
[[noreturn]] void start_rendering();

#endif
