// Sound: decoding a whole Ogg file for an effect sample, and the worst tick.
//
// Decoding: load_ogg_file on a file that decodes to 1 MiB (mono 16-bit at
// 22050 Hz, about 24 s, encoded by oggenc from a generated tone), against a
// bare ov_read loop into the same 1 MiB on the same file. Target: ours /
// bare at most 1.1 in time.
//
// Tick: update_sound with all 128 sound objects in use (64 on the 64
// sources, 64 waiting out of hearing range), 1000 actors of which 64 hold a
// playing sound's cookie, on OpenAL's null device; against a loop that only
// walks the same tables (every object's distance test, every actor's cookie
// lookup among the used sources, every source's state query). "ratio" is
// tick time / walk time (best turns).
//
// Streams: refilling seven streams, each its four 64 KiB buffers from its
// own file (play_stream: stop, open, decode, queue on the null device),
// against a bare loop that opens the same seven files and ov_reads 4 x 64
// KiB from each. Target: ours / bare at most 1.2. And the stream thread's
// heaviest pass, the one that starts seven streams at once (six map areas
// and the music), while a second thread stands for the main loop and takes
// actors_list_mutex, then sound_list_mutex (as a sound request does), every
// millisecond, and a third for the client's timer runs the sound tick
// (update_sound, which holds the actor list while it waits for the sound
// list) every 20 ms: the main loop's longest wait for each lock is
// reported. Target: at most 5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "bench_main.h"
#include "client/main.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "sound/sound.h"
#include "sound_files.h"
#include "world/map.h"

namespace
{

const int DECODED_BYTES = 0x100000;
const int TONE_MS = 24000;
const int ACTORS = 1000;

const int STREAMS = 7;
const int STREAM_TONE_MS = 2000;
const int CHUNK_BYTES = 65536;

double best_ours = 0, best_bare = 0, best_tick = 0, best_walk = 0;
double best_refill = 0, best_bare_refill = 0, longest_main_wait = 0, longest_sound_wait = 0;
const int TIMER_MS = 20;

void keep_best(double *best, std::chrono::steady_clock::duration elapsed)
{
	double s = std::chrono::duration<double>(elapsed).count();
	if (*best == 0 || s < *best)
		*best = s;
}

// A folder of its own under /tmp, left for the next run to reuse.
const std::string &folder()
{
	static const std::string dir = [] {
		char pattern[] = "/tmp/qvsoundbench-XXXXXX";
		return std::string(mkdtemp(pattern) ? pattern : "/tmp");
	}();
	return dir;
}

bool make_ogg(const std::string &path, int ms)
{
	qvdata::tone t;
	t.ms = ms;
	if (qvdata::write_ogg(path, t))
		return true;
	fprintf(stderr, "oggenc failed for %s\n", path.c_str());
	return false;
}

const std::string &ogg_file()
{
	static const std::string path = [] {
		std::string p = folder() + "/long.ogg";
		make_ogg(p, TONE_MS);
		return p;
	}();
	return path;
}

void write_text(const std::string &path, const char *text)
{
	FILE *f = fopen(path.c_str(), "wb");
	if (f) {
		fputs(text, f);
		fclose(f);
	}
}

void BM_LoadOggFile(benchmark::State &state)
{
	const std::string &path = ogg_file();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		ALenum format;
		ALsizei size;
		ALfloat frequency;
		char *data = load_ogg_file(path.c_str(), &format, &size, &frequency);
		benchmark::DoNotOptimize(data);
		keep_best(&best_ours, std::chrono::steady_clock::now() - start);
		if (size != DECODED_BYTES)
			state.SkipWithError("not 1 MiB");
		free(data);
	}
}
BENCHMARK(BM_LoadOggFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BareOvRead(benchmark::State &state)
{
	const std::string &path = ogg_file();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		FILE *f = fopen(path.c_str(), "rb");
		OggVorbis_File vf;
		ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
		char *data = static_cast<char *>(malloc(DECODED_BYTES));
		int used = 0, bitstream = 0;
		while (used < DECODED_BYTES) {
			long n = ov_read(&vf, data + used, DECODED_BYTES - used, 0, 2, 1, &bitstream);
			if (n <= 0)
				break;
			used += static_cast<int>(n);
		}
		ov_clear(&vf);
		benchmark::DoNotOptimize(data);
		keep_best(&best_bare, std::chrono::steady_clock::now() - start);
		free(data);
	}
}
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 128 objects (64 playing endlessly at the listener, 64 out of range) and
// 1000 actors, 64 of them holding the playing sounds' cookies.
std::string data_folder()
{
	return folder() + "/data/";
}

std::string stream_file(int i)
{
	return "sound/stream" + std::to_string(i) + ".ogg";
}

