// The main log of a test program as the tests read it: the file the
// calling thread logs to ("main_<hex thread id>.log" in the log folder
// "log" of the configuration folder), and its text so far. Header only: it
// names the client's folders, which every test program links and the
// support library does not.
#ifndef QV_TESTS_MAIN_LOG_H
#define QV_TESTS_MAIN_LOG_H

#include <cstdio>
#include <string>

#include <SDL.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "test_support.h"

namespace qvtest
{

inline std::string main_log_path()
{
	char id[16];
	snprintf(id, sizeof(id), "%x", SDL_ThreadID());
	return std::string(get_path_config()) + "log/main_" + id + ".log";
}

// The text logged so far: the log is closed to have it all on disk, and
// opened again (empty) for what the test logs next.
inline std::string take_main_log()
{
	exit_logging();
	std::string text = read_file(main_log_path());
	init_logging("log");
	return text;
}

} // namespace qvtest

#endif
