// The logging engine: one text file per registered thread in the log folder
// ("<name>_<hex thread id>.log"; at every start the last run's files move to
// the folder "<log folder>.previous", replacing the ones before), five levels,
// identical consecutive lines folded into a count, and debug marks that drop a
// phase of work from the file (cut at once) when nothing important was
// logged inside it.
// Bounds, so that a flood (of bad frames, say) cannot fill the disk: one
// source line (file and line) writes at most LOG_LINES_PER_SECOND lines a
// second, the rest counted in one line with the thread's first line after
// that second (or as the log closes, when none came); a file stops
// growing at LOG_FILE_MAX_BYTES, its last line saying that logging stopped.
// One lock guards the thread table and every file; the level is read without
// it. The client core starts it first (init_logging registers the caller as
// "main") and ends it last, after every other thread stopped logging; worker
// threads register with init_thread_log; a thread still running at exit may
// log until the process ends. The editor never starts it, so its
// calls write nothing. The rest of the program calls it through
// base/qvloggingwrapper.h.
#ifndef QV_ENGINE_LOGGING_H
#define QV_ENGINE_LOGGING_H

#include <cstdint>
#include <string>

namespace quorvane
{

const int64_t LOG_FILE_MAX_BYTES = int64_t(32) << 20;
const uint32_t LOG_LINES_PER_SECOND = 200;

// A fixed type: the setting takes any integer (no range check).
enum LogLevelType : int {
	llt_error = 0,
	llt_warning = 1,
	llt_info = 2,
	llt_debug = 3,
	llt_debug_verbose = 4
};

void init_logging(const std::string &dir);
void exit_logging();
LogLevelType get_log_level();
void set_log_level(LogLevelType level);
void init_thread_log(const std::string &name);
void log_message(LogLevelType level, const std::string &message, const std::string &file, int line);
void enter_debug_mark(const std::string &name, const std::string &file, int line);
void leave_debug_mark(const std::string &name, const std::string &file, int line);

} // namespace quorvane

#endif
