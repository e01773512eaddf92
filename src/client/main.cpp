/*
 * Runs the client from the process entry to its end. client_entry keeps a joined copy of the
 * arguments and calls Main, which sets up logging, options and the rest of the start-up, then
 * calls start_rendering. That creates the queue and the receive thread and repeats main_loop_pass
 * until main_loop_done is set. The same flag ends the receive thread, so shut_down can wait for it
 * before freeing the queue they share. restart_required is read once more after Main has returned,
 * to start the program again.
 */
#include "client/main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL/SDL.h>
#include <libxml/parser.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/cache.h"
#include "base/qvloggingwrapper.h"
#include "books/books.h"
#include "books/encyclopedia.h"
#include "books/notepad.h"
#include "character/astrology.h"
#include "character/counters.h"
#include "character/quest_log.h"
#include "character/session.h"
#include "chat/afk.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "chat/urls.h"
#include "client/dispatch.h"
#include "client/events.h"
#include "client/init.h"
#include "client/multiplayer.h"
#include "client/rules.h"
#include "client/timers.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "engine/logging.h"
#include "fsaa/fsaa.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "io/zip_archives.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "world/bbox_tree.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "render/textures.h"
#include "render/gl_init.h"
#include "shader/shader.h"
#include "sound/sound.h"
#include "updater/update.h"
#include "world/lights.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/skybox.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/tiles.h"
#include "world/weather.h"

int command_line_argc = 0;
char **command_line_argv = NULL;
char *saved_command_line = NULL;

std::atomic<int> main_loop_done(0);
std::atomic<int> polling_events(0);
uint32_t last_actor_update = 0;
// Per connection.
int game_minute = 0;
int16_t game_second = 0;
uint32_t next_second_time = 0;
queue_record *message_queue = NULL;
std::atomic<int> quit_requested(0);
std::atomic<int> restart_required(0);

int video_mode_set = 0;
// 30 * 60000 is 1,800,000 ms, the same half hour as the 30 minutes in delai_sauve; the two
// defaults must agree.
uint32_t auto_save_interval = 30 * 60000;
// Options.
int limit_fps = 0;
int delai_sauve = 30;

