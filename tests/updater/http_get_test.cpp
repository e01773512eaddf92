// The updaters' HTTP exchange: the response reader fed in every split of
// the bytes (a header end across two receives keeps the body), chunked
// bodies, cut bodies; then the real exchange against our mirror in each of
// its modes, with the request the mirror saw, and the bounded waits.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <SDL/SDL_net.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/multiplayer.h"
#include "support/mirror_server.h"
#include "support/test_support.h"
#include "updater/http_get.h"
#include "updater/update.h"

namespace
{

// Tests the HTTP client at two depths. The ResponseReader tests pass strings through
// feed_in_pieces to the init, feed and result calls of http_response, with no socket involved; the
// MirrorExchange tests run http_get_file and http_exchange against a running mirror. In both the
// body goes to a temporary file that body_of reads back, so a test can check what was written as
// well as the result. The idle limit is a global that one test lowers, so the fixture sets it anew
// before each test. Files and modes are given to the mirror before it starts.
std::string body_of(FILE *file)
{
	// The stream was last written to, so it must be flushed and repositioned before it may be
	// read.
	fflush(file);
	rewind(file);
	std::string out;
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), file)) > 0)
		out.append(buf, n);
	return out;
}

// Feeds `bytes` in pieces of `piece` bytes; the result and the body.
int feed_in_pieces(const std::string &bytes, size_t piece, std::string *body, http_response *r)
{
	FILE *out = tmpfile();
	http_response_init(r);
	// substr shortens the last piece to what is left. With no bytes at all the loop never runs and
	// the result is that of a fresh reader.
	for (size_t at = 0; at < bytes.size(); at += piece) {
		const std::string part = bytes.substr(at, piece);
		if (!http_response_feed(r, reinterpret_cast<const unsigned char *>(part.data()), part.size(), out))
			break;
	}
	// Asked once no more bytes will come, as after a close: only now is a body without a length
	// known to be whole, and one of 3000 bytes announced as 3001 known to be cut.
	const int result = http_response_result(r);
	*body = body_of(out);
	fclose(out);
	return result;
}

// Steps through the alphabet by 7, giving a, h, o, v, c and so on. As 7 and 26 share no factor,
// all 26 letters come before the pattern repeats, so a lost or doubled byte shows in the
// comparison.
std::string payload(size_t size)
{
	std::string s;
	for (size_t i = 0; i < size; i++)
		s += static_cast<char>('a' + (i * 7) % 26);
	return s;
}

// The body is what must have been written even when the result is an error: bytes that arrived
// before the fault stay in the file.
struct response_case {
	const char *name;
	std::string bytes;
	int result;
	std::string body;
};

