/*
 * Fills the table of fonts from an XML file, then measures, cuts and wraps text with the widths of
 * the current one. init_fonts gives every slot its defaults before set_font_parameters and
 * set_font_widths overwrite what the file names. load_font_textures turns the texture names into
 * handles, and a font can be selected through the functions here only once its handle is not
 * negative. The measures all go through get_font_width, which reads the font that cur_font_num
 * points at, so truncated_string and reset_soft_breaks give results that hold only for the font
 * set at the time of the call.
 */
#include "render/font.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "render/textures.h"

// Whole run: the fonts, the glyph rectangles, the current font.
font_info *fonts[FONTS_COUNT];
glyph_uv *font_char_uv[FONT_GLYPHS];
int cur_font_num = 0;
int font_text = -1;

#ifndef MAP_EDITOR
// Options.
int chat_font = 0;
int name_font = 0;
float name_text_size = 1.0f;
#endif

namespace
{

const char *const font_definitions = "./fontes.xml";
const char *const font_folder = "fontes/";
// Widths in the definition file have at most this many digits.
const int width_digits = 2;
// Bounds of the font file's values, so that no width or sum of widths can
// overflow: widths have two digits, the scale stays near 1, spacing and
// baseline within a glyph cell.
const int max_glyph_width = 99;
// With these bounds the widest advance is 99 * 10 + 32 = 1022, so an int sum has room for about
// two million glyphs.
const float min_font_scale = 0.1f, max_font_scale = 10.0f;
const int max_font_spacing = 32;
const int max_font_baseline = 42;

int clamped(int value, int low, int high)
{
	return value < low ? low : value > high ? high : value;
}

// NaN takes the default scale 1.
float clamped_scale(float value)
{
	// Only NaN differs from itself. It has to be caught first, because both comparisons below are
	// false for NaN and would return it unchanged.
	if (!(value == value))
		return 1.0f;
	return value < min_font_scale ? min_font_scale : value > max_font_scale ? max_font_scale : value;
}

const font_info *current_font()
{
	// cur_font_num is a global that other code can write, so it is checked before it becomes an
	// index. The measures take a null result as a width of 0.
	if (cur_font_num < 0 || cur_font_num >= FONTS_COUNT)
		return NULL;
	return fonts[cur_font_num];
}

bool is_element(const xmlNode *node, const char *name)
{
	return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

void select_font_zero()
{
	// Without a texture for font 0 the current font and font_text keep their values.
	if (fonts[0] && fonts[0]->handle >= 0) {
		cur_font_num = 0;
		font_text = fonts[0]->handle;
	}
}

void set_default_font(font_info *font, int num)
{
	memset(font, 0, sizeof(*font));
	safe_snprintf(font->name, sizeof(font->name), "Fonte %i", num);
	// 0 counts as a valid handle, so the zero fill above is not enough to mark a font without a
	// texture.
	font->handle = -1;
	font->scale = 1.0f;
	for (int i = 0; i < FONT_GLYPHS; i++)
		font->widths[i] = FONT_DEFAULT_WIDTH;
}

void set_font_name(font_info *font, const xmlNode *node)
{
	char *utf8 = reinterpret_cast<char *>(xmlNodeGetContent(node));
	if (!utf8)
		return;
	// The copy takes a char **, and an array has no pointer object whose address could be passed,
	// hence the local.
	char *name = font->name;
	my_xmlStrncopy(&name, utf8, FONT_NAME_SIZE - 1);
	xmlFree(utf8);
}

// The widths of one text node; returns the next glyph to fill.
int parse_width_text(const unsigned char *text, int *widths, int glyph)
{
	int number = 0;
	int digits = 0;
	for (const unsigned char *p = text; *p && glyph < FONT_GLYPHS; p++) {
		bool digit = *p >= '0' && *p <= '9';
		// "123 7 " gives the widths 12 and 7: the 3 finds two digits already taken, so it stores
		// 12 and is itself lost, and the space after the 7 stores the 7.
		if (digit && digits < width_digits) {
			number = number * 10 + (*p - '0');
			digits++;
			continue;
		}
		// Any other byte, or a digit too many (dropped), ends the number.
		if (digits > 0) {
			widths[glyph++] = number;
			number = 0;
			digits = 0;
		}
	}
	return glyph;
}

// Width of a byte at the zoom of the soft-break wrapping.
int wrap_char_width(unsigned char c, float zoom)
{
	// Rounds to the nearest pixel per byte. A width of 12 at zoom 1 gives 12 * 11 / 12 = 11;
	// colour codes and control bytes give 0 and never cause a break.
	return static_cast<int>(floorf(get_char_width(c) * 11.0f * zoom / 12.0f + 0.5f));
}

// Compacts the text in place, which works because out never passes in. Each "\r" removed before
// the cursor lowers cursor_shift by one; the new length is returned.
int remove_soft_breaks(char *str, int len, int *cursor_shift, int cursor)
{
	int out = 0;
	for (int in = 0; in < len; in++) {
		if (str[in] == '\r') {
			if (in < cursor)
				(*cursor_shift)--;
			continue;
		}
		str[out++] = str[in];
	}
	// When nothing was removed, str[len] may lie just past the buffer (the caller allows len ==
	// size), so it is not written.
	if (out < len)
		str[out] = '\0';
	return out;
}

} // namespace

// Entries that already exist are reused, so a repeated call leaks nothing. Glyph 33 ("A") is in
// column 1, row 2: u runs from 32/512 to 63/512 and v from 88/512 to 129/512.
void init_char_uv()
{
	for (int g = 0; g < FONT_GLYPHS; g++) {
		if (!font_char_uv[g])
			font_char_uv[g] = static_cast<glyph_uv *>(calloc(1, sizeof(glyph_uv)));
		if (!font_char_uv[g])
			continue;
		int column = g % FONT_CELL_COLUMNS;
		int row = g / FONT_CELL_COLUMNS;
		const float size = static_cast<float>(FONT_TEXTURE_SIZE);
		font_char_uv[g]->u_start = column * FONT_CELL_WIDTH / size;
		font_char_uv[g]->u_end = (column * FONT_CELL_WIDTH + FONT_GLYPH_TEXELS_X) / size;
		font_char_uv[g]->v_start = (row * FONT_CELL_HEIGHT + FONT_GLYPH_TOP) / size;
		font_char_uv[g]->v_end = (row * FONT_CELL_HEIGHT + FONT_GLYPH_TOP + FONT_GLYPH_TEXELS_Y) / size;
	}
}

// A missing or unusable definition file gives 0, but the fonts are then allocated and hold their
// defaults, so measuring still works.
int init_fonts()
{
	init_char_uv();
	for (int i = 0; i < FONTS_COUNT; i++) {
		if (!fonts[i])
			fonts[i] = static_cast<font_info *>(calloc(1, sizeof(font_info)));
		if (!fonts[i]) {
			LOG_ERROR("%s", font_str);
			return 0;
		}
		set_default_font(fonts[i], i);
	}

	xmlDoc *doc = xmlReadFile(font_definitions, NULL, 0);
	if (!doc) {
		// The literal is split after \xe9 because a hex escape takes in every hex digit that
		// follows, and the f of the next word is one.
		LOG_ERROR("Impossible de lire le fichier de d\xe9" "finition des fontes %s", font_definitions);
		return 0;
	}
	int result = 1;
	xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("Impossible de parcourir le fichier de d\xe9" "finition des fontes %s", font_definitions);
		result = 0;
	} else if (xmlStrcmp(root->name, BAD_CAST "Fonts") != 0) {
		LOG_ERROR("Fichier XML non valide \"%s\" (\"Fonts\" attendu).", reinterpret_cast<const char *>(root->name));
		result = 0;
	} else {
		for (const xmlNode *node = root->children; node; node = node->next) {
			if (node->type == XML_ELEMENT_NODE)
				set_font_parameters(node);
		}
	}
	xmlFreeDoc(doc);
#ifdef MAP_EDITOR
	// The editor loads the textures of whatever it read, also after a
	// document it could not use.
	load_font_textures();
#endif
	// Outside the map editor all handles are still -1 here, so font 0 becomes current only in
	// load_font_textures.
	select_font_zero();
	return result;
}

