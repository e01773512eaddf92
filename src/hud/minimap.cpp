#include "hud/minimap.h"

// Whole run.
int minimap_win = -1;

// Only open_minimap_window creates the window, loading its textures as it
// does; while the window does not exist there is nothing to reload.
void load_minimap_textures()
{
}