namespace
{

const uint32_t actor_update_interval = 60;
const int last_game_second = 59;
const int max_quoted_words = 512;
const size_t option_text_size = 200;

struct LogLevelArg
{
	const char *arg;
	int level;
};

const LogLevelArg log_level_args[] = {
	{"--log_level=error", quorvane::llt_error},
	{"-ll=e", quorvane::llt_error},
	{"--log_level=warning", quorvane::llt_warning},
	{"-ll=w", quorvane::llt_warning},
	{"--log_level=info", quorvane::llt_info},
	{"-ll=i", quorvane::llt_info},
	{"--log_level=debug", quorvane::llt_debug},
	{"-ll=d", quorvane::llt_debug},
	{"--log_level=debug_verbose", quorvane::llt_debug_verbose},
	{"-ll=dv", quorvane::llt_debug_verbose},
	{"--debug", quorvane::llt_debug_verbose},
};

bool is_word_separator(char c)
{
	return c == ' ' || c == '\t' || c == '\n';
}

// A copy of the word text[begin, end) without its double quotes.
char *copy_unquoted(const char *text, size_t begin, size_t end)
{
	// Sized for the word with its quotes plus the terminator, so dropping quotes can only leave
	// spare room. The caller owns the result and releases it with free.
	char *word = static_cast<char *>(malloc(end - begin + 1));
	size_t n = 0;
	for (size_t i = begin; i < end; i++)
		if (text[i] != '"')
			word[n++] = text[i];
	word[n] = '\0';
	return word;
}

// The arguments joined by blanks.
char *join_arguments(int argc, char **argv)
{
	std::string line;
	for (int i = 0; i < argc; i++) {
		if (i > 0)
			line += ' ';
		line += argv[i];
	}
	return strdup(line.c_str());
}

void update_actors()
{
	// The interval must be exceeded, not just reached: after a start at 1000 nothing happens at
	// 1060, and the next start is possible at 1061. Missed intervals are not made up, as
	// last_actor_update takes the current tick.
	if (!map_loaded || cur_time <= last_actor_update + actor_update_interval)
		return;
	// The lock covers only the start of the queued commands; update_actors_state runs after it is
	// released.
	SDL_LockMutex(actors_list_mutex);
	start_queued_actor_commands();
	SDL_UnlockMutex(actors_list_mutex);
	update_actors_state();
	last_actor_update = cur_time;
}

// The tables left for the very end, in their order.
void free_remaining_tables()
{
	clear_url_list();
	free_input_history();
	free_console_commands();
	free_buddy_requests();
	free_recipe_names();
	free_chat_history();
	cleanup_fonts();
	// The actors go before the mutex of their list is destroyed.
	remove_all_actors();
	destroy_actors_mutex();
	// The placed things of a map the unloading left (none after a map).
	destroy_all_lights();
	destroy_all_2d_objects();
	destroy_all_2d_obj_defs();
	destroy_all_3d_objects();
	free_q3d_cache();
	free_texture_cache();
	if (cache_system) {
		cache_delete(cache_system);
		cache_system = NULL;
	}
	free_mapinfo_list();
	free_server_markings();
	free_video_mode_names();
}

// The shutdown after the main loop, in its fixed order. One change to the
// order the game always had: the two timers go right after the receive
// thread, because the 20 ms timer ticks the sounds and item timers and the
// 500 ms timer sends, and neither may run into what the shutdown frees.
void shut_down(SDL_Thread *receive_thread)
{
	LOG_INFO("Client closed");
	// The thread leaves its loop once it sees main_loop_done, which is already set here. It pushes
	// frames into the queue, so the queue can be destroyed only after this wait.
	SDL_WaitThread(receive_thread, NULL);
	queue_destroy(message_queue);
	message_queue = NULL;
	remove_timers();

	free_afk_message_log();
	cmd_save_all("", 0);
	destroy_sound();
	clear_sound_data();
	ec_destroy_all_effects();
	if (map_loaded) {
		unload_map();
		free_map_tile_lists();
	}
	free_quest_log();
	save_item_lists();
	free_actor_defs();
	free_books();
	free_vars();
	free_rules();
	save_exploration_map();
	cleanup_counters();
	free_chat_channels();
	destroy_hud_windows();
	destroy_all_root_windows();

	end_particles();
	free_bbox_tree(main_bbox_tree);
	main_bbox_tree = NULL;
	free_astrology_text();
	free_translations();
	free_skybox();

	SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
	free_sound_lists();

	clear_zip_archives();
	cleanup_updater();
	// Destroys the send mutex and closes the socket, so it must stay behind the end of the receive
	// thread and of the timers.
	close_connection();

	if (use_frame_buffer)
		free_reflection_framebuffer();
	free_cursors();
	clipboard_shutdown();

	// The GL names go while the context lives: after SDL_Quit nothing
	// calls GL (the texture cache freed then holds no name any more).
	unload_texture_cache();
	if (shaders_supported())
		free_shaders();

	printf("doing SDL_Quit\n");
	fflush(stdout);
	SDL_Quit();
	printf("done SDL_Quit\n");
	fflush(stdout);

	free_remaining_tables();
	xmlCleanupParser();
	free_encyclopedia();
	free_notes();
	// Logged here, while the log is still open; the entry starts the copy.
	if (restart_required > 0) {
		char masked[1024];
		const char *line = saved_command_line ? saved_command_line : "";
		LOG_INFO("Restarting %s", mask_secrets(line, masked, sizeof(masked)));
	}
	exit_logging();
}


} // namespace

const char *get_server_profile_arg()
{
	if (command_line_argc >= 2 && command_line_argv)
		return command_line_argv[command_line_argc - 1];
	return "";
}

// The log level an argument sets, -1 when it is no log level argument.
static int log_level_of_arg(const char *arg)
{
	// Compares whole arguments, case included, so "-ll=e" matches and "-ll=error" does not.
	// Callers take -1 as no match, which requires the levels themselves to be 0 or more.
	for (const LogLevelArg &known : log_level_args)
		if (strcmp(arg, known.arg) == 0)
			return known.level;
	return -1;
}

void parse_log_level_args(int argc, char **argv)
{
	for (int i = 1; i < argc; i++) {
		const int level = log_level_of_arg(argv[i]);
		if (level >= 0)
			set_log_level(level);
	}
}

void apply_command_line_options()
{
	for (int i = 1; i < command_line_argc; i++) {
		const char *arg = command_line_argv[i];
		// The log level arguments were taken before the options existed.
		if (arg[0] != '-' || log_level_of_arg(arg) >= 0)
			continue;
		char text[option_text_size];
		// Two dashes select the long name, one the short name. A short option takes the next
		// argument as its value unless that begins with '-', so a negative value needs the form
		// "-x=-5". An option with neither goes to check_var as its bare name.
		if (arg[1] == '-') {
			my_strcp(text, arg + 2);
			check_var(text, 1);
		} else if (strchr(arg, '=') || i + 1 >= command_line_argc || command_line_argv[i + 1][0] == '-') {
			my_strcp(text, arg + 1);
			check_var(text, 0);
		} else {
			safe_snprintf(text, sizeof(text), "%s %s", arg + 1, command_line_argv[i + 1]);
			check_var(text, 0);
		}
	}
}

