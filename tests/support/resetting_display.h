// A bare X server of a test's own, as a newcomer without a desktop starts
// one: Xvfb without -noreset, which resets itself whenever its last client
// leaves and refuses connections while it does. Its number is looked for
// apart from the private displays' (support/private_display.h), from a
// point that differs between test processes, so that tests started at once
// seldom try the same one; a server that finds its number taken ends at
// once and the next number is tried.
#ifndef QV_TESTS_SUPPORT_RESETTING_DISPLAY_H
#define QV_TESTS_SUPPORT_RESETTING_DISPLAY_H

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/private_display.h"

namespace qvtest
{

class ResettingDisplay
{
public:
	ResettingDisplay()
	{
		const int span = last_number - first_number;
		for (int i = 0; i < span && name_.empty(); i++) {
			const int number = first_number + (getpid() + i) % span;
			if (PrivateDisplay::in_use(number))
				continue;
			if (start(number) == number)
				name_ = ":" + std::to_string(number);
			else
				stop();
		}
	}
	~ResettingDisplay() { stop(); }
	ResettingDisplay(const ResettingDisplay &) = delete;
	ResettingDisplay &operator=(const ResettingDisplay &) = delete;
	// Empty when no server started.
	const std::string &name() const { return name_; }

	static constexpr int first_number = 2000, last_number = 3000;

private:
	// The number Xvfb says it serves once it takes clients (it writes the
	// number and the line end apart: the pipe stays open for both), -1 when
	// it ended first or did not say it within two minutes.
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
			const std::string display = ":" + std::to_string(number), fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
			       "-nolisten", "tcp", (char *)nullptr);
			_exit(127);
		}
		close(fds[1]);
		std::string said;
		for (int waited_ms = 0; waited_ms < 120000 && said.find('\n') == std::string::npos;) {
			struct pollfd readable = {fds[0], POLLIN, 0};
			const int ready = poll(&readable, 1, 100);
			if (ready <= 0) {
				waited_ms += 100;
				continue;
			}
			char bytes[16];
			const ssize_t got = read(fds[0], bytes, sizeof(bytes));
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
