// The textures the game's windows draw with, for the benchmarks that draw
// them: the fonts and the HUD's texture, over the window of bench_window.h.
#ifndef QV_BENCH_BENCH_HUD_WINDOW_H
#define QV_BENCH_BENCH_HUD_WINDOW_H

#include "bench_window.h"
#include "hud/hud.h"
#include "render/font.h"

// The fonts and the HUD's texture, which the windows draw with.
inline bool load_window_textures()
{
	if (init_fonts() != 1 || load_font_textures() != 1)
		return false;
	load_hud_texture();
	return true;
}

#endif
