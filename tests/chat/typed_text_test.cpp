// Typed lines on their way out, against our scripted server: chat, private
// messages, commands handled here and commands passed on, the channel name
// of "#jc" turned into its number, the option lines kept from the browser,
// the emotes and the active channel; the bytes on the wire are compared
// exactly. Also the command table's lookup, the input history, the tab
// completion and the console's scrolling keys.
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>

#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/chat_window.h"
#include "chat/commands.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/input_field.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "chat/urls.h"
#include "io/qvpathwrapper.h"
#include "support/client_connection.h"
#include "support/console_lines.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::announce_steps;
using qvtest::frame;

// The terminating NUL is left out, so a client that sent one along would fail the exact comparison
// of frames.
bytes text_bytes(const std::string &text)
{
	return bytes(text.begin(), text.end());
}

// The suite sets up the client, the command table, the channel names and the chat globals once for
// its tests. A test that changes one of them, such as caps_filter or the channel list, has to put
// it back or start by setting it itself.
class TypedText : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_NO_FATAL_FAILURE(qvtest::start_headless_client());
		init_translatables();
		load_translatables();
		init_vars();
		init_chat_history();
		load_builtin_channel_names();
		init_console_commands("commands.lst");
		// Registered without a handler: the completion test needs the names only. Its cycle from
		// "#he" expects these two matches and no third, so another command starting with "he"
		// would break it.
		register_console_command("help", NULL);
		register_console_command("help_me", NULL);
	}
	static void TearDownTestSuite()
	{
		free_console_commands();
		free_chat_channels();
		free_chat_history();
		free_translations();
		qvtest::stop_headless_client();
	}
	// Hands the line straight to process_typed_line, bypassing the input field. It works on a copy
	// because the function takes a writable buffer.
	void type(const std::string &line)
	{
		std::string text = line;
		process_typed_line(&text[0], (int)text.size());
	}
};

