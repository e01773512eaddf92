// The send path without a socket: what my_tcp_send appends to the send
// buffer, the repeat filters, the refusals while walking, the heartbeat
// by the injected clock, the login and character messages and the date
// text request.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actors/actors.h"
#include "chat/filter.h"
#include "client/login.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/gamewin.h"
#include "platform/clock.h"

namespace
{

// Drives my_tcp_send and the functions built on it, then reads the bytes left in the global send
// buffer. No real connection is needed: time comes from a fake clock that the tests move forward,
// and a flush simply empties the buffer. The fixture resets the clock, the repeat filters and the
// buffer before each test, because the filters compare a message with what was sent earlier.
typedef std::vector<uint8_t> bytes;

uint32_t fake_ticks = 0;
uint32_t fake_clock()
{
	return fake_ticks;
}

class Send : public ::testing::Test
{
protected:
	void SetUp() override
	{
		create_tcp_out_mutex();
		qv_set_tick_source(fake_clock);
		fake_ticks = 1000000;
		// Ticks are milliseconds and the heartbeat time is in seconds: 1000000 ticks are 1000 s,
		// so each test begins with no quiet time behind it.
		last_heart_beat = fake_ticks / 1000;
		last_sit_request = last_turn_request = last_sent_time = 0;
		last_sent_length = 0;
		clear_tcp_out();
		disconnected = 0;
		own_actor = nullptr;
	}
	void TearDown() override
	{
		// The clock and the connection flag are global and would otherwise carry over into later
		// tests.
		qv_set_tick_source(nullptr);
		disconnected = 1;
	}
	int send(const bytes &message) { return my_tcp_send(server_socket, message.data(), (int)message.size()); }
	// The frames now waiting in the send buffer.
	std::vector<bytes> buffered()
	{
		std::vector<bytes> frames;
		for (int at = 0; at + 3 <= tcp_out_length;) {
			int size = (tcp_out_data[at + 1] | (tcp_out_data[at + 2] << 8)) + 2;
			frames.emplace_back(tcp_out_data + at, tcp_out_data + at + size);
			at += size;
		}
		return frames;
	}
	// Sends the buffer (to no socket) and empties it.
	void flush() { my_tcp_flush(server_socket); }
};

TEST_F(Send, MessageIsFramedWithItsLengthCountingTheTypeByte)
{
	// One type byte and four letters make 5, and the length field adds 2.
	EXPECT_EQ(7, send({RAW_TEXT, 'b', 'o', 'n', 'j'}));
	EXPECT_EQ((std::vector<bytes>{{RAW_TEXT, 5, 0, 'b', 'o', 'n', 'j'}}), buffered());
}

TEST_F(Send, NothingIsBufferedWhileDisconnected)
{
	disconnected = 1;
	EXPECT_EQ(0, send({HEART_BEAT}));
	EXPECT_EQ(0, tcp_out_length);
}

// One pair of messages: the second is sent gap_ms after the first, and second_passes tells whether
// it must reach the buffer.
struct RepeatCase {
	const char *name;
	bytes first;
	bytes second;
	uint32_t gap_ms;
	bool second_passes;
};

class RepeatFilter : public Send, public ::testing::WithParamInterface<RepeatCase>
{
};

TEST_P(RepeatFilter, SecondMessageIsDroppedOnlyWithinItsInterval)
{
	const RepeatCase &c = GetParam();
	EXPECT_GT(send(c.first), 0);
	fake_ticks += c.gap_ms;
	// A message that passes returns its size plus the two length bytes, a dropped one 0.
	EXPECT_EQ(c.second_passes ? (int)c.second.size() + 2 : 0, send(c.second));
	EXPECT_EQ(c.second_passes ? 2u : 1u, buffered().size());
}

// The pairs on either side of a limit pin it down: the same walk is dropped at 599 ms and passes
// at 600. Standing up is dropped after sitting down although the content differs. The turn after a
// walk fails even after 5000 ms, because the walk is still in the buffer.
const RepeatCase repeat_cases[] = {
	{"SameChatLineAtOnce", {RAW_TEXT, 'a', 'h'}, {RAW_TEXT, 'a', 'h'}, 1000, false},
	{"SameChatLineAfterItsInterval", {RAW_TEXT, 'a', 'h'}, {RAW_TEXT, 'a', 'h'}, 1500, true},
	{"OtherChatLine", {RAW_TEXT, 'a', 'h'}, {RAW_TEXT, 'o', 'h'}, 10, true},
	{"SameWalk", {MOVE_TO, 1, 0, 2, 0}, {MOVE_TO, 1, 0, 2, 0}, 599, false},
	{"SameWalkLater", {MOVE_TO, 1, 0, 2, 0}, {MOVE_TO, 1, 0, 2, 0}, 600, true},
	{"SitTwiceASecondApart", {SIT_DOWN, 1}, {SIT_DOWN, 1}, 1000, false},
	{"SitThenStandASecondApart", {SIT_DOWN, 1}, {SIT_DOWN, 0}, 1000, false},
	{"SitAfterItsInterval", {SIT_DOWN, 1}, {SIT_DOWN, 1}, 1500, true},
	{"TurnsTooClose", {TURN_LEFT}, {TURN_RIGHT}, 300, false},
	{"TurnAfterWalkStillBuffered", {MOVE_TO, 1, 0, 2, 0}, {TURN_LEFT}, 5000, false},
	{"SameSpell", {CAST_SPELL, 3}, {CAST_SPELL, 3}, 100, false},
	{"HeartBeatsAreNotFiltered", {HEART_BEAT}, {HEART_BEAT}, 0, true},
};

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RepeatFilter, ::testing::ValuesIn(repeat_cases),
			 [](const ::testing::TestParamInfo<RepeatCase> &info) { return std::string(info.param.name); });

