// The video capability report: the vendor and version codes, the texture
// size exponent, the extension flags from "extentions.xml" (with its
// refusals), the report on Mesa's software renderer, and that only a flush
// that went out marks the report as sent.
#include <cstring>

#include <GL/gl.h>
#include <libxml/parser.h>

#include "client/multiplayer.h"
#include "client/protocol.h"
#include "client/screens_fixture.h"
#include "client/video_report.h"
#include "exceptions/extendedexception.h"

namespace
{

using screentest::Screens;

// Only the start of the string counts, so "Made by NVIDIA" is unknown although it contains a known
// vendor. Unknown, empty and null strings share the code 255.
TEST(VideoCodes, VendorsByTheUpperCasedStartOfTheString)
{
	const struct {
		const char *vendor;
		int code;
	} cases[] = {{"ATI Technologies Inc.", 0}, {"NVIDIA Corporation", 1}, {"Intel Open Source", 2},
		     {"SiS", 3},		   {"Trident", 4},	     {"Mesa", 255},
		     {"VMware, Inc.", 255},	   {"Made by NVIDIA", 255},  {"", 255}};
	for (const auto &c : cases)
		EXPECT_EQ(c.code, video_vendor_code(c.vendor)) << c.vendor;
	EXPECT_EQ(255, video_vendor_code(nullptr));
}

// What follows the leading version number is ignored: "2.1.2 NVIDIA 180.44" gives 7 through its
// "2.1". Versions without a code, such as 3.3 and 4.5, give 255.
TEST(VideoCodes, VersionsByTheStartOfTheString)
{
	const struct {
		const char *version;
		int code;
	} cases[] = {{"1.0", 0},
		     {"1.5.0", 5},
		     {"2.0 Mesa", 6},
		     {"2.1.2 NVIDIA 180.44", 7},
		     {"3.3 (Core Profile) Mesa 22.3.6", 255},
		     {"4.5 (Compatibility Profile) Mesa 22.3.6", 255}};
	for (const auto &c : cases)
		EXPECT_EQ(c.code, video_version_code(c.version)) << c.version;
}

// Sizes between two powers of two round up: 3000 lies between 2048 and 4096 and gives 12, and 3
// gives 2. Both 1 and 0 give 0.
TEST(VideoCodes, TextureSizeExponents)
{
	const int cases[][2] = {{4096, 12}, {3000, 12}, {16384, 14}, {2, 1}, {1, 0}, {0, 0}, {3, 2}};
	for (const auto &c : cases)
		EXPECT_EQ(c[1], texture_size_exponent(c[0])) << c[0];
}

TEST(VideoCodes, TheReportLayout)
{
	uint8_t flags[VIDEO_FLAG_BYTES] = {0};
	flags[0] = 0x81;
	flags[11] = 0x80;
	uint8_t report[VIDEO_REPORT_SIZE];
	build_video_report(report, "NVIDIA", "2.1", 8192, 0x104, 0x12345, 0x0a0b, flags);
	// 8192 is 2 to the 13th, hence 13. Numbers wider than their place keep their low bytes, lowest
	// first: 0x104 becomes 04, 0x12345 becomes 45 23, and 0x0a0b becomes 0b 0a. The twelve flag
	// bytes follow unchanged; the marks in the first and the last show that the whole array is
	// copied.
	const uint8_t expected[VIDEO_REPORT_SIZE] = {SEND_VIDEO_INFO, 1, 7, 13, 0x04, 0x45, 0x23, 0x0b, 0x0a, 0x81, 0, 0,
						     0, 0, 0, 0, 0, 0, 0, 0, 0x80};
	EXPECT_EQ(0, memcmp(expected, report, VIDEO_REPORT_SIZE));
}

class Extentions : public Screens
{
protected:
	// Returns the description of the exception, or "" when the parse ran through. Bits set before
	// an exception stay in flags, and callers pass the array zeroed so that they can compare whole
	// bytes.
	std::string parse(const std::string &body, const char *extensions, uint8_t flags[VIDEO_FLAG_BYTES])
	{
		const std::string xml = "<?xml version=\"1.0\"?>\n" + body;
		xmlDoc *doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "extentions.xml", NULL, 0);
		// An ASSERT would not compile here, since it returns without a value and this function
		// returns a string.
		EXPECT_NE(nullptr, doc);
		std::string error;
		try {
			parse_extentions(xmlDocGetRootElement(doc), extensions, flags);
		} catch (const quorvane::ExtendedException &e) {
			error = e.get_description();
		}
		// Reached on both paths because the exception is caught above, so the document is freed
		// after a refusal too.
		xmlFreeDoc(doc);
		return error;
	}
	static std::string entry(const std::string &name, const std::string &value)
	{
		return "<extention><name>" + name + "</name><value>" + value + "</value></extention>";
	}
};

