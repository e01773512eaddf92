// The text drawers of the font module (render/font.h).
#include "render/font.h"

#include <cmath>
#include <cstring>

#include <GL/gl.h>

#include "render/font_batch.h"
#include "render/gl_init.h"
#include "render/textures.h"

// Whole run: the default text colours (the themes may overwrite them).
text_color colors_list[TEXT_COLORS][TEXT_COLOR_SHADES] = {
	{{255, 179, 193}, {255, 148, 168}, {223, 93, 116}, {132, 39, 56}},   // red 1
	{{247, 196, 159}, {232, 164, 115}, {216, 133, 72}, {149, 75, 22}},   // orange 1
	{{251, 250, 190}, {245, 243, 125}, {216, 215, 36}, {112, 111, 2}},   // yellow 1
	{{201, 254, 203}, {145, 255, 150}, {70, 236, 78}, {6, 108, 11}},     // green 1
	{{169, 239, 250}, {120, 228, 244}, {54, 192, 213}, {5, 96, 110}},    // blue 1
	{{210, 180, 251}, {179, 128, 247}, {134, 51, 248}, {49, 5, 110}},    // purple 1
	{{255, 255, 255}, {231, 231, 231}, {175, 175, 175}, {134, 134, 134}}, // grey 1
	{{250, 90, 90}, {224, 60, 60}, {188, 27, 27}, {89, 5, 5}},           // red 2
	{{252, 122, 58}, {216, 75, 1}, {163, 64, 6}, {82, 34, 2}},           // orange 2
	{{252, 236, 56}, {243, 207, 0}, {197, 156, 4}, {111, 79, 2}},        // yellow 2
	{{5, 250, 155}, {11, 177, 112}, {1, 135, 83}, {3, 93, 58}},          // green 2
	{{118, 151, 248}, {83, 117, 227}, {39, 74, 186}, {4, 34, 132}},      // blue 2
	{{217, 93, 244}, {191, 62, 220}, {132, 32, 153}, {92, 5, 110}},      // purple 2
	{{153, 153, 153}, {132, 132, 132}, {110, 110, 110}, {60, 60, 60}},   // grey 2
	{{221, 2, 2}, {182, 3, 3}, {142, 3, 3}, {74, 1, 1}},                 // red 3
	{{191, 102, 16}, {147, 79, 13}, {110, 56, 3}, {47, 24, 1}},          // orange 3
	{{231, 174, 20}, {207, 147, 15}, {158, 102, 7}, {64, 37, 1}},        // yellow 3
	{{37, 196, 0}, {33, 167, 1}, {28, 138, 3}, {2, 64, 40}},             // green 3
	{{68, 72, 210}, {55, 58, 176}, {41, 44, 142}, {1, 18, 72}},          // blue 3
	{{130, 84, 246}, {84, 2, 167}, {67, 2, 134}, {63, 0, 76}},           // purple 3
	{{158, 158, 158}, {114, 114, 114}, {71, 71, 71}, {27, 27, 27}},      // grey 3
	{{126, 3, 3}, {102, 2, 2}, {79, 2, 2}, {30, 1, 1}},                  // red 4
	{{131, 48, 3}, {104, 38, 2}, {76, 28, 2}, {30, 11, 1}},              // orange 4
	{{130, 111, 6}, {101, 86, 4}, {73, 62, 3}, {44, 37, 1}},             // yellow 4
	{{20, 149, 4}, {2, 99, 11}, {12, 85, 2}, {12, 85, 2}},               // green 4
	{{15, 15, 186}, {6, 6, 150}, {1, 1, 103}, {1, 2, 62}},               // blue 4
	{{106, 1, 172}, {63, 1, 103}, {49, 1, 80}, {31, 1, 61}},             // purple 4
	{{40, 40, 40}, {27, 27, 27}, {13, 13, 13}, {0, 0, 0}},               // grey 4
	{{255, 134, 234}, {255, 134, 234}, {255, 134, 234}, {255, 134, 234}}, // pink
};

