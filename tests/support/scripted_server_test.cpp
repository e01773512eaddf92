// The scripted server's scenario files themselves, played to a plain
// socket on 127.0.0.1: an include step stands for the steps of the file it
// names (found beside the file that names it, nested includes beside
// theirs), and a scenario whose includes cannot be read is refused as a
// bad scenario with its reason in the report; the shared opening lets the
// pings of early clicks by; "{login_name}" is the name the client logged
// in with; a resync request brings every actor back where it stands; walks
// go along the walk cells of the map sent. Every wait is bounded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "support/scripted_server.h"
#include "support/test_support.h"
#include "world_writers.h"

namespace
{

typedef std::vector<uint8_t> bytes;

// A connection to the server on 127.0.0.1; every read gives up after 10 s.
class Peer
{
public:
	explicit Peer(uint16_t port)
	{
		fd_ = socket(AF_INET, SOCK_STREAM, 0);
		timeval limit = {10, 0};
		setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(port);
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		connected_ = connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
	}
	~Peer() { hang_up(); }
	void hang_up()
	{
		if (fd_ >= 0)
			close(fd_);
		fd_ = -1;
	}
	Peer(const Peer &) = delete;
	Peer &operator=(const Peer &) = delete;

	bool connected() const { return connected_; }
	bool send(const bytes &b) { return write(fd_, b.data(), b.size()) == static_cast<ssize_t>(b.size()); }
	// The next count bytes, fewer when the server stopped sending.
	bytes receive(size_t count)
	{
		bytes got(count);
		size_t have = 0;
		while (have < count) {
			ssize_t n = read(fd_, got.data() + have, count - have);
			if (n <= 0)
				break;
			have += static_cast<size_t>(n);
		}
		got.resize(have);
		return got;
	}

private:
	int fd_ = -1;
	bool connected_ = false;
};

TEST(ScriptedServerScenario, IncludedStepsArePlayedInTheirPlace)
{
	qvtest::TempDir dir;
	qvtest::make_dirs(dir.file("parts"));
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"include": "parts/greeting.json"})",
		R"({"expect": "0a0200ff"})",
		R"({"send": {"type": 3}})",
	}));
	// Found beside greeting.json, not beside main.json.
	qvtest::write_file(dir.file("parts/greeting.json"), qvtest::scenario_json({
		R"({"send": {"type": 1}})",
		R"({"include": "more.json"})",
	}));
	qvtest::write_file(dir.file("parts/more.json"), qvtest::scenario_json({R"({"send": {"type": 2, "payload": "07"}})"}));

	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 10);
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	EXPECT_EQ(qvtest::frame(1), peer.receive(3));
	EXPECT_EQ(qvtest::frame(2, {7}), peer.receive(4));
	ASSERT_TRUE(peer.send(qvtest::frame(10, {0xff})));
	EXPECT_EQ(qvtest::frame(3), peer.receive(3));
	EXPECT_EQ("scenario passed", server.finish());
}

// A failure inside an included file names the step as counted with the
// included steps in place.
TEST(ScriptedServerScenario, AFailureCountsTheIncludedSteps)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"include": "two.json"})",
	}));
	qvtest::write_file(dir.file("two.json"), qvtest::scenario_json({R"({"send": {"type": 1}})", R"({"expect": "0e0100"})"}));

	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 10);
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	EXPECT_EQ(qvtest::frame(1), peer.receive(3));
	ASSERT_TRUE(peer.send(qvtest::frame(9)));
	EXPECT_EQ(0u, server.finish().rfind("scenario failed: step 3 ", 0)) << server.finish();
}

TEST(ScriptedServerScenario, IncludesThatCannotBeReadAreABadScenario)
{
	struct {
		const char *what;
		std::string main_steps;
		const char *reason;
	} cases[] = {
		{"a missing file", R"({"include": "nowhere.json"})", "nowhere.json"},
		{"a cycle", R"({"include": "main.json"})", "nested deeper"},
		{"no file name", R"({"include": 5})", "not a file name"},
	};
	for (const auto &c : cases) {
		qvtest::TempDir dir;
		qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({R"({"accept": true})", c.main_steps}));
		qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 10);
		EXPECT_EQ(0, server.port()) << c.what;
		const std::string report = server.finish(10);
		EXPECT_EQ(0u, report.rfind("bad scenario ", 0)) << c.what << ": " << report;
		EXPECT_NE(std::string::npos, report.find(c.reason)) << c.what << ": " << report;
	}
}

