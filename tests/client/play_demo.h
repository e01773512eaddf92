// The fixture of the play tests (tests/client/play_*_test.cpp): the demo
// program of tests/client/demo_program.h against the scripted server
// playing the demo's own scenario (tools/scenarios/demo.json as it
// stands). What the client sent is read from the server's record of every
// frame it received (ScriptedServer::received()), a line each; log_in()
// names the server whose record the helpers below read. Every wait is
// bounded.
#ifndef QV_TESTS_CLIENT_PLAY_DEMO_H
#define QV_TESTS_CLIENT_PLAY_DEMO_H

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>

#include "client/demo_program.h"

namespace qvtest
{

class PlayDemo : public DemoProgram
{
protected:
	void SetUp() override
	{
		DemoProgram::SetUp();
		child_timeout_s = 900;
	}

	// The demo's scenario file.
	static std::string demo_scenario() { return QV_SOURCE_DIR "/tools/scenarios/demo.json"; }

	// The client with its frame counter writing after every frame.
	pid_t start_counted(const std::string &display) { return start_on(display); }
	static int run(const std::string &command) { return qvtest::run(command); }

	// The frames the client has swapped so far (-1 before the first count).
	int frames_drawn() const { return static_cast<int>(frames_.frames()); }

	// The pointer rests over (px, py) for rest_frames drawn frames, then
	// the buttons; two more frames let the client take them in.
	void click_at(const std::string &x, int px, int py, int rest_frames = 2, const std::string &buttons = "click 1")
	{
		xdotool(x, "mousemove " + std::to_string(px) + " " + std::to_string(py));
		ASSERT_TRUE(frames_drawn_after_now(rest_frames, stage_timeout_s)) << client_report();
		xdotool(x, buttons);
		ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s)) << client_report();
	}
	// True once `more` frames were swapped after the call.
	bool frames_drawn_after_now(int more, int max_seconds) const
	{
		return frames_.await_new_frames(more, max_seconds);
	}

	// The frames the server received from the client, "<type> <payload
	// hex>" a line, in order (none before log_in()).
	std::vector<std::string> client_frames() const
	{
		std::vector<std::string> lines;
		if (!server_)
			return lines;
		std::istringstream in(server_->received());
		for (std::string line; std::getline(in, line);) {
			unsigned type = 0;
			if (line.size() < 6 || sscanf(line.c_str(), "%2x", &type) != 1)
				continue;
			lines.push_back(std::to_string(type) + " " + line.substr(6));
		}
		return lines;
	}
	// The lines of client_frames() after line `from`, one an indented line.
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
		return await(std::to_string(count) + " frames of type " + std::to_string(type), max_seconds,
			     [&](std::string &seen) {
				     payloads->clear();
				     std::vector<std::string> lines = client_frames();
				     for (size_t i = from; i < lines.size() && payloads->size() < count; i++)
					     if (lines[i].compare(0, prefix.size(), prefix) == 0)
						     payloads->push_back(lines[i].substr(prefix.size()));
				     seen = std::to_string(payloads->size());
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
	// The cell of a MOVE_TO payload (two little-endian u16); -1, -1 when it
	// is short.
	static void move_to_cell(const std::string &payload_hex, int *x, int *y)
	{
		unsigned a = 0, b = 0, c = 0, d = 0;
		*x = *y = -1;
		if (payload_hex.size() >= 8 && sscanf(payload_hex.c_str(), "%2x%2x%2x%2x", &a, &b, &c, &d) == 4) {
			*x = static_cast<int>(a | (b << 8));
			*y = static_cast<int>(c | (d << 8));
		}
	}
	// Where the walk asked for after line `from` goes: the cell of the
	// last MOVE_TO the client sent after it, once one came. (The server
	// walks the player towards that cell; a test that needs her standing
	// there waits for what it then sees.)
	bool wait_for_walk_target_since(size_t from, int max_seconds, int *x, int *y) const
	{
		std::vector<std::string> walks;
		if (!wait_for_frames_since(from, move_to_frame, 1, max_seconds, &walks))
			return false;
		const std::string prefix = std::to_string(move_to_frame) + " ";
		std::vector<std::string> lines = client_frames();
		for (size_t i = lines.size(); i-- > from;)
			if (lines[i].compare(0, prefix.size(), prefix) == 0) {
				move_to_cell(lines[i].substr(prefix.size()), x, y);
				return true;
			}
		return false;
	}
	// A plain click and a ctrl+right click (the walk by ray) sent in one
	// burst, in that order: the cells of the first two MOVE_TOs after line
	// `from`. The client drops a MOVE_TO that repeats the last one within
	// 600 ms, so when only one comes (10 frames drawn after it) both clicks
	// named that cell. False when the first frame after `from` (pings and
	// heartbeats aside) is not a MOVE_TO: the plain click did something
	// else, or nothing.
	bool wait_for_click_and_ray_since(size_t from, int *click_x, int *click_y, int *ray_x, int *ray_y) const
	{
		std::vector<std::string> walks;
		if (!wait_for_frames_since(from, move_to_frame, 1, stage_timeout_s, &walks))
			return false;
		if (!wait_for_frames_since(from, move_to_frame, 2, 0, &walks)) {
			frames_drawn_after_now(10, stage_timeout_s);
			wait_for_frames_since(from, move_to_frame, 2, 0, &walks);
		}
		move_to_cell(walks[0], click_x, click_y);
		move_to_cell(walks.size() > 1 ? walks[1] : walks[0], ray_x, ray_y);
		const std::vector<std::string> lines = client_frames();
		for (size_t i = from; i < lines.size(); i++)
			if (lines[i].compare(0, 3, "14 ") != 0 && lines[i].compare(0, 3, "60 ") != 0)
				return lines[i].compare(0, 2, "1 ") == 0;
		return false;
	}
	// The former name of wait_for_walk_target_since.
	bool wait_for_walk_end_since(size_t from, int max_seconds, int *x, int *y) const
	{
		return wait_for_walk_target_since(from, max_seconds, x, y);
	}

	// From the opening screen to the island: a key, the name and the
	// password typed, Return; true once the server is serving the world and
	// the client has drawn it. The helpers above read that server's record.
	bool log_in(ScriptedServer &server, const std::string &display)
	{
		server_ = &server;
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

	// The demo from the login on: a private display, the server playing
	// the demo's scenario (or another scenario file), the client started
	// there and logged in; demo_display() names the display from then on.
	testing::AssertionResult enter_demo(const std::string &scenario = demo_scenario())
	{
		display_ = std::make_unique<PrivateDisplay>();
		if (display_->name().empty())
			return testing::AssertionFailure() << "Xvfb did not start";
		demo_server_ = std::make_unique<ScriptedServer>(scenario_file, scenario, 600);
		if (demo_server_->port() == 0)
			return testing::AssertionFailure() << "the scripted server did not start";
		write_server_list(demo_server_->port(), "Scripted demo server");
		client_ = start_counted(display_->name());
		if (!log_in(*demo_server_, display_->name()))
			return testing::AssertionFailure() << "no login: " << demo_server_->finish(1) << client_report();
		return testing::AssertionSuccess();
	}
	const std::string &demo_display() const { return display_->name(); }
	// "#quit" typed: the demo's scenario passed and the client ended
	// cleanly.
	void leave_demo()
	{
		quit(demo_display());
		EXPECT_EQ("scenario passed", demo_server_->finish(stage_timeout_s));
		EXPECT_EQ(0, wait_for(client_, stage_timeout_s)) << child_stderr();
	}

	template <typename Predicate> static bool poll_until(int max_seconds, Predicate done)
	{
		return await("the condition", max_seconds, [&](std::string &) { return done(); });
	}

	// The first `from` in *text replaced by `to` (a scenario's text
	// adapted by a test).
	static void replace_once(std::string *text, const std::string &from, const std::string &to)
	{
		size_t at = text->find(from);
		if (at != std::string::npos)
			text->replace(at, from.size(), to);
	}

	static const int move_to_frame = 1;
	ScriptedServer *server_ = nullptr;
	std::unique_ptr<PrivateDisplay> display_;
	std::unique_ptr<ScriptedServer> demo_server_;
	pid_t client_ = -1;
};

} // namespace qvtest

#endif
