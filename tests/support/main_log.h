// The main log of a test program as the tests read it: the file the
// calling thread logs to ("main_<hex thread id>.log" in the log folder
// "log" of the configuration folder), its text so far, and the text of
// every log of that folder. Header only: it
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

// Every log file of the folder, one after the other ("" when none).
inline std::string all_logs()
{
	return run_output("cat " + std::string(get_path_config()) + "log/*.log 2>/dev/null");
}

} // namespace qvtest

#endif
