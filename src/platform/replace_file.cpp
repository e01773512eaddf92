#include "platform/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const mode_t FILE_MODE = 0666;

void close_fd(replacement_file *file)
{
	if (file->fd >= 0)
		close(file->fd);
	file->fd = -1;
}

} // namespace

int begin_replacement(const char *target, replacement_file *file)
{
	file->target = target;
	// The rename would go past a file the user may not write (its folder
	// allows it): refused as opening it for writing is. Root's override
	// stays, as access() grants it.
	struct stat old;
	const bool replacing = stat(target, &old) == 0;
	if (replacing && access(target, W_OK) != 0)
		return 0;
	file->temporary = file->target + ".XXXXXX";
	std::vector<char> name(file->temporary.begin(), file->temporary.end());
	name.push_back('\0');
	file->fd = mkstemp(name.data());
	if (file->fd < 0)
		return 0;
	file->temporary = name.data();
	// mkstemp makes it private: a replaced file keeps its own mode, a new
	// one gets the usual mode.
	const mode_t mask = umask(0);
	umask(mask);
	fchmod(file->fd, replacing ? old.st_mode & 07777 : FILE_MODE & ~mask);
	return 1;
}

int replacement_stream_fd(const replacement_file *file)
{
	return file->fd >= 0 ? dup(file->fd) : -1;
}

int commit_replacement(replacement_file *file)
{
	if (file->fd < 0) {
		errno = EBADF;
		return 0;
	}
	int ok = fsync(file->fd) == 0;
	int error = ok ? 0 : errno;
	if (close(file->fd) != 0 && ok)
		ok = 0, error = errno;
	file->fd = -1;
	if (ok && rename(file->temporary.c_str(), file->target.c_str()) != 0)
		ok = 0, error = errno;
	if (!ok) {
		unlink(file->temporary.c_str());
		errno = error;
	}
	return ok;
}

void abandon_replacement(replacement_file *file)
{
	const int saved = errno;
	close_fd(file);
	if (!file->temporary.empty())
		unlink(file->temporary.c_str());
	errno = saved;
}
