#include "effects/special_effects.h"

// Option.
int special_effects = 1;

// The effect engine arrives with the effects; until then the server's
// effects are not shown.
void handle_special_effect(uint8_t, const uint8_t *, int) {}
