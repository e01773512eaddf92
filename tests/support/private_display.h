// A private X server for a test that drives the real program with X input
// events: no other test's window can take the keys or the pointer there.
#ifndef QV_TESTS_SUPPORT_PRIVATE_DISPLAY_H
#define QV_TESTS_SUPPORT_PRIVATE_DISPLAY_H

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest
{

// A private X server; its display name, empty when it did not start. It
// takes a display number no other X server holds, its lock file or its
// socket: an X server that lost the race for a number removes the
// winner's lock file as it ends (xvfb-run -a picks numbers by the lock
// files alone), and a server started on a live one's number takes over
// its socket's path while the old server keeps the abstract socket that
// clients try first; their cookie then meets the wrong server and the
// display does not open. A server that finds its number taken after all
// ends at once, and the next number is tried.
class PrivateDisplay
{
public:
	// The first free number from `first` on.
	explicit PrivateDisplay(int first = first_number)
	{
		for (int number = first; number < last_number && name_.empty(); number++) {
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
		const std::string n = std::to_string(number);
		return access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0 ||
		       access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0;
	}

private:
	// The number Xvfb says it serves once it takes clients; -1 when it
	// ended first (the number was taken) or did not say it in time.
	int start(int number)
	{
		int fds[2];
		if (pipe(fds) != 0)
			return -1;
		pid_ = fork();
		if (pid_ == 0) {
			close(fds[0]);
			int null = open("/dev/null", O_WRONLY);
			dup2(null, 1);
			dup2(null, 2);
			std::string display = ":" + std::to_string(number), fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
			       "-nolisten", "tcp", "-noreset", (char *)nullptr);
			_exit(127);
		}
		close(fds[1]);
		// Xvfb writes the number and the line end in two writes: the pipe
		// stays open until the line end came, since closing it between them
		// kills the server (SIGPIPE) and could cut a number short.
		std::string said;
		// A loaded machine starts Xvfb slowly: two minutes at most.
		for (int waited_ms = 0; waited_ms < 120000 && said.find('\n') == std::string::npos;) {
			struct pollfd readable = {fds[0], POLLIN, 0};
			int ready = poll(&readable, 1, 100);
			if (ready < 0 && errno != EINTR)
				break;
			if (ready <= 0) {
				waited_ms += 100;
				continue;
			}
			char bytes[16];
			ssize_t got = read(fds[0], bytes, sizeof(bytes));
			if (got <= 0)
				break;
			said.append(bytes, static_cast<size_t>(got));
		}
		close(fds[0]);
		return said.find('\n') != std::string::npos ? atoi(said.c_str()) : -1;
	}

	void stop()
	{
		if (pid_ > 0) {
			kill(pid_, SIGTERM);
			waitpid(pid_, nullptr, 0);
		}
		pid_ = -1;
	}

	pid_t pid_ = -1;
	std::string name_;
};

} // namespace qvtest

#endif
