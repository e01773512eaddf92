// Fonts without a GL context: the glyph mapping and rectangles, the
// definition file read through the file system, widths, cutting and the
// soft-break wrapping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/font_fixture.h"

using fonttest::bytes;

namespace
{

// Fixture for tests that touch the font globals. A test fills fonts[] through init_fonts and a
// DefinitionFolder, or directly through install_font, then measures or wraps text with the current
// font. The globals outlive a test, so TearDown undoes both ways.
class Fonts : public ::testing::Test
{
protected:
	void TearDown() override
	{
		cleanup_fonts();
		cur_font_num = 0;
		font_text = -1;
	}
};

// The cases fit two ranges: bytes 32 to 126 give byte - 32, and bytes from 156 on give byte - 64,
// so 0xe9 (233) is glyph 169. The ranges overlap: 156 to 158 share glyphs 92 to 94 with 124 to
// 126.
TEST_F(Fonts, bytes_map_to_glyphs_and_colour_codes_to_none)
{
	const struct {
		int byte;
		int glyph;
	} cases[] = {{0, -1}, {10, -1}, {31, -1}, {32, 0}, {65, 33}, {126, 94}, {127, -1}, {140, -1}, {155, -1},
		     {156, 92}, {157, 93}, {158, 94}, {159, 95}, {160, 96}, {0xe9, 169}, {255, 191}};
	for (const auto &c : cases)
		EXPECT_EQ(c.glyph, get_font_char(static_cast<unsigned char>(c.byte))) << "byte " << c.byte;
}

TEST_F(Fonts, glyph_rectangles_are_the_cells_of_a_16_by_12_grid)
{
	// A cell is 32 texels wide and 42 high, and the rows start 4 texels down. Glyph 17 is row 1,
	// column 1: u runs from 32 to 63, v from 42 + 4 = 46 to 87.
	init_char_uv();
	const struct {
		int glyph;
		float u_start, u_end, v_start, v_end; // in texels
	} cases[] = {{0, 0, 31, 4, 45}, {15, 480, 511, 4, 45}, {17, 32, 63, 46, 87}, {191, 480, 511, 466, 507}};
	for (const auto &c : cases) {
		const glyph_uv *uv = font_char_uv[c.glyph];
		ASSERT_NE(nullptr, uv);
		EXPECT_FLOAT_EQ(c.u_start / 512, uv->u_start) << c.glyph;
		EXPECT_FLOAT_EQ(c.u_end / 512, uv->u_end) << c.glyph;
		EXPECT_FLOAT_EQ(c.v_start / 512, uv->v_start) << c.glyph;
		EXPECT_FLOAT_EQ(c.v_end / 512, uv->v_end) << c.glyph;
	}
}

TEST_F(Fonts, definition_file_fills_the_numbered_font)
{
	// The file is UTF-8, but a name keeps one byte per character, so c3 a9 must arrive as e9. The
	// numbers 20 and -1 and the element that is not a font are skipped without failing the load.
	fonttest::DefinitionFolder data(
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fonts>"
		"<font num=\"2\"><name>S\xc3\xa9rif gras</name><adjust>1.5</adjust><texture>serif</texture>"
		"<spacing>2</spacing><baseline>-3</baseline><widths>7 8 9\n</widths></font>"
		"<font num=\"20\"><name>Too far</name></font><font num=\"-1\"><name>Below</name></font>"
		"<other num=\"3\"><name>Not a font</name></other></Fonts>\n");
	ASSERT_EQ(1, init_fonts());
	const font_info *font = fonts[2];
	EXPECT_STREQ("S\xe9rif gras", font->name);
	EXPECT_FLOAT_EQ(1.5f, font->scale);
	EXPECT_STREQ("serif", font->texture);
	EXPECT_EQ(2, font->spacing);
	EXPECT_EQ(-3, font->baseline);
	EXPECT_EQ(-1, font->handle);
	EXPECT_EQ((std::vector<int>{7, 8, 9, 12}), std::vector<int>(font->widths, font->widths + 4));
	for (int i : {0, 1, 3, 19}) {
		EXPECT_EQ("Fonte " + std::to_string(i), std::string(fonts[i]->name));
		EXPECT_EQ(12, fonts[i]->widths[191]);
		EXPECT_FLOAT_EQ(1.0f, fonts[i]->scale);
		EXPECT_EQ('\0', fonts[i]->texture[0]);
	}
}

// Out-of-range values are clamped where they are read, so a width (and a
// long string's sum of widths) stays a small integer.
TEST_F(Fonts, font_values_out_of_range_are_clamped)
{
	// The rows show the limits: scale 0.1 to 10, spacing -32 to 32, baseline -42 to 42, fixed
	// width at most 99. A scale that is not a number becomes 1, not a limit.
	const struct {
		const char *body;
		float scale;
		int spacing, baseline, width;
	} cases[] = {
		{"<adjust>1e30</adjust><spacing>2147483647</spacing><baseline>99999999</baseline>", 10.0f, 32, 42, 12},
		{"<adjust>-5</adjust><spacing>-2147483647</spacing><baseline>-99999999</baseline>", 0.1f, -32, -42, 12},
		{"<adjust>nan</adjust><spacing>3</spacing><baseline>-7</baseline>", 1.0f, 3, -7, 12},
		{"<adjust>0.5</adjust><widths fixed=\"2000000000\"/>", 0.5f, 0, 0, 99},
	};
	for (const auto &c : cases) {
		fonttest::DefinitionFolder data(fonttest::definition(c.body));
		ASSERT_EQ(1, init_fonts()) << c.body;
		const font_info *font = fonts[0];
		EXPECT_FLOAT_EQ(c.scale, font->scale) << c.body;
		EXPECT_EQ(c.spacing, font->spacing) << c.body;
		EXPECT_EQ(c.baseline, font->baseline) << c.body;
		EXPECT_EQ(c.width, font->widths[0]) << c.body;
		set_font(0);
		int glyph = get_font_width(get_font_char('a'));
		// The cast cuts toward zero: 12 x 0.1 - 32 = -30.8 gives -30, and 99 x 0.5 = 49.5 gives
		// 49.
		EXPECT_EQ(static_cast<int>(c.width * c.scale + c.spacing), glyph) << c.body;
		std::string line(10000, 'a');
		EXPECT_EQ(10000 * glyph - c.spacing, get_string_width(bytes(line.c_str()))) << c.body;
		cleanup_fonts();
	}
}

TEST_F(Fonts, long_names_and_texture_stems_are_cut)
{
	fonttest::DefinitionFolder data(fonttest::definition(
		"<name>" + std::string(40, 'n') + "</name><texture>" + std::string(40, 't') + "</texture>"));
	ASSERT_EQ(1, init_fonts());
	EXPECT_EQ(std::string(27, 'n'), fonts[0]->name);
	EXPECT_EQ(std::string(31, 't'), fonts[0]->texture);
}

TEST_F(Fonts, missing_or_foreign_definition_files_leave_the_defaults)
{
	// No file, an empty file, another root element, and a file that ends before its root closes.
	// In the last, the font element is complete, yet nothing of it may be applied. The default
	// fonts exist even when init_fonts returns 0.
	const char *files[] = {nullptr, "",
			       "<?xml version=\"1.0\"?>\n<Polices><font num=\"0\"><texture>x</texture></font></Polices>\n",
			       "<Fonts><font num=\"0\"><texture>x</texture></font>"};
	for (const char *content : files) {
		fonttest::DefinitionFolder data(content);
		EXPECT_EQ(0, init_fonts()) << (content ? content : "no file");
		EXPECT_EQ('\0', fonts[0]->texture[0]);
		EXPECT_STREQ("Fonte 0", fonts[0]->name);
		EXPECT_EQ(-1, fonts[0]->handle);
		cleanup_fonts();
	}
}

// The "widths" text: numbers of at most two digits, each ended by a byte
// that follows it in the same text node.
TEST_F(Fonts, widths_text_forms)
{
	// In "5 6 7" no byte follows the 7, so it is dropped and the default 12 stays. 123 loses its
	// third digit. Where the comment splits the text, the 2 is lost the same way and 3 takes its
	// slot. A fixed width fills the table first and the text then overwrites its start; fixed 0
	// counts as absent.
	const struct {
		const char *element;
		std::vector<int> first; // widths 0 .. size - 1
	} cases[] = {
		{"<widths>5 6 7</widths>", {5, 6, 12}},
		{"<widths>5 6 7\n</widths>", {5, 6, 7, 12}},
		{"<widths>123 4 </widths>", {12, 4, 12}},
		{"<widths>1,2;;3  4\t</widths>", {1, 2, 3, 4, 12}},
		{"<widths>1 2<!-- two text nodes -->3 4\n</widths>", {1, 3, 4, 12}},
		{"<widths fixed=\"7\">5 </widths>", {5, 7, 7}},
		{"<widths fixed=\"0\">5 </widths>", {5, 12}},
		{"<widths fixed=\"9\"/>", {9, 9}},
	};
	for (const auto &c : cases) {
		fonttest::DefinitionFolder data(fonttest::definition(c.element));
		ASSERT_EQ(1, init_fonts()) << c.element;
		EXPECT_EQ(c.first, std::vector<int>(fonts[0]->widths, fonts[0]->widths + c.first.size())) << c.element;
		cleanup_fonts();
	}
}

TEST_F(Fonts, widths_stop_after_the_last_glyph)
{
	std::string text;
	// i % 90 + 10 stays between 10 and 99, so no number is cut to two digits. With 192 glyphs the
	// last width taken is 191 % 90 + 10 = 21.
	for (int i = 0; i < FONT_GLYPHS + 10; i++)
		text += std::to_string(i % 90 + 10) + " ";
	fonttest::DefinitionFolder data(fonttest::definition("<widths>" + text + "</widths>"));
	ASSERT_EQ(1, init_fonts());
	EXPECT_EQ(10, fonts[0]->widths[0]);
	EXPECT_EQ((FONT_GLYPHS - 1) % 90 + 10, fonts[0]->widths[FONT_GLYPHS - 1]);
	EXPECT_EQ(12, fonts[1]->widths[0]); // the next font is untouched
}

TEST_F(Fonts, string_width_leaves_out_the_spacing_after_the_last_glyph)
{
	// A glyph advances 8 + 1 = 9 pixels and a string gives one spacing back: 3 x 9 - 1 = 26. The
	// empty string gives it back too, hence -1.
	fonttest::install_font(0, 8, 1);
	EXPECT_EQ(9, get_char_width('a'));
	EXPECT_EQ(26, get_string_width(bytes("abc")));
	EXPECT_EQ(-1, get_string_width(bytes("")));
	EXPECT_EQ(17, get_nstring_width(bytes("abc"), 2));
	// Colour codes and control bytes take no room.
	EXPECT_EQ(0, get_char_width(133));
	EXPECT_EQ(0, get_char_width('\n'));
	// The literal is split because a hex escape swallows the hex digits after it, and b and c are
	// hex digits.
	EXPECT_EQ(26, get_string_width(bytes("a\x85" "bc")));
	EXPECT_EQ(0, get_font_width(-1));
}

TEST_F(Fonts, scale_applies_to_the_widths_before_the_spacing)
{
	fonttest::install_font(0, 7, 1, 1.5f);
	EXPECT_EQ(11, get_char_width('a')); // integer part of 7 x 1.5 + 1
}

TEST_F(Fonts, set_font_keeps_the_current_font_when_the_new_one_has_no_texture)
{
	fonttest::install_font(0, 8, 0, 1.0f, 0, 5);
	fonttest::install_font(1, 9, 0, 1.0f, 0, -1);
	fonttest::install_font(2, 10, 0, 1.0f, 0, 7);
	EXPECT_EQ(2, cur_font_num);
	// set_font returns the font that is current afterwards, so a refusal shows as the old number 2
	// and not as an error value.
	EXPECT_EQ(2, set_font(1));
	EXPECT_EQ(2, set_font(20));
	EXPECT_EQ(2, set_font(-1));
	EXPECT_EQ(2, set_font(3)); // not allocated
	EXPECT_EQ(7, font_text);
	EXPECT_EQ(0, set_font(0));
	EXPECT_EQ(5, font_text);
}

TEST_F(Fonts, truncated_string_cuts_to_the_width_and_appends_the_suffix)
{
	// At zoom 0.5 the suffix takes 18 of the 60 pixels and the 42 left hold seven letters of 6, an
	// exact fit. The sizes 5 and 4 include the terminating zero.
	fonttest::install_font(0, 12);
	char dst[32];
	// Suffix 36 - 0 wide at zoom 1: 24 pixels remain, two letters.
	EXPECT_STREQ("ab...", truncated_string(dst, "abcdefgh", sizeof(dst), "...", 60.0f, 1.0f));
	// The zoom scales both.
	EXPECT_STREQ("abcdefg...", truncated_string(dst, "abcdefgh", sizeof(dst), "...", 60.0f, 0.5f));
	// The destination size bounds text and suffix alike.
	EXPECT_STREQ("abcd", truncated_string(dst, "abcdefgh", 5, "...", 1000.0f, 1.0f));
	// "ab" would fit by itself, yet the suffix is still started.
	EXPECT_STREQ("ab.", truncated_string(dst, "ab", 4, "...", 1000.0f, 1.0f));
}

// Every glyph 12 wide: 11 pixels at zoom 1 for the wrapping.
class SoftBreaks : public Fonts
{
protected:
	void SetUp() override { fonttest::install_font(0, 12); }

