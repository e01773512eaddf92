/*
 * Takes the first non-empty of three environment variables, writes its path into the caller's
 * buffer and creates the folder there.
 */
#include "platform/user_dirs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{

const mode_t new_dir_mode = 0755;

bool is_directory(const char *path)
{
	struct stat st;
	return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Like mkdir -p: creates each missing folder of path, in place in buf.
bool make_folder_chain(char *path)
{
	// Starting after the first character keeps a leading "/" from being cut to an empty name:
	// "/a/b" makes "/a" here and "/a/b" after the loop.
	for (char *p = path + 1; *p; p++) {
		if (*p != '/')
			continue;
		*p = '\0';
		bool made = mkdir(path, new_dir_mode) == 0 || errno == EEXIST;
		*p = '/';
		if (!made)
			return false;
	}
	if (mkdir(path, new_dir_mode) != 0 && errno != EEXIST)
		return false;
	// EEXIST also comes back for a plain file of that name, so the type is checked last.
	return is_directory(path);
}

} // namespace

int get_documents_folder(char *buf, size_t size)
{
	const char *dir = getenv("VALDRUNE_HOME");
	int n;
	if (dir && *dir) {
		n = snprintf(buf, size, "%s", dir);
	} else if ((dir = getenv("XDG_CONFIG_HOME")) && *dir) {
		n = snprintf(buf, size, "%s", dir);
	} else {
		const char *home = getenv("HOME");
		if (!home || !*home)
			return -1;
		n = snprintf(buf, size, "%s/.config", home);
	}
	// snprintf returns the length it wanted to write, so n equal to size already means a cut path.
	if (n < 0 || static_cast<size_t>(n) >= size)
		return -1;
	while (n > 1 && buf[n - 1] == '/')
		buf[--n] = '\0';
	return make_folder_chain(buf) ? 0 : -1;
}
