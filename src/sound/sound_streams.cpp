#include "sound/sound_streams.h"

#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>

#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "sound/sound.h"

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
	alSourceStop(stream->al_source);
	alSourcei(stream->al_source, AL_BUFFER, 0);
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
	int used = 0, errors = 0, bitstream = 0;
	while (used < MAX_DECODED_FILE_BYTES) {
		long n = ov_read(&decoder, data + used, MAX_DECODED_FILE_BYTES - used, 0, 2, 1, &bitstream);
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
	vorbis_info *info = ov_info(&decoder, -1);
	*format = info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
	*size = used;
	*frequency = info ? static_cast<ALfloat>(info->rate) : 0.0f;
	ov_clear(&decoder);
	return data;
}
