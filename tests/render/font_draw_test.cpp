// The text drawers: the quads and colours they send (through a recorder
// instead of the GL), then real drawing with the demo fonts on Mesa's
// software renderer under Xvfb, read back from the frame buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/misc.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/message_view.h"
#include "client/init.h"
#include "config/qvconfig.h"
#include "render/font.h"
#include "render/font_fixture.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"
#include "world/scene_text.h"

using fonttest::bytes;
using fonttest::Recorder;

namespace
{

// With widths of 12 these zooms make one advance 12 x 11 / 12 = 11 pixels. The cell is 11 x 31 /
// 22 = 15.5, cut to 15 wide, and 18 x 41 / 38 = 19.4, cut to 19 plus 1, so 20 high.
const float zoom_x = 11.0f;
const float zoom_y = 18.0f;
// Indices into font_char_uv, the same numbering that Recorder::glyph_of returns, so the two can be
// compared directly. The continuation mark is offset by 64 where the plain characters are offset
// by 32.
const int glyph_a = 'a' - 32;
const int glyph_mark = CONTINUATION_MARK - 64;
const int glyph_underscore = '_' - 32;

// Every glyph 12 wide: 11 pixels apart at the normal size, cells of 15 by
// 20 pixels starting 2 pixels left of their advance.
class Drawing : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fonttest::install_font(0, 12);
		window_width = 640;
	}
	void TearDown() override { cleanup_fonts(); }
};

// The 15 pixel cell is 4 wider than the advance of 11, so half of that, 2, hangs over on the left:
// a pen at 10 gives a left edge of 8 and a right edge of 23.
TEST_F(Drawing, a_glyph_quad_centres_its_cell_on_the_advance)
{
	Recorder recorder;
	EXPECT_EQ(11, draw_char_scaled('a', 10, 20, zoom_x, zoom_y));
	ASSERT_EQ(1u, recorder.quads.size());
	const glyph_uv *uv = font_char_uv[glyph_a];
	// Corners run top left, bottom left, bottom right, top right. Recorder::glyph_of relies on
	// corner 0 being the top left one.
	const fonttest::vertex expected[4] = {{8, 20, 0, uv->u_start, uv->v_start},
					      {8, 40, 0, uv->u_start, uv->v_end},
					      {23, 40, 0, uv->u_end, uv->v_end},
					      {23, 20, 0, uv->u_end, uv->v_start}};
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(expected[i].x, recorder.quads[0].corners[i].x) << i;
		EXPECT_FLOAT_EQ(expected[i].y, recorder.quads[0].corners[i].y) << i;
		EXPECT_FLOAT_EQ(expected[i].u, recorder.quads[0].corners[i].u) << i;
		EXPECT_FLOAT_EQ(expected[i].v, recorder.quads[0].corners[i].v) << i;
	}
}

// Margins are halved as whole numbers: at scale 2 the cell of 31 exceeds the advance of 22 by 9,
// and 9 / 2 gives 4, hence a left edge of 96. The baseline shift is cut to whole pixels too: 6 x
// 20 / 42 = 2.86 moves the glyph by 2, and -21 moves it up by 10.
TEST_F(Drawing, scale_baseline_and_rounding_of_a_glyph)
{
	const struct {
		int width, spacing;
		float scale;
		int baseline;
		float zoom_x, zoom_y;
		int advance, left, top, right, bottom; // for the glyph drawn at (100, 50)
	} cases[] = {
		{12, 0, 1.0f, 0, 11, 18, 11, 98, 50, 113, 70},
		{12, 0, 2.0f, 0, 11, 18, 22, 96, 50, 127, 89},  // cell 31 by 39
		{12, 0, 1.0f, 6, 11, 18, 11, 98, 52, 113, 72},  // 6 x 20 / 42 pixels lower
		{6, 0, 1.0f, 0, 11, 18, 6, 96, 50, 111, 70},    // 5.5 rounds away from zero
		{12, 1, 1.0f, 0, 22, 36, 24, 97, 50, 128, 89},  // (12 + 1) x 22 / 12 = 23.8
		{12, 0, 1.0f, -21, 11, 18, 11, 98, 40, 113, 60},
	};
	for (const auto &c : cases) {
		// Refills the font SetUp already allocated in slot 0 instead of allocating another. The
		// recorder is made anew per case so that quads[0] belongs to this case.
		fonttest::install_font(0, c.width, c.spacing, c.scale, c.baseline);
		Recorder recorder;
		EXPECT_EQ(c.advance, draw_char_scaled('a', 100, 50, c.zoom_x, c.zoom_y));
		ASSERT_EQ(1u, recorder.quads.size());
		const fonttest::quad &q = recorder.quads[0];
		EXPECT_EQ(c.left, q.corners[0].x) << c.width << " " << c.scale << " " << c.baseline;
		EXPECT_EQ(c.top, q.corners[0].y);
		EXPECT_EQ(c.right, q.corners[2].x);
		EXPECT_EQ(c.bottom, q.corners[2].y);
	}
}