int split_quoted_words(char *text, char ***result)
{
	*result = NULL;
	size_t len = strlen(text);
	if (len == 0)
		return 0;
	// One slot more than the word limit, zeroed by calloc, so the array ends in the null that
	// free_word_list stops at even with 512 words.
	char **words = static_cast<char **>(calloc(max_quoted_words + 1, sizeof(char *)));
	int count = 0;
	bool quoted = false;
	size_t word_start = 0;
	// The index runs up to the terminating zero, which closes the last word even inside an
	// unclosed quote. For say "a b" c the blank at index 6 is quoted and ends nothing, the one at
	// 9 does, and the result is three words: say, a b and c.
	for (size_t i = 0; i <= len && count < max_quoted_words; i++) {
		char c = text[i];
		if (c == '"') {
			quoted = !quoted;
			continue;
		}
		bool ends_word = c == '\0' || (!quoted && is_word_separator(c));
		if (!ends_word)
			continue;
		words[count++] = copy_unquoted(text, word_start, i);
		// Runs of separators count as one.
		while (i + 1 < len && is_word_separator(text[i + 1]))
			i++;
		word_start = i + 1;
		// Separators at the end of the text add no empty last word: "a " gives one word.
		if (c != '\0' && word_start >= len)
			break;
	}
	*result = words;
	return count;
}

void free_word_list(char **list)
{
	if (!list)
		return;
	for (char **word = list; *word; word++)
		free(*word);
	free(list);
}

int frame_due(int limit, uint32_t now, uint32_t last)
{
	if (limit == 0)
		return 1;
	// No time has passed, so there is no frame; this also keeps the division below from dividing
	// by zero.
	if (now == last)
		return 0;
	// The integer division gives the frame rate a draw now would mean. With a limit of 60, 16 ms
	// give 62 and the frame waits; 17 ms give 58 and it is drawn.
	return 1000u / (now - last) <= static_cast<uint32_t>(limit) ? 1 : 0;
}

void advance_game_clock()
{
	// Catches up second by second, so new_second runs once for each. With next_second_time at 5000
	// and cur_time at 7200 three seconds are added and the next is due at 8000. At 59 the loop
	// stops, and the clock stays there until game_second is set back.
	while (cur_time > next_second_time && game_second < last_game_second) {
		game_second++;
		new_second();
		next_second_time += 1000;
	}
}

void main_loop_pass()
{
	polling_events = 1;
	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		// A quit event doesn't cut the pass short: the remaining events and steps still run, and
		// the loop condition in start_rendering is checked afterwards.
		if (HandleEvent(&event))
			main_loop_done = 1;
	}
	polling_events = 0;

	// Taken after the events, so the event handlers still see the previous pass's tick, while
	// everything below shares the new one.
	cur_time = qv_get_ticks();
	update_session_distance();
	dispatch_queued_messages(message_queue);
	age_item_actions(cur_time);
	// Comes after the dispatch, so answers buffered by the message handlers go out in this same
	// pass.
	my_tcp_flush(server_socket);
	update_actors();
	advance_game_clock();
	weather_sound_control();

	if (frame_due(limit_fps, cur_time, last_time)) {
		weather_update();
		advance_actor_motion();
		draw_scene();
		last_time = cur_time;
	} else {
		SDL_Delay(1);
	}
	if (cache_system)
		cache_system_maint(get_show_window(game_window_id));
	if (quit_requested)
		main_loop_done = 1;
}

int start_rendering()
{
	queue_initialise(&message_queue);
	// Static because the receive thread keeps using the structure through the pointer it is given.
	static network_thread_args receive_args;
	receive_args.queue = message_queue;
	receive_args.done = &main_loop_done;
	SDL_Thread *receive_thread = SDL_CreateThread(network_receive_thread, &receive_args);

	while (!main_loop_done)
		main_loop_pass();

	shut_down(receive_thread);
	return 0;
}

int Main(int argc, char **argv)
{
	command_line_argc = argc;
	command_line_argv = argv;
	init_logging("log");
	// The log level is set right after logging starts, so it already applies to the start-up steps
	// below. The other options have to wait for init_vars.
	parse_log_level_args(argc, argv);
	create_tcp_out_mutex();
	init_translatables();
	init_fsaa_modes();
	init_vars();
	ENTER_DEBUG_MARK("init stuff");
	init_stuff();
	LEAVE_DEBUG_MARK("init stuff");
	start_rendering();
	return 0;
}

int client_entry(int argc, char **argv)
{
	// Made before Main because shut_down logs this copy on a restart, and freed only after Main
	// has returned.
	saved_command_line = join_arguments(argc, argv);
	Main(argc, argv);
	// The same program again with the same arguments, detached from this one;
	// the result is not checked.
	if (restart_required > 0)
		spawn_detached("/proc/self/exe", argv);
	free(saved_command_line);
	saved_command_line = NULL;
	return 0;
}
