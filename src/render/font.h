// Bitmap fonts and every text drawer of the client.
//
// Up to 20 fonts, each a 512x512 texture of 192 glyph cells (16 columns of
// 32 pixels, 12 rows of 42) with a table of advance widths, defined by
// "./fontes.xml" (read through the file system). Text is ISO-8859-1: bytes
// 32-126 and 156-255 have glyphs, bytes 127-155 are the 29 colour codes of
// colors_list, "\n" is a hard and "\r" a soft line break (both end a line
// in every drawer); other bytes below 32 draw nothing.
//
// Order: init_fonts before the window opens, load_font_textures once the
// texture cache exists, cleanup_fonts at shutdown. Windows measure and draw
// with the current font (set_font) at any time in between. The drawers send
// all glyphs of a call through one quad batch, leave the font texture
// bound, blending and the alpha test off and the last colour current.
//
// Main thread only: the drawers make GL calls, and the current font is
// shared by everyone who measures.
//
// The map editor builds the same module for its own fonts: its init_fonts
// loads the font textures itself (the texture cache must exist), counts a
// font without "num" as font 0, and its drawers mark a cut line only when
// a byte above a blank was cut; it has no font options.
#ifndef QV_RENDER_FONT_H
#define QV_RENDER_FONT_H

#include <cstdint>

#include <libxml/tree.h>

const int FONTS_COUNT = 20;
const int FONT_GLYPHS = 192;
const int FONT_NAME_SIZE = 28;
const int FONT_TEXTURE_NAME_SIZE = 32;
// The default advance, at scale 1 and zoom 12.
const int FONT_DEFAULT_WIDTH = 12;

// Texture layout of a font.
const int FONT_TEXTURE_SIZE = 512;
const int FONT_CELL_COLUMNS = 16;
const int FONT_CELL_WIDTH = 32;
const int FONT_CELL_HEIGHT = 42;
// The part of a cell a glyph is drawn from: 31 by 41 texels, starting 4
// texels below the top of its row.
const int FONT_GLYPH_TEXELS_X = 31;
const int FONT_GLYPH_TEXELS_Y = 41;
const int FONT_GLYPH_TOP = 4;

// A zoom of 22 draws a cell 31 pixels wide, one of 38 a cell 41 high.
const double FONT_X_RATIO = 31.0 / 22.0;
const double FONT_Y_RATIO = 41.0 / 38.0;

// The usual text sizes (horizontal and vertical zoom in pixels).
const float DEFAULT_FONT_X_LEN = 11.0f;
const float DEFAULT_FONT_Y_LEN = 18.0f;
const float SMALL_FONT_X_LEN = 8.0f;
const float SMALL_FONT_Y_LEN = 15.0f;
const float TINY_FONT_X_LEN = 6.0f;
const float TINY_FONT_Y_LEN = 11.0f;

// Colour codes.
const int TEXT_COLORS = 29;
const int TEXT_COLOR_SHADES = 4;
const unsigned char COLOR_CODE_FIRST = 127;
const unsigned char COLOR_CODE_LAST = 155;
const unsigned char COLOR_CODE_WHITE = 133; // grey 1
// Drawn where a text is cut after its last allowed line.
const unsigned char CONTINUATION_MARK = 173;

inline bool is_color_code(unsigned char c)
{
	return c >= COLOR_CODE_FIRST && c <= COLOR_CODE_LAST;
}

struct font_info {
	char name[FONT_NAME_SIZE];       // shown in the font choices
	char texture[FONT_TEXTURE_NAME_SIZE]; // stem of the file in "fontes/"
	int handle;   // texture cache handle; negative while there is none
	float scale;  // "adjust": applies to the widths and the drawn cell
	int spacing;  // pixels added to every width
	int baseline; // vertical glyph offset in 42ths of the cell height
	int widths[FONT_GLYPHS]; // advances at scale 1 and zoom 12
};

struct glyph_uv {
	float u_start, u_end, v_start, v_end;
};

struct text_color {
	uint8_t r, g, b;
};

// Whole run (init_fonts to cleanup_fonts): the fonts and the glyph
// rectangles, never changed once loaded.
extern font_info *fonts[FONTS_COUNT];
extern glyph_uv *font_char_uv[FONT_GLYPHS];
// Whole run: the current font and its texture handle (-1 until a font with
// a texture is selected).
extern int cur_font_num;
extern int font_text;
// Options: the fonts of chat and of overhead names, and the size factor of
// overhead names.
extern int chat_font;
extern int name_font;
extern float name_text_size;
// Whole run: the text colours by colour code - 127, shade 0 the one drawn;
// the interface themes may overwrite entries.
extern text_color colors_list[TEXT_COLORS][TEXT_COLOR_SHADES];

