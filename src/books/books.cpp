/*
 * Turns XML book texts into fixed pages of ready-made lines and keeps them in the books_list store
 * for the book windows. Books arrive as XML from the server, as the name of a language file, or
 * from the race files at start-up, and all go through parse_book_xml, which walks the root's
 * elements in document order and adds their text to the last page. Wrapped lines are copied into
 * blocks owned by the book, so the XML tree can be freed right after the layout. Page size and
 * glyph widths are fixed at layout time, so after a change of either the store has to be emptied
 * and the books read again.
 */
#include "books/books.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "io/qvfilewrapper.h"
#include "render/font.h"
#include "render/gl_init.h"

// Blocks form a chain with the newest first, and only the head is tried for room. Lines are handed
// out from the front of bytes and are not given back singly; free_book releases the whole chain.
struct book_text_block {
	book_text_block *next;
	size_t size, used;
	char bytes[1]; // size bytes
};

// Whole run.
int book_paper_win = -1;
int book_two_page_win = -1;
int open_book_id = -1;
int image_win = -1;
char image_name[BOOK_IMAGE_NAME_SIZE];
book *books_list = nullptr;
int book_page_width = 0;
int book_page_height = 0;
float book_text_size = 1.0f;
int book_reload = 0;

namespace
{

// Used component by component: an element that gives only one of the three colour attributes keeps
// these values for the other two.
const float default_colour[3] = {0.2f, 0.1f, 0.1f};

enum wrap_mode { WRAP_LEFT, WRAP_JUSTIFIED, WRAP_CENTRED, WRAP_RIGHT };
enum text_kind { KIND_RUNNING = 0, KIND_DIALOGUE = 1, KIND_STANZA = 2 };
// What the XML asks for. mode_for combines it with the text_kind of the element to choose the
// wrap_mode actually used.
enum alignment { ALIGN_LEFT, ALIGN_CENTRE, ALIGN_RIGHT };

struct race_book_file {
	int id;
	const char *file;
};

const race_book_file race_books[] = {
	{200000, "books/races/corv.xml"},   {200001, "books/races/haut_elfe.xml"},
	{200002, "books/races/dwarf.xml"},  {200004, "books/races/grundak.xml"},
	{200005, "books/races/tolvar.xml"}, {200006, "books/races/elfe_noir.xml"},
	{200007, "books/races/gnome.xml"},  {200008, "books/races/vyrathi.xml"},
};

// ---- pages and lines ----

int line_height()
{
	// In pixels: 18 at size 1.0, 27 at 1.5. create_book divides by this, so it must not reach 0
	// for a very small text size.
	return std::max(1, static_cast<int>(18 * book_text_size));
}

// Finds the largest page with sides 1 to 1.25 of which two fit side by side. The result is kept
// until free_books sets it back to 0, so all stored books share one size.
void compute_book_geometry()
{
	if (book_page_width && book_page_height)
		return;
	int height = window_height - 69 - 40;
	int width = static_cast<int>(height / 1.25);
	// The height is tried first, then the width limits it. In a 1024 by 768 window, height 659
	// gives width 527; two pages need 1054 but only 960 are free, so the page becomes 480 by 600.
	if (2 * width > window_width - 64) {
		width = (window_width - 64) / 2;
		height = static_cast<int>(width * 1.25);
	}
	book_page_width = width;
	book_page_height = height;
}

// Returns an empty book with no pages yet, not linked into the store. For a 480 by 600 page at
// size 1.0 the text area is 360 pixels wide and 450 high, which gives 25 lines. Any type other
// than 2 becomes 1.
book *create_book(int type, int id, int from_server)
{
	compute_book_geometry();
	book *b = static_cast<book *>(calloc(1, sizeof(book)));
	if (!b)
		return nullptr;
	b->id = static_cast<uint32_t>(id);
	b->type = type == 2 ? 2 : 1;
	b->from_server = from_server;
	// A page of at least one line of at least one pixel: a tiny window must
	// not give pages that no line fits on.
	b->line_width = std::max(1, static_cast<int>(0.75 * book_page_width));
	b->lines_per_page = std::max(1, static_cast<int>((0.75 * book_page_height) / line_height()));
	b->pages = static_cast<book_page **>(calloc(1, sizeof(book_page *)));
	return b;
}

void free_page(book_page *page)
{
	free(page->lines);
	free(page->colours);
	free(page);
}

// Frees the pages, then the text blocks their line pointers point into. It does not unlink the
// book, so the caller must take it out of books_list itself.
void free_book(book *b)
{
	for (int i = 0; i < b->page_count; i++)
		free_page(b->pages[i]);
	free(b->pages);
	while (b->text) {
		book_text_block *next = b->text->next;
		free(b->text);
		b->text = next;
	}
	free(b);
}

// Appends an empty page and returns it, or null when out of memory, in which case page_count and
// the existing pages stay as they were.
book_page *new_page(book *b)
{
	// Room for the pages so far, the new one and the closing null entry. The result is stored in
	// the book at once, because realloc may have moved the array and the old pointer is then dead.
	book_page **pages = static_cast<book_page **>(realloc(b->pages, (b->page_count + 2) * sizeof(book_page *)));
	if (!pages)
		return nullptr;
	b->pages = pages;
	book_page *page = static_cast<book_page *>(calloc(1, sizeof(book_page)));
	if (page) {
		// One entry more than a page can hold. It is zeroed here and put_line does not write to
		// it, so the list of lines stays null-terminated even on a full page.
		page->lines = static_cast<char **>(calloc(b->lines_per_page + 1, sizeof(char *)));
		page->colours = static_cast<float(*)[3]>(calloc(b->lines_per_page + 1, sizeof(float[3])));
		if (!page->lines || !page->colours) {
			free(page->lines);
			free(page->colours);
			free(page);
			page = nullptr;
		}
	}
	if (!page) {
		LOG_ERROR("Out of memory for a page of book %u.", b->id);
		return nullptr;
	}
	page->number = b->page_count + 1;
	b->pages[b->page_count++] = page;
	b->pages[b->page_count] = nullptr;
	return page;
}

// Where layout continues. A book without pages gets its first one here, so null means only that
// memory ran out.
book_page *last_page(book *b)
{
	return b->page_count ? b->pages[b->page_count - 1] : new_page(b);
}

// Room for a line of `length` bytes and its terminator in the book's text
// blocks (a book's lines are many and short: one allocation per block, not
// per line); null when out of memory.
char *line_room(book *b, size_t length)
{
	const size_t need = length + 1;
	book_text_block *block = b->text;
	if (!block || block->size - block->used < need) {
		// A line longer than a normal block gets a block of exactly its own size. Whatever was
		// left in the previous head block stays unused from then on.
		const size_t size = std::max<size_t>(need, 16384);
		block = static_cast<book_text_block *>(malloc(offsetof(book_text_block, bytes) + size));
		if (!block) {
			LOG_ERROR("Out of memory for the text of book %u.", b->id);
			return nullptr;
		}
		block->next = b->text;
		block->size = size;
		block->used = 0;
		b->text = block;
	}
	char *room = block->bytes + block->used;
	block->used += need;
	room[length] = '\0';
	return room;
}

// Puts the line (room from line_room) on the next free line; 0 when the
// page is full or there is no line.
bool put_line(book *b, book_page *page, char *line, const float colour[3])
{
	int at = page->used;
	if (at >= b->lines_per_page || !line)
		return false;
	page->lines[at] = line;
	page->used = at + 1;
	memcpy(page->colours[at], colour, sizeof(float[3]));
	return true;
}

// Adds up to count empty lines, but does not carry the rest over a page break. With 25 lines per
// page and 24 used, a count of 3 adds one line, opens a new page and stops, so the next text
// starts at its top.
void add_blank_lines(book *b, int count)
{
	book_page *page = last_page(b);
	if (!page)
		return;
	// A page that is already full takes the place of the whole gap: the new page is opened without
	// blank lines.
	if (page->used == b->lines_per_page) {
		new_page(b);
		return;
	}
	const float black[3] = {0, 0, 0};
	for (int left = count; left > 0; left--) {
		if (page->used == b->lines_per_page) {
			new_page(b);
			return;
		}
		// A blank line is a real empty string from the book's blocks. A null entry would be read
		// as the end of the page.
		if (!put_line(b, page, line_room(b, 0), black))
			return;
	}
}

// ---- wrapping ----

int scaled_width(unsigned char c, float zoom)
{
	// Uses the font that is set at the moment of the call. A glyph 12 pixels wide counts as 11 at
	// zoom 1.0.
	return static_cast<int>(lround(get_char_width(c) * 11.0 * zoom / 12.0));
}

// The widths of the 256 bytes in the book font at the book's zoom, measured
// once for a whole book.
struct glyph_widths {
	int of[256];
	int space;
};

glyph_widths measure_book_font(float zoom)
{
	glyph_widths widths;
	set_font(theme_book_font);
	for (int c = 0; c < 256; c++)
		widths.of[c] = scaled_width(static_cast<unsigned char>(c), zoom);
	// Font 0 is set again because the font choice is global and would otherwise stay in force for
	// whatever is drawn next.
	set_font(0);
	// At least 1, because aligned_line divides by the width of a space.
	widths.space = std::max(1, widths.of[static_cast<unsigned char>(' ')]);
	return widths;
}

// A line of the text: its bytes [start, end), its width and its spaces.
struct wrapped_line {
	int start, end;
	int width;
	int spaces;
	bool ended_at_line_feed;
};

// The line's bytes as they are shown: centred and right lines get leading
// spaces, a justified line (not the last one, nor one ended by a line
// feed) spreads the room left over its spaces; written into the book's
// text blocks, null when out of memory.
char *aligned_line(book *b, const char *text, const wrapped_line &line, wrap_mode mode, int line_width, int sp,
		   bool last)
{
	// The pixels left over on the line. A line holding one glyph wider than the page would give a
	// negative number, hence the floor at 0.
	const int room = std::max(0, line_width - line.width);
	const int length = line.end - line.start;
	const char *from = text + line.start;
	if (mode == WRAP_CENTRED || mode == WRAP_RIGHT) {
		// Padding is counted in whole spaces. With 110 pixels left and spaces of 11, a
		// right-aligned line gets 10 spaces in front and a centred one 110 / 22 = 5.
		const int pad = mode == WRAP_CENTRED ? room / (2 * sp) : room / sp;
		char *out = line_room(b, pad + length);
		if (out) {
			memset(out, ' ', pad);
			memcpy(out + pad, from, length);
		}
		return out;
	}
	if (mode != WRAP_JUSTIFIED || line.spaces < 1 || line.ended_at_line_feed || last) {
		char *out = line_room(b, length);
		if (out)
			memcpy(out, from, length);
		return out;
	}
	// The number of spaces to add, rounded down, so a justified line can end up to one space short
	// of the edge.
	const int extra = room / sp;
	char *out = line_room(b, length + extra);
	if (!out)
		return nullptr;
	char *to = out;
	const char *end = text + line.end;
	for (int seen = 0; from < end; seen++) {
		const char *space = static_cast<const char *>(memchr(from, ' ', end - from));
		const char *run_end = space ? space + 1 : end;
		memcpy(to, from, run_end - from);
		to += run_end - from;
		// Every gap gets the even share and the first ones one more. Ten extra spaces over four
		// gaps come out as 3, 3, 2 and 2. The sum equals extra only because line.spaces is the
		// exact number of spaces in the line's bytes; with any other count the copy would not
		// match the room reserved.
		if (space)
			for (int fill = extra / line.spaces + (seen < extra % line.spaces ? 1 : 0); fill > 0; fill--)
				*to++ = ' ';
		from = run_end;
	}
	return out;
}

// Cuts the text into lines of at most line_width pixels (replacing what
// `lines` held).
void wrap_book_text(const char *text, int length, int line_width, const glyph_widths &widths,
		    std::vector<wrapped_line> &lines)
{
	lines.clear();
	int start = 0;
	while (start < length) {
		wrapped_line line{start, length, 0, 0, false};
		// The last space seen on this line, with the width and number of spaces before it, so that
		// a break there needs no second measuring.
		int space_at = -1, width_before_space = 0, spaces_before_space = 0;
		int next = length;
		int width = 0, spaces = 0;
		for (int i = start; i < length; i++) {
			const unsigned char c = static_cast<unsigned char>(text[i]);
			// The line feed belongs to neither line. Two in a row give an empty line, while one at
			// the very end of the text adds none, since start then equals length.
			if (c == '\n') {
				line.ended_at_line_feed = true;
				line.end = i;
				next = i + 1;
				break;
			}
			const int w = widths.of[c];
			// The test i > start lets a line take its first character even when that is wider than
			// the line. Without it start would not advance and the loop would never end.
			if (width + w > line_width && i > start) {
				// The break goes to the last space only when the text before it fills more than
				// half the line; otherwise the word is cut. On a 360 pixel line, 184 pixels before
				// the space give 51 and break there, while 180 give 50 and cut the word.
				if (space_at > start && width_before_space * 100 / line_width > 50) {
					line.end = space_at;
					width = width_before_space;
					spaces = spaces_before_space;
					// The space at the break is skipped, so it neither starts the next line nor
					// counts in line.spaces.
					next = space_at + 1;
				} else {
					line.end = i;
					next = i;
				}
				break;
			}
			// Without a branch: spaces come at no predictable place.
			const bool space = c == ' ';
			space_at = space ? i : space_at;
			width_before_space = space ? width : width_before_space;
			spaces_before_space = space ? spaces : spaces_before_space;
			spaces += space;
			width += w;
		}
		line.width = width;
		line.spaces = spaces;
		lines.push_back(line);
		start = next;
	}
}

// Dialogue is set left whatever the alignment. Only running text is justified, so a left-aligned
// stanza keeps its ragged right edge.
wrap_mode mode_for(alignment align, text_kind kind)
{
	if (align == ALIGN_CENTRE)
		return kind == KIND_DIALOGUE ? WRAP_LEFT : WRAP_CENTRED;
	if (align == ALIGN_RIGHT)
		return kind == KIND_DIALOGUE ? WRAP_LEFT : WRAP_RIGHT;
	return kind == KIND_RUNNING ? WRAP_JUSTIFIED : WRAP_LEFT;
}

// What a book's layout reuses from one text to the next.
struct layout_buffers {
	// Kept between calls so that their memory is reused. Both are overwritten by the next text, so
	// no reference into them may be held across elements.
	std::vector<wrapped_line> lines;
	std::string text;
};

// Wraps the text (carriage returns count as spaces) and puts its lines on
// the book's pages.
void add_text(book *b, const glyph_widths &widths, layout_buffers &buffers, std::string &text, alignment align,
	      const float colour[3], text_kind kind)
{
	// Also the way out for elements whose text is missing or could not be converted.
	if (text.empty())
		return;
	char *bytes = &text[0];
	const int length = static_cast<int>(text.size());
	for (char *cr = static_cast<char *>(memchr(bytes, '\r', length)); cr;
	     cr = static_cast<char *>(memchr(cr + 1, '\r', bytes + length - cr - 1)))
		*cr = ' ';
	std::vector<wrapped_line> &lines = buffers.lines;
	wrap_book_text(bytes, length, b->line_width, widths, lines);
	const wrap_mode mode = mode_for(align, kind);
	book_page *page = last_page(b);
	// The last page may be exactly full, for instance after add_blank_lines has used up its last
	// line.
	if (page && page->used == b->lines_per_page)
		page = new_page(b);
	if (!page)
		return;
	const int count = static_cast<int>(lines.size());
	// Keeps a stanza on one page when it can be. With 25 lines per page and 20 used, a stanza of 8
	// moves to a new page; one of 30 lines fits on no page and is split like other text.
	if (kind == KIND_STANZA && page->used + count >= b->lines_per_page &&
	    count <= b->lines_per_page)
		page = new_page(b);
	for (int i = 0; i < count; i++) {
		// The last flag keeps the final line of the text from being stretched over the full width
		// when justified.
		char *line = aligned_line(b, bytes, lines[i], mode, b->line_width, widths.space, i + 1 == count);
		if (!page || !put_line(b, page, line, colour))
			return;
		// The next page is opened as soon as one is full, so a text that ends on the last line
		// leaves a fresh page for what follows.
		if (page->used == b->lines_per_page)
			page = new_page(b);
	}
}

// ---- the book language ----

struct reading {
	book *b;
	glyph_widths widths;
	int spacing;              // blank lines after paragraphs and stanzas
	float last_colour[3];     // of the latest element with a colour
	layout_buffers buffers;
};

void add_text(reading &r, std::string &text, alignment align, const float colour[3], text_kind kind)
{
	add_text(r.b, r.widths, r.buffers, text, align, colour, kind);
}

// Returns null when the attribute is absent. The libxml2 string has to be released with xmlFree,
// so it is copied into value first; the returned pointer is good only while value lives unchanged.
const char *attribute(const xmlNode *node, const char *name, std::string &value)
{
	xmlChar *raw = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
	if (!raw)
		return nullptr;
	value = reinterpret_cast<const char *>(raw);
	xmlFree(raw);
	return value.c_str();
}

// Compares the first six characters, with case, so longer words with the same beginning match too.
// An unknown word counts like a missing attribute.
alignment read_alignment(const xmlNode *node, alignment fallback)
{
	std::string value;
	const char *text = attribute(node, "align", value);
	if (!text)
		return fallback;
	if (!strncmp(text, "gauche", 6))
		return ALIGN_LEFT;
	if (!strncmp(text, "centre", 6))
		return ALIGN_CENTRE;
	if (!strncmp(text, "droite", 6))
		return ALIGN_RIGHT;
	return fallback;
}

int read_int(const xmlNode *node, const char *name, int fallback)
{
	std::string value;
	int number = fallback;
	if (const char *text = attribute(node, name, value))
		theme_get_int(text, &number);
	return number;
}

// Besides filling colour it records the result in r.last_colour, which read_dialogue uses. Calling
// it for an element therefore also decides the colour of the dialogues after it.
void read_colour(reading &r, const xmlNode *node, float colour[3])
{
	const char *names[3] = {"rouge", "vert", "bleu"};
	for (int i = 0; i < 3; i++) {
		colour[i] = default_colour[i];
		std::string value;
		if (const char *text = attribute(node, names[i], value))
			theme_get_float(text, &colour[i]);
		r.last_colour[i] = colour[i];
	}
}

// UTF-8 as ISO-8859-1 appended to out; false (out as it was) when a
// character has no ISO-8859-1 byte or a sequence is bad or cut.
bool append_latin1(const unsigned char *utf8, std::string &out)
{
	// The length to return to on failure, so that a half-converted text is never left behind the
	// caller's indent.
	const size_t kept = out.size();
	for (const unsigned char *p = utf8; *p;) {
		const unsigned char *ascii = p;
		while (*p && *p < 0x80)
			p++;
		out.append(reinterpret_cast<const char *>(ascii), p - ascii);
		if (!*p)
			break;
		// Only two-byte sequences of U+0080 to U+00FF have a byte.
		if ((p[0] & 0xfe) != 0xc2 || (p[1] & 0xc0) != 0x80) {
			out.resize(kept);
			return false;
		}
		// The lead byte gives the top two bits and the second byte the lower six: C3 A9 becomes
		// 0xC0 | 0x29 = 0xE9, an e with acute accent.
		out.push_back(static_cast<char>(((p[0] & 0x03) << 6) | (p[1] & 0x3f)));
		p += 2;
	}
	return true;
}

// The element's text in ISO-8859-1 with the indent in front, into out;
// empty when its first child is no text or does not convert.
std::string &element_text(const xmlNode *node, int indent, std::string &out)
{
	// out is normally the shared r.buffers.text, so the returned reference holds this element's
	// text only until the next call.
	out.clear();
	const xmlNode *child = node->children;
	if (!child || child->type != XML_TEXT_NODE || !child->content)
		return out;
	// The indent is made of ordinary spaces, which are measured, and in justified text stretched,
	// like any others. It is limited to 1000, and a negative value counts as none.
	out.append(indent > 0 ? std::min(indent, 1000) : 0, ' ');
	if (!append_latin1(child->content, out))
		out.clear();
	return out;
}

// Ignores ASCII case; xmlStrcasecmp returns 0 for equal names.
bool named(const xmlNode *node, const char *name)
{
	return !xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name));
}