TEST_F(Drawing, colour_codes_and_control_bytes_draw_nothing)
{
	Recorder recorder;
	// Byte 133 is a colour code, entry 133 - 127 = 6 of the table, which is white. It sends a
	// colour and returns an advance of 0, while the tab sends nothing, so a single colour is
	// recorded in all.
	EXPECT_EQ(0, draw_char_scaled(133, 0, 0, zoom_x, zoom_y));
	EXPECT_EQ(0, draw_char_scaled('\t', 0, 0, zoom_x, zoom_y));
	EXPECT_TRUE(recorder.quads.empty());
	ASSERT_EQ(1u, recorder.colors.size());
	EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f}), recorder.colors[0]);
}

TEST_F(Drawing, every_colour_code_selects_shade_0_of_its_entry)
{
	for (int code = COLOR_CODE_FIRST; code <= COLOR_CODE_LAST; code++) {
		Recorder recorder;
		EXPECT_EQ(1, apply_color(static_cast<unsigned char>(code)));
		const text_color &shade = colors_list[code - COLOR_CODE_FIRST][0];
		ASSERT_EQ(1u, recorder.colors.size());
		EXPECT_FLOAT_EQ(shade.r / 255.0f, recorder.colors[0][0]) << code;
		EXPECT_FLOAT_EQ(shade.g / 255.0f, recorder.colors[0][1]) << code;
		EXPECT_FLOAT_EQ(shade.b / 255.0f, recorder.colors[0][2]) << code;
	}
	// The neighbours just outside the codes 127 to 155 must be refused with 0, since they would
	// index colors_list out of its range.
	EXPECT_EQ(0, apply_color(126));
	EXPECT_EQ(0, apply_color(156));
	// A few entries of the table by their code.
	EXPECT_EQ(255, colors_list[127 - 127][0].r);
	EXPECT_EQ(179, colors_list[127 - 127][0].g);
	EXPECT_EQ(250, colors_list[137 - 127][0].g);
	EXPECT_EQ(186, colors_list[152 - 127][0].b);
	EXPECT_EQ(234, colors_list[155 - 127][3].b);
}

TEST_F(Drawing, a_colour_code_inside_a_text_turns_the_rest_white_and_takes_no_room)
{
	Recorder recorder;
	// The literals are split because a hex escape takes in every hex digit that follows: without
	// the split, the a and b after 8d would become part of the number.
	draw_string(0, 0, bytes("\x8d" "ab\x85" "cd"), 1);
	EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 2, glyph_a + 3}), recorder.glyphs());
	// Neither code moves the pen: the left edges stay 11 apart, starting 2 before the pen at 0.
	EXPECT_EQ((std::vector<float>{-2, 9, 20, 31}), recorder.lefts());
	// Byte 8d is 141, so entry 14, the red 221, 2, 2. Byte 85 is 133, entry 6, white, and it takes
	// effect from the third quad on.
	EXPECT_FLOAT_EQ(221 / 255.0f, recorder.quads[1].r);
	EXPECT_FLOAT_EQ(2 / 255.0f, recorder.quads[1].g);
	EXPECT_FLOAT_EQ(1.0f, recorder.quads[2].g);
	EXPECT_FLOAT_EQ(1.0f, recorder.quads[3].b);
	EXPECT_EQ(1, recorder.batches_begun);
	EXPECT_EQ(1, recorder.batches_ended);
}

TEST_F(Drawing, lines_beyond_max_lines_end_in_a_continuation_mark)
{
	{
		Recorder recorder;
		// The return value counts the lines drawn, and the mark does not add to it.
		EXPECT_EQ(1, draw_string(0, 0, bytes("ab\ncd"), 1));
		EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_mark}), recorder.glyphs());
		EXPECT_FLOAT_EQ(20.0f, recorder.quads[2].corners[0].x); // at the pen, 22
	}
	{
		Recorder recorder;
		EXPECT_EQ(2, draw_string(0, 0, bytes("ab\ncd"), 2));
		EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 2, glyph_a + 3}), recorder.glyphs());
		EXPECT_EQ((std::vector<float>{0, 0, 18, 18}), recorder.tops());
	}
	{
		// A break with nothing after it needs no mark.
		Recorder recorder;
		EXPECT_EQ(1, draw_string(0, 0, bytes("ab\n"), 1));
		EXPECT_EQ(2u, recorder.quads.size());
	}
	{
		// After a space the mark steps back over it; soft breaks end lines too.
		Recorder recorder;
		// The pen is at 33 after the space. Stepping back one advance of 11 puts the mark at 22,
		// and its cell starts 2 further left, at 20.
		EXPECT_EQ(1, draw_string(0, 0, bytes("ab \rcd"), 1));
		EXPECT_EQ(glyph_mark, Recorder::glyph_of(recorder.quads.back()));
		EXPECT_FLOAT_EQ(20.0f, recorder.quads.back().corners[0].x);
	}
}

