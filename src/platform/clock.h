// The one clock that time-dependent code reads: SDL's millisecond tick by
// default, and the calendar time (seconds since the epoch, the C library's
// time() by default) that dates log lines and stamps; tests install their
// own sources to drive either by hand.
#ifndef QV_PLATFORM_CLOCK_H
#define QV_PLATFORM_CLOCK_H

#include <cstdint>
#include <ctime>

typedef uint32_t (*tick_source)();

uint32_t qv_get_ticks();
// A null source restores SDL's tick.
void qv_set_tick_source(tick_source source);

typedef time_t (*wall_time_source)();

time_t qv_get_time();
// A null source restores time().
void qv_set_time_source(wall_time_source source);

#endif
