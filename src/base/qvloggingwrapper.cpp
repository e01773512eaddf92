#include "base/qvloggingwrapper.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/logging.h"
#include "io/qvpathwrapper.h"

namespace
{

const size_t MESSAGE_BUFFER_SIZE = 512;

void log_formatted(quorvane::LogLevelType level, const char *file, int line, const char *format, va_list ap)
{
	char buf[MESSAGE_BUFFER_SIZE] = {};
	vsnprintf(buf, sizeof(buf), format, ap);
	quorvane::log_message(level, buf, file, line);
}

} // namespace

void init_logging(const char *name)
{
	char dir[1024];
	safe_snprintf(dir, sizeof(dir), "%s%s", get_path_config(), name);
	quorvane::init_logging(dir);
}

void exit_logging()
{
	quorvane::exit_logging();
}

int get_log_level()
{
	return quorvane::get_log_level();
}

void set_log_level(int level)
{
	quorvane::set_log_level(static_cast<quorvane::LogLevelType>(level));
}

#define QV_DEFINE_LOG_CALL(fn, level)                                      \
	void fn(const char *file, int line, const char *format, ...)          \
	{                                                                     \
		assert(format != 0 && "message != 0");                        \
		assert(strlen(format) > 0 && "strlen(message) > 0");          \
		if (get_log_level() < (level))                                \
			return;                                               \
		va_list ap;                                                   \
		va_start(ap, format);                                         \
		log_formatted((level), file, line, format, ap);               \
		va_end(ap);                                                   \
	}

QV_DEFINE_LOG_CALL(log_error, quorvane::llt_error)
QV_DEFINE_LOG_CALL(log_warning, quorvane::llt_warning)
QV_DEFINE_LOG_CALL(log_info, quorvane::llt_info)
QV_DEFINE_LOG_CALL(log_debug, quorvane::llt_debug)
QV_DEFINE_LOG_CALL(log_debug_verbose, quorvane::llt_debug_verbose)

void enter_debug_mark(const char *file, int line, const char *name)
{
	assert(name != 0 && "name != 0");
	assert(strlen(name) > 0 && "strlen(name) > 0");
	quorvane::enter_debug_mark(name, file, line);
}

void leave_debug_mark(const char *file, int line, const char *name)
{
	assert(name != 0 && "name != 0");
	assert(strlen(name) > 0 && "strlen(name) > 0");
	quorvane::leave_debug_mark(name, file, line);
}

void init_thread_log(const char *name)
{
	assert(name != 0 && "name != 0");
	assert(strlen(name) > 0 && "strlen(name) > 0");
	quorvane::init_thread_log(name);
}
