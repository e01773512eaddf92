// The fixture the demo's program tests share: the real valdrune program on
// a private display, in French, from the demo data tree with this run's
// server list (the profile "main" with the rules accepted), its frames
// counted from outside (tools/frame_counter.c) and its X input sent to its
// own focused window under the display's lock, each burst handled (two
// frames drawn) before the next. A screen the player sees is saved under
// build/screens/; a failure says what the client wrote.
#ifndef QV_TESTS_CLIENT_DEMO_PROGRAM_H
#define QV_TESTS_CLIENT_DEMO_PROGRAM_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/private_display.h"
#include "support/program_fixture.h"
#include "support/program_waits.h"
#include "support/scripted_server.h"

namespace qvtest
{

// A frame of that type carrying a text, as hex.
inline std::string text_frame_hex(uint8_t type, const std::string &text)
{
	return hex(frame(type, std::vector<uint8_t>(text.begin(), text.end())));
}

class DemoProgram : public ProgramTest
{
protected:
	static constexpr int stage_timeout_s = 120;

	// Pixels of the rectangle that differ clearly between two pictures of
	// the same size.
	static int changed_pixels(const std::string &a, const std::string &b, int x0, int y0, int x1, int y1)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		std::string out = run_output("compare -metric AE -fuzz 10% \\( " + a + " -crop " + crop +
					     " \\) \\( " + b + " -crop " + crop + " \\) null: 2>&1");
		return out.empty() ? 0 : atoi(out.c_str());
	}

	void SetUp() override
	{
		child_timeout_s = 600;
		link_demo_data({"servers.lst", "vd.ini"});
		write_file(data_.file("vd.ini"), "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n");
		accept_rules();
	}

	// The client with its frame counter writing after every frame; the X
	// input goes to its own window from then on.
	pid_t start_on(const std::string &display)
	{
		std::vector<std::string> environment = environment_;
		environment.push_back("DISPLAY=" + display);
		const pid_t pid = start({"-ll=d", "main"}, counted(environment));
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

	// The window as the player sees it, saved as build/screens/<name>.png
	// (the window sits at the top left corner: there is no window manager).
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

	// Between a stage reached (or input sent) and what follows: the client
	// has drawn a few frames since, the last of them at least ms later by
	// its own clock (what it animates by that clock has moved on). A loaded
	// machine takes longer, bounded by the stage's deadline.
	void settle(int ms = 1500) { EXPECT_TRUE(frames_.await_settled(ms, 3, stage_timeout_s)) << client_report(); }

	// From the opening screen: the login typed in and sent.
	void type_login(const std::string &x)
	{
		settle(3000);
		xdotool(x, "mousemove 512 384 key Return");
		settle();
		xdotool(x, "type Testeur");
		xdotool(x, "key Tab");
		xdotool(x, "type secret");
		xdotool(x, "key Return");
	}

	// What the client wrote on its error output and in its logs: why a
	// stage was not reached.
	virtual std::string client_report() const
	{
		return "\n-- client stderr:\n" + child_stderr() + "\n-- client logs:\n" + logs();
	}

	std::unique_ptr<ProgramInput> input_;
	// More of the client's environment ("NAME=value" items), set before it
	// starts.
	std::vector<std::string> environment_;
};

} // namespace qvtest

#endif
