#include "effects/eye_candy_wrapper.h"

// The effect engine loads its textures when it starts; before that there
// are none to load again.
void ec_load_textures()
{
}