void read_chapter(reading &r, const xmlNode *node, const float colour[3])
{
	book *b = r.b;
	const int num = read_int(node, "num", 0);
	// A missing or zero num continues from the previous chapter, and a given one becomes the new
	// base: after num 5 the next unnumbered chapter is 6.
	b->chapter = num ? num : b->chapter + 1;
	char number[32];
	safe_snprintf(number, sizeof(number), "Chapitre %d\n", b->chapter);
	std::string heading = number;
	book_page *page = last_page(b);
	if (page && page->used > 0)
		new_page(b);
	// Chapter headings go on an even page number, the second page of a pair. If page 4 has text,
	// page 5 is opened, and as 5 is odd also page 6; if page 5 has text, page 6 follows directly.
	if (b->page_count % 2)
		new_page(b);
	const int lpp = b->lines_per_page;
	add_blank_lines(b, lpp / 3);
	add_text(r, heading, ALIGN_CENTRE, colour, KIND_RUNNING);
	add_blank_lines(b, lpp / 4);
	add_text(r, element_text(node, 0, r.buffers.text), read_alignment(node, ALIGN_CENTRE), colour, KIND_RUNNING);
	// The chapter's body starts on a new page and not under the heading.
	new_page(b);
}

// The speech is framed with guillemets, and each line feed in it is followed by a marker. The
// frame uses no-break spaces, which wrap_book_text does not treat as spaces, so a break at a space
// cannot part a guillemet from its word. The colour is that of the latest element that read one.
void read_dialogue(reading &r, const xmlNode *node)
{
	const std::string &text = element_text(node, 0, r.buffers.text);
	if (!text.empty()) {
		std::string framed = "\xab\xa0";
		for (char c : text) {
			framed += c;
			if (c == '\n')
				framed += "\xac\xa0";
		}
		framed += "\xa0\xbb";
		add_text(r, framed, ALIGN_LEFT, r.last_colour, KIND_DIALOGUE);
	}
	add_blank_lines(r.b, 1);
}