namespace
{

// Whole run: where the output goes (null: the GL).
const text_draw_hooks *draw_hooks = NULL;

} // namespace

namespace font_batch
{

const unsigned char cursor_char = '_';

// Opens the batch that the emit calls fill. With hooks installed nothing reaches the GL, and a
// hook table may leave a callback null, in which case that step is skipped. A batch must be closed
// with end_quads under the same hooks, or glBegin and glEnd lose their pairing.
void begin_quads()
{
	if (!draw_hooks)
		glBegin(GL_QUADS);
	else if (draw_hooks->begin_quads)
		draw_hooks->begin_quads(draw_hooks->context);
}

void end_quads()
{
	if (!draw_hooks)
		glEnd();
	else if (draw_hooks->end_quads)
		draw_hooks->end_quads(draw_hooks->context);
}

// One corner of a quad, four calls to a quad, between begin_quads and end_quads. The texture
// coordinates come first in this parameter list, but the vertex hook takes the position first.
void emit(float u, float v, float x, float y, float z)
{
	if (!draw_hooks) {
		// The texture coordinate goes first because glVertex3f takes whatever coordinate is
		// current when it is called.
		glTexCoord2f(u, v);
		glVertex3f(x, y, z);
	} else if (draw_hooks->vertex) {
		draw_hooks->vertex(draw_hooks->context, x, y, z, u, v);
	}
}

// Sets the current colour for the vertices that follow. It may be called inside an open batch,
// which draw_char_scaled relies on for colour codes.
void set_color(float r, float g, float b)
{
	if (!draw_hooks)
		glColor3f(r, g, b);
	else if (draw_hooks->color)
		draw_hooks->color(draw_hooks->context, r, g, b);
}

// Blending with the source alpha; the alpha test passes above `alpha_ref`
// when it is not negative.
void begin_text_state(float alpha_ref)
{
	// Hooked drawing leaves the blending, the alpha test and the texture binding of the GL alone.
	if (draw_hooks)
		return;
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	// A reference of 0 drops just the fully transparent texels, since the test is "greater than".
	// A negative one leaves the alpha test as the caller had it.
	if (alpha_ref >= 0.0f) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, alpha_ref);
	}
	bind_texture(font_text);
}

// Turns both states off whatever they were before begin_text_state, so a caller that needs
// blending afterwards must enable it again.
void end_text_state()
{
	if (draw_hooks)
		return;
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_BLEND);
}

bool is_line_break(unsigned char c)
{
	return c == '\n' || c == '\r';
}

} // namespace font_batch

using namespace font_batch;

