#include "engine/logging.h"

namespace quorvane
{

namespace
{
// Read without the lock by the wrappers; info until the command line says.
volatile int log_levels = llt_info;
} // namespace

void init_logging(const std::string &)
{
}

void exit_logging()
{
}

LogLevelType get_log_level()
{
	return static_cast<LogLevelType>(log_levels);
}

void set_log_level(LogLevelType level)
{
	log_levels = level;
}

void init_thread_log(const std::string &)
{
}

// No thread is registered yet: every message is dropped.
void log_message(LogLevelType, const std::string &, const std::string &, int)
{
}

void enter_debug_mark(const std::string &, const std::string &, int)
{
}

void leave_debug_mark(const std::string &, const std::string &, int)
{
}

} // namespace quorvane
