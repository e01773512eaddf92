/*
 * Runs the log against real files in a temporary home and compares what each thread's file holds
 * with the expected lines. The fixture starts logging before every test. Tests write through the
 * wrapper's calls, then finish() closes the log and returns the main thread's lines without their
 * start lines and times, so that they compare as plain strings. File names carry the thread's
 * identifier, so the paths have to be worked out on the thread that logged. Tests with workers
 * start two threads that wait for each other, and the exit test forks a child, because it has to
 * end a whole process.
 */
#include <gtest/gtest.h>

#include <SDL_thread.h>
#include <SDL_timer.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

// Worked out at each call and not kept, because each test moves the home folder and the
// configuration path is read from there.
std::string log_folder()
{
	return std::string(get_path_config()) + "log";
}

// Lower-case hexadecimal without prefix or padding, as in the log's file names: 255 gives "ff". A
// 32-bit value needs at most 8 digits and the terminator, so 16 bytes cannot overflow.
std::string hex_id(uint32_t id)
{
	char buf[16];
	snprintf(buf, sizeof(buf), "%x", id);
	return buf;
}

// Uses the identifier of the calling thread, so it names the main log only when called from the
// thread that ran init_logging. A worker calling it would get a path of its own.
std::string main_log_path()
{
	return log_folder() + "/main_" + hex_id(SDL_ThreadID()) + ".log";
}

// A folder that cannot be opened gives the same empty list as an empty one. The names are sorted
// because readdir promises no order and the tests compare whole lists.
std::vector<std::string> folder_entries(const std::string &dir)
{
	std::vector<std::string> names;
	DIR *d = opendir(dir.c_str());
	if (!d)
		return names;
	while (struct dirent *e = readdir(d)) {
		std::string name = e->d_name;
		if (name != "." && name != "..")
			names.push_back(name);
	}
	closedir(d);
	std::sort(names.begin(), names.end());
	return names;
}

// A line feed ends a line and does not start another: "a\nb\n" gives two entries, "a\n\nb" three
// with an empty one in the middle. A last line without its feed is kept, so a cut-off write still
// shows.
std::vector<std::string> split_lines(const std::string &text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos) {
			lines.push_back(text.substr(start));
			break;
		}
		lines.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

// The lines after the two start lines, each without its "[time" prefix.
std::vector<std::string> body_of(const std::string &path)
{
	std::vector<std::string> lines = split_lines(qvtest::read_file(path));
	std::vector<std::string> body;
	// The cut is made before the first ", ", which stays: "[time, a.cpp:10] Info : x" becomes ",
	// a.cpp:10] Info : x". A line without ", " makes find return npos; the min turns that into the
	// line's length, so substr gives an empty entry instead of throwing.
	for (size_t i = 2; i < lines.size(); i++)
		body.push_back(lines[i].substr(std::min(lines[i].find(", "), lines[i].size())));
	return body;
}

typedef std::vector<std::string> Lines;

// Each test begins with an open log at the info level. running_ records whether it is still open,
// so a test may stop or restart logging itself and TearDown still closes it at most once.
class Logging : public testing::Test
{
protected:
	// The home must be changed before the configuration path is asked for, and the folder must
	// exist before the log opens its file in it.
	void SetUp() override
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		set_log_level(quorvane::llt_info);
		start();
	}

	void TearDown() override
	{
		// The level is a setting of the process and outlives the log, so a test that raised it
		// must not leave it raised for the next.
		stop();
		set_log_level(quorvane::llt_info);
	}

	void start()
	{
		init_logging("log");
		running_ = true;
	}

	// May be called twice: the second call finds running_ false and does nothing. finish() relies
	// on this, since TearDown stops again after it.
	void stop()
	{
		if (running_)
			exit_logging();
		running_ = false;
	}

	// Ends logging and returns the main thread's lines.
	Lines finish()
	{
		stop();
		return body_of(main_log_path());
	}

	bool running_ = false;
};

// Only the two start lines may be there when nothing was logged; body_of() counts on exactly two
// when it skips them.
TEST_F(Logging, StartLinesCarryTheDateAndTheVersion)
{
	stop();
	Lines lines = split_lines(qvtest::read_file(main_log_path()));
	ASSERT_EQ(2u, lines.size());
	EXPECT_EQ('[', lines[0][0]);
	EXPECT_NE(std::string::npos, lines[0].find("logging.cpp:"));
	EXPECT_NE(std::string::npos, lines[0].find("] Log started at: "));
	EXPECT_NE(std::string::npos, lines[1].find("] version: 1.9.5"));
}