TEST_F(TypedText, LinesReachTheServerWithTheirExactBytes)
{
	// One byte over the limit: the line of 160 'b' typed below is sent whole, while this one only
	// leaves a console message.
	std::string too_long(161, 'a');
	std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
	// The frames stand in the order of the type() calls below. Lines that send nothing ("#CLS",
	// "#", blanks after "#", the overlong line) have no entry, so adding a typed line means adding
	// its frame at the same place.
	for (const bytes &b : {
		     frame(RAW_TEXT, text_bytes("hello there")),
		     frame(SEND_PM, text_bytes("Bob hello there")),
		     frame(SEND_PM, text_bytes("Bob")),
		     frame(SEND_PM), // "/" alone: a private message without text
		     frame(RAW_TEXT, text_bytes("hello world")),
		     frame(RAW_TEXT, text_bytes("HI YOU")),
		     frame(RAW_TEXT, text_bytes("#clsx")),
		     frame(RAW_TEXT, text_bytes("#jc 5")),
		     frame(RAW_TEXT, text_bytes("#qc 7")),
		     frame(RAW_TEXT, text_bytes("%")),
		     frame(RAW_TEXT, text_bytes("%abc 1")),
		     frame(RAW_TEXT, text_bytes("%browser evil")),
		     frame(RAW_TEXT, text_bytes("@@trade")),
		     frame(RAW_TEXT, text_bytes(std::string(160, 'b'))),
		     frame(RAW_TEXT, text_bytes("ab")),
		     frame(EMOTE_DANCE),
		     frame(GET_STATS),
		     frame(SET_ACTIVE_CHANNEL, {CHAT_CHANNEL1 + 2}),
	     })
		steps.push_back(qvtest::expect_frame(b));
	// Silence after the last frame catches a message too many at the end, such as one for
	// CHAT_COMBAT.
	steps.push_back(R"({"expect_none_ms": 300})");
	qvtest::ScriptedServer server(steps);
	qvtest::connect_client(server);
	type("hello there");
	// The run of blanks after the name shrinks to one: the payload is "Bob hello there".
	type("/Bob    hello there");
	type("/Bob");
	type("/");
	type("HELLO WORLD"); // shouting is lower-cased
	caps_filter = 0;
	type("HI YOU");
	caps_filter = 1;
	type("#CLS"); // handled here: nothing sent
	// A longer word is not taken for "#cls"; it goes to the server unchanged.
	type("#clsx");
	// The name is looked up among the built-in channels and leaves as "#jc 5". "#qc 7" already has
	// a number and passes as typed.
	type("#jc  roleplay please");
	type("#qc 7");
	type("%");
	type("%abc 1");
	strcpy(browser, "firefox");
	// The line still goes out as chat, but the local option must keep the value set just before.
	type("%browser evil");
	EXPECT_STREQ("firefox", browser);
	type("#"); // nothing
	type("#   ");
	type("@@trade");
	type(std::string(160, 'b'));
	type(too_long);
	EXPECT_EQ("Command string too long", qvtest::last_console_line());
	type("a\r\nb"); // line breaks are dropped
	type("#danse");
	type("#stats");
	// The wire carries the channel code, CHAT_CHANNEL1 + 2, whereas active_channel_slot keeps only
	// the offset, 2.
	send_active_channel(CHAT_CHANNEL1 + 2);
	EXPECT_EQ(2, active_channel_slot);
	send_active_channel(CHAT_COMBAT); // not a joined channel: nothing
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(TypedText, OverlongTextIsCutWhenSent)
{
	std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
	steps.push_back(qvtest::expect_frame(frame(RAW_TEXT, text_bytes(std::string(254, 'c')))));
	qvtest::ScriptedServer server(steps);
	qvtest::connect_client(server);
	std::string text(300, 'c');
	// Called directly because process_typed_line would refuse 300 characters. Here the text is cut
	// to 254 bytes instead of being refused.
	send_chat_text(&text[0], (int)text.size());
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

// The payload is one byte for the active slot, then four-byte numbers, low byte first: {1,
// 3,0,0,0, 5,0,0,0} gives slot 1 and channels 3 and 5. Entries not received become 0, as the
// second case shows: the 5 left by the first is gone.
TEST_F(TypedText, ActiveChannelsKeepWholeNumbersOnly)
{
	struct {
		bytes payload;
		std::vector<int32_t> channels;
		int slot;
	} cases[] = {
		{{1, 3, 0, 0, 0, 5, 0, 0, 0}, {3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
		// A cut last number is not read.
		{{0, 4, 0, 0, 0, 6, 0, 0}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
		{{2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
	};
	for (const auto &c : cases) {
		bytes f = frame(GET_ACTIVE_CHANNELS, c.payload);
		dispatch_server_message(f.data(), (int)f.size());
		EXPECT_EQ(c.channels, std::vector<int32_t>(active_channels, active_channels + MAX_ACTIVE_CHANNELS));
		EXPECT_EQ(c.slot, active_channel_slot);
	}
	// More than twelve numbers: the first twelve.
	bytes many = {0};
	// Fourteen numbers for twelve places: the last place, index 11, must hold 12, the twelfth
	// number.
	for (int i = 1; i <= 14; i++)
		many.insert(many.end(), {(uint8_t)i, 0, 0, 0});
	bytes f = frame(GET_ACTIVE_CHANNELS, many);
	dispatch_server_message(f.data(), (int)f.size());
	EXPECT_EQ(12, active_channels[11]);
}

TEST_F(TypedText, ChannelDescriptions)
{
	// Entry i of active_channels is the number behind code CHAT_CHANNEL1 + i, so the lookups below
	// depend on these slots.
	memset(active_channels, 0, sizeof(active_channels));
	active_channels[1] = 1000000000;
	active_channels[2] = 42;
	active_channels[3] = 3;
	EXPECT_EQ("Guild", get_channel_info(CHAT_CHANNEL1 + 1)->name);
	const channel_info *made = get_channel_info(CHAT_CHANNEL1 + 2);
	ASSERT_NE(nullptr, made);
	EXPECT_EQ("Channel 42", made->name);
	EXPECT_EQ("Channel 42", made->description);
	size_t count = server_channels.size();
	// The first lookup of the unknown number 42 added an entry to server_channels. A second one
	// must find that entry, not add another.
	EXPECT_EQ(made, get_channel_info(CHAT_CHANNEL1 + 2));
	EXPECT_EQ(count, server_channels.size());
	EXPECT_EQ("Market", get_channel_info(CHAT_CHANNEL1 + 3)->name);
	EXPECT_EQ("Local", get_channel_info(CHAT_LOCAL)->name);
	EXPECT_EQ("All", get_channel_info(CHANNEL_FILTER_ALL)->name);
	for (uint8_t none : {CHAT_MODPM, (uint8_t)14, (uint8_t)200})
		EXPECT_EQ(nullptr, get_channel_info(none)) << (int)none;
	// A translated template that lost its number falls back to the default.
	add_channel_label(0, "Canal %s", "Canal");
	// A number not used before, because 42 already has its entry with the name made from the
	// earlier template.
	active_channels[4] = 77;
	EXPECT_EQ("Channel 77", get_channel_info(CHAT_CHANNEL5)->name);
	load_builtin_channel_names();
}

TEST_F(TypedText, RestrictedChannelsFollowStat78)
{
	struct {
		int stat;
		std::vector<int32_t> kept;
	} cases[] = {{3, {12}}, {0, {14}}, {9, {}}};
	for (const auto &c : cases) {
		// Pruning removes entries, so each case starts again from the built-in list plus numbers
		// 11 to 19.
		load_builtin_channel_names();
		for (int n = 11; n <= 19; n++)
			add_server_channel(n, "r", "r");
		prune_restricted_channels(c.stat);
		std::vector<int32_t> restricted;
		for (const channel_info &ch : server_channels)
			if (ch.number >= 11 && ch.number <= 19)
				restricted.push_back(ch.number);
		EXPECT_EQ(c.kept, restricted) << c.stat;
	}
	load_builtin_channel_names();
}

TEST_F(TypedText, CommandsMatchWholeNamesWithoutRegardToCase)
{
	// Static, since handlers are plain function pointers and their lambdas cannot capture locals.
	static int calls = 0;
	static std::string argument;
	register_console_command("zork", [](char *text, int len) {
		calls++;
		argument.assign(text, (size_t)len);
		return 1;
	});
	// Registering the name again in another case replaces the handler and adds no entry. The 10 in
	// calls shows that the second handler ran, and that the first did not.
	uint16_t count = console_command_count;
	register_console_command("ZORK", [](char *, int) {
		calls += 10;
		return 1;
	});
	EXPECT_EQ(count, console_command_count);
	std::string line = "#zork  a b";
	EXPECT_EQ(1, run_console_command(&line[0], (int)line.size()));
	EXPECT_EQ(10, calls);
	register_console_command("zork", [](char *text, int len) {
		calls++;
		argument.assign(text, (size_t)len);
		return 1;
	});
	line = "#ZoRk  a b";
	EXPECT_EQ(1, run_console_command(&line[0], (int)line.size()));
	// The argument is everything after the name, leading blanks included.
	EXPECT_EQ("  a b", argument);
}

TEST_F(TypedText, InputHistoryBrowsesBackAndReturnsTheTypedLine)
{
	free_input_history();
	EXPECT_EQ(nullptr, prev_input_history());
	EXPECT_EQ(nullptr, next_input_history());
	add_input_history("first", 5);
	add_input_history("second", 6);
	// The unfinished line is kept when browsing starts and comes back after the newest entry.
	// Going back past the oldest entry repeats it, while going forward past the typed line gives
	// null.
	input_field_set_text("typing");
	EXPECT_STREQ("second", prev_input_history());
	EXPECT_STREQ("first", prev_input_history());
	EXPECT_STREQ("first", prev_input_history());
	EXPECT_STREQ("second", next_input_history());
	EXPECT_STREQ("typing", next_input_history());
	EXPECT_EQ(nullptr, next_input_history());
	clear_input_field();
}

TEST_F(TypedText, CompletionCyclesThroughMatches)
{
	char out[200];
	int cursor = 0;
	std::vector<std::string> offered;
	reset_input_completion();
	// Each round passes in the previous offer with the cursor at its end, like repeated presses of
	// tab. The completion remembers the original "#he", so the third offer wraps round to "#help".
	for (int i = 0; i < 3; i++) {
		const char *line = offered.empty() ? "#he" : offered.back().c_str();
		int at = offered.empty() ? 3 : (int)offered.back().size();
		ASSERT_EQ(1, complete_input_word(line, at, out, sizeof(out), &cursor));
		offered.push_back(out);
	}
	EXPECT_EQ((std::vector<std::string>{"#help", "#help_me", "#help"}), offered);
	reset_input_completion();
	add_completion_name("Aelis");
	add_completion_name("AELIS");
	// The name added first keeps its spelling, and the cursor lands after it: 3 + 5 = 8.
	ASSERT_EQ(1, complete_input_word("hi ae", 5, out, sizeof(out), &cursor));
	EXPECT_STREQ("hi Aelis", out);
	EXPECT_EQ(8, cursor);
	reset_input_completion();
	ASSERT_EQ(1, complete_input_word("/ae", 3, out, sizeof(out), &cursor));
	EXPECT_STREQ("/Aelis", out);
	reset_input_completion();
	ASSERT_EQ(1, complete_input_word("@@ma", 4, out, sizeof(out), &cursor));
	EXPECT_STREQ("@@Market", out);
	reset_input_completion();
	EXPECT_EQ(0, complete_input_word("#qqq", 4, out, sizeof(out), &cursor));
}

TEST_F(TypedText, QuickReplyPutsTheLastSenderAfterTheSlash)
{
	clear_input_field();
	strcpy(last_pm_sender, "Bob");
	EXPECT_EQ(1, input_line_key('/'));
	// The first slash is ordinary text; the second, on a line holding only a slash, brings in the
	// name and a blank. The cursor is then at 1 + 3 + 1 = 5.
	EXPECT_EQ(1, input_line_key('/'));
	EXPECT_EQ("/Bob ", std::string(input_line.text, input_line.len));
	EXPECT_EQ(5, input_cursor);
	EXPECT_EQ(1, input_line_key(27));
	EXPECT_EQ(0, input_line.len);
}

TEST_F(TypedText, ScrollKeysMoveTheConsoleView)
{
	// The scroll counts lines up from the newest, at most 100 - 20 = 80. A page is 19 lines, one
	// less than visible, so one line stays in view.
	console_visible_lines = 20;
	console_total_lines = 100;
	console_scroll = 0;
	const uint32_t up = 273, down = 274, page_up = 280, page_down = 281, alt = 0x20000000;
	EXPECT_EQ(1, console_scroll_key(page_up));
	EXPECT_EQ(19, console_scroll);
	EXPECT_EQ(1, console_scroll_key(page_up | alt));
	EXPECT_EQ(80, console_scroll);
	EXPECT_EQ(1, console_scroll_key(up)); // taken, but the view is at the top
	EXPECT_EQ(80, console_scroll);
	// At either end the page keys return 0, not taken, unlike the arrow key above.
	EXPECT_EQ(0, console_scroll_key(page_up));
	EXPECT_EQ(1, console_scroll_key(down));
	EXPECT_EQ(79, console_scroll);
	EXPECT_EQ(1, console_scroll_key(page_down | alt));
	EXPECT_EQ(0, console_scroll);
	EXPECT_EQ(0, console_scroll_key(page_down));
	console_total_lines = 0;
	console_visible_lines = 0;
}

} // namespace

namespace
{

TEST(OwnLineChannel, TypedLinesPickTheTabOfTheirChannel)
{
	// With local chat not separate, plain lines such as "hello" give -1, no tab of their own.
	// "#gm" counts as guild chat only with a blank after it, so "#gmtest" and a bare "#gm" give -1
	// too.
	guild_chat_separate = 1;
	local_chat_separate = 0;
	struct {
		const char *text;
		uint8_t slot;
		int channel;
	} cases[] = {
		{"#GM hello", 0, CHAT_GM},
		{"#gm hello", 0, CHAT_GM},
		{"#gmtest", 0, -1},
		{"#gm", 0, -1},
		{"#cls", 0, -1},
		{"@trade", 2, CHAT_CHANNEL1 + 2},
		{"@private", 251, -1}, // private messages have no tab of their own
		{"@none", 249, -1},
		{"@dev", 5, CHAT_DEV},
		{"@new kind", 20, 26},
		{"/Bob hi", 0, -1},
		{"hello", 0, -1},
	};
	dev_chat_separate = 1;
	for (const auto &c : cases) {
		// The slot matters for the "@" lines: 2 gives CHAT_CHANNEL1 + 2, and 20 gives code 26.
		active_channel_slot = c.slot;
		EXPECT_EQ(c.channel, own_line_channel(c.text)) << c.text;
	}
	local_chat_separate = 1;
	EXPECT_EQ(CHAT_LOCAL, own_line_channel("hello"));
	local_chat_separate = 0;
	dev_chat_separate = 0;
	active_channel_slot = 0;
}

} // namespace
