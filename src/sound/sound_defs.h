// Sound definitions: every sound the client can play, as declared in the data
// tree's "sound/sound_config.xml", and the player's chat warnings of
// "sound_warnings.txt". The reader fills fixed tables from index 0 in file
// order; a sound name is resolved when it is read, among the sound types read
// before it. Every fault is logged and the element, value or line concerned
// skipped; reading goes on. A file with a missing or wrong root leaves the
// previous definitions in place; any other read starts from cleared tables.
//
// Includes: an entity reference among the root's children is read as if its
// content stood there; its system name must be a relative name of the data
// tree (no scheme, no absolute path, no ".."), and the parser never goes to
// the network. Includes anywhere else are refused with a log line.
//
// Main thread. The tables are cleared and filled under sound_list_mutex
// (sound/sound_engine.h), since the tick and the stream thread may run.
#ifndef QV_SOUND_SOUND_DEFS_H
#define QV_SOUND_SOUND_DEFS_H

#include <cstddef>

#include <libxml/tree.h>

const int MAX_SOUND_TYPES = 200;
const int MAX_SOUND_VARIANTS = 10;
const int MAX_SOUND_FILES = 6000;
const int MAX_BACKGROUND_DEFAULTS = 8;
const int MAX_EFFECT_SOUNDS = 60;
const int MAX_PARTICLE_SOUNDS = 20;
const int MAX_ITEM_SOUNDS = 5;
const int MAX_ITEM_SOUND_IDS = 30;
const int MAX_TILE_TYPE_SOUNDS = 20;
const int MAX_SOUND_TILE_TYPES = 30;
const int MAX_TILE_TYPE_ACTOR_ENTRIES = 5;
const int NUM_SPELL_SOUNDS = 10;
const int NUM_SERVER_SOUNDS = 10;
const int MAX_SOUND_WARNINGS = 50;

// Kinds of sound: each has its own volume option.
enum sound_kind {
	SOUND_KIND_ENVIRONMENTAL = 1,
	SOUND_KIND_MAP = 2,
	SOUND_KIND_ACTOR = 3,
	SOUND_KIND_WALKING = 4,
	SOUND_KIND_CROWD = 5,
	SOUND_KIND_GAMEWIN = 6,
	SOUND_KIND_WARNINGS = 7,
	SOUND_KIND_CLIENT = 8
};

// One alternative of a sound type: its stages are sound_files entries (-1
// none); a usable variant has a main stage.
struct sound_variant {
	int intro;
	int main;
	int outro;
	float gain;
};

struct sound_type {
	char name[40];
	sound_variant variants[MAX_SOUND_VARIANTS];
	int num_variants;
	int stereo;             // kept, unused
	float distance;         // hearing distance in walk cells
	int positional;         // 0: relative to the listener
	int loops;              // plays of the main stage, 0 endless
	int fadeout_time;       // kept, unused
	int echo_delay;         // kept, unused
	int echo_volume;        // kept, unused
	int time_of_day_flags;  // bit n: game minutes 30n to 30n + 29
	int priority;           // lower numbers keep their source
	int type;               // sound_kind
};

// A sound file named by some stage; sample is its decoded buffer in
// sound_samples (sound/sound_engine.h), -1 while not loaded.
struct sound_file {
	char file_name[80];
	int sample;
};

struct background_default {
	int sound;
	int time_of_day_flags;
	int map_type; // the map's dungeon flag: 0 outdoors, 1 dungeon
};

struct effect_sound {
	int id;
	int sound;
};

struct particle_sound {
	char file[32]; // the particle file's name without folder and ".part"
	int sound;
};

struct item_sound {
	int image_ids[MAX_ITEM_SOUND_IDS];
	int num_image_ids;
	int sound;
};

struct tile_type_actor_sound {
	char actor_types[1024]; // creature type names, searched as one text
	int sound;
};

struct tile_type_sound {
	int tile_types[MAX_SOUND_TILE_TYPES];
	int num_tile_types;
	tile_type_actor_sound actor_entries[MAX_TILE_TYPE_ACTOR_ENTRIES];
	int num_actor_entries;
	int default_sound;
};

struct sound_warning {
	int sound; // -1: free entry
	char text[256];
};

// Whole run, replaced by every load of the configuration.
extern sound_type sound_type_data[MAX_SOUND_TYPES];
extern int num_sound_types;
extern sound_file sound_files[MAX_SOUND_FILES];
extern int num_sound_files;
extern background_default background_defaults[MAX_BACKGROUND_DEFAULTS];
extern int num_background_defaults;
extern int crowd_default_sound;
extern int walking_default_sound;
extern effect_sound effect_sound_defs[MAX_EFFECT_SOUNDS];
extern int num_effect_sounds;
extern particle_sound particle_sound_defs[MAX_PARTICLE_SOUNDS];
extern int num_particle_sounds;
extern item_sound item_sound_defs[MAX_ITEM_SOUNDS];
extern int num_item_sounds;
extern tile_type_sound tile_type_sound_defs[MAX_TILE_TYPE_SOUNDS];
extern int num_tile_type_sounds;
extern int spell_sounds[NUM_SPELL_SOUNDS];
// The sound types the server's sound numbers 0 to 9 stand for.
extern int sound_server_ids[NUM_SERVER_SOUNDS];
extern sound_warning sound_warnings[MAX_SOUND_WARNINGS];
extern int num_sound_warnings;

// Set by a load that found a valid root; cleared when the whole sound system
// is disabled. Actor definitions resolve animation sounds only while set.
extern int sound_config_loaded;

// Reads the configuration (nothing while disable_sound is on).
void load_sound_config(const char *path);
void load_sound_warnings_list(const char *path);
void setup_server_sounds();

// Back to the cleared state: the sound types, files, defaults and the
// effect, particle, item, tile-type, spell, server and warning tables.
void clear_sound_definitions();

// The first sound type with this name (case ignored), -1 none.
int find_sound_type(const char *name);

// For the readers of the configuration's elements: the node's text, at
// most max_chars characters; a hexadecimal half-hour mask ("%x", so "0x"
// is allowed) stored in flags, 1 when it fits 16 bits.
void sound_node_text(const xmlNode *node, char *dest, size_t max_chars);
int read_time_of_day_flags(const char *text, int &flags);

// The kind's volume option (1.0 for a kind outside 1 to 8).
float sound_kind_gain(int kind);

#endif
