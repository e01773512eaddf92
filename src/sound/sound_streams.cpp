#include "sound/sound_streams.h"

#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>

#include <cstdint>
#include <cstring>

#include "base/asc.h"
#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/events.h"
#include "client/main.h"
#include "config/translate.h"
#include "io/qvpathwrapper.h"
#include "platform/random.h"
#include "sound/sound.h"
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
	s->playing = s->processed = s->is_default = s->fade = 0;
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

// Step 4 of a pass: the buffers ran dry. 0 when the kind is switched off.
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

} // namespace

int update_streams(void *)
{
	while (!quit_requested && (sound_on || music_on))
		SDL_Delay(idle_step_ms);
	return 0;
}

void stop_stream(sound_stream *stream)
{
	stream->playing = 0;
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

void play_stream(int number, sound_stream *stream, float gain)
{
	char file[80];
	float factor = 1.0f;
	if (!stream_file(number, stream, file, factor))
		return;
	alSourcef(stream->al_source, AL_GAIN, gain * factor);
	stop_stream(stream);
	if (stream->decoder_open) {
		ov_clear(&stream->decoder);
		stream->decoder_open = 0;
	}
	char path[200];
	safe_snprintf(path, sizeof(path), "%s%s", datadir, file);
	FILE *f = my_fopen(path, "rb");
	if (!f) {
		stream_failed(stream, number, path);
		return;
	}
	int result = ov_open_callbacks(f, &stream->decoder, nullptr, 0, OV_CALLBACKS_DEFAULT);
	if (result < 0) {
		LOG_ERROR("Error opening ogg file: %s. Ogg error: %d\n", path, result);
		fclose(f);
		stream_failed(stream, number, path);
		return;
	}
	stream->decoder_open = 1;
	stream->info = ov_info(&stream->decoder, -1);
	stream->sound_index = number;
	for (ALuint &b : stream->buffers) {
		if (!load_ogg_chunk(b, &stream->decoder, stream->info)) {
			LOG_ERROR("Error playing ogg file: %s\n", path);
			return;
		}
	}
	alSourceQueueBuffers(stream->al_source, NUM_STREAM_BUFFERS, stream->buffers);
	start_stream(stream);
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
		s->playing = s->decoder_open && load_ogg_chunk(buffer, &s->decoder, s->info);
		if (!s->playing)
			continue;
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
	if (!s->playing) {
		alSourceStop(s->al_source);
		alSourcei(s->al_source, AL_BUFFER, 0);
		play_stream(s->sound_index, s, gain);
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