	int wrap(const char *text, int glyphs_wide, int *cursor = nullptr, float *widest = nullptr)
	{
		memset(buffer, 0, sizeof(buffer));
		safe_strncpy(buffer, text, sizeof(buffer));
		// glyphs_wide * 11 is the exact width of that many glyphs, so one more glyph overflows the
		// line. The result is the number of lines.
		return reset_soft_breaks(buffer, static_cast<int>(strlen(buffer)), sizeof(buffer), 1.0f,
					 glyphs_wide * 11, cursor, widest);
	}
	char buffer[64];
};

TEST_F(SoftBreaks, a_line_breaks_after_its_last_space)
{
	// Five glyphs are 55 pixels. The e would make 66, so the line goes back to its space, which
	// stays on it and counts in its width: 4 x 11 = 44.
	float widest = -1.0f;
	EXPECT_EQ(2, wrap("abc def", 5, nullptr, &widest));
	EXPECT_STREQ("abc \rdef", buffer);
	EXPECT_FLOAT_EQ(44.0f, widest);
}

TEST_F(SoftBreaks, words_longer_than_the_width_are_cut)
{
	EXPECT_EQ(4, wrap("abc def", 2));
	EXPECT_STREQ("ab\rc \rde\rf", buffer);
}

TEST_F(SoftBreaks, old_soft_breaks_are_wrapped_again_from_scratch)
{
	EXPECT_EQ(2, wrap("ab\rc \rde\rf", 5));
	EXPECT_STREQ("abc \rdef", buffer);
	EXPECT_EQ(1, wrap("abc \rdef", 10));
	EXPECT_STREQ("abc def", buffer);
}

TEST_F(SoftBreaks, hard_breaks_start_lines_of_their_own)
{
	float widest = -1.0f;
	EXPECT_EQ(3, wrap("ab\ncd ef", 3, nullptr, &widest));
	EXPECT_STREQ("ab\ncd \ref", buffer);
	EXPECT_FLOAT_EQ(33.0f, widest);
}

TEST_F(SoftBreaks, the_cursor_follows_its_character)
{
	int cursor = 5; // the 'e' of "abc def"
	wrap("abc def", 5, &cursor);
	EXPECT_EQ('e', buffer[cursor]);
	EXPECT_EQ(6, cursor);

	// Taking out the breaks at 2 and 5 moves the cursor from 7 to 5; the new break at 4 moves it
	// on to 6.
	cursor = 7; // the 'e' again, behind two old breaks
	wrap("ab\rc \rde\rf", 5, &cursor);
	EXPECT_EQ(6, cursor);
	EXPECT_EQ('e', buffer[cursor]);

	cursor = 2; // before every break: unchanged
	wrap("abc def", 2, &cursor);
	EXPECT_EQ(2, cursor);
	EXPECT_EQ('\r', buffer[cursor]);
}

TEST_F(SoftBreaks, the_buffer_size_bounds_the_result)
{
	// Wrapped in twos, the text would need 7 characters and the terminator. Five fit, so the tail
	// is dropped and the count covers the two lines left. A cursor past the end is pulled back to
	// the length.
	char small[6] = "abcde";
	int cursor = 9;
	EXPECT_EQ(2, reset_soft_breaks(small, 5, sizeof(small), 1.0f, 22, &cursor, nullptr));
	EXPECT_STREQ("ab\rcd", small);
	EXPECT_EQ(5, cursor);
}

TEST_F(SoftBreaks, degenerate_arguments)
{
	char text[8] = "abc";
	EXPECT_EQ(0, reset_soft_breaks(nullptr, 3, 8, 1.0f, 50, nullptr, nullptr));
	EXPECT_EQ(0, reset_soft_breaks(text, 3, 8, 1.0f, 0, nullptr, nullptr));
	EXPECT_EQ(0, reset_soft_breaks(text, 3, 0, 1.0f, 50, nullptr, nullptr));
	EXPECT_STREQ("abc", text);
	float widest = -1.0f;
	// The length argument decides, not the terminator: 0 empties the text, and an empty text still
	// counts as one line.
	EXPECT_EQ(1, reset_soft_breaks(text, 0, 8, 1.0f, 50, nullptr, &widest));
	EXPECT_STREQ("", text);
	EXPECT_FLOAT_EQ(0.0f, widest);
}

TEST_F(SoftBreaks, wrap_widths_round_halves_up)
{
	// Width 6 at zoom 1: 5.5 pixels, counted as 6; two glyphs need 12.
	fonttest::install_font(0, 6);
	// Wrapping measures eleven twelfths of the font width. Unrounded, two glyphs would need 11
	// pixels and the last call would give two lines instead of three.
	char text[8] = "abc";
	EXPECT_EQ(2, reset_soft_breaks(text, 3, sizeof(text), 1.0f, 12, nullptr, nullptr));
	EXPECT_STREQ("ab\rc", text);
	safe_strncpy(text, "abc", sizeof(text));
	EXPECT_EQ(3, reset_soft_breaks(text, 3, sizeof(text), 1.0f, 11, nullptr, nullptr));
}

} // namespace
