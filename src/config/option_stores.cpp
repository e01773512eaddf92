#include "config/option_stores.h"

#include <cstring>
#include <string>

#include "io/qvpathwrapper.h"

void change_var(int *var)
{
	*var = !*var;
}

void change_int(int *var, int value)
{
	if (value >= 0)
		*var = value;
}

void change_dir_name(char *var, const char *value, int len)
{
	if (len < 0)
		len = 0;
	std::string name(value, strnlen(value, static_cast<size_t>(len)));
	// An empty name stays empty rather than becoming the root folder.
	if (!name.empty() && name.back() != '/')
		name += '/';
	// The file system's threads read the data folder: it changes under its
	// lock only.
	if (var == datadir) {
		set_datadir(name.c_str());
		return;
	}
	memcpy(var, name.c_str(), name.size() + 1);
}
