// Combat information: each COMBAT_INFO event (critical hit, critical
// chance, dodge, damage by element, poison) becomes a line on the combat
// chat channel, a floating text over the actor concerned and entries of the
// combat-information counters. The options switch the lines and the floating
// texts on, the theme each kind within them; the counters change whatever
// they say. An unknown actor or kind is logged and dropped. Main thread only
// (the dispatcher).
#ifndef QV_HUD_INFO_COMBAT_H
#define QV_HUD_INFO_COMBAT_H

#include <cstdint>

// Options (whole run): combat information as console lines and as
// floating texts (each further limited by the theme's switches).
extern int info_combat_console;
extern int info_combat_float_msg;

// Event kinds of COMBAT_INFO (3 and 4 are known and ignored).
enum {
	INFO_COMBAT_CRITICAL_HIT = 0,
	INFO_COMBAT_CRITICAL_CHANCE = 1,
	INFO_COMBAT_DODGE = 2,
	INFO_COMBAT_COLD = 5,
	INFO_COMBAT_FIRE = 6,
	INFO_COMBAT_MAGIC = 7,
	INFO_COMBAT_LIGHT = 8,
	INFO_COMBAT_POISON = 9,
	INFO_COMBAT_LAST_KIND = 9
};

// COMBAT_INFO: the kind, the actor it happened to, the actor that caused
// it, and the damage or the poison doses.
void process_info_combat(uint8_t kind, uint16_t actor_id, uint16_t other_id, int32_t value);

#endif
