// The log calls of the whole program. Every call carries its source file and
// line (use the LOG_* macros); a call whose level is above the setting costs
// one comparison and formats nothing. Messages keep at most 511 characters.
// Any thread may log once it has registered with init_thread_log; calls of an
// unregistered thread, and every call before init_logging (always so in the
// map editor), are dropped.
#ifndef QV_BASE_QVLOGGINGWRAPPER_H
#define QV_BASE_QVLOGGINGWRAPPER_H

#include <cstddef>

#include "base/asc.h"

// Opens the log folder `name` inside the configuration folder and registers
// the calling thread as "main"; removes the files a previous run left there.
void init_logging(const char *name);
void exit_logging();
int get_log_level();
void set_log_level(int level);

void log_error(const char *file, int line, const char *format, ...) QV_PRINTF_FORMAT(3, 4);
void log_warning(const char *file, int line, const char *format, ...) QV_PRINTF_FORMAT(3, 4);
void log_info(const char *file, int line, const char *format, ...) QV_PRINTF_FORMAT(3, 4);
void log_debug(const char *file, int line, const char *format, ...) QV_PRINTF_FORMAT(3, 4);
void log_debug_verbose(const char *file, int line, const char *format, ...) QV_PRINTF_FORMAT(3, 4);

void enter_debug_mark(const char *file, int line, const char *name);
void leave_debug_mark(const char *file, int line, const char *name);
void init_thread_log(const char *name);

// Text that may reach a log line but may hold a secret (an option assignment,
// an ini line, a command line) goes through this first: copies `text` into
// buf (cut to size) with the value of every password setting replaced by
// "********": "password=v", "--password=v", "#password= \"v\"", "password v"
// (key in any case) and the short option "-p=v" / "-p v". A value runs to the
// next blank, or to the closing quote when quoted. Returns buf.
const char *mask_secrets(const char *text, char *buf, size_t size);

#define LOG_ERROR(...) log_error(__FILE__, __LINE__, __VA_ARGS__)
#define LOG_WARNING(...) log_warning(__FILE__, __LINE__, __VA_ARGS__)
#define LOG_INFO(...) log_info(__FILE__, __LINE__, __VA_ARGS__)
#define LOG_DEBUG(...) log_debug(__FILE__, __LINE__, __VA_ARGS__)
#define LOG_DEBUG_VERBOSE(...) log_debug_verbose(__FILE__, __LINE__, __VA_ARGS__)
#define ENTER_DEBUG_MARK(name) enter_debug_mark(__FILE__, __LINE__, name)
#define LEAVE_DEBUG_MARK(name) leave_debug_mark(__FILE__, __LINE__, name)

#endif
