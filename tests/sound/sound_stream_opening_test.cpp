// The stream thread's pass opens the files of the streams it starts with
// neither the actor list nor the sound list locked: the area's sound file is
// a named pipe, so the pass waits at it until the test writes the Ogg bytes;
// meanwhile the test takes both locks as the main loop and the sound tick
// do. The stream plays once the bytes came.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <SDL/SDL.h>

#include "actors/actors.h"
#include "sound_fixture.h"
#include "world/map.h"

namespace
{

typedef std::chrono::steady_clock test_clock;

// Deadlines for a machine loaded at twice its cores.
const std::chrono::seconds pass_deadline(30);
const std::chrono::seconds lock_deadline(20);

class SoundStreamOpeningTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static qvtest::TempDir conf;
		soundtest::use_null_device(conf.path());
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
		init_actors_list();
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		enable_sound = 1;
		me = actor{};
		me.pos_x = me.pos_y = 10.25;
		own_actor = &me;
		map_loaded = 1;
		qvtest::make_dirs(data_path + "sound");
	}

	void TearDown() override
	{
		own_actor = nullptr;
		map_loaded = 0;
		SoundTest::TearDown();
	}

	// Wind plays in an area around the player, from sound/wind.ogg.
	void start()
	{
		config(sound("Wind", soundtest::variant("sound/wind.ogg") + "<type>map</type>") +
		       "<map id=\"5\" name=\"Isle\"><boundary_def><background>Wind</background><point1>10,10</point1>"
		       "<point2>40,40</point2></boundary_def></map>");
		load();
		select_map_sound_def(5);
		init_sound();
		ASSERT_TRUE(sound_inited);
	}

	// A writer's end of the pipe, once a pass opened it for reading; -1 when
	// none did before the deadline.
	static int writer_when_read(const std::string &pipe)
	{
		auto until = test_clock::now() + pass_deadline;
		while (test_clock::now() < until) {
			int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
			if (fd >= 0)
				return fd;
			if (errno != ENXIO)
				return -1;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return -1;
	}

	static bool write_all(int fd, const std::string &bytes)
	{
		fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
		size_t done = 0;
		while (done < bytes.size()) {
			ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
			if (n <= 0)
				return false;
			done += static_cast<size_t>(n);
		}
		return true;
	}

	static sound_stream *background()
	{
		for (int i = 0; i < max_sound_streams; i++)
			if (sound_streams[i].kind == STREAM_BACKGROUND)
				return &sound_streams[i];
		return nullptr;
	}

	actor me;
};

TEST_F(SoundStreamOpeningTest, BothLocksAreFreeWhileAStartingStreamsFileOpens)
{
	const std::string pipe = data_path + "sound/wind.ogg";
	const std::string source = data_path + "sound/wind-source.ogg";
	ASSERT_TRUE(soundtest::make_ogg(source, 2500, 2, 44100));
	const std::string bytes = qvtest::read_file(source);
	// Small enough for the pipe's buffer: the write never waits for the reader.
	ASSERT_LT(bytes.size(), 60000u);
	ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
	start();

	std::thread pass([] {
		int sleep_ms = STREAM_SLEEP_MS;
		stream_pass(&sleep_ms);
	});
	int fd = writer_when_read(pipe);
	std::atomic<bool> took_both(false);
	std::thread main_loop([&took_both] {
		SDL_LockMutex(actors_list_mutex);
		LOCK_SOUND_LIST();
		took_both = true;
		UNLOCK_SOUND_LIST();
		SDL_UnlockMutex(actors_list_mutex);
	});
	auto until = test_clock::now() + lock_deadline;
	while (fd >= 0 && !took_both && test_clock::now() < until)
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	const bool free_while_opening = took_both;
	// The bytes let the opening pass go on, whatever the locks did.
	const bool written = fd >= 0 && write_all(fd, bytes);
	if (fd >= 0)
		close(fd);
	main_loop.join();
	pass.join();

	ASSERT_GE(fd, 0) << "no pass opened the area's sound file";
	EXPECT_TRUE(free_while_opening) << "the pass held a lock while the file opened";
	ASSERT_TRUE(written);
	// The client's own stream thread may have been the one at the file.
	bool plays = false;
	until = test_clock::now() + pass_deadline;
	while (!plays && test_clock::now() < until) {
		LOCK_SOUND_LIST();
		sound_stream *s = background();
		plays = s && s->playing && s->decoder_open && s->sound_index == get_sound_index("Wind");
		UNLOCK_SOUND_LIST();
		if (!plays)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_TRUE(plays) << "the stream plays once its file came";
}

} // namespace
