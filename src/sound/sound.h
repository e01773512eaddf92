// Sound: the OpenAL device, sound effects and music. So far only the
// options and the three switches the player uses, which flip their option
// (there is no device yet to open or close). Main thread only.
#ifndef QV_SOUND_SOUND_H
#define QV_SOUND_SOUND_H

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

// The index of a sound type by name, compared without regard to case; -1
// when there is none (no sound definitions are read yet).
int get_sound_index(const char *name);
// Plays sound type `type` at (x, y) (own: bound to the own actor); its
// cookie, 0 when nothing plays (no device, or type -1).
unsigned int add_sound_object(int type, int x, int y, int own);

// Whole run: the music window, -1 while it is not created (it comes with
// the music player).
extern int music_win;

// The change callbacks of disable_sound, enable_sound and enable_music.
void toggle_no_sound(int *var);
void toggle_sounds(int *var);
void toggle_music(int *var);

// Sound objects. No device is opened yet, so nothing is heard: a started
// sound is a silent record (cookie, type, walk cell, gain) that lives until
// it is stopped, so that the world can hold, adjust and stop its sounds.
typedef unsigned int sound_cookie;
const int MAX_SOUND_OBJECTS = 64;
struct sound_object {
	sound_cookie cookie; // 0: slot free
	int type;            // a server sound number, or a sound type
	int server;          // 1 when type is a server sound number
	int x, y;
	float gain;
};
// Whole run: the sound objects.
extern sound_object sound_objects[MAX_SOUND_OBJECTS];
// A server sound (its number in the server's table) at walk cell (x, y);
// 0 when nothing was started.
sound_cookie add_server_sound(int server_sound, int x, int y, int gain);
// Sound type at walk cell (x, y), once or looping as its definition says.
sound_cookie add_positional_sound(int type, int x, int y);
sound_cookie add_positional_sound_once(int type, int x, int y);
void stop_sound(sound_cookie cookie);
// Stops every sound that was started at walk cell (x, y).
void stop_sounds_at(int x, int y);
void sound_source_set_gain(sound_cookie cookie, float gain);
// The record of a playing sound, null for 0 or a stopped one.
const sound_object *find_sound_object(sound_cookie cookie);
// The sound type a particle definition file plays ("./particles/" and
// ".part" dropped from its name); -1 when none, as long as no sound
// definitions are read.
int get_particle_sound(const char *file_name);
// The sound type of using an item of this image id, and of using item
// image a with item image b (the type named "a on b"); -1 when none.
int get_item_use_sound(int image_id);
int get_item_use_with_sound(int image_a, int image_b);

void stop_all_sounds();
void turn_music_on();
// Makes song n of the music list (MUSIC_LIST_SIZE entries) the playlist;
// other numbers are refused.
const int MUSIC_LIST_SIZE = 50;
void play_music_list_song(int n);

// Map change: reads the current map's playlist; selects the map-sound
// definition of a continent map index (-1 none).
void load_map_playlist();
void select_map_sound_def(int map_index);

// Start-up and shutdown. There is no device yet: the sound definitions are
// not read (load_sound_config returns 0, so the start-up switches sound
// off) and the rest has nothing to open, tick or free.
void init_sound_lists();
int load_sound_config(const char *file);
void turn_sound_on();
void turn_sound_off();
void destroy_sound();
void clear_sound_data();
void free_sound_lists();
// Ticks every sound object by `interval` ms; the 20 ms timer's thread.
void update_sound(int interval);

// Plays the warning sound of the first configured sound warning whose text
// occurs in the line (case ignored). No warnings are configured until the
// sound definitions are loaded, so for now it plays nothing.
void check_sound_warnings(const char *text, int len);

// Actor sounds (no device yet: nothing plays, an actor's sound gives the
// cookie 0, no sound definitions are loaded, so no name has an index).
struct actor;
// Whole run: set once the sound definitions are read.
extern int sound_definitions_loaded;
sound_cookie add_sound_object_gain(int type, int x, int y, int own_actor, float gain);
int sound_loops_forever(sound_cookie cookie);
void handle_walking_sound(actor *a, int sound);
void add_battlecry_sound(actor *a);
void add_death_sound(actor *a);

#endif