TEST_F(Extentions, PresentExtensionsSetTheirBitsAndPrefixesCount)
{
	uint8_t flags[VIDEO_FLAG_BYTES] = {0};
	const std::string body = "<extentions>" + entry("GL_ARB_multitexture", "0") + entry("GL_EXT_missing", "1") +
				 entry("GL_ARB_shader", "9") + entry("GL_ARB_shadow", "95") + "</extentions>";
	EXPECT_EQ("", parse(body, "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_shadow", flags));
	// Flag n is bit n % 8 of byte n / 8: 0 gives 0x01 in byte 0, 9 gives 0x02 in byte 1, and 95
	// gives 0x80 in byte 11. The absent GL_EXT_missing would have turned byte 0 into 0x03.
	EXPECT_EQ(0x01, flags[0]);
	EXPECT_EQ(0x02, flags[1]); // bit 9, through the prefix of a longer name
	EXPECT_EQ(0x80, flags[11]);
}

TEST_F(Extentions, AFlagOutsideTheTwelveBytesIsRefusedWithALogLine)
{
	// Flag 96 would be the first bit of byte 12, just past the flags; the four extra bytes make
	// such a write visible. A refused flag does not throw, so the parse goes on and returns "".
	uint8_t guarded[VIDEO_FLAG_BYTES + 4];
	memset(guarded, 0, sizeof(guarded));
	const std::string body =
		"<extentions>" + entry("GL_A", "96") + entry("GL_A", "-1") + entry("GL_A", "1000") + "</extentions>";
	EXPECT_EQ("", parse(body, "GL_A", guarded));
	for (uint8_t b : guarded)
		EXPECT_EQ(0, b);
	EXPECT_NE(std::string::npos, logged_here().find("the flag 96 of GL_A lies outside 0 to 95")) << logged_here();
}

TEST_F(Extentions, AMalformedEntryStopsTheParseAndKeepsTheFlagsBeforeIt)
{
	const struct {
		std::string body;
		std::string error;
	} cases[] = {
		{"<extentions>" + entry("GL_A", "1") + "<extention><value>2</value><name>GL_A</name></extention>" +
			 entry("GL_A", "3") + "</extentions>",
		 "Expected node name, but node name is value"},
		{"<extentions>" + entry("GL_A", "1") + "<extention><name>GL_A</name></extention></extentions>",
		 "Expected node value, but node is zero"},
		{"<extentions>" + entry("GL_A", "1") + "<other/></extentions>",
		 "Expected node extention, but node name is other"},
	};
	for (const auto &c : cases) {
		uint8_t flags[VIDEO_FLAG_BYTES] = {0};
		EXPECT_EQ(c.error, parse(c.body, "GL_A", flags));
		// Only flag 1 of the first entry may be set. In the first case, accepting the swapped
		// entry would add 0x04, and going on to the entry after it would add 0x08.
		EXPECT_EQ(0x02, flags[0]) << c.error;
	}
	uint8_t flags[VIDEO_FLAG_BYTES] = {0};
	EXPECT_EQ("Expected node extentions, but node name is extensions", parse("<extensions/>", "GL_A", flags));
}

TEST_F(Extentions, MesaSoftwareReportsUnknownVendorAndVersion)
{
	uint8_t flags[VIDEO_FLAG_BYTES] = {0};
	uint8_t report[VIDEO_REPORT_SIZE];
	GLint max_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
	build_video_report(report, reinterpret_cast<const char *>(glGetString(GL_VENDOR)),
			   reinterpret_cast<const char *>(glGetString(GL_VERSION)), max_size, 4, 0, 0, flags);
	EXPECT_EQ(255, report[1]) << glGetString(GL_VENDOR);
	EXPECT_EQ(255, report[2]) << glGetString(GL_VERSION);
	// Checks that the exponent lands in byte 3; the next line adds a floor that does not depend on
	// the function, as 10 stands for 1024 texels.
	EXPECT_EQ(texture_size_exponent(max_size), report[3]);
	EXPECT_GE(report[3], 10);
}

TEST_F(Extentions, ABufferedReportThatNeverWentOutIsNotCountedAsSent)
{
	create_tcp_out_mutex();
	// No connection: the report cannot go out, and the next login tries again.
	disconnected = 1;
	// Starts at 0, so a 1 could only come from send_video_info. Neither the failed sending nor the
	// call without data files may set it.
	video_info_sent = 0;
	send_video_info();
	EXPECT_EQ(0, video_info_sent);
	EXPECT_NE(std::string::npos, logged_here().find("Error sending video info")) << logged_here();
	// Without "extentions.xml" nothing is tried and nothing is logged.
	screentest::with_data_files({}, [] { send_video_info(); });
	EXPECT_EQ(0, video_info_sent);
}

} // namespace
