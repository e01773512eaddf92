/*
 * Brings the client up in three phases that init_stuff chains: what the loading window itself
 * needs, then the rows of loading_steps one after the other, then the choice of the first window
 * shown. The phases hand each other no values; they share globals such as lang, language_chosen,
 * sound_config_loaded and the window size, so a step relies on what earlier ones left there. Steps
 * return nothing either, so one that cannot go on logs the error, prints it and leaves through
 * quit_sdl_and_exit.
 */
#include "client/init.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <SDL/SDL.h>
#include <SDL/SDL_net.h>
#include <unistd.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/cache.h"
#include "base/qvloggingwrapper.h"
#include "books/books.h"
#include "books/dialogues.h"
#include "books/encyclopedia.h"
#include "books/server_popup.h"
#include "character/knowledge.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/aliases.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "client/bin_cfg.h"
#include "client/loading_window.h"
#include "client/login.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/opening.h"
#include "client/rules.h"
#include "client/servers.h"
#include "client/timers.h"
#include "client/video_mode.h"
#include "config/keys.h"
#include "config/langsel.h"
#include "config/option_callbacks.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/cursors.h"
#include "gui/named_colours.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "items/items.h"
#include "platform/clipboard.h"
#include "platform/video_start.h"
#include "world/bbox_tree.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/image_loading.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "updater/update.h"
#include "world/lights.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/shadows.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "world/weather.h"

