/*
 * Checks the helpers that find a key in a text, ignoring case, and read the number after it on the
 * same line. The given length bounds the search and the reading, and -1 means no number was found.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/asc.h"

TEST(Min2i, GivesTheSmaller)
{
	EXPECT_EQ(-3, min2i(-3, 2));
	EXPECT_EQ(2, min2i(7, 2));
	EXPECT_EQ(4, min2i(4, 4));
}

struct IntAfterCase {
	const char *key;
	// A -1 written in the text would look the same as "not found".
	const char *text;
	int value;
};

TEST(GetIntegerAfterString, ReadsTheNumberOnTheKeysLine)
{
	const IntAfterCase cases[] = {
		{"width", "name: x\nWidth = 128\n", 128},
		{"x", "x: -5\n", -5},
		{"x", "x +12 rest\n", 12},
		{"height", "width = 3\n", -1},
		// A line feed or the text's end comes before any number.
		{"a", "a =\n 5\n", -1},
		{"a", "a = ", -1},
		// At most 14 characters are read.
		{"n", "n=000000000000042\n", 4},
		// The text's last character is never read.
		{"n", "n=75", 7},
	};
	for (const IntAfterCase &c : cases)
		EXPECT_EQ(c.value, get_integer_after_string(c.key, c.text, static_cast<int>(strlen(c.text)))) << c.text;
}

TEST(GetIntegerAfterString, StaysInsideTextLen)
{
	const char *text = "a = 1\nb = 2\n";
	EXPECT_EQ(2, get_integer_after_string("b", text, static_cast<int>(strlen(text))));
	// The first 6 bytes are the line "a = 1" with its line feed, so "b" lies outside. With 4 bytes
	// the key "a" is found but its digit is cut off.
	EXPECT_EQ(-1, get_integer_after_string("b", text, 6));
	EXPECT_EQ(-1, get_integer_after_string("a", text, 4));
}

struct FloatAfterCase {
	const char *key;
	const char *text;
	float value;
};

TEST(GetFloatAfterString, ReadsTheNumberOnTheKeysLine)
{
	const FloatAfterCase cases[] = {
		{"scale", "scale .5\n", 0.5f},
		{"s", "s=-1.25e1\n", -12.5f},
		{"alpha", "Alpha: 0.75;\n", 0.75f},
		{"beta", "alpha: 0.75\n", -1.0f},
		{"a", "a =\n 5\n", -1.0f},
	};
	for (const FloatAfterCase &c : cases)
		EXPECT_FLOAT_EQ(c.value, get_float_after_string(c.key, c.text, static_cast<int>(strlen(c.text)))) << c.text;
}