// The serve step's inventory and replies: the inventory it keeps is sent
// first, then the "start" frames; a move is answered with the two slots'
// updates (the moved record at its new slot, the source emptied or given
// the record that was there), and a frame matching a reply's type and
// payload prefix gets that reply.
TEST(ScriptedServerScenario, TheServeStepAnswersMovesFromItsInventoryAndRepliesByPrefix)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"serve": {"ms": 20000, "actor": 1, "from": [1, 1], "inventory": [
			{"pos": 0, "image": 3, "quantity": 1, "flags": 0},
			{"pos": 2, "image": 5, "quantity": 4, "flags": 12, "uid": 300}],
			"start": [{"type": 77, "payload": "02 1e 00 14 00"}],
			"replies": [{"type": 19, "payload_prefix": "02", "send": [{"type": 20, "payload": "83", "text": "Po"}]}]}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 30);
	ASSERT_NE(0, server.port()) << server.finish(1);
	{
		Peer peer(server.port());
		ASSERT_TRUE(peer.connected());
		const bytes inventory = {2, 3, 0, 1, 0, 0, 0, 0, 0, 0xff, 0xff, 5, 0, 4, 0, 0, 0, 2, 12, 0x2c, 0x01};
		EXPECT_EQ(qvtest::frame(19, inventory), peer.receive(3 + inventory.size()));
		EXPECT_EQ(qvtest::frame(77, {2, 30, 0, 20, 0}), peer.receive(8));
		// Slot 0 onto the empty slot 5, then slot 5 onto slot 2 (a swap).
		ASSERT_TRUE(peer.send(qvtest::frame(20, {0, 5})));
		EXPECT_EQ(qvtest::frame(21, {3, 0, 1, 0, 0, 0, 5, 0, 0xff, 0xff}), peer.receive(13));
		EXPECT_EQ(qvtest::frame(22, {0}), peer.receive(4));
		ASSERT_TRUE(peer.send(qvtest::frame(20, {5, 2})));
		EXPECT_EQ(qvtest::frame(21, {3, 0, 1, 0, 0, 0, 2, 0, 0xff, 0xff}), peer.receive(13));
		EXPECT_EQ(qvtest::frame(21, {5, 0, 4, 0, 0, 0, 5, 12, 0x2c, 0x01}), peer.receive(13));
		// A look at slot 2 matches the reply; one at slot 3 gets nothing, so the
		// next frame is the second look's answer.
		ASSERT_TRUE(peer.send(qvtest::frame(19, {3})));
		ASSERT_TRUE(peer.send(qvtest::frame(19, {2})));
		EXPECT_EQ(qvtest::frame(20, {0x83, 'P', 'o'}), peer.receive(6));
	}
	// The peer left: the serve step ends and the scenario with it.
	EXPECT_EQ("scenario passed", server.finish());
}

// The serve step walks the actor to a MOVE_TO's cell a step at a time;
// once there it marks where the actor stands, and not before.
TEST(ScriptedServerScenario, TheServeStepMarksWhereAWalkEnded)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"serve": {"ms": 20000, "actor": 1, "from": [1, 1]}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 30);
	ASSERT_NE(0, server.port()) << server.finish(1);
	{
		Peer peer(server.port());
		ASSERT_TRUE(peer.connected());
		ASSERT_TRUE(peer.send(qvtest::frame(1, {3, 0, 1, 0})));
		// Two steps east (ADD_ACTOR_COMMAND, actor 1, MOVE_E): the walk
		// is not over before the second.
		EXPECT_EQ(qvtest::frame(2, {1, 0, 22}), peer.receive(6));
		EXPECT_EQ(std::string::npos, server.marks().find("stands"));
		EXPECT_EQ(qvtest::frame(2, {1, 0, 22}), peer.receive(6));
		EXPECT_TRUE(server.await_mark("stands 3 1", 20));
	}
	EXPECT_EQ("scenario passed", server.finish());
}

