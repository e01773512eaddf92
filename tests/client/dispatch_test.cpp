// The server message dispatcher: its size rules (a frame too short for
// what its handling reads is logged and dropped), the messages it handles
// itself, and a table of hostile frames of every type.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <SDL_thread.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "character/counters.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "books/dialogues.h"
#include "books/server_popup.h"
#include "client/dispatch.h"
#include "client/login.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "base/qvloggingwrapper.h"
#include "base/queue.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "items/items.h"
#include "items/trade.h"
#include "support/main_log.h"
#include "support/scripted_server.h"
#include "world/mapmarks.h"
#include "world/weather.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::frame;

class Dispatch : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		// The English texts (no string files to read): registered and
		// filled, the registration records then freed.
		init_translatables();
		load_translatables();
		init_chat_history();
		create_tcp_out_mutex();
	}
	static void TearDownTestSuite()
	{
		free_chat_history();
		free_translations();
	}
	void SetUp() override
	{
		init_logging("log");
		// Sends land in the buffer (there is no socket); a re-connection
		// asked for by the server stops at once.
		disconnected = 0;
		version_refused = 1;
		clear_tcp_out();
	}
	void TearDown() override
	{
		exit_logging();
		disconnected = 1;
	}
	// Dispatches an exact-size heap copy, so a read past the frame is seen
	// by the address sanitizer.
	void dispatch(const bytes &f)
	{
		std::vector<uint8_t> copy(f);
		dispatch_server_message(copy.data(), (int)copy.size());
	}
	// What the log got since the last call.
	std::string take_log()
	{
		exit_logging();
		std::string log = qvtest::read_file(qvtest::main_log_path());
		init_logging("log");
		return log;
	}
	// The newest console line (back 1: the one before), without its
	// colour code.
	std::string last_line(int back = 0)
	{
		int at = chat_history_last - back;
		if (at < 0 || !chat_history[at].text)
			return "";
		std::string text = chat_history[at].text;
		if (!text.empty() && (uint8_t)text[0] >= 127)
			text.erase(0, 1);
		return text;
	}
};

// A frame of that type whose whole size is size, payload bytes from
// `start` then zeros.
bytes sized(uint8_t type, int size, bytes start = {})
{
	start.resize(size - 3, 0);
	return frame(type, start);
}

TEST_F(Dispatch, FramesOfTwoBytesOrLessAreForgedAndTypes254And255Silent)
{
	dispatch({RAW_TEXT, 1});
	EXPECT_NE(std::string::npos, take_log().find("CAUTION: Possibly forged packet received."));
	dispatch(frame(254, {1, 2, 3}));
	dispatch(frame(255, {}));
	EXPECT_EQ(std::string::npos, take_log().find("CAUTION"));
}

struct SizeRule {
	const char *name;
	uint8_t type;
	int dropped;
	int accepted;
	bytes start;
	const char *log;
};

class SizeRules : public Dispatch, public ::testing::WithParamInterface<SizeRule>
{
};

TEST_P(SizeRules, TooShortForItsHandlingIsLoggedAndDropped)
{
	const SizeRule &r = GetParam();
	dispatch(sized(r.type, r.dropped, r.start));
	EXPECT_NE(std::string::npos, take_log().find(r.log)) << "size " << r.dropped;
	dispatch(sized(r.type, r.accepted, r.start));
	EXPECT_EQ(std::string::npos, take_log().find(r.log)) << "size " << r.accepted;
}