// Handles one child of the root according to its name. What it leaves in the book and in r
// (chapter number, spacing, last colour) affects later elements, so elements must come in document
// order.
void read_element(reading &r, const xmlNode *node)
{
	book *b = r.b;
	const int lpp = b->lines_per_page;
	float colour[3];
	if (named(node, "texte")) {
		read_colour(r, node, colour);
		add_text(r, element_text(node, read_int(node, "retrait", 0), r.buffers.text), read_alignment(node, ALIGN_LEFT),
			 colour, KIND_RUNNING);
	} else if (named(node, "titre")) {
		read_colour(r, node, colour);
		std::string &text = element_text(node, 0, r.buffers.text);
		safe_strncpy(b->title, text.c_str(), sizeof(b->title));
		// In a new two-page book this makes pages 1 and 2, so the title stands on the second page
		// of the first pair.
		if (b->type == 2) {
			new_page(b);
			new_page(b);
		}
		add_blank_lines(b, lpp / 3);
		add_text(r, text, read_alignment(node, ALIGN_CENTRE), colour, KIND_RUNNING);
	} else if (named(node, "auteur")) {
		read_colour(r, node, colour);
		add_blank_lines(b, lpp / 4);
		add_text(r, element_text(node, 0, r.buffers.text), read_alignment(node, ALIGN_CENTRE), colour, KIND_RUNNING);
		new_page(b);
	} else if (named(node, "saut_de_ligne")) {
		// Also sets the gap that follows later paragraphs and stanzas, until the next such
		// element; nombre 0 turns that gap off.
		r.spacing = read_int(node, "nombre", 1);
		add_blank_lines(b, r.spacing);
	} else if (named(node, "saut_de_page")) {
		new_page(b);
	} else if (named(node, "chapitre")) {
		read_colour(r, node, colour);
		read_chapter(r, node, colour);
	} else if (named(node, "paragraphe") || named(node, "strophe")) {
		read_colour(r, node, colour);
		const text_kind kind = named(node, "strophe") ? KIND_STANZA : KIND_RUNNING;
		add_text(r, element_text(node, read_int(node, "retrait", 0), r.buffers.text), read_alignment(node, ALIGN_LEFT),
			 colour, kind);
		add_blank_lines(b, r.spacing);
	} else if (named(node, "dialogue")) {
		read_dialogue(r, node);
	} else {
		LOG_ERROR("Flag FR_LIVRES : balise inconnue %s\n", reinterpret_cast<const char *>(node->name));
	}
}

