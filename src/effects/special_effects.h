// The server's special effects (SEND_SPECIAL_EFFECT): a code with the actors
// or the tile involved; the code's sound at the caster and, with eye candy
// on, its effects. With eye candy off some codes keep a timed legacy slot,
// two of which are drawn directly with GL (sparks and a spiral). The handler
// keeps none of the effects it makes. Main thread only.
#ifndef QV_EFFECTS_SPECIAL_EFFECTS_H
#define QV_EFFECTS_SPECIAL_EFFECTS_H

#include <cstdint>

struct actor;

// Option: special effects are shown.
extern int special_effects;

// SEND_SPECIAL_EFFECT: the effect code and the bytes after it (length: their
// real count; at least 2, 4 for codes 0, 1, 2, 8, 10, 11, 6 for 25..60).
void handle_special_effect(uint8_t code, const uint8_t *data, int length);

// The legacy timed effects (eye candy off).
const int NUMBER_OF_SPECIAL_EFFECTS = 100;
struct special_effect
{
	uint16_t x, y; // the caster's tile at the start
	actor *owner;  // followed while drawn
	int timeleft;  // ms
	int lifetime;  // ms
	int type;      // the effect code
	int active;
	int last_time; // cur_time at the last ageing
};
// Per run: the slots.
extern special_effect sfx_markers[NUMBER_OF_SPECIAL_EFFECTS];
void add_special_effect(int type, uint16_t actor_id);
// Ages the slots; with draw set also draws them (after the scene).
void display_special_effects(int draw);

#endif
