// Wrapping a text for a box: a colour code first unless the text brings
// one, lines broken at the last blank every width / 8 characters (or cut
// when a word is longer), a line end last, never past the destination.
#include <string>

#include <gtest/gtest.h>

#include "chat/chat.h"

namespace
{

std::string wrapped(uint8_t color, const std::string &text, int width, int size = 256)
{
	std::string out(size, '#');
	int n = wrap_text_for_box(color, text.data(), (int)text.size(), width, &out[0], size);
	EXPECT_EQ((size_t)n, std::string(out.c_str()).size());
	return out.c_str();
}

TEST(TextWrap, LinesBreakAtTheLastBlankOfTheirWidth)
{
	struct {
		uint8_t color;
		std::string text;
		int width;
		std::string result;
	} cases[] = {
		// The blank is looked for from the line's last column down to its
		// fourth; a line without one is cut at its width. Every line
		// but a last one-byte line starts again with the colour.
		{2, "un deux trois", 48, "\x81un deu\n\x81x troi\ns\n"},
		{0, "abcdefghij", 32, "\x7f" "abcd\n\x7f" "efgh\n\x7f" "ij\n"},
		{0, "un deux trois", 64, "\x7fun deux \n\x7ftrois\n"},
		{0, "\x85" "rouge", 800, "\x85rouge\n"},
		{0, "ligne\nsuite", 800, "\x7fligne\nsuite\n"},
		{0, "", 800, "\x7f\n"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.result, wrapped(c.color, c.text, c.width)) << c.text;
}

TEST(TextWrap, OutputStaysInsideTheDestination)
{
	std::string long_text(1000, 'x');
	std::string out = wrapped(0, long_text, 80, 64);
	EXPECT_LE(out.size(), 63u);
	EXPECT_EQ('\n', out.back());
}

} // namespace