// Needs the slots that init_fonts allocates. A second element with the same number changes only
// the values it names and leaves the others as the first one set them.
void set_font_parameters(const xmlNode *node)
{
	if (!node || !is_element(node, "font"))
		return;
	int num = get_int_property(node, "num");
#ifdef MAP_EDITOR
	// The editor counts a font without a number as font 0.
	if (!xmlHasProp(node, BAD_CAST "num"))
		num = 0;
#endif
	if (num < 0 || num >= FONTS_COUNT)
		return;
	font_info *font = fonts[num];
	if (!font)
		return;
	for (const xmlNode *child = node->children; child; child = child->next) {
		if (child->type != XML_ELEMENT_NODE)
			continue;
		if (is_element(child, "name"))
			set_font_name(font, child);
		else if (is_element(child, "adjust"))
			font->scale = clamped_scale(get_float_value(child));
		else if (is_element(child, "texture"))
			get_string_value(font->texture, sizeof(font->texture), child);
		else if (is_element(child, "spacing"))
			font->spacing = clamped(get_int_value(child), -max_font_spacing, max_font_spacing);
		else if (is_element(child, "baseline"))
			font->baseline = clamped(get_int_value(child), -max_font_baseline, max_font_baseline);
		else if (is_element(child, "widths"))
			set_font_widths(child, num);
	}
}

