/*
 * Opens log files, starting each with a dated header, and writes raw bytes to a connection log
 * that its two users open on demand and share under one mutex.
 */
#include "base/errors.h"

#include <ctime>
#include <mutex>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"

namespace
{

const size_t HEADER_SIZE = 200;
const char CONNECTION_LOG_NAME[] = "connection_log.txt";

// Whole run: opened on first use, never closed.
FILE *conn_log = 0;
std::mutex conn_log_mutex;

void write_start_header(FILE *file)
{
	// Fills tzname, which localtime_r alone need not do.
	tzset();
	time_t now = time(0);
	struct tm local;
	localtime_r(&now, &local);
	char started[HEADER_SIZE] = {};
	strftime(started, sizeof(started), "\n\nLog started at %Y-%m-%d %H:%M:%S localtime", &local);
	char header[HEADER_SIZE];
	// tm_isdst is positive in summer time, zero otherwise and negative when unknown; the last two
	// take the standard zone name.
	safe_snprintf(header, sizeof(header), "%s (%s)\n\n", started, tzname[local.tm_isdst > 0 ? 1 : 0]);
	fputs(header, file);
}

// Called with conn_log_mutex held.
bool open_conn_log(const char *mode)
{
	if (!conn_log)
		conn_log = open_log(CONNECTION_LOG_NAME, mode);
	return conn_log != 0;
}

} // namespace

FILE *open_log(const char *name, const char *mode)
{
	FILE *file = open_file_config(name, mode);
	if (!file) {
		fprintf(stderr, "Unable to open log file \"%s\"\n", name);
		LOG_ERROR("Unable to open log file \"%s\"\n", name);
		return 0;
	}
	write_start_header(file);
	return file;
}

int log_conn(const void *bytes, uint16_t length)
{
	std::lock_guard<std::mutex> lock(conn_log_mutex);
	if (!open_conn_log("a"))
		return EOF;
	if (length > 0)
		fwrite(bytes, 1, length, conn_log);
	// Flushed after each record, so that what was logged has left the program's buffer if it ends
	// abruptly. Gives 0, or EOF on failure.
	return fflush(conn_log);
}

int clear_conn_log()
{
	std::lock_guard<std::mutex> lock(conn_log_mutex);
	if (!open_conn_log("w"))
		return EOF;
	return fflush(conn_log);
}