// Lays out the root's children into a new stored book.
book *parse_book_xml(const xmlNode *root, int type, int id, int from_server)
{
	book *b = create_book(type, id, from_server);
	if (!b)
		return nullptr;
	reading r{b, measure_book_font(book_text_size), 1, {0, 0, 0}, {}};
	for (const xmlNode *node = root->children; node; node = node->next)
		if (node->type == XML_ELEMENT_NODE)
			read_element(r, node);
	// Added at the tail to keep creation order. find_book returns the first match, so a second
	// book with the same id would stay hidden behind the first.
	book **tail = &books_list;
	while (*tail)
		tail = &(*tail)->next;
	*tail = b;
	return b;
}

// No network, no entity substitution and no outside DTD for book texts.
xmlDoc *parse_book_memory(const char *bytes, int length)
{
	return xmlReadMemory(bytes, length, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
}

// The root when it is a livre; logs the two texts otherwise.
const xmlNode *book_root(xmlDoc *doc, const char *no_root, const char *wrong_root, const char *what)
{
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR(no_root, what);
		return nullptr;
	}
	if (!named(root, "livre")) {
		LOG_ERROR(wrong_root, what);
		return nullptr;
	}
	return root;
}

// A file of the data through the file system (which refuses absolute and
// ".." names), parsed from memory; null when it cannot be read.
xmlDoc *read_book_file(const char *path, bool *found)
{
	qv_file *file = qv_open(path);
	*found = file != nullptr;
	if (!file)
		return nullptr;
	const int64_t size = qv_get_size(file);
	std::vector<char> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
	const int64_t got = size > 0 ? qv_read(file, size, bytes.data()) : 0;
	qv_close(file);
	// A short read is refused, not parsed in part. A negative size fails here too, because got is
	// then 0.
	if (got != size || size > 0x7fffffff)
		return nullptr;
	return parse_book_memory(bytes.data(), static_cast<int>(size));
}

