// The updater's lists: which mirrors.lst lines name a mirror, which
// files.lst lines ask for a file (and which are refused as unsafe), the
// line reader that drops over-long lines, and the URLs of listed paths.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "updater/http_get.h"
#include "updater/update_lists.h"

namespace
{

// The host field sets both expectations of a row: whether the parser must return 1 and, if so,
// which text it must leave in the buffer.
struct mirror_case {
	const char *line;
	const char *host; // null: the line does not count
};

TEST(MirrorLines, CountOnlyWhenPrintableAndLongEnough)
{
	// Line ends do not count towards the seven characters: "abcdef" with its line break is seven
	// bytes and still refused. Blanks at the end are trimmed, while one at the start or inside
	// refuses the whole line.
	const mirror_case cases[] = {
		{"abc\n", nullptr},                    // three letters
		{"#mirror.example.org\n", nullptr},    // a comment
		{"abcdefg\n", "abcdefg"},              // exactly seven
		{"abcdef\n", nullptr},                 // six
		{"mirror.example.org   \t\r\n", "mirror.example.org"},
		{" mirror.example.org\n", nullptr},    // begins with a blank
		{"\tmirror.example.org\n", nullptr},
		{"\x01mirror.example.org\n", nullptr}, // a control character first
		{"\xe9mirror.example.org\n", nullptr}, // a byte of 128 or more first
		{"127.0.0.1:8080\n", "127.0.0.1:8080"},
		{"mirror example.org\n", nullptr},     // a blank inside would reach the request
		{"mirror.org\r\nX-Evil: 1\n", nullptr}, // a line break inside
		{"mirror.example.org", "mirror.example.org"}, // the last line, no line break
		{"abcdefg   ", "abcdefg"},
		{"", nullptr},
	};
	for (const mirror_case &c : cases) {
		// The filler differs from each expected host, so a counted row passes only if the parser
		// really wrote its result.
		char host[UPDATE_HOST_SIZE] = "untouched";
		const int counted = parse_mirror_line(c.line, host, sizeof(host));
		EXPECT_EQ(c.host != nullptr, counted == 1) << c.line;
		if (c.host) {
			EXPECT_STREQ(c.host, host) << c.line;
		}
	}
}

TEST(MirrorLines, HostTooLongForItsBufferIsRefusedNotCut)
{
	// As many letters as the buffer has bytes leaves no room for the terminating zero: the
	// shortest host that must be refused.
	const std::string line(UPDATE_HOST_SIZE, 'm');
	char host[UPDATE_HOST_SIZE];
	EXPECT_EQ(0, parse_mirror_line(line.c_str(), host, sizeof(host)));
	const std::string fits(UPDATE_HOST_SIZE - 1, 'm');
	EXPECT_EQ(1, parse_mirror_line(fits.c_str(), host, sizeof(host)));
	// Compares the text itself, so a host cut by one letter would fail here even though the parser
	// returned 1.
	EXPECT_EQ(fits, host);
}

// The caller closes the returned file. It is null when the open fails, so each test asserts on it
// before reading. The name is fixed, so two lists in one folder would share a file.
FILE *file_with(const qvtest::TempDir &dir, const std::string &text)
{
	qvtest::write_file(dir.file("list"), text);
	return fopen(dir.file("list").c_str(), "r");
}

TEST(MirrorList, KeepsAtMost128InFileOrder)
{
	qvtest::TempDir dir;
	// Neither of these lines counts; finding mirror0 in the first row later shows that skipped
	// lines take no slot.
	std::string text = "# mirrors\nabc\n";
	for (int i = 0; i < 129; i++)
		text += "mirror" + std::to_string(i) + ".example\n";
	FILE *file = file_with(dir, text);
	ASSERT_NE(nullptr, file);
	// One row more than the limit given to the reader, so a host stored past that limit would
	// still land inside the array.
	static char hosts[MAX_UPDATE_SERVERS + 1][UPDATE_HOST_SIZE];
	EXPECT_EQ(128, read_mirror_list(file, hosts, MAX_UPDATE_SERVERS));
	fclose(file);
	EXPECT_STREQ("mirror0.example", hosts[0]);
	EXPECT_STREQ("mirror127.example", hosts[127]);
}

TEST(MirrorList, OverLongLineIsDroppedWholeNotReadAsSeveral)
{
	qvtest::TempDir dir;
	// 1023 bytes are one piece: the rest must not come back as a host.
	const std::string text = std::string(1023, 'a') + "mirror.second.part\nnext.example\n";
	FILE *file = file_with(dir, text);
	ASSERT_NE(nullptr, file);
	char hosts[4][UPDATE_HOST_SIZE];
	// The limit of 4 leaves room for a wrongly kept remainder, which would make the count 2. The
	// assert also guards the row read below, which is uninitialised if nothing was stored.
	ASSERT_EQ(1, read_mirror_list(file, hosts, 4));
	fclose(file);
	EXPECT_STREQ("next.example", hosts[0]);
}

const char digest_hex[] = "0123456789abcdefFEDCBA9876543210";

// A null path goes with the skipped lines, whose path buffer is then not compared.
struct list_case {
	std::string line;
	update_line_kind kind;
	const char *path;
};

TEST(FilesList, LinesAndTheirMeaning)
{
	const std::string d = digest_hex;
	// What stands between the closing parenthesis and the digest may vary (" = ", "=", " - "), and
	// text after the digest is ignored. The path rules bind "none" lines too: "maps/" is refused
	// with either ending.
	const list_case cases[] = {
		{"MD5 (textures/stone.dds) = " + d + "\n", UPDATE_LINE_DIGEST, "textures/stone.dds"},
		{"MD5 (maps/a b.qvm)=" + d, UPDATE_LINE_DIGEST, "maps/a b.qvm"},
		{"x(maps/town.qvm) - " + d + " trailing", UPDATE_LINE_DIGEST, "maps/town.qvm"},
		{"MD5 (old/file.xml) = NONE\n", UPDATE_LINE_NONE, "old/file.xml"},
		{"MD5 (old/file.xml) = none\n", UPDATE_LINE_NONE, "old/file.xml"},
		{"MD5 (old/file.xml) = NoNe\n", UPDATE_LINE_NONE, "old/file.xml"},
		{"(textures/stone.dds) = " + d, UPDATE_LINE_SKIP, nullptr},          // nothing before '('
		{"MD5 (textures/../../x) = " + d, UPDATE_LINE_SKIP, nullptr},        // two dots
		{"MD5 (a..b) = " + d, UPDATE_LINE_SKIP, nullptr},
		{"MD5 (/etc/passwd) = " + d, UPDATE_LINE_SKIP, nullptr},             // absolute
		{"MD5 (\\windows\\x) = " + d, UPDATE_LINE_SKIP, nullptr},
		{"MD5 (C:/x.dds) = " + d, UPDATE_LINE_SKIP, nullptr},                // a drive
		{"MD5 (a\x01" "b.dds) = " + d, UPDATE_LINE_SKIP, nullptr},           // a control character
		{"MD5 (a\x7f" "b.dds) = " + d, UPDATE_LINE_SKIP, nullptr},
		{"MD5 (a\rb.dds) = " + d, UPDATE_LINE_SKIP, nullptr},
		{"MD5 (maps/.) = " + d, UPDATE_LINE_SKIP, nullptr},                  // names a folder
		{"MD5 (maps/x/) = " + d, UPDATE_LINE_SKIP, nullptr},
		{"MD5 (.) = " + d, UPDATE_LINE_SKIP, nullptr},
		{"MD5 (maps/) = NONE", UPDATE_LINE_SKIP, nullptr},
		{"MD5 (maps/.hidden) = " + d, UPDATE_LINE_DIGEST, "maps/.hidden"},  // a dot file is a file
		{"MD5 (textures/stone.dds) = " + d.substr(0, 31), UPDATE_LINE_SKIP, nullptr}, // short digest
		{"MD5 (textures/stone.dds) = " + d.substr(0, 31) + "g", UPDATE_LINE_SKIP, nullptr},
		{"MD5 (textures/stone.dds) = ", UPDATE_LINE_SKIP, nullptr},          // no token
		{"MD5 () = " + d, UPDATE_LINE_SKIP, nullptr},                        // empty path
		{"MD5 textures/stone.dds = " + d, UPDATE_LINE_SKIP, nullptr},        // no parentheses
		{"MD5 (" + std::string(251, 'p') + ") = " + d, UPDATE_LINE_SKIP, nullptr}, // path too long
		{"", UPDATE_LINE_SKIP, nullptr},
	};
	for (const list_case &c : cases) {
		char path[UPDATE_PATH_SIZE];
		unsigned char digest[MD5_DIGEST_SIZE] = {0};
		EXPECT_EQ(c.kind, parse_update_line(c.line.c_str(), path, digest)) << c.line;
		// "None" rows are compared as well, since the update run removes the updates copy that
		// such a line names.
		if (c.path) {
			EXPECT_STREQ(c.path, path) << c.line;
		}
	}
}

TEST(FilesList, DigestPairsInOrder)
{
	char path[UPDATE_PATH_SIZE];
	unsigned char digest[MD5_DIGEST_SIZE];
	const std::string line = std::string("MD5 (a.txt) = ") + digest_hex;
	ASSERT_EQ(UPDATE_LINE_DIGEST, parse_update_line(line.c_str(), path, digest));
	// Two digits make one byte, the high one first: "01" gives 0x01 and "FE" gives 0xfe, so 32
	// digits in either letter case fill 16 bytes.
	const unsigned char expected[MD5_DIGEST_SIZE] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
							 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
	// The digest is raw bytes without a terminator, so it can't be compared as a string.
	EXPECT_EQ(0, memcmp(expected, digest, sizeof(expected)));
}

struct url_case {
	const char *host;
	const char *path;
	const char *url;
};

TEST(UpdateUrls, PathBytesOutsideAUrlPathAreEncoded)
{
	// An encoded byte becomes a percent sign and two upper-case hex digits. Slashes stay, as they
	// separate folders, but a percent sign in a name is itself encoded, or "%d" would read as the
	// start of an escape.
	const url_case cases[] = {
		{"mirror.example", "files.lst", "http://mirror.example/~kor/updates1950/files.lst"},
		{"127.0.0.1:8080", "textures/a.dds", "http://127.0.0.1:8080/~kor/updates1950/textures/a.dds"},
		{"m.example", "maps/a b.qvm", "http://m.example/~kor/updates1950/maps/a%20b.qvm"},
		{"m.example", "a?b#c%d", "http://m.example/~kor/updates1950/a%3Fb%23c%25d"},
		{"m.example", "caf\xe9.xml", "http://m.example/~kor/updates1950/caf%E9.xml"},
		{"m.example", "a\\b", "http://m.example/~kor/updates1950/a%5Cb"},
	};
	for (const url_case &c : cases) {
		char url[1024];
		ASSERT_EQ(1, build_update_url(url, sizeof(url), c.host, c.path)) << c.path;
		EXPECT_STREQ(c.url, url);
	}
	// The full URL needs 43 characters and a terminator. On refusal the buffer must hold an empty
	// string, not the first part of a URL.
	char small[20];
	EXPECT_EQ(0, build_update_url(small, sizeof(small), "m.example", "files.lst"));
	EXPECT_STREQ("", small);
}

struct address_case {
	const char *text;
	const char *host;
	int port;
};

TEST(MirrorAddress, PortOnlyForDigitsInRange)
{
	// A port counts only if everything after the colon is valid; otherwise nothing is split off
	// and port 80 applies. "0000080" has the value 80 but fails on its seven digits.
	const address_case cases[] = {
		{"mirror.example", "mirror.example", 80},
		{"127.0.0.1:8080", "127.0.0.1", 8080},
		{"127.0.0.1:1", "127.0.0.1", 1},
		{"127.0.0.1:65535", "127.0.0.1", 65535},
		{"127.0.0.1:65536", "127.0.0.1:65536", 80}, // out of range: the whole text is the host
		{"127.0.0.1:0", "127.0.0.1:0", 80},
		{"127.0.0.1:80a", "127.0.0.1:80a", 80},
		{"127.0.0.1:", "127.0.0.1:", 80},
		{"127.0.0.1:-1", "127.0.0.1:-1", 80},
		{"host:0000080", "host:0000080", 80}, // more than five digits
	};
	for (const address_case &c : cases) {
		mirror_address address;
		parse_mirror_address(c.text, &address);
		EXPECT_STREQ(c.host, address.host) << c.text;
		EXPECT_EQ(c.port, address.port) << c.text;
	}
}

} // namespace
