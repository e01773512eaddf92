#include "render/textures.h"

// Whole run.
int last_texture = -2;

// Textures are registered and loaded by the cache's bind routines; until
// one has been loaded there is no GL texture to delete.
void unload_texture_cache()
{
}