book *read_file_book(const char *path, int type, int id)
{
	bool found = false;
	xmlDoc *doc = read_book_file(path, &found);
	if (!doc) {
		if (found)
			LOG_ERROR("Erreur en analysant le fichier : %s", path);
		return nullptr;
	}
	book *b = nullptr;
	if (const xmlNode *root =
		    book_root(doc, "Erreur en analysant le fichier : %s", "L'element racine n'est pas <livre> dans le fichier %s",
			      path))
		b = parse_book_xml(root, type, id, 0);
	xmlFreeDoc(doc);
	return b;
}

void print_red(const char *text)
{
	append_chat_text_colored(0, 3, text, -1);
}

// Kept after printing so that read_named_book can write the same sentence to the log.
char last_book_open_line[256];

void print_book_open(const char *name)
{
	safe_snprintf(last_book_open_line, sizeof(last_book_open_line), book_open_str, name);
	print_red(last_book_open_line);
}

// The id goes low byte first and only its low 16 bits are sent: 1000 (0x03E8) goes out as E8 03.
// BOOK_CLOSED is the type byte alone, so id is ignored for it.
void send_book_message(uint8_t type, int id)
{
	uint8_t message[3] = {type, static_cast<uint8_t>(id & 0xff), static_cast<uint8_t>((id >> 8) & 0xff)};
	my_tcp_send(server_socket, message, type == BOOK_CLOSED ? 1 : 3);
}