// A reply "in_turn" answers each matching frame with its next list, then
// from the first again; "inventory": true sends the kept inventory.
TEST(ScriptedServerScenario, RepliesInTurnAndTheKeptInventory)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"serve": {"ms": 20000, "actor": 1, "from": [1, 1], "inventory": [
			{"pos": 1, "image": 30, "quantity": 5, "flags": 6}],
			"replies": [{"type": 33, "in_turn": [[{"type": 36, "payload": "00"}],
			                                     [{"type": 38}, {"type": 40, "inventory": true}]]}]}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 30);
	ASSERT_NE(0, server.port()) << server.finish(1);
	{
		Peer peer(server.port());
		ASSERT_TRUE(peer.connected());
		const bytes inventory = {1, 30, 0, 5, 0, 0, 0, 1, 6, 0xff, 0xff};
		EXPECT_EQ(qvtest::frame(19, inventory), peer.receive(3 + inventory.size()));
		for (int round = 0; round < 2; round++) {
			ASSERT_TRUE(peer.send(qvtest::frame(33, bytes(16, 0))));
			EXPECT_EQ(qvtest::frame(36, {0}), peer.receive(4)) << round;
			ASSERT_TRUE(peer.send(qvtest::frame(33, bytes(16, 0))));
			EXPECT_EQ(qvtest::frame(38, {}), peer.receive(3)) << round;
			EXPECT_EQ(qvtest::frame(40, inventory), peer.receive(3 + inventory.size())) << round;
		}
	}
	EXPECT_EQ("scenario passed", server.finish());
}

// A reply "send" with "echo_field" ends with the client frame's
// length-prefixed field at that payload offset: the name a player typed
// into a popup comes back in the chat line; a length running past the
// frame gives what the frame holds, an offset past it nothing.
TEST(ScriptedServerScenario, ARepliedTextEchoesTheClientsField)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"serve": {"ms": 20000, "actor": 1, "from": [1, 1],
			"replies": [{"type": 50, "payload_prefix": "07 00",
			             "send": [{"type": 0, "payload": "00", "text": "Salut ", "echo_field": 4}]}]}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 30);
	ASSERT_NE(0, server.port()) << server.finish(1);
	{
		Peer peer(server.port());
		ASSERT_TRUE(peer.connected());
		const struct {
			bytes reply;
			std::string chat;
		} cases[] = {
			{{7, 0, 1, 0, 6, 'P', 'i', 'e', 'r', 'r', 'e', 2, 1}, "Salut Pierre"},
			{{7, 0, 1, 0, 9, 'A', 'n', 'n'}, "Salut Ann"},
			{{7, 0, 1, 0, 0}, "Salut "},
			{{7, 0}, "Salut "},
		};
		for (const auto &c : cases) {
			ASSERT_TRUE(peer.send(qvtest::frame(50, c.reply)));
			bytes expected = {0};
			expected.insert(expected.end(), c.chat.begin(), c.chat.end());
			EXPECT_EQ(qvtest::frame(0, expected), peer.receive(3 + expected.size())) << c.chat;
		}
	}
	EXPECT_EQ("scenario passed", server.finish());
}

bytes text_bytes(const std::string &text)
{
	return bytes(text.begin(), text.end());
}

// A click before the login sends SERVER_PING: the opening every demo
// scenario shares lets it by.
TEST(ScriptedServerScenario, TheSharedOpeningLetsPingsBy)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"include": ")" QV_SOURCE_DIR R"(/tools/scenarios/opening.json"})",
		R"({"send": {"type": 3}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 10);
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	ASSERT_TRUE(peer.send(qvtest::frame(60, {1, 2, 3, 4})));
	ASSERT_TRUE(peer.send(qvtest::frame(10, {0x32, 0x00, 0x4b, 0x00, 0x01, 0x09, 0x05, 0x00, 0x7f, 0, 0, 1})));
	ASSERT_TRUE(peer.send(qvtest::frame(60, {5, 6, 7, 8})));
	ASSERT_TRUE(peer.send(qvtest::frame(9)));
	EXPECT_EQ(qvtest::frame(3), peer.receive(3));
	EXPECT_EQ("scenario passed", server.finish());
}