namespace
{

// The selected font, or null when the selected number is outside the table. The slot itself may
// hold null too, so the drawers test the result before using it.
const font_info *current_font()
{
	if (cur_font_num < 0 || cur_font_num >= FONTS_COUNT)
		return NULL;
	return fonts[cur_font_num];
}

// The advance before zooming, cut to a whole number. The spacing is added after the scale and is
// therefore not scaled itself: width 9, scale 1.5 and spacing 1 give 14.5, so 14.
int glyph_width(const font_info *font, int glyph)
{
	return static_cast<int>(font->widths[glyph] * font->scale + font->spacing);
}

// Rounded to the nearest integer, halves away from zero.
int screen_advance(const font_info *font, int glyph, float zoom_x)
{
	// At zoom 12 the advance equals the glyph width. At zoom 11 a glyph width of 9 gives 8.25 and
	// so 8 pixels.
	return static_cast<int>(lroundf(glyph_width(font, glyph) * zoom_x / 12.0f));
}

#ifdef MAP_EDITOR
// Whether any byte from text on is above a blank.
bool visible_from(const unsigned char *text)
{
	// The caller passes the position of the first byte that was not drawn, so trailing blanks and
	// line breaks alone give false.
	for (; *text; text++)
		if (*text > ' ')
			return true;
	return false;
}
#endif

// Draws the text once per offset in the shadow colour and then once in place in the text colour.
// Each copy measures its width limit from its own x, so all copies break their lines at the same
// bytes. The line count returned is that of the last copy.
int draw_shadowed_copies(int x, int y, const unsigned char *text, int max_lines, float zoom_x, float zoom_y,
			 const int (*offsets)[2], int copies, const float text_rgb[3], const float shadow_rgb[3])
{
	// The shadow must come first, because later quads blend over earlier ones and the text has to
	// end on top.
	set_color(shadow_rgb[0], shadow_rgb[1], shadow_rgb[2]);
	for (int i = 0; i < copies; i++)
		draw_string_scaled(x + offsets[i][0], y + offsets[i][1], text, window_width, max_lines, zoom_x, zoom_y);
	set_color(text_rgb[0], text_rgb[1], text_rgb[2]);
	return draw_string_scaled(x, y, text, window_width, max_lines, zoom_x, zoom_y);
}

// One pixel out towards each corner, which gives an outline around the text.
const int diagonal_offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// These go right and down only, so the shadow falls to one side instead of surrounding the text.
const int zoomed_offsets[3][2] = {{2, 0}, {1, 1}, {0, 2}};

// The three-dimensional glyph quad; on_ground puts the second coordinate
// on the depth axis at height 0.
float draw_3d_char(unsigned char c, float x, float y, float z, float zoom_x, float zoom_y, bool on_ground)
{
	// A colour code gets no glyph here and is not applied either; draw_3d_string deals with the
	// codes before it calls this.
	int glyph = is_color_code(c) ? -1 : get_font_char(c);
	const font_info *font = current_font();
	if (glyph < 0 || !font || !font_char_uv[glyph])
		return 0.0f;
	// Scene units are fractional, so this advance is not rounded as screen_advance is.
	float advance = zoom_x * glyph_width(font, glyph) / 12.0f;
	float cell_width = static_cast<float>(zoom_x * font->scale * FONT_X_RATIO);
	float cell_height = static_cast<float>(font->scale * zoom_y * FONT_Y_RATIO);
	// Centres the cell on the advance. With a cell 1.2 wide and an advance of 0.8 the quad starts
	// 0.2 left of the pen and reaches 0.2 past the next pen position.
	float left = x - (cell_width - advance) * 0.5f;
	// The baseline counts in 42nds of the cell height: a baseline of 21 lifts the quad by half a
	// cell.
	float bottom = y + cell_height * font->baseline / 42.0f;
	const glyph_uv *uv = font_char_uv[glyph];
	// Each row holds u, v, the horizontal position and the second coordinate. The start of v
	// belongs to the upper edge, since the second coordinate grows upwards here, unlike in
	// draw_char_scaled.
	float corners[4][4] = {
		{uv->u_start, uv->v_start, left, bottom + cell_height},
		{uv->u_start, uv->v_end, left, bottom},
		{uv->u_end, uv->v_end, left + cell_width, bottom},
		{uv->u_end, uv->v_start, left + cell_width, bottom + cell_height},
	};
	for (const float *corner : corners) {
		if (on_ground)
			emit(corner[0], corner[1], corner[2], 0.0f, corner[3]);
		else
			emit(corner[0], corner[1], corner[2], corner[3], z);
	}
	return advance;
}

} // namespace

