/*
 * Forwards each time reading to a replaceable function pointer, which is never null because the
 * setters put the default back when given null.
 */
#include "platform/clock.h"

#include <SDL.h>

namespace
{
uint32_t sdl_ticks()
{
	return SDL_GetTicks();
}
tick_source current_source = sdl_ticks;

time_t c_library_time()
{
	return time(NULL);
}
wall_time_source current_time_source = c_library_time;

uint64_t monotonic_usec()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	// Whole microseconds only: 2 s and 5000999 ns give 2005000. Widening before the multiplication
	// keeps the product in 64 bits.
	return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}
usec_source current_usec_source = monotonic_usec;
} // namespace

uint32_t qv_get_ticks()
{
	return current_source();
}

void qv_set_tick_source(tick_source source)
{
	current_source = source ? source : sdl_ticks;
}

time_t qv_get_time()
{
	return current_time_source();
}

void qv_set_time_source(wall_time_source source)
{
	current_time_source = source ? source : c_library_time;
}

uint64_t qv_get_usec()
{
	return current_usec_source();
}

void qv_set_usec_source(usec_source source)
{
	current_usec_source = source ? source : monotonic_usec;
}
