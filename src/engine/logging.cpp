#include "engine/logging.h"

#include <SDL_mutex.h>
#include <SDL_thread.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/checked_lock.h"
#include "base/version.h"
#include "platform/clock.h"

namespace quorvane
{

namespace
{

const size_t TIME_BUFFER_SIZE = 128;
const size_t DATE_BUFFER_SIZE = 512;
const mode_t LOG_FILE_MODE = 0644;
const mode_t LOG_DIR_MODE = 0755;
const char *const PREVIOUS_SUFFIX = ".previous";
const char FULL_LINE[] = "Journal trop volumineux : plus rien n'y sera enregistr\xe9.\n";
const uint32_t RATE_WINDOW_MS = 1000;

// The lines of one source line within the current second.
struct RateWindow
{
	uint32_t start = 0;
	uint32_t written = 0;
	uint32_t dropped = 0;
};

struct DebugMark
{
	std::string name;
	int64_t offset;
};

struct ThreadData
{
	std::vector<DebugMark> debug_marks;
	std::string last_line;
	uint32_t repeat_count = 0;
	uint32_t keep_depth = 0;
	int file = -1;
	bool full = false; // the size bound was met: nothing more is written
	// By "file:line": what each source line wrote this second.
	std::map<std::string, RateWindow> rates;
	// The source lines with dropped lines not yet noted in the file.
	uint32_t sources_with_dropped = 0;
};

// Whole run: the level is read without the lock by the wrappers; info until
// the command line says otherwise.
std::atomic<int> log_levels(llt_info);

// From init_logging to exit_logging: the folder, the lock, and one entry per
// registered thread (entries outlive exit_logging; the next start drops them).
// The folder and the table are never destroyed: a thread the program did not
// stop may still log while exit runs the static destructors.
std::string &log_dir = *new std::string;
SDL_mutex *log_mutex = 0;
std::map<uint32_t, ThreadData> &thread_datas = *new std::map<uint32_t, ThreadData>;

// Holds log_mutex for a scope; a lock failure is reported and not fatal.
class LogLock
{
public:
	LogLock(const char *function, int line) : function_(function), line_(line)
	{
		checked_lock(log_mutex, __FILE__, function_, line_);
	}
	~LogLock() { checked_unlock(log_mutex, __FILE__, function_, line_); }
	LogLock(const LogLock &) = delete;
	LogLock &operator=(const LogLock &) = delete;

private:
	const char *function_;
	int line_;
};

const char *get_str(int level)
{
	switch (level) {
	case llt_error:
		return "Erreur ";
	case llt_warning:
		return "Warning";
	case llt_info:
		return "Info ";
	case llt_debug:
	case llt_debug_verbose:
		return "Debug";
	default:
		return "Unkown";
	}
}

std::string format_local_time(const char *format, size_t size)
{
	time_t now = time(0);
	struct tm local;
	localtime_r(&now, &local);
	std::vector<char> buf(size, '\0');
	strftime(buf.data(), size, format, &local);
	return buf.data();
}

std::string get_local_time_string()
{
	return format_local_time("%c %Z", DATE_BUFFER_SIZE);
}

// Called with the lock held (or before any other thread may log).
ThreadData *find_thread_data()
{
	std::map<uint32_t, ThreadData>::iterator it = thread_datas.find(SDL_ThreadID());
	if (it == thread_datas.end())
		return 0;
	return &it->second;
}

std::string fold_note(const std::string &time, uint32_t count)
{
	std::string note = "[" + time;
	if (log_levels >= llt_debug_verbose)
		note += std::string(", ") + __FILE__ + ":" + std::to_string(__LINE__);
	return note + ", dernier message r\xe9p\xe9t\xe9 " + std::to_string(count) + " fois]\n";
}

// Whether the source line may write one more line now; a line it could
// not write in an earlier second is counted in *note_dropped once.
bool within_rate(ThreadData &data, const std::string &source, uint32_t *note_dropped)
{
	RateWindow &rate = data.rates[source];
	const uint32_t now = qv_get_ticks();
	*note_dropped = 0;
	if (rate.written == 0 || now - rate.start >= RATE_WINDOW_MS) {
		*note_dropped = rate.dropped;
		if (rate.dropped != 0)
			data.sources_with_dropped--;
		rate.start = now;
		rate.written = 0;
		rate.dropped = 0;
	}
	if (rate.written >= LOG_LINES_PER_SECOND) {
		if (rate.dropped++ == 0)
			data.sources_with_dropped++;
		return false;
	}
	rate.written++;
	return true;
}

std::string dropped_note(const std::string &time, const std::string &source, uint32_t dropped)
{
	return "[" + time + ", " + source + ", " + std::to_string(dropped) + " lignes non \xe9" + "crites : plus de " +
	       std::to_string(LOG_LINES_PER_SECOND) + " par seconde]\n";
}

// The notes of the lines other source lines could not write in a second
// that has ended (every second, with `all`, when the file closes): a flood
// that stopped within its second still says what it lost.
std::string take_dropped_notes(ThreadData &data, const std::string &time, bool all)
{
	std::string notes;
	if (data.sources_with_dropped == 0)
		return notes;
	const uint32_t now = qv_get_ticks();
	for (std::map<std::string, RateWindow>::iterator it = data.rates.begin(); it != data.rates.end(); ++it) {
		RateWindow &rate = it->second;
		if (rate.dropped == 0 || (!all && now - rate.start < RATE_WINDOW_MS))
			continue;
		notes += dropped_note(time, it->first, rate.dropped);
		rate.dropped = 0;
		data.sources_with_dropped--;
	}
	return notes;
}

// Writes out unless it would take the file past its bound; the write that
// would is replaced by the line saying that logging stopped.
void write_bounded(ThreadData &data, const std::string &out)
{
	if (data.full)
		return;
	const off_t at = lseek(data.file, 0, SEEK_CUR);
	const bool fits = at >= 0 && at + static_cast<off_t>(out.size() + sizeof(FULL_LINE)) <= LOG_FILE_MAX_BYTES;
	const std::string &text = fits ? out : std::string(FULL_LINE);
	if (!fits) {
		data.full = true;
		// Kept by any debug mark the file is in.
		data.keep_depth = static_cast<uint32_t>(data.debug_marks.size());
	}
	ssize_t written = write(data.file, text.data(), text.size());
	if (written < 0 || static_cast<size_t>(written) != text.size())
		fprintf(stderr, "Failed to write the log file: %s", text.c_str());
}

void log_message(const std::string &word, const std::string &message, const std::string &file, int line,
	ThreadData &data)
{
	if (data.file == -1 || data.full)
		return;

	std::string time = format_local_time("%X", TIME_BUFFER_SIZE);
	const std::string source = file + ":" + std::to_string(line);
	std::string key = ", " + source + "] " + word + ": " + message;
	if (key == data.last_line) {
		data.repeat_count++;
		return;
	}
	uint32_t dropped = 0;
	if (!within_rate(data, source, &dropped))
		return;

	std::string out;
	if (data.repeat_count != 0)
		out = fold_note(time, data.repeat_count);
	if (dropped != 0)
		out += dropped_note(time, source, dropped);
	out += take_dropped_notes(data, time, false);
	out += "[" + time + key;
	if (message.empty() || message.back() != '\n')
		out += '\n';

	data.last_line = key;
	data.repeat_count = 0;
	write_bounded(data, out);
}

void do_log_message(LogLevelType level, const std::string &message, const std::string &file, int line,
	ThreadData &data)
{
	log_message(get_str(level), message, file, line, data);
	if (level > llt_info)
		return;
	uint32_t depth = static_cast<uint32_t>(data.debug_marks.size());
	if (data.keep_depth < depth)
		data.keep_depth = depth;
}

void do_enter_debug_mark(const std::string &name, const std::string &file, int line, ThreadData &data)
{
	// Taken before the Enter line, so discarding the section drops it too.
	int64_t offset = data.file == -1 ? -1 : lseek(data.file, 0, SEEK_CUR);
	data.debug_marks.push_back(DebugMark{name, offset});
	do_log_message(llt_debug, "Enter debug mark '" + name + "'", file, line, data);
}

void do_leave_debug_mark(const std::string &name, const std::string &file, int line, ThreadData &data)
{
	if (data.debug_marks.empty()) {
		do_log_message(llt_error, "Can't leave debug mark '" + name + "', because no debug " + "mark " +
			"entered.", file, line, data);
		return;
	}

	const DebugMark &current = data.debug_marks.back();
	if (current.name != name) {
		do_log_message(llt_error, "Can't leave debug mark '" + name + "', because current debug mark" +
			" is '" + current.name + "'.", file, line, data);
		data.debug_marks.pop_back();
		return;
	}

	if (log_levels >= llt_debug_verbose) {
		do_log_message(llt_debug_verbose, "Leave debug mark '" + name + "'", file, line, data);
	} else if (data.keep_depth < data.debug_marks.size() && data.file != -1 && current.offset >= 0) {
		// Nothing important inside: the section goes at once, so that a run
		// that ends without exit_logging (a crash, a kill) leaves no cut
		// lines behind.
		if (lseek(data.file, current.offset, SEEK_SET) >= 0 && ftruncate(data.file, current.offset) != 0)
			fprintf(stderr, "Failed to truncate log file: %s\n", strerror(errno));
	}

	data.debug_marks.pop_back();
	uint32_t depth = static_cast<uint32_t>(data.debug_marks.size());
	if (data.keep_depth > depth)
		data.keep_depth = depth;
}

// Called with the lock held.
void init(const std::string &name)
{
	uint32_t id = SDL_ThreadID();
	if (thread_datas.count(id) != 0)
		return;

	ThreadData &data = thread_datas[id];
	char hex[16];
	snprintf(hex, sizeof(hex), "%x", id);
	std::string path = log_dir + name + "_" + hex + ".log";
	data.file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, LOG_FILE_MODE);

