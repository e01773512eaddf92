#include "hud/info_combat.h"

// Options.
int info_combat_console = 0;
int info_combat_float_msg = 0;

// The combat lines arrive with the HUD.
void process_info_combat(uint8_t, uint16_t, uint16_t, uint32_t) {}
