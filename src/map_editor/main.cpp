/*
 * Brings the editor up once and takes it down once, leaving all repeated work to the main loop.
 * Main runs GTK's start, then init_stuff, whose steps lean on the ones before them: the GL window,
 * emptied tables, a blank map, and last the timer, tool windows and signal handlers. Control then
 * stays in the loop until end_editor, or another exit, ends the process.
 */
#include "map_editor/main.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <gtk/gtk.h>
#include <SDL/SDL.h>

#include "base/cache.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "engine/logging.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/browser.h"
#include "map_editor/confirm_window.h"
#include "map_editor/edit_window.h"
#include "render/font.h"
#include "map_editor/help_window.h"
#include "map_editor/lights.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/multi_select.h"
#include "map_editor/o3dow.h"
#include "map_editor/objects_2d.h"
#include "map_editor/particle_hooks.h"
#include "map_editor/particles_window.h"
#include "map_editor/replace_window.h"
#include "map_editor/tile_map.h"
#include "map_editor/tile_painting.h"
#include "map_editor/window_manager.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/textures.h"
#include "world/particles.h"
#include "world/q3d.h"

char exec_path[EXEC_PATH_SIZE];
int icons_text = -1;
int buttons_text = -1;

namespace
{

const int CACHE_SYSTEM_SIZE = 32;
const int NEW_MAP_TILES = 256;
const char log_folder[] = "log";
const char icons_file[] = "./textures/gamebuttons.bmp";
const char buttons_file[] = "./textures/buttons.bmp";

void init_gl_state()
{
	set_gl_state();
	set_key_repeat();
	qv_srand(static_cast<unsigned int>(qv_get_time()));
}

void clear_editor_tables()
{
	init_texture_cache();
	init_particles();
	init_q3d_cache();
	init_2d_obj_cache();
	clear_tile_list();
	clear_lights_list();
}

void init_empty_map()
{
	// new_map also records the blank map's fingerprint, so an untouched map counts as having no
	// unsaved changes.
	new_map(NEW_MAP_TILES, NEW_MAP_TILES);
	load_all_tiles();
	build_global_light_table();
	build_sun_pos_table();
	reset_material();
	init_lights();
	ec_init();
}

void load_interface()
{
	init_fonts();
	icons_text = load_texture_cached(icons_file, TEXTURE_INTERFACE);
	buttons_text = load_texture_cached(buttons_file, TEXTURE_INTERFACE);
}

void keep_exec_path()
{
	// getcwd fails when the path and its terminator need more than 256 bytes; the path is then
	// left empty rather than undefined.
	if (!getcwd(exec_path, sizeof(exec_path)))
		exec_path[0] = '\0';
}

void init_timer()
{
	if (!start_timer()) {
		LOG_ERROR("Couldn't initialize the timer: %s\n", SDL_GetError());
		SDL_Quit();
		exit(1);
	}
	SDL_EnableUNICODE(1);
}

// Each tool window starts hidden: created shown, then toggled.
void create_tool_windows()
{
	display_browser();
	toggle_window(browser_win);
	display_o3dow();
	toggle_window(o3dow_win);
	display_replace_window();
	toggle_window(replace_window_win);
	display_edit_window();
	toggle_window(edit_window_win);
	display_help_window();
	toggle_window(help_window_win);
	display_confirm_window();
	toggle_window(confirm_window_win);
}

} // namespace

void set_numeric_locale()
{
	// With a decimal comma, strtod would read "0.5" as 0. This must follow gtk_set_locale, which
	// takes the number format from the environment again.
	setlocale(LC_NUMERIC, "C");
}

void init_gtk()
{
	gtk_set_locale();
	int argc = 0;
	char **argv = nullptr;
	gtk_init(&argc, &argv);
}

void init_stuff()
{
	if (chdir("./") != 0)
		LOG_ERROR("Can't change to the current folder");
	set_numeric_locale();
	init_translatables();
	init_crc_tables();
	init_zip_archives();
	cache_system_init(CACHE_SYSTEM_SIZE);
	init_texture_cache();
	init_vars();
	read_config();
	file_check_datadir();
	init_zip_archives();
	init_gl();
	window_resize();
	init_gl_state();
	install_particle_hooks();
	// Must precede init_empty_map: new_map begins with destroy_map, which walks these tables.
	clear_editor_tables();
	init_empty_map();
	init_gl_extensions();
	load_interface();
	have_multitexture = 0;
	keep_exec_path();
	init_browser();
	// Ticks only queue events from here on; nothing moves until the main loop polls them.
	init_timer();
	create_tool_windows();
	load_help_document();
	reset_mult_obj();
	create_particles_window();
	install_end_signals();
	LOG_INFO("Editor started");
}

int Main()
{
	init_logging(log_folder);
	init_gtk();
	init_stuff();
	// Never returns, hence no return value here.
	start_rendering();
}

void end_editor()
{
	// Saves nothing: a caller that wants the map kept writes it first, as end_if_asked does. The
	// timer and particles go before SDL_Quit shuts down the library under them.
	destroy_map_tiles();
	stop_timer();
	end_particles();
	SDL_Quit();
	exit(0);
}