// Compares addresses, not ids, so it has to run while the book is still stored.
void hide_windows_showing(const book *b)
{
	for (int win : {book_paper_win, book_two_page_win}) {
		window_record *w = get_window_record(win);
		if (w && w->user_data == b)
			hide_window(win);
	}
}

void read_server_book(const uint8_t *payload, int length)
{
	if (length < 6)
		return;
	const int type = payload[1] == 2 ? 2 : 1;
	const int id = payload[2] | (payload[3] << 8);
	// The header is kind, type, two id bytes and two length bytes. The stated length is cut to
	// what really arrived, so the parser does not read past the payload.
	const int xml_length = std::min(payload[4] | (payload[5] << 8), length - 6);
	// A stored book is shown as it is and the XML just received is ignored, which also keeps the
	// reader's current page.
	if (book *stored = find_book(id)) {
		show_book(stored);
		return;
	}
	xmlDoc *doc = parse_book_memory(reinterpret_cast<const char *>(payload + 6), xml_length);
	if (!doc) {
		print_red("Impossible de lire le livre");
		return;
	}
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root)
		LOG_ERROR("Erreur en analysant le livre serveur num\xe9ro %d", id);
	else if (!named(root, "livre"))
		LOG_ERROR("L'element racine n'est pas <livre> dans le livre serveur num\xe9ro %d", id);
	else if (parse_book_xml(root, type, id, 1))
		show_book(find_book(id));
	xmlFreeDoc(doc);
}