namespace font_batch
{

// Walks a text in the 3D scene; colour codes restart the batch after
// changing the colour, unless they are skipped.
void draw_3d_string(float x, float y, float z, const unsigned char *text, int max_lines, float zoom_x, float zoom_y,
		    bool on_ground)
{
	// Returns before any state is set, so a null text leaves no batch open.
	if (!text)
		return;
	begin_text_state(0.1f);
	begin_quads();
	float pen_x = x;
	float pen_y = y;
	int lines = 1;
	for (const unsigned char *p = text; *p; p++) {
		if (is_color_code(*p)) {
			if (on_ground)
				continue;
			// The colour is changed between two batches here, while draw_char_scaled changes it
			// inside the open one.
			end_quads();
			apply_color(*p);
			begin_quads();
			continue;
		}
		if (is_line_break(*p)) {
			// The first line is already counted, so a limit of 2 stops at the second break. A
			// limit below 1 still draws the first line.
			if (++lines > max_lines)
				break;
			pen_x = x;
			pen_y += zoom_y;
			continue;
		}
		// Bytes without a glyph return an advance of 0, so they leave no gap.
		pen_x += draw_3d_char(*p, pen_x, pen_y, z, zoom_x, zoom_y, on_ground);
	}
	end_quads();
	end_text_state();
}

} // namespace font_batch

// Keeps the pointer and not a copy, so the table must live until it is replaced. Null sends the
// output back to the GL. Don't switch while a batch is open.
void set_text_draw_hooks(const text_draw_hooks *hooks)
{
	draw_hooks = hooks;
}

// Returns 1 when the byte was a colour code and its colour is now set, else 0 with the colour
// untouched.
int apply_color(unsigned char c)
{
	if (!is_color_code(c))
		return 0;
	// The code's distance from the first code picks the row, and the first shade of the row is
	// used. COLOR_CODE_FIRST + 2 picks the row of yellow 1, 251, 250, 190, which becomes about
	// 0.98, 0.98, 0.75.
	const text_color &color = colors_list[c - COLOR_CODE_FIRST][0];
	set_color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f);
	return 1;
}

// Not a plain lookup: a colour code changes the current colour on the way and gives -1, which
// callers treat like a byte without a glyph.
int find_font_char(unsigned char c)
{
	if (apply_color(c))
		return -1;
	return get_font_char(c);
}

// Emits one glyph quad into the batch the caller has opened and returns how far to move the pen in
// pixels. Colour codes, control bytes and bytes without a glyph return 0, so a caller can add the
// result without a test.
int draw_char_scaled(unsigned char c, int x, int y, float zoom_x, float zoom_y)
{
	if (apply_color(c) || c < 32)
		return 0;
	int glyph = get_font_char(c);
	const font_info *font = current_font();
	if (glyph < 0 || !font || !font_char_uv[glyph])
		return 0;
	// Whole pixels, so that the sum of the advances matches drawn_string_width exactly.
	int advance = screen_advance(font, glyph, zoom_x);
	int cell_width = static_cast<int>(floor(font->scale * zoom_x * FONT_X_RATIO));
	int cell_height = static_cast<int>(floor(font->scale * zoom_y * FONT_Y_RATIO)) + 1;
	// Splits the difference between cell and advance, rounded down: a cell of 15 and an advance of
	// 8 give 3.5, so the quad starts 3 pixels left of x. A cell narrower than the advance gives a
	// negative value and moves the quad right.
	int left = x - static_cast<int>(floor((cell_width - advance) * 0.5));
	int top = y + static_cast<int>(floor(font->baseline * cell_height / 42.0));
	const glyph_uv *uv = font_char_uv[glyph];
	// The same corner order as in draw_3d_char, but with y growing downwards, so the start of v
	// goes to the smaller y.
	emit(uv->u_start, uv->v_start, left, top, 0.0f);
	emit(uv->u_start, uv->v_end, left, top + cell_height, 0.0f);
	emit(uv->u_end, uv->v_end, left + cell_width, top + cell_height, 0.0f);
	emit(uv->u_end, uv->v_start, left + cell_width, top, 0.0f);
	return advance;
}