TEST_F(Send, TurnPassesOnceTheWalkWasFlushed)
{
	send({MOVE_TO, 1, 0, 2, 0});
	EXPECT_EQ(0, send({TURN_LEFT}));
	flush();
	// The clock has not moved, so it is the emptied buffer that lets the turn through.
	EXPECT_EQ(3, send({TURN_LEFT}));
}

TEST_F(Send, TurnsAndDropsAreRefusedWhileTheOwnActorWalks)
{
	actor walking{};
	walking.moving = 1;
	own_actor = &walking;
	EXPECT_EQ(0, send({TURN_LEFT}));
	EXPECT_EQ(0, send({TURN_RIGHT}));
	// A refused drop returns 1, unlike a refused turn with 0, so only the empty buffer below shows
	// that nothing was queued.
	EXPECT_EQ(1, send({DROP_ITEM, 3, 1, 0, 0, 0}));
	EXPECT_TRUE(buffered().empty());
	walking.moving = 0;
	EXPECT_EQ(8, send({DROP_ITEM, 3, 1, 0, 0, 0}));
	// The actor is local to this test, so the global pointer must not outlive it.
	own_actor = nullptr;
}

TEST_F(Send, HeartBeatGoesOutAfterTwentyFiveQuietSeconds)
{
	fake_ticks += 24000;
	check_heart_beat();
	EXPECT_TRUE(buffered().empty());
	// This brings the silence from 24 to exactly 25 seconds, which is enough.
	fake_ticks += 1000;
	check_heart_beat();
	EXPECT_EQ((std::vector<bytes>{{HEART_BEAT, 1, 0}}), buffered());
	// Sending refreshed the quiet time.
	flush();
	fake_ticks += 10000;
	check_heart_beat();
	EXPECT_TRUE(buffered().empty());
}

TEST_F(Send, EveryAppendPostponesTheHeartBeat)
{
	fake_ticks += 20000;
	send({PING, 1, 2, 3, 4});
	flush();
	// 40 seconds have passed since the start but only 20 since the PING, so no heartbeat is due.
	fake_ticks += 20000;
	check_heart_beat();
	EXPECT_TRUE(buffered().empty());
}

TEST_F(Send, NoHeartBeatWhileDisconnected)
{
	disconnected = 1;
	fake_ticks += 60000;
	check_heart_beat();
	EXPECT_EQ(0, tcp_out_length);
}

TEST_F(Send, FlushAfterALongSilenceAddsAHeartBeat)
{
	// The message waited 20 s in the buffer: the flush renews the heartbeat.
	send({LOCATE_ME});
	fake_ticks += 20000;
	flush();
	// The clock stands at 1020 s, and the flush moved the heartbeat time there from 1000.
	EXPECT_EQ(fake_ticks / 1000, last_heart_beat.load());
	EXPECT_EQ(0, tcp_out_length);
}

