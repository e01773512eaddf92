// The client process: the entry that keeps the program's arguments and can
// start the client again after it ended, the program body Main (logging,
// translations, options, the start-up of client/init.h), the main loop
// start_rendering and the shutdown in its fixed order. Also the readers of
// the command line (log level, option overrides, server profile) and the
// quote-aware word splitter of the text aliases.
//
// Each pass of the main loop: the SDL events (client/events.h), the tick,
// every frame the receive thread queued (dispatched in order), the send
// flush, the actor commands at most every 60 ms while a map is loaded, the
// game clock's seconds, the weather sound, then a frame when the frame-rate
// cap allows it (else a 1 ms sleep), and the cache upkeep. The loop ends on
// the quit event or, at the end of a pass, on quit_requested.
//
// Everything here belongs to the main thread; main_loop_done is also read by
// the receive thread and polling_events by the 20 ms timer.
#ifndef QV_CLIENT_MAIN_H
#define QV_CLIENT_MAIN_H

#include <atomic>
#include <cstdint>

#include "base/queue.h"
#include "platform/frame_clock.h"
#include "world/light_table.h"
// The mouse position (mouse_x, mouse_y) that many modules read with the
// main loop's values lives with the event handler.
#include "client/events.h"

// Whole run: the program's arguments as the system gave them (argv[0] the
// program) and the same joined by blanks, for the log of a restart.
extern int command_line_argc;
extern char **command_line_argv;
extern char *saved_command_line;

// Whole run: nonzero ends the main loop (the receive thread watches it too);
// 1 while the main thread polls SDL events.
extern std::atomic<int> main_loop_done;
extern std::atomic<int> polling_events;
// Whole run: cur_time of the last start of the actors' queued commands
// (cur_time and last_time, the frame clock: platform/frame_clock.h).
extern uint32_t last_actor_update;
// The game clock from the server's NEW_MINUTE (per connection): the minute
// of the game day (0..359, game_minute, declared in world/light_table.h and
// defined here), the second of that minute (0..59, advanced by the main
// loop, never past 59) and the tick at which the next second is due.
extern int16_t game_second;
extern uint32_t next_second_time;
// Whole run of the main loop: the frames the receive thread queued.
extern queue_record *message_queue;
// Set by anyone (also the updater's download threads) to leave the main
// loop at the end of the pass.
extern std::atomic<int> quit_requested;
// Above 0 after Main returned: the client starts itself again. Raised by
// the end of the "Update" window's countdown (or its button) and by the
// language window; never by a quit of any other kind.
extern std::atomic<int> restart_required;

// Set once the start-up has chosen the window size for the video mode,
// just before SDL's video starts; never cleared.
extern int video_mode_set;
// Whole run: the interval of the periodic save, in milliseconds.
extern uint32_t auto_save_interval;
// Options (whole run): the frame-rate cap (0: none); the minutes between
// two periodic saves, kept in milliseconds in auto_save_interval.
extern int limit_fps;
extern int delai_sauve;

// The process entry: keeps the arguments, runs Main, then restarts the
// client when asked to. Returns 0.
int client_entry(int argc, char **argv);
// The program body; returns 0 (or ends the process with a start-up exit
// code: 1 ini file, data, SDL, timers, server list; 2 network; 3 rules).
int Main(int argc, char **argv);
// Creates the message queue and the receive thread, runs the main loop,
// then shuts everything down. Returns 0.
int start_rendering();
// One pass of the main loop.
void main_loop_pass();

// The last argument when there are at least two (whatever it is), else "".
const char *get_server_profile_arg();
// Sets the log level from the program arguments argv[1..argc-1]: whole
// arguments "--log_level=<word>", "-ll=<short word>" and "--debug"; the last
// matching one wins, an unknown word is ignored.
void parse_log_level_args(int argc, char **argv);
// Hands every argument beginning with '-' to the option parser: "--name=v"
// by long name, "-x=v" by short name, "-x v" as "x v" by short name (the
// value is looked at again and ignored, not being an option).
void apply_command_line_options();

// Splits text in place into words (blanks, tabs and line ends separate,
// double quotes group and are dropped; a leading separator gives an empty
// first word); at most 512 words. *result gets a new null-terminated array
// of new strings, or null when there is no word. Returns the count.
int split_quoted_words(char *text, char ***result);
// Frees such an array and its strings; null is ignored.
void free_word_list(char **list);

// The frame-rate cap: 1 when a pass at `now` draws a frame after the frame
// drawn at `last` with the cap `limit` (0 none).
int frame_due(int limit, uint32_t now, uint32_t last);
// Adds the game seconds that are due at cur_time, never past 59.
void advance_game_clock();

#endif
