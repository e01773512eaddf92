// The connection against our scripted server on 127.0.0.1, with the real
// receive thread: the first flush, frames cut from the stream, the ping
// echo, broken streams and closed connections, and the re-connection that
// logs in again. Every wait is bounded.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>

#include "base/queue.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/login.h"
#include "gui/qvwindows.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "base/qvloggingwrapper.h"
#include "hud/gamewin.h"
#include "platform/clock.h"
#include "io/qvpathwrapper.h"
#include "support/client_connection.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::announce_steps;
using qvtest::frame;
using qvtest::hex;
using qvtest::with_announce;

std::string quoted(const bytes &b)
{
	return "\"" + hex(b) + "\"";
}

class Connection : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_NO_FATAL_FAILURE(qvtest::start_headless_client());
		// The English texts (no string files to read): registered and
		// filled, the registration records then freed.
		init_translatables();
		load_translatables();
		init_chat_history();
	}
	static void TearDownTestSuite()
	{
		free_chat_history();
		free_translations();
		qvtest::stop_headless_client();
	}
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(network.start());
		logged_in_once = 0;
		version_refused = 0;
	}
	// A lost connection the test did not wait for must not reach the next.
	void TearDown() override { network.stop(); }
	void connect(const qvtest::ScriptedServer &server) { qvtest::connect_client(server); }
	// The next count frames of the queue, waiting at most 10 s.
	std::vector<bytes> frames(size_t count)
	{
		std::vector<bytes> got;
		for (int waited = 0; got.size() < count && waited < 1000; waited++) {
			if (queued_message *m = static_cast<queued_message *>(queue_pop(network.queue))) {
				got.emplace_back(m->bytes, m->bytes + m->size);
				free_queued_message(m);
			} else {
				SDL_Delay(10);
			}
		}
		return got;
	}
	// Waits (at most 10 s) for the lost-connection event and handles it as
	// the main loop's event handler does.
	bool lost_connection_handled()
	{
		for (int waited = 0; waited < 1000; waited++) {
			SDL_Event event;
			while (SDL_PollEvent(&event))
				if (event.type == SDL_USEREVENT && handle_network_event(&event.user))
					return disconnected != 0;
			SDL_Delay(10);
		}
		return false;
	}
	// The texts of the newest count console lines, oldest first, without
	// their colour code.
	std::vector<std::string> last_lines(int count)
	{
		std::vector<std::string> lines;
		for (int i = chat_history_last - count + 1; i <= chat_history_last; i++) {
			if (i < 0)
				continue;
			std::string text = chat_history[i].text ? chat_history[i].text : "";
			if (!text.empty() && (uint8_t)text[0] >= 127 && (uint8_t)text[0] <= 155)
				text.erase(0, 1);
			lines.push_back(text);
		}
		return lines;
	}

	qvtest::ReceiveThread network;
};

TEST_F(Connection, FirstFlushAnnouncesTheClientAndAsksForTheOpeningScreen)
{
	qvtest::ScriptedServer server(with_announce({}));
	connect(server);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Connection, ScriptedServerReportsTheFirstDifference)
{
	qvtest::ScriptedServer server({R"({"expect": {"type": 10}})", R"({"expect": {"type": 140}})"});
	connect(server);
	std::string verdict = server.finish();
	EXPECT_EQ(0u, verdict.find("scenario failed: step 3 ")) << verdict;
	EXPECT_NE(std::string::npos, verdict.find("expected type 140, got type 9 (09 01 00)")) << verdict;
}

