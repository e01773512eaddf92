#include "hud/minimap.h"

#include "gui/qvwindows.h"

namespace
{

// Edge of the minimap window at scale 1, in pixels.
const int minimap_base_size = 256;

} // namespace

// Whole run.
int minimap_win = -1;
float minimap_scale = 0.7f;
int minimap_win_x = 0;
int minimap_win_y = 0;
// Options.
int rotate_minimap = 1;
int pin_minimap = 0;
int minimap_lancement = 0;

// Only open_minimap_window creates the window, loading its textures as it
// does; while the window does not exist there is nothing to reload.
void load_minimap_textures()
{
}

void open_minimap_window()
{
	if (minimap_win < 0) {
		int size = static_cast<int>(minimap_base_size * minimap_scale);
		minimap_win = create_window("Minimap", -1, 0, minimap_win_x, minimap_win_y, size, size,
					    QVW_MOVABLE | QVW_ALPHA_BORDER);
	}
	show_window(minimap_win);
}
