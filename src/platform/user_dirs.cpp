#include "platform/user_dirs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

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
	if (n < 0 || static_cast<size_t>(n) >= size)
		return -1;
	if (mkdir(buf, 0755) != 0 && errno != EEXIST)
		return -1;
	return 0;
}
