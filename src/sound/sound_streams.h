// Sound streams: music and the ambient background and crowd sounds play
// through stream records that decode an Ogg Vorbis file in pieces onto one
// source each; the stream thread update_streams keeps them fed. This module
// also decodes whole files for the effect samples (load_ogg_file).
//
// A stream claims a source of the engine's list (marked as a stream, with a
// cookie of its own), fills its four buffers with 64 KiB chunks and refills
// each one OpenAL has played; a fade-in plays at 1/10 ... 10/10 of the
// gain over ten passes, a fade-out at 9/10 ... 0. Buffers that ran dry
// shorten the thread's sleep; at 1 ms the stream kind is switched off on the
// main thread (an SDL user event), never on the stream thread, which the
// switch-off waits for.
//
// The thread's pass (every 300 ms at first) reads the player's walk cell
// under actors_list_mutex and releases it; under sound_list_mutex it lets
// the playlist choose the music, starts the background and crowd streams of
// the map areas or the defaults, and checks, fades and refills every playing
// stream. The files of the streams it starts are opened and their first
// buffers decoded after it released the lock, then handed to their records
// under the lock again: a start holds up neither the main loop (which waits
// for the actor list) nor the sound tick (which holds the actor list while
// it waits for the sound list). A stream that was started by an
// area fades out when the player leaves it; a default one when an area
// takes over. The crowd sounds only with more than 4 other players in view.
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
	// The open file's decoder, allocated apart so that the stream thread
	// can open it outside the lock and hand it over; null while closed.
	OggVorbis_File *decoder;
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
	// At the end of a file: the buffers it freed, which take the next
	// turn's first chunks behind the ones still playing.
	ALuint spare[NUM_STREAM_BUFFERS];
	int spare_count;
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

// The stream thread's body (SDL thread function; the argument is unused):
// stream_pass after each sleep. Ends when neither sound effects nor music
// run, or when the client quits.
int update_streams(void *unused);
// One pass of the thread, without its sleep; *sleep_ms is the next sleep.
void stream_pass(int *sleep_ms);

// Sound effects (and ambience), and music, are on: switched on and wanted.
int sound_is_on();
int music_is_on();

// Starts a stream of a sound type (background, crowd) or a playlist entry
// (music) from a map area (its index) or a default (-1), fading in; a
// default stream of the same kind fades out. 1 when it plays.
int add_stream(int sound, int kind, int boundary);
// Before a stream's pass: 0 when a finished fade-out stopped it (and freed
// it, unless it is the music stream); sets a fade-out when the stream's
// place, hour or crowd is gone.
int check_stream(sound_stream *stream, int day, int x, int y);
// The ambience for walk cell (x, y): the areas, then the defaults.
void check_for_new_streams(int x, int y);
// Starts the streams of kind for the areas that hold (x, y) and whose sound
// no stream holds: 1 when it started at least one.
int find_boundary_streams(int x, int y, int kind);

// Passes of a fade; the thread's first sleep.
const int STREAM_FADE_PASSES = 10;
const int STREAM_SLEEP_MS = 300;

// Claims a source at `priority` and resets the record to `kind`: 1, or 0
// when no source is free (the record's buffers are then deleted).
int init_sound_stream(sound_stream *stream, int kind, int priority);
// Opens the file of a sound type's randomly drawn variant (background and
// crowd) or of a playlist entry (music), fills and queues the buffers and
// starts the source at `gain`. The record's playing tells the outcome.
// Within stream_pass the opening and decoding are left for the end of the
// pass, outside the lock: the record plays (playing set, no decoder yet)
// until then, and a file that fails to open clears it there.
void play_stream(int number, sound_stream *stream, float gain);
// Closes and frees the record's decoder, if one is open.
void close_stream_decoder(sound_stream *stream);
// 1, or 0 after an OpenAL error (logged; playing cleared).
int start_stream(sound_stream *stream);
// Stops the source and unqueues its buffers; the record stays.
void stop_stream(sound_stream *stream);
// One pass: the faded gain, the played buffers refilled, an underrun met by
// a shorter *sleep_ms, the file restarted at its end. 0 when the kind was
// switched off for slowness.
int process_stream(sound_stream *stream, float gain, int *sleep_ms);
// The next 64 KiB of the decoder into the buffer; 0 at the end of the file
// (the buffer untouched).
int load_ogg_chunk(ALuint buffer, OggVorbis_File *decoder, vorbis_info *info);
// The main thread's half of the slowness switch (the SDL user event's
// data): music off for the music stream, sound effects off for the others.
void switch_off_slow_streams(int kind);

// A whole Ogg Vorbis file decoded to 16-bit PCM (cut at 1 MiB): a buffer the
// caller frees with free(), with its OpenAL format, byte count and rate;
// null when the file is missing or not Vorbis (logged).
char *load_ogg_file(const char *path, ALenum *format, ALsizei *size, ALfloat *frequency);

#endif
