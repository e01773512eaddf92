#include <gtest/gtest.h>

#include <climits>

#include "base/saturating.h"

// Numbers read from outside text stop at the ends of the int range instead
// of keeping their low 32 bits; within it they read as atoi reads them.
TEST(Saturating, NumbersInTextStopAtTheEndsOfTheIntRange)
{
	const struct {
		const char *text;
		int value;
	} rows[] = {
		{"", 0},
		{"coins", 0},
		{"12 coins.", 12},
		{"  -7x", -7},
		{"+8", 8},
		{"2147483647", INT_MAX},
		{"2147483648", INT_MAX},
		{"4294967296", INT_MAX},
		{"4294967297 coins.", INT_MAX},
		{"99999999999999999999999999", INT_MAX},
		{"-2147483648", INT_MIN},
		{"-2147483649", INT_MIN},
		{"-99999999999999999999999999", INT_MIN},
	};
	for (const auto &r : rows)
		EXPECT_EQ(r.value, saturating_atoi(r.text)) << '"' << r.text << '"';
}

TEST(Saturating, SumsAndDifferencesStopAtTheEndsOfTheIntRange)
{
	EXPECT_EQ(INT_MAX, saturating_add(INT_MAX, 1));
	EXPECT_EQ(INT_MIN, saturating_add(INT_MIN, -1));
	EXPECT_EQ(5, saturating_add(2, 3));
	EXPECT_EQ(INT_MAX, saturating_sub(INT_MAX, -1));
	EXPECT_EQ(INT_MIN, saturating_sub(INT_MIN, 1));
	EXPECT_EQ(-1, saturating_sub(2, 3));
}