// The first of the three equal lines is written and the next two are only counted, hence "2 fois".
// The count comes out when a different line arrives, and before that line.
TEST_F(Logging, RepeatsFoldIntoACountBeforeTheNextLine)
{
	for (int i = 0; i < 3; i++)
		log_info("a.cpp", 10, "same %d", 1);
	log_info("a.cpp", 11, "other");
	EXPECT_EQ(Lines({", a.cpp:10] Info : same 1", ", dernier message r\xe9p\xe9t\xe9 2 fois]", ", a.cpp:11] Info : other"}),
		finish());
}

// At this level the note has a source location whose line number moves with the engine's code, so
// only its start, the file name and the tail are compared, not the whole line.
TEST_F(Logging, FoldNoteCarriesTheEngineLocationAtDebugVerbose)
{
	set_log_level(quorvane::llt_debug_verbose);
	for (int i = 0; i < 3; i++)
		log_warning("a.cpp", 10, "same");
	log_warning("a.cpp", 11, "other");
	Lines body = finish();
	ASSERT_EQ(3u, body.size());
	const std::string note = body[1];
	const std::string tail = ", dernier message r\xe9p\xe9t\xe9 2 fois]";
	EXPECT_EQ(0u, note.find(", "));
	EXPECT_NE(std::string::npos, note.find("engine/logging.cpp:"));
	ASSERT_GT(note.size(), tail.size());
	EXPECT_EQ(tail, note.substr(note.size() - tail.size()));
}

// The note is written by the next different line. Here none comes, and closing the log does not
// write it either, so one line is all that remains.
TEST_F(Logging, PendingRepeatIsLostAtExit)
{
	log_info("a.cpp", 10, "same");
	log_info("a.cpp", 10, "same");
	EXPECT_EQ(Lines({", a.cpp:10] Info : same"}), finish());
}

// A repeat is the same text from the same file and line. Each call here differs from the one
// before in one of the two, so nothing is folded.
TEST_F(Logging, SameTextFromAnotherLineOrFileIsWritten)
{
	log_info("a.cpp", 1, "x");
	log_info("a.cpp", 2, "x");
	log_info("b.cpp", 2, "x");
	EXPECT_EQ(Lines({", a.cpp:1] Info : x", ", a.cpp:2] Info : x", ", b.cpp:2] Info : x"}), finish());
}

// The limit covers the message alone: the prefix ", a.cpp:1] Erreur : " comes on top of the 511
// characters.
TEST_F(Logging, LongMessageIsCutTo511Characters)
{
	std::string text(600, 'x');
	log_error("a.cpp", 1, "%s", text.c_str());
	EXPECT_EQ(Lines({", a.cpp:1] Erreur : " + std::string(511, 'x')}), finish());
}

// Five lines are the two start lines and one for each call. A second feed after "ends\n" would
// make a sixth, and an empty message without its feed would run into the next line.
TEST_F(Logging, LineFeedIsAddedOnlyWhenMissing)
{
	log_info("a.cpp", 1, "ends\n");
	log_info("a.cpp", 2, "%s", "");
	log_info("a.cpp", 3, "plain");
	stop();
	std::string text = qvtest::read_file(main_log_path());
	Lines lines = split_lines(text);
	ASSERT_EQ(5u, lines.size());
	EXPECT_EQ('\n', text.back());
	EXPECT_EQ(Lines({", a.cpp:1] Info : ends", ", a.cpp:2] Info : ", ", a.cpp:3] Info : plain"}),
		body_of(main_log_path()));
}

// One level setting and the lines it should let through out of the six that the test writes.
struct LevelCase
{
	int setting;
	Lines expected;
};

class LoggingLevels : public Logging, public testing::WithParamInterface<LevelCase>
{
};

// Each call gives its level's number as its source line, so the expected lists show which levels
// passed. The last call casts 5 to the level type: setting 4 holds it back, setting 5 writes it
// with the word for a level without a name.
TEST_P(LoggingLevels, WritesLevelsUpToTheSettingWithTheirWords)
{
	set_log_level(GetParam().setting);
	log_error("f", 0, "e");
	log_warning("f", 1, "w");
	log_info("f", 2, "i");
	log_debug("f", 3, "d");
	log_debug_verbose("f", 4, "v");
	quorvane::log_message(static_cast<quorvane::LogLevelType>(5), "u", "f", 5);
	EXPECT_EQ(GetParam().expected, finish());
}

