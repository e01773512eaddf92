// The clipboard against a real second X client (xclip) on the test's X
// server: our selections read by it, and its selections pasted by us.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <SDL/SDL.h>

#include "platform/clipboard.h"
#include "support/sdl_video.h"
#include "support/test_support.h"

// Passed on to the shell, so xclip finds the same X server as the test.
extern char **environ;

namespace
{

// Bounds each wait for another program, so a missing or hanging xclip fails a test instead of
// stopping the run.
const int child_timeout_ms = 5000;

// Monotonic, so setting the system's clock cannot shorten or stretch a deadline. 12 s and
// 345678901 ns give 12345.
int64_t now_ms()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What the event loop does with the clipboard's events; returns how many
// the clipboard took.
int pump_events()
{
	int taken = 0;
	SDL_Event event;
	while (SDL_PollEvent(&event))
		if (event.type == SDL_SYSWMEVENT)
			taken += clipboard_handle_syswm_event(event.syswm.msg);
	return taken;
}

// A shell command run as our child, its standard output read through a pipe.
struct child {
	pid_t pid = -1;
	int out = -1;
};

child spawn(const std::string &command)
{
	child c;
	int fds[2];
	if (pipe(fds) != 0)
		return c;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, fds[0]);
	const char *argv[] = {"/bin/sh", "-c", command.c_str(), NULL};
	if (posix_spawn(&c.pid, "/bin/sh", &actions, NULL, const_cast<char **>(argv), environ) != 0)
		c.pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	// Our copy of the write end must go, or read() would never report the end of the output after
	// the child exits.
	close(fds[1]);
	c.out = fds[0];
	// A blocking read would deadlock: xclip waits for our answer to its request, and we give it in
	// pump_events.
	fcntl(c.out, F_SETFL, O_NONBLOCK);
	return c;
}

// Serves our selections while the child runs; returns what it printed.
std::string output_while_serving(child &c)
{
	std::string printed;
	int64_t deadline = now_ms() + child_timeout_ms;
	for (;;) {
		pump_events();
		struct pollfd p = {c.out, POLLIN, 0};
		// Waits at most 10 ms, so requests are served again soon. The result is not needed, as the
		// read tells data, end and "nothing yet" apart.
		poll(&p, 1, 10);
		char buf[4096];
		ssize_t n = read(c.out, buf, sizeof(buf));
		if (n > 0) {
			printed.append(buf, n);
			continue;
		}
		// 0 is the end of the output. errno counts only for a negative n, where EAGAIN means
		// trying again until the deadline.
		if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || now_ms() > deadline)
			break;
	}
	close(c.out);
	kill(c.pid, SIGTERM);
	waitpid(c.pid, NULL, 0);
	return printed;
}

// For a child that runs until it is killed. Once waitpid returns, the process is gone and no
// longer owns a selection.
void stop(child &c)
{
	close(c.out);
	kill(c.pid, SIGTERM);
	waitpid(c.pid, NULL, 0);
}

// Starts xclip as the owner of `selection` holding the file's bytes, and
// waits until our paste no longer gives our own sentinel text.
child xclip_owning(const std::string &file, const char *selection, const char *target, std::string *pasted,
		   clipboard_selection which)
{
	// We own the selection first, so a paste of "sentinel" means xclip has not taken over yet. The
	// file must therefore hold some other text.
	clipboard_set_text(which, "sentinel", 8);
	// exec puts xclip in the shell's place, so the SIGTERM of stop() reaches it, and -quiet keeps
	// it in the foreground instead of forking away.
	std::string command = std::string("exec xclip -i -quiet -selection ") + selection;
	if (target)
		command += std::string(" -target ") + target;
	child c = spawn(command + " < '" + file + "' > /dev/null 2>&1");
	int64_t deadline = now_ms() + child_timeout_ms;
	while (now_ms() < deadline) {
		// Takes in the loss of our selection; until then a paste is answered from our own text.
		pump_events();
		if (clipboard_get_text(which, pasted) && *pasted != "sentinel")
			break;
		usleep(10000);
	}
	return c;
}

