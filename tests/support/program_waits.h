// What a test that drives a real program waits on, never the clock alone:
// a condition polled until it holds or a deadline passes (a failure names
// what was awaited and what was last seen), the program's frame counter
// (tools/frame_counter.c, asked to write after every frame) moving past a
// frame, and X input sent to the program's own window (found by its pid,
// focused and checked before each burst) while the display's lock is held,
// so that no other test's window takes the keys.
//
// The deadlines are fit for a machine loaded at twice its cores: a quiet
// machine gets there in a fraction of them, and they only bound a fault.
#ifndef QV_TESTS_SUPPORT_PROGRAM_WAITS_H
#define QV_TESTS_SUPPORT_PROGRAM_WAITS_H

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace qvtest
{

// The deadline of one awaited state of a real program.
constexpr double program_wait_s = 120;

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Polls check(last_seen) (it fills last_seen with what it found) until it
// returns true or max_seconds pass; the polls start quick and slow down to
// a tenth of a second, so a loaded machine is not loaded more.
template <class Check>
testing::AssertionResult await(const std::string &what, double max_seconds, Check check)
{
	const auto start = std::chrono::steady_clock::now();
	std::string last_seen = "(nothing yet)";
	int pause_ms = 5;
	for (;;) {
		if (check(last_seen))
			return testing::AssertionSuccess();
		if (seconds_since(start) >= max_seconds)
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
		pause_ms = pause_ms * 2 > 100 ? 100 : pause_ms * 2;
	}
	char waited[32];
	snprintf(waited, sizeof(waited), "%.1f", seconds_since(start));
	return testing::AssertionFailure() << "waited " << waited << " s for " << what << "; last seen: " << last_seen;
}

// The figures tools/frame_counter.c writes for a program started with
// environment() (its library preloaded after the ones named, writing after
// every frame).
class FrameCounter
{
public:
	explicit FrameCounter(std::string path) : path_(std::move(path)) {}

	// LD_PRELOAD and the counter's own variables for the child.
	std::vector<std::string> environment(const std::string &preloaded_before) const
	{
		return {"LD_PRELOAD=" + preloaded_before + ":" + library(), "QV_FRAME_COUNTER_FILE=" + path_,
			"QV_FRAME_COUNTER_EVERY_FRAME=1"};
	}
	static std::string library()
	{
#ifdef QV_FRAME_COUNTER
		return QV_FRAME_COUNTER;
#else
		return "";
#endif
	}
	const std::string &path() const { return path_; }

	// The last line written ("" before the first frame).
	std::string figures() const { return path_exists(path_) ? read_file(path_) : ""; }
	// One figure of that line ("frames", "draws", "quit"...), -1 when absent.
	long long figure(const std::string &name) const
	{
		const std::string line = " " + figures();
		const size_t at = line.find(" " + name + " ");
		return at == std::string::npos ? -1 : atoll(line.c_str() + at + name.size() + 2);
	}
	long long frames() const { return figure("frames"); }

	// 1 once the program has quit SDL (no frame comes after).
	bool quit() const { return figure("quit") == 1; }

	// The program has swapped the buffers past `frame` (a frame drawn after
	// whatever happened when frames() was `frame`).
	testing::AssertionResult await_frames_past(long long frame, double max_seconds = program_wait_s) const
	{
		return await("frame " + std::to_string(frame + 1) + " drawn", max_seconds, [&](std::string &seen) {
			const std::string now = figures();
			seen = now.empty() ? "no figures written" : now;
			return frames() > frame;
		});
	}
	// `count` more frames from now: the events and frames sent before were
	// handled and their effect drawn. The first frame after now may have
	// begun before; the ones after it began after.
	testing::AssertionResult await_new_frames(int count = 3, double max_seconds = program_wait_s) const
	{
		return await_frames_past(frames() + count - 1, max_seconds);
	}

	// A few frames drawn from now, the last of them at least ms later by
	// the program's own clock (what it animates by that clock has moved
	// on): the settle time between input or a stage and what a test looks
	// at, longer on a loaded machine.
	testing::AssertionResult await_settled(int ms, int count = 3, double max_seconds = program_wait_s) const
	{
		const long long frame = frames(), uptime = figure("uptime_ms");
		return await(std::to_string(count) + " frames and " + std::to_string(ms) + " ms of the program's time",
			     max_seconds, [&](std::string &seen) {
				     seen = figures();
				     return frames() >= frame + count && figure("uptime_ms") >= uptime + ms;
			     });
	}

private:
	std::string path_;
};

// An X display's lock, held while a test types or clicks on it: tests that
// share a display do not interleave their bursts. Released when it goes
// away.
class DisplayLock
{
public:
	explicit DisplayLock(const std::string &display)
	{
		std::string name = "/tmp/.qvtest-display";
		for (char c : display)
			name += (c >= '0' && c <= '9') ? c : '_';
		fd_ = open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
		if (fd_ >= 0)
			while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
			}
	}
	~DisplayLock()
	{
		if (fd_ >= 0)
			close(fd_); // closing releases the lock
	}
	DisplayLock(const DisplayLock &) = delete;
	DisplayLock &operator=(const DisplayLock &) = delete;

private:
	int fd_ = -1;
};