	log_message("Log started at", get_local_time_string(), __FILE__, __LINE__, data);
	log_message("version", QV_VERSION_STRING, __FILE__, __LINE__, data);
}

void clear_dir(const std::string &dir)
{
	DIR *folder = opendir(dir.c_str());
	if (!folder)
		return;
	while (struct dirent *entry = readdir(folder))
		unlink((dir + "/" + entry->d_name).c_str());
	closedir(folder);
}

// The files of the last run move to the folder PREVIOUS_SUFFIX names (what
// was there goes): a restart, or a crash looked at after the next start,
// still finds what led to it.
void keep_previous_run(const std::string &dir)
{
	const std::string previous = dir + PREVIOUS_SUFFIX;
	clear_dir(previous);
	DIR *folder = opendir(dir.c_str());
	if (!folder)
		return;
	mkdir(previous.c_str(), LOG_DIR_MODE);
	while (struct dirent *entry = readdir(folder)) {
		const std::string name = entry->d_name;
		if (name != "." && name != "..")
			rename((dir + "/" + name).c_str(), (previous + "/" + name).c_str());
	}
	closedir(folder);
}

} // namespace

void init_logging(const std::string &dir)
{
	if (!log_mutex)
		log_mutex = SDL_CreateMutex();
	log_dir = dir + "/";
	keep_previous_run(dir);
	clear_dir(dir);
	mkdir(dir.c_str(), LOG_DIR_MODE);

	LogLock lock(__func__, __LINE__);
	// Entries of an earlier run in this process point at closed, removed
	// files: every thread starts afresh.
	for (std::map<uint32_t, ThreadData>::iterator it = thread_datas.begin(); it != thread_datas.end(); ++it)
		if (it->second.file != -1)
			close(it->second.file);
	thread_datas.clear();
	init("main");
}