namespace
{

// Sheets are numbered from 1 and stored at their own number, so items_text needs at least 81
// entries and portraits_tex 17.
const int item_icon_sheets = 80;
const int portrait_sheets = 16;
const int cursor_arrow = 7;
const int texture_mode_login = 2;
const int console_colour = 24;
const uint8_t console_channel = 3;
const size_t console_line_size = 300;
const int rules_seconds = 15;
const size_t knowledge_line_size = 255;

[[noreturn]] void quit_sdl_and_exit(int code)
{
	SDL_Quit();
	exit(code);
}

// The format must hold exactly one string conversion, for value; a result of more than 299
// characters is cut at the end.
void print_to_console(const char *format, const char *value)
{
	char line[console_line_size];
	safe_snprintf(line, sizeof(line), format, value);
	append_chat_text_colored(console_colour, console_channel, line, -1);
}

void step_opengl()
{
	LOG_DEBUG("Init extensions.");
	init_gl_extensions();
	LOG_DEBUG("Init extensions done");
	LOG_DEBUG("Init eyecandy");
	ec_init();
	LOG_DEBUG("Init eyecandy done");
	check_options();
}

void step_random()
{
	srand(static_cast<unsigned>(time(NULL)));
}

void step_lists()
{
	read_harvestable_list();
	read_entrable_list();
	load_knowledge_list();
}

void step_cursors()
{
	read_cursor_bitmap();
	make_cursors();
	set_current_cursor(cursor_arrow);
}

void step_particles()
{
	// A tree that already exists is kept, so one built earlier is neither replaced nor leaked.
	if (!main_bbox_tree)
		main_bbox_tree = build_bbox_tree();
	init_particles();
}

void step_audio()
{
	load_sound_config("sound/sound_config.xml");
}

void step_actor_defs()
{
	LOG_DEBUG("Init actor defs");
	load_actor_defs();
	LOG_DEBUG("Init actor defs done");
}

void step_lights()
{
	LOG_DEBUG("Init lights");
	build_global_light_table();
	build_sun_pos_table();
	reset_material();
	init_lights();
	disable_local_lights();
	LOG_DEBUG("Init done");
}

// Does no work but keeps its row in the table: without its 4 percent the bar would end at 96.
void step_nothing()
{
}

void step_weather()
{
	weather_init();
	compute_exp_level_table();
}

void step_icons()
{
	load_texture_cached("./textures/divers.dds", 0);
	// The HUD and the icon bar draw with the handles kept here.
	load_icons_texture();
	load_hud_texture();
}

void step_textures()
{
	load_texture_cached("textures/console.dds", 0);
}

// Fills slots 1..count of `handles` with the sheets that exist.
void load_texture_sheets(const char *format, int count, int *handles)
{
	// Sheet 3 of the item icons is looked up as textures/items3.dds. A missing sheet leaves its
	// slot as it was and does not stop the loop, so gaps in the numbering are allowed; found only
	// serves the lookup.
	for (int n = 1; n <= count; n++) {
		char name[64], found[128];
		safe_snprintf(name, sizeof(name), format, n);
		if (check_image_name(name, sizeof(found), found))
			handles[n] = load_texture_cached(name, 0);
	}
}

void step_item_textures()
{
	load_texture_sheets("textures/items%d.dds", item_icon_sheets, items_text);
}

void step_portraits()
{
	load_texture_sheets("textures/portraits%d.dds", portrait_sheets, portraits_tex);
}

void step_other_textures()
{
	load_texture_cached("maps/legend.dds", 0);
	// The cloud shadows the ground, 2D and 3D objects are drawn with.
	ground_detail_text = load_texture_cached("textures/ground_detail.dds", 0);
	load_login_textures();
	load_spells_xml();
}

void step_network()
{
	if (SDLNet_Init() < 0) {
		LOG_ERROR("%s: %s\n", net_str, SDLNet_GetError());
		fprintf(stderr, "%s: %s\n", net_str, SDLNet_GetError());
		SDLNet_Quit();
		quit_sdl_and_exit(2);
	}
}

// Only brings up SDL's timer subsystem; the client's own timers start in step_display, which
// therefore has to come after this step.
void step_timers()
{
	if (SDL_InitSubSystem(SDL_INIT_TIMER) < 0) {
		LOG_ERROR("%s: %s\n", timer_fail_str, SDL_GetError());
		fprintf(stderr, "%s: %s\n", timer_fail_str, SDL_GetError());
		quit_sdl_and_exit(1);
	}
}

void step_encyclopedia()
{
	char path[128];
	// read_config has filled lang by now, with "fr" if the ini file named no language, which gives
	// languages/fr/Encyclopedia/index.xml and not a path with an empty folder name.
	safe_snprintf(path, sizeof(path), "languages/%s/Encyclopedia/index.xml", lang);
	load_encyclopedia_file(path);
	read_key_bindings();
	init_buddy_list();
	load_channel_names();
	if (autoupdate)
		init_update();
	if (!load_rules()) {
		LOG_ERROR("%s", notfound_str);
		fprintf(stderr, "%s\n", notfound_str);
		quit_sdl_and_exit(3);
	}
	init_skill_exp_pointers();
	init_books();
}

void step_display()
{
	// A display that refuses gamma (Xvfb, some drivers) only logs it.
	if (!disable_gamma_adjust && SDL_SetGamma(gamma_var, gamma_var, gamma_var) < 0)
		LOG_WARNING("Unable to set the display gamma: %s", SDL_GetError());
	if (!start_timers()) {
		LOG_ERROR("%s: %s\n", timer_fail_str, SDL_GetError());
		fprintf(stderr, "%s: %s\n", timer_fail_str, SDL_GetError());
		quit_sdl_and_exit(1);
	}
	print_to_console(datadir_location_str, datadir);
	if (check_configdir())
		print_to_console(config_location_str, get_path_config());
}

void step_opening_window()
{
	create_opening_root_window(window_width, window_height);
	if (windowed_chat == 2)
		show_chat_window();
	init_console_commands("commands.lst");
	load_text_aliases();
}

// Everything before the loading window: the data folder, the chat history,
// the server profile, the settings and options, SDL and the game's video,
// the caches and fonts, the themes and the root windows.
void init_before_loading_window()
{
	// The foundation's full-screen toggle calls up into the options.
	install_full_screen_listener();
	// Relative paths such as sound/sound_config.xml and ./textures/divers.dds count from here. A
	// failure is only logged, and the later loaders then look in the folder the program was
	// started from.
	if (chdir(datadir) != 0)
		LOG_ERROR("%s() chdir(\"%s\") failed: %s\n", "init_stuff", datadir, strerror(errno));
	init_crc_tables();
	init_zip_archives();
	init_chat_history();
	load_server_list("servers.lst");
	select_server_profile();
	init_sound_lists();
	read_config();
	// Applied after the ini file, so that a command line option wins over the stored one;
	// options_loaded follows when both have been read.
	apply_command_line_options();
	options_loaded();
	file_check_datadir();
	xml_register_qv_input_callbacks();
	init_chat_window_channels();
	init_named_colours();
	init_fonts();
	set_window_size_for_video_mode(full_screen, video_mode);
	video_mode_set = 1;
	load_translatables();

	if (start_sdl_video() < 0) {
		LOG_ERROR("%s: %s\n", nosdl_str, SDL_GetError());
		fprintf(stderr, "%s: %s\n", nosdl_str, SDL_GetError());
		quit_sdl_and_exit(1);
	}
	open_game_video();
	clipboard_init();
	SDL_WM_SetCaption(w_principal_str, "Valdrune");
	cmd_glinfo("", 0);

	cache_system_init(32);
	init_texture_cache();
	init_q3d_cache();
	if (load_font_textures() != 1) {
		LOG_ERROR("%s\n", fataldataerror_str);
		fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, fataldataerror_str);
		quit_sdl_and_exit(1);
	}
	add_font_choices();
	load_mapinfo_list();
	scan_themes();
	load_theme(titre_theme);