// The fixed width fills the whole table first and the listed widths then overwrite it from glyph
// 0: fixed 10 with the text "8 9 " gives 8, 9, and 10 for the rest.
void set_font_widths(const xmlNode *node, int font_num)
{
	if (!node || font_num < 0 || font_num >= FONTS_COUNT || !fonts[font_num])
		return;
	int *widths = fonts[font_num]->widths;
	int fixed = get_int_property(node, "fixed");
	if (fixed > 0) {
		for (int i = 0; i < FONT_GLYPHS; i++)
			widths[i] = clamped(fixed, 1, max_glyph_width);
	}
	int glyph = 0;
	// A comment inside the element splits its text into several nodes; glyph is carried from one
	// to the next so that the list goes on instead of starting again.
	for (const xmlNode *child = node->children; child && glyph < FONT_GLYPHS; child = child->next) {
		if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
			glyph = parse_width_text(child->content, widths, glyph);
	}
}

int load_font_textures()
{
	for (int i = 0; i < FONTS_COUNT; i++) {
		font_info *font = fonts[i];
		if (!font || font->texture[0] == '\0')
			continue;
		char path[TEXTURE_NAME_SIZE];
		safe_snprintf(path, sizeof(path), "./%s%s.dds", font_folder, font->texture);
		int handle = load_texture_cached(path, TEXTURE_FONT);
		// A full table answers with its size, which is no handle.
		font->handle = handle < TEXTURE_HANDLES_MAX ? handle : -1;
	}
	select_font_zero();
	return fonts[0] && fonts[0]->handle >= 0 ? 1 : 0;
}

// Returns the font in effect after the call, not the previous one. A number out of range or a font
// without a texture changes nothing, which a caller can tell from a result other than num.
int set_font(int num)
{
	if (num >= 0 && num < FONTS_COUNT && fonts[num] && fonts[num]->handle >= 0) {
		cur_font_num = num;
		font_text = fonts[num]->handle;
	}
	return cur_font_num;
}

// The pointers are set to null so that a second call does no harm and init_fonts can allocate
// again; until then the measures find no font and return 0.
void cleanup_fonts()
{
	for (int i = 0; i < FONTS_COUNT; i++) {
		free(fonts[i]);
		fonts[i] = NULL;
	}
	for (int g = 0; g < FONT_GLYPHS; g++) {
		free(font_char_uv[g]);
		font_char_uv[g] = NULL;
	}
}

// Maps a byte to its cell: "A" (65) gives 33 and 255 gives 191, the last glyph. -1 means nothing
// to draw, and get_font_width turns it into 0.
int get_font_char(unsigned char c)
{
	if (c < 32 || is_color_code(c))
		return -1;
	if (c <= 126)
		return c - 32;
	return c - 64;
}

int get_font_width(int glyph)
{
	const font_info *font = current_font();
	if (glyph < 0 || glyph >= FONT_GLYPHS || !font)
		return 0;
	// The fraction is dropped per glyph: width 11 at scale 1.5 with spacing 1 is 17.5 and counts
	// as 17.
	return static_cast<int>(font->widths[glyph] * font->scale + font->spacing);
}

int get_char_width(unsigned char c)
{
	return get_font_width(get_font_char(c));
}

int get_nstring_width(const unsigned char *str, int count)
{
	const font_info *font = current_font();
	int width = 0;
	for (int i = 0; str && i < count; i++)
		width += get_char_width(str[i]);
	// No spacing after the last glyph.
	return width - (font ? font->spacing : 0);
}

int get_string_width(const unsigned char *str)
{
	return get_nstring_width(str, str ? static_cast<int>(strlen(reinterpret_cast<const char *>(str))) : 0);
}

