#include "character/astrology.h"

// No astrology text is kept yet: nothing to free.
void free_astrology_text() {}