// The data folder (a looping effect sound, seven stream sounds of their
// own files and the music), the tables and the null device.
void set_up_sound()
{
	static bool done = false;
	if (done)
		return;
	done = true;
	setenv("ALSOFT_DRIVERS", "null", 1);
	std::string data = data_folder();
	mkdir(data.c_str(), 0700);
	mkdir((data + "sound").c_str(), 0700);
	mkdir((data + "music").c_str(), 0700);
	set_datadir(data.c_str());
	xml_register_qv_input_callbacks();
	make_ogg(data + "sound/loop.ogg", 500);
	std::string config = "<sound_config><sound name=\"Loop\"><variant><main_sound>sound/loop.ogg</main_sound>"
			     "</variant><loops>0</loops><distance>20</distance></sound>";
	std::string areas;
	for (int i = 0; i < STREAMS; i++) {
		qvdata::tone t;
		t.ms = STREAM_TONE_MS;
		t.channels = 2;
		t.rate = 44100;
		t.hz = 200.0 + 50 * i;
		qvdata::write_ogg(data + stream_file(i), t);
		std::string name = "Area" + std::to_string(i);
		config += "<sound name=\"" + name + "\"><variant><main_sound>" + stream_file(i) +
			  "</main_sound></variant><type>map</type></sound>";
		if (i < STREAMS - 1)
			areas += "<boundary_def><background>" + name + "</background><point1>0,0</point1><point2>" +
				 std::to_string(40 + i) + ",40</point2></boundary_def>";
	}
	qvdata::tone song;
	song.ms = STREAM_TONE_MS;
	song.channels = 2;
	song.rate = 44100;
	qvdata::write_ogg(data + "music/song.ogg", song);
	write_text(data + "music/bench.pll", "0 0 100 100 2 song.ogg\n");
	config += "<map id=\"1\" name=\"Bench\">" + areas + "</map></sound_config>";
	write_text(data + "sound/sound_config.xml", config.c_str());
	init_sound_lists();
	init_actors_list();
	video_mode_set = 1;
	enable_sound = 1;
	enable_music = 1;
	load_sound_config("sound/sound_config.xml");
	select_map_sound_def(1);
	init_sound();
}

void free_streams()
{
	for (sound_stream &s : sound_streams)
		destroy_stream(&s);
}

