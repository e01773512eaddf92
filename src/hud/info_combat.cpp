#include "hud/info_combat.h"

// Options.
int info_combat_console = 0;
int info_combat_float_msg = 0;
