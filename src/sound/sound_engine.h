// The sound effect engine: sound objects (a sound type placed at a walk cell
// with a gain and a cookie), the OpenAL sources they are played on, and the
// decoded samples. A request (sound/sound_requests.h) creates an object; the
// tick update_sound moves the listener with the own actor, starts objects
// that come within hearing distance, hands out sources by priority, follows
// each sound through its intro, main and outro stages, keeps actor sounds on
// their actors and releases what ended or went out of range. A finite sound
// that is not playing once it is a second old is dropped.
//
// Sources: the used records are the first num_used_sources, in ascending
// order of priority; a new sound goes before the used ones whose priority
// number is as large or larger, and the last usable record is only ever
// filled by that insertion. Samples (64) are decoded whole on first use and
// kept until their record is needed for another file.
//
// Threads: the tick runs on SDL's timer thread, requests on the main thread,
// the stream thread shares the source list. All meet under the recursive
// sound_list_mutex; whoever also needs actors_list_mutex takes it first.
// Every function here expects the lock held unless it says otherwise.
#ifndef QV_SOUND_SOUND_ENGINE_H
#define QV_SOUND_SOUND_ENGINE_H

#include <AL/al.h>
#include <SDL/SDL_mutex.h>

#include "base/checked_lock.h"

// Names one requested sound; 0 means none, the counter skips it.
typedef unsigned int sound_cookie;

const int MAX_SOUND_OBJECTS = 128;
const int MAX_SOUND_SOURCES = 64;
const int MAX_SOUND_SAMPLES = 64;
// Usable sources before the device is opened.
const int DEFAULT_SOUND_SOURCES = 16;

enum sound_stage {
	STAGE_INTRO = 0,
	STAGE_MAIN = 1,
	STAGE_OUTRO = 2,
	STAGE_FINISHED = 3,
	STAGE_STREAM = 4
};

// Free when type is -1 and cookie is 0.
struct sound_object {
	int type;      // sound type, -1 free
	int variant;   // chosen variant, -1 before the choice
	int x, y;      // walk cell
	int loaded;    // a variant is chosen and its stages decoded
	int playing;   // a source plays it
	float gain;    // asked for by the request
	float current_gain; // last given to the source; -1 forces a new one
	sound_cookie cookie;
	int age_ms;
};

struct sound_source {
	ALuint al_source; // generated once by init_sound, 0 before
	int priority;
	int play_ms;
	int object;       // index into sound_objects, -1 none
	int stage;        // sound_stage, -1 none
	sound_cookie cookie;
	int samples[3];   // queued for intro, main, outro; -1 none
};

// Free when buffer is 0 or no longer a valid buffer.
struct sound_sample {
	ALuint buffer;
	ALenum format;
	int size;
	int frequency;
	int channels;
	int bits;
	int length_ms;
};

extern SDL_mutex *sound_list_mutex;
// The lock, taken only once it exists (before init_sound_lists no other
// thread runs); failures are reported and the caller goes on.
#define LOCK_SOUND_LIST() \
	(sound_list_mutex ? checked_lock(sound_list_mutex, __FILE__, __func__, __LINE__) : 0)
#define UNLOCK_SOUND_LIST() \
	(sound_list_mutex ? checked_unlock(sound_list_mutex, __FILE__, __func__, __LINE__) : 0)

// Whole run, under the lock.
extern sound_object sound_objects[MAX_SOUND_OBJECTS];
extern sound_source sound_sources[MAX_SOUND_SOURCES];
extern sound_sample sound_samples[MAX_SOUND_SAMPLES];
extern int max_sound_sources;
extern int num_used_sources;
extern sound_cookie next_sound_cookie;
// Set by turning sound on and by stop_all_sounds: the next tick restarts the
// looping sounds of the active spells.
extern int restart_spell_sounds_pending;

// The next cookie (never 0).
sound_cookie new_sound_cookie();

// The tick; ms is the timer's interval. Takes both locks itself.
void update_sound(int ms);
// 1 when object n was started on a source.
int play_sound_object(int n, int x, int y, float gain);
void update_source_gain(int source, int n, float gain);
// Takes the lock itself; a sound that is not on a source is unchanged.
void sound_source_set_gain(sound_cookie cookie, float gain);

int load_sample(const char *file_name);
int pick_sound_variant(int type);
void unload_sample(int index);
void free_sample(int index);

int get_free_source(int priority);
void insert_source_at(int position);
int unload_source(int index);
void reset_source(sound_source *source);

int get_free_sound_object();
void free_sound_object(int index);
int get_sound_object_index(sound_cookie cookie);
int get_source_index_by_cookie(sound_cookie cookie);

// Logs the text of a libvorbisfile error code.
void print_ogg_error(int code);

#endif