// The payload is kind, type, two id bytes and a file name. The file is looked up in the folder of
// the current language first, then in the English one.
void read_named_book(const uint8_t *payload, int length)
{
	const int type = payload[1] == 2 ? 2 : 1;
	const int id = payload[2] | (payload[3] << 8);
	if (book *stored = find_book(id)) {
		show_book(stored);
		return;
	}
	char name[200];
	// The name need not be terminated: the search stops at the end of the payload or after 199
	// characters. handle_read_book has checked for at least 5 bytes, so length - 4 is at least 1.
	const int name_length = static_cast<int>(strnlen(reinterpret_cast<const char *>(payload + 4),
							 std::min(length - 4, static_cast<int>(sizeof(name)) - 1)));
	memcpy(name, payload + 4, name_length);
	name[name_length] = '\0';
	char path[256];
	safe_snprintf(path, sizeof(path), "languages/%s/%s", lang, name);
	if (!qv_file_exists(path)) {
		safe_snprintf(path, sizeof(path), "languages/en/%s", name);
		if (!qv_file_exists(path)) {
			print_book_open(path);
			LOG_ERROR("%s", last_book_open_line);
		}
	}
	book *b = qv_file_exists(path) ? read_file_book(path, type, id) : nullptr;
	if (b)
		show_book(b);
	else
		print_book_open(name);
}

} // namespace

