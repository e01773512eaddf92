#include "platform/clock.h"

#include <SDL.h>

namespace
{
uint32_t sdl_ticks()
{
	return SDL_GetTicks();
}
tick_source current_source = sdl_ticks;
} // namespace

uint32_t qv_get_ticks()
{
	return current_source();
}

void qv_set_tick_source(tick_source source)
{
	current_source = source ? source : sdl_ticks;
}