TEST_F(Drawing, the_byte_where_the_width_runs_out_is_not_drawn)
{
	Recorder recorder;
	// 33 pixels: the pen reaches 22 after "ab", and 22 + 11 is not below 33.
	EXPECT_EQ(2, draw_string_width(5, 7, bytes("abcdef"), 33, 2));
	// The 'c' that no longer fits is used up by the wrap, so the second line starts with 'd'. The
	// 'f' is lost the same way, and as nothing follows it there is no continuation mark.
	EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 3, glyph_a + 4}), recorder.glyphs());
	EXPECT_EQ((std::vector<float>{3, 14, 3, 14}), recorder.lefts());
	EXPECT_EQ((std::vector<float>{7, 7, 25, 25}), recorder.tops());
}

TEST_F(Drawing, line_heights_stay_whole_pixels)
{
	Recorder recorder;
	// The height of 10.6 is cut to 10 before it is added per line. Adding first and cutting
	// afterwards would put the third line at 21 instead of 20.
	draw_string_scaled(0, 0, bytes("a\na\na"), 640, 3, 11.0f, 10.6f);
	EXPECT_EQ((std::vector<float>{0, 10, 20}), recorder.tops());
}

TEST_F(Drawing, size_variants_use_their_zoom)
{
	const struct {
		int (*draw)(int, int, const unsigned char *, int);
		float left_of_second; // the advance of 'a' minus the cell's margin
	} cases[] = {{draw_string, 11 - 2}, {draw_string_small, 8 - 1}, {draw_string_tiny, 6 - 1}};
	for (const auto &c : cases) {
		Recorder recorder;
		c.draw(0, 0, bytes("aa"), 1);
		ASSERT_EQ(2u, recorder.quads.size());
		EXPECT_FLOAT_EQ(c.left_of_second, recorder.quads[1].corners[0].x);
	}
	Recorder recorder;
	draw_string_zoomed(0, 0, bytes("aa"), 1, 2.0f);
	EXPECT_FLOAT_EQ(22 - 4, recorder.quads[1].corners[0].x); // cell 31, advance 22
	EXPECT_FLOAT_EQ(39.0f, recorder.quads[1].corners[2].y);
}

TEST_F(Drawing, shadow_copies_come_first_in_the_shadow_colour)
{
	Recorder recorder;
	// Four copies shifted one pixel diagonally are sent before the text itself, because later
	// quads paint over earlier ones. With the pen at 10 the unshifted cell starts at 8. Blue tells
	// the two colours apart: 0.1 for the shadow, 0.25 for the text.
	EXPECT_EQ(1, draw_string_shadowed(10, 10, bytes("a"), 1, 1.0f, 0.5f, 0.25f, 0.0f, 0.0f, 0.1f));
	ASSERT_EQ(5u, recorder.quads.size());
	const int offsets[5][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
	for (int i = 0; i < 5; i++) {
		EXPECT_FLOAT_EQ(8 + offsets[i][0], recorder.quads[i].corners[0].x) << i;
		EXPECT_FLOAT_EQ(10 + offsets[i][1], recorder.quads[i].corners[0].y) << i;
		EXPECT_FLOAT_EQ(i < 4 ? 0.1f : 0.25f, recorder.quads[i].b) << i;
	}

	// A new recorder takes over the drawing hooks, so the first one receives nothing from here on.
	Recorder zoomed;
	draw_string_zoomed_shadowed(10, 10, bytes("a"), 1, 1.0f, 1, 1, 1, 0, 0, 0);
	ASSERT_EQ(4u, zoomed.quads.size());
	// The zoomed variant sends three shadow copies and then the text. Against the text's cell at
	// 8, 10 the copies are shifted by 2, 0, then 1, 1, then 0, 2.
	EXPECT_EQ((std::vector<float>{10, 9, 8, 8}), zoomed.lefts());
	EXPECT_EQ((std::vector<float>{10, 11, 12, 10}), zoomed.tops());
}

TEST_F(Drawing, shadowed_width_text_spans_exactly_the_width)
{
	Recorder recorder;
	// "abc" is 36 wide at the base size; 66 pixels need a zoom of 22.
	draw_string_shadowed_width(0, 0, bytes("abc"), 66, 1, 1, 1, 1, 0, 0, 0);
	// Three glyphs in five passes, four for the shadow and one for the text, so the last quad is
	// the 'c' of the text itself.
	ASSERT_EQ(15u, recorder.quads.size());
	const fonttest::quad &last = recorder.quads.back();
	// Cells of 31 pixels, 22 apart, each starting 4 before its advance.
	EXPECT_FLOAT_EQ(2 * 22 - 4, last.corners[0].x);
	EXPECT_FLOAT_EQ(66.0f, last.corners[0].x + 4 + 22);

	// An empty text has a width of 0, from which no zoom can be worked out, so it has to return 0
	// without drawing.
	Recorder empty;
	EXPECT_EQ(0, draw_string_shadowed_width(0, 0, bytes(""), 66, 1, 1, 1, 1, 0, 0, 0));
	EXPECT_TRUE(empty.quads.empty());
}

TEST_F(Drawing, clipped_text_stays_in_its_box)
{
	{
		// "de" lies beyond 40 - 11 pixels: skipped up to the line break.
		Recorder recorder;
		// A cursor of -1 draws no cursor. The 'c' at pen 22 still fits below 29, the 'd' at 33
		// does not, and the line break brings the pen back for 'f'.
		draw_string_zoomed_clipped(0, 0, bytes("abcde\nf"), -1, 40, 100, 1.0f);
		EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 2, glyph_a + 5}), recorder.glyphs());
		EXPECT_EQ((std::vector<float>{0, 0, 0, 18}), recorder.tops());
	}
	{
		// The third line would start 36 below the top of a box 40 high.
		Recorder recorder;
		draw_string_clipped(0, 0, bytes("a\nb\nc"), 100, 40);
		EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1}), recorder.glyphs());
	}
	{
		// A glyph larger than the box: nothing at all.
		Recorder recorder;
		// At zoom 2 a line is 36 high and the box only 30, so the function leaves before it opens
		// a batch, even though a cursor is asked for.
		draw_string_zoomed_clipped(0, 0, bytes("a"), 0, 40, 30, 2.0f);
		EXPECT_TRUE(recorder.quads.empty());
		EXPECT_EQ(0, recorder.batches_begun);
	}
}

