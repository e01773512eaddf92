#include "map_editor/particles_window.h"

int particles_window = -1;

void create_particles_window()
{
}