const SizeRule size_rules[] = {
	{"RemoveBagReadsByte3", REMOVE_BAG, 3, 4, {}, "forged REMOVE_BAG"},
	{"PlayMusicReadsByte3", PLAY_MUSIC, 3, 4, {}, "forged PLAY_MUSIC"},
	{"RemoveRocheReadsByte3", REMOVE_ROCHE, 3, 4, {}, "forged REMOVE_ROCHE"},
	{"FeatureFlagsReadsByte3", FEATURE_FLAGS, 3, 4, {}, "forged FEATURE_FLAGS"},
	{"ChangePageReadsTheSecondPage", CHANGE_PAGE, 8, 9, {}, "perdu un packet CHANGE_PAGE"},
	{"NewActorNeedsTheFieldsBeforeItsName", ADD_NEW_ACTOR, 19, 20, {}, "forged ADD_NEW_ACTOR"},
	{"ClientWindowKind2NeedsCountdownAndWindow", DISPLAY_CLIENT_WINDOW, 6, 7, {2}, "forged DISPLAY_CLIENT_WINDOW"},
	{"StartRainOfFiveLacksItsType", START_RAIN, 5, 4, {}, "forged START_RAIN"},
	{"StopRainOfFiveLacksItsType", STOP_RAIN, 5, 6, {}, "forged STOP_RAIN"},
	{"StatsNeedTheWholeRecord", HERE_YOUR_STATS, 264, 265, {}, "forged HERE_YOUR_STATS"},
	{"TileEffectNeedsItsPosition", SEND_SPECIAL_EFFECT, 9, 10, {30}, "forged SEND_SPECIAL_EFFECT"},
	{"TwoActorEffectNeedsBothIds", SEND_SPECIAL_EFFECT, 7, 8, {1}, "forged SEND_SPECIAL_EFFECT"},
	{"FireReadsItsThirdField", FIRE_PARTICLES, 8, 9, {}, "forged FIRE_PARTICLES"},
	{"ObjectIdsMustBeWholeWithAPayloadOf4", MAP_SET_OBJECTS, 7, 9, {1}, "forged MAP_SET_OBJECTS"},
	{"ObjectIdsMustBeWholeWithAPayloadOf5", MAP_SET_OBJECTS, 8, 6, {0}, "forged MAP_SET_OBJECTS"},
	{"StateIdsMustBeWholeWithAPayloadOf8", MAP_STATE_OBJECTS, 11, 13, {1}, "forged MAP_STATE_OBJECTS"},
	{"StateIdsMustBeWholeWithAPayloadOf9", MAP_STATE_OBJECTS, 12, 9, {0}, "forged MAP_STATE_OBJECTS"},
	{"InventoryCountMustMatch", HERE_YOUR_INVENTORY, 25, 24, {2}, "CAUTION(2): Possibly forged HERE_YOUR_INVENTORY"},
	{"PingResponseReadsItsTime", PING_RESPONSE, 6, 7, {}, "forged PING_RESPONSE"},
	{"NpcInfoReadsThePortrait", NPC_INFO, 23, 24, {}, "forged NPC_INFO"},
	{"CombatInfoIsAnError", COMBAT_INFO, 11, 12, {}, "Erreur : CAUTION: Possibly forged COMBAT_INFO"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SizeRules, ::testing::ValuesIn(size_rules),
			 [](const ::testing::TestParamInfo<SizeRule> &info) { return std::string(info.param.name); });

TEST_F(Dispatch, InventoryWithAWrongCountStillTurnsOnItemUids)
{
	item_uid_enabled = 0;
	inventory_text_serial = 5;
	dispatch(sized(HERE_YOUR_INVENTORY, 25, {2}));
	EXPECT_EQ(1, item_uid_enabled);
	EXPECT_EQ(5, inventory_text_serial);
	dispatch(sized(HERE_YOUR_INVENTORY, 24, {2}));
	EXPECT_EQ(0, inventory_text_serial);
}

TEST_F(Dispatch, NewMinuteIsTakenIntoTheGameDay)
{
	struct {
		int16_t sent;
		int minute;
	} cases[] = {{0, 0}, {359, 359}, {360, 0}, {361, 1}, {-1, 359}, {-360, 0}, {-32768, 352}, {32767, 7}};
	for (const auto &c : cases) {
		dispatch(frame(NEW_MINUTE, {(uint8_t)(c.sent & 0xFF), (uint8_t)((uint16_t)c.sent >> 8)}));
		EXPECT_EQ(c.minute, game_minute) << c.sent;
		EXPECT_EQ(0, game_second);
	}
}

TEST_F(Dispatch, NewGameDayOutdatesTheDateText)
{
	date_text_outdated = 0;
	dispatch(frame(NEW_MINUTE, {10, 0}));
	dispatch(frame(NEW_MINUTE, {20, 0}));
	EXPECT_EQ(0, date_text_outdated);
	dispatch(frame(NEW_MINUTE, {0x67, 1})); // 359
	dispatch(frame(NEW_MINUTE, {0, 0}));
	EXPECT_EQ(1, date_text_outdated);
}

TEST_F(Dispatch, ActiveChannelsCountOnlyWholeNumbers)
{
	struct {
		int payload;
		int whole;
	} cases[] = {{1, 0}, {3, 0}, {4, 0}, {5, 1}, {7, 1}, {8, 1}, {9, 2}, {49, 12}, {65, 12}};
	for (const auto &c : cases) {
		bytes payload = {2};
		for (int i = 1; i < c.payload; i++)
			payload.push_back((i - 1) % 4 == 0 ? (uint8_t)(100 + (i - 1) / 4) : 0);
		dispatch(frame(GET_ACTIVE_CHANNELS, payload));
		for (int i = 0; i < MAX_ACTIVE_CHANNELS; i++)
			EXPECT_EQ(i < c.whole ? 100 + i : 0, active_channels[i]) << "payload " << c.payload << " slot " << i;
		EXPECT_EQ(2, active_channel_slot);
	}
}

TEST_F(Dispatch, ServerPingIsEchoedWithItsLengthFieldAndPayload)
{
	dispatch({SERVER_PING, 5, 0, 1, 2, 3, 4});
	EXPECT_EQ((bytes{SERVER_PING, 7, 0, 5, 0, 1, 2, 3, 4}), bytes(tcp_out_data, tcp_out_data + tcp_out_length));
}

TEST_F(Dispatch, ServerTextWithoutTerminatorIsCutAtThePayloadEnd)
{
	serverpopup = 0;
	dispatch(frame(RAW_TEXT, {3, 'S', 'a', 'l', 'u', 't'}));
	EXPECT_EQ("Salut", last_line());
	EXPECT_EQ(3, chat_history[chat_history_last].channel);
	dispatch(frame(RAW_TEXT, {255, 'a', 0, 'b'}));
	EXPECT_EQ("a", last_line());
	EXPECT_EQ(255, chat_history[chat_history_last].channel);
	serverpopup = 1;
}

TEST_F(Dispatch, NpcNameKeepsNineteenCharacters)
{
	bytes payload(21, 'N');
	payload[20] = 7;
	dispatch(frame(NPC_INFO, payload));
	EXPECT_EQ(std::string(19, 'N'), npc_name);
	EXPECT_EQ(7, npc_portrait);
}

TEST_F(Dispatch, TradeAcceptanceStepsFollowTheirSide)
{
	trade_you_accepted = trade_other_accepted = 0;
	dispatch(frame(GET_TRADE_ACCEPT, {0}));
	dispatch(frame(GET_TRADE_ACCEPT, {1}));
	dispatch(frame(GET_TRADE_ACCEPT, {1}));
	EXPECT_EQ(1, trade_you_accepted);
	EXPECT_EQ(2, trade_other_accepted);
	dispatch(frame(GET_TRADE_REJECT, {1}));
	EXPECT_EQ(1, trade_you_accepted);
	EXPECT_EQ(0, trade_other_accepted);
}

// The intensity an area fades to, and over how many seconds.
float fade_target(const weather_area &a)
{
	return a.intensity + a.rate * a.remaining;
}

TEST_F(Dispatch, RainFromTheServerCoversAreaZero)
{
	show_weather = 1;
	weather_areas[0] = weather_area{};
	dispatch(frame(START_RAIN, {5}));
	EXPECT_FLOAT_EQ(1.0f, fade_target(weather_areas[0]));
	EXPECT_EQ(1, weather_areas[0].type) << "no type given, area 0 free: rain";
	EXPECT_EQ(5000, weather_areas[0].remaining);
	dispatch(frame(START_RAIN, {2, 255, 4}));
	EXPECT_FLOAT_EQ(1.0f, fade_target(weather_areas[0]));
	EXPECT_EQ(4, weather_areas[0].type);
	dispatch(frame(START_RAIN, {2, 0, 4}));
	EXPECT_FLOAT_EQ(0.1f, fade_target(weather_areas[0]));
	show_weather = 0;
	dispatch(frame(START_RAIN, {2, 255, 3}));
	EXPECT_EQ(4, weather_areas[0].type);
	// Stopping fades area 0 out whatever the option says.
	dispatch(frame(STOP_RAIN, {9, 0, 4}));
	EXPECT_FLOAT_EQ(0.0f, fade_target(weather_areas[0]));
	EXPECT_EQ(9000, weather_areas[0].remaining);
	show_weather = 1;
	// Without a type, the rain keeps area 0's.
	dispatch(frame(START_RAIN, {3}));
	EXPECT_EQ(4, weather_areas[0].type);
	EXPECT_FLOAT_EQ(1.0f, fade_target(weather_areas[0]));
}

bytes latin1(const char *text)
{
	return bytes(text, text + strlen(text));
}

TEST_F(Dispatch, CraftedProductBecomesThePendingProductAndIsNotPrinted)
{
	bytes payload = {0x80};
	for (uint8_t b : latin1("Tu as cr\xe9\xe9 3 Potion de soin"))
		payload.push_back(b);
	for (uint8_t b : latin1(" (exp +120) ."))
		payload.push_back(b);
	int lines_before = chat_history_last;
	dispatch(frame(INVENTORY_ITEM_TEXT, payload));
	EXPECT_STREQ("Potion de soin", pending_product_name);
	EXPECT_EQ(3, pending_product_quantity);
	EXPECT_EQ(lines_before, chat_history_last);
	// Any other text clears it, and is printed while the inventory is closed.
	dispatch(frame(INVENTORY_ITEM_TEXT, {0x80, 'U', 'n', 'e', ' ', 'p', 'i', 'e', 'r', 'r', 'e'}));
	EXPECT_STREQ("", pending_product_name);
	EXPECT_EQ(0, pending_product_quantity);
	EXPECT_EQ("Une pierre", last_line());
	// A quantity past the int range is its top, not its low 32 bits.
	payload = {0x80};
	for (uint8_t b : latin1("Tu as cr\xe9\xe9 4294967297 Potion de soin (exp +120) ."))
		payload.push_back(b);
	dispatch(frame(INVENTORY_ITEM_TEXT, payload));
	EXPECT_STREQ("Potion de soin", pending_product_name);
	EXPECT_EQ(2147483647, pending_product_quantity);
}

TEST_F(Dispatch, MapMarkerIsStoredUnderItsIdWithItsFieldsCut)
{
	bytes payload = {0x2a, 0, 10, 0, 20, 0};
	for (uint8_t b : latin1("./maps/carte1.qvm"))
		payload.push_back(b);
	payload.push_back(0);
	for (int i = 0; i < 150; i++)
		payload.push_back('t');
	dispatch(frame(SEND_MAP_MARKER, payload));
	ASSERT_NE(nullptr, server_marks);
	hash_entry *entry = hash_get(server_marks, reinterpret_cast<const void *>(static_cast<intptr_t>(42)));
	ASSERT_NE(nullptr, entry);
	const server_mark *mark = static_cast<const server_mark *>(entry->value);
	EXPECT_EQ(10, mark->x);
	EXPECT_EQ(20, mark->y);
	EXPECT_STREQ("./maps/carte1.qvm", mark->map_name);
	EXPECT_EQ(std::string(101, 't'), mark->text);
	// A second marker with the id replaces the first; removing it empties the table.
	dispatch(frame(SEND_MAP_MARKER, {0x2a, 0, 1, 0, 2, 0, 'm', 0, 'x'}));
	EXPECT_EQ(1, server_marks->count);
	dispatch(frame(REMOVE_MAP_MARKER, {0x2a, 0}));
	EXPECT_EQ(0, server_marks->count);
}

// The frames of that stream, cut and queued as the receive thread does.
queue_record *queued(bytes stream)
{
	queue_record *queue = nullptr;
	EXPECT_EQ(1, queue_initialise(&queue));
	int length = (int)stream.size();
	int bad_type = 0;
	uint32_t bad_size = 0;
	EXPECT_EQ(0, cut_frames(stream.data(), &length, queue, &bad_type, &bad_size));
	return queue;
}

// The server's marks file replaced (written and renamed into place) as the
// watch saw it.
int marks_file_writes(int watch)
{
	int writes = 0;
	alignas(inotify_event) char events[64 * 1024];
	ssize_t got;
	while ((got = read(watch, events, sizeof(events))) > 0) {
		for (char *at = events; at < events + got;) {
			const inotify_event *event = reinterpret_cast<const inotify_event *>(at);
			if (event->len && std::string(event->name).rfind("servermarks_", 0) == 0)
				writes++;
			at += sizeof(inotify_event) + event->len;
		}
	}
	return writes;
}

// Each marker frame changed the table and rewrote the whole file: a flood
// of them wrote the file ten thousand times. Now the file is written and
// the marks rebuilt once per main-loop pass at most.
TEST_F(Dispatch, TenThousandMarkerFramesWriteTheMarksFileOncePerPassAtMost)
{
	bytes stream;
	for (int id = 0; id < 10000; id++) {
		bytes payload = {(uint8_t)(id & 0xFF), (uint8_t)(id >> 8), 10, 0, 20, 0};
		for (char c : std::string("./maps/carte1.qvm"))
			payload.push_back((uint8_t)c);
		payload.push_back(0);
		payload.push_back('m');
		bytes f = frame(SEND_MAP_MARKER, payload);
		stream.insert(stream.end(), f.begin(), f.end());
	}
	queue_record *queue = queued(stream);
	int watch = inotify_init1(IN_NONBLOCK);
	ASSERT_GE(watch, 0);
	ASSERT_GE(inotify_add_watch(watch, get_path_config(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
	int passes = 0;
	while (!queue_isempty(queue) && passes < 10000) {
		dispatch_queued_messages(queue);
		passes++;
	}
	const int writes = marks_file_writes(watch);
	close(watch);
	queue_destroy(queue);
	EXPECT_GE(writes, 1);
	EXPECT_LE(writes, 2 * passes) << passes << " passes";
	ASSERT_NE(nullptr, server_marks);
	EXPECT_EQ(10000, server_marks->count);
	std::string file = qvtest::read_file(std::string(get_path_config()) + "servermarks_.dat");
	EXPECT_EQ(10000, std::count(file.begin(), file.end(), '\n'));
}

uint32_t ticks_now = 0;
uint32_t step_ticks = 1;
// Every reading of the clock is `step_ticks` later than the one before.
uint32_t advancing_ticks()
{
	return ticks_now += step_ticks;
}

// A pass takes frames until its time is used up, at least one however slow
// its handling; the rest waits in order for the next passes.
TEST_F(Dispatch, APassTakesItsShareOfTheQueueInOrder)
{
	bytes stream;
	for (int minute = 0; minute < 100; minute++) {
		bytes f = frame(NEW_MINUTE, {(uint8_t)minute, 0});
		stream.insert(stream.end(), f.begin(), f.end());
	}
	queue_record *queue = queued(stream);
	qv_set_tick_source(advancing_ticks);
	step_ticks = 1;
	EXPECT_EQ((int)DISPATCH_BUDGET_MS, dispatch_queued_messages(queue));
	EXPECT_EQ((int)DISPATCH_BUDGET_MS - 1, game_minute);
	// Frames that take longer than the whole budget: one per pass.
	step_ticks = 1000;
	EXPECT_EQ(1, dispatch_queued_messages(queue));
	EXPECT_EQ((int)DISPATCH_BUDGET_MS, game_minute);
	step_ticks = 1;
	int dispatched = 0, passes = 0;
	while (!queue_isempty(queue) && passes++ < 100)
		dispatched += dispatch_queued_messages(queue);
	qv_set_tick_source(nullptr);
	queue_destroy(queue);
	EXPECT_EQ(100 - (int)DISPATCH_BUDGET_MS - 1, dispatched);
	EXPECT_EQ(99, game_minute);
}

TEST_F(Dispatch, RefusedVersionStopsReconnecting)
{
	version_refused = 0;
	dispatch(frame(CLIENT_VERSION_NOT_SUPPORTED));
	EXPECT_EQ(1, version_refused);
	EXPECT_EQ(notsup_str, last_line(1));
	EXPECT_EQ(0u, last_line().find("https://"));
}

TEST_F(Dispatch, LoginErrorsReachTheLoginScreen)
{
	dispatch(frame(LOG_IN_NOT_OK, {'N', 'o', 'n'}));
	EXPECT_STREQ("Non", login_error);
	dispatch(frame(YOU_DONT_EXIST));
	EXPECT_STREQ(noexist_str, login_error);
}

TEST_F(Dispatch, EachMessageIsHandledByItsOwnRowAlone)
{
	strcpy(date_text, "avant");
	date_text_outdated = 0;
	dispatch(frame(SEND_IMAGE, latin1("image.dds")));
	dispatch(frame(MAX_NUTRI, bytes(40, 7)));
	EXPECT_STREQ("avant", date_text);
	dispatch(frame(SEND_DATE, latin1("Jour 9")));
	EXPECT_STREQ("Jour 9", date_text);
}

TEST_F(Dispatch, HostileFramesOfEveryTypeAreSurvived)
{
	std::mt19937 random(1234);
	show_weather = 1;
	for (int uids = 0; uids < 2; uids++) {
		for (int type = 0; type < 256; type++) {
			for (int length = 0; length <= 40; length++) {
				item_uid_enabled = uids;
				bytes payload(length);
				for (uint8_t &b : payload)
					b = (uint8_t)random();
				dispatch(frame((uint8_t)type, payload));
				// Frames whose length field lies about the size.
				bytes lying = frame((uint8_t)type, payload);
				lying[1] = (uint8_t)random();
				lying[2] = (uint8_t)random();
				dispatch(lying);
				clear_tcp_out();
			}
		}
	}
	// The dispatcher's own state is still in range.
	EXPECT_GE(game_minute, 0);
	EXPECT_LT(game_minute, 360);
	EXPECT_LE(strlen(inventory_text), sizeof(inventory_text) - 1);
	EXPECT_LE(strlen(npc_name), sizeof(npc_name) - 1);
}

} // namespace