TEST(ScriptedServerScenario, TheLoginNameStandsInFramesAndTexts)
{
	qvtest::ScriptedServer server({
		R"({"send": {"type": 0, "payload": "00", "text": "{login_name}: avant"}})",
		R"({"expect": {"type": 140}})",
		R"({"send": {"type": 1, "payload": "01 {login_name} 00"}})",
		R"({"send": {"type": 0, "payload": "00", "text": "Bonjour {login_name} !"}})",
	});
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	const bytes before = qvtest::frame(0, text_bytes(std::string(1, '\0') + "Joueur: avant"));
	EXPECT_EQ(before, peer.receive(before.size()));
	ASSERT_TRUE(peer.send(qvtest::frame(140, text_bytes(std::string("Paul secret") + '\0'))));
	const bytes actor = qvtest::frame(1, {1, 'P', 'a', 'u', 'l', 0});
	EXPECT_EQ(actor, peer.receive(actor.size()));
	const bytes greeting = qvtest::frame(0, text_bytes(std::string(1, '\0') + "Bonjour Paul !"));
	EXPECT_EQ(greeting, peer.receive(greeting.size()));
	EXPECT_EQ("scenario passed", server.finish());
}

// An ADD_NEW_ACTOR payload: id, x, y, then the rest as the scenario had it.
bytes new_actor(uint8_t id, uint16_t x, uint16_t y)
{
	return qvtest::frame(1, {id, 0, (uint8_t)x, (uint8_t)(x >> 8), (uint8_t)y, (uint8_t)(y >> 8), 0, 0, 'A', 0});
}

// The client throws every actor away when its command queue overflows and
// asks again: each one comes back where the steps sent since put it.
TEST(ScriptedServerScenario, AResyncRequestBringsTheActorsBackWhereTheyStand)
{
	qvtest::ScriptedServer server({
		R"({"send_raw": ")" + qvtest::hex(new_actor(1, 40, 40)) + qvtest::hex(new_actor(2, 300, 10)) + R"("})",
		// Actor 2 steps east twice and north once.
		R"({"send": {"type": 2, "payload": "02 00 16 02 00 16"}})",
		R"({"send": {"type": 2, "payload": "02 00 14"}})",
		R"({"serve": {"ms": 20000, "actor": 1, "from": [40, 40]}})",
	});
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	const size_t sent = 2 * new_actor(1, 0, 0).size() + 6 + 3 + 6;
	EXPECT_EQ(sent, peer.receive(sent).size());
	ASSERT_TRUE(peer.send(qvtest::frame(8)));
	const bytes again = peer.receive(2 * new_actor(1, 0, 0).size());
	bytes want = new_actor(1, 40, 40);
	const bytes second = new_actor(2, 302, 11);
	want.insert(want.end(), second.begin(), second.end());
	EXPECT_EQ(want, again);
	peer.hang_up();
	EXPECT_EQ("scenario passed", server.finish());
}

// A map of 2 x 2 tiles (12 x 12 walk cells), all walkable at level 11 but
// a wall of level 0 across x = 6 with a gap at y = 11, and a cliff (level
// 30) at (3, 5) and (3, 6).
qvdata::map_description walled_map()
{
	qvdata::map_description map;
	map.width = map.height = 2;
	map.tiles.assign(4, 1);
	map.heights.assign(4 * 36, 11);
	for (int y = 0; y < 11; y++)
		map.heights[static_cast<size_t>(y) * 12 + 6] = 0;
	map.heights[5 * 12 + 3] = map.heights[6 * 12 + 3] = 30;
	return map;
}

// The demo walks the player along walkable cells of the map it sent: round
// the wall through its gap, never up the cliff, and to the reachable cell
// nearest a goal in the wall.
void walk_the_walled_map(const qvdata::map_description &map, const std::string &layout);