// Fonts.
int init_fonts();
void init_char_uv();
// Returns 1 when font 0 has a texture afterwards, else 0.
int load_font_textures();
void set_font_parameters(const xmlNode *node);
void set_font_widths(const xmlNode *node, int font_num);
int set_font(int num);
void cleanup_fonts();

// Measures, in the current font at scale 1 and zoom 12.
int get_font_char(unsigned char c);
int get_font_width(int glyph);
int get_char_width(unsigned char c);
int get_nstring_width(const unsigned char *str, int count);
int get_string_width(const unsigned char *str);
// The source cut to max_width (at zoom) with the suffix appended; callers
// only call it for a text that does not fit.
char *truncated_string(char *dst, const char *src, int max_len, const char *suffix, float max_width,
		       float zoom);
// Re-wraps the text in place to width pixels at zoom: removes the old "\r"
// and inserts new ones after the last space of a line, cutting words longer
// than a line. The cursor (when given) follows its character. Returns the
// line count; 0 for a null text, a width below 1 or a size below 1.
int reset_soft_breaks(char *str, int len, int size, float zoom, int width, int *cursor, float *max_line_width);

// Colours.
int apply_color(unsigned char c);
int find_font_char(unsigned char c);

// Screen text: x, y of the top-left corner in window pixels (y downwards),
// zooms in pixels (11 by 18 the normal size). The string drawers return the
// number of lines used.
int draw_char_scaled(unsigned char c, int x, int y, float zoom_x, float zoom_y);
// How far the string drawers move the pen over the text at zoom_x, glyph by
// glyph as they round it (colour codes take no room); up to a line break.
int drawn_string_width(const unsigned char *text, float zoom_x);
int draw_string_scaled(int x, int y, const unsigned char *text, int max_width, int max_lines, float zoom_x,
		       float zoom_y);
int draw_string(int x, int y, const unsigned char *text, int max_lines);
int draw_string_small(int x, int y, const unsigned char *text, int max_lines);
int draw_string_tiny(int x, int y, const unsigned char *text, int max_lines);
int draw_string_width(int x, int y, const unsigned char *text, int max_width, int max_lines);
int draw_string_zoomed(int x, int y, const unsigned char *text, int max_lines, float zoom);
int draw_string_zoomed_width(int x, int y, const unsigned char *text, int max_width, int max_lines, float zoom);

// Shadowed text: the shadow copies first, then the text; colours are r, g,
// b; colour codes in the text override both.
int draw_string_shadowed(int x, int y, const unsigned char *text, int max_lines, float fr, float fg, float fb,
			 float br, float bg, float bb);
int draw_string_small_shadowed(int x, int y, const unsigned char *text, int max_lines, float fr, float fg,
			       float fb, float br, float bg, float bb);
int draw_string_scaled_shadowed(int x, int y, const unsigned char *text, int max_lines, float zoom_x,
				float zoom_y, float fr, float fg, float fb, float br, float bg, float bb);
int draw_string_zoomed_shadowed(int x, int y, const unsigned char *text, int max_lines, float zoom, float fr,
				float fg, float fb, float br, float bg, float bb);
// Scaled so that the text's advances add up to width; nothing for an empty
// text.
int draw_string_shadowed_width(int x, int y, const unsigned char *text, int width, int max_lines, float fr,
			       float fg, float fb, float br, float bg, float bb);

// Clipped text: nothing outside the box of width by height pixels; the
// zoomed form draws an underscore before the byte at cursor_pos (-1: none).
void draw_string_clipped(int x, int y, const unsigned char *text, int width, int height);
void draw_string_zoomed_clipped(int x, int y, const unsigned char *text, int cursor_pos, int width, int height,
				float zoom);

// Text in the 3D scene (floats in the current frame; y upwards).
float draw_ortho_char_scaled(unsigned char c, float x, float y, float z, float zoom_x, float zoom_y);
float draw_ingame_char_scaled(unsigned char c, float x, float z, float zoom_x, float zoom_y);
void draw_ortho_ingame_string(float x, float y, float z, const unsigned char *text, int max_lines, float zoom_x,
			      float zoom_y);
void draw_ortho_ingame_string_zoomed(float x, float y, float z, const unsigned char *text, int max_lines,
				     float zoom_x, float zoom_y);
void draw_ortho_ingame_string_scaled(float x, float y, float z, const unsigned char *text, int max_lines,
				     float zoom_x, float zoom_y, float factor);

// Where the drawers send their output: the GL unless hooks are installed,
// in which case batches, vertices and colours go to them and no GL call is
// made at all (no state, no binding). Null restores the GL.
struct text_draw_hooks {
	void (*begin_quads)(void *context);
	void (*end_quads)(void *context);
	void (*vertex)(void *context, float x, float y, float z, float u, float v);
	void (*color)(void *context, float r, float g, float b);
	void *context;
};
void set_text_draw_hooks(const text_draw_hooks *hooks);

#endif