void exit_logging()
{
	for (std::map<uint32_t, ThreadData>::iterator it = thread_datas.begin(); it != thread_datas.end(); ++it) {
		ThreadData &data = it->second;
		if (data.file == -1)
			continue;
		const std::string notes = take_dropped_notes(data, format_local_time("%X", TIME_BUFFER_SIZE), true);
		if (!notes.empty())
			write_bounded(data, notes);
		off_t end = lseek(data.file, 0, SEEK_CUR);
		if (end < 0 || ftruncate(data.file, end) != 0)
			fprintf(stderr, "Failed to truncate log file: %s\n", strerror(errno));
		close(data.file);
		data.file = -1;
	}
	if (log_mutex)
		SDL_DestroyMutex(log_mutex);
	log_mutex = 0;
}

LogLevelType get_log_level()
{
	return static_cast<LogLevelType>(log_levels.load());
}

void set_log_level(LogLevelType level)
{
	log_levels = level;
}

void init_thread_log(const std::string &name)
{
	if (!log_mutex)
		return;
	LogLock lock(__func__, __LINE__);
	init(name);
}

void log_message(LogLevelType level, const std::string &message, const std::string &file, int line)
{
	if (level > log_levels || !log_mutex)
		return;
	LogLock lock(__func__, __LINE__);
	if (ThreadData *data = find_thread_data())
		do_log_message(level, message, file, line, *data);
}

void enter_debug_mark(const std::string &name, const std::string &file, int line)
{
	if (log_levels < llt_debug || !log_mutex)
		return;
	LogLock lock(__func__, __LINE__);
	if (ThreadData *data = find_thread_data())
		do_enter_debug_mark(name, file, line, *data);
}

void leave_debug_mark(const std::string &name, const std::string &file, int line)
{
	if (log_levels < llt_debug || !log_mutex)
		return;
	LogLock lock(__func__, __LINE__);
	if (ThreadData *data = find_thread_data())
		do_leave_debug_mark(name, file, line, *data);
}

} // namespace quorvane
