// The demo island as the benchmarks that draw the world load it, over the
// window of bench_window.h: the caches the world's modules start with, the
// map with its lights and the sun's tables, drawn by the stencil techniques
// (no frame buffers, no cloud shadows), and a stand-in own actor on a tile.
// What else a benchmark's frame needs (the shaders, the effects, the HUD's
// windows) it starts between start_world_modules and load_demo_island.
#ifndef QV_BENCH_BENCH_WORLD_H
#define QV_BENCH_BENCH_WORLD_H

#include <GL/gl.h>

#include "actors/actors.h"
#include "base/cache.h"
#include "platform/frame_clock.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "text/translate.h"
#include "world/bbox_tree.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world/shadows.h"

#include "bench_window.h"

// The caches and tables every world module needs before anything loads.
inline void start_world_modules()
{
	cache_system_init(16);
	init_translatables();
	init_q3d_cache();
}

// False when the map did not load (the data tree is not built).
inline bool load_demo_island()
{
	main_bbox_tree = build_bbox_tree();
	build_sun_pos_table();
	build_global_light_table();
	init_lights();
	reset_material();
	cur_time = 1;
	change_map("./maps/demo");
	GLint stencil = 0;
	glGetIntegerv(GL_STENCIL_BITS, &stencil);
	have_stencil = stencil > 0;
	use_frame_buffer = use_shadow_mapping = clouds_shadows = 0;
	shadows_on = 1;
	return map_loaded == 1;
}

// The own actor the camera follows, standing on the tile.
inline void place_stand_in(actor &stand_in, int tile_x, int tile_y)
{
	stand_in.scale = 1;
	stand_in.attached_actor = -1;
	stand_in.tile_x = tile_x, stand_in.tile_y = tile_y;
	stand_in.pos_x = tile_x * 0.5f, stand_in.pos_y = tile_y * 0.5f;
	own_actor = &stand_in;
}

#endif