// The pixels the pen moves over the first line of the text, found by the same skips and the same
// rounding as draw_char_scaled. It stops at the first line break and knows no width limit. A null
// text or a missing font gives 0.
int drawn_string_width(const unsigned char *text, float zoom_x)
{
	const font_info *font = current_font();
	int width = 0;
	for (int i = 0; font && text && text[i] && !is_line_break(text[i]); i++) {
		if (is_color_code(text[i]) || text[i] < 32)
			continue;
		const int glyph = get_font_char(text[i]);
		if (glyph >= 0 && font_char_uv[glyph])
			width += screen_advance(font, glyph, zoom_x);
	}
	return width;
}

// The common drawer behind the plain and shadowed screen strings. It opens the state and the batch
// itself, so it must not be called inside an open batch. The width limit counts from x, not from
// the edge of the window. It returns the number of lines started: 0 for a null text, 1 for an
// empty one.
int draw_string_scaled(int x, int y, const unsigned char *text, int max_width, int max_lines, float zoom_x,
		       float zoom_y)
{
	if (!text)
		return 0;
	begin_text_state(0.0f);
	begin_quads();
	int pen_x = x;
	int pen_y = y;
	int lines = 1;
	unsigned char last_drawn = 0;
	for (int i = 0; text[i]; i++) {
		unsigned char c = text[i];
		// A line ends at a break byte, or when less room than one zoom_x would remain. With
		// max_width 100 and zoom_x 11 a pen 88 pixels in still draws, while one at 89 ends the
		// line.
		bool line_end = is_line_break(c) || (pen_x - x) + zoom_x >= max_width;
		if (!line_end) {
			pen_x += draw_char_scaled(c, pen_x, pen_y, zoom_x, zoom_y);
			// Colour codes don't count as drawn, so a blank followed by a code is still seen as
			// the last thing on the line.
			if (!is_color_code(c))
				last_drawn = c;
			continue;
		}
		if (lines < max_lines) {
			lines++;
			pen_x = x;
			pen_y = static_cast<int>(pen_y + zoom_y);
			continue;
		}
#ifdef MAP_EDITOR
		// The editor marks a cut text only when something visible was cut.
		(void)last_drawn;
		if (visible_from(text + i))
			draw_char_scaled(CONTINUATION_MARK, pen_x, pen_y, zoom_x, zoom_y);
#else
		// Nothing follows when the byte that ends the last line is also the last of the text, so a
		// final line break brings no mark.
		if (text[i + 1]) {
			const font_info *font = current_font();
			// Moves back over a trailing blank so that the mark sits directly behind the last
			// word.
			if (last_drawn == ' ' && font)
				pen_x -= screen_advance(font, get_font_char(' '), zoom_x);
			draw_char_scaled(CONTINUATION_MARK, pen_x, pen_y, zoom_x, zoom_y);
		}
#endif
		break;
	}
	end_quads();
	end_text_state();
	return lines;
}

int draw_string(int x, int y, const unsigned char *text, int max_lines)
{
	return draw_string_scaled(x, y, text, window_width, max_lines, DEFAULT_FONT_X_LEN, DEFAULT_FONT_Y_LEN);
}

int draw_string_small(int x, int y, const unsigned char *text, int max_lines)
{
	return draw_string_scaled(x, y, text, window_width, max_lines, SMALL_FONT_X_LEN, SMALL_FONT_Y_LEN);
}

int draw_string_tiny(int x, int y, const unsigned char *text, int max_lines)
{
	return draw_string_scaled(x, y, text, window_width, max_lines, TINY_FONT_X_LEN, TINY_FONT_Y_LEN);
}

int draw_string_width(int x, int y, const unsigned char *text, int max_width, int max_lines)
{
	return draw_string_scaled(x, y, text, max_width, max_lines, DEFAULT_FONT_X_LEN, DEFAULT_FONT_Y_LEN);
}