INSTANTIATE_TEST_SUITE_P(Settings, LoggingLevels,
	testing::Values(LevelCase{0, {", f:0] Erreur : e"}},
		LevelCase{1, {", f:0] Erreur : e", ", f:1] Warning: w"}},
		LevelCase{2, {", f:0] Erreur : e", ", f:1] Warning: w", ", f:2] Info : i"}},
		LevelCase{4, {", f:0] Erreur : e", ", f:1] Warning: w", ", f:2] Info : i", ", f:3] Debug: d", ", f:4] Debug: v"}},
		LevelCase{5, {", f:0] Erreur : e", ", f:1] Warning: w", ", f:2] Info : i", ", f:3] Debug: d", ", f:4] Debug: v",
			", f:5] Unkown: u"}}));

TEST_F(Logging, MarksDoNothingAtInfo)
{
	enter_debug_mark("a.cpp", 1, "A");
	leave_debug_mark("a.cpp", 2, "B");
	leave_debug_mark("a.cpp", 3, "C");
	EXPECT_EQ(Lines(), finish());
}

// The text is long so that a section hidden only by moving the write position would leave bytes
// behind. Both the number of lines and the body are checked for that.
TEST_F(Logging, QuietSectionVanishesAtDebug)
{
	set_log_level(quorvane::llt_debug);
	enter_debug_mark("a.cpp", 1, "A");
	log_debug("a.cpp", 2, "loading %s", "something long enough to need cutting off");
	leave_debug_mark("a.cpp", 3, "A");
	stop();
	EXPECT_EQ(2u, split_lines(qvtest::read_file(main_log_path())).size());
	EXPECT_EQ(Lines(), body_of(main_log_path()));
}

TEST_F(Logging, LaterLinesOverwriteAQuietSection)
{
	set_log_level(quorvane::llt_debug);
	enter_debug_mark("a.cpp", 1, "A");
	for (int i = 0; i < 3; i++)
		log_debug("a.cpp", 10 + i, "step %d", i);
	leave_debug_mark("a.cpp", 3, "A");
	log_debug("a.cpp", 4, "after");
	EXPECT_EQ(Lines({", a.cpp:4] Debug: after"}), finish());
}

// One warning keeps the Enter lines of both sections around it and the detail before it. Leaving
// them then writes nothing at this level. Section C, opened afterwards, has no warning and is
// removed again, so the effect does not outlast the sections it happened in.
TEST_F(Logging, WarningKeepsEveryEnclosingSectionThenQuietOnesVanishAgain)
{
	set_log_level(quorvane::llt_debug);
	enter_debug_mark("a.cpp", 1, "A");
	enter_debug_mark("a.cpp", 2, "B");
	log_debug("a.cpp", 3, "detail");
	log_warning("a.cpp", 4, "careful");
	leave_debug_mark("a.cpp", 5, "B");
	leave_debug_mark("a.cpp", 6, "A");
	enter_debug_mark("a.cpp", 7, "C");
	log_debug("a.cpp", 8, "quiet");
	leave_debug_mark("a.cpp", 9, "C");
	EXPECT_EQ(Lines({", a.cpp:1] Debug: Enter debug mark 'A'", ", a.cpp:2] Debug: Enter debug mark 'B'",
			  ", a.cpp:3] Debug: detail", ", a.cpp:4] Warning: careful"}),
		finish());
}

TEST_F(Logging, MarksWriteLeaveLinesAndKeepEverythingAtDebugVerbose)
{
	set_log_level(quorvane::llt_debug_verbose);
	enter_debug_mark("a.cpp", 1, "A");
	leave_debug_mark("a.cpp", 2, "A");
	EXPECT_EQ(Lines({", a.cpp:1] Debug: Enter debug mark 'A'", ", a.cpp:2] Debug: Leave debug mark 'A'"}),
		finish());
}

// Leaving 'B' while 'A' is open reports both names and still closes 'A'. That is why the correct
// call after it finds no open mark and logs a second error. The errors also keep A's Enter line in
// the file.
TEST_F(Logging, LeavingAnotherMarkLogsBothNamesAndDropsTheInnermost)
{
	set_log_level(quorvane::llt_debug);
	enter_debug_mark("a.cpp", 1, "A");
	leave_debug_mark("a.cpp", 2, "B");
	leave_debug_mark("a.cpp", 3, "A");
	EXPECT_EQ(Lines({", a.cpp:1] Debug: Enter debug mark 'A'",
			  ", a.cpp:2] Erreur : Can't leave debug mark 'B', because current debug mark is 'A'.",
			  ", a.cpp:3] Erreur : Can't leave debug mark 'A', because no debug mark entered."}),
		finish());
}