TEST_F(Drawing, clipped_cursor_is_an_underscore_before_its_character)
{
	// The box of 30 leaves room up to 30 - 11 = 19, so in "abcde" the pen stops at 22 after 'b'.
	// Cursors 3 and 4 fall on skipped characters and stay hidden, while 5, the end of the text, is
	// drawn at the stopped pen, 22 - 2 = 20.
	const struct {
		int cursor;
		float left; // of the underscore, or -1000 for none
	} cases[] = {{2, 20}, {0, -2}, {1, 9}, {-1, -1000}, {3, -1000}, {4, -1000}, {5, 20}};
	for (const auto &c : cases) {
		Recorder recorder;
		// With "ab" a cursor of 2 is at the text's end; in "abcde" the
		// "cde" beyond the box's 30 pixels is skipped, but its end is not.
		draw_string_zoomed_clipped(0, 0, c.cursor < 3 ? bytes("ab") : bytes("abcde"), c.cursor, 30, 40, 1.0f);
		// The cursor is sent after the text, so looking at the last quad is enough to tell whether
		// it was drawn.
		bool drawn = !recorder.quads.empty() && Recorder::glyph_of(recorder.quads.back()) == glyph_underscore;
		EXPECT_EQ(c.left != -1000, drawn) << c.cursor;
		if (drawn) {
			EXPECT_FLOAT_EQ(c.left, recorder.quads.back().corners[0].x) << c.cursor;
		}
	}
}

TEST_F(Drawing, text_in_the_scene_stands_upright_at_its_depth)
{
	Recorder recorder;
	// Scene sizes are not rounded to pixels: the cell is 15.5 by about 19.42, and its left edge is
	// 1 - (15.5 - 11) / 2 = -1.25. Here y grows upwards, so corner 0, the top of the glyph, has
	// the larger y.
	EXPECT_FLOAT_EQ(11.0f, draw_ortho_char_scaled('a', 1.0f, 2.0f, 3.0f, 11.0f, 18.0f));
	ASSERT_EQ(1u, recorder.quads.size());
	const fonttest::quad &q = recorder.quads[0];
	float cell_width = 11.0f * 31 / 22;
	float cell_height = 18.0f * 41 / 38;
	float left = 1.0f - (cell_width - 11.0f) / 2;
	EXPECT_NEAR(left, q.corners[0].x, 1e-4);
	EXPECT_NEAR(2.0f + cell_height, q.corners[0].y, 1e-4);
	EXPECT_NEAR(2.0f, q.corners[1].y, 1e-4);
	EXPECT_NEAR(left + cell_width, q.corners[2].x, 1e-4);
	EXPECT_FLOAT_EQ(font_char_uv[glyph_a]->v_start, q.corners[0].v);
	EXPECT_FLOAT_EQ(font_char_uv[glyph_a]->v_end, q.corners[1].v);
	for (const auto &corner : q.corners)
		EXPECT_FLOAT_EQ(3.0f, corner.z);
	EXPECT_FLOAT_EQ(0.0f, draw_ortho_char_scaled(133, 1, 2, 3, 11, 18));
}

TEST_F(Drawing, text_on_the_ground_lies_at_height_0)
{
	Recorder recorder;
	draw_ingame_char_scaled('a', 1.0f, 5.0f, 11.0f, 18.0f);
	ASSERT_EQ(1u, recorder.quads.size());
	for (const auto &corner : recorder.quads[0].corners)
		EXPECT_FLOAT_EQ(0.0f, corner.y);
	// On the ground z takes the part of the height: the top of the glyph lies at 5 + 19.42 =
	// 24.42.
	EXPECT_NEAR(5.0f + 18.0f * 41 / 38, recorder.quads[0].corners[0].z, 1e-4);
}