TEST(ScriptedServerScenario, WalksGoAlongTheWalkCellsOfTheMapSent)
{
	const qvdata::map_description map = walled_map();
	// The map plain, gzip under its own name (as the editor writes it), and
	// gzip beside it as wall.qvm.gz, which the client reads first.
	const char *const layouts[] = {"plain", "gzip", "gzip .gz"};
	for (const char *layout : layouts)
		walk_the_walled_map(map, layout);
}

void walk_the_walled_map(const qvdata::map_description &map, const std::string &layout)
{
	SCOPED_TRACE(layout);
	qvtest::TempDir data;
	ASSERT_TRUE(qvdata::save_file(data.file("maps/wall.qvm"), qvdata::write_map(map)));
	if (layout != "plain") {
		const std::string packed = data.file(layout == "gzip" ? "maps/wall.qvm" : "maps/wall.qvm.gz");
		ASSERT_EQ(0, qvtest::run("gzip -c '" + data.file("maps/wall.qvm") + "' > '" + data.file("packed") +
			"' && mv '" + data.file("packed") + "' '" + packed + "'"));
		if (layout != "gzip")
			qvtest::write_file(data.file("maps/wall.qvm"), "not a map: the .gz is read first");
	}
	auto walkable = [&map](int x, int y) {
		return x >= 0 && y >= 0 && x < 12 && y < 12 && map.heights[static_cast<size_t>(y) * 12 + x] == 11;
	};
	qvtest::ScriptedServer server(
		{
			R"({"send": {"type": 7, "payload": "00", "text": "maps/wall.qvm\u0000"}})",
			R"({"send_raw": ")" + qvtest::hex(new_actor(1, 2, 5)) + R"("})",
			R"({"serve": {"ms": 30000, "actor": 1, "from": [2, 5], "step_ms": 1}})",
		},
		10, data.path());
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	const size_t opening = 3 + 1 + strlen("maps/wall.qvm") + 1 + new_actor(1, 0, 0).size();
	ASSERT_EQ(opening, peer.receive(opening).size());
	const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
	struct {
		int goal_x, goal_y, end_x, end_y;
	} walks[] = {{10, 5, 10, 5}, {6, 3, 7, 3}};
	int x = 2, y = 5;
	for (const auto &w : walks) {
		ASSERT_TRUE(peer.send(qvtest::frame(1, {(uint8_t)w.goal_x, 0, (uint8_t)w.goal_y, 0})));
		for (int n = 0; n < 100 && !(x == w.end_x && y == w.end_y); n++) {
			const bytes step = peer.receive(6);
			ASSERT_EQ(6u, step.size()) << "stopped at " << x << "," << y;
			ASSERT_EQ(2, step[0]);
			ASSERT_TRUE(step[5] >= 20 && step[5] < 28);
			x += steps[step[5] - 20][0];
			y += steps[step[5] - 20][1];
			EXPECT_TRUE(walkable(x, y)) << x << "," << y;
		}
		EXPECT_EQ(w.end_x, x);
		EXPECT_EQ(w.end_y, y);
	}
	peer.hang_up();
	EXPECT_EQ("scenario passed", server.finish());
}

