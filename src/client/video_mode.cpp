/*
 * Rebuilds the GL side of the game around a new window. set_new_video_mode stores the wanted mode,
 * lets go of the textures and vertex buffers, runs the same open_game_video as at start-up, and
 * then has the owners of GL resources set theirs up again.
 */
#include "client/video_mode.h"

#include "base/cache.h"
#include "books/books.h"
#include "config/qvconfig.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/bbox_tree.h"
#include "world/lights.h"
#include "world/q3d.h"
#include "world/scene.h"
#include "world/skybox.h"

namespace
{

void free_mesh_vertex_buffers()
{
	if (!use_vertex_buffers || !cache_q3d)
		return;
	for (int i = 0; i < cache_q3d->num_items; i++) {
		cache_item *item = cache_q3d->items[i];
		if (item && item->data)
			free_q3d_vertex_data(item->data);
	}
}

// A negative id means no window; storing -1 keeps a later call from destroying the same id twice.
void destroy_book_window(int *window_id)
{
	if (*window_id < 0)
		return;
	destroy_window(*window_id);
	*window_id = -1;
}

} // namespace

void open_game_video()
{
	init_video();
	load_minimap_textures();
	check_options();
}

void set_new_video_mode(int want_full_screen, int mode)
{
	full_screen = want_full_screen;
	video_mode = mode;

	// Both releases come before open_game_video, while the GL names still belong to the context
	// that made them.
	unload_texture_cache();
	free_mesh_vertex_buffers();
	open_game_video();
	set_projection_matrix();
	init_lights();
	disable_local_lights();
	reset_material();
	read_cursor_bitmap();
	make_cursors();
	set_current_cursor(current_cursor);
	ec_load_textures();
	setup_hud_for_mode(HUD_MODE_KEEP);
	new_minute();
	set_all_intersect_update_needed(main_bbox_tree);
	skybox_init_gl();
	resize_root_windows(window_width, window_height);
	check_options();
	map_textures_stale = 1;
	destroy_book_window(&book_paper_win);
	destroy_book_window(&book_two_page_win);
	free_books();
}
