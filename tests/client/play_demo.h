// The fixture of the play tests (tests/client/play_*_test.cpp): the real
// valdrune program on a private display, in French, against the scripted
// server playing the demo's own scenario (tools/scenarios/demo.json as it
// stands, but for its serve step, which also writes every frame the client
// sends and every walk's end to a file the test reads). The client's frames
// are counted from outside (tools/frame_counter.c), so that a test waits
// for frames drawn after an action instead of sleeping; the X input goes to
// the client's own focused window under the display's lock, each burst
// handled (two frames drawn) before the next. Every wait is bounded.
#ifndef QV_TESTS_CLIENT_PLAY_DEMO_H
#define QV_TESTS_CLIENT_PLAY_DEMO_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "support/private_display.h"
#include "support/program_fixture.h"
#include "support/program_waits.h"
#include "support/scripted_server.h"

namespace qvtest
{

class PlayDemo : public ProgramTest
{
protected:
	static constexpr int stage_timeout_s = 120;

	void SetUp() override
	{
		child_timeout_s = 900;
		link_demo_data({"servers.lst", "vd.ini"});
		write_file(data_.file("vd.ini"), "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n");
		accept_rules();
	}

	std::string frames_log() const { return data_.file("client_frames.txt"); }

	// The demo's scenario, its serve step logging to frames_log().
	std::string demo_scenario()
	{
		std::string text = read_file(QV_SOURCE_DIR "/tools/scenarios/demo.json");
		replace_once(&text, "\"include\": \"opening.json\"",
			     "\"include\": \"" QV_SOURCE_DIR "/tools/scenarios/opening.json\"");
		replace_once(&text, "{\"serve\": {", "{\"serve\": {\"frames_log\": \"" + frames_log() + "\", ");
		const std::string path = data_.file("demo_play.json");
		write_file(path, text);
		return path;
	}

	// The client with its frame counter writing after every frame.
	pid_t start_counted(const std::string &display)
	{
		const pid_t pid = start({"-ll=d", "main"}, counted({"DISPLAY=" + display}));
		input_ = std::make_unique<ProgramInput>(display, pid, "", &frames_);
		return pid;
	}

	// An xdotool burst on the client's window, focused and checked first.
	int xdotool(const std::string &display, const std::string &args)
	{
		if (!input_ || input_->display() != display) {
			ADD_FAILURE() << "xdotool " << args << " before the client was started on " << display;
			return -1;
		}
		const testing::AssertionResult sent = input_->send(args);
		EXPECT_TRUE(sent) << client_report();
		return sent ? 0 : -1;
	}
	static int run(const std::string &command) { return qvtest::run(command); }

	// The window as the player sees it, saved as build/screens/<name>.png.
	std::string screenshot(const std::string &display, const std::string &name)
	{
		const std::string folder = QV_BUILD_DIR "/screens";
		make_dirs(folder);
		const std::string path = folder + "/" + name + ".png";
		// A frame swapped from now on: the one before it is on the screen.
		EXPECT_TRUE(frames_.await_new_frames(1)) << name << client_report();
		qvtest::run("import -display " + display + " -window root -crop 1024x768+0+0 +repage " + path);
		return path;
	}

	std::string client_report() const
	{
		return "\n-- client stderr:\n" + child_stderr() + "\n-- client logs:\n" + logs();
	}

	// The frames the client has swapped so far (-1 before the first count).
	int frames_drawn() const { return static_cast<int>(frames_.frames()); }
	// True once `more` frames were swapped after the call.
	bool frames_drawn_after_now(int more, int max_seconds) const
	{
		const int start = frames_drawn();
		return poll_until(max_seconds, [&] { return start >= 0 && frames_drawn() >= start + more; });
	}

	// The lines of frames_log(): "<type> <payload hex>" or "walked <x> <y>".
	std::vector<std::string> client_frames() const
	{
		std::vector<std::string> lines;
		std::istringstream in(read_file(frames_log()));
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}
	// The lines of frames_log() after line `from`, one an indented line.
	std::string lines_since(size_t from) const
	{
		std::string out;
		std::vector<std::string> lines = client_frames();
		for (size_t i = from; i < lines.size(); i++)
			out += "\n  " + lines[i];
		return out;
	}
	// The payloads of the first `count` frames of that type after line
	// `from`; false when they did not come in time.
	bool wait_for_frames_since(size_t from, int type, size_t count, int max_seconds,
				   std::vector<std::string> *payloads) const
	{
		const std::string prefix = std::to_string(type) + " ";
		return poll_until(max_seconds, [&] {
			payloads->clear();
			std::vector<std::string> lines = client_frames();
			for (size_t i = from; i < lines.size() && payloads->size() < count; i++)
				if (lines[i].compare(0, prefix.size(), prefix) == 0)
					payloads->push_back(lines[i].substr(prefix.size()));
			return payloads->size() >= count;
		});
	}
	// True when a frame of that type came after line `from` (within the
	// time); its payload in *payload.
	bool frame_came_since(size_t from, int type, int max_seconds, std::string *payload = nullptr) const
	{
		std::vector<std::string> found;
		if (!wait_for_frames_since(from, type, 1, max_seconds, &found))
			return false;
		if (payload)
			*payload = found[0];
		return true;
	}
	// Where the walk asked for after line `from` ended, once the server's
	// actor stopped after the last MOVE_TO of those lines.
	bool wait_for_walk_end_since(size_t from, int max_seconds, int *x, int *y) const
	{
		return poll_until(max_seconds, [&] {
			std::vector<std::string> lines = client_frames();
			size_t last_move = lines.size();
			for (size_t i = from; i < lines.size(); i++)
				if (lines[i].compare(0, 2, "1 ") == 0)
					last_move = i;
			for (size_t i = last_move; i < lines.size(); i++)
				if (sscanf(lines[i].c_str(), "walked %d %d", x, y) == 2)
					return true;
			return false;
		});
	}

	// From the opening screen to the island: a key, the name and the
	// password typed, Return; true once the server is serving the world and
	// the client has drawn it.
	bool log_in(ScriptedServer &server, const std::string &display)
	{
		if (!server.wait_for_mark("opening", stage_timeout_s) || !frames_drawn_after_now(3, stage_timeout_s))
			return false;
		xdotool(display, "mousemove 512 384 key Return");
		if (!frames_drawn_after_now(2, stage_timeout_s))
			return false;
		xdotool(display, "type Testeur");
		xdotool(display, "key Tab");
		xdotool(display, "type secret");
		xdotool(display, "key Return");
		return server.wait_for_mark("serving", stage_timeout_s) && frames_drawn_after_now(5, stage_timeout_s);
	}

	void quit(const std::string &display)
	{
		xdotool(display, "type '#quit'");
		xdotool(display, "key Return");
	}

	template <typename Predicate> static bool poll_until(int max_seconds, Predicate done)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(max_seconds);
		while (std::chrono::steady_clock::now() < deadline) {
			if (done())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return done();
	}

	static void replace_once(std::string *text, const std::string &from, const std::string &to)
	{
		size_t at = text->find(from);
		if (at != std::string::npos)
			text->replace(at, from.size(), to);
	}

	std::unique_ptr<ProgramInput> input_;
};

} // namespace qvtest

#endif
