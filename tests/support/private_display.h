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

// A private X server; its display name, empty when it did not start.
class PrivateDisplay
{
public:
	PrivateDisplay()
	{
		int fds[2];
		if (pipe(fds) != 0)
			return;
		pid_ = fork();
		if (pid_ == 0) {
			close(fds[0]);
			int null = open("/dev/null", O_WRONLY);
			dup2(null, 1);
			dup2(null, 2);
			std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
			       "-noreset", (char *)nullptr);
			_exit(127);
		}
		close(fds[1]);
		// Xvfb writes the number and the line end in two writes: the pipe
		// stays open until the line end came, since closing it between them
		// kills the server (SIGPIPE) and could cut a number short.
		std::string number;
		// A loaded machine starts Xvfb slowly: two minutes at most.
		for (int waited_ms = 0; waited_ms < 120000 && number.find('\n') == std::string::npos;) {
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
			number.append(bytes, static_cast<size_t>(got));
		}
		close(fds[0]);
		if (number.find('\n') != std::string::npos)
			name_ = ":" + std::to_string(atoi(number.c_str()));
	}
	~PrivateDisplay()
	{
		if (pid_ > 0) {
			kill(pid_, SIGTERM);
			waitpid(pid_, nullptr, 0);
		}
	}
	const std::string &name() const { return name_; }

private:
	pid_t pid_ = -1;
	std::string name_;
};

} // namespace qvtest

#endif
