/*
 * Checks the bounded copy, append and format helpers at the edges of their buffers: exact fit,
 * overflow, size one and size zero. Sizes count the terminator, so an array of 4 holds three
 * characters. Size zero must leave the buffer untouched.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/asc.h"

TEST(SafeSnprintf, CutsAndReportsTheSize)
{
	char buf[4];
	// A cut gives the buffer size, 4, and not the 6 characters wanted as plain snprintf would.
	EXPECT_EQ(4, safe_snprintf(buf, sizeof(buf), "%s", "abcdef"));
	EXPECT_STREQ("abc", buf);
	EXPECT_EQ(2, safe_snprintf(buf, sizeof(buf), "%s", "ab"));
	EXPECT_STREQ("ab", buf);
	EXPECT_EQ(0, safe_snprintf(buf, 0, "%s", "ab"));
}

TEST(SafeStrncpy, SizeOneEmptiesSizeZeroLeavesAlone)
{
	char buf[8] = "xyz";
	safe_strncpy(buf, "hello", 0);
	EXPECT_STREQ("xyz", buf);
	safe_strncpy(buf, "hello", 1);
	EXPECT_STREQ("", buf);
}

TEST(SafeStrcat, FullDestinationStaysTerminated)
{
	char buf[4] = "abc";
	safe_strcat(buf, "def", sizeof(buf));
	EXPECT_STREQ("abc", buf);
	char roomy[8] = "ab";
	safe_strcat(roomy, "cdefghij", sizeof(roomy));
	EXPECT_STREQ("abcdefg", roomy);
}

TEST(MyStrcp, LongerSourceIsCutToTheArray)
{
	char buf[5];
	my_strcp(buf, "overflowing");
	EXPECT_STREQ("over", buf);
	// The buffer is already full with four characters and a terminator, so nothing is appended.
	my_strcat(buf, "more");
	EXPECT_STREQ("over", buf);
	char wide[16] = "ab";
	my_strcat(wide, "cd");
	EXPECT_STREQ("abcd", wide);
}

TEST(SafeStrncpy2, CopiesSourceLengthWhenItFits)
{
	char buf[8];
	memset(buf, 'x', sizeof(buf));
	safe_strncpy2(buf, "abcdef", sizeof(buf), 3);
	EXPECT_STREQ("abc", buf);
	// A source shorter than src_len is zero-padded up to src_len.
	memset(buf, 'x', sizeof(buf));
	// Five bytes are written as "ab" and three zeros, and the terminator makes the sixth.
	safe_strncpy2(buf, "ab", sizeof(buf), 5);
	EXPECT_EQ(0, memcmp("ab\0\0\0\0", buf, 6));
	safe_strncpy2(buf, "abcdefghij", 4, 10);
	EXPECT_STREQ("abc", buf);
	strcpy(buf, "keep");
	safe_strncpy2(buf, "abc", 0, 2);
	EXPECT_STREQ("keep", buf);
}

TEST(SafeStrncpy, ZeroPadsTheWholeBuffer)
{
	char buf[6];
	memset(buf, 'x', sizeof(buf));
	safe_strncpy(buf, "ab", sizeof(buf));
	EXPECT_EQ(0, memcmp("ab\0\0\0\0", buf, sizeof(buf)));
}

TEST(MyStrncp, StopsAtNMinusOne)
{
	char buf[8];
	my_strncp(buf, "abcdef", 4);
	EXPECT_STREQ("abc", buf);
	my_strncp(buf, "ab", sizeof(buf));
	EXPECT_STREQ("ab", buf);
	my_strncp(buf, "ab", 1);
	EXPECT_STREQ("", buf);
}
