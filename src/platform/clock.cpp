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
