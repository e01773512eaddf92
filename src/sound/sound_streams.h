// Sound streams: music and the ambient background and crowd sounds play
// through stream records that decode an Ogg Vorbis file in pieces onto one
// source each; the stream thread update_streams keeps them fed. This module
// also decodes whole files for the effect samples (load_ogg_file).
//
// So far the stream thread only runs and ends: it starts no stream (music
// and ambience are not chosen yet), and the records stay free.
//
// The stream records are shared by the main thread and the stream thread
// under sound_list_mutex (sound/sound_engine.h).
#ifndef QV_SOUND_SOUND_STREAMS_H
#define QV_SOUND_SOUND_STREAMS_H

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

struct sound_boundary;

const int MAX_SOUND_STREAMS = 7;
// Usable stream records when OpenAL gives 16 sources or fewer.
const int FEW_SOUND_STREAMS = 4;
const int NUM_STREAM_BUFFERS = 4;
// The most a whole decoded file may take.
const int MAX_DECODED_FILE_BYTES = 0x100000;

enum stream_kind {
	STREAM_FREE = -1,
	STREAM_BACKGROUND = 0,
	STREAM_MUSIC = 1,
	STREAM_CROWD = 2
};

struct sound_stream {
	int kind;
	ALuint al_source;
	unsigned int cookie;
	ALuint buffers[NUM_STREAM_BUFFERS];
	OggVorbis_File decoder;
	int decoder_open;
	vorbis_info *info;
	int fade;
	int fade_length;
	int processed;
	int playing;
	int sound_index;
	int variant;
	int is_default;
	sound_boundary *boundary;
};

const int PLAYLIST_SIZE = 50;

// One music file of the playlist and where it plays: the walk-cell
// rectangle and the time (0 night, 1 day, 2 always). An empty file name
// ends the list.
struct playlist_song {
	char file_name[64];
	int x_min, x_max, y_min, y_max;
	int time;
};

// Per map: the playlist, and the entry the music stream is meant to play
// (-1 none).
extern playlist_song playlist[PLAYLIST_SIZE];
extern int playlist_entry;

// Whole run, under the lock.
extern sound_stream sound_streams[MAX_SOUND_STREAMS];
extern int max_sound_streams;
extern sound_stream *music_stream;

// The stream thread's body (SDL thread function; the argument is unused).
// Ends when neither sound effects nor music run, or when the client quits.
int update_streams(void *unused);

// Stops a stream's source (its buffers detached); the record stays.
void stop_stream(sound_stream *stream);

// A whole Ogg Vorbis file decoded to 16-bit PCM (cut at 1 MiB): a buffer the
// caller frees with free(), with its OpenAL format, byte count and rate;
// null when the file is missing or not Vorbis (logged).
char *load_ogg_file(const char *path, ALenum *format, ALsizei *size, ALfloat *frequency);

#endif