// A reply naming an "object" answers only a frame whose first field is
// the id of a 3D object of the map sent whose file name ends so: a
// harvested tree and a harvested rock each get their own answer, an id
// past the objects none.
TEST(ScriptedServerScenario, RepliesNamingAnObjectAnswerThatObjectOfTheMapSent)
{
	qvtest::TempDir data;
	qvdata::map_description map = walled_map();
	for (const char *name : {"./3dobjects/demo/tree.q3d", "./3dobjects/demo/rock.q3d", "./3dobjects/demo/tree.q3d"}) {
		qvdata::map_object_3d o;
		o.file_name = name;
		map.objects_3d.push_back(o);
	}
	ASSERT_TRUE(qvdata::save_file(data.file("maps/heaps.qvm"), qvdata::write_map(map)));
	qvtest::ScriptedServer server(
		{
			R"({"send": {"type": 7, "payload": "00", "text": "maps/heaps.qvm\u0000"}})",
			R"({"serve": {"ms": 30000, "actor": 1, "from": [2, 5], "replies": [
				{"type": 21, "object": "/tree.q3d", "send": [{"type": 0, "payload": "03", "text": "Bois"}]},
				{"type": 21, "object": "/rock.q3d", "send": [{"type": 0, "payload": "03", "text": "Pierre"}]},
				{"type": 230, "send": [{"type": 0, "payload": "03", "text": "Date"}]}]}})",
		},
		10, data.path());
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	const size_t opening = 3 + 1 + strlen("maps/heaps.qvm") + 1;
	ASSERT_EQ(opening, peer.receive(opening).size());
	auto line = [](const std::string &text) {
		bytes payload = {3};
		payload.insert(payload.end(), text.begin(), text.end());
		return qvtest::frame(0, payload);
	};
	// Object 3 is past the map's objects: no answer, so the next frame is
	// the answer to the rock (object 1).
	for (uint8_t id : {0, 3, 1, 2}) {
		ASSERT_TRUE(peer.send(qvtest::frame(21, {id, 0})));
	}
	EXPECT_EQ(line("Bois"), peer.receive(line("Bois").size()));
	EXPECT_EQ(line("Pierre"), peer.receive(line("Pierre").size()));
	EXPECT_EQ(line("Bois"), peer.receive(line("Bois").size()));
	ASSERT_TRUE(peer.send(qvtest::frame(230, {})));
	EXPECT_EQ(line("Date"), peer.receive(line("Date").size()));
	peer.hang_up();
	EXPECT_EQ("scenario passed", server.finish());
}

// Every frame the client sent is recorded as the server reads it, the
// ignored ones too, so a test waits for "the client sent X"; a frame never
// sent is awaited in vain, and the failure names the last frame read.
TEST(ScriptedServerScenario, TheClientsFramesAreRecordedAsTheyAreRead)
{
	qvtest::ScriptedServer server({
		R"({"accept": true})",
		R"({"ignore": [14]})",
		R"({"expect": {"type": 10}})",
		R"({"mark": "read"})",
		R"({"expect_closed": true})",
	});
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	ASSERT_TRUE(peer.send(qvtest::frame(14)));
	ASSERT_TRUE(peer.send(qvtest::frame(10, {1, 2})));
	EXPECT_TRUE(server.await_mark("read", 30));
	EXPECT_TRUE(server.await_received("0e 01 00", 1, 30));
	EXPECT_TRUE(server.await_received("0a0300", 1, 30));
	EXPECT_EQ("0e0100\n0a03000102\n", server.received());
	const testing::AssertionResult never = server.await_received("0b", 1, 0.2);
	EXPECT_FALSE(never);
	EXPECT_NE(std::string::npos, std::string(never.message()).find("last frame read 0a03000102")) << never.message();
	const testing::AssertionResult twice = server.await_received("0e", 2, 0.2);
	EXPECT_NE(std::string::npos, std::string(twice.message()).find("1 such")) << twice.message();
	EXPECT_FALSE(server.await_mark("never", 0.2));
	peer.hang_up();
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace

namespace
{

// An await_cue step holds the scenario until the test writes its word (a
// word that only begins with it does not count): the test lets the server
// go on once it has seen what it waited for.
TEST(ScriptedServerScenario, ACueStepWaitsForTheTestsWord)
{
	qvtest::ScriptedServer server({
		R"({"accept": true})",
		R"({"mark": "held"})",
		R"({"await_cue": "go"})",
		R"({"mark": "went"})",
		R"({"send": {"type": 2}})",
		R"({"expect_closed": true})",
	});
	ASSERT_NE(0, server.port()) << server.finish(1);
	Peer peer(server.port());
	ASSERT_TRUE(peer.connected());
	ASSERT_TRUE(server.await_mark("held", 30));
	server.cue("gone");
	EXPECT_FALSE(server.await_mark("went", 0.5));
	server.cue("go");
	EXPECT_TRUE(server.await_mark("went", 30));
	EXPECT_EQ(qvtest::frame(2), peer.receive(3));
	peer.hang_up();
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace
