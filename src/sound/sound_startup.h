// The life of the sound system: the tables and their lock from program
// start, the OpenAL device, context, listener and sources while sound
// effects or music are wanted, the stream thread, the clearing of every
// definition before the configuration is read, and the shutdown; and the
// switches the player uses (the options' change callbacks and "muet").
//
// The device stays open while sound effects or music are wanted; turning
// off the last of the two closes it, turning either on reopens it.
// disable_sound closes it and empties the definitions; clearing it reopens
// the device and reads the configuration again.
//
// Main thread. The switches take sound_list_mutex around source changes;
// destroy_sound waits for the stream thread before touching the sources.
#ifndef QV_SOUND_SOUND_STARTUP_H
#define QV_SOUND_SOUND_STARTUP_H

#include <atomic>

struct sound_stream;

// Options (whole run): the whole system off; the OpenAL device (empty: the
// default); sound effects and music on.
extern int disable_sound;
extern char sound_device[31];
extern int enable_sound;
extern int enable_music;
// Options (whole run): volumes from 0 to 1: of every sound effect, of each
// kind of sound, and of the music.
extern float sound_gain;
extern float crowd_gain;
extern float enviro_gain;
extern float actor_gain;
extern float walking_gain;
extern float gamewin_gain;
extern float client_gain;
extern float warn_gain;
extern float music_gain;

// Whole run: the device, context and sources exist; sound effects and music
// run on the device. Read by the tick and the stream thread.
extern std::atomic<int> sound_inited;
extern std::atomic<int> sound_on;
extern std::atomic<int> music_on;

// Once, early at start-up, before any other sound call: the lock and every
// table at its free state. A failing lock is fatal (exit code 1).
void init_sound_lists();
// Once, at the end of the shutdown.
void free_sound_lists();
// Opens the device and starts everything (reads the music list each time).
void init_sound();
void destroy_sound();
// Every table back to its empty state: objects, streams, definitions,
// samples, map sound areas.
void clear_sound_data();
void destroy_stream(sound_stream *stream);

void turn_sound_on();
void turn_sound_off();
void turn_music_on();
void turn_music_off();

// The change callbacks of enable_sound, enable_music and disable_sound:
// each flips its option first.
void toggle_sounds(int *var);
void toggle_music(int *var);
void toggle_no_sound(int *var);

// "affiche_playlist": the playlist's entries in the console.
void print_playlist();

#endif
