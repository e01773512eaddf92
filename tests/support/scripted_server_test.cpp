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

} // namespace