// max_len is the size of dst with its terminator; both loops stop at max_len - 1 to leave room for
// it.
char *truncated_string(char *dst, const char *src, int max_len, const char *suffix, float max_width, float zoom)
{
	if (!dst || max_len < 1)
		return dst;
	const unsigned char *in = reinterpret_cast<const unsigned char *>(src ? src : "");
	const unsigned char *tail = reinterpret_cast<const unsigned char *>(suffix ? suffix : "");
	// The suffix's room is set aside first. With 12-pixel glyphs, no spacing, zoom 1 and max_width
	// 100, a three-byte suffix leaves 64, so five bytes are copied (60) and the sixth (72) stops
	// the loop.
	float limit = max_width - get_string_width(tail) * zoom;
	float sum = 0.0f;
	int len = 0;
	for (; in[len] && len < max_len - 1; len++) {
		sum += get_char_width(in[len]) * zoom;
		if (sum > limit)
			break;
		dst[len] = static_cast<char>(in[len]);
	}
	for (int i = 0; tail[i] && len < max_len - 1; i++)
		dst[len++] = static_cast<char>(tail[i]);
	dst[len] = '\0';
	return dst;
}

// size is the capacity of str, all of which is rewritten, and len the text length without
// terminator. At zoom 1 and width 60, with 11 pixels per glyph, "ab cdef" overflows at "e": "cd"
// is taken back and the result is "ab \rcdef", 2 lines, the widest 44.
int reset_soft_breaks(char *str, int len, int size, float zoom, int width, int *cursor, float *max_line_width)
{
	if (!str || width < 1 || size < 1)
		return 0;
	if (len < 1) {
		str[0] = '\0';
		if (max_line_width)
			*max_line_width = 0.0f;
		return 1;
	}
	if (len > size)
		len = size;

	int cursor_shift = 0;
	int cursor_in = cursor ? *cursor : 0;
	len = remove_soft_breaks(str, len, &cursor_shift, cursor_in);
	cursor_in += cursor_shift;

	// Added breaks can push the output ahead of the input, so it is built apart from str. The zero
	// fill also supplies the terminator.
	char *buf = static_cast<char *>(calloc(size, 1));
	if (!buf) {
		LOG_ERROR("Can't allocate %d bytes to wrap a text", size);
		return 0;
	}
	int in = 0;
	int out = 0;
	int line_width = 0;
	int widest = 0;
	int line_start = 0;
	int lines = 1;
	// Breaks lengthen the text; whatever no longer fits in size with them is cut off at the end.
	while (in < len && str[in] != '\0' && out < size - 1) {
		unsigned char c = static_cast<unsigned char>(str[in]);
		if (c == '\n') {
			lines++;
			if (line_width > widest)
				widest = line_width;
			line_width = 0;
			buf[out++] = str[in++];
			line_start = out;
			continue;
		}
		int char_width = wrap_char_width(c, zoom);
		if (line_width + char_width <= width) {
			line_width += char_width;
			buf[out++] = str[in++];
			continue;
		}
		// The break goes after the last space of the line when there is
		// one past its first byte; otherwise the word is cut here.
		bool break_here = (out > 0 && buf[out - 1] == ' ') || out - line_start <= 1;
		if (!break_here) {
			int space = out - 1;
			// The search stops at line_start, so it never goes back into an earlier line. If it
			// finds no space, nothing is taken back and the word is cut before the current byte.
			while (space > line_start && buf[space] != ' ')
				space--;
			if (space > line_start) {
				// The word after the space moves to the next line, and
				// its width with it.
				while (out > space + 1) {
					line_width -= wrap_char_width(static_cast<unsigned char>(buf[--out]), zoom);
					in--;
				}
			}
		}
		if (out >= size - 2)
			break; // no room for the break and a byte after it
		buf[out++] = '\r';
		lines++;
		// in counts in the text without breaks, as cursor_in does. In the example above a cursor
		// on "e" (5) is past the break at 3 and moves to 6, where "e" now is.
		if (in < cursor_in)
			cursor_shift++;
		if (line_width > widest)
			widest = line_width;
		line_start = out;
		// The new line starts with the byte at the (possibly moved) input.
		line_width = wrap_char_width(static_cast<unsigned char>(str[in]), zoom);
		// Copied without a width test, so a glyph wider than the whole line still gets placed and
		// the loop advances. It is never a "\n": that case is handled above, and the bytes taken
		// back come from a single line.
		buf[out++] = str[in++];
	}

	memcpy(str, buf, size);
	str[size - 1] = '\0';
	free(buf);
	if (cursor) {
		*cursor += cursor_shift;
		if (*cursor >= size)
			*cursor = size - 1;
	}
	// The last line has no break after it, so its width is compared here.
	if (line_width > widest)
		widest = line_width;
	if (max_line_width)
		*max_line_width = static_cast<float>(widest);
	return lines;
}