// X input for the program of one pid on one display: its window is found by
// the pid (and a name, when the program has several), focused, and the
// focus checked before each burst of xdotool commands, all under the
// display's lock. Given the program's frame counter, each burst is followed
// by two frames drawn: the events were gathered and handled before the next
// burst comes (a slow frame would otherwise gather a pointer motion and the
// keys after it in one go, and route the keys by the old pointer place).
class ProgramInput
{
public:
	ProgramInput(std::string display, pid_t pid, std::string window_name = "",
		     const FrameCounter *frames = nullptr)
		: display_(std::move(display)), pid_(pid), window_name_(std::move(window_name)), frames_(frames)
	{
	}

	// The program's visible window, waited for ("" after the deadline).
	std::string window(double max_seconds = program_wait_s)
	{
		if (!window_.empty())
			return window_;
		await("a window of pid " + std::to_string(pid_), max_seconds, [&](std::string &seen) {
			window_ = search();
			seen = window_.empty() ? "none" : window_;
			return !window_.empty();
		});
		return window_;
	}

	// Focuses the program's window, checks it has the focus,
	// then runs them; fails (naming what had the focus) when it did not
	// get it.
	testing::AssertionResult send(const std::string &args, double max_seconds = program_wait_s)
	{
		DisplayLock lock(display_);
		testing::AssertionResult focused = focus(max_seconds);
		if (!focused)
			return focused;
		if (run(xdotool(args)) != 0)
			return testing::AssertionFailure() << "xdotool " << args << " failed";
		if (frames_)
			return handled(args, max_seconds);
		return testing::AssertionSuccess();
	}

	// The window given the focus, checked (the caller holds the display's
	// lock when others share it). A window the program made anew (a video
	// mode change) is searched for again.
	testing::AssertionResult focus(double max_seconds = program_wait_s)
	{
		if (window(max_seconds).empty())
			return testing::AssertionFailure() << "no visible window of pid " << pid_ << " on " << display_;
		return await("the focus on a window of pid " + std::to_string(pid_), max_seconds, [&](std::string &seen) {
			run(xdotool("windowfocus --sync " + window_ + " >/dev/null 2>&1"));
			const std::string focused = first_line(run_output(xdotool("getwindowfocus 2>/dev/null")));
			seen = "focus on " + (focused.empty() ? std::string("nothing") : focused) + ", own window " + window_;
			if (focused == window_)
				return true;
			const std::string again = search();
			if (!again.empty())
				window_ = again;
			return false;
		});
	}

	const std::string &display() const { return display_; }

private:
	// Two frames drawn after the burst (its events gathered and handled), or
	// the program has quit (the burst ended it).
	testing::AssertionResult handled(const std::string &args, double max_seconds) const
	{
		const long long frame = frames_->frames();
		return await("2 frames drawn after xdotool " + args, max_seconds, [&](std::string &seen) {
			seen = frames_->figures();
			return frames_->frames() > frame + 1 || frames_->quit();
		});
	}

	std::string search() const
	{
		return first_line(run_output(xdotool("search --onlyvisible --pid " + std::to_string(pid_) +
						     (window_name_.empty() ? "" : " --name '" + window_name_ + "'") +
						     " 2>/dev/null")));
	}
	std::string xdotool(const std::string &args) const
	{
		return "DISPLAY=" + display_ + " timeout 30 xdotool " + args;
	}
	static std::string first_line(const std::string &text)
	{
		const size_t end = text.find('\n');
		return end == std::string::npos ? text : text.substr(0, end);
	}

	std::string display_;
	pid_t pid_;
	std::string window_name_;
	const FrameCounter *frames_;
	std::string window_;
};

} // namespace qvtest

#endif
