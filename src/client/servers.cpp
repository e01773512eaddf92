#include "client/servers.h"

namespace
{
// Per run: filled when the profile is chosen at start-up.
char chosen_server_dir[20] = "";
} // namespace

const char *get_server_dir()
{
	return chosen_server_dir;
}

namespace
{
// Per run: filled when the profile is chosen at start-up.
char chosen_server_name[80] = "";
} // namespace

const char *get_server_name()
{
	return chosen_server_name[0] ? chosen_server_name : "<unset>";
}
