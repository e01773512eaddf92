#include "hud/hud_timer.h"

// Option.
int view_hud_timer = 1;
