/*
 * Tests the helpers that open files, look for compressed forms, make temporary files and compare
 * parts of strings. The file tests share one temporary home and one log, set up once for the
 * suite, while each test has its own work folder. Since log text from earlier tests may still be
 * present, the log checks search for the full path of their own file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

class Misc : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	qvtest::TempDir work;
};

std::string read_gz(gzFile f)
{
	std::string out;
	char buf[256];
	int n;
	// gzread returns 0 at the end and -1 on an error, and both end the loop. It also passes
	// uncompressed files through unchanged, so one reader serves both forms.
	while ((n = gzread(f, buf, sizeof(buf))) > 0)
		out.append(buf, n);
	gzclose(f);
	return out;
}

TEST_F(Misc, GzopenTakesTheCompressedFormFirst)
{
	const std::string plain = work.file("actor.txt");
	qvtest::write_file(plain, "compressed copy");
	ASSERT_EQ(0, qvtest::run("gzip -k '" + plain + "'"));
	// The plain file is rewritten after gzip -k has made its copy, so the text read back tells
	// which of the two was opened.
	qvtest::write_file(plain, "plain copy");

	gzFile f = my_gzopen(plain.c_str(), "rb");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("compressed copy", read_gz(f));

	ASSERT_EQ(0, remove((plain + ".gz").c_str()));
	f = my_gzopen(plain.c_str(), "rb");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ("plain copy", read_gz(f));
}

TEST_F(Misc, OpenFailuresAreLogged)
{
	const std::string missing = work.file("missing.bin");
	EXPECT_EQ(nullptr, my_fopen(missing.c_str(), "rb"));
	EXPECT_NE(std::string::npos, logged().find("Error: Can't open file \"" + missing + "\": " + strerror(ENOENT)));

	const std::string missing_gz = work.file("missing_gz.bin");
	EXPECT_EQ(nullptr, my_gzopen(missing_gz.c_str(), "rb"));
	EXPECT_NE(std::string::npos, logged().find("Error: Can't open file \"" + missing_gz + "\""));

	FILE *f = my_fopen(work.file("made.bin").c_str(), "wb");
	ASSERT_NE(nullptr, f);
	fclose(f);
}

TEST_F(Misc, GzfileExistsFindsEitherForm)
{
	const std::string name = work.file("sound.ogg");
	// The three states are neither form, only the .gz and only the plain file.
	EXPECT_EQ(0, gzfile_exists(name.c_str()));
	qvtest::write_file(name + ".gz", "x");
	EXPECT_EQ(1, gzfile_exists(name.c_str()));
	remove((name + ".gz").c_str());
	qvtest::write_file(name, "x");
	EXPECT_EQ(1, gzfile_exists(name.c_str()));
}

TEST(TempFile, ReadsBackAndHasNoNameLeft)
{
	FILE *f = open_temp_file();
	ASSERT_NE(nullptr, f);
	// The zero byte in the middle and sizeof, which counts the terminator too, make this a 14-byte
	// binary check; a string compare would stop after "scratch".
	const char text[] = "scratch\0bytes";
	ASSERT_EQ(sizeof(text), fwrite(text, 1, sizeof(text), f));
	rewind(f);
	char back[sizeof(text)] = {};
	ASSERT_EQ(sizeof(text), fread(back, 1, sizeof(back), f));
	EXPECT_EQ(0, memcmp(text, back, sizeof(text)));

	// The open file has no name in any folder, so closing (or dying) leaves
	// nothing behind.
	char target[512] = "";
	// On Linux this link names the open file, and the kernel adds "(deleted)" once its last name
	// is gone. readlink writes no terminator, so the buffer starts zeroed and its last byte is
	// kept out of reach.
	const std::string link = "/proc/self/fd/" + std::to_string(fileno(f));
	ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
	ASSERT_GT(n, 0);
	EXPECT_NE(nullptr, strstr(target, "(deleted)")) << target;
	fclose(f);
}

TEST(SubstringCompare, OffsetsCountFromEitherEndAndRangesStayInside)
{
	const char text[] = "Forest.ELM";
	const int len = static_cast<int>(strlen(text));
	// In this 10-character text, -3 means offset 7, where "ELM" matches without regard to case.
	// Four characters from there would end at 11, past the end, which gives -1, as does -11, which
	// falls before the start. Offset 10 is still valid for a length of 0.
	EXPECT_EQ(0, substring_compare(text, len, -3, "elm", 3));
	EXPECT_NE(0, substring_compare(text, len, -3, "bmp", 3));
	EXPECT_EQ(0, substring_compare(text, len, 0, "FOREST", 6));
	EXPECT_EQ(0, substring_compare(text, len, 7, "Elm", 3));
	EXPECT_EQ(-1, substring_compare(text, len, -3, "elm.", 4));
	EXPECT_EQ(-1, substring_compare(text, len, 8, "elm", 3));
	EXPECT_EQ(-1, substring_compare(text, len, -11, "forest", 6));
	EXPECT_EQ(-1, substring_compare(text, len, len + 1, "", 0));
	EXPECT_EQ(0, substring_compare(text, len, len, "", 0));
}

TEST(SubstringCompare, OnlyAsciiLettersFold)
{
	// 0xc9 and 0xe9 are the two cases of one letter in Latin-1 and differ by 0x20 just as ASCII
	// cases do, so folding by that bit alone would wrongly match them.
	const char text[] = "\xc9t\xe9";
	EXPECT_NE(0, substring_compare(text, 3, 0, "\xe9t\xe9", 3));
	EXPECT_EQ(0, substring_compare(text, 3, 0, "\xc9T\xe9", 3));
}

} // namespace
