// The scripted server's scenario files themselves, played to a plain
// socket on 127.0.0.1: an include step stands for the steps of the file it
// names (found beside the file that names it, nested includes beside
// theirs), and a scenario whose includes cannot be read is refused as a
// bad scenario with its reason in the report. Every wait is bounded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "support/scripted_server.h"
#include "support/test_support.h"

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
	~Peer() { close(fd_); }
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

} // namespace

