#include "effects/special_effects.h"

// Option.
int special_effects = 1;
