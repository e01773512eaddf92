#include "hud/hud_timer.h"

// Option.
int view_hud_timer = 1;

void hud_timer_tick() {}
