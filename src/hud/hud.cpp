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
int affichage_barres = 1;
// Options.
int view_analog_clock = 1;
int view_digital_clock = 1;
int show_game_seconds = 0;
int view_knowledge_bar = 1;
int show_stats_in_hud = 0;
int show_statbars_in_hud = 0;
int show_attr_boosted = 0;
int show_coord_2 = 0;
int rot_boussole = 0;
int always_enlarge_text = 1;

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

void set_last_heal(int) {}
void set_last_damage(int) {}