TEST_F(Drawing, scene_strings_restart_their_batch_at_colour_codes)
{
	Recorder recorder;
	// The code closes the open batch and a second one begins after it. The third line is dropped
	// without a continuation mark, unlike in draw_string.
	draw_ortho_ingame_string(0, 0, 0, bytes("a\x85" "b\nc\nd"), 2, 11.0f, 18.0f);
	EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 2}), recorder.glyphs());
	EXPECT_EQ(2, recorder.batches_begun);
	EXPECT_EQ(2, recorder.batches_ended);
	// The first line stands 18 above the second, because y points up in the scene.
	EXPECT_NEAR(recorder.quads[0].corners[1].y + 18.0f, recorder.quads[2].corners[1].y, 1e-4);

	Recorder ground;
	// The ground variant skips the code altogether: it sends no colour and stays in one batch.
	draw_ingame_string(0, 0, bytes("a\x85" "b"), 1, 11.0f, 18.0f);
	EXPECT_EQ(2u, ground.quads.size());
	EXPECT_EQ(1, ground.batches_begun);
	EXPECT_TRUE(ground.colors.empty());
}

TEST_F(Drawing, name_size_scales_overhead_text)
{
	name_text_size = 0.5f;
	Recorder recorder;
	draw_ortho_ingame_string_zoomed(0, 0, 0, bytes("aa"), 1, 2.0f, 3.0f);
	ASSERT_EQ(2u, recorder.quads.size());
	// zoom x 2 x 12 x 0.5 = 12: one width unit per pixel.
	EXPECT_NEAR(12.0f, recorder.quads[1].corners[0].x - recorder.quads[0].corners[0].x, 1e-4);
	// The size is a global that outlives the fixture, so it is put back for the tests that follow.
	name_text_size = 1.0f;
}

// Message views over text entries of the test's own.
class Messages : public Drawing
{
protected:
	void SetUp() override
	{
		Drawing::SetUp();
		// Points the chat at slot 0, the one Drawing::SetUp has filled.
		chat_font = 0;
	}
	void TearDown() override
	{
		// The entries own the buffers allocated in add, and text_entry is a plain struct that does
		// not release them, so they are freed before the vector is emptied.
		for (text_entry &entry : entries)
			free(entry.text);
		entries.clear();
		Drawing::TearDown();
	}
	// A negative r leaves the entry without a colour of its own, and its text then shows in white.
	// The text has to fit in 128 bytes with its terminator.
	void add(const char *text, uint8_t channel = 0, float r = -1.0f)
	{
		text_entry entry = {};
		entry.channel = channel;
		entry.size = 128;
		entry.text = static_cast<char *>(calloc(entry.size, 1));
		strcpy(entry.text, text);
		entry.len = static_cast<uint16_t>(strlen(text));
		entry.r = r;
		entry.g = r;
		entry.b = r;
		entries.push_back(entry);
	}
	// Draws all entries into a box at the origin, starting at character offset of message first.
	// The cursor is -1 for none, and select may be null.
	void draw(int first, int offset, int cursor, text_selection *select, uint8_t filter = CHANNEL_FILTER_ALL,
		  int width = 200, int height = 200)
	{
		draw_messages(0, 0, entries.data(), static_cast<int>(entries.size()), filter, first, offset, cursor,
			      width, height, 1.0f, select);
	}
	std::vector<text_entry> entries;
};

TEST_F(Messages, each_message_starts_a_line_and_the_filter_hides_others)
{
	add("ab", 0);
	add("cd", CHAT_COMBAT);
	add("ef", 0);
	Recorder recorder;
	draw(0, 0, -1, nullptr);
	EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 4, glyph_a + 5}), recorder.glyphs());
	// The combat entry is left out even under CHANNEL_FILTER_ALL and leaves no gap: "ef" sits at
	// 18, not at 36.
	EXPECT_EQ((std::vector<float>{0, 0, 18, 18}), recorder.tops());
}

TEST_F(Messages, drawing_starts_at_the_offset_in_the_colour_in_force_there)
{
	add("a\x8d" "bc\x85" "d", 0, 0.5f);
	Recorder recorder;
	// Offsets count the colour codes as well: a is 0, 8d is 1, b is 2, c is 3. Drawing starts at
	// 'c', yet the red set at offset 1 before it has to be found and applied.
	draw(0, 3, -1, nullptr);
	EXPECT_EQ((std::vector<int>{glyph_a + 2, glyph_a + 3}), recorder.glyphs());
	EXPECT_FLOAT_EQ(221 / 255.0f, recorder.quads[0].r);
	EXPECT_FLOAT_EQ(1.0f, recorder.quads[1].g);

	Recorder own_colour;
	draw(0, 0, -1, nullptr);
	EXPECT_FLOAT_EQ(0.5f, own_colour.quads[0].r);
}