TEST_F(Connection, FramesAreCutFromTheStreamWhateverTheReceivesHold)
{
	bytes minute = frame(NEW_MINUTE, {0x68, 0x01}), text = frame(RAW_TEXT, {3, 'S', 'a', 'l', 'u', 't'});
	bytes split = frame(NPC_INFO, bytes(21, 'n'));
	qvtest::ScriptedServer server(with_announce({
		R"({"send_raw": ")" + hex(minute) + hex(text) + R"("})",
		R"({"send_raw": ")" + hex(bytes(split.begin(), split.begin() + 9)) + R"("})",
		R"({"pause_ms": 300})",
		R"({"send_raw": ")" + hex(bytes(split.begin() + 9, split.end())) + R"("})",
	}));
	connect(server);
	EXPECT_EQ((std::vector<bytes>{minute, text, split}), frames(3));
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Connection, ServerPingIsEchoedWithTheReceivedLengthAndPayload)
{
	qvtest::ScriptedServer server(with_announce({
		R"({"send_raw": "3c0500aabbccdd"})",
		R"({"expect": "3c0700 0500 aabbccdd"})",
	}));
	connect(server);
	std::vector<bytes> got = frames(1);
	ASSERT_EQ(1u, got.size());
	dispatch_server_message(got[0].data(), (int)got[0].size());
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

class BrokenStream : public Connection, public ::testing::WithParamInterface<uint16_t>
{
};

TEST_P(BrokenStream, OverlongOrZeroLengthDropsTheConnection)
{
	uint16_t length_field = GetParam();
	bytes header = {RAW_TEXT, (uint8_t)(length_field & 0xFF), (uint8_t)(length_field >> 8), 1, 2, 3};
	bytes before = frame(YOU_ARE, {7, 0});
	qvtest::ScriptedServer server(with_announce({
		R"({"send_raw": ")" + hex(before) + hex(header) + R"("})",
		R"({"pause_ms": 300})",
	}));
	connect(server);
	ASSERT_TRUE(lost_connection_handled());
	EXPECT_EQ(std::vector<bytes>{before}, frames(1));
	std::vector<std::string> lines = last_lines(3);
	ASSERT_EQ(3u, lines.size());
	EXPECT_NE(std::string::npos, lines[0].find(packets_str));
	EXPECT_NE(std::string::npos, lines[1].find(disconnect_str));
	EXPECT_NE(std::string::npos, lines[2].find(x_quit_str));
	// Sending stops with the connection.
	EXPECT_EQ(0, my_tcp_send(server_socket, before.data(), 1));
	EXPECT_EQ("scenario passed", server.finish());
}

INSTANTIATE_TEST_SUITE_P(Lengths, BrokenStream, ::testing::Values(32764, 65534, 65535, 0));

TEST_F(Connection, ServerClosingIsReportedWithTheGameTime)
{
	qvtest::ScriptedServer server(with_announce({R"({"close": true})"}));
	game_minute = 125;
	connect(server);
	ASSERT_TRUE(lost_connection_handled());
	EXPECT_EQ((std::vector<std::string>{std::string("<2:05>: ") + disconnect_str, x_quit_str}),
		  last_lines(2));
	EXPECT_EQ("scenario passed", server.finish());
}

// The login screen draws no chat: the lost connection shows there as its
// error, where the player waits to log in.
TEST_F(Connection, OnTheLoginScreenTheLostConnectionShowsAsItsError)
{
	qvtest::ScriptedServer server(with_announce({R"({"close": true})"}));
	game_minute = 61;
	login_error[0] = '\0';
	login_root_win = create_window("Login", -1, 0, 0, 0, 640, 480, QVW_BEHIND);
	show_window(login_root_win);
	connect(server);
	ASSERT_TRUE(lost_connection_handled());
	EXPECT_EQ(std::string("<1:01>: ") + disconnect_str, login_error);
	destroy_window(login_root_win);
	login_root_win = -1;
	login_error[0] = '\0';
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Connection, ReconnectionAfterALoginLogsInAgainInOneFlush)
{
	strcpy(username_str, "aelis");
	strcpy(password_str, "mot2passe");
	bytes login = {LOG_IN};
	for (const char *c = "aelis mot2passe"; *c; c++)
		login.push_back((uint8_t)*c);
	login.push_back(0);
	std::vector<std::string> steps = with_announce({
		quoted(frame(LOG_IN_OK)).insert(0, R"({"send_raw": )") + "}",
		// The login asks for the date and the time.
		R"({"expect": "e60100"})",
		R"({"expect": "e70100"})",
		R"({"close": true})",
		R"({"accept": true})",
		R"({"expect": "0a0f00 3200 4b00 01 09 05 00 7f000001 {port_be}"})",
		R"({"expect": )" + quoted(frame(login[0], bytes(login.begin() + 1, login.end()))) + "}",
		R"({"expect": "0e0100"})",
	});
	qvtest::ScriptedServer server(steps);
	connect(server);
	std::vector<bytes> got = frames(1);
	ASSERT_EQ(1u, got.size());
	dispatch_server_message(got[0].data(), (int)got[0].size());
	EXPECT_EQ(1, logged_in_once);
	my_tcp_flush(server_socket);
	ASSERT_TRUE(lost_connection_handled());
	connect_to_server();
	// Connected again (the server may already have closed, at the scenario's
	// end): the new socket, and the verdict says what went out on it.
	EXPECT_NE(nullptr, server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Connection, NewCharacterSwapsTheSixthAndSeventhLookBytes)
{
	bytes expected = {'B', 'r', 'a', 'n', ' ', 'p', 'w', 0, 1, 2, 3, 4, 5, 7, 6, 8};
	qvtest::ScriptedServer server(with_announce({R"({"expect": )" + quoted(frame(CREATE_CHAR, expected)) + "}"}));
	connect(server);
	send_create_character("Bran", "pw", 1, 2, 3, 4, 5, 6, 7, 8);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Connection, DroppedConnectionSendsNothingUntilTheNextConnect)
{
	std::vector<std::string> steps =
		with_announce({R"({"expect_none_ms": 400})", R"({"mark": "quiet"})", R"({"accept": true})"});
	steps.insert(steps.end(), std::begin(announce_steps), std::end(announce_steps));
	qvtest::ScriptedServer server(steps);
	connect(server);
	drop_server_connection();
	EXPECT_NE(0, disconnected.load());
	const uint8_t locate[] = {LOCATE_ME};
	EXPECT_EQ(0, my_tcp_send(server_socket, locate, 1));
	EXPECT_EQ(0, my_tcp_flush(server_socket));
	// The next connection closes this one: only once the server's quiet
	// time is over, however late it began.
	ASSERT_TRUE(server.wait_for_mark("quiet", 10)) << server.finish();
	connect_to_server();
	EXPECT_EQ("scenario passed", server.finish());
}

// The receive thread reads the clock too: the source is installed before
// the thread starts and removed after it ended, and the time is atomic.
std::atomic<uint32_t> fake_ticks{0};
uint32_t fake_clock()
{
	return fake_ticks;
}

class FakeClockConnection : public Connection
{
protected:
	void SetUp() override
	{
		fake_ticks = 500000;
		qv_set_tick_source(fake_clock);
		Connection::SetUp();
	}
	void TearDown() override
	{
		Connection::TearDown();
		qv_set_tick_source(nullptr);
	}
};

TEST_F(FakeClockConnection, HeartBeatGoesOutAfterTwentyFiveQuietSeconds)
{
	qvtest::ScriptedServer server(with_announce({
		R"({"expect_none_ms": 300})",
		R"({"mark": "quiet"})",
		R"({"expect": "0e0100"})",
	}));
	connect(server);
	fake_ticks += 24000;
	check_heart_beat();
	my_tcp_flush(server_socket);
	// The beat only once the server's quiet time is over.
	ASSERT_TRUE(server.wait_for_mark("quiet", 10)) << server.finish();
	fake_ticks += 1000;
	check_heart_beat();
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(FakeClockConnection, RepeatedChatLineReachesTheServerOncePerInterval)
{
	bytes line = {RAW_TEXT, 'c', 'o', 'u', 'c', 'o', 'u'};
	std::string framed = quoted(frame(RAW_TEXT, bytes(line.begin() + 1, line.end())));
	qvtest::ScriptedServer server(with_announce({
		R"({"expect": )" + framed + "}",
		R"({"expect_none_ms": 300})",
		R"({"mark": "quiet"})",
		R"({"expect": )" + framed + "}",
	}));
	connect(server);
	EXPECT_GT(my_tcp_send(server_socket, line.data(), (int)line.size()), 0);
	fake_ticks += 1000;
	EXPECT_EQ(0, my_tcp_send(server_socket, line.data(), (int)line.size()));
	my_tcp_flush(server_socket);
	// The next line only once the server's quiet time is over.
	ASSERT_TRUE(server.wait_for_mark("quiet", 10)) << server.finish();
	fake_ticks += 500;
	EXPECT_GT(my_tcp_send(server_socket, line.data(), (int)line.size()), 0);
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

// A message that no longer fits sends the buffer; when nothing was sent
// for more than 19 s, a heartbeat goes out at the buffer's end. The test
// comes before the new message counts as sent.
TEST_F(FakeClockConnection, AFullBufferSentAfterALongSilenceEndsWithAHeartBeat)
{
	bytes big(1000, 0x41);
	big[0] = GET_DATE; // a type without a repeat filter
	const std::string framed = quoted(frame(GET_DATE, bytes(big.begin() + 1, big.end())));
	// 32 frames of 1002 bytes fill the buffer; the 33rd does not fit.
	const int fitting = (MAX_FRAME_SIZE - 1) / 1002;
	ASSERT_EQ(32, fitting);
	std::vector<std::string> steps;
	for (int i = 0; i < fitting; i++)
		steps.push_back(R"({"expect": )" + framed + "}");
	steps.push_back(R"({"expect": "0e0100"})");
	steps.push_back(R"({"expect": )" + framed + "}");
	qvtest::ScriptedServer server(with_announce(steps));
	connect(server);
	for (int i = 0; i < fitting; i++)
		ASSERT_EQ(1002, my_tcp_send(server_socket, big.data(), (int)big.size()));
	fake_ticks += 20000;
	ASSERT_EQ(1002, my_tcp_send(server_socket, big.data(), (int)big.size()));
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

// A server that writes faster than the frames are taken: the receive
// thread stops reading at the queue's bound (TCP then holds the server
// back), and reads on, in order, once the frames were taken.
TEST_F(Connection, TheReceiveQueueStaysWithinItsBoundAndResumesWhenEmptied)
{
	qvtest::ScriptedServer server(with_announce({
		R"({"flood": {"type": 4, "payload": "01020304", "ms": 3000, "max_bytes": 67108864}})",
		R"({"mark": "flooded"})",
		R"({"send": {"type": 11, "payload": "05060708"}})",
	}));
	connect(server);
	size_t most = 0;
	while (!server.wait_for_mark("flooded", 0.01))
		most = std::max(most, receive_queue_bytes.load());
	// Give the thread its chance to overfill, then look again.
	for (int i = 0; i < 50; i++) {
		most = std::max(most, receive_queue_bytes.load());
		SDL_Delay(2);
	}
	const size_t one_receive = sizeof(receive_buffer) / 7 * (sizeof(queued_message) + 7);
	EXPECT_GT(most, RECEIVE_QUEUE_LIMIT / 2);
	EXPECT_LE(most, RECEIVE_QUEUE_LIMIT + one_receive);
	// Taken, the frames make room: the rest comes, the last frame last.
	int syncs = 0;
	bool last = false;
	const uint32_t give_up = SDL_GetTicks() + 30000;
	while (!last && SDL_GetTicks() < give_up) {
		queued_message *m = static_cast<queued_message *>(queue_pop(network.queue));
		if (!m) {
			SDL_Delay(1);
			continue;
		}
		last = m->bytes[0] == 11;
		syncs += m->bytes[0] == 4;
		if (m->bytes[0] != 4 && m->bytes[0] != 11)
			ADD_FAILURE() << "a frame of type " << (int)m->bytes[0];
		free_queued_message(m);
	}
	EXPECT_TRUE(last);
	EXPECT_GT(syncs, 0);
	EXPECT_EQ("scenario passed", server.finish());
}

// A port nobody listens on: one the system just handed out and took back.
uint16_t refusing_port()
{
	int probe = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t size = sizeof(address);
	const bool bound = bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
			   getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) == 0;
	close(probe);
	return bound ? ntohs(address.sin_port) : 0;
}

TEST_F(Connection, RefusedConnectionIsReportedAndLeavesTheClientDisconnected)
{
	const uint16_t port = refusing_port();
	ASSERT_NE(0, port);
	strcpy(server_address, "127.0.0.1");
	server_port = port;
	connect_to_server();
	EXPECT_NE(0, disconnected.load());
	EXPECT_EQ((std::vector<std::string>{errors_connect_str, reconnect_str, x_quit_str}), last_lines(3));
}

TEST_F(Connection, AFailedOpeningWritesItsErrorTextOnItsOwnThreadOnly)
{
	// SDL 1.2 keeps one error buffer for every thread it did not start: an
	// opening given up on that fails later would write it while the next
	// attempt, or the main thread, uses it.
	const uint16_t port = refusing_port();
	ASSERT_NE(0, port);
	strcpy(server_address, "127.0.0.1");
	server_port = port;
	for (int attempt = 0; attempt < 2; attempt++) {
		SDL_SetError("the main thread's own text");
		connect_to_server();
		EXPECT_NE(0, disconnected.load());
		EXPECT_STREQ("the main thread's own text", SDL_GetError()) << "attempt " << attempt;
	}
}

} // namespace
