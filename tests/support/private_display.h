// A private X server for a test that drives the real program with X input
// events: no other test's window can take the keys or the pointer there.
#ifndef QV_TESTS_SUPPORT_PRIVATE_DISPLAY_H
#define QV_TESTS_SUPPORT_PRIVATE_DISPLAY_H

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest
{

// A private X server; its display name, empty when it did not start. It
// takes a display number no other X server holds, its lock file or its
// socket (a server started with -displayfd writes no lock file, and a
// killed one leaves both behind: a server started on a live one's number
// takes over its socket's path while the old server keeps the abstract
// socket that clients try first; their cookie then meets the wrong server
// and the display does not open). It writes its own lock file, so that
// other pickers (xvfb-run -a reads the lock files alone) pass its number
// over. A server that finds its number taken after all ends at once, and
// the next number is tried. The server ends with the test program, even
// when that is killed.
//
// A resetting one is Xvfb without -noreset, as a newcomer without a desktop
// starts it: it resets itself whenever its last client leaves, and refuses
// connections while it does.
class PrivateDisplay
{
public:
	// The first free number from `first` on, below `last`.
	explicit PrivateDisplay(int first = first_number, int last = last_number, bool resets = false) : resets_(resets)
	{
		for (int number = first; number < last && name_.empty(); number++) {
			if (in_use(number))
				continue;
			if (start(number) == number)
				name_ = ":" + std::to_string(number);
			else
				stop();
		}
	}
	~PrivateDisplay() { stop(); }
	const std::string &name() const { return name_; }

	static constexpr int first_number = 100, last_number = 1100;

	static bool in_use(int number)
	{
		return access(lock_path(number).c_str(), F_OK) == 0 || access(socket_path(number).c_str(), F_OK) == 0;
	}

private:
	// The number once Xvfb holds it (its lock file names it and its socket
	// is there: it takes clients); -1 when it ended first (the number was
	// taken) or did not take it in time.
	int start(int number)
	{
		const pid_t parent = getpid();
		pid_ = fork();
		if (pid_ == 0) {
			// A TERM when the test program ends, however it ends.
			prctl(PR_SET_PDEATHSIG, SIGTERM);
			if (getppid() != parent)
				_exit(127);
			int null = open("/dev/null", O_WRONLY);
			dup2(null, 1);
			dup2(null, 2);
			std::string display = ":" + std::to_string(number);
			execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
			       resets_ ? (char *)nullptr : "-noreset", (char *)nullptr);
			_exit(127);
		}
		if (pid_ < 0)
			return -1;
		// A loaded machine starts Xvfb slowly: two minutes at most.
		for (int waited_ms = 0; waited_ms < 120000; waited_ms += 20) {
			if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
				pid_ = -1;
				return -1;
			}
			if (lock_holder(number) == pid_ && access(socket_path(number).c_str(), F_OK) == 0)
				return number;
			usleep(20 * 1000);
		}
		return -1;
	}

	static std::string lock_path(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
	static std::string socket_path(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

	// The process id an X server wrote in that number's lock file, -1
	// without one.
	static pid_t lock_holder(int number)
	{
		char text[32] = {0};
		int fd = open(lock_path(number).c_str(), O_RDONLY);
		if (fd < 0)
			return -1;
		ssize_t got = read(fd, text, sizeof(text) - 1);
		close(fd);
		return got > 0 ? static_cast<pid_t>(atol(text)) : -1;
	}

	void stop()
	{
		if (pid_ > 0) {
			kill(pid_, SIGTERM);
			waitpid(pid_, nullptr, 0);
		}
		pid_ = -1;
	}

	bool resets_;
	pid_t pid_ = -1;
	std::string name_;
};

// A resetting display of a test's own. Its number is looked for apart from
// the other private displays', from a point that differs between test
// processes, so that tests started at once seldom try the same one.
class ResettingDisplay : public PrivateDisplay
{
public:
	ResettingDisplay() : PrivateDisplay(first_resetting + getpid() % 900, last_resetting, true) {}

	static constexpr int first_resetting = 2000, last_resetting = 3000;
};

} // namespace qvtest

#endif
