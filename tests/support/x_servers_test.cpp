// The X servers the project's tools start (tools/with-xvfb, which the tour
// and scripts/test use through tools/demo_processes.py): each writes its
// lock file, so that a picker reading the lock files alone (xvfb-run -a)
// takes another number; with-xvfb passes a SIGTERM or a SIGHUP on to its
// command, exits as the command ended (128 + the signal) and leaves no X
// server behind, even when it is killed itself.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace
{

const char *const with_xvfb = QV_SOURCE_DIR "/tools/with-xvfb";

bool alive(pid_t pid)
{
	const std::string stat = qvtest::read_file("/proc/" + std::to_string(pid) + "/stat");
	const size_t close = stat.rfind(')');
	return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Polls the condition every 20 ms for at most that long.
template <typename Condition> bool within(double seconds, Condition condition)
{
	for (const auto start = std::chrono::steady_clock::now();
	     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;) {
		if (condition())
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return condition();
}

// with-xvfb running `script` (sh), started as a terminal starts a command
// (in a process group of its own), with that input when given; its stderr
// kept in `folder`.
pid_t start_with_xvfb(const std::string &folder, const std::string &script, int input = -1)
{
	const pid_t pid = fork();
	if (pid != 0)
		return pid;
	setpgid(0, 0);
	if (input >= 0)
		dup2(input, 0);
	const int err = open((folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	dup2(err, 2);
	execlp("python3", "python3", with_xvfb, "--screen", "640x480x24", "sh", "-c", script.c_str(), (char *)nullptr);
	_exit(127);
}

// The exit code, 128 + the signal for a signal, -1000 after the bound.
int ended_within(pid_t pid, double seconds)
{
	int status = 0;
	if (!within(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
		kill(-pid, SIGKILL);
		waitpid(pid, &status, 0);
		return -1000;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class XServers : public testing::Test
{
protected:
	void SetUp() override { folder_ = qvtest::use_temporary_home(); }

	std::string file(const std::string &name) const { return folder_ + "/" + name; }

	// The display (":N") the command of with-xvfb wrote to "display", and
	// the X server's process id, read from its lock file (0 when none).
	bool await_display(pid_t with, std::string &display, pid_t &server)
	{
		if (!within(120, [&] { return qvtest::read_file(file("display")).find('\n') != std::string::npos || !alive(with); }))
			return false;
		display = qvtest::read_file(file("display"));
		display = display.substr(0, display.find('\n'));
		server = atoi(qvtest::read_file("/tmp/.X" + display.substr(1) + "-lock").c_str());
		return display.size() > 1 && server > 0;
	}

	std::string folder_;
};

// While our server runs, a picker that reads the lock files alone, from
// our server's number on (xvfb-run -a's way, written out), chooses another
// number; xvfb-run -a itself runs its command on another display. (Several
// xvfb-run started at once can meet on one number and fail among
// themselves: it is tried three times, and none may run on ours.)
TEST_F(XServers, ALockFilePickerPassesOverTheNumberOfOurServer)
{
	const pid_t with = start_with_xvfb(folder_,
		"echo $DISPLAY > '" + file("display") + "'; "
		"i=${DISPLAY#:}; while [ -f /tmp/.X$i-lock ]; do i=$((i + 1)); done; echo :$i > '" + file("chosen") + "'; "
		"for try in 1 2 3; do xvfb-run -a -n ${DISPLAY#:} -s '-screen 0 64x64x24 -nolisten tcp' "
		"sh -c 'xdpyinfo >/dev/null && echo $DISPLAY' >> '" + file("picked") + "' 2>/dev/null && break; done");
	EXPECT_EQ(0, ended_within(with, 300)) << qvtest::read_file(file("stderr.txt"));
	const std::string ours = qvtest::read_file(file("display"));
	ASSERT_FALSE(ours.empty());
	EXPECT_NE(ours, qvtest::read_file(file("chosen")));
	const std::string theirs = qvtest::read_file(file("picked"));
	EXPECT_NE("", theirs) << "the picker's command did not run on its display";
	EXPECT_EQ(std::string::npos, theirs.find(ours)) << theirs;
}

// SIGTERM and SIGHUP (the terminal closed) to with-xvfb alone: its command
// gets the signal and ends by it, with-xvfb exits 128 + the signal, and the
// X server has ended. SIGKILL to with-xvfb: the X
// server ends too.
TEST_F(XServers, WithXvfbPassesSignalsOnAndLeavesNoServer)
{
	for (int signal : {SIGTERM, SIGHUP, SIGKILL}) {
		SCOPED_TRACE(strsignal(signal));
		unlink(file("display").c_str());
		// The command ends when with-xvfb passes the signal on, or when
		// its input is closed (with-xvfb killed: the test closes it).
		int input[2];
		ASSERT_EQ(0, pipe(input));
		const pid_t command =
			start_with_xvfb(folder_, "echo $DISPLAY > '" + file("display") + "'; exec cat > /dev/null", input[0]);
		close(input[0]);
		std::string display;
		pid_t server = 0;
		ASSERT_TRUE(await_display(command, display, server)) << qvtest::read_file(file("stderr.txt"));
		EXPECT_TRUE(alive(server));
		kill(command, signal);
		const int code = ended_within(command, 120);
		if (signal != SIGKILL) {
			EXPECT_EQ(128 + signal, code) << qvtest::read_file(file("stderr.txt"));
		}
		EXPECT_TRUE(within(60, [&] { return !alive(server); })) << "the X server of " << display << " runs on";
		if (alive(server))
			kill(server, SIGKILL);
		close(input[1]);
	}
}

// A command that a signal ended (not with-xvfb's signal): its status is
// with-xvfb's, as a shell gives it.
TEST_F(XServers, WithXvfbExitsAsItsCommandEnded)
{
	struct {
		const char *script;
		int code;
	} cases[] = {{"exit 3", 3}, {"kill -TERM $$", 128 + SIGTERM}, {"kill -KILL $$", 128 + SIGKILL}};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.script);
		EXPECT_EQ(c.code, ended_within(start_with_xvfb(folder_, c.script), 120))
			<< qvtest::read_file(file("stderr.txt"));
	}
}

} // namespace
