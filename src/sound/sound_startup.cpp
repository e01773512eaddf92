/*
 * Opens and closes the OpenAL device, context and sources, and switches effects and music while
 * the program runs. init_sound builds up from the device to the stream thread, and start_failed
 * undoes a start that broke off; destroy_sound ends the thread first and then takes the rest down.
 * The enable options hold what the player wants, sound_on and music_on whether the device can
 * serve it, and playing needs both. Turning off effects or music keeps the device while the other
 * still runs. init_sound_lists has to come first, since it creates the lock.
 */
#include "sound/sound_startup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL/SDL.h>
#include <SDL/SDL_thread.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "text/translate.h"
#include "sound/sound.h"

// Options.
int disable_sound = 0;
char sound_device[31] = "";
int enable_sound = 0;
int enable_music = 0;
float sound_gain = 1.0f;
float crowd_gain = 1.0f;
float enviro_gain = 1.0f;
float actor_gain = 1.0f;
float walking_gain = 1.0f;
float gamewin_gain = 1.0f;
float client_gain = 1.0f;
float warn_gain = 1.0f;
float music_gain = 1.0f;

// Whole run.
std::atomic<int> sound_inited(0);
std::atomic<int> sound_on(0);
std::atomic<int> music_on(0);

namespace
{

const uint8_t error_colour = 0;
const uint8_t playlist_colour = 10;
const uint8_t console_channel = 3;
// The log level of debug lines: a pending error is logged only above it.
const int debug_log_level = 3;

// While the system is up.
ALCdevice *sound_device_handle = nullptr;
ALCcontext *sound_context = nullptr;
SDL_Thread *sound_stream_thread = nullptr;

// The format must hold exactly two %s: the translated start-up text, then the detail. The line is
// cut to fit 256 bytes and goes to both the log and the console.
void report_start_failure(const char *format, const char *detail)
{
	char line[256];
	safe_snprintf(line, sizeof(line), format, snd_init_str, detail);
	LOG_ERROR("%s", line);
	append_chat_text_colored(error_colour, console_channel, line, -1);
}

// The order matters: a context has to be released as current before it is destroyed, and a device
// cannot be closed while it still has a context. Null handles are skipped, so this also works
// after a start that got only part of the way.
void close_device()
{
	if (sound_context) {
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(sound_context);
		sound_context = nullptr;
	}
	if (sound_device_handle) {
		alcCloseDevice(sound_device_handle);
		sound_device_handle = nullptr;
	}
}

void start_failed()
{
	sound_on = 0;
	music_on = 0;
	close_device();
}

void log_device_list()
{
	if (!alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
		LOG_WARNING("ALC_ENUMERATION_EXT not found. Retrieving list of sound devices may fail.");
	std::string names;
	const ALCchar *list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
	// The list is a run of null-terminated names closed by an empty one: "A\0B\0\0" is logged as
	// "A,B". A null list logs no names.
	for (const ALCchar *p = list; p && *p; p += strlen(p) + 1) {
		if (!names.empty())
			names += ",";
		names += p;
	}
	LOG_INFO("Sound devices detected: %s\n", names.c_str());
	LOG_INFO("Soundcard device attempted: %s", sound_device);
}

// The device of the option, else the default one. 0 when none opened.
int open_device()
{
	alcGetError(nullptr);
	// A null name asks OpenAL for its default device.
	sound_device_handle = alcOpenDevice(sound_device[0] ? sound_device : nullptr);
	ALCenum error = alcGetError(sound_device_handle);
	if (sound_device_handle && error == ALC_NO_ERROR) {
		LOG_INFO("Soundcard device in-use: %s", alcGetString(sound_device_handle, ALC_DEVICE_SPECIFIER));
		return 1;
	}
	if (sound_device_handle) {
		alcCloseDevice(sound_device_handle);
		sound_device_handle = nullptr;
	}
	// With an empty option the default device has just failed, so there is no second try and the
	// first error is the one reported below.
	if (sound_device[0]) {
		alcGetError(nullptr);
		sound_device_handle = alcOpenDevice(nullptr);
		error = alcGetError(sound_device_handle);
	}
	if (!sound_device_handle || error != ALC_NO_ERROR) {
		report_start_failure("alcOpenDevice(): %s: %s\n", alcGetString(nullptr, error));
		if (sound_device_handle)
			alcCloseDevice(sound_device_handle);
		sound_device_handle = nullptr;
		return 0;
	}
	// Reached only when a named device failed and the default one opened in its place.
	LOG_ERROR("Soundcard device specified (%s) failed. Using default device: %s", sound_device,
		  alcGetString(sound_device_handle, ALC_DEVICE_SPECIFIER));
	return 1;
}

int create_context()
{
	sound_context = alcCreateContext(sound_device_handle, nullptr);
	ALCenum error = alcGetError(sound_device_handle);
	if (sound_context && error == ALC_NO_ERROR && alcMakeContextCurrent(sound_context))
		return 1;
	// A context that was created but could not be made current stays in sound_context; the
	// caller's start_failed destroys it.
	report_start_failure("context: %s: %s\n", alcGetString(sound_device_handle, error));
	return 0;
}

void set_up_listener()
{
	// The first three values are the direction faced (+y), the last three the up direction (+z).
	const ALfloat orientation[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
	alGetError();
	alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
	alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	alListenerfv(AL_ORIENTATION, orientation);
	ALenum error = alGetError();
	if (error != AL_NO_ERROR)
		LOG_ERROR("%s: Error setting up listener - %s\n", snd_init_str, alGetString(error));
}

// One OpenAL source per record; 0 when not one could be made.
int generate_sources()
{
	max_sound_sources = MAX_SOUND_SOURCES;
	max_sound_streams = MAX_SOUND_STREAMS;
	for (sound_source &s : sound_sources)
		reset_source(&s);
	num_used_sources = 0;
	for (int k = 0; k < MAX_SOUND_SOURCES; k++) {
		alGetError();
		alGenSources(1, &sound_sources[k].al_source);
		ALenum error = alGetError();
		if (error == AL_NO_ERROR)
			continue;
		sound_sources[k].al_source = 0;
		// The first failure sets the limit: if source 10 cannot be made, 0 to 9 remain usable and
		// the maximum becomes 10. With few sources the streams are limited too, so that they leave
		// some for effects. Only a failure at 0 stops the start.
		max_sound_sources = k;
		if (k <= DEFAULT_SOUND_SOURCES)
			max_sound_streams = FEW_SOUND_STREAMS;
		if (k == 0) {
			char detail[200];
			safe_snprintf(detail, sizeof(detail), "%s - %s", source_str, alGetString(error));
			report_start_failure("alGenSources(): %s: %s\n", detail);
			return 0;
		}
		break;
	}
	return 1;
}

void free_all_objects()
{
	for (int i = 0; i < MAX_SOUND_OBJECTS; i++) {
		free_sound_object(i);
		sound_objects[i].gain = sound_objects[i].current_gain = 0.0f;
	}
}

// Releases every used source that is not a stream; the objects they
// played wait again (not playing) for the tick.
void release_effect_sources()
{
	for (int i = num_used_sources - 1; i >= 0; i--) {
		// init_sound_stream gives a stream's source object 0, so without this test an unrelated
		// object 0 would be marked as not playing and the stream would lose its source.
		if (sound_sources[i].stage == STAGE_STREAM)
			continue;
		int n = sound_sources[i].object;
		if (n >= 0 && n < MAX_SOUND_OBJECTS)
			sound_objects[n].playing = 0;
		unload_source(i);
	}
}

// The stream thread reads the switches under the lock.
void set_switch(int &option, int value)
{
	LOCK_SOUND_LIST();
	option = value;
	UNLOCK_SOUND_LIST();
}

void load_playlist_if_music()
{
	if (music_on)
		load_map_playlist();
}

void start_music_after_video()
{
	// Before the video mode is set only the option changes; nothing is opened.
	if (!video_mode_set)
		return;
	set_switch(enable_music, 1);
	if (!sound_inited)
		init_sound();
	load_playlist_if_music();
}

// The numbers are those check_stream compares: 0 plays at night, 1 by day (scene minutes 30 to
// 209), 2 at both times.
const char *playlist_time_word(int time)
{
	switch (time) {
	case 0: return "Nuit";
	case 1: return "Jour";
	case 2: return "Tout";
	default: return "?";
	}
}

} // namespace

void init_sound_lists()
{
	sound_list_mutex = SDL_CreateMutex();
	if (!sound_list_mutex) {
		LOG_ERROR("Fatal error, unable to create sound list mutex: %s\n", SDL_GetError());
		SDL_Quit();
		exit(1);
	}
	// Zero is a valid sound index, so an empty record needs -1, which destroy_stream also tests.
	for (sound_stream &s : sound_streams) {
		memset(&s, 0, sizeof(s));
		s.kind = STREAM_FREE;
		s.sound_index = -1;
	}
	music_stream = nullptr;
	free_all_objects();
	for (sound_source &s : sound_sources) {
		s = sound_source();
		reset_source(&s);
	}
	num_used_sources = 0;
	for (sound_sample &s : sound_samples)
		s = sound_sample();
	for (int i = 0; i < MAX_SOUND_FILES; i++)
		sound_files[i] = {"", -1};
	num_sound_files = 0;
	clear_sound_definitions();
	clear_map_sound_defs();
	for (playlist_song &p : playlist)
		p = playlist_song();
}

void free_sound_lists()
{
	if (sound_list_mutex)
		SDL_DestroyMutex(sound_list_mutex);
	sound_list_mutex = nullptr;
}

void init_sound()
{
	load_music_list();
	if (sound_inited || disable_sound || (!enable_sound && !enable_music))
		return;
	if (sound_on)
		destroy_sound();
	log_device_list();
	if (!open_device()) {
		start_failed();
		return;
	}
	if (!create_context()) {
		start_failed();
		return;
	}
	set_up_listener();
	LOCK_SOUND_LIST();
	int sources = generate_sources();
	UNLOCK_SOUND_LIST();
	if (!sources) {
		start_failed();
		return;
	}
	// Both must be set before the thread is created: update_streams returns as soon as it finds
	// the two at 0.
	sound_on = 1;
	music_on = 1;
	if (!sound_stream_thread)
		sound_stream_thread = SDL_CreateThread(update_streams, nullptr);
	// Reopening the device keeps the sound types already read; they are read again only once the
	// definitions have been emptied.
	if (num_sound_types == 0)
		load_sound_config("sound/sound_config.xml");
	// Set last, so that whoever tests it finds the sources made and the configuration step done.
	sound_inited = 1;
	ALenum error = alGetError();
	if (error != AL_NO_ERROR && get_log_level() > debug_log_level)
		LOG_DEBUG_VERBOSE("%s: %s", snd_init_str, alGetString(error));
}

void destroy_sound()
{
	if (!sound_inited)
		return;
	// Clearing both flags is what ends the thread's loop. The wait comes before the lock is taken,
	// and a caller must not hold it either: a pass needs that lock to finish, so waiting with it
	// held would never end.
	sound_on = 0;
	music_on = 0;
	sound_inited = 0;
	if (sound_stream_thread) {
		SDL_WaitThread(sound_stream_thread, nullptr);
		sound_stream_thread = nullptr;
	}
	LOCK_SOUND_LIST();
	for (sound_stream &s : sound_streams)
		destroy_stream(&s);
	for (sound_source &s : sound_sources) {
		if (s.al_source && alIsSource(s.al_source)) {
			alSourceStop(s.al_source);
			alDeleteSources(1, &s.al_source);
		}
		s.al_source = 0;
	}
	num_used_sources = 0;
	// The sources are deleted first because OpenAL refuses to delete a buffer that a source still
	// uses.
	for (int i = 0; i < MAX_SOUND_SAMPLES; i++)
		unload_sample(i);
	for (int i = 0; i < MAX_SOUND_OBJECTS; i++) {
		// Unless the whole system is disabled, the objects survive without sample or source, so
		// that they can start again when the device is reopened.
		if (disable_sound) {
			free_sound_object(i);
		} else {
			sound_objects[i].loaded = 0;
			sound_objects[i].playing = 0;
		}
	}
	UNLOCK_SOUND_LIST();
	close_device();
}

void clear_sound_data()
{
	// destroy_stream takes the lock again inside this one, which works because the mutex is
	// recursive.
	LOCK_SOUND_LIST();
	free_all_objects();
	for (sound_stream &s : sound_streams)
		destroy_stream(&s);
	// Sources still playing effects hold their samples' buffers.
	release_effect_sources();
	for (int i = 0; i < MAX_SOUND_SAMPLES; i++)
		unload_sample(i);
	clear_sound_definitions();
	clear_map_sound_defs();
	UNLOCK_SOUND_LIST();
}

void destroy_stream(sound_stream *s)
{
	// A stream whose file failed to open keeps its sound index, so it passes this test and its
	// source and buffers are released too.
	if (!s || s->kind == STREAM_FREE || s->sound_index < 0)
		return;
	LOCK_SOUND_LIST();
	// Stopping takes the queued buffers off the source, without which the deletion below would
	// fail.
	if (s->playing)
		stop_stream(s);
	if (s == music_stream)
		music_stream = nullptr;
	int source = get_source_index_by_cookie(s->cookie);
	if (source >= 0)
		unload_source(source);
	for (ALuint &b : s->buffers)
		if (b && alIsBuffer(b))
			alDeleteBuffers(1, &b);
	// Must precede the memset, which would wipe the decoder pointer and leak the open file.
	close_stream_decoder(s);
	memset(s, 0, sizeof(*s));
	s->kind = STREAM_FREE;
	s->sound_index = -1;
	s->variant = -1;
	alGetError();
	UNLOCK_SOUND_LIST();
}

void turn_sound_on()
{
	if (!video_mode_set)
		return;
	if (!sound_inited)
		init_sound();
	// Still 0 when the device could not be opened.
	if (!sound_on)
		return;
	LOCK_SOUND_LIST();
	enable_sound = 1;
	for (int i = 0; i < num_used_sources; i++) {
		ALint state;
		alGetSourcei(sound_sources[i].al_source, AL_SOURCE_STATE, &state);
		if (state == AL_PAUSED)
			alSourcePlay(sound_sources[i].al_source);
	}
	// The next tick restarts the active spells' looping sounds.
	restart_spell_sounds_pending = 1;
	UNLOCK_SOUND_LIST();
	alGetError();
}

void turn_sound_off()
{
	if (!sound_inited)
		return;
	// Without music nothing else needs the device, so everything is closed instead of the effects
	// alone.
	if (!music_on || !enable_music) {
		destroy_sound();
		return;
	}
	LOCK_SOUND_LIST();
	// Cleared under the lock before the streams go: the thread's next pass reads it there and
	// starts no new background or crowd stream.
	enable_sound = 0;
	release_effect_sources();
	for (sound_stream &s : sound_streams)
		if (&s != music_stream)
			destroy_stream(&s);
	UNLOCK_SOUND_LIST();
	alGetError();
}

void turn_music_on()
{
	if (!video_mode_set)
		return;
	// Set before init_sound, which does nothing while both options are off.
	set_switch(enable_music, 1);
	if (!sound_inited)
		init_sound();
	load_playlist_if_music();
}

void turn_music_off()
{
	if (!sound_inited)
		return;
	if (!sound_on || !enable_sound) {
		destroy_sound();
		return;
	}
	if (!music_on)
		return;
	LOCK_SOUND_LIST();
	enable_music = 0;
	// destroy_stream also clears music_stream; while that is set, add_stream refuses to start
	// another music stream.
	if (sound_stream_thread && music_stream)
		destroy_stream(music_stream);
	UNLOCK_SOUND_LIST();
}

// var has to point at enable_sound, since the choice below reads that option and not *var.
void toggle_sounds(int *var)
{
	set_switch(*var, !*var);
	if (enable_sound)
		turn_sound_on();
	else
		turn_sound_off();
}

void toggle_music(int *var)
{
	set_switch(*var, !*var);
	if (!enable_music)
		turn_music_off();
	else
		start_music_after_video();
}

void toggle_no_sound(int *var)
{
	*var = !*var;
	if (disable_sound) {
		// The device goes first, then the definitions. clear_sound_data runs even if the system
		// was never started, as destroy_sound then returns at once.
		destroy_sound();
		clear_sound_data();
		sound_config_loaded = 0;
		return;
	}
	if (enable_sound)
		turn_sound_on();
	// If the effects have just reopened the device, sound_inited is set and this only loads the
	// playlist.
	if (enable_music)
		start_music_after_video();
}

void print_playlist()
{
	for (int i = 0; i < PLAYLIST_SIZE; i++) {
		const playlist_song &p = playlist[i];
		// Skips empty entries and names of up to three characters: "a.b" is left out, "a.ogg" is
		// printed.
		if (strlen(p.file_name) <= 3)
			continue;
		char line[256];
		safe_snprintf(line, sizeof(line), "%i) XYMin : %i.%i - XYMax : %i.%i - %s - Fichier : %s", i, p.x_min,
			      p.y_min, p.x_max, p.y_max, playlist_time_word(p.time), p.file_name);
		append_chat_text_colored(playlist_colour, console_channel, line, -1);
	}
}
