#include <gtest/gtest.h>

#include <cstring>

#include "base/asc.h"

TEST(SafeSnprintf, CutsAndReportsTheSize)
{
	char buf[4];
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
	my_strcat(buf, "more");
	EXPECT_STREQ("over", buf);
	char wide[16] = "ab";
	my_strcat(wide, "cd");
	EXPECT_STREQ("abcd", wide);
}
