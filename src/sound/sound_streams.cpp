#include "sound/sound_streams.h"

#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/asc.h"
#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/events.h"
#include "client/main.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "platform/random.h"
#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/precipitation.h"

// Per map.
playlist_song playlist[PLAYLIST_SIZE];
int playlist_entry = -1;
// Whole run, under the lock.
sound_stream sound_streams[MAX_SOUND_STREAMS];
int max_sound_streams = MAX_SOUND_STREAMS;
sound_stream *music_stream = nullptr;

namespace
{

// How long the thread sleeps between looks at the switches.
const Uint32 idle_step_ms = 10;
// Consecutive decoder errors (other than holes) before a file is given up.
const int max_decode_errors = 16;
const int chunk_bytes = 65536;
const uint8_t chat_colour = 0;
const uint8_t chat_channel = 3;
// Underruns shorten the sleep by this much, down to the last step.
const int underrun_step_ms = 30;
const int idle_step_up_ms = 3;

// Decodes 16-bit little-endian PCM into data until it holds capacity bytes
// or the file ends; holes are skipped, other errors logged and retried up
// to max_decode_errors in a row. The bytes decoded.
int decode_into(OggVorbis_File *decoder, char *data, int capacity)
{
	int used = 0, errors = 0, bitstream = 0;
	while (used < capacity) {
		long n = ov_read(decoder, data + used, capacity - used, 0, 2, 1, &bitstream);
		if (n == 0)
			break;
		if (n == OV_HOLE)
			continue;
		if (n < 0) {
			print_ogg_error(static_cast<int>(n));
			if (++errors >= max_decode_errors)
				break;
			continue;
		}
		errors = 0;
		used += static_cast<int>(n);
	}
	return used;
}

ALenum pcm_format(const vorbis_info *info)
{
	return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

const char *kind_name(int kind)
{
	switch (kind) {
	case STREAM_MUSIC: return "Music";
	case STREAM_CROWD: return "Crowd";
	case STREAM_BACKGROUND: return "Background";
	default: return "None";
	}
}

// The lower-case copy of the translated word "error" the stream messages use.
void lower_error_word(char (&word)[sizeof(reg_error_str)])
{
	my_strcp(word, reg_error_str);
	for (char *p = word; *p; p++)
		*p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
}

void reset_stream_record(sound_stream *s, int kind, const sound_source &src)
{
	s->info = nullptr;
	s->boundary = nullptr;
	s->playing = s->processed = s->is_default = s->fade = s->spare_count = 0;
	s->sound_index = -1;
	s->fade_length = STREAM_FADE_PASSES;
	s->kind = kind;
	s->al_source = src.al_source;
	s->cookie = src.cookie;
}

// The file a stream plays and its gain factor; false when nothing plays.
bool stream_file(int number, sound_stream *s, char (&file)[80], float &factor)
{
	if (s->kind == STREAM_MUSIC) {
		if (number < 0 || number >= PLAYLIST_SIZE || !music_on)
			return false;
		const char *name = playlist[number].file_name;
		safe_snprintf(file, sizeof(file), "%s%s", name[0] == '.' || name[0] == '/' ? "" : "./music/", name);
		factor = 1.0f;
		return true;
	}
	if (number < 0 || number >= MAX_SOUND_TYPES || number >= num_sound_types ||
	    sound_type_data[number].num_variants <= 0)
		return false;
	const sound_type &t = sound_type_data[number];
	s->variant = qv_rand() % t.num_variants;
	const sound_variant &v = t.variants[s->variant];
	if (!sound_on || v.main < 0 || v.main >= num_sound_files || !sound_files[v.main].file_name[0])
		return false;
	my_strcp(file, sound_files[v.main].file_name);
	factor = v.gain;
	return true;
}

void stream_failed(sound_stream *s, int number, const char *path)
{
	LOG_ERROR("Error loading ogg file: %s\n", path);
	LOG_ERROR("%s:%d stream_ogg_file() returned error so not playing", "play_stream", __LINE__);
	s->playing = 0;
	s->sound_index = number;
}

struct decoder_closer {
	void operator()(OggVorbis_File *decoder) const
	{
		ov_clear(decoder);
		delete decoder;
	}
};

// A stream's file opened and its first buffers decoded, not yet anyone's.
struct opened_file {
	std::unique_ptr<OggVorbis_File, decoder_closer> decoder;
	vorbis_info *info = nullptr;
	std::vector<char> chunks[NUM_STREAM_BUFFERS];
	// The chunks that hold data, before the first empty one.
	int filled = 0;
};

// Opens the file and decodes its first `wanted` chunks; touches no shared
// state, so it runs outside the locks. False when the file is missing or
// not Vorbis.
bool open_stream_file(const char *path, opened_file &f, int wanted)
{
	FILE *file = my_fopen(path, "rb");
	if (!file)
		return false;
	std::unique_ptr<OggVorbis_File> decoder(new OggVorbis_File);
	int result = ov_open_callbacks(file, decoder.get(), nullptr, 0, OV_CALLBACKS_DEFAULT);
	if (result < 0) {
		LOG_ERROR("Error opening ogg file: %s. Ogg error: %d\n", path, result);
		fclose(file);
		return false;
	}
	f.decoder.reset(decoder.release());
	f.info = ov_info(f.decoder.get(), -1);
	for (std::vector<char> &chunk : f.chunks) {
		if (f.filled == wanted)
			break;
		chunk.resize(chunk_bytes);
		chunk.resize(static_cast<size_t>(decode_into(f.decoder.get(), chunk.data(), chunk_bytes)));
		if (chunk.empty())
			break;
		f.filled++;
	}
	return true;
}

// The chunks a file's opening decodes: as many as there are free buffers.
int free_buffer_count(const sound_stream *s)
{
	return s->spare_count > 0 ? s->spare_count : NUM_STREAM_BUFFERS;
}

// The opened file becomes the record's: its chunks fill the free buffers
// (all four, or after a file's end the ones it freed, queued behind those
// still playing), which are queued and started when all have data. Under
// the lock.
void hand_over(sound_stream *s, opened_file &f, const char *path)
{
	s->decoder = f.decoder.release();
	s->decoder_open = 1;
	s->info = f.info;
	ALuint *buffers = s->spare_count > 0 ? s->spare : s->buffers;
	const int count = free_buffer_count(s);
	s->spare_count = 0;
	ALsizei rate = s->info ? static_cast<ALsizei>(s->info->rate) : 0;
	for (int i = 0; i < f.filled; i++) {
		alGetError();
		alBufferData(buffers[i], pcm_format(s->info), f.chunks[i].data(), static_cast<ALsizei>(f.chunks[i].size()),
			     rate);
	}
	if (f.filled < count) {
		LOG_ERROR("Error playing ogg file: %s\n", path);
		return;
	}
	alSourceQueueBuffers(s->al_source, count, buffers);
	start_stream(s);
}

// A stream the pass started, to be opened once the lock is released.
struct stream_opening {
	sound_stream *stream = nullptr;
	unsigned int cookie = 0;
	int number = -1;
	std::string path;
	// The chunks to decode: the record's free buffers.
	int wanted = NUM_STREAM_BUFFERS;
	// Started by add_stream: should it not play, the record is kept claimed
	// (music: freed) and the default stream `replaced`, which add_stream
	// set fading out, gets its fade back.
	bool added = false;
	sound_stream *replaced = nullptr;
	unsigned int replaced_cookie = 0;
	int replaced_fade = 0;
	opened_file file;
};

// Set on the stream thread while its pass holds the lock: play_stream then
// leaves the opening for the end of the pass.
thread_local std::vector<stream_opening> *pass_openings = nullptr;

// The record plays from now on; its file is opened at the end of the pass.
// A later start of the same record in the pass takes the place of the
// earlier one.
void leave_opening(sound_stream *s, int number, const char *path)
{
	s->sound_index = number;
	s->playing = 1;
	for (stream_opening &o : *pass_openings)
		if (o.stream == s) {
			o.cookie = s->cookie;
			o.number = number;
			o.path = path;
			o.wanted = free_buffer_count(s);
			return;
		}
	pass_openings->emplace_back();
	stream_opening &o = pass_openings->back();
	o.stream = s;
	o.cookie = s->cookie;
	o.number = number;
	o.path = path;
	o.wanted = free_buffer_count(s);
}

stream_opening *opening_of(const sound_stream *s)
{
	if (!pass_openings)
		return nullptr;
	for (stream_opening &o : *pass_openings)
		if (o.stream == s)
			return &o;
	return nullptr;
}

// Still the record the pass started: not freed, started anew, stopped or
// opened by another thread while its file opened.
bool still_waiting(const stream_opening &o)
{
	const sound_stream *s = o.stream;
	return s->kind != STREAM_FREE && s->cookie == o.cookie && s->sound_index == o.number && s->playing &&
	       !s->decoder_open;
}

// The end of a pass, under the lock: the opened file goes to its record;
// what add_stream does with a stream that does not play is done here.
void finish_opening(stream_opening &o)
{
	if (!still_waiting(o))
		return;
	sound_stream *s = o.stream;
	if (o.file.decoder)
		hand_over(s, o.file, o.path.c_str());
	else
		stream_failed(s, o.number, o.path.c_str());
	if (s->playing || !o.added)
		return;
	sound_stream *r = o.replaced;
	if (r && r->kind != STREAM_FREE && r->cookie == o.replaced_cookie)
		r->fade = o.replaced_fade;
	s->fade = 0;
	s->is_default = 0;
	s->boundary = nullptr;
	if (s->kind == STREAM_MUSIC)
		destroy_stream(s);
}

// The stream's buffers ran dry: the player is told and the pass waits less;
// at the shortest wait the kind is switched off (returns 0).
int meet_underrun(sound_stream *s, int *sleep_ms)
{
	append_chat_text_colored(chat_colour, chat_channel, skip_str, -1);
	if (*sleep_ms > underrun_step_ms) {
		*sleep_ms -= underrun_step_ms;
	} else if (*sleep_ms > 1) {
		*sleep_ms = 1;
	} else {
		append_chat_text_colored(chat_colour, chat_channel, tooslow_str, -1);
		LOG_ERROR("%s", tooslow_str);
		post_user_event(EVENT_SOUND_TOO_SLOW, reinterpret_cast<void *>(static_cast<intptr_t>(s->kind)));
		*sleep_ms = STREAM_SLEEP_MS;
		return 0;
	}
	alSourcePlay(s->al_source);
	return 1;
}


// The sound type's variant a background or crowd stream plays, or null.
const sound_variant *stream_variant(const sound_stream *s)
{
	if (s->sound_index < 0 || s->sound_index >= MAX_SOUND_TYPES)
		return nullptr;
	const sound_type &t = sound_type_data[s->sound_index];
	if (s->variant < 0 || s->variant >= t.num_variants)
		return nullptr;
	return &t.variants[s->variant];
}

// The crowd murmur grows with the fourth root of the near players and falls
// with their mean distance (100 when none is known).
float crowd_factor()
{
	double n = near_enhanced_count;
	double d = near_enhanced_mean_sq_dist;
	if (d <= 0.0)
		d = 100.0;
	return static_cast<float>(2.0 * pow(n, 0.25) / sqrt(d));
}

// The stream's gain in this pass; false when its kind is switched off.
bool pass_gain(const sound_stream *s, float &gain)
{
	if (s->kind == STREAM_MUSIC) {
		gain = music_gain;
		return music_is_on();
	}
	if (!sound_is_on() || (s->kind != STREAM_BACKGROUND && s->kind != STREAM_CROWD))
		return false;
	const sound_variant *v = stream_variant(s);
	float variant_gain = v ? v->gain : 1.0f;
	if (s->kind == STREAM_BACKGROUND)
		gain = sound_gain * enviro_gain * variant_gain;
	else
		gain = sound_gain * crowd_gain * variant_gain * crowd_factor();
	return true;
}

// The player's walk cell, (0, 0) without an own actor.
void own_cell(int &x, int &y)
{
	x = y = 0;
	if (!own_actor)
		return;
	x = static_cast<int>(own_actor->pos_x * 2);
	y = static_cast<int>(own_actor->pos_y * 2);
}

bool stream_holds(int sound)
{
	for (int i = 0; i < max_sound_streams; i++)
		if (sound_streams[i].kind != STREAM_FREE && sound_streams[i].sound_index == sound)
			return true;
	return false;
}

const map_sound_def *current_sound_def()
{
	if (current_map_sound_def < 0 || current_map_sound_def >= num_map_sound_defs)
		return nullptr;
	return &map_sound_defs[current_map_sound_def];
}

// The background and crowd sounds the player's areas did not give: from
// the map's default areas first, then from the global defaults.
void start_default_streams(bool found_background, bool found_crowd)
{
	int bit = 1 << (scene_minute / 30);
	if (const map_sound_def *d = current_sound_def()) {
		for (int k = 0; k < d->num_default_boundaries && !(found_background && found_crowd); k++) {
			int i = d->default_boundaries[k];
			if (i < 0 || i >= d->num_boundaries)
				continue;
			const sound_boundary &b = d->boundaries[i];
			if (!(b.time_of_day_flags & bit))
				continue;
			if (!found_background && b.background_sound >= 0) {
				add_stream(b.background_sound, STREAM_BACKGROUND, -1);
				found_background = true;
			}
			if (!found_crowd && b.crowd_sound >= 0) {
				add_stream(b.crowd_sound, STREAM_CROWD, -1);
				found_crowd = true;
			}
		}
	}
	int map_type = dungeon ? 1 : 0;
	for (int i = 0; i < num_background_defaults && !found_background; i++) {
		const background_default &b = background_defaults[i];
		if ((b.time_of_day_flags & bit) && b.map_type == map_type && b.sound >= 0) {
			add_stream(b.sound, STREAM_BACKGROUND, -1);
			found_background = true;
		}
	}
	if (!found_crowd && crowd_default_sound >= 0)
		add_stream(crowd_default_sound, STREAM_CROWD, -1);
}

// The stream thread's sleep, cut into steps so that a switch-off or the
// client's end is seen at once.
void sleep_between_passes(int ms)
{
	for (int slept = 0; slept < ms && !quit_requested && (sound_on || music_on); slept += idle_step_ms)
		SDL_Delay(static_cast<Uint32>(std::min<int>(idle_step_ms, ms - slept)));
}

} // namespace

int sound_is_on()
{
	return sound_on && enable_sound;
}

int music_is_on()
{
	return music_on && enable_music;
}

int add_stream(int sound, int kind, int boundary)
{
	if (sound < 0)
		return 0;
	if (kind == STREAM_MUSIC && music_stream) {
		LOG_ERROR("Sound stream error: Tried to create additional music stream. This is a bug!\n");
		return 0;
	}
	sound_stream *free_record = nullptr, *last_default = nullptr;
	int others = 0;
	for (int i = 0; i < max_sound_streams; i++) {
		sound_stream &s = sound_streams[i];
		if (s.kind == kind && s.sound_index == sound)
			return 0;
		if (s.kind == kind) {
			others++;
			if (s.is_default)
				last_default = &s;
		}
		if (s.kind == STREAM_FREE && !free_record)
			free_record = &s;
	}
	if (!free_record)
		return 0;
	int priority = 1;
	if (others >= 3 && kind != STREAM_MUSIC && sound < MAX_SOUND_TYPES)
		priority = sound_type_data[sound].priority;
	if (!init_sound_stream(free_record, kind, priority))
		return 0;
	play_stream(sound, free_record, 0.0f);
	sound_stream &s = *free_record;
	if (!s.playing) {
		// Kept claimed with its sound, so that it is not tried again.
		s.sound_index = sound;
		if (kind == STREAM_MUSIC)
			destroy_stream(&s);
		return 0;
	}
	s.fade = 1;
	s.fade_length = STREAM_FADE_PASSES;
	s.kind = kind;
	const map_sound_def *d = current_sound_def();
	if (boundary < 0 || !d || boundary >= d->num_boundaries) {
		s.is_default = 1;
		s.boundary = nullptr;
	} else {
		s.is_default = 0;
		s.boundary = const_cast<sound_boundary *>(&d->boundaries[boundary]);
	}
	if (kind == STREAM_MUSIC)
		music_stream = &s;
	if (stream_opening *o = opening_of(&s)) {
		o->added = true;
		o->replaced = last_default;
		o->replaced_cookie = last_default ? last_default->cookie : 0;
		o->replaced_fade = last_default ? last_default->fade : 0;
	}
	if (last_default)
		last_default->fade = -1;
	return 1;
}

int find_boundary_streams(int x, int y, int kind)
{
	const map_sound_def *d = current_sound_def();
	if (!d)
		return 0;
	int added = 0;
	for (int i = 0; i < d->num_boundaries; i++) {
		const sound_boundary &b = d->boundaries[i];
		int sound = kind == STREAM_BACKGROUND ? b.background_sound : b.crowd_sound;
		if (sound < 0 || !point_in_boundary(x, y, &b) || stream_holds(sound))
			continue;
		add_stream(sound, kind, i);
		added = 1;
	}
	return added;
}

void check_for_new_streams(int x, int y)
{
	bool want_crowd = near_enhanced_count > 4;
	int added_background = find_boundary_streams(x, y, STREAM_BACKGROUND);
	if (want_crowd && find_boundary_streams(x, y, STREAM_CROWD))
		return;
	if (added_background)
		return;
	bool found_background = false, found_crowd = !want_crowd;
	for (int i = 0; i < max_sound_streams && !(found_background && found_crowd); i++) {
		const sound_stream &s = sound_streams[i];
		if (s.fade < 0)
			continue;
		if (s.kind == STREAM_BACKGROUND)
			found_background = true;
		else if (s.kind == STREAM_CROWD && want_crowd)
			found_crowd = true;
	}
	start_default_streams(found_background, found_crowd);
}

int check_stream(sound_stream *s, int day, int x, int y)
{
	if (s->fade < -s->fade_length) {
		stop_stream(s);
		if (s != music_stream)
			destroy_stream(s);
		return 0;
	}
	if (s->fade > s->fade_length)
		s->fade = 0;
	if (s->fade < 0)
		return 1;
	switch (s->kind) {
	case STREAM_MUSIC: {
		// Once the player left every entry the playlist has no current
		// one: the stream's own entry still bounds where it plays.
		int entry = playlist_entry >= 0 ? playlist_entry : s->sound_index;
		if (entry < 0 || entry >= PLAYLIST_SIZE || !playlist[entry].file_name[0])
			return 1;
		const playlist_song &p = playlist[entry];
		bool inside = p.x_min <= x && x <= p.x_max && p.y_min <= y && y <= p.y_max;
		if (!inside || (p.time != 2 && p.time != day))
			s->fade = -1;
		return 1;
	}
	case STREAM_CROWD:
	case STREAM_BACKGROUND:
		if (s->kind == STREAM_CROWD && near_enhanced_count <= 1)
			s->fade = -1;
		if (!s->is_default) {
			if (!s->boundary || !point_in_boundary(x, y, s->boundary))
				s->fade = -1;
		} else if (find_boundary_streams(x, y, s->kind)) {
			s->fade = -1;
		}
		return 1;
	default:
		return 1;
	}
}

void stream_pass(int *sleep_ms)
{
	int day = scene_minute >= 30 && scene_minute <= 209;
	// The walk cell is all the pass reads of the actors: the lock is not
	// held while files open and decode.
	SDL_LockMutex(actors_list_mutex);
	int x, y;
	own_cell(x, y);
	bool in_map = map_loaded && (x > 0 || y > 0);
	SDL_UnlockMutex(actors_list_mutex);
	if (!in_map)
		return;
	std::vector<stream_opening> openings;
	// The choice too runs under the sound list lock: the main thread's
	// switches free stream records and change the playlist.
	LOCK_SOUND_LIST();
	pass_openings = &openings;
	if (music_is_on())
		update_music(x, y, day);
	if (sound_is_on())
		check_for_new_streams(x, y);
	for (int i = 0; i < max_sound_streams; i++) {
		sound_stream *s = &sound_streams[i];
		float gain = 0.0f;
		if (!s->playing || !pass_gain(s, gain))
			continue;
		if (check_stream(s, day, x, y))
			process_stream(s, gain, sleep_ms);
	}
	pass_openings = nullptr;
	UNLOCK_SOUND_LIST();
	// One stream at a time, so that the lock is held for one hand-over.
	for (stream_opening &o : openings) {
		open_stream_file(o.path.c_str(), o.file, o.wanted);
		LOCK_SOUND_LIST();
		finish_opening(o);
		UNLOCK_SOUND_LIST();
	}
}

int update_streams(void *)
{
	init_thread_log("update_streams");
	int sleep_ms = STREAM_SLEEP_MS;
	while (!quit_requested && (sound_on || music_on)) {
		sleep_between_passes(sleep_ms);
		if (quit_requested || !(sound_on || music_on))
			break;
		stream_pass(&sleep_ms);
	}
	return 0;
}

void stop_stream(sound_stream *stream)
{
	stream->playing = 0;
	stream->spare_count = 0;
	if (!stream->al_source)
		return;
	ALint state;
	alGetSourcei(stream->al_source, AL_SOURCE_STATE, &state);
	if (state != AL_STOPPED)
		alSourceStop(stream->al_source);
	ALint processed = 0, queued = 0;
	alGetSourcei(stream->al_source, AL_BUFFERS_PROCESSED, &processed);
	stream->processed = processed;
	alGetSourcei(stream->al_source, AL_BUFFERS_QUEUED, &queued);
	alGetError();
	for (ALint i = 0; i < queued; i++) {
		ALuint buffer;
		alSourceUnqueueBuffers(stream->al_source, 1, &buffer);
		ALenum error = alGetError();
		if (error != AL_NO_ERROR) {
			char word[sizeof(reg_error_str)];
			lower_error_word(word);
			LOG_ERROR("stop_stream - Error stopping stream - %s: %s", word, alGetString(error));
			break;
		}
	}
}

int start_stream(sound_stream *stream)
{
	ALint state;
	alGetSourcei(stream->al_source, AL_SOURCE_STATE, &state);
	if (state != AL_PLAYING)
		alSourcePlay(stream->al_source);
	stream->playing = 1;
	ALenum error = alGetError();
	if (error == AL_NO_ERROR)
		return 1;
	char word[sizeof(reg_error_str)];
	lower_error_word(word);
	LOG_ERROR("start_stream - Error starting stream - %s: %s", word, alGetString(error));
	stream->playing = 0;
	return 0;
}

int load_ogg_chunk(ALuint buffer, OggVorbis_File *decoder, vorbis_info *info)
{
	alGetError();
	char *data = static_cast<char *>(malloc(chunk_bytes));
	if (!data)
		return 0;
	int used = decode_into(decoder, data, chunk_bytes);
	if (used > 0)
		alBufferData(buffer, pcm_format(info), data, used, info ? static_cast<ALsizei>(info->rate) : 0);
	free(data);
	return used > 0;
}

int init_sound_stream(sound_stream *stream, int kind, int priority)
{
	alGetError();
	alGenBuffers(NUM_STREAM_BUFFERS, stream->buffers);
	LOCK_SOUND_LIST();
	int i = get_free_source(priority);
	if (i < 0 || !alIsSource(sound_sources[i].al_source)) {
		if (i >= 0)
			unload_source(i);
		UNLOCK_SOUND_LIST();
		alDeleteBuffers(NUM_STREAM_BUFFERS, stream->buffers);
		memset(stream->buffers, 0, sizeof(stream->buffers));
		return 0;
	}
	sound_source &src = sound_sources[i];
	src.stage = STAGE_STREAM;
	src.cookie = new_sound_cookie();
	src.object = 0;
	reset_stream_record(stream, kind, src);
	UNLOCK_SOUND_LIST();
	ALuint s = stream->al_source;
	alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
	alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	alSource3f(s, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
	alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
	alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
	alSourcef(s, AL_GAIN, 0.0f);
	alSourcei(s, AL_LOOPING, AL_FALSE);
	alSourceStop(s);
	alSourcei(s, AL_BUFFER, 0);
	return 1;
}

namespace
{

// A turn of the stream's sound. After a file's end (`follow_on`) the
// buffers still queued play on and the ones it freed take the next file's
// first chunks, so that a stream going round has no gap even when the
// opening is late; otherwise the source starts again from empty. False
// when nothing is to play.
bool start_turn(int number, sound_stream *stream, float gain, bool follow_on)
{
	char file[80];
	float factor = 1.0f;
	if (!stream_file(number, stream, file, factor))
		return false;
	alSourcef(stream->al_source, AL_GAIN, gain * factor);
	if (!follow_on)
		stop_stream(stream);
	close_stream_decoder(stream);
	char path[200];
	safe_snprintf(path, sizeof(path), "%s%s", datadir, file);
	if (pass_openings) {
		leave_opening(stream, number, path);
		return true;
	}
	opened_file f;
	if (!open_stream_file(path, f, free_buffer_count(stream))) {
		stream_failed(stream, number, path);
		return true;
	}
	stream->sound_index = number;
	hand_over(stream, f, path);
	return true;
}

} // namespace

void play_stream(int number, sound_stream *stream, float gain)
{
	start_turn(number, stream, gain, false);
}

void close_stream_decoder(sound_stream *stream)
{
	if (stream->decoder_open && stream->decoder)
		decoder_closer()(stream->decoder);
	stream->decoder = nullptr;
	stream->decoder_open = 0;
}

int process_stream(sound_stream *s, float gain, int *sleep_ms)
{
	int n = s->fade, length = s->fade_length > 0 ? s->fade_length : STREAM_FADE_PASSES;
	float g = gain;
	if (n > 0) {
		g = gain * n / length;
		s->fade = n + 1;
	} else if (n < 0) {
		g = gain * (length + n) / length;
		s->fade = n - 1;
	}
	if (s->kind != STREAM_MUSIC)
		g = weather_adjust_gain(g, 0);
	alSourcef(s->al_source, AL_GAIN, g);
	ALint played = 0;
	alGetSourcei(s->al_source, AL_BUFFERS_PROCESSED, &played);
	if (played == 0) {
		if (*sleep_ms < STREAM_SLEEP_MS)
			*sleep_ms += idle_step_up_ms;
		return 1;
	}
	for (ALint i = 0; i < played; i++) {
		ALuint buffer;
		alGetError();
		alSourceUnqueueBuffers(s->al_source, 1, &buffer);
		ALenum error = alGetError();
		if (error != AL_NO_ERROR)
			LOG_ERROR("process_stream - Error unqueuing buffers: %s, Stream type: %s, Source: %d", alGetString(error),
				  kind_name(s->kind), static_cast<int>(s->al_source));
		s->playing = s->decoder_open && load_ogg_chunk(buffer, s->decoder, s->info);
		if (!s->playing) {
			if (error == AL_NO_ERROR && s->spare_count < NUM_STREAM_BUFFERS)
				s->spare[s->spare_count++] = buffer;
			continue;
		}
		alSourceQueueBuffers(s->al_source, 1, &buffer);
		error = alGetError();
		if (error != AL_NO_ERROR)
			LOG_ERROR("process_stream - Error requeuing buffers: %s, Stream type: %s, Source: %d, Playing: %s",
				  alGetString(error), kind_name(s->kind), static_cast<int>(s->al_source),
				  s->playing ? "Yes" : "No");
	}
	ALint state;
	alGetSourcei(s->al_source, AL_SOURCE_STATE, &state);
	if (state != AL_PLAYING && !meet_underrun(s, sleep_ms))
		return 0;
	if (!s->playing && !(s->spare_count > 0 && start_turn(s->sound_index, s, gain, true))) {
		alSourceStop(s->al_source);
		alSourcei(s->al_source, AL_BUFFER, 0);
		if (!s->spare_count)
			play_stream(s->sound_index, s, gain);
		s->spare_count = 0;
	}
	return 1;
}

void switch_off_slow_streams(int kind)
{
	if (kind == STREAM_MUSIC)
		turn_music_off();
	else
		turn_sound_off();
}

char *load_ogg_file(const char *path, ALenum *format, ALsizei *size, ALfloat *frequency)
{
	FILE *file = my_fopen(path, "rb");
	if (!file)
		return nullptr;
	OggVorbis_File decoder;
	int result = ov_open_callbacks(file, &decoder, nullptr, 0, OV_CALLBACKS_DEFAULT);
	if (result < 0) {
		LOG_ERROR("Error opening ogg file: %s. Ogg error: %d\n", path, result);
		fclose(file);
		return nullptr;
	}
	char *data = static_cast<char *>(malloc(MAX_DECODED_FILE_BYTES));
	if (!data) {
		ov_clear(&decoder);
		return nullptr;
	}
	int used = decode_into(&decoder, data, MAX_DECODED_FILE_BYTES);
	vorbis_info *info = ov_info(&decoder, -1);
	*format = pcm_format(info);
	*size = used;
	*frequency = info ? static_cast<ALfloat>(info->rate) : 0.0f;
	ov_clear(&decoder);
	return data;
}