// The zoom multiplies both lengths, so the line spacing grows together with the glyphs.
int draw_string_zoomed(int x, int y, const unsigned char *text, int max_lines, float zoom)
{
	return draw_string_scaled(x, y, text, window_width, max_lines, DEFAULT_FONT_X_LEN * zoom,
				  DEFAULT_FONT_Y_LEN * zoom);
}

int draw_string_zoomed_width(int x, int y, const unsigned char *text, int max_width, int max_lines, float zoom)
{
	return draw_string_scaled(x, y, text, max_width, max_lines, DEFAULT_FONT_X_LEN * zoom,
				  DEFAULT_FONT_Y_LEN * zoom);
}

// The colours come as text first (fr, fg, fb), then shadow (br, bg, bb).
int draw_string_shadowed(int x, int y, const unsigned char *text, int max_lines, float fr, float fg, float fb,
			 float br, float bg, float bb)
{
	return draw_string_scaled_shadowed(x, y, text, max_lines, DEFAULT_FONT_X_LEN, DEFAULT_FONT_Y_LEN, fr, fg,
					   fb, br, bg, bb);
}

int draw_string_small_shadowed(int x, int y, const unsigned char *text, int max_lines, float fr, float fg,
			       float fb, float br, float bg, float bb)
{
	return draw_string_scaled_shadowed(x, y, text, max_lines, SMALL_FONT_X_LEN, SMALL_FONT_Y_LEN, fr, fg, fb,
					   br, bg, bb);
}

// Uses four copies around the text, while draw_string_zoomed_shadowed uses three to its right and
// below.
int draw_string_scaled_shadowed(int x, int y, const unsigned char *text, int max_lines, float zoom_x,
				float zoom_y, float fr, float fg, float fb, float br, float bg, float bb)
{
	const float text_rgb[3] = {fr, fg, fb};
	const float shadow_rgb[3] = {br, bg, bb};
	return draw_shadowed_copies(x, y, text, max_lines, zoom_x, zoom_y, diagonal_offsets, 4, text_rgb,
				    shadow_rgb);
}

int draw_string_zoomed_shadowed(int x, int y, const unsigned char *text, int max_lines, float zoom, float fr,
				float fg, float fb, float br, float bg, float bb)
{
	const float text_rgb[3] = {fr, fg, fb};
	const float shadow_rgb[3] = {br, bg, bb};
	return draw_shadowed_copies(x, y, text, max_lines, DEFAULT_FONT_X_LEN * zoom, DEFAULT_FONT_Y_LEN * zoom,
				    zoomed_offsets, 3, text_rgb, shadow_rgb);
}

// Stretches or shrinks the text until its width is about the given one; the height follows in the
// ratio 18 to 11. It returns 0 without drawing when there is nothing to measure.
int draw_string_shadowed_width(int x, int y, const unsigned char *text, int width, int max_lines, float fr,
			       float fg, float fb, float br, float bg, float bb)
{
	if (!text || !text[0])
		return 0;
	int text_width = get_string_width(text);
	// Keeps the division below from a zero width.
	if (text_width <= 0)
		return 0;
	// Solves text_width * (factor * 11) / 12 = width. For a text width of 240 and a wanted width
	// of 110 the factor is 0.5, the zoom is 5.5, and 240 * 5.5 / 12 is 110 again. Rounding each
	// glyph to whole pixels can shift the result a little.
	float factor = width * 12.0f / (text_width * 11.0f);
	return draw_string_scaled_shadowed(x, y, text, max_lines, factor * 11.0f, factor * 18.0f, fr, fg, fb, br, bg,
					   bb);
}

void draw_string_clipped(int x, int y, const unsigned char *text, int width, int height)
{
	// A cursor position of -1 never equals an index, so no cursor is drawn.
	draw_string_zoomed_clipped(x, y, text, -1, width, height, 1.0f);
}