	create_game_root_window(window_width, window_height);
	create_console_window(window_width, window_height);
	create_map_root_window(window_width, window_height);
	create_login_root_window(window_width, window_height);
}

// After the loading window: the sound on or off, then the language window,
// the opening window with the connection or the rules, the reflection's
// frame buffer and the sky's GL state.
void init_after_loading_window()
{
	// Without a sound configuration the option itself is cleared too, so that later code reading
	// enable_sound finds the sound off.
	if (sound_config_loaded) {
		turn_sound_on();
	} else {
		enable_sound = 0;
		turn_sound_off();
	}
	destroy_loading_win();
	// read_config clears language_chosen when the ini file named no language. This test comes
	// first, so on such a start neither the rules window nor the connection is begun here, even if
	// has_accepted_rules is set.
	if (!language_chosen) {
		// The first start: the language window leads on to the rules or
		// the opening window itself.
		create_langsel_window();
	} else if (has_accepted_rules) {
		show_window(opening_root_win);
		connect_to_server();
	} else {
		create_rules_root_window(window_width, window_height, opening_root_win, rules_seconds);
		show_window(rules_window_id);
	}
	if (use_frame_buffer)
		change_reflection_framebuffer_size(window_width, window_height);
	skybox_init_gl();
	reset_popup_list();
	LOG_DEBUG("Init done!");
}

} // namespace

// Rows run from top to bottom, and some depend on earlier ones: step_timers must precede
// step_display, for example. The percents add up to exactly 100, so a new row has to take its
// share from others; update_loading_win logs and clamps a total above 100.1.
const loading_step loading_steps[] = {
	{init_opengl_str, 5, step_opengl},
	{init_random_str, 4, step_random},
	{load_ignores_str, 1, load_all_ignores},
	{load_filters_str, 2, load_all_filters},
	{load_lists_str, 2, step_lists},
	{load_cursors_str, 5, step_cursors},
	{bld_glow_str, 3, init_glow_colours},
	{init_lists_str, 2, init_actors_list},
	{"init particles", 4, step_particles},
	{init_audio_str, 1, step_audio},
	{init_actor_defs_str, 4, step_actor_defs},
	{load_map_tiles_str, 4, load_map_tiles},
	{init_lights_str, 4, step_lights},
	{init_logs_str, 4, step_nothing},
	{read_config_str, 2, read_bin_cfg},
	{init_weather_str, 3, step_weather},
	{load_icons_str, 4, step_icons},
	{load_textures_str, 4, step_textures},
	{"init item textures", 5, step_item_textures},
	{"init portraits", 5, step_portraits},
	{"init textures", 5, step_other_textures},
	{init_network_str, 5, step_network},
	{init_timers_str, 5, step_timers},
	{load_encyc_str, 5, step_encyclopedia},
	{init_display_str, 5, step_display},
	{prep_op_win_str, 7, step_opening_window},
};
const int loading_step_count = sizeof(loading_steps) / sizeof(loading_steps[0]);