book *find_book(int id)
{
	for (book *b = books_list; b; b = b->next)
		if (b->id == static_cast<uint32_t>(id))
			return b;
	return nullptr;
}

// Window records may hold book pointers in user_data, so a caller must clear those first, as
// open_book does.
void free_books()
{
	while (books_list) {
		book *next = books_list->next;
		free_book(books_list);
		books_list = next;
	}
	// Makes the next create_book measure the window afresh.
	book_page_width = book_page_height = 0;
}

void open_book(int id)
{
	// After a change of text size the stored layouts are out of date. The shown book is closed,
	// the store emptied and the wanted book requested, and its answer is then laid out at the new
	// size by handle_read_book.
	if (book_reload) {
		if (book *shown = find_book(open_book_id)) {
			hide_windows_showing(shown);
			send_book_message(BOOK_CLOSED, open_book_id);
		}
		open_book_id = -1;
		// The windows must not keep pointers to the freed books.
		for (int win : {book_paper_win, book_two_page_win})
			if (window_record *w = get_window_record(win))
				w->user_data = nullptr;
		free_books();
		book_reload = 0;
		send_book_message(REQUEST_BOOK, id);
		return;
	}
	if (book *b = find_book(id))
		show_book(b);
	else
		send_book_message(REQUEST_BOOK, id);
}

void handle_read_book(const uint8_t *payload, int length)
{
	// Both readers use the four header bytes, and the named form needs at least one byte of name.
	if (length < 5)
		return;
	if (payload[0] == 1)
		read_server_book(payload, length);
	else if (payload[0] == 0)
		read_named_book(payload, length);
}

int close_book(int id)
{
	book *b = find_book(id);
	// Reset even when the book is not stored, so no stale id is left behind.
	open_book_id = -1;
	if (!b)
		return 0;
	hide_windows_showing(b);
	send_book_message(BOOK_CLOSED, id);
	return 1;
}

void turn_book_pages(int id, int16_t views, int16_t direction)
{
	book *b = find_book(id);
	if (!b)
		return;
	// Two-page books move by pairs, so current_page keeps its parity. With 5 pages the views start
	// at 0, 2 and 4, and a further step forward from 4 changes nothing.
	const int step = b->type == 2 ? 2 : 1;
	for (int i = 0; i < views; i++) {
		if (direction == 1 && b->current_page + step < b->page_count)
			b->current_page += step;
		else if (direction != 1 && b->current_page - step >= 0)
			b->current_page -= step;
	}
}

// Lays the race books out at once, so the window size and the book font must be ready before this
// is called.
void init_books()
{
	book_reload = 0;
	load_book_textures();
	for (const race_book_file &race : race_books)
		if (qv_file_exists(race.file))
			read_file_book(race.file, 2, race.id);
		else
			LOG_ERROR("Race book %s is missing.", race.file);
}
