// The special effects of spells and events (the older effects, drawn
// without the effect engine). Main thread only.
#ifndef QV_EFFECTS_SPECIAL_EFFECTS_H
#define QV_EFFECTS_SPECIAL_EFFECTS_H

#include <cstdint>

// Option: special effects are shown.
extern int special_effects;

// SEND_SPECIAL_EFFECT: the effect code and the bytes after it (length: their
// real count; at least 2, 4 for codes 0, 1, 2, 8, 10, 11, 6 for 25..60).
void handle_special_effect(uint8_t code, const uint8_t *data, int length);

#endif