class Clipboard : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, qvtest::start_sdl_video());
		ASSERT_NE(nullptr, SDL_SetVideoMode(64, 64, 0, SDL_SWSURFACE));
	}
	static void TearDownTestSuite()
	{
		// Before SDL's video stops, because the clipboard works over SDL's X connection.
		clipboard_shutdown();
		qvtest::stop_sdl_video();
	}
	void SetUp() override { ASSERT_EQ(1, clipboard_init()); }
	qvtest::TempDir dir_;
};

} // namespace

TEST(ClipboardUnbound, WithoutAWindowNothingHappens)
{
	std::string text = "left alone";
	clipboard_copy_text("nowhere");
	EXPECT_FALSE(clipboard_get_text(CLIPBOARD_MAIN, &text));
	// A failed paste empties the string instead of leaving the old text in it.
	EXPECT_EQ("", text);
	EXPECT_EQ(0, clipboard_handle_syswm_event(NULL));
}

TEST(ClipboardText, ConvertsBetweenOurTextAndUtf8)
{
	// 0xe9 is 11 101001 in binary, which becomes 0xc3 0xa9. Colour codes such as 0x85 and the soft
	// break '\r' are dropped on the way out.
	struct {
		const char *latin1;
		const char *utf8;
	} out_cases[] = {
		{"caf\xe9 cr\xe8me", "caf\xc3\xa9 cr\xc3\xa8me"},
		{"\x85red\x81 text", "red text"},
		{"soft\r break\nhard", "soft break\nhard"},
		{"\xff\xa0", "\xc3\xbf\xc2\xa0"},
	};
	for (const auto &c : out_cases)
		EXPECT_EQ(c.utf8, clipboard_latin1_to_utf8(c.latin1, strlen(c.latin1))) << c.latin1;

	struct {
		const char *utf8;
		const char *latin1;
	} in_cases[] = {
		{"na\xc3\xafve", "na\xefve"},
		{"\xe2\x82\xac 5", "? 5"},              // beyond ISO-8859-1
		{"\xf0\x9f\x98\x80!", "?!"},            // four-byte character
		{"a\xc0\xafz", "a??z"},                 // overlong
		{"\xed\xa0\x80", "???"},                // surrogate
		{"cut \xc3", "cut ?"},                  // sequence cut at the end
		{"line\r\nnext", "line\nnext"},         // '\r' is our soft break
		{"\xc2\x85hidden", "hidden"},           // would be a colour code
	};
	for (const auto &c : in_cases)
		EXPECT_EQ(c.latin1, clipboard_utf8_to_latin1(c.utf8, strlen(c.utf8))) << c.utf8;
}

TEST_F(Clipboard, OtherProgramsReadOurCopyAsUtf8AndString)
{
	// The literal is split because a hex escape takes every hex digit that follows, and the 'c' of
	// "cr" is one.
	clipboard_copy_text("caf\xe9 \x85" "cr\xe8me");
	child utf8 = spawn("xclip -o -selection clipboard -target UTF8_STRING");
	EXPECT_EQ("caf\xc3\xa9 cr\xc3\xa8me", output_while_serving(utf8));
	child latin1 = spawn("xclip -o -selection clipboard -target STRING");
	EXPECT_EQ("caf\xe9 cr\xe8me", output_while_serving(latin1));
	child targets = spawn("xclip -o -selection clipboard -target TARGETS");
	EXPECT_EQ("TARGETS\nUTF8_STRING\nSTRING\n", output_while_serving(targets));
	// No exec here: the shell has to outlive xclip to print its exit status.
	child refused = spawn("xclip -o -selection clipboard -target image/png; echo \"status $?\"");
	EXPECT_EQ("status 1\n", output_while_serving(refused)) << "a target we do not give is refused";
}

