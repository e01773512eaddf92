/*
 * Appends lines to the global chat history and compares the stored bytes, the counters of the
 * overlay and console views, and the log files on disk with exact expected values. The fixture
 * fixes the clock and the time zone, so that time stamps and the month in log names are constant,
 * and puts the shared globals back after each test. Further tests work on single text entries
 * (growing, setting, inserting) and on the wrapping and display-start searches that the views use.
 * Log tests close the chat log before they read it back, and free and set up the history again
 * where the server log must be closed too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "client/main.h"
#include "hud/interface.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace
{

// 2026-12-05 14:03:09 UTC, a Saturday.
const time_t fixed_now = 1796479389;

time_t fixed_time()
{
	return fixed_now;
}

// Builds the string from len and not from the terminator, so a wrong length shows up as a
// mismatch. The entry must hold text: dropped and cleared entries have a null pointer.
std::string text_of(int index)
{
	const text_entry &e = chat_history[index];
	return std::string(e.text, e.len);
}

// The code under test keeps its state in globals, so TearDown sets each one that the tests change
// to the value the next test counts on, such as log_chat 2 and windowed_chat 1. The home can still
// hold log files from earlier tests, so tests that compare a whole log must allow for older text.
class ChatHistory : public ::testing::Test
{
protected:
	void SetUp() override
	{
		home_ = qvtest::use_temporary_home();
		// Stamps are in local time; with UTC the fixed clock reads 14:03:09 on any machine. The C
		// library takes up the changed TZ at tzset.
		setenv("TZ", "UTC", 1);
		tzset();
		qv_set_time_source(fixed_time);
		init_chat_history();
	}
	void TearDown() override
	{
		free_chat_history();
		qv_set_time_source(NULL);
		login_name[0] = '\0';
		show_timestamp = 0;
		dark_channeltext = 0;
		log_chat = 2;
		windowed_chat = 1;
		console_root_win = -1;
		overlay_line_count = 0;
		guild_chat_separate = 1;
		for (int32_t &nr : active_channels)
			nr = 0;
		// Number 0 with colour -1 is an empty entry. A colour left here for channel 7 would
		// recolour that channel's lines in a later test.
		for (channel_color &c : channel_colors)
			c = channel_color{0, -1};
	}
	std::string home_;
};

} // namespace

// Colour index n is stored as the byte 127 + n in front of the text: 6 gives 133, which is 0x85,
// and 2 gives 0x81. A line that begins with a code of its own keeps it, and the index passed is
// then ignored.
TEST_F(ChatHistory, LineGetsTheColourCodeUnlessItBringsOne)
{
	append_chat_text_colored(6, 3, "abc", -1);
	append_chat_text_colored(0, 3, "\x85warned", -1);
	// The length argument counts source bytes: 3 keeps "cut", and the colour code comes on top of
	// it.
	append_chat_text_colored(2, 4, "cut here", 3);
	append_chat_text_colored(10, 3, "", 0);
	// chat_history_last is the index of the newest line, not a count: four lines give 3, and an
	// empty history gives -1.
	ASSERT_EQ(3, chat_history_last);
	EXPECT_EQ("\x85" "abc", text_of(0));
	EXPECT_EQ(3, chat_history[0].channel);
	EXPECT_EQ(4, chat_history[0].len);
	EXPECT_EQ("\x85warned", text_of(1));
	EXPECT_EQ("\x81" "cut", text_of(2));
	EXPECT_EQ(4, chat_history[2].channel);
	EXPECT_EQ("\x89", text_of(3));
}

TEST_F(ChatHistory, The5001stLineDropsTheOldest100)
{
	for (int i = 0; i < 5000; i++)
		append_chat_text_colored(6, 3, std::to_string(i).c_str(), -1);
	ASSERT_EQ(4999, chat_history_last);
	append_chat_text_colored(6, 3, "newest", -1);
	EXPECT_EQ(4900, chat_history_last);
	EXPECT_EQ("\x85" "100", text_of(0));
	EXPECT_EQ("\x85" "4999", text_of(4899));
	EXPECT_EQ("\x85newest", text_of(4900));
	// Slots behind the newest line must hold no pointer to text that has moved down, or one buffer
	// would have two owners. Channel 254 marks them as unused.
	for (int i = 4901; i < CHAT_HISTORY_SIZE; i++) {
		ASSERT_EQ(nullptr, chat_history[i].text) << i;
		ASSERT_EQ(254, chat_history[i].channel) << i;
	}
}

// In the overlay view every line told adds its wrapped lines to the
// overlay; the dropped lines are told while they still hold their text.
TEST_F(ChatHistory, DroppedLinesAreToldToTheViewsBeforeTheyGo)
{
	windowed_chat = 0;
	console_text_width = 400;
	for (int i = 0; i < 5000; i++)
		append_chat_text(3, "line", -1);
	ASSERT_EQ(1, chat_history[0].line_count) << "every line was wrapped for the overlay";
	// The counter stands at its ceiling of 10 after the filling, so it is set to 0 to make the
	// next append's share visible. With only the new line told, it would end at 1.
	overlay_line_count = 0;
	append_chat_text(3, "newest", -1);
	EXPECT_EQ(10, overlay_line_count) << "the 100 dropped lines reached the view, not only the new one";

	overlay_line_count = 0;
	append_chat_text(3, "next", -1);
	EXPECT_EQ(1, overlay_line_count) << "no drop: only the new line is told";
}

// The newline makes two display lines, so the total rises by 2. The view was scrolled back by 2
// and must be at 4 afterwards to show the same text as before. The width of 400 keeps such short
// lines from wrapping further.
TEST_F(ChatHistory, ConsoleCountsNewLinesAndKeepsAScrolledViewInPlace)
{
	console_root_win = 1;
	console_text_width = 400;
	console_total_lines = 0;
	console_scroll = 2;
	append_chat_text(3, "a\nb", -1);
	EXPECT_EQ(2, console_total_lines);
	EXPECT_EQ(4, console_scroll);
	clear_chat_history();
	EXPECT_EQ(-1, chat_history_last);
	EXPECT_EQ(0, console_total_lines);
	EXPECT_EQ(0, console_scroll);
	EXPECT_TRUE(chat_history[0].deleted);
	EXPECT_EQ(nullptr, chat_history[0].text);
}

// One row of the table: the colour, channel byte and text passed in, the settings in force, and
// the exact bytes that must be stored.
struct decoration_case {
	const char *name;
	uint8_t colour;
	uint8_t channel;
	const char *text;
	// Goes to show_timestamp; when set, the stamp stands right after the leading colour code.
	int stamp;
	// Goes to dark_channeltext: 0 leaves the line as it is, 1 uses the code 0x8c and 2 the code
	// 0x9a.
	int dark;
	int32_t channel_number; // in slot 0 (channel byte 6)
	const char *stored;
};

// Channel 7 has the colour index 4 (code 131), which replaces the leading
// code of its lines.
const decoration_case decorations[] = {
	{"plain line", 6, 3, "abc", 0, 0, 0, "\x85" "abc"},
	{"empty line", 2, 3, "", 0, 0, 0, "\x81"},
	{"joined channel tag", 6, 6, "[Foo] text", 0, 0, 7, "\x83[Foo @ 7] text"},
	{"guild channel tag", 6, 6, "[Foo] text", 0, 0, 1000000000, "\x85[Foo @ guild] text"},
	{"joined channel without a tag", 6, 6, "no tag", 0, 0, 7, "\x83no tag"},
	{"stamp after the leading code", 0, 3, "\x81hello", 1, 0, 0, "\x81[14:03:09] hello"},
	{"stamp after the caller's code", 3, 3, "hello", 1, 0, 0, "\x82[14:03:09] hello"},
	{"stamp in a tagged line", 6, 6, "[Foo] x", 1, 0, 7, "\x83[14:03:09] [Foo @ 7] x"},
	{"dark body of a joined channel", 6, 6, "\x85[Foo]: \x86hello", 0, 2, 7, "\x83[Foo @ 7]: \x9ahello"},
	{"dark body without a body code", 6, 6, "\x85[Foo]: hello", 0, 1, 7, "\x83[Foo @ 7]: \x8chello"},
	{"local line darkened", 6, 0, "\x85" "Bob: \x86hi", 0, 1, 0, "\x8c" "Bob: hi"},
	{"local line darkened with a stamp", 6, 0, "\x85" "Bob: \x86hi", 1, 2, 0, "\x9a[14:03:09] Bob: hi"},
	{"local line not darkened", 6, 0, "\x85" "Bob: \x86hi", 0, 0, 0, "\x85" "Bob: \x86hi"},
	{"local line too short to darken", 6, 0, "\x85" "Bob: ", 0, 1, 0, "\x85" "Bob: "},
};

// Traced for the dark body with level 2: 0x85 gives way to 0x83, the colour set for channel 7; the
// tag [Foo] becomes [Foo @ 7]; the body code 0x86 becomes 0x9a. A darkened local line instead
// takes the dark code at its front and loses the body code.
TEST_F(ChatHistory, LinesAreDecoratedByteForByte)
{
	channel_colors[0] = channel_color{7, 4};
	for (const decoration_case &c : decorations) {
		show_timestamp = c.stamp;
		dark_channeltext = c.dark;
		active_channels[0] = c.channel_number;
		append_chat_text_colored(c.colour, c.channel, c.text, -1);
		const text_entry &e = chat_history[chat_history_last];
		EXPECT_EQ(std::string(c.stored), text_of(chat_history_last)) << c.name;
		// Tags, stamps and codes change the length after the copy, so len must be brought back in
		// step with the text.
		EXPECT_EQ(strlen(e.text), e.len) << c.name;
		EXPECT_EQ(c.channel, e.channel) << c.name;
		// Only lines of a joined channel carry a number; the others store 0, even while slot 0 is
		// taken.
		EXPECT_EQ(c.channel == 6 ? c.channel_number : 0, e.channel_number) << c.name;
		EXPECT_EQ(0.0f, e.wrap_zoom) << c.name << ": the next wrap must recompute";
	}
}

// The number is copied into the entry when the line arrives. Slot 0 then passes from channel 7 to
// 9: the old line still says 7, while get_channel_number reads the live slot and gives 0 for a
// byte that is no joined channel.
TEST_F(ChatHistory, TheLineKeepsItsChannelNumberAfterTheSlotChanges)
{
	channel_colors[0] = channel_color{7, 4};
	active_channels[0] = 7;
	append_chat_text(6, "[Foo] one", -1);
	active_channels[0] = 9;
	EXPECT_EQ(7, chat_history[0].channel_number);
	EXPECT_EQ(9u, get_channel_number(6));
	EXPECT_EQ(0u, get_channel_number(3));
}

// The size is a 16-bit count, so 65535 bytes is the most. One goes to the terminator, which leaves
// 65534 for the colour code and 65533 of the 100000 letters.
TEST_F(ChatHistory, LongLineIsCutToTheLargestBuffer)
{
	std::string huge(100000, 'x');
	append_chat_text_colored(6, 3, huge.c_str(), -1);
	EXPECT_EQ(65535, chat_history[0].size);
	EXPECT_EQ(65534, chat_history[0].len);
}

// The need counts characters without the terminator: 15 fit in a buffer of 16, but 16 do not.
// Doubling goes on until there is room, 16 to 32, 64 and 128 for a need of 100. From 40000 the
// next step would be 80000, which 16 bits cannot hold, so the size stops at 65535. A size of 0
// cannot be doubled and becomes need + 1.
TEST_F(ChatHistory, GrowingDoublesButNeverWrapsTheSixteenBitSize)
{
	struct {
		int size, need, grown;
	} cases[] = {
		{0, 10, 11}, {16, 15, 16}, {16, 16, 32}, {16, 100, 128}, {40000, 40001, 65535}, {40000, 70000, 65535},
		{65535, 70000, 65535},
	};
	for (const auto &c : cases) {
		text_entry e = {};
		text_entry_init(&e, c.size);
		text_entry_grow(&e, c.need);
		EXPECT_EQ(c.grown, e.size) << c.size << " for " << c.need;
		EXPECT_TRUE(c.grown == 0 || e.text != nullptr);
		free(e.text);
	}
}

// A buffer of 6 takes five characters and the terminator; the rest is cut. Null counts as empty
// text. An entry of size 0 has no buffer, so setting it must leave the length at 0 and write
// nothing.
TEST_F(ChatHistory, SetCopiesWithinTheBufferAndNeverGrows)
{
	text_entry e = {};
	text_entry_init(&e, 6);
	text_entry_set(&e, "abcdefgh");
	EXPECT_STREQ("abcde", e.text);
	EXPECT_EQ(5, e.len);
	text_entry_set(&e, NULL);
	EXPECT_STREQ("", e.text);
	EXPECT_EQ(0, e.len);
	free(e.text);

	text_entry none = {};
	text_entry_init(&none, 0);
	EXPECT_EQ(nullptr, none.text);
	text_entry_set(&none, "x");
	EXPECT_EQ(0, none.len);
}

// The return value says whether the position was valid, not whether the text changed: at position
// 5 of the full five-character entry the result is 1 although the Y is lost at once. Positions
// from 0 to len are accepted.
TEST_F(ChatHistory, InsertingACharacterIntoAFullEntryDropsTheLast)
{
	text_entry e = {};
	text_entry_init(&e, 6);
	text_entry_set(&e, "abcde");
	EXPECT_EQ(1, text_entry_insert_char(&e, 'X', 1));
	EXPECT_STREQ("aXbcd", e.text);
	EXPECT_EQ(5, e.len);
	EXPECT_EQ(1, text_entry_insert_char(&e, 'Y', 5));
	EXPECT_STREQ("aXbcd", e.text) << "at the end of a full entry the new character is the one that falls off";
	EXPECT_EQ(0, text_entry_insert_char(&e, 'Z', 6)) << "beyond the text";
	EXPECT_EQ(0, text_entry_insert_char(&e, 'Z', -1));
	free(e.text);

	text_entry roomy = {};
	text_entry_init(&roomy, 10);
	text_entry_set(&roomy, "ac");
	EXPECT_EQ(1, text_entry_insert_char(&roomy, 'b', 1));
	EXPECT_STREQ("abc", roomy.text);
	EXPECT_EQ(3, roomy.len);
	free(roomy.text);
}

// A newline becomes a blank, while colour codes and control bytes are left out and not counted.
// New text has priority over what stood behind the position: with size 9 there is room for 8
// characters, so at position 2 six go in and "llo" is pushed out. The function returns the number
// put in, and 0 for a position past the end.
TEST_F(ChatHistory, InsertingTextKeepsOnlyDrawableBytesWithinTheRoom)
{
	struct {
		const char *held;
		int size;
		const char *src;
		int pos;
		int inserted;
		const char *result;
	} cases[] = {
		{"", 16, "a\nb", 0, 3, "a b"},
		{"xy", 16, "\x85q\x01r", 1, 2, "xqry"},
		{"hello", 16, "ABCDEFGHIJKLMNOPQRST", 5, 10, "helloABCDEFGHIJ"},
		{"hello", 16, "ABCDEFGHIJKLMNOPQRST", 0, 15, "ABCDEFGHIJKLMNO"},
		{"hello", 16, "1234567", 2, 7, "he1234567llo"},
		{"hello", 9, "1234567", 2, 6, "he123456"},
		{"hello", 16, "", 2, 0, "hello"},
		{"hello", 16, "x", 6, 0, "hello"},
	};
	for (const auto &c : cases) {
		text_entry e = {};
		text_entry_init(&e, c.size);
		text_entry_set(&e, c.held);
		EXPECT_EQ(c.inserted, text_entry_insert_text(&e, c.src, c.pos)) << c.src;
		EXPECT_STREQ(c.result, e.text) << c.src;
		EXPECT_EQ(strlen(e.text), e.len) << c.src;
		free(e.text);
	}
}

// Each output line ends in a newline and starts again with the colour in force, since a line is
// drawn without knowledge of the one before. The blank stays at the end of its line. A word too
// long for the width is cut where it no longer fits, and a source that already ends in a newline
// gets no second one.
TEST_F(ChatHistory, BoxWrappingBreaksAtTheLastBlankWithTheColourInForce)
{
	struct {
		uint8_t colour;
		const char *src;
		int width;
		const char *wrapped;
	} cases[] = {
		{6, "hello world again", 80, "\x85hello \n\x85world \n\x85" "again\n"},
		{6, "short", 80, "\x85short\n"},
		{6, "ends\n", 80, "\x85" "ends\n"},
		{2, "\x84" "abcdefghijklmnop", 80, "\x84" "abcdefghi\n\x84jklmnop\n"},
		{6, "red \x81" "word here", 64, "\x85red \n\x81word \n\x81here\n"},
		{6, "one\ntwo three four", 80, "\x85one\n\x85two \n\x85three four\n"},
	};
	for (const auto &c : cases) {
		char out[128];
		wrap_text_for_box(c.colour, c.src, static_cast<int>(strlen(c.src)), c.width, out, sizeof(out));
		EXPECT_EQ(std::string(c.wrapped), out) << c.src;
	}
	char out[64];
	// The default colour is index 6, hence the code 0x85.
	wrap_text_default_color("abc", 3, 80, out, sizeof(out));
	EXPECT_STREQ("\x85" "abc\n", out);
}

// Counts display lines back from the newest and gives the entry and byte offset where drawing
// starts. Entry 0 is stored as code, a, newline, b, so its second line starts at offset 3. Asking
// for more lines than there are starts at the oldest.
TEST_F(ChatHistory, DisplayStartFindsTheNewestLinesOfTheFilter)
{
	int entry = -1, offset = -1;
	EXPECT_EQ(1, find_chat_display_start(5, 0, 255, &entry, &offset, 1.0f, 400));
	EXPECT_EQ(0, entry);
	EXPECT_EQ(0, offset) << "empty history";

	append_chat_text(3, "a\nb", -1);   // 0: two lines
	append_chat_text(13, "hit", -1);   // 1: combat
	append_chat_text(2, "guild", -1);  // 2: guild, separate by default
	append_chat_text(3, "c", -1);      // 3
	struct {
		int total, first;
		uint8_t filter;
		int entry, offset;
	} cases[] = {
		{1, 0, 255, 3, 0},  {2, 0, 255, 2, 0}, {3, 0, 255, 0, 3}, {4, 0, 255, 0, 0},
		{9, 0, 255, 0, 0},  {3, 1, 255, 2, 0}, {2, 0, 3, 0, 3},   {2, 0, 13, 1, 0},
		{3, 0, 13, 0, 3},
	};
	for (const auto &c : cases) {
		find_chat_display_start(c.total, c.first, c.filter, &entry, &offset, 1.0f, 400);
		EXPECT_EQ(c.entry, entry) << c.total << "/" << c.first << " filter " << int(c.filter);
		EXPECT_EQ(c.offset, offset) << c.total << "/" << c.first << " filter " << int(c.filter);
	}
	guild_chat_separate = 0;
	find_chat_display_start(2, 0, 3, &entry, &offset, 1.0f, 400);
	EXPECT_EQ(2, entry) << "a guild line without its own tab shows everywhere";
}

// The clock is moved by hand. The lines come at 1000, so at 4900 all ten remain, and at 5000
// exactly one goes and the view starts at entry 1. A line added at 5000 restarts the wait, so
// nothing goes at 8900.
TEST_F(ChatHistory, OverlayLinesFadeOneEvery4Seconds)
{
	windowed_chat = 0;
	console_text_width = 400;
	cur_time = 1000;
	for (int i = 0; i < 10; i++)
		append_chat_text(0, "hi", -1);
	ASSERT_EQ(10, overlay_line_count);
	int entry = -1, offset = -1;
	int shown = 0;
	for (cur_time = 1000; cur_time <= 4900; cur_time += 100)
		shown = find_overlay_chat_start(&entry, &offset, 255, 400);
	EXPECT_EQ(1, shown);
	EXPECT_EQ(10, overlay_line_count);
	EXPECT_EQ(0, entry);
	cur_time = 5000;
	find_overlay_chat_start(&entry, &offset, 255, 400);
	EXPECT_EQ(9, overlay_line_count) << "one fewer after 4 s";
	EXPECT_EQ(1, entry);

	append_chat_text(0, "again", -1);
	EXPECT_EQ(10, overlay_line_count);
	cur_time = 8900;
	find_overlay_chat_start(&entry, &offset, 255, 400);
	EXPECT_EQ(10, overlay_line_count) << "a new line restarts the 4 s";

	// Ten lines at one every 4 s, from 9000 on, are used up by 45000, so the loop runs long enough
	// to see the overlay empty.
	for (cur_time = 9000; cur_time <= 49000; cur_time += 100)
		shown = find_overlay_chat_start(&entry, &offset, 255, 400);
	EXPECT_EQ(0, shown);
	EXPECT_EQ(0, overlay_line_count);
}

namespace
{

// The home comes without a closing slash. An empty name gives the log folder's parent itself,
// which the search for stray files uses.
std::string log_path(const std::string &home, const char *name)
{
	return home + "/Valdrune/" + name;
}

} // namespace

// The file name holds the year and month, so each line starts with the day only, here 05. A line
// without a stamp gets one in the log even though the history shows none; a line already stamped
// for the history must not get a second. The colour code and the carriage return are left out, and
// 3000 characters go through uncut.
TEST_F(ChatHistory, ChatLogLinesAreDatedWithoutColourCodes)
{
	strcpy(login_name, "Bob");
	append_chat_text(0, "Bob: hi", -1);
	std::string long_line(3000, 'z');
	append_chat_text(0, long_line.c_str(), -1);
	show_timestamp = 1;
	append_chat_text_colored(3, 0, "\x86stamped\r line", -1);
	close_chat_log();

	std::string log = qvtest::read_file(log_path(home_, "logs/chat_log_Bob_202612.txt"));
	EXPECT_NE(std::string::npos, log.find("\n\nD\xe9" "but du journal 2026-12-05 14:03:09 (heure locale) (UTC)\n\n"))
		<< log.substr(0, 200);
	EXPECT_NE(std::string::npos, log.find("\n05 [14:03:09] Bob: hi\n05 [14:03:09] " + long_line + "\n"));
	EXPECT_NE(std::string::npos, log.find("\n05 [14:03:09] stamped line\n")) << "the line's own stamp only";
}

// The chat log is named after the user: before a name is known the hour's
// stamp opens nothing, and lines go to the connection log.
TEST_F(ChatHistory, NoChatLogIsOpenedBeforeALoginName)
{
	login_name[0] = '\0';
	write_chat_log_hour_stamp();
	write_chat_log(0, "ligne sans nom", -1);
	append_chat_text(0, "avant la connexion", -1);
	close_chat_log();
	// A log opened with an empty name would have two underscores in a row after chat_log, which is
	// what the pattern looks for.
	EXPECT_EQ("", qvtest::run_output("find " + log_path(home_, "") + " -name 'chat_log__*'"));
	const std::string connection = qvtest::read_file(log_path(home_, "connection_log.txt"));
	EXPECT_NE(std::string::npos, connection.find("avant la connexion")) << connection;
	strcpy(login_name, "Bob");
	write_chat_log_hour_stamp();
	close_chat_log();
	EXPECT_NE("", qvtest::read_file(log_path(home_, "logs/chat_log_Bob_202612.txt")));
	login_name[0] = '\0';
}

// Local lines go to the chat log at each level but 0. Server lines are dropped at 0 and 1, join
// the chat log at 2 and go to the server log at 3. The files are continued from round to round, so
// the level is part of the text to tell the lines apart.
TEST_F(ChatHistory, LogChatChoosesWhereServerLinesGo)
{
	strcpy(login_name, "Eve");
	struct {
		int level;
		bool chat_has_it, server_has_it;
	} cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, true}};
	for (const auto &c : cases) {
		log_chat = c.level;
		std::string line = "server line at level " + std::to_string(c.level);
		append_chat_text(3, line.c_str(), -1);
		std::string local = "local line at level " + std::to_string(c.level);
		append_chat_text(0, local.c_str(), -1);
		close_chat_log();
		free_chat_history(); // closes the server log too
		init_chat_history();
		std::string chat = qvtest::read_file(log_path(home_, "logs/chat_log_Eve_202612.txt"));
		std::string server = qvtest::read_file(log_path(home_, "srv_log.txt"));
		EXPECT_EQ(c.chat_has_it, chat.find(line) != std::string::npos) << c.level;
		EXPECT_EQ(c.server_has_it, server.find(line) != std::string::npos) << c.level;
		EXPECT_EQ(c.level != 0, chat.find(local) != std::string::npos) << c.level;
	}
}

// A chat flood cannot fill the disk: the log stops below its size limit
// with one line saying so, for the chat log and the server log alike, and
// a later opening of the full file adds nothing.
TEST_F(ChatHistory, ALogFileStopsAtItsSizeLimitWithOneLineSayingSo)
{
	strcpy(login_name, "Flo");
	const char stop_line[] = "Journal trop volumineux : plus rien n'y sera enregistr\xe9.\n";
	struct {
		int level;
		uint8_t channel;
		const char *file;
	} cases[] = {{2, 0, "logs/chat_log_Flo_202612.txt"}, {3, 3, "srv_log.txt"}};
	for (const auto &c : cases) {
		log_chat = c.level;
		const std::string path = log_path(home_, c.file);
		const std::string line(1000, 'f');
		// With 1000 letters a line, the loop offers at least about 99000 bytes more than the
		// limit, even without counting the stamps.
		const long lines = CHAT_LOG_MAX_BYTES / 1000 + 100;
		for (long i = 0; i < lines; i++)
			write_chat_log(c.channel, line.c_str(), (int)line.size());
		write_chat_log(c.channel, "after the limit", -1);
		close_chat_log();
		free_chat_history();
		init_chat_history();
		write_chat_log(c.channel, "after a new opening", -1);
		close_chat_log();
		free_chat_history();
		init_chat_history();

		const std::string text = qvtest::read_file(path);
		// The upper bound allows for the closing notice; the lower one makes sure that the log
		// does not stop long before it is full.
		EXPECT_LE((long)text.size(), CHAT_LOG_MAX_BYTES + (long)sizeof(stop_line)) << c.file;
		EXPECT_GE((long)text.size(), CHAT_LOG_MAX_BYTES - CHAT_LOG_LINE_ROOM) << c.file;
		EXPECT_EQ(stop_line, text.substr(text.size() - strlen(stop_line))) << c.file;
		EXPECT_EQ(text.find(stop_line), text.rfind(stop_line)) << "said once in " << c.file;
		// Both late lines begin with "after", so this one search covers the write after the limit
		// and the one after the file was opened again.
		EXPECT_EQ(std::string::npos, text.find("after")) << c.file;
	}
}

// Slashes and backslashes become underscores, and so do dots that stand side by side, one for one:
// "../../x" gives six underscores and the x. The single dots of "J.R." stay, as such a name cannot
// lead to another folder.
TEST_F(ChatHistory, LogNamesNeverLeaveTheLogFolder)
{
	struct {
		const char *user;
		const char *name;
	} cases[] = {
		{"Bob", "chat_log_Bob_202612.txt"},
		{"../../x", "chat_log_______x_202612.txt"},
		{"a/b", "chat_log_a_b_202612.txt"},
		{"..", "chat_log____202612.txt"},
		{"...", "chat_log_____202612.txt"},
		{"J.R.", "chat_log_J.R._202612.txt"},
		{"a\\b", "chat_log_a_b_202612.txt"},
	};
	for (const auto &c : cases) {
		char name[128];
		ASSERT_TRUE(chat_log_file_name(name, sizeof(name), c.user, 2026, 12));
		EXPECT_STREQ(c.name, name) << c.user;
	}
	char tiny[8];
	// A buffer too small for the name makes the call fail; a shortened name could be that of
	// another log.
	EXPECT_FALSE(chat_log_file_name(tiny, sizeof(tiny), "Bob", 2026, 12));

	strcpy(login_name, "../../x");
	append_chat_text(0, "escaped?", -1);
	close_chat_log();
	EXPECT_TRUE(qvtest::path_exists(log_path(home_, "logs/chat_log_______x_202612.txt")));
	EXPECT_FALSE(qvtest::path_exists(home_ + "/x_202612.txt"));
	EXPECT_FALSE(qvtest::path_exists(log_path(home_, "x_202612.txt")));
}

// Without a login name there is no chat log to name. The connection log keeps the line's colour
// code, unlike the chat log, and is read here without being closed, so the line must reach the
// file at once.
TEST_F(ChatHistory, LinesBeforeTheUserNameGoToTheConnectionLog)
{
	append_chat_text(3, "early line", -1);
	std::string conn = qvtest::read_file(log_path(home_, "connection_log.txt"));
	EXPECT_NE(std::string::npos, conn.find("\x85" "early line"));
	EXPECT_EQ(std::string::npos, qvtest::read_file(log_path(home_, "srv_log.txt")).find("early line"));
}

TEST_F(ChatHistory, InputLineIsAnEmpty160CharacterEntry)
{
	EXPECT_EQ(255, input_line.channel);
	// 160 typed characters and a soft break after each at worst: a line
	// the field wraps still holds 160 typed characters.
	EXPECT_EQ(2 * 160 + 1, input_line.size);
	EXPECT_EQ(0, input_line.len);
	ASSERT_NE(nullptr, input_line.text);
	EXPECT_EQ('\0', input_line.text[0]);
	EXPECT_EQ(1.0f, input_line.r);
}

// The first call finds no open log and writes just the opening header; the second finds it open
// and adds the hourly line. Only the text behind what was there before is compared. With log_chat
// 0 the call must not add even a header.
TEST_F(ChatHistory, HourlyStampContinuesAnOpenLog)
{
	strcpy(login_name, "Ann");
	std::string path = log_path(home_, "logs/chat_log_Ann_202612.txt");
	std::string before = qvtest::read_file(path);
	write_chat_log_hour_stamp(); // opens the log with its header only
	write_chat_log_hour_stamp();
	close_chat_log();
	std::string added = qvtest::read_file(path).substr(before.size());
	EXPECT_EQ("\n\nD\xe9" "but du journal 2026-12-05 14:03:09 (heure locale) (UTC)\n\n"
		  "Hourly time-stamp: log continued at 2026-12-05 14:03:09 localtime (UTC)\n",
		  added);

	log_chat = 0;
	write_chat_log_hour_stamp();
	close_chat_log();
	EXPECT_EQ(before + added, qvtest::read_file(path));
}

// Folders in the place of the log files make them impossible to open, even
// for root. The working folder is the configuration folder, so that the
// fallback to names relative to it meets the same folders.
TEST_F(ChatHistory, LogsThatCannotBeOpenedLowerLogChatAndSaySo)
{
	std::string config = home_ + "/Valdrune";
	qvtest::make_dirs(config + "/logs/chat_log_Zed_202612.txt");
	qvtest::make_dirs(config + "/chat_log_Zed_202612.txt");
	unlink((config + "/srv_log.txt").c_str()); // left by the tests before
	qvtest::make_dirs(config + "/srv_log.txt");
	// With a null buffer getcwd allocates the string, which is freed at the end. The working
	// folder belongs to the whole process and must be put back for the tests that follow.
	char *previous = getcwd(NULL, 0);
	ASSERT_EQ(0, chdir(config.c_str()));

	// Only the server log is blocked for this user, so level 3 falls to 1 and the chat log goes
	// on. The notice is itself appended to the history, after the line that caused the attempt.
	strcpy(login_name, "Eve");
	log_chat = 3;
	append_chat_text(0, "first", -1);
	EXPECT_EQ(1, log_chat) << "no server log";
	EXPECT_EQ("\x8dImpossible d'ouvrir les journaux pour le serveur. Tout sera enregsitr\xe9"
		  " dans le fichier chat_log.txt.",
		  text_of(chat_history_last));
	EXPECT_EQ(3, chat_history[chat_history_last].channel);
	close_chat_log();

	// The chat log opened for Eve was closed above, so the next line opens one under the new name.
	// That fails in both places, and the level falls to 0, where no further attempt or notice
	// follows.
	strcpy(login_name, "Zed");
	append_chat_text(0, "second", -1);
	EXPECT_EQ(0, log_chat) << "no chat log";
	EXPECT_EQ("\x8dImpossible d'ouvrir les journaux en \xe9" "criture. Rien ne sera enregistr\xe9.",
		  text_of(chat_history_last));
	append_chat_text(0, "third", -1);
	EXPECT_EQ("\x85third", text_of(chat_history_last)) << "said once";

	ASSERT_EQ(0, chdir(previous));
	free(previous);
	free_chat_history();
	init_chat_history();
	// The folders must go, since a later test with this home would find them where it expects to
	// write its log files.
	qvtest::run("rm -rf '" + config + "/logs/chat_log_Zed_202612.txt' '" + config + "/chat_log_Zed_202612.txt' '" +
		    config + "/srv_log.txt'");
}
