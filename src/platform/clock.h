// The one clock that time-dependent code reads: SDL's millisecond tick by
// default; tests install their own source to drive time by hand.
#ifndef QV_PLATFORM_CLOCK_H
#define QV_PLATFORM_CLOCK_H

#include <cstdint>

typedef uint32_t (*tick_source)();

uint32_t qv_get_ticks();
// A null source restores SDL's tick.
void qv_set_tick_source(tick_source source);

#endif