void init_stuff()
{
	init_before_loading_window();
	create_loading_win(window_width, window_height, 0);
	for (int i = 0; i < loading_step_count; i++) {
		// The text and the share go up before the work, so the window names the step that is
		// running and the bar already includes it: 5 percent shows while step_opengl still works.
		update_loading_win(loading_steps[i].text, static_cast<float>(loading_steps[i].percent));
		loading_steps[i].work();
	}
	init_after_loading_window();
}

void read_config()
{
	// The ini file lives in the profile's folder.
	if (!read_qv_ini()) {
		fprintf(stderr, "Failure reading vd.ini\n");
		LOG_ERROR("Failure reading vd.ini");
		quit_sdl_and_exit(1);
	}
	if (lang[0] == '\0') {
		// Remembered for init_after_loading_window, which then opens the language window; the
		// default serves the texts and paths needed until the player has chosen.
		language_chosen = 0;
		my_strcp(lang, "fr");
		LOG_INFO("No language set so defaulting to [%s] and using language selection window", lang);
	}
	if (login_password[0])
		sync_password_stars();
	else if (login_name[0])
		login_active_field = 1;
}

void load_knowledge_list()
{
	// Cleared before the file is opened, so a failed open leaves an empty list and not the entries
	// of an earlier load.
	memset(knowledge_list, 0, sizeof(knowledge_list));
	knowledge_count = 0;
	FILE *f = open_file_lang("knowledge.lst", "r");
	if (!f) {
		LOG_ERROR("%s: %s \"knowledge.lst\": %s\n", reg_error_str, cant_open_file, strerror(errno));
		return;
	}
	char line[knowledge_line_size];
	while (knowledge_count < KNOWLEDGE_LIST_SIZE && fgets(line, sizeof(line), f)) {
		// Five fields: category, id, colour flag, listed flag, the name.
		char *blanks[4];
		char *p = line;
		int found = 0;
		// Notes the first four blanks. In "3 120 1 0 Iron Sword" they end 3, 120, 1 and 0, and the
		// rest, with its own blank, is the name. Two blanks in a row count as two and leave an
		// empty field.
		for (; found < 4; found++) {
			p = strchr(p, ' ');
			if (!p)
				break;
			blanks[found] = p++;
		}
		// A line with fewer than four blanks, an empty one too, ends the whole list and is not
		// just skipped; no entry has been counted for it yet.
		if (found < 4)
			break;
		knowledge_entry &entry = knowledge_list[knowledge_count++];
		// atoi stops at the blank after each number, so the fields need no terminators of their
		// own. The casts keep the low bits: a category of 257 would be stored as 1.
		entry.category = static_cast<uint8_t>(atoi(line));
		entry.id = static_cast<uint16_t>(atoi(blanks[0] + 1));
		entry.flag = static_cast<uint8_t>(atoi(blanks[1] + 1));
		entry.listed = static_cast<uint8_t>(atoi(blanks[2] + 1));
		char *name = blanks[3] + 1;
		name[strcspn(name, "\r\n")] = '\0';
		my_strcp(entry.name, name);
	}
	fclose(f);
	build_knowledge_categories();
}

void add_font_choices()
{
	for (int i = 0; i < FONTS_COUNT; i++) {
		const font_info *font = fonts[i];
		// Skips empty places and fonts without a texture; both options receive the same names in
		// the same order.
		if (!font || font->handle < 0)
			continue;
		add_multi_option("chat_font", font->name);
		add_multi_option("name_font", font->name);
	}
}

void load_login_textures()
{
	load_texture_cached("textures/login_menu.dds", texture_mode_login);
	load_texture_cached("textures/login_back.dds", texture_mode_login);
}