TEST_F(Clipboard, TheSelectionIsPrimaryAndApartFromTheClipboard)
{
	clipboard_copy_text("copied");
	clipboard_set_primary_text("selected");
	child primary = spawn("xclip -o -selection primary");
	EXPECT_EQ("selected", output_while_serving(primary));
	child main = spawn("xclip -o -selection clipboard");
	EXPECT_EQ("copied", output_while_serving(main));

	std::string own;
	EXPECT_TRUE(clipboard_get_text(CLIPBOARD_PRIMARY, &own));
	EXPECT_EQ("selected", own) << "our own selection is read without asking the server";
}

TEST_F(Clipboard, PastesWhatAnotherProgramCopied)
{
	std::string file = dir_.file("utf8.txt");
	qvtest::write_file(file, "na\xc3\xafve \xe2\x82\xac");
	std::string pasted;
	child owner = xclip_owning(file, "clipboard", NULL, &pasted, CLIPBOARD_MAIN);
	EXPECT_EQ("na\xefve ?", pasted);
	std::string again;
	EXPECT_TRUE(clipboard_get_text(CLIPBOARD_MAIN, &again));
	EXPECT_EQ(pasted, again);
	stop(owner);

	pump_events(); // the owner is gone
	// With no owner left the paste fails; the text pasted before is not kept as an answer.
	EXPECT_FALSE(clipboard_get_text(CLIPBOARD_MAIN, &again));
	EXPECT_EQ("", again);
}

TEST_F(Clipboard, FallsBackToStringWhenTheOwnerHasNoUtf8)
{
	std::string file = dir_.file("latin1.txt");
	qvtest::write_file(file, "cr\xe8me");
	std::string pasted;
	// xclip offers its data as STRING, so the paste has to ask a second time; 0xe8 then arrives
	// without conversion.
	child owner = xclip_owning(file, "primary", "STRING", &pasted, CLIPBOARD_PRIMARY);
	EXPECT_EQ("cr\xe8me", pasted);
	stop(owner);
}

TEST_F(Clipboard, TheLossOfTheSelectionComesThroughTheEventLoop)
{
	clipboard_copy_text("ours");
	// Clears what is waiting, so the event counted below is the loss itself. xclip_owning is not
	// used because it pumps events and would swallow it.
	pump_events();
	std::string file = dir_.file("theirs.txt");
	qvtest::write_file(file, "theirs");
	child owner = spawn("exec xclip -i -quiet -selection clipboard < '" + file + "' > /dev/null 2>&1");
	int taken = 0;
	for (int64_t deadline = now_ms() + child_timeout_ms; taken == 0 && now_ms() < deadline; usleep(10000))
		taken = pump_events();
	EXPECT_EQ(1, taken) << "the selection clear reached the clipboard";
	std::string pasted;
	EXPECT_TRUE(clipboard_get_text(CLIPBOARD_MAIN, &pasted));
	EXPECT_EQ("theirs", pasted);
	stop(owner);
}

TEST_F(Clipboard, LargeTransfersArriveInPiecesUpToTheBound)
{
	std::string file = dir_.file("large.txt");
	// One and a half times the bound: the paste is cut at exactly CLIPBOARD_MAX_PASTE rather than
	// refused, and a single repeated letter shows any foreign byte between the pieces.
	std::string large(CLIPBOARD_MAX_PASTE + CLIPBOARD_MAX_PASTE / 2, 'a');
	qvtest::write_file(file, large);
	std::string pasted;
	child owner = xclip_owning(file, "clipboard", NULL, &pasted, CLIPBOARD_MAIN);
	EXPECT_EQ(CLIPBOARD_MAX_PASTE, pasted.size());
	EXPECT_EQ(std::string::npos, pasted.find_first_not_of('a'));
	stop(owner);
}
