// The away state against our scripted server: going away after the idle
// time (the clock injected) with the character sat down, coming back at
// the next activity, the one reply per sender (a moderator answered under
// the moderator's own name), the summary and the msg command, the log
// emptied by the next absence; and which local lines name the player.
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>

#include "actors/actor_scripts.h"
#include "actors/new_actors.h"
#include "base/qvloggingwrapper.h"
#include "chat/afk.h"
#include "chat/chat.h"
#include "chat/commands.h"
#include "chat/ignore.h"
#include "chat/server_text.h"
#include "chat/urls.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "support/client_connection.h"
#include "support/console_lines.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::announce_steps;
using qvtest::frame;

uint32_t fake_ticks = 0;
uint32_t fake_clock()
{
	return fake_ticks;
}

bytes pm(const std::string &recipient_and_text)
{
	return frame(SEND_PM, bytes(recipient_and_text.begin(), recipient_and_text.end()));
}

class Afk : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_NO_FATAL_FAILURE(qvtest::start_headless_client());
		init_translatables();
		load_translatables();
		init_chat_history();
		qv_set_tick_source(fake_clock);
	}
	static void TearDownTestSuite()
	{
		qv_set_tick_source(nullptr);
		free_afk_message_log();
		clear_url_list();
		free_chat_history();
		free_translations();
		qvtest::stop_headless_client();
	}
	void SetUp() override
	{
		afk_state = 0;
		free_afk_message_log();
		clear_url_list();
		own_actor_seated = 0;
		own_name_differs = 0;
		strcpy(login_name, "Alice");
		afk_message[0] = '\0';
		set_time(0);
		last_action_time = 0;
	}
	static void set_time(uint32_t ms)
	{
		fake_ticks = ms;
		cur_time = qv_get_ticks();
	}
	static void receive(const std::string &line, uint8_t channel)
	{
		std::string text = line;
		text.resize(line.size() + 64);
		filter_server_text(&text[0], (int)line.size(), (int)text.size(), channel);
	}
	static void command(int (*handler)(char *, int), const std::string &argument)
	{
		std::string text = argument;
		handler(&text[0], (int)text.size());
	}
};

