#include "platform/process.h"

#include <cerrno>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Closes every descriptor above the standard three.
void close_inherited_descriptors()
{
	struct rlimit limit;
	long max_fd = 1024;
	if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
		max_fd = static_cast<long>(limit.rlim_cur);
	for (long fd = 3; fd < max_fd; fd++)
		close(static_cast<int>(fd));
}

} // namespace

int spawn_detached(const char *path, char *const argv[])
{
	// Two forks: the middle process ends at once, so the new program is
	// nobody's child to wait for, and it leads its own session.
	pid_t middle = fork();
	if (middle < 0)
		return -1;
	if (middle == 0) {
		if (setsid() < 0)
			_exit(1);
		pid_t child = fork();
		if (child != 0)
			_exit(child < 0 ? 1 : 0);
		close_inherited_descriptors();
		execv(path, argv);
		_exit(127);
	}
	int status;
	while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
	}
	return 0;
}
