/*
 * Formats printf-style messages into a stack buffer and hands the finished text to the quorvane
 * logger, which takes file and line last instead of first. The level test comes before the
 * formatting, so a suppressed call never expands its arguments. Masking is separate from logging:
 * mask_secrets scans its text once, asks two recognisers at each position whether a value to hide
 * follows, and lets mask_value write the mask and say where to resume. No log call masks by
 * itself, so callers do that beforehand.
 */
#include "base/qvloggingwrapper.h"

#include <cassert>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/logging.h"
#include "io/qvpathwrapper.h"

namespace
{

const size_t MESSAGE_BUFFER_SIZE = 512;

const char SECRET_KEY[] = "password";
const size_t SECRET_KEY_LEN = sizeof(SECRET_KEY) - 1;
const char SECRET_SHORT_OPTION = 'p';
const char SECRET_MASK[] = "********";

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
	// The two parts are joined with no separator, so the configuration path must end in its own
	// slash.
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

// The asserts run before the level test, so a build with asserts rejects an empty format even at a
// suppressed level. The cast to void keeps message used when asserts compile to nothing. A message
// whose level equals the setting is still logged.
#define QV_DEFINE_LOG_CALL(fn, level)                                      \
	void fn(const char *file, int line, const char *format, ...)          \
	{                                                                     \
		const char *message = format;                                 \
		assert(message != 0);                                         \
		assert(strlen(message) > 0);                                  \
		(void)message;                                                \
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
	assert(name != 0);
	assert(strlen(name) > 0);
	quorvane::enter_debug_mark(name, file, line);
}

void leave_debug_mark(const char *file, int line, const char *name)
{
	assert(name != 0);
	assert(strlen(name) > 0);
	quorvane::leave_debug_mark(name, file, line);
}

void init_thread_log(const char *name)
{
	assert(name != 0);
	assert(strlen(name) > 0);
	quorvane::init_thread_log(name);
}

namespace
{

bool is_name_char(char c)
{
	// The cast matters: isalnum is undefined for negative values, which a plain char above 127 can
	// have.
	return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

size_t skip_blanks(const char *text, size_t i)
{
	while (is_blank(text[i]))
		i++;
	return i;
}

// Where the value of a "password" key starting at i begins ("password=v",
// "password = \"v\"", "password v"), or 0 when i holds no such key.
size_t secret_key_value(const char *text, size_t i)
{
	// The key must be a whole name: "mypassword=x" and "passwords=x" do not match, while
	// "--password" and "#password" do, as '-' and '#' are not name characters. Zero can mean "no
	// key" because a value begins at least eight characters after i.
	if (i > 0 && is_name_char(text[i - 1]))
		return 0;
	if (strncasecmp(text + i, SECRET_KEY, SECRET_KEY_LEN) != 0 || is_name_char(text[i + SECRET_KEY_LEN]))
		return 0;
	size_t after = i + SECRET_KEY_LEN;
	size_t v = skip_blanks(text, after);
	if (text[v] == '=')
		return skip_blanks(text, v + 1);
	if (v > after && text[v] != '\0')
		return v;
	return 0;
}

// Where the value of a "-p=v" or "-p v" command-line option starting at i
// begins, or 0. A following option is not a value.
size_t secret_option_value(const char *text, size_t i)
{
	if (text[i] != '-' || text[i + 1] != SECRET_SHORT_OPTION)
		return 0;
	// Only the start of the text or white space may precede the option, so the "-p" inside
	// "top-p=3" is left alone.
	if (i > 0 && !isspace(static_cast<unsigned char>(text[i - 1])))
		return 0;
	if (text[i + 2] == '=')
		return i + 3;
	if (!is_blank(text[i + 2]))
		return 0;
	size_t v = skip_blanks(text, i + 2);
	if (text[v] == '\0' || text[v] == '-')
		return 0;
	return v;
}

// Appends the mask in place of the value at v (a quoted text keeps its
// quotes); returns the index just past the value.
size_t mask_value(const char *text, size_t v, std::string &out)
{
	char quote = text[v];
	if (quote == '"' || quote == '\'') {
		const char *end = strchr(text + v + 1, quote);
		out += quote;
		out += SECRET_MASK;
		// With no closing quote everything to the end of the text counts as the value and is
		// dropped.
		if (!end)
			return strlen(text);
		out += quote;
		return static_cast<size_t>(end - text) + 1;
	}
	size_t end = v;
	while (text[end] != '\0' && !isspace(static_cast<unsigned char>(text[end])))
		end++;
	// An empty value, as in "password=" at the end of the text, gets no mask. Otherwise the mask
	// has a fixed length and does not show how long the value was.
	if (end > v)
		out += SECRET_MASK;
	return end;
}

} // namespace

const char *mask_secrets(const char *text, char *buf, size_t size)
{
	// With no room even for a terminator, buf is left untouched and a literal is returned instead.
	if (size == 0)
		return "";
	std::string out;
	size_t i = 0;
	while (text[i] != '\0') {
		size_t v = secret_key_value(text, i);
		if (v == 0)
			v = secret_option_value(text, i);
		if (v == 0) {
			out += text[i++];
			continue;
		}
		// Copies the key and separator unchanged, then masks. For "-p=abc x", v is 3, so "-p=" is
		// kept, "abc" becomes the mask and the scan resumes at 6, on the blank. As v is greater
		// than i, the loop always advances.
		out.append(text + i, v - i);
		i = mask_value(text, v, out);
	}
	return safe_strncpy(buf, out.c_str(), size);
}