// The failed leave must not upset the count of open marks: the section opened after it is still
// recognised as quiet and removed.
TEST_F(Logging, LeavingWithNoMarkOpenLogsTheErrorAndChangesNothing)
{
	set_log_level(quorvane::llt_debug);
	leave_debug_mark("a.cpp", 1, "A");
	enter_debug_mark("a.cpp", 2, "B");
	log_debug("a.cpp", 3, "quiet");
	leave_debug_mark("a.cpp", 4, "B");
	EXPECT_EQ(Lines({", a.cpp:1] Erreur : Can't leave debug mark 'A', because no debug mark entered."}), finish());
}

// One of the planted files has the main log's name pattern with another identifier, so the removal
// cannot depend on the current thread's file name.
TEST_F(Logging, StartingRemovesTheFilesOfThePreviousRun)
{
	stop();
	qvtest::write_file(log_folder() + "/stale.log", "old");
	qvtest::write_file(log_folder() + "/main_dead.log", "old");
	start();
	stop();
	EXPECT_EQ(Lines({"main_" + hex_id(SDL_ThreadID()) + ".log"}), folder_entries(log_folder()));
}

// The last run's files stay readable in a folder beside the log (a
// restarted client's "Restarting" line, what a crash left); the run before
// that one goes.
TEST_F(Logging, TheLastRunsFilesAreKeptBesideTheLog)
{
	log_info("a.cpp", 1, "first run");
	stop();
	qvtest::write_file(log_folder() + ".previous/older.log", "two runs ago");
	qvtest::write_file(log_folder() + "/worker_1.log", "worker of the first run");
	start();
	log_info("a.cpp", 2, "second run");
	stop();
	const std::string main_name = "main_" + hex_id(SDL_ThreadID()) + ".log";
	EXPECT_EQ(Lines({main_name, "worker_1.log"}), folder_entries(log_folder() + ".previous"));
	EXPECT_EQ(Lines({", a.cpp:1] Info : first run"}), body_of(log_folder() + ".previous/" + main_name));
	EXPECT_EQ(Lines({main_name}), folder_entries(log_folder()));
	EXPECT_EQ(Lines({", a.cpp:2] Info : second run"}), body_of(main_log_path()));
}

// A quiet section is cut from the file when it is left, not at the exit: a
// run killed afterwards leaves no stale, half-overwritten lines.
TEST_F(Logging, AQuietSectionIsCutFromTheFileAtOnce)
{
	set_log_level(quorvane::llt_debug);
	// The start lines as they stood before the section. Comparing them afterwards shows that the
	// cut did not reach back too far.
	const std::string before = qvtest::read_file(main_log_path());
	enter_debug_mark("a.cpp", 1, "A");
	for (int i = 0; i < 30; i++)
		log_debug("a.cpp", 10 + i, "a long line of the quiet section, number %d", i);
	leave_debug_mark("a.cpp", 3, "A");
	log_debug("a.cpp", 4, "after");
	// Read while the log is still open, as a kill -9 would leave it.
	const std::string text = qvtest::read_file(main_log_path());
	EXPECT_EQ(before, text.substr(0, before.size()));
	EXPECT_EQ(Lines({", a.cpp:4] Debug: after"}), body_of(main_log_path()));
	EXPECT_EQ(std::string::npos, text.find("quiet section"));
}

// The main thread already has a file from init_logging. A second registration under another name
// neither opens a second file nor empties the first.
TEST_F(Logging, RegisteringAgainKeepsTheExistingFile)
{
	init_thread_log("again");
	log_info("a.cpp", 1, "still here");
	EXPECT_EQ(Lines({", a.cpp:1] Info : still here"}), finish());
	EXPECT_EQ(1u, folder_entries(log_folder()).size());
}

TEST_F(Logging, CallsAfterTheEndAreDropped)
{
	stop();
	log_error("a.cpp", 1, "late");
	enter_debug_mark("a.cpp", 2, "A");
	EXPECT_EQ(Lines(), body_of(main_log_path()));
}

// What one thread is to do, and its identifier in return. The thread writes id, and the test reads
// it only after SDL_WaitThread, so the field needs no lock.
struct Worker
{
	bool registers;
	int line;
	uint32_t id = 0;
};

std::atomic<int> workers_ready(0);