TEST_F(Messages, selection_highlights_the_same_characters_in_either_direction)
{
	add("abcd");
	add("efgh");
	std::vector<std::vector<float>> highlighted[2];
	// Each row holds message and character of one end, then of the other. The end is inclusive:
	// from character 2 of message 0 to character 1 of message 1 covers "cd" and "ef". The second
	// row is the same range dragged backwards.
	const int ends[2][4] = {{0, 2, 1, 1}, {1, 1, 0, 2}};
	for (int i = 0; i < 2; i++) {
		// The table receives the message and character at which each drawn line starts. It is
		// filled with -1 beforehand so that a 0 found later was really written.
		text_line_start lines[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
		text_selection select = {lines, 4, ends[i][0], ends[i][1], ends[i][2], ends[i][3]};
		Recorder recorder;
		draw(0, 0, -1, &select);
		ASSERT_EQ(8u, recorder.quads.size());
		for (const fonttest::quad &q : recorder.quads)
			highlighted[i].push_back({q.r, q.g, q.b});
		EXPECT_EQ(0, lines[0].msg);
		EXPECT_EQ(0, lines[0].chr);
		EXPECT_EQ(1, lines[1].msg);
		EXPECT_EQ(0, lines[1].chr);
	}
	EXPECT_EQ(highlighted[0], highlighted[1]);
	// "cd" and "ef" orange; after the selection the default white.
	const std::vector<float> orange = {1.0f, 0.63529414f, 0.0f};
	const std::vector<float> white = {1.0f, 1.0f, 1.0f};
	for (int i : {2, 3, 4, 5})
		EXPECT_EQ(orange, highlighted[0][i]) << i;
	EXPECT_EQ(white, highlighted[0][6]);

	// Nothing is selected with an end of -1, -1.
	text_selection none = {nullptr, 0, 0, 0, -1, -1};
	Recorder recorder;
	draw(0, 0, -1, &none);
	// The highlight orange has no blue at all, so any blue shows that a glyph is not highlighted.
	for (const fonttest::quad &q : recorder.quads)
		EXPECT_NE(0.0f, q.b);
}

TEST_F(Messages, colour_codes_inside_a_selection_apply_after_it)
{
	add("ab\x8d" "cd");
	// Characters 0 to 2 include the colour code itself. The highlight wins for 'a' and 'b', but
	// the code is remembered, so 'c' right after the selection comes out red.
	text_selection select = {nullptr, 0, 0, 0, 0, 2};
	Recorder recorder;
	draw(0, 0, -1, &select);
	ASSERT_EQ(4u, recorder.quads.size());
	EXPECT_FLOAT_EQ(0.63529414f, recorder.quads[1].g);
	EXPECT_FLOAT_EQ(221 / 255.0f, recorder.quads[2].r);
	EXPECT_FLOAT_EQ(2 / 255.0f, recorder.quads[2].g);
}

TEST_F(Messages, long_lines_are_cut_at_the_box_and_the_cursor_drawn)
{
	add("abcdef\ngh");
	Recorder recorder;
	// 40 pixels: after "abc" the pen is 33 past the left edge, beyond 29.
	draw(0, 0, 8, nullptr, CHANNEL_FILTER_ALL, 40, 100);
	// The skipped "def" and the line break still count for the cursor: 'g' is character 7 and 'h'
	// is 8. The pen before 'h' is at 11, so the underscore starts at 9.
	EXPECT_EQ((std::vector<int>{glyph_a, glyph_a + 1, glyph_a + 2, glyph_a + 6, glyph_a + 7, glyph_underscore}),
		  recorder.glyphs());
	// Before the 'h' of the second line.
	EXPECT_FLOAT_EQ(9.0f, recorder.quads.back().corners[0].x);
	EXPECT_FLOAT_EQ(18.0f, recorder.quads.back().corners[0].y);
}

TEST_F(Messages, nothing_is_drawn_from_a_deleted_or_empty_first_message)
{
	add("ab");
	entries[0].deleted = 1;
	Recorder recorder;
	draw(0, 0, -1, nullptr);
	EXPECT_TRUE(recorder.quads.empty());
	EXPECT_EQ(0, recorder.batches_begun);
	// The starting message 5 lies past the single entry of the array, so the drawer has to return
	// before it reads that entry.
	draw_messages(0, 0, entries.data(), 1, CHANNEL_FILTER_ALL, 5, 0, -1, 200, 200, 1.0f, nullptr);
	EXPECT_TRUE(recorder.quads.empty());
}

TEST_F(Messages, joined_channel_lines_take_their_channel_colour)
{
	// The colour is written over the first byte of the text in place, so these entries start with
	// a colour code.
	add("\x85" "hello", CHAT_CHANNEL1);
	add("\x85" "other", CHAT_CHANNEL1 + 1);
	add("\x85" "plain", 0);
	entries[0].channel_number = 42;
	entries[1].channel_number = 7;
	// Channel 7 is made the active one, and channel 42 gets colour 4 of its own in the table. The
	// entry with channel 0 must keep its code.
	active_channels[0] = 7;
	active_channel_slot = 0;
	channel_colors[3] = {42, 4};
	update_text_channel_color(&entries[0]);
	update_text_channel_color(&entries[1]);
	update_text_channel_color(&entries[2]);
	EXPECT_EQ(127 + 4, static_cast<unsigned char>(entries[0].text[0]));
	EXPECT_EQ(127 + 6, static_cast<unsigned char>(entries[1].text[0])); // the active channel
	EXPECT_EQ(133, static_cast<unsigned char>(entries[2].text[0]));
	active_channels[0] = 0;
	update_text_channel_color(&entries[1]);
	// Without an active channel and with no colour of its own, channel 7 falls back to entry 13.
	EXPECT_EQ(127 + 13, static_cast<unsigned char>(entries[1].text[0]));
	channel_colors[3] = {0, -1};
}

// Real drawing with the demo data tree's fonts.
class GlText : public ::testing::Test
{
protected:
	static const int width = 640;
	static const int height = 240;

	// Runs once for the whole suite, and the order matters: the window brings the GL context that
	// the later GL calls need, and the file system and data folder must be ready before the fonts
	// and their textures are read.
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvtest::open_gl_window(width, height));
		window_width = width;
		window_height = height;
		init_opengl_extensions();
		init_texture_cache();
		fonttest::start_file_system();
		set_datadir(QV_DATA_DIR "/");
		// The option starts without any choices, as the list ends at once with a null.
		// add_font_choices supplies them later, which lets a test count them.
		add_var(OPT_MULTI_LIST, "chat_font", "cfont", &chat_font, store_choice, 0, "Chat Font", "Font of the chat", 0,
			static_cast<const char *>(nullptr));
		ASSERT_EQ(1, init_fonts());
		ASSERT_EQ(1, load_font_textures());
	}
	static void TearDownTestSuite()
	{
		cleanup_fonts();
		free_vars();
		free_texture_cache();
	}
	static void store_choice(int *var, int value) { *var = value; }

	void SetUp() override
	{
		glViewport(0, 0, width, height);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		// Bottom and top are swapped so that y runs downwards and one unit is one pixel, matching
		// the rows returned by frame.
		glOrtho(0, width, height, 0, -1, 1);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glEnable(GL_TEXTURE_2D);
		// On a black background any pixel that is not zero must come from the text, which the
		// counts below depend on.
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		// A test may have switched to another font, so each one starts again from font 0.
		set_font(0);
	}
	// An error flag raised by any GL call of the test is still pending here and makes that test
	// fail.
	void TearDown() override { EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()); }

	// Window pixels, top row first.
	std::vector<unsigned char> frame()
	{
		return qvtest::read_rgb_rows(width, height);
	}
	static const unsigned char *pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		// Rows are packed with 3 bytes per pixel and no padding: pixel 2, 1 starts at byte (640 +
		// 2) x 3 = 1926. The pointer is valid only as long as rows is.
		return &rows[(y * width + x) * 3];
	}

	struct extent {
		// The edges start inside out so that the first lit pixel sets all four. If nothing is lit,
		// right stays below left.
		int left = width, top = height, right = -1, bottom = -1; // right and bottom inclusive
		int lit = 0;
	};
	static extent lit_extent(const std::vector<unsigned char> &rows, int x0, int x1)
	{
		extent e;
		for (int y = 0; y < height; y++) {
			for (int x = x0; x < x1; x++) {
				const unsigned char *p = pixel(rows, x, y);
				if (p[0] + p[1] + p[2] == 0)
					continue;
				e.lit++;
				e.left = std::min(e.left, x);
				e.right = std::max(e.right, x);
				e.top = std::min(e.top, y);
				e.bottom = std::max(e.bottom, y);
			}
		}
		return e;
	}
};

