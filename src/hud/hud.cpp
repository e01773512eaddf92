#include "hud/hud.h"

#include "render/gl_init.h"

namespace
{

const int game_hud_width = 64;
const int new_character_hud_width = 270;

} // namespace

// Whole run.
int hud_width = game_hud_width;
int hud_bottom_height = 49;

void setup_hud_for_mode(int mode)
{
	if (mode == HUD_MODE_NEW_CHARACTER) {
		hud_width = new_character_hud_width;
		set_projection_matrix();
		return;
	}
	// A switched-off HUD stays off.
	if (hud_width > 0)
		hud_width = game_hud_width;
	set_projection_matrix();
}
