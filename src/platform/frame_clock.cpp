/*
 * Both ticks start at 0 and are plain, unlocked globals.
 */
#include "platform/frame_clock.h"

uint32_t cur_time = 0;
uint32_t last_time = 0;
