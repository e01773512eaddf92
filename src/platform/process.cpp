#include "platform/process.h"

#include <cerrno>

#include <spawn.h>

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

extern char **environ;

int run_program_and_wait(char *const argv[])
{
	if (!argv || !argv[0] || !argv[0][0])
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawnattr_t attributes;
	if (posix_spawn_file_actions_init(&actions) != 0)
		return -1;
	if (posix_spawnattr_init(&attributes) != 0) {
		posix_spawn_file_actions_destroy(&actions);
		return -1;
	}
	// Our sockets and files stay ours; the program leads its own session so
	// that a terminal signal to us does not reach it.
	posix_spawn_file_actions_addclosefrom_np(&actions, 3);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
	pid_t child;
	int started = posix_spawnp(&child, argv[0], &actions, &attributes, argv, environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	if (started != 0)
		return -1;
	int status;
	while (waitpid(child, &status, 0) < 0)
		if (errno != EINTR)
			return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