TEST_F(Afk, IdleTimeSendsThePlayerAwayAndActivityBringsThemBack)
{
	std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
	steps.push_back(qvtest::expect_frame(frame(SIT_DOWN, {1})));
	steps.push_back(R"({"expect_none_ms": 300})");
	qvtest::ScriptedServer server(steps);
	qvtest::connect_client(server);
	auto_afk_interval = 5 * 60000;

	set_time(5 * 60000);
	check_auto_afk();
	EXPECT_EQ(0, afk_state);
	set_time(5 * 60000 + 1);
	check_auto_afk();
	EXPECT_NE(0, afk_state);
	int colour = -1;
	EXPECT_EQ("Going AFK", qvtest::console_line(0, &colour));
	EXPECT_EQ(3, colour);
	// Still idle: nothing changes.
	set_time(9 * 60000);
	check_auto_afk();
	EXPECT_NE(0, afk_state);
	// A click, as the event handling records it.
	last_action_time = cur_time;
	set_time(9 * 60000 + 500);
	check_auto_afk();
	EXPECT_EQ(0, afk_state);
	EXPECT_EQ("Not AFK any more", qvtest::console_line(0));

	// The command while seated: away without a second SIT_DOWN, and the
	// next check does not bring the player back.
	own_actor_seated = 1;
	command(cmd_afk, "");
	set_time(cur_time + 500);
	check_auto_afk();
	EXPECT_NE(0, afk_state);
	command(cmd_afk, "");
	EXPECT_EQ(0, afk_state);

	// The automatic state off: the timer changes nothing.
	auto_afk_interval = 0;
	set_time(cur_time + 60 * 60000);
	check_auto_afk();
	EXPECT_EQ(0, afk_state);
	auto_afk_interval = 5 * 60000;
	// The clock's jumps must not make the flush send a heart beat.
	set_time(5 * 60000 + 1);
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Afk, EachSenderGetsOneReplyAndTheSummaryCountsTheirMessages)
{
	const std::string reply = " Je suis absent";
	std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
	for (const char *who : {"Bob", "Alicia", "Moddy", "Carl", "Dan"})
		steps.push_back(qvtest::expect_frame(pm(who + reply)));
	steps.push_back(R"({"expect_none_ms": 300})");
	qvtest::ScriptedServer server(steps);
	qvtest::connect_client(server);
	own_actor_seated = 1;
	game_minute = 75;
	// A link seen before going away is not counted.
	find_urls_in_text("http://before.test", 18);
	command(cmd_afk, "Je suis absent");
	EXPECT_STREQ("Je suis absent", afk_message);

	receive("\x87[PM from Bob: hi http://away.test]", CHAT_PERSONAL);
	receive("\x87[PM from Bob: still there?]", CHAT_PERSONAL);
	receive("\x87[PM from Alicia: hello]", CHAT_PERSONAL);
	ASSERT_STREQ("Alicia", last_pm_sender);
	// Answered under the moderator's name, never the last private sender's.
	receive("\x87[Mod PM from Moddy: read the rules]", CHAT_MODPM);
	// Local lines that name the player are answered, not logged.
	receive("\x85" "Carl: hey alice, there?", CHAT_LOCAL);
	receive("\x85" "Carl: alice again", CHAT_LOCAL);
	receive("\x85" "Erin: alicent is not me", CHAT_LOCAL);
	receive("\x85" "Dan veut n\xe9gocier avec toi", CHAT_SERVER);
	ASSERT_EQ(3u, afk_senders.size());

	command(cmd_afk, "");
	int colour = -1;
	EXPECT_EQ("URL seen while AFK: 1", qvtest::console_line(0, &colour));
	EXPECT_EQ(10, colour);
	EXPECT_EQ("To print the messages from the different people type #msg <number> or #msg all to view them all",
		  qvtest::console_line(1));
	EXPECT_EQ(" 3:            Moddy          1", qvtest::console_line(2));
	EXPECT_EQ(" 2:           Alicia          1", qvtest::console_line(3));
	EXPECT_EQ(" 1:              Bob          2", qvtest::console_line(4));
	// "Names" from column 12, "Messages" from column 27.
	EXPECT_EQ("#:          Names:         Messages:", qvtest::console_line(5));
	EXPECT_EQ("You have 4 new messages from the following people: ", qvtest::console_line(6));
	EXPECT_EQ("Not AFK any more", qvtest::console_line(7));

	command(cmd_msg, " 1");
	EXPECT_EQ("<1:15> Bob: \x87[PM from Bob: still there?]", qvtest::console_line(0, &colour));
	EXPECT_EQ(4, colour);
	EXPECT_EQ("<1:15> Bob: \x87[PM from Bob: hi http://away.test]", qvtest::console_line(1));
	int before = chat_history_last;
	command(cmd_msg, "9");
	EXPECT_EQ(before, chat_history_last);
	command(cmd_msg, "TOUT");
	EXPECT_EQ(before + 4, chat_history_last);
	EXPECT_EQ("<1:15> Moddy: \x87[Mod PM from Moddy: read the rules]", qvtest::console_line(0));

	// The next absence starts an empty log: leaving prints only its line.
	command(cmd_afk, "");
	EXPECT_TRUE(afk_senders.empty());
	command(cmd_afk, "");
	EXPECT_EQ("Not AFK any more", qvtest::console_line(0));
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Afk, OnlyLinesThatNameThePlayerAfterTheSpeakerCount)
{
	struct {
		const char *text;
		int mentioned;
	} cases[] = {
		{"Bob: alice, come here", 1},
		{"Bob: ALICE", 1},
		{"Bob: hi \x85" "alice", 1},
		{"Bob: alicent, come here", 0},
		{"Bob:alice", 0},
		{"alice: talking to myself", 0},
		{"#Bob: alice", 0},
		{"[Bob: alice", 0},
		{"no colon alice", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.mentioned, is_own_name_mentioned(c.text, (int)strlen(c.text), 0)) << c.text;
	own_name_differs = 1;
	EXPECT_EQ(0, is_own_name_mentioned("Bob: alice", 10, 0));
	own_name_differs = 0;
	std::string long_line = "Bob: alice " + std::string(190, 'x');
	EXPECT_EQ(0, is_own_name_mentioned(long_line.c_str(), (int)long_line.size(), 0));
}

} // namespace