TEST_F(Send, ShortUserNameShowsTheLoginErrorAndSendsNothing)
{
	init_translatables();
	load_translatables();
	strcpy(username_str, "Al");
	strcpy(password_str, "secret");
	login_error[0] = 0;
	// Appending a message renews this time, so finding it unchanged 5 seconds later shows that the
	// login was not queued.
	uint32_t before = last_heart_beat;
	fake_ticks += 5000;
	send_login();
	EXPECT_STREQ(userlen_str, login_error);
	EXPECT_EQ(before, last_heart_beat.load());
	free_translations();
}

TEST_F(Send, CapitalisedUserNameIsSentInLowerCaseOnlyWithTheFilter)
{
	struct {
		const char *typed;
		int filter;
		// send_login writes the lowered name back into username_str, which is where the check
		// finds it. "AELiS" stays as typed because one letter is already lower case.
		const char *sent;
	} cases[] = {{"AELIS", 1, "aelis"}, {"AELIS", 0, "AELIS"}, {"AELiS", 1, "AELiS"}};
	for (const auto &c : cases) {
		strcpy(username_str, c.typed);
		strcpy(password_str, "pw");
		caps_filter = c.filter;
		send_login();
		EXPECT_STREQ(c.sent, username_str) << c.typed << " filter " << c.filter;
	}
	caps_filter = 1;
}

void remember_date(const char *text);
std::vector<std::string> dates_seen;
void remember_date(const char *text)
{
	dates_seen.push_back(text);
}
void other_callback(const char *)
{
	ADD_FAILURE() << "a replaced callback was called";
}

TEST_F(Send, DateTextIsAskedForOnceAndTheLastCallbackGetsIt)
{
	date_text_outdated = 1;
	date_request_pending = 0;
	EXPECT_EQ(nullptr, request_date_text(other_callback));
	// The second request replaces the callback and adds no message, as the first is still
	// unanswered.
	EXPECT_EQ(nullptr, request_date_text(remember_date));
	EXPECT_EQ((std::vector<bytes>{{GET_DATE_TEXT, 1, 0}}), buffered());
	EXPECT_EQ(1, store_date_text("Jour 3 de la Lune Rousse"));
	EXPECT_EQ(std::vector<std::string>{"Jour 3 de la Lune Rousse"}, dates_seen);
	// The text is now held, so it is returned directly and no callback is needed.
	EXPECT_STREQ("Jour 3 de la Lune Rousse", request_date_text(nullptr));
	// A second answer renews nothing and calls nobody.
	EXPECT_EQ(0, store_date_text("autre"));
	EXPECT_EQ(1u, dates_seen.size());
}

TEST_F(Send, LongDateTextIsCutToItsBuffer)
{
	std::string text(100, 'j');
	store_date_text(text.c_str());
	// 100 letters do not fit, so the text fills the buffer up to its last byte, which is kept for
	// the terminating zero.
	EXPECT_EQ(std::string(sizeof(date_text) - 1, 'j'), date_text);
}

TEST_F(Send, FullBufferIsSentBeforeTheNextAppend)
{
	bytes big(30000, 0x61);
	big[0] = RAW_TEXT;
	EXPECT_EQ(30002, send(big));
	bytes more(3000, 0x62);
	more[0] = PING;
	// 30002 + 3000 would pass the largest frame: the buffer goes out first.
	EXPECT_EQ(3002, send(more));
	// Only the second message is left, which shows that the first went out whole and was not
	// joined or cut.
	EXPECT_EQ(3002, tcp_out_length);
	EXPECT_EQ(PING, tcp_out_data[0]);
}

TEST_F(Send, WalkIsAPlainMoveToWithoutThePathFinder)
{
	move_to(300, 17, 1);
	// Each coordinate takes two bytes, low byte first: 300 is 0x012c and becomes 0x2c, 0x01. With
	// the type byte that makes a length of 5.
	EXPECT_EQ((std::vector<bytes>{{MOVE_TO, 5, 0, 0x2c, 0x01, 17, 0}}), buffered());
}

} // namespace
