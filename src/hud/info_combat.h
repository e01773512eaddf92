// Combat information: the server's combat texts turned into console lines,
// floating texts and counters. So far only the two options that switch
// the console lines and the floating texts on. Main thread only.
#ifndef QV_HUD_INFO_COMBAT_H
#define QV_HUD_INFO_COMBAT_H

#include <cstdint>

// Options (whole run): combat information as console lines and as
// floating texts (each further limited by the theme's switches).
extern int info_combat_console;
extern int info_combat_float_msg;

// COMBAT_INFO: a kind and three values.
void process_info_combat(uint8_t kind, uint16_t value1, uint16_t value2, uint32_t value3);

#endif