// Seven background streams, each on its own sound and file.
void BM_RefillSevenStreams(benchmark::State &state)
{
	set_up_sound();
	for (int i = 0; i < STREAMS; i++) {
		init_sound_stream(&sound_streams[i], STREAM_BACKGROUND, 1);
		play_stream(get_sound_index(("Area" + std::to_string(i)).c_str()), &sound_streams[i], 1.0f);
	}
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < STREAMS; i++)
			play_stream(sound_streams[i].sound_index, &sound_streams[i], 1.0f);
		keep_best(&best_refill, std::chrono::steady_clock::now() - start);
	}
	int playing = 0;
	for (int i = 0; i < STREAMS; i++)
		playing += sound_streams[i].playing;
	if (playing != STREAMS)
		state.SkipWithError("not seven streams playing");
	free_streams();
}
BENCHMARK(BM_RefillSevenStreams)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BareSevenReads(benchmark::State &state)
{
	set_up_sound();
	char *data = static_cast<char *>(malloc(CHUNK_BYTES));
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < STREAMS; i++) {
			FILE *f = fopen((data_folder() + stream_file(i)).c_str(), "rb");
			OggVorbis_File vf;
			ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
			int bitstream = 0;
			for (int b = 0; b < NUM_STREAM_BUFFERS; b++) {
				int used = 0;
				while (used < CHUNK_BYTES) {
					long n = ov_read(&vf, data + used, CHUNK_BYTES - used, 0, 2, 1, &bitstream);
					if (n <= 0)
						break;
					used += static_cast<int>(n);
				}
				benchmark::DoNotOptimize(data);
			}
			ov_clear(&vf);
		}
		keep_best(&best_bare_refill, std::chrono::steady_clock::now() - start);
	}
	free(data);
}
BENCHMARK(BM_BareSevenReads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double seconds_since(std::chrono::steady_clock::time_point t)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void keep_longest(std::atomic<double> &longest, double s)
{
	if (s > longest)
		longest = s;
}

// The pass that starts six area streams and the music, against a thread
// that takes the locks as the main loop does and one that ticks the sound
// as the client's timer does.
void BM_PassStartingSevenStreams(benchmark::State &state)
{
	set_up_sound();
	static actor me;
	me.pos_x = me.pos_y = 10.0;
	own_actor = &me;
	map_loaded = 1;
	safe_strncpy(map_file_name, "./maps/bench.qvm", sizeof(map_file_name));
	std::atomic<bool> done(false);
	std::atomic<double> longest(0.0), longest_sound(0.0);
	std::thread main_loop([&] {
		while (!done) {
			auto asked = std::chrono::steady_clock::now();
			SDL_LockMutex(actors_list_mutex);
			keep_longest(longest, seconds_since(asked));
			SDL_UnlockMutex(actors_list_mutex);
			asked = std::chrono::steady_clock::now();
			LOCK_SOUND_LIST();
			keep_longest(longest_sound, seconds_since(asked));
			UNLOCK_SOUND_LIST();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	});
	std::thread timer([&] {
		while (!done) {
			update_sound(TIMER_MS);
			std::this_thread::sleep_for(std::chrono::milliseconds(TIMER_MS));
		}
	});
	int started = 0;
	for (auto _ : state) {
		state.PauseTiming();
		free_streams();
		load_map_playlist();
		state.ResumeTiming();
		int sleep_ms = STREAM_SLEEP_MS;
		stream_pass(&sleep_ms);
		started = 0;
		for (int i = 0; i < max_sound_streams; i++)
			started += sound_streams[i].playing;
	}
	done = true;
	main_loop.join();
	timer.join();
	longest_main_wait = longest;
	longest_sound_wait = longest_sound;
	state.counters["streams started"] = started;
	state.counters["longest main wait ms"] = longest * 1e3;
	state.counters["longest sound list wait ms"] = longest_sound * 1e3;
	free_streams();
	own_actor = nullptr;
	map_loaded = 0;
}
BENCHMARK(BM_PassStartingSevenStreams)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void set_up_tick()
{
	static bool done = false;
	if (done)
		return;
	done = true;
	set_up_sound();
	for (int i = 0; i < MAX_SOUND_SOURCES; i++)
		add_positional_sound(0, 0, 0);
	for (int i = 0; i < MAX_SOUND_OBJECTS - MAX_SOUND_SOURCES; i++)
		add_positional_sound(0, 1000 + i, 1000);
	static actor actors[ACTORS];
	// The holders stand within hearing distance; the rest anywhere.
	for (int i = 0; i < ACTORS; i++) {
		bool holder = i < MAX_SOUND_SOURCES;
		actors[i].pos_x = holder ? (i % 8) * 0.5 : i % 50;
		actors[i].pos_y = holder ? (i / 8) * 0.5 : i / 50;
		actors[i].anim_sound_cookie = i < MAX_SOUND_SOURCES ? sound_sources[i].cookie : 0;
		actors_list[i] = &actors[i];
	}
	actors_count = ACTORS;
}

void BM_WorstTick(benchmark::State &state)
{
	set_up_tick();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		update_sound(0);
		keep_best(&best_tick, std::chrono::steady_clock::now() - start);
	}
	state.counters["used sources"] = num_used_sources;
}
BENCHMARK(BM_WorstTick)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_WalkTables(benchmark::State &state)
{
	set_up_tick();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		int found = 0;
		LOCK_SOUND_LIST();
		for (const sound_object &o : sound_objects) {
			int dx = o.x, dy = o.y;
			found += dx * dx + dy * dy < 400;
		}
		for (int i = 0; i < actors_count; i++)
			found += get_source_index_by_cookie(actors_list[i]->anim_sound_cookie) >= 0;
		for (int i = 0; i < num_used_sources; i++) {
			ALint s;
			alGetSourcei(sound_sources[i].al_source, AL_SOURCE_STATE, &s);
			found += s;
		}
		UNLOCK_SOUND_LIST();
		benchmark::DoNotOptimize(found);
		keep_best(&best_walk, std::chrono::steady_clock::now() - start);
	}
}
BENCHMARK(BM_WalkTables)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	if (best_bare > 0)
		printf("load_ogg_file of 1 MiB: %.2f ms, bare ov_read %.2f ms, ours/bare %.3f (target <= 1.1)\n",
		       best_ours * 1e3, best_bare * 1e3, best_ours / best_bare);
	if (best_walk > 0)
		printf("worst tick: %.1f us, walking the tables %.1f us, ratio %.2f\n", best_tick * 1e6, best_walk * 1e6,
		       best_tick / best_walk);
	if (best_bare_refill > 0)
		printf("refilling seven streams: %.2f ms, bare ov_read %.2f ms, ours/bare %.3f (target <= 1.2)\n",
		       best_refill * 1e3, best_bare_refill * 1e3, best_refill / best_bare_refill);
	if (longest_main_wait > 0)
		printf("a pass starting seven streams: the main loop waited at most %.2f ms for actors_list_mutex, "
		       "%.2f ms for sound_list_mutex (target <= 5)\n",
		       longest_main_wait * 1e3, longest_sound_wait * 1e3);
	destroy_sound();
	return status;
}