int worker_main(void *arg)
{
	Worker *w = static_cast<Worker *>(arg);
	w->id = SDL_ThreadID();
	if (w->registers)
		init_thread_log("worker");
	log_info("w.cpp", w->line, "from worker %d", w->line);
	// Both threads stay alive until both logged, so their identifiers differ.
	workers_ready++;
	// Gives up after 5000 waits of 1 ms, about five seconds, so that a partner that never started
	// cannot hang the test.
	for (int i = 0; i < 5000 && workers_ready < 2; i++)
		SDL_Delay(1);
	return 0;
}

void run_workers(Worker &a, Worker &b)
{
	// Left over from an earlier run, the count would already be 2 and the first thread could end
	// before the second starts.
	workers_ready = 0;
	SDL_Thread *ta = SDL_CreateThread(worker_main, &a);
	SDL_Thread *tb = SDL_CreateThread(worker_main, &b);
	ASSERT_NE(nullptr, ta);
	ASSERT_NE(nullptr, tb);
	SDL_WaitThread(ta, 0);
	SDL_WaitThread(tb, 0);
}

// Both workers register under the same name, so only the identifier separates their files. The
// main thread's own file gets none of their lines.
TEST_F(Logging, EachRegisteredThreadWritesItsOwnFile)
{
	Worker a{true, 1};
	Worker b{true, 2};
	run_workers(a, b);
	ASSERT_NE(a.id, b.id);
	EXPECT_EQ(Lines(), finish());

	Lines expected = {"main_" + hex_id(SDL_ThreadID()) + ".log", "worker_" + hex_id(a.id) + ".log",
		"worker_" + hex_id(b.id) + ".log"};
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(expected, folder_entries(log_folder()));
	std::string a_file = log_folder() + "/worker_" + hex_id(a.id) + ".log";
	std::string b_file = log_folder() + "/worker_" + hex_id(b.id) + ".log";
	EXPECT_EQ(Lines({", w.cpp:1] Info : from worker 1"}), body_of(a_file));
	EXPECT_EQ(Lines({", w.cpp:2] Info : from worker 2"}), body_of(b_file));
	EXPECT_NE(std::string::npos, qvtest::read_file(a_file).find("] version: 1.9.5"));
}

// Without init_thread_log a worker's lines go nowhere: not into the main file, and no file is made
// for it.
TEST_F(Logging, UnregisteredThreadWritesNothing)
{
	Worker a{false, 1};
	Worker b{false, 2};
	run_workers(a, b);
	EXPECT_EQ(Lines(), finish());
	EXPECT_EQ(Lines({"main_" + hex_id(SDL_ThreadID()) + ".log"}), folder_entries(log_folder()));
}

std::atomic<int> late_lines(0);

// Registers, then logs until the process ends.
int logger_until_exit(void *)
{
	init_thread_log("late");
	for (;;) {
		log_info("late.cpp", 1, "line %d", late_lines.load());
		late_lines++;
	}
	return 0;
}

// The exit of a program whose worker thread still logs runs the static
// destructors under that thread: the log's table and folder must outlive
// them (the sanitizer build sees a use of freed memory otherwise).
TEST_F(Logging, AThreadStillLoggingWhileTheProgramExitsFindsTheLogIntact)
{
	// The child calls exit(), which would end the test program itself if it ran here. Its codes
	// tell the cases apart: 3 for no thread, 4 for fewer than 100 lines in about five seconds, 0
	// for a clean end under a logging thread.
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		if (!SDL_CreateThread(logger_until_exit, nullptr))
			_exit(3);
		for (int i = 0; i < 5000 && late_lines < 100; i++)
			SDL_Delay(1);
		exit(late_lines >= 100 ? 0 : 4);
	}
	int status = 0;
	bool ended = false;
	// Polls for up to 1000 x 10 ms, since a child stuck in its exit would block a plain waitpid
	// for good.
	for (int i = 0; i < 1000 && !ended; i++) {
		ended = waitpid(child, &status, WNOHANG) == child;
		if (!ended)
			SDL_Delay(10);
	}
	if (!ended) {
		kill(child, SIGKILL);
		// Collects the killed child, which would otherwise stay behind as a zombie.
		waitpid(child, &status, 0);
		FAIL() << "the child did not end";
	}
	// A crash in the child ends it by a signal, so it has no exit code; the signal's number is
	// printed instead.
	ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
	EXPECT_EQ(0, WEXITSTATUS(status));
}

} // namespace