// Draws the lines that fit into a box and cuts off the rest instead of wrapping. A cursor is drawn
// at the byte index cursor_pos if that place is inside the box. A box smaller than one character
// draws nothing.
void draw_string_zoomed_clipped(int x, int y, const unsigned char *text, int cursor_pos, int width, int height,
				float zoom)
{
	float char_width = DEFAULT_FONT_X_LEN * zoom;
	float char_height = DEFAULT_FONT_Y_LEN * zoom;
	if (!text || char_width > width || char_height > height)
		return;
	begin_text_state(-1.0f);
	begin_quads();
	int pen_x = x;
	float pen_y = static_cast<float>(y);
	bool have_cursor = false;
	int cursor_x = 0;
	float cursor_y = 0.0f;
	int i = 0;
	for (;;) {
		// Tested before the end of the text, so a cursor just behind the last byte gets its place
		// as well.
		if (i == cursor_pos) {
			have_cursor = true;
			cursor_x = pen_x;
			cursor_y = pen_y;
		}
		unsigned char c = text[i];
		if (!c)
			break;
		if (is_line_break(c)) {
			pen_x = x;
			pen_y += char_height;
			// The line must fit in full. With a height of 40 and lines of 18 the limit is 22, so
			// offsets 0 and 18 are drawn and 36 ends the loop.
			if (pen_y - y > height - char_height)
				break;
			i++;
			continue;
		}
		pen_x += draw_char_scaled(c, pen_x, static_cast<int>(pen_y), char_width, char_height);
		i++;
		// The next cell would cross the right edge, so the rest of the line is skipped up to its
		// break. A cursor among the skipped bytes is never met and stays undrawn; one on the break
		// itself is still found.
		if (pen_x - x > width - char_width) {
			while (text[i] && !is_line_break(text[i]))
				i++;
		}
	}
	// Drawn after the text, so it lies on top and takes the colour that the last colour code left.
	if (have_cursor && cursor_x >= x && cursor_y >= y && cursor_y - y <= height - char_height)
		draw_char_scaled(cursor_char, cursor_x, static_cast<int>(cursor_y), char_width, char_height);
	end_quads();
	end_text_state();
}

// Emits a single glyph without opening a batch or setting state; the caller does both around its
// calls.
float draw_ortho_char_scaled(unsigned char c, float x, float y, float z, float zoom_x, float zoom_y)
{
	return draw_3d_char(c, x, y, z, zoom_x, zoom_y, false);
}

float draw_ingame_char_scaled(unsigned char c, float x, float z, float zoom_x, float zoom_y)
{
	// The ground position goes in as the second coordinate. The 0 in the place of z is not used in
	// this mode.
	return draw_3d_char(c, x, z, 0.0f, zoom_x, zoom_y, true);
}

// The zooms here are raw: an advance is zoom x times the width over 12, so
// zoom 1 draws glyphs about a pixel high. The _zoomed form multiplies both
// by 12 x name_text_size: the size overhead names, titles and numbers are
// measured in (get_string_width x zoom x name_text_size).
void draw_ortho_ingame_string(float x, float y, float z, const unsigned char *text, int max_lines, float zoom_x,
			      float zoom_y)
{
	draw_3d_string(x, y, z, text, max_lines, zoom_x, zoom_y, false);
}

#ifndef MAP_EDITOR
void draw_ortho_ingame_string_zoomed(float x, float y, float z, const unsigned char *text, int max_lines,
				     float zoom_x, float zoom_y)
{
	draw_ortho_ingame_string_scaled(x, y, z, text, max_lines, zoom_x, zoom_y, name_text_size);
}
#endif

void draw_ortho_ingame_string_scaled(float x, float y, float z, const unsigned char *text, int max_lines,
				     float zoom_x, float zoom_y, float factor)
{
	// The 12 cancels the division by 12 in the advance: with zoom 2 and factor 0.5 a glyph width
	// of 9 advances 9 units.
	draw_3d_string(x, y, z, text, max_lines, zoom_x * 12.0f * factor, zoom_y * 12.0f * factor, false);
}
