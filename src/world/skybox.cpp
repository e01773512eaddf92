#include "world/skybox.h"

// The sky's textures and star lists are made from the sky definitions,
// which the sky reads at start-up; before that there is nothing to build.
void skybox_init_gl()
{
}
