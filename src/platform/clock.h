// The one clock that time-dependent code reads: SDL's millisecond tick by
// default, the calendar time (seconds since the epoch, the C library's
// time() by default) that dates log lines and stamps, and a microsecond
// count (the monotonic clock by default, so that ages never run backwards
// when the system time is stepped) that the effect engine ages its
// particles by; tests install their own sources to drive any of them by
// hand.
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

typedef uint64_t (*usec_source)();

uint64_t qv_get_usec();
// A null source restores the monotonic clock.
void qv_set_usec_source(usec_source source);

#endif
