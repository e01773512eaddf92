#include "map_editor/particles_window.h"

#include "map_editor/window_manager.h"

int particles_window = -1;
int view_particles_window = 0;
particle_def def;

void create_particles_window()
{
}

void toggle_particles_window()
{
	if (particles_window >= 0)
		toggle_window(particles_window);
}

void particles_win_zoomin()
{
}

void particles_win_zoomout()
{
}

void particles_win_move_preview(float)
{
}