TEST_F(GlText, the_demo_fonts_are_defined_with_their_textures)
{
	int defined = 0;
	for (int i = 0; i < FONTS_COUNT; i++) {
		// An empty texture name marks a slot without a font, and such a slot must have the handle
		// -1.
		if (fonts[i]->texture[0]) {
			defined++;
			EXPECT_GE(fonts[i]->handle, 0) << i;
		} else {
			EXPECT_EQ(-1, fonts[i]->handle) << i;
		}
	}
	EXPECT_GE(defined, 3);
	// The client's start-up offers them as the font options' choices.
	add_font_choices();
	int option = find_var("chat_font", INI_FILE_VAR);
	ASSERT_GE(option, 0);
	int choices = 0;
	for (queue_node *node = queue_front_node(our_vars.var[option]->queue); node; node = node->next)
		choices++;
	EXPECT_EQ(defined, choices);
	EXPECT_EQ(0, cur_font_num);
	EXPECT_EQ(fonts[0]->handle, font_text);
}

TEST_F(GlText, white_text_lights_only_its_advances_and_cell_height)
{
	const int x = 20, y = 30;
	const float zoom = 2.0f;
	const unsigned char *text = bytes("Hello");
	glColor3f(1, 1, 1);
	draw_string_zoomed(x, y, text, 1, zoom);

	const font_info *font = fonts[0];
	int advances = 0;
	int last_advance = 0;
	for (const unsigned char *p = text; *p; p++) {
		// Each advance is rounded before it is added, as the drawer moves its pen in whole pixels.
		// Rounding the sum instead could be off by several pixels.
		last_advance = static_cast<int>(lroundf(font->widths[get_font_char(*p)] * 11 * zoom / 12));
		advances += last_advance;
	}
	int cell_width = static_cast<int>(floor(11 * zoom * 31.0 / 22.0));
	int cell_height = static_cast<int>(floor(18 * zoom * 41.0 / 38.0)) + 1;
	// How far the last cell reaches past its advance, rounded up. At zoom 2 the cell is 31 wide,
	// so an advance of 22 would give (31 - 22 + 1) / 2 = 5.
	int overhang = (cell_width - last_advance + 1) / 2;

	std::vector<unsigned char> rows = frame();
	extent e = lit_extent(rows, 0, width);
	ASSERT_GT(e.lit, 50);
	// The first cell starts left of x, so this holds only because the margin of the glyph is
	// empty.
	EXPECT_GE(e.left, x);
	EXPECT_LT(e.right, x + advances + overhang);
	EXPECT_GE(e.top, y);
	EXPECT_LT(e.bottom, y + cell_height);
	// The text is really drawn across most of that room, in white.
	EXPECT_GT(e.right, x + advances - 2 * last_advance);
	for (int py = e.top; py <= e.bottom; py++) {
		for (int px = e.left; px <= e.right; px++) {
			const unsigned char *p = pixel(rows, px, py);
			// Equal channels rather than full white, since the soft edges of the glyphs are grey.
			ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << px << "," << py;
		}
	}
}