TEST(ResponseReader, EveryWayOfCuttingTheBytes)
{
	const std::string p = payload(3000);
	// A status other than 200 is returned as the result and its body is not written. Header names
	// and the word chunked match in either case, and a chunk extension such as ";ext=1" is
	// skipped. Sizes are hexadecimal, so "A" announces ten bytes; eighteen f digits make 72 bits,
	// more than a 64-bit size can hold. In "chunk without its line end" the two bytes "hi" are
	// already written when the missing line end is noticed.
	const response_case cases[] = {
		{"plain", "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + p, HTTP_RESULT_OK, p},
		{"no length, up to the close", "HTTP/1.0 200 OK\r\n\r\n" + p, HTTP_RESULT_OK, p},
		{"extra bytes after the length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloworld", HTTP_RESULT_OK,
		 "hello"},
		{"cut body", "HTTP/1.1 200 OK\r\nContent-Length: 3001\r\n\r\n" + p, HTTP_RESULT_BAD_RESPONSE, p},
		{"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", 404, ""},
		{"304", "HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\n\r\n", 304, ""},
		{"no status line", "", HTTP_RESULT_BAD_RESPONSE, ""},
		{"garbage", "SSH-2.0-OpenSSH\r\n\r\n", HTTP_RESULT_BAD_RESPONSE, ""},
		{"header never ends", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", HTTP_RESULT_BAD_RESPONSE, ""},
		{"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nabcd", HTTP_RESULT_BAD_RESPONSE, ""},
		{"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;ext=1\r\n \r\n6\r\nworld!\r\n0\r\n\r\n",
		 HTTP_RESULT_OK, "hello world!"},
		{"chunked with a trailer", "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\n",
		 HTTP_RESULT_OK, "0123456789"},
		{"chunked without its last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
		 HTTP_RESULT_BAD_RESPONSE, "hello"},
		{"chunk size not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
		 HTTP_RESULT_BAD_RESPONSE, ""},
		{"chunk size overflowing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\nx",
		 HTTP_RESULT_BAD_RESPONSE, ""},
		{"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhixx0\r\n\r\n",
		 HTTP_RESULT_BAD_RESPONSE, "hi"},
		{"another coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nabc", HTTP_RESULT_BAD_RESPONSE, ""},
	};
	// Pieces of 1 put a cut between every two bytes; 100000 is longer than every case and hands it
	// over whole.
	const size_t pieces[] = {1, 2, 3, 7, 1024, 100000};
	for (const response_case &c : cases)
		for (size_t piece : pieces) {
			std::string body;
			http_response r;
			EXPECT_EQ(c.result, feed_in_pieces(c.bytes, piece, &body, &r)) << c.name << " in " << piece;
			EXPECT_EQ(c.body, body) << c.name << " in " << piece;
		}
}

TEST(ResponseReader, HeaderEndAcrossTwoReadsKeepsTheBody)
{
	// The blank line's bytes 1022..1025: the first read of 1024 ends inside it.
	std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nX-Pad: ";
	// The header is 46 bytes so far, so 1024 - 46 - 2 = 976 letters bring it to 1022. The first
	// piece then takes two of the four end bytes, and the second begins with the other two,
	// followed at once by the body.
	head += std::string(1024 - head.size() - 2, 'p') + "\r\n\r\n";
	// Guards the arithmetic: if the header text changed length wrongly, the cut would no longer
	// fall inside the blank line and the test would prove nothing.
	ASSERT_EQ("\r\n", head.substr(1022, 2));
	const std::string p = payload(2000);
	std::string body;
	http_response r;
	EXPECT_EQ(HTTP_RESULT_OK, feed_in_pieces(head + p, 1024, &body, &r));
	EXPECT_EQ(p, body);
	EXPECT_EQ(2000, r.body_bytes);
}

TEST(ResponseReader, OverlongHeaderIsRefused)
{
	// The value alone is HTTP_MAX_HEADER long, so the whole header is over the limit whatever that
	// limit is.
	const std::string bytes = "HTTP/1.1 200 OK\r\nX: " + std::string(HTTP_MAX_HEADER, 'x') + "\r\n\r\nbody";
	std::string body;
	http_response r;
	EXPECT_EQ(HTTP_RESULT_BAD_RESPONSE, feed_in_pieces(bytes, 1024, &body, &r));
	EXPECT_EQ("", body);
}

TEST(ResponseReader, EntityTagWithoutItsQuotes)
{
	const struct {
		const char *field;
		const char *tag;
	} cases[] = {{"ETag: \"abc123\"", "abc123"}, {"etag:W/\"weak\"", "weak"}, {"ETag: bare", "bare"}, {"X-Other: 1", ""}};
	// The weak mark W/ goes along with the quotes, a missing space after the colon is accepted,
	// and a response without the field leaves an empty tag. The exchange's result is not looked at
	// here.
	for (const auto &c : cases) {
		std::string body;
		http_response r;
		// Pieces of 5 cut the field itself, so the tag has to be put together from several feeds.
		feed_in_pieces(std::string("HTTP/1.1 304 Not Modified\r\n") + c.field + "\r\n\r\n", 5, &body, &r);
		EXPECT_STREQ(c.tag, r.etag) << c.field;
	}
}

class MirrorExchange : public testing::Test
{
protected:
	static void SetUpTestSuite() { ASSERT_EQ(0, SDLNet_Init()); }
	static void TearDownTestSuite() { SDLNet_Quit(); }
	// StalledMirrorGivesUpAfterTheIdleLimit lowers this global; without the reset its 300 ms would
	// stay in force for the tests after it.
	void SetUp() override { http_idle_limit_ms = 30000; }

	// http_get_file of `path` in the updates folder, the body into *body.
	int get(const std::string &path, std::string *body)
	{
		FILE *out = tmpfile();
		// The path goes into the URL as it stands, so a name with a space would have to be escaped
		// by the caller.
		const std::string url = "http://" + mirror_.host() + "/~kor/updates1950/" + path;
		const int result = http_get_file(mirror_.host().c_str(), url.c_str(), out);
		*body = body_of(out);
		fclose(out);
		return result;
	}

	qvtest::MirrorServer mirror_;
};

// Raises the stop flag a moment after the exchange has begun, as a quit
// during an update does.
std::thread raise_soon(std::atomic<int> &stop)
{
	// The thread keeps a reference to the caller's flag, so the caller must join it before the
	// flag goes out of scope; a std::thread destroyed without a join would also end the program.
	return std::thread([&stop] {
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		stop = 1;
	});
}

// When body_is_file is false the result decides what is expected: after HTTP_RESULT_OK a body that
// differs from the file, after anything else an empty one.
struct mode_case {
	const char *mode;
	int result;
	bool body_is_file;
};

TEST_F(MirrorExchange, EveryModeOfTheMirror)
{
	const std::string file = payload(5000);
	// "short" fails although every byte of the file was written, so a caller must go by the result
	// and not by the file's content. "wrong" is the opposite: the exchange succeeds and only the
	// bytes are off.
	const mode_case cases[] = {
		{"normal", HTTP_RESULT_OK, true}, {"split", HTTP_RESULT_OK, true},  {"chunked", HTTP_RESULT_OK, true},
		{"404", 404, false},              {"close", HTTP_RESULT_BAD_RESPONSE, false},
		{"short", HTTP_RESULT_BAD_RESPONSE, true}, {"wrong", HTTP_RESULT_OK, false},
	};
	for (const mode_case &c : cases) {
		mirror_.put(std::string(c.mode) + ".dat", file);
		mirror_.set_mode(std::string("~kor/updates1950/") + c.mode + ".dat", c.mode);
	}
	ASSERT_TRUE(mirror_.start());
	for (const mode_case &c : cases) {
		std::string body;
		EXPECT_EQ(c.result, get(std::string(c.mode) + ".dat", &body)) << c.mode;
		if (c.body_is_file) {
			EXPECT_EQ(file, body) << c.mode;
		} else if (c.result == HTTP_RESULT_OK) {
			EXPECT_NE(file, body) << c.mode;
		} else {
			EXPECT_EQ("", body) << c.mode;
		}
	}
}

TEST_F(MirrorExchange, GzipServedListComesAsTheToolMadeIt)
{
	mirror_.put("files.lst", "MD5 (a.txt) = 0123456789abcdef0123456789abcdef\n");
	mirror_.set_mode("~kor/updates1950/files.lst", "gzip");
	ASSERT_TRUE(mirror_.start());
	std::string body;
	ASSERT_EQ(HTTP_RESULT_OK, get("files.lst", &body));
	qvtest::TempDir dir;
	// The body is still packed when it reaches the file; unpacking it is left to whoever asked for
	// it.
	qvtest::write_file(dir.file("got.gz"), body);
	EXPECT_EQ("MD5 (a.txt) = 0123456789abcdef0123456789abcdef\n",
		  qvtest::run_output("gzip -dc '" + dir.file("got.gz") + "'"));
}

TEST_F(MirrorExchange, RequestCarriesTheAbsoluteUrlAndThePortInItsHost)
{
	mirror_.put("maps/a b.qvm", "map");
	ASSERT_TRUE(mirror_.start());
	FILE *out = tmpfile();
	const std::string url = "http://" + mirror_.host() + "/~kor/updates1950/maps/a%20b.qvm";
	EXPECT_EQ(HTTP_RESULT_OK, http_get_file(mirror_.host().c_str(), url.c_str(), out));
	EXPECT_EQ("map", body_of(out));
	fclose(out);
	// The mirror logs the path with %20 decoded. Comparing the whole log also shows that there was
	// just one request and that it carried no tag, as the last field is empty.
	EXPECT_EQ("~kor/updates1950/maps/a b.qvm\t" + mirror_.host() + "\t\n", mirror_.request_log());
}

TEST_F(MirrorExchange, NoHostAndNoConnection)
{
	FILE *out = tmpfile();
	// The .invalid domain is reserved and never resolves, so the exchange fails at the name
	// lookup.
	EXPECT_EQ(HTTP_RESULT_NO_HOST, http_get_file("no-such-host.invalid", "http://no-such-host.invalid/x", out));
	// A port nobody listens on: bound, then closed.
	int s = socket(AF_INET, SOCK_STREAM, 0);
	// The port stays 0, which lets the system choose a free one at bind; getsockname then tells
	// which, in network byte order.
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	ASSERT_EQ(0, bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
	socklen_t length = sizeof(address);
	getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
	close(s);
	const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
	EXPECT_EQ(HTTP_RESULT_NO_CONNECTION, http_get_file(host.c_str(), ("http://" + host + "/x").c_str(), out));
	// Both failed calls were given the same file, and neither wrote to it.
	EXPECT_EQ("", body_of(out));
	fclose(out);
}

TEST_F(MirrorExchange, StalledMirrorGivesUpAfterTheIdleLimit)
{
	mirror_.put("stall.dat", payload(100));
	mirror_.set_mode("~kor/updates1950/stall.dat", "stall");
	ASSERT_TRUE(mirror_.start());
	// Far below the 30 seconds set by SetUp, so ending within 20 seconds shows that this value was
	// obeyed.
	http_idle_limit_ms = 300;
	const auto begin = std::chrono::steady_clock::now();
	std::string body;
	EXPECT_EQ(HTTP_RESULT_BAD_RESPONSE, get("stall.dat", &body));
	EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
	EXPECT_EQ("", body);
}

TEST_F(MirrorExchange, StopFlagEndsAStalledExchange)
{
	mirror_.put("stall.dat", payload(100));
	mirror_.set_mode("~kor/updates1950/stall.dat", "stall");
	ASSERT_TRUE(mirror_.start());
	std::atomic<int> stop(0);
	// The idle limit is still 30 seconds here, so an end before 20 can only come from the flag.
	std::thread raiser = raise_soon(stop);
	const auto begin = std::chrono::steady_clock::now();
	FILE *out = tmpfile();
	// The request is written out by hand because http_exchange, unlike http_get_file, takes the
	// stop flag and sends the text it is given.
	const std::string request = "GET http://" + mirror_.host() + "/~kor/updates1950/stall.dat HTTP/1.1\r\nHost: " +
				    mirror_.host() + "\r\n\r\n";
	http_response r;
	EXPECT_EQ(HTTP_RESULT_BAD_RESPONSE, http_exchange(mirror_.host().c_str(), request.c_str(), out, 1024, &stop, &r));
	// Joined before the time is taken and before stop goes out of scope.
	raiser.join();
	EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
	fclose(out);
}

// A mirror whose backlog is full never answers the SYN: the connection is
// given up at the game connection's limit, or as soon as the stop flag is
// raised (a blocking connect would wait out the kernel's SYN retries,
// about two minutes).
TEST_F(MirrorExchange, AMirrorThatNeverAnswersIsGivenUpAtTheConnectionLimit)
{
	mirror_.set_black_hole();
	ASSERT_TRUE(mirror_.start());
	FILE *out = tmpfile();
	const std::string url = "http://" + mirror_.host() + "/x";
	const auto begin = std::chrono::steady_clock::now();
	EXPECT_EQ(HTTP_RESULT_NO_CONNECTION, http_get_file(mirror_.host().c_str(), url.c_str(), out));
	EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
	// The lower bound shows that the client waited out its limit; a refused connection would give
	// the same result at once.
	EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(HTTP_CONNECT_TIMEOUT_MS));
	fclose(out);
}

TEST_F(MirrorExchange, StopFlagEndsAConnectionTheMirrorNeverAnswers)
{
	mirror_.set_black_hole();
	ASSERT_TRUE(mirror_.start());
	std::atomic<int> stop(0);
	std::thread raiser = raise_soon(stop);
	const auto begin = std::chrono::steady_clock::now();
	FILE *out = tmpfile();
	const std::string request = "GET http://" + mirror_.host() + "/x HTTP/1.1\r\nHost: " + mirror_.host() + "\r\n\r\n";
	http_response r;
	EXPECT_EQ(HTTP_RESULT_NO_CONNECTION, http_exchange(mirror_.host().c_str(), request.c_str(), out, 1024, &stop, &r));
	raiser.join();
	// Giving up at the limit would return the same result, so only the time tells that the flag
	// ended the wait.
	EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(HTTP_CONNECT_TIMEOUT_MS));
	fclose(out);
}

} // namespace
