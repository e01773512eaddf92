/*
 * Defines the shared tick, zero until main_loop_pass first sets it.
 */
#include "client/main_loop.h"

uint32_t cur_time = 0;