TEST_F(GlText, a_colour_code_changes_the_colour_of_the_pixels)
{
	glColor3f(1, 1, 1);
	const int x = 20, y = 30;
	// "HH" white, then red 3 (221, 2, 2).
	draw_string_zoomed(x, y, bytes("HH\x8dHH"), 1, 2.0f);
	// The code takes no room, so the red half starts exactly two advances of 'H' after x.
	int split = x + 2 * static_cast<int>(lroundf(fonts[0]->widths['H' - 32] * 22 / 12.0f));
	std::vector<unsigned char> rows = frame();
	int white = 0, red = 0, other = 0;
	for (int py = 0; py < height; py++) {
		for (int px = 0; px < width; px++) {
			const unsigned char *p = pixel(rows, px, py);
			if (p[0] + p[1] + p[2] == 0)
				continue;
			// Both halves accept darker shades for the soft edges: equal channels on the left, red
			// above equal green and blue on the right. A glyph reaching across the split would be
			// counted in other.
			if (px < split)
				p[0] == p[1] && p[1] == p[2] ? white++ : other++;
			else
				p[0] > p[1] && p[1] == p[2] ? red++ : other++;
		}
	}
	EXPECT_GT(white, 50);
	EXPECT_GT(red, 50);
	EXPECT_EQ(0, other);
}

TEST_F(GlText, drawing_leaves_blending_and_the_alpha_test_off_and_the_font_bound)
{
	draw_string(0, 0, bytes("abc"), 1);
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
	GLint bound = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	// The text drawer leaves its own texture bound, so code that draws after it has to bind the
	// one it needs.
	EXPECT_EQ(static_cast<GLint>(get_texture_id(font_text)), bound);
	EXPECT_NE(0, bound);
}

// Writes build/font-sheet.png: every demo font, one line each, with
// accented text, to be looked at.
TEST_F(GlText, font_sheet_shows_every_demo_font)
{
	// One byte per character, the single-byte form the drawers read, not UTF-8.
	const std::string sample = "caf\xe9 \xe0 l'\xe9t\xe9 - \xc7\xc0 \xd4 \xfc\xdf \xab\xb0\xbb";
	int lines = 0;
	std::vector<int> tops;
	for (int i = 0; i < FONTS_COUNT; i++) {
		if (!fonts[i]->texture[0])
			continue;
		ASSERT_EQ(i, set_font(i));
		std::string line = std::string(fonts[i]->name) + " : " + sample;
		glColor3f(1, 1, 1);
		int top = 10 + lines * 40;
		draw_string_zoomed(10, top, bytes(line.c_str()), 1, 1.5f);
		tops.push_back(top);
		lines++;
	}
	set_font(0);
	// The small and tiny sizes, and colours, under the fonts.
	draw_string_small(10, 10 + lines * 40, bytes("\x81Petit : caf\xe9 \xe0 l'\xe9t\xe9 \x89" "vert \x86rouge"), 1);
	draw_string_tiny(10, 30 + lines * 40, bytes("\x85Minuscule : caf\xe9 \xe0 l'\xe9t\xe9"), 1);

	std::vector<unsigned char> rows = frame();
	for (int top : tops) {
		int lit = 0;
		// A band of 35 rows holds the whole cell and ends before the next line. The text is white,
		// so reading the red byte is enough to find lit pixels.
		for (int py = top; py < top + 35; py++)
			for (int px = 0; px < width; px++)
				lit += pixel(rows, px, py)[0] != 0;
		EXPECT_GT(lit, 500) << "line at " << top;
	}

	const std::string path = QV_BUILD_DIR "/font-sheet.png";
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), width, height, path));
	// Has the identify command read the file back, which checks that it is a valid PNG of the
	// window's size and not merely that the save reported success.
	EXPECT_EQ("PNG 640x240\n", qvtest::run_output("identify -format '%m %wx%h\\n' '" + path + "'"));
}

} // namespace
