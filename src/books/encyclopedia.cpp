/*
 * Reads the encyclopedia's XML files into a table of pages, whose text runs and pictures are
 * already placed in pixels, and shows them through a page_view. The index names categories, a
 * category file holds pages, and one reading state (cursor, colour, text size, picture parameters)
 * runs through them in document order. Links met on the way gather in enc_links, from which the
 * window's first setup builds the searchable titles; results and bookmarks are positions in that
 * list. Page numbers are positions in enc_pages, so views and histories holding them are reset
 * when the pages are loaded again.
 */
#include "books/encyclopedia.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <GL/gl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "books/help.h"
#include "character/skills_window.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/urls.h"
#include "client/events.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/widgets.h"
#include "hud/hotkeys.h"
#include "hud/hud.h"
#include "render/font.h"
#include "render/textures.h"

// Whole run.
enc_page enc_pages[ENC_MAX_PAGES];
// Index of the last page read, -1 when there is none; the pages in use are 0 to enc_last_page
// inclusive, so the count is one more.
int enc_last_page = -1;
std::vector<std::string> enc_categories;
// Filled while the pages are read and emptied once the searchable titles are built from it.
std::vector<enc_link> enc_links;
std::vector<enc_search_item> enc_search_items;
// The pages at which tracing a link backwards stops; -1 when the page was not found. Titles
// reached from the index page are the ones that can be searched.
int enc_help_page = -1, enc_skills_page = -1, enc_index_page = -1;

int encyclopedia_win = -1;
page_view encyclopedia_view = {-1, 0, 0, 0, {}, 0, 0};
// Positions in enc_search_items, in the order of the menu lines after the separator.
std::vector<int> enc_bookmarks;
// Positions in enc_search_items; a line of the results menu is a position in this list.
std::vector<int> enc_results;
std::string enc_last_search;
int enc_menu_id = -1;
int enc_results_menu_id = -1;
input_popup enc_search_popup = {-1, -1, -1, -1, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, nullptr, nullptr, 0, {}, nullptr};

namespace
{

const int big_line = 18, small_line = 15;
// Also what ends the walk when pages link to each other in a circle.
const int max_trace_steps = 9;
// A title leading to this many different pages or more is left out of the search.
const size_t max_title_targets = 10;
const float frame_colour[3] = {0.77f, 0.57f, 0.39f};
const char enc_tooltip[] = "Clique-droit pour la recherche et marque-pages";
const int search_popup_width = 220;
const int search_chars = 40;

// The reading state: kept from one element, page and file to the next.
struct reading_state {
	// The cursor, in pixels from the top left of the page; a new page starts at 2, 2.
	int x = 2, y = 2;
	int big = 0;
	float r = 0.0f, g = 0.0f, b = 0.0f;
	// Width of the latest text run or link, which "nlkx" takes back off x.
	int last_width = 0;
	// Picture parameters, kept from one picture element to the next.
	std::string name;
	// Tiled pictures write their computed corners here too, so a later plain picture that omits
	// "u" or "v" inherits those.
	float u_start = 0.0f, v_start = 0.0f, u_end = 0.0f, v_end = 0.0f;
	int xlen = 0, ylen = 0;
	int isize = 0, tsize = 0, tid = 0, size = 0;
};
reading_state reading;

// The encyclopedia tab's own state.
int enc_repeat_search = 0;
// Raised by the pointer handler and lowered at each drawing, so the tooltip goes away once the
// pointer leaves.
int enc_show_tooltip = 0;

int line_height(int big)
{
	return big ? big_line : small_line;
}

// A run advances the cursor, and a link is underlined, by the width the
// font draws (its own glyph widths), not by a fixed cell per character:
// fixed cells left gaps around a link and underlines past its word.
int drawn_width(const std::string &text, int big)
{
	return drawn_string_width(reinterpret_cast<const unsigned char *>(text.c_str()),
				  big ? DEFAULT_FONT_X_LEN : SMALL_FONT_X_LEN);
}

// Element, attribute, colour and page names are all compared this way, so case in the XML files
// does not matter.
bool same_name(const char *a, const char *b)
{
	return strcasecmp(a, b) == 0;
}

bool is_named(const xmlNode *node, const char *name)
{
	return node->type == XML_ELEMENT_NODE && same_name(reinterpret_cast<const char *>(node->name), name);
}

// ISO-8859-1 from UTF-8; a character that ISO-8859-1 lacks ends the text.
std::string latin1(const xmlChar *utf8)
{
	// A missing attribute or an empty element arrives here as null and becomes an empty string.
	if (!utf8)
		return std::string();
	const char *text = reinterpret_cast<const char *>(utf8);
	// Plain ASCII has the same bytes in both encodings, so it is copied without a conversion.
	bool ascii = true;
	for (const char *c = text; *c && ascii; c++)
		ascii = static_cast<unsigned char>(*c) < 0x80;
	if (ascii)
		return text;
	// The conversion allocates its result; it is copied into the string and then freed here.
	char *converted = nullptr;
	if (my_xmlStrncopy(&converted, text, 0) < 0 || !converted)
		return std::string();
	std::string out(converted);
	free(converted);
	return out;
}

// The text of an element: its first child's content.
std::string element_text(const xmlNode *node)
{
	// Text that comes after a nested element is not seen: the first child must itself be text or
	// CDATA, otherwise the result is empty.
	const xmlNode *child = node->children;
	if (!child || (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE))
		return std::string();
	return latin1(child->content);
}

// Lower case as the C locale has it: ASCII letters only.
std::string lower(std::string text)
{
	for (char &c : text)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	return text;
}

// The page now being filled, null before the first "Page" element; callers that place something on
// it rely on read_element having checked for null.
enc_page *open_page()
{
	return enc_last_page >= 0 ? &enc_pages[enc_last_page] : nullptr;
}

// Sets the colour of the runs that follow. A component that is not given keeps its earlier value,
// and a known colour name in the element's text replaces all three, even when r, g or b were given
// as well.
void read_color(const xmlNode *node)
{
	for (const xmlAttr *a = node->properties; a; a = a->next) {
		const char *value = a->children ? reinterpret_cast<const char *>(a->children->content) : "";
		const char *name = reinterpret_cast<const char *>(a->name);
		if (same_name(name, "r"))
			reading.r = static_cast<float>(atof(value));
		else if (same_name(name, "g"))
			reading.g = static_cast<float>(atof(value));
		else if (same_name(name, "b"))
			reading.b = static_cast<float>(atof(value));
	}
	static const struct {
		const char *name;
		float r, g, b;
	} names[] = {
		{"silver", 192 / 255.0f, 192 / 255.0f, 192 / 255.0f}, {"white", 1, 1, 1},
		{"grey", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f},  {"black", 0, 0, 0},
		{"maroon", 128 / 255.0f, 0, 0},                       {"red", 1, 0, 0},
		{"green", 0, 128 / 255.0f, 0},                        {"lime", 0, 1, 0},
		{"navy", 0, 0, 128 / 255.0f},                         {"blue", 0, 0, 1},
		{"olive", 128 / 255.0f, 128 / 255.0f, 0},             {"yellow", 1, 1, 0},
		{"purple", 128 / 255.0f, 0, 128 / 255.0f},            {"magenta", 1, 0, 1},
		{"teal", 0, 128 / 255.0f, 128 / 255.0f},              {"cyan", 0, 1, 1},
	};
	// An unknown or empty name matches nothing and leaves the colour as the attributes set it.
	const std::string text = element_text(node);
	for (const auto &n : names)
		if (same_name(text.c_str(), n.name)) {
			reading.r = n.r;
			reading.g = n.g;
			reading.b = n.b;
		}
}

// A text run or a link at the cursor; the cursor moves past it.
void read_text(const xmlNode *node, bool link)
{
	std::string ref, title;
	bool has_ref = false, has_title = false;
	for (const xmlAttr *a = node->properties; a; a = a->next) {
		const xmlChar *raw = a->children ? a->children->content : nullptr;
		const char *value = raw ? reinterpret_cast<const char *>(raw) : "";
		const char *name = reinterpret_cast<const char *>(a->name);
		if (same_name(name, "x"))
			reading.x = atoi(value);
		else if (same_name(name, "y"))
			reading.y = atoi(value);
		else if (link && same_name(name, "ref")) {
			ref = latin1(raw);
			has_ref = true;
		} else if (link && same_name(name, "title")) {
			title = latin1(raw);
			has_title = true;
		}
	}
	// Not null here: read_element ignores this element while no page is open.
	enc_page *page = open_page();
	enc_text run;
	run.x = reading.x;
	run.y = reading.y;
	run.big = reading.big;
	run.r = reading.r;
	run.g = reading.g;
	run.b = reading.b;
	// A link shows its title attribute, not the text inside the element; without a title it is an
	// empty run of width 0.
	run.text = link ? title : element_text(node);
	run.target = ref;
	run.is_link = link;
	// Measured with the same function that draws the underline and tests clicks, so the next run
	// starts exactly where this one ends.
	reading.last_width = drawn_width(run.text, reading.big);
	reading.x += reading.last_width;
	if (link && has_ref && has_title)
		enc_links.push_back({ref, title, enc_last_page});
	page->texts.push_back(std::move(run));
}

// Adds a picture to the open page. A plain "image" gives its texture corners and its size in
// pixels; the other kinds pick a square tile out of a sheet. Parameters not given keep the values
// of the picture before, whereas mouseover, xposupdate and yposupdate start afresh for each
// element.
void read_image(const xmlNode *node, const char *kind)
{
	const bool tiled = !same_name(kind, "image");
	int xposupdate = 1, yposupdate = 1;
	uint8_t mouseover = 0;
	// For a plain picture "v" and "vend" are stored as 1 minus the value, so v="0" becomes 1.0;
	// the corners of a tile are computed further down and are not turned over.
	for (const xmlAttr *a = node->properties; a; a = a->next) {
		const xmlChar *raw = a->children ? a->children->content : nullptr;
		const char *value = raw ? reinterpret_cast<const char *>(raw) : "";
		const char *name = reinterpret_cast<const char *>(a->name);
		if (same_name(name, "name"))
			reading.name = latin1(raw);
		else if (same_name(name, "x"))
			reading.x = atoi(value);
		else if (same_name(name, "y"))
			reading.y = atoi(value);
		else if (same_name(name, "mouseover"))
			mouseover = static_cast<uint8_t>(atoi(value));
		else if (same_name(name, "xposupdate"))
			xposupdate = atoi(value);
		else if (same_name(name, "yposupdate"))
			yposupdate = atoi(value);
		else if (!tiled && same_name(name, "u"))
			reading.u_start = static_cast<float>(atof(value));
		else if (!tiled && same_name(name, "v"))
			reading.v_start = 1.0f - static_cast<float>(atof(value));
		else if (!tiled && same_name(name, "uend"))
			reading.u_end = static_cast<float>(atof(value));
		else if (!tiled && same_name(name, "vend"))
			reading.v_end = 1.0f - static_cast<float>(atof(value));
		else if (!tiled && same_name(name, "xlen"))
			reading.xlen = atoi(value);
		else if (!tiled && same_name(name, "ylen"))
			reading.ylen = atoi(value);
		else if (tiled && same_name(name, "isize"))
			reading.isize = atoi(value);
		else if (tiled && same_name(name, "tsize"))
			reading.tsize = atoi(value);
		else if (tiled && same_name(name, "tid"))
			reading.tid = atoi(value);
		else if (tiled && same_name(name, "size"))
			reading.size = atoi(value);
	}
	float width = static_cast<float>(reading.xlen), height = static_cast<float>(reading.ylen);
	// This test also keeps per_row at 1 or more, so the divisions below cannot be by zero.
	// Attributes already read, such as x and y, stay in force even when the picture is dropped.
	if (tiled) {
		// An empty tile grid shows nothing.
		if (reading.tsize <= 0 || reading.tsize > reading.isize)
			return;
		// With isize 256, tsize 64 and tid 5 there are 4 tiles in a row and f is 0.25; tile 5 is
		// column 1, row 1, so u and v both run from 0.25 to 0.5. A size of 50 then shows it 32
		// pixels wide and high.
		const int per_row = reading.isize / reading.tsize;
		const float f = static_cast<float>(reading.tsize) / static_cast<float>(reading.isize);
		reading.u_start = f * static_cast<float>(reading.tid % per_row);
		reading.v_start = f * static_cast<float>(reading.tid / per_row);
		reading.u_end = reading.u_start + f;
		reading.v_end = reading.v_start + f;
		width = height = static_cast<float>(reading.tsize) * static_cast<float>(reading.size) / 100.0f;
	}
	enc_page *page = open_page();
	enc_image image = {};
	image.texture = load_texture_cached(reading.name.c_str(), 0);
	image.mouseover = mouseover;
	image.u_start = reading.u_start;
	image.v_start = reading.v_start;
	image.u_end = reading.u_end;
	image.v_end = reading.v_end;
	// A mouseover picture takes the rectangle of the picture just before it and does not advance
	// the cursor; draw_images shows it in place of that one, so the two must stay neighbours in
	// the list.
	if (mouseover) {
		if (!page->images.empty()) {
			const enc_image &before = page->images.back();
			image.left = before.left;
			image.top = before.top;
			image.right = before.right;
			image.bottom = before.bottom;
		}
	} else {
		image.left = reading.x;
		image.top = reading.y;
		image.right = static_cast<int>(static_cast<float>(reading.x) + width);
		image.bottom = static_cast<int>(static_cast<float>(reading.y) + height);
		if (xposupdate)
			reading.x = image.right;
		// The cursor ends one text line above the picture's bottom, so text beside it sits on its
		// last line. From y 2, a height of 64 with small text gives 2 + 64 - 15 = 51, and a
		// following "nl" brings it to 66, the bottom edge.
		if (yposupdate)
			reading.y = static_cast<int>(static_cast<float>(reading.y) + height -
						     static_cast<float>(line_height(reading.big)));
	}
	page->images.push_back(image);
}

// Handles one element; false when the rest of its level is not read.
bool read_element(const xmlNode *node)
{
	const char *name = reinterpret_cast<const char *>(node->name);
	if (same_name(name, "Page")) {
		if (enc_last_page + 1 >= ENC_MAX_PAGES) {
			LOG_ERROR("Too many Enc Pages, limit of %d hit", ENC_MAX_PAGES);
			return false;
		}
		enc_page &page = enc_pages[++enc_last_page];
		// The cursor goes back to the top left for the new page, but the colour, text size and
		// picture parameters carry over from the page before.
		page = enc_page();
		// libxml2 returns an allocated copy, or null without the attribute; latin1 makes its own
		// copy, after which this one is released.
		xmlChar *page_name = xmlGetProp(node, BAD_CAST "name");
		page.name = latin1(page_name);
		xmlFree(page_name);
		reading.x = reading.y = 2;
		return true;
	}
	if (same_name(name, "Size")) {
		reading.big = same_name(element_text(node).c_str(), "Big") ? 1 : 0;
		return true;
	}
	if (same_name(name, "Color")) {
		read_color(node);
		return true;
	}
	// Size and colour may be set before any page; what follows places something or moves the
	// cursor, and is ignored until a page is open.
	if (!open_page())
		return true;
	if (same_name(name, "Text"))
		read_text(node, false);
	else if (same_name(name, "link"))
		read_text(node, true);
	else if (same_name(name, "nl")) {
		reading.x = 2;
		reading.y += line_height(reading.big);
	} else if (same_name(name, "nlkx")) {
		// Starts the next line under the start of the latest run. A run 40 wide drawn at x 10
		// leaves x at 50, and this brings it back to 10.
		reading.y += line_height(reading.big);
		reading.x -= reading.last_width;
	} else if (same_name(name, "pos")) {
		for (const xmlAttr *a = node->properties; a; a = a->next) {
			const char *value = a->children ? reinterpret_cast<const char *>(a->children->content) : "";
			if (same_name(reinterpret_cast<const char *>(a->name), "x"))
				reading.x = atoi(value);
			else if (same_name(reinterpret_cast<const char *>(a->name), "y"))
				reading.y = atoi(value);
		}
	} else if (same_name(name, "image") || same_name(name, "simage") || same_name(name, "ddsimage"))
		read_image(node, name);
	return true;
}

// Every element of a level and, after each, its children; false when the
// page table is full.
bool read_category_nodes(const xmlNode *node)
{
	for (; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (!read_element(node))
			return false;
		// The length is the lowest cursor position reached on the page, not the last one, since
		// "pos" may move the cursor back up. The scroll bar takes its range from it.
		enc_page *page = open_page();
		if (page && reading.y > page->length)
			page->length = reading.y;
		if (!read_category_nodes(node->children))
			return false;
	}
	return true;
}

// False means the file could not be read as XML. Running out of room for pages still counts as
// read, so read_category does not then load the English file on top.
bool read_category_file(const char *path)
{
	xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NONET);
	if (!doc)
		return false;
	read_category_nodes(xmlDocGetRootElement(doc));
	xmlFreeDoc(doc);
	return true;
}

// One category: its file in the current language, else in English.
bool read_category(const std::string &name)
{
	char path[100];
	// A path that does not fit the buffer is not tried, as a cut path could name another file; it
	// goes on to the English one.
	if (snprintf(path, sizeof(path), "languages/%s/Encyclopedia/%s.xml", lang, name.c_str()) <
		    static_cast<int>(sizeof(path)) &&
	    read_category_file(path))
		return true;
	if (snprintf(path, sizeof(path), "languages/en/Encyclopedia/%s.xml", name.c_str()) >=
	    static_cast<int>(sizeof(path))) {
		LOG_ERROR("Encyclopedia category name too long: [%s]", name.c_str());
		return false;
	}
	return read_category_file(path);
}

// The categories of a level of the index, and those below them; a
// category that cannot be read ends its level.
void read_index_nodes(const xmlNode *node)
{
	for (; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (is_named(node, "Category")) {
			const std::string name = element_text(node);
			if (enc_categories.size() >= ENC_MAX_CATEGORIES) {
				LOG_ERROR("Too many encyclopedia categories, [%s] skipped", name.c_str());
			} else {
				// The name is listed before its file is read, so it stays in the list even when
				// reading fails.
				enc_categories.push_back(name);
				if (!read_category(name))
					return;
			}
		}
		read_index_nodes(node->children);
	}
}

// Every slot is emptied, not just those in use, which also frees the texts and pictures the pages
// held.
void clear_pages()
{
	for (int i = 0; i < ENC_MAX_PAGES; i++)
		enc_pages[i] = enc_page();
	enc_last_page = -1;
}

bool page_exists(int page)
{
	return page >= 0 && page <= enc_last_page;
}

// ---- the page view ----

void set_scroll_for(page_view *view, int page, int pos)
{
	const int length = page_exists(page) ? enc_pages[page].length : 0;
	vscrollbar_set_bar_len(view->window_id, view->scroll_id, length);
	vscrollbar_set_pos(view->window_id, view->scroll_id, pos);
}

// A negative answer from the scroll bar counts as the top, so the page is not drawn shifted
// downwards.
int scroll_pos(const page_view *view)
{
	const int pos = vscrollbar_get_pos(view->window_id, view->scroll_id);
	return pos < 0 ? 0 : pos;
}

// Draws the three 20-pixel cells at the bottom right: back, home and forward. The two arrows
// appear only when history has a step in that direction. click_page_view tests the same places by
// its own numbers, so both must be changed together.
void draw_history_cells(const page_view *view, int w, int h)
{
	// Plain lines need texturing off; it is put back at the end for the text and pictures drawn
	// afterwards.
	glDisable(GL_TEXTURE_2D);
	glColor3fv(frame_colour);
	glBegin(GL_LINES);
	glVertex2i(w - 80, h - 20);
	glVertex2i(w, h - 20);
	for (int x : {w - 80, w - 60, w - 40}) {
		glVertex2i(x, h - 20);
		glVertex2i(x, h);
	}
	glEnd();
	if (view->history_pos > 0) {
		glBegin(GL_LINE_STRIP);
		glVertex2i(w - 64, h - 16);
		glVertex2i(w - 76, h - 10);
		glVertex2i(w - 64, h - 4);
		glEnd();
	}
	glBegin(GL_LINE_STRIP);
	glVertex2i(w - 56, h - 4);
	glVertex2i(w - 50, h - 16);
	glVertex2i(w - 44, h - 4);
	glEnd();
	if (view->history_pos < view->history_last) {
		glBegin(GL_LINE_STRIP);
		glVertex2i(w - 36, h - 16);
		glVertex2i(w - 24, h - 10);
		glVertex2i(w - 36, h - 4);
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
}

// The right and bottom edges are outside, so two links that touch are not both hit at their common
// edge.
bool inside(int x, int y, int left, int top, int right, int bottom)
{
	return x >= left && x < right && y >= top && y < bottom;
}

int run_width(const enc_text &t)
{
	return drawn_width(t.text, t.big);
}

void draw_texts(const enc_page &page, int s, int height, int mx, int my)
{
	for (const enc_text &t : page.texts) {
		// A line is shown whole or not at all: once scrolling brings its top to 0 or above it is
		// dropped. A line at y 2 disappears at scroll position 2.
		const int y = t.y - s;
		if (y <= 0 || y >= height - 30)
			continue;
		const int lh = line_height(t.big);
		const int width = run_width(t);
		if (t.is_link) {
			glDisable(GL_TEXTURE_2D);
			glColor3f(0.5f, 0.5f, 0.5f);
			glBegin(GL_LINES);
			glVertex2i(t.x, y + lh);
			glVertex2i(t.x + width, y + lh);
			glEnd();
			glEnable(GL_TEXTURE_2D);
		}
		// The link under the pointer takes a highlight colour instead of its own, over the same
		// rectangle a click is tested against.
		if (t.is_link && inside(mx, my, t.x, y, t.x + width, y + lh))
			glColor3f(0.3f, 0.6f, 1.0f);
		else
			glColor3f(t.r, t.g, t.b);
		const unsigned char *text = reinterpret_cast<const unsigned char *>(t.text.c_str());
		if (t.big)
			draw_string(t.x, y, text, 1);
		else
			draw_string_small(t.x, y, text, 1);
	}
}

// Takes the scroll position off both edges, since pictures are stored in page coordinates.
void draw_image(const enc_image &image, int s)
{
	bind_texture(image.texture);
	glBegin(GL_QUADS);
	glTexCoord2f(image.u_start, image.v_start);
	glVertex2i(image.left, image.top - s);
	glTexCoord2f(image.u_start, image.v_end);
	glVertex2i(image.left, image.bottom - s);
	glTexCoord2f(image.u_end, image.v_end);
	glVertex2i(image.right, image.bottom - s);
	glTexCoord2f(image.u_end, image.v_start);
	glVertex2i(image.right, image.top - s);
	glEnd();
}

// The pictures' transparent parts show the page.
void draw_images(const enc_page &page, int s, int height, int mx, int my)
{
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	// The colour last set for a text would otherwise tint the pictures.
	glColor3f(1.0f, 1.0f, 1.0f);
	for (size_t i = 0; i < page.images.size(); i++) {
		const enc_image &image = page.images[i];
		// A mouseover picture is not drawn in its own turn. Others must fit entirely between the
		// top and the limit 40 above the window's bottom, or they are left out whole.
		if (image.mouseover || image.top - s <= 0 || image.bottom - s >= height - 40)
			continue;
		const bool over = inside(mx, my, image.left, image.top - s, image.right, image.bottom - s);
		if (over && i + 1 < page.images.size() && page.images[i + 1].mouseover)
			draw_image(page.images[i + 1], s);
		else
			draw_image(image, s);
	}
	glDisable(GL_BLEND);
}

// ---- the encyclopedia tab ----

bool bookmarked(int item)
{
	return std::find(enc_bookmarks.begin(), enc_bookmarks.end(), item) != enc_bookmarks.end();
}

// The first searchable title that opens the current page, -1 when none.
int current_page_item()
{
	const int page = encyclopedia_view.current_page;
	if (!page_exists(page))
		return -1;
	for (size_t i = 0; i < enc_search_items.size(); i++)
		if (same_name(enc_search_items[i].target.c_str(), enc_pages[page].name.c_str()))
			return static_cast<int>(i);
	return -1;
}

// Writes the menu anew as its fixed lines, then a separator and the bookmarks when there are some.
// It must be called after each change to enc_bookmarks, because a chosen line is turned into a
// bookmark by its position.
void rebuild_bookmark_lines()
{
	if (enc_menu_id < 0)
		return;
	std::string text = cm_encycl_base_str;
	if (!enc_bookmarks.empty()) {
		text += "\n--";
		for (int b : enc_bookmarks)
			text += "\n" + enc_search_items[static_cast<size_t>(b)].title;
	}
	cm_replace_lines(static_cast<size_t>(enc_menu_id), text.c_str(), encyclopedia_menu_choice);
}

// Shows the page of a searchable title without adding to the history. The index serves the message
// alone; the item is the position in enc_search_items.
void open_item(size_t index, size_t item)
{
	if (item >= enc_search_items.size())
		return;
	const int page = find_enc_page(enc_search_items[item].target.c_str());
	if (page < 0) {
		fprintf(stderr, "Weird, open_page(%lu) not found. [%s]\n", static_cast<unsigned long>(index),
			enc_search_items[item].title.c_str());
		return;
	}
	show_page(&encyclopedia_view, page);
}

int results_menu_choice(window_record *, int, int, int, int option)
{
	if (option >= 0 && static_cast<size_t>(option) < enc_results.size())
		open_item(static_cast<size_t>(option), static_cast<size_t>(enc_results[static_cast<size_t>(option)]));
	return 1;
}

void search_entered(const char *text, void *)
{
	// Kept for the menu's repeat line, whether or not the search finds something.
	enc_last_search = text;
	encyclopedia_search(text);
}

void open_search_popup()
{
	if (encyclopedia_win < 0)
		return;
	// The popup is set up afresh at each opening, then placed at the pointer. The offsets are
	// relative to the window: a pointer at 300 with the window at 100 gives 200.
	ipu_clear(&enc_search_popup);
	ipu_init(&enc_search_popup, encyclopedia_win, search_popup_width, -1, search_chars, 1, nullptr, search_entered);
	window_record *win = get_window_record(encyclopedia_win);
	if (win) {
		enc_search_popup.offset_x = mouse_x - win->screen_x;
		enc_search_popup.offset_y = mouse_y - win->screen_y;
	}
	ipu_show(&enc_search_popup, encycl_search_prompt_str);
}

int encyclopedia_display(window_record *win)
{
	int shown = draw_page_view(&encyclopedia_view, win);
	// The menu only raises the flag; the search runs here, after the menu's handler has returned,
	// because it may open a menu of its own. The flag is dropped even when there is no earlier
	// text.
	if (enc_repeat_search && !enc_last_search.empty())
		encyclopedia_search(enc_last_search.c_str());
	enc_repeat_search = 0;
	if (enc_show_tooltip)
		draw_tooltip(enc_tooltip, 0, win->height + 10);
	enc_show_tooltip = 0;
	return shown;
}

int encyclopedia_click(window_record *win, int mx, int my, uint32_t flags)
{
	return click_page_view(&encyclopedia_view, win, mx, my, flags);
}

int encyclopedia_mouseover(window_record *, int, int)
{
	enc_show_tooltip = 1;
	return 0;
}

int encyclopedia_key(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	// The typed character is preferred, with the low 16 bits of the key as a fallback. Values of
	// 256 and more become 0, which keeps tolower within the range it accepts.
	const uint32_t typed = keypad_key_to_char(unicode ? unicode : key & 0xffff);
	const int ch = typed < 256 ? tolower(static_cast<int>(typed)) : 0;
	if (ch == '/' || keypad_key_to_char(key & 0xffff) == '/' || key == K_MARKFILTER) {
		open_search_popup();
		return 1;
	}
	return 0;
}

// The special page a page is reached from within max_trace_steps steps
// back along the first link that targets each page (first_link, by page;
// -1 when none), -1 when none is; a page's root is worked out once.
int trace_root(const std::vector<enc_link> &links, const std::vector<int> &first_link, int start,
	       const int special[3], std::vector<int> *roots)
{
	const int unknown = -2;
	// -2 marks a page not yet worked out, because -1 is already a result: no special page was
	// reached.
	if (page_exists(start) && (*roots)[static_cast<size_t>(start)] != unknown)
		return (*roots)[static_cast<size_t>(start)];
	// If page A is first linked from B, and B from the index, the walk goes A, B, index and
	// returns the index page after two steps. Two pages linking to each other end at the step
	// limit with -1.
	int page = start, root = -1;
	for (int step = 0;; step++) {
		if (page >= 0 && (page == special[0] || page == special[1] || page == special[2])) {
			root = page;
			break;
		}
		if (step == max_trace_steps || !page_exists(page) || first_link[static_cast<size_t>(page)] < 0)
			break;
		page = links[static_cast<size_t>(first_link[static_cast<size_t>(page)])].page;
	}
	// Only the starting page is remembered. Pages passed on the way had fewer steps left, so the
	// result found here need not be theirs.
	if (page_exists(start))
		(*roots)[static_cast<size_t>(start)] = root;
	return root;
}

} // namespace

// ---- loading ----

int find_enc_page(const char *name)
{
	if (!name)
		return -1;
	for (int i = 0; i <= enc_last_page; i++)
		if (same_name(enc_pages[i].name.c_str(), name))
			return i;
	return -1;
}

void load_encyclopedia_file(const char *path)
{
	// XML_PARSE_NONET keeps libxml2 from fetching anything over the network.
	xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NONET);
	// Nothing has been cleared yet, so with an unreadable index the pages already loaded stay
	// usable.
	if (!doc) {
		LOG_ERROR("Unable to read the encyclopedia index [%s]", path);
		return;
	}
	enc_categories.clear();
	clear_pages();
	// Histories hold page numbers that mean something else after the reload, so the help and
	// skills tabs are reset along with this view.
	reset_page_view_history(&encyclopedia_view);
	encyclopedia_view.current_page = 0;
	reset_help_history();
	reset_skills_history();
	read_index_nodes(xmlDocGetRootElement(doc));
	xmlFreeDoc(doc);
}

void free_encyclopedia()
{
	clear_pages();
	enc_categories.clear();
	enc_links.clear();
	// The bookmarks and the results name searchable titles: they go with them.
	enc_search_items.clear();
	enc_bookmarks.clear();
	enc_results.clear();
	enc_last_search.clear();
	rebuild_bookmark_lines();
}

void reload_encyclopedia()
{
	if (tab_help.window_id >= 0)
		hide_window(tab_help.window_id);
	// Has to come before the load, which clears pages and categories itself but only adds to
	// enc_links; links of the former pages would otherwise remain.
	free_encyclopedia();
	char path[100];
	safe_snprintf(path, sizeof(path), "languages/%s/Encyclopedia/index.xml", lang);
	load_encyclopedia_file(path);
	toggle_window_tab(&tab_help, 3);
}

int cmd_reload_encyclopedia(char *, int)
{
	reload_encyclopedia();
	return 1;
}

// Makes the searchable titles from the links whose page traces back to the index. Links are
// grouped by title without regard to case. A title with one target is listed as it is, one with
// two to nine as "title (target)" for each, and one with ten or more not at all.
std::vector<enc_search_item> build_search_items(const std::vector<enc_link> &links, int help_page,
						int skills_page, int index_page)
{
	std::vector<enc_search_item> items;
	// Needed because trace_root answers -1 for a page it cannot trace, which would equal a missing
	// index page and let every such link through.
	if (index_page < 0)
		return items;
	const int special[3] = {help_page, skills_page, index_page};
	const size_t pages = static_cast<size_t>(enc_last_page + 1);
	std::vector<int> roots(pages, -2);
	// The first link to each name, then to each page; a link's target is
	// named by that first link (the same name without regard to case, the
	// same number).
	std::vector<int> target_id(links.size());
	std::unordered_map<std::string, int> first_by_name;
	// try_emplace leaves an existing entry alone, so equal names share the number of their first
	// link: targets "Iron", "iron", "Gold" give 0, 0, 2. Comparing targets below is then a
	// comparison of integers.
	first_by_name.reserve(pages);
	for (size_t i = 0; i < links.size(); i++)
		target_id[i] = first_by_name.try_emplace(lower(links[i].target), static_cast<int>(i)).first->second;
	std::vector<int> first_link(pages, -1);
	for (size_t p = 0; p < pages; p++) {
		auto found = first_by_name.find(lower(enc_pages[p].name));
		if (found != first_by_name.end())
			first_link[p] = found->second;
	}
	// The searchable links grouped by title, the groups in the order of
	// their first link.
	std::unordered_map<std::string, int> group_of;
	group_of.reserve(links.size());
	std::vector<int> group_of_link(links.size(), -1);
	std::vector<size_t> group_sizes;
	// What is traced is the page the link stands on, not the one it leads to.
	for (size_t i = 0; i < links.size(); i++) {
		if (trace_root(links, first_link, links[i].page, special, &roots) != index_page)
			continue;
		auto found = group_of.try_emplace(lower(links[i].title), static_cast<int>(group_sizes.size()));
		if (found.second)
			group_sizes.push_back(0);
		group_of_link[i] = found.first->second;
		group_sizes[static_cast<size_t>(found.first->second)]++;
	}
	// The links of each group together, in list order.
	std::vector<size_t> group_start(group_sizes.size() + 1, 0);
	// Running sums of the sizes: groups of 2, 1 and 3 links start at 0, 2 and 3, and the last
	// value, 6, is the total.
	for (size_t g = 0; g < group_sizes.size(); g++)
		group_start[g + 1] = group_start[g] + group_sizes[g];
	std::vector<size_t> grouped(group_start.back());
	// The next free place of each group. Going through the links in order fills each group in that
	// same order.
	std::vector<size_t> filled(group_start.begin(), group_start.end() - 1);
	for (size_t i = 0; i < links.size(); i++)
		if (group_of_link[i] >= 0)
			grouped[filled[static_cast<size_t>(group_of_link[i])]++] = i;
	items.reserve(grouped.size());
	std::vector<size_t> targets;
	for (size_t g = 0; g < group_sizes.size(); g++) {
		// The group's different targets, as far as the tenth.
		targets.clear();
		for (size_t k = group_start[g]; k < group_start[g + 1]; k++) {
			const size_t i = grouped[k];
			bool seen = false;
			for (size_t t : targets)
				seen = seen || target_id[t] == target_id[i];
			if (seen)
				continue;
			targets.push_back(i);
			if (targets.size() >= max_title_targets)
				break;
		}
		// Reaching the limit drops the title altogether instead of listing its first targets.
		if (targets.size() >= max_title_targets)
			continue;
		if (targets.size() == 1) {
			items.push_back({links[targets[0]].target, links[targets[0]].title, index_page});
			continue;
		}
		for (size_t i : targets) {
			std::string shown;
			shown.reserve(links[i].title.size() + links[i].target.size() + 3);
			shown.append(links[i].title).append(" (").append(links[i].target).append(")");
			items.push_back({links[i].target, std::move(shown), index_page});
		}
	}
	return items;
}

// ---- the page view ----

void reset_page_view_history(page_view *view)
{
	memset(view->history, 0, sizeof(view->history));
	view->history_pos = view->history_last = 0;
}

// Gives the view a bar along the right edge that stops 20 pixels short of the bottom, where the
// history cells are. Its range comes from the current page, so that must be set before the call.
void add_page_scroll_bar(page_view *view, window_record *win)
{
	const int page = view->current_page;
	view->scroll_id = vscrollbar_add_full(win->slot, widget_id_counter++, nullptr, win->width - 20, 0, 20, win->height - 20, 0,
					      1.0f, frame_colour[0], frame_colour[1], frame_colour[2], 0, 15,
					      page_exists(page) ? enc_pages[page].length : 0);
}

// Opens a page as a new step of the history, with the entries ahead of the current one discarded.
// When the history is full the oldest entry falls out.
void open_page_with_history(page_view *view, int page)
{
	// Read first, because set_scroll_for below moves the bar to the top of the new page.
	const int left_scroll = scroll_pos(view);
	if (view->history_pos < ENC_HISTORY_SIZE - 1)
		view->history_pos++;
	else
		memmove(view->history, view->history + 1, sizeof(view->history[0]) * (ENC_HISTORY_SIZE - 1));
	view->history[view->history_pos].page = page;
	view->history[view->history_pos].scroll = 0;
	// In both cases the entry before the new one is the page being left: either the position moved
	// up by one, or the entries moved down by one.
	view->history[view->history_pos - 1].scroll = left_scroll;
	view->history_last = view->history_pos;
	view->current_page = page;
	set_scroll_for(view, page, 0);
}

// Changes the page without touching the history, unlike open_page_with_history.
void show_page(page_view *view, int page)
{
	view->current_page = page;
	set_scroll_for(view, page, 0);
}

namespace
{

// Stores how far the page being left was scrolled, then restores the other entry's place. It
// checks no bounds: history_back and history_forward do that before calling.
void move_in_history(page_view *view, int step)
{
	view->history[view->history_pos].scroll = scroll_pos(view);
	view->history_pos += step;
	const enc_history_entry &entry = view->history[view->history_pos];
	view->current_page = entry.page;
	set_scroll_for(view, entry.page, entry.scroll);
}

} // namespace

void history_back(page_view *view)
{
	if (view->history_pos > 0)
		move_in_history(view, -1);
}

void history_forward(page_view *view)
{
	if (view->history_pos < view->history_last)
		move_in_history(view, 1);
}

// Going home is a new step, so back returns from it; when the home page is already shown nothing
// is added.
void history_home(page_view *view)
{
	if (view->current_page != view->home_page)
		open_page_with_history(view, view->home_page);
}

int draw_page_view(page_view *view, window_record *win)
{
	const int w = win->width, h = win->height;
	draw_history_cells(view, w, h);
	// With no page to show, the history cells are drawn alone.
	if (!page_exists(view->current_page))
		return 1;
	const enc_page &page = enc_pages[view->current_page];
	const int s = scroll_pos(view);
	const int mx = mouse_x - win->screen_x, my = mouse_y - win->screen_y;
	draw_texts(page, s, h, mx, my);
	draw_images(page, s, h, mx, my);
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

namespace
{

// Looks up the home page by name and starts a history of that one entry. A name that is not found
// gives -1, and the view then shows no page.
void go_home(home_page_tab *tab)
{
	page_view *view = tab->view;
	view->home_page = view->current_page = find_enc_page(tab->home_name);
	view->history[0].page = view->home_page;
	view->history[0].scroll = 0;
	view->history_pos = view->history_last = 0;
}

} // namespace

void fill_home_page_tab(home_page_tab *tab, int window_id, window_plain_handler display, window_click_handler click)
{
	window_record *win = get_window_record(window_id);
	if (!win)
		return;
	tab->view->window_id = window_id;
	tab->find_home = false;
	// Comes before the scroll bar is added, which takes its length from the current page.
	go_home(tab);
	set_window_handler(window_id, QVW_ON_DISPLAY, display);
	set_window_handler(window_id, QVW_ON_CLICK, click);
	add_page_scroll_bar(tab->view, win);
}

// Drops page numbers that no longer hold. The new home page is not looked up here but when the tab
// is next drawn; without a window the lookup is left to fill_home_page_tab.
void forget_home_page(home_page_tab *tab, int window_id)
{
	reset_page_view_history(tab->view);
	tab->view->home_page = tab->view->current_page = -1;
	tab->find_home = window_id >= 0;
}

int draw_home_page_tab(home_page_tab *tab, window_record *win)
{
	if (tab->find_home) {
		tab->find_home = false;
		go_home(tab);
		// go_home sets only the page numbers; this gives the existing scroll bar the new page's
		// length and puts it at the top.
		show_page(tab->view, tab->view->current_page);
	}
	return draw_page_view(tab->view, win);
}

int click_page_view(page_view *view, window_record *win, int mx, int my, uint32_t flags)
{
	const int w = win->width, h = win->height;
	// In a window 400 wide, x 321 to 339 is back, 340 to 359 is home, and 360 onwards is forward.
	if (my >= h - 19 && my <= h - 1 && mx >= w - 79) {
		if (mx < w - 60)
			history_back(view);
		else if (mx < w - 40)
			history_home(view);
		else
			history_forward(view);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_UP) {
		vscrollbar_scroll_up(view->window_id, view->scroll_id);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		vscrollbar_scroll_down(view->window_id, view->scroll_id);
		return 1;
	}
	if (!page_exists(view->current_page))
		return 1;
	// Runs are stored in page coordinates, so the scroll position is taken off before comparing
	// with the pointer, as draw_texts does.
	const int s = scroll_pos(view);
	for (const enc_text &t : enc_pages[view->current_page].texts) {
		if (!t.is_link || !inside(mx, my, t.x, t.y - s, t.x + run_width(t), t.y - s + line_height(t.big)))
			continue;
		if (strncasecmp(t.target.c_str(), "http://", 7) == 0) {
			open_web_link(t.target.c_str());
			return 1;
		}
		const int page = find_enc_page(t.target.c_str());
		if (page >= 0)
			open_page_with_history(view, page);
		return 1;
	}
	return 1;
}

// ---- the encyclopedia tab ----

void encyclopedia_search(const char *text)
{
	// Only ASCII letters are folded, so accented letters must be typed in the case the title has.
	const std::string wanted = lower(text ? text : "");
	enc_results.clear();
	for (size_t i = 0; i < enc_search_items.size() && enc_results.size() < ENC_MAX_RESULTS; i++)
		if (lower(enc_search_items[i].title).find(wanted) != std::string::npos)
			enc_results.push_back(static_cast<int>(i));
	if (enc_results.empty())
		return;
	if (enc_results.size() == 1) {
		open_item(0, static_cast<size_t>(enc_results[0]));
		return;
	}
	// The lines differ for each search, so the earlier results menu is destroyed before its number
	// is replaced.
	if (enc_results_menu_id >= 0)
		cm_destroy(static_cast<size_t>(enc_results_menu_id));
	std::string lines;
	for (int r : enc_results)
		lines += (lines.empty() ? "" : "\n") + enc_search_items[static_cast<size_t>(r)].title;
	enc_results_menu_id = static_cast<int>(cm_create(lines.c_str(), results_menu_choice));
	cm_open_menu(static_cast<size_t>(enc_results_menu_id), encyclopedia_win, -1);
}

int encyclopedia_menu_choice(window_record *, int, int, int, int option)
{
	const int item = current_page_item();
	switch (option) {
	case 0:
		if (enc_index_page >= 0)
			show_page(&encyclopedia_view, enc_index_page);
		break;
	case 1:
		open_search_popup();
		break;
	case 2:
		enc_repeat_search = 1;
		break;
	case 3:
		if (item >= 0 && enc_bookmarks.size() < ENC_MAX_BOOKMARKS && !bookmarked(item)) {
			enc_bookmarks.push_back(item);
			rebuild_bookmark_lines();
		}
		break;
	case 4:
		if (item >= 0 && bookmarked(item)) {
			enc_bookmarks.erase(std::find(enc_bookmarks.begin(), enc_bookmarks.end(), item));
			rebuild_bookmark_lines();
		}
		break;
	case 5:
		enc_bookmarks.clear();
		rebuild_bookmark_lines();
		break;
	default: {
		// Line 6 is the separator, the bookmarks follow.
		const size_t b = static_cast<size_t>(option - 7);
		if (option >= 7 && b < enc_bookmarks.size())
			open_item(b, static_cast<size_t>(enc_bookmarks[b]));
		break;
	}
	}
	return 1;
}

// Greys the lines that would do nothing now: repeating without an earlier text, adding when the
// page has no title, is already marked or the list is full, removing what is not marked, and
// clearing an empty list.
void encyclopedia_menu_pre_open(window_record *, int, int, int, window_record *)
{
	const size_t id = static_cast<size_t>(enc_menu_id);
	const int item = current_page_item();
	cm_set_greyed(id, 2, enc_last_search.empty());
	cm_set_greyed(id, 3, item < 0 || bookmarked(item) || enc_bookmarks.size() >= ENC_MAX_BOOKMARKS);
	cm_set_greyed(id, 4, item < 0 || !bookmarked(item));
	cm_set_greyed(id, 5, enc_bookmarks.empty());
}

void init_encyclopedia_window()
{
	window_record *win = get_window_record(encyclopedia_win);
	if (!win)
		return;
	encyclopedia_view.window_id = encyclopedia_win;
	encyclopedia_view.home_page = 0;
	set_window_handler(encyclopedia_win, QVW_ON_DISPLAY, reinterpret_cast<window_handler>(encyclopedia_display));
	set_window_handler(encyclopedia_win, QVW_ON_CLICK, reinterpret_cast<window_handler>(encyclopedia_click));
	add_page_scroll_bar(&encyclopedia_view, win);
	// Fewer than two pages counts as a failed load: the player is told, and the window is left
	// without key handler, menu or search.
	if (enc_last_page < 1) {
		append_chat_text_colored(chat_color::red1, CHAT_SERVER, encyclerror_str, -1);
		return;
	}
	set_window_handler(encyclopedia_win, QVW_ON_MOUSEOVER, reinterpret_cast<window_handler>(encyclopedia_mouseover));
	set_window_handler(encyclopedia_win, QVW_ON_KEY, reinterpret_cast<window_handler>(encyclopedia_key));
	// When the window is made again while its menu is still valid, the menu is attached to the new
	// window and the titles are not rebuilt, as enc_links was emptied the first time.
	if (enc_menu_id >= 0 && cm_is_valid(static_cast<size_t>(enc_menu_id))) {
		cm_attach_window(static_cast<size_t>(enc_menu_id), encyclopedia_win);
		return;
	}
	enc_menu_id = static_cast<int>(cm_create(cm_encycl_base_str, encyclopedia_menu_choice));
	cm_set_pre_open_handler(static_cast<size_t>(enc_menu_id), encyclopedia_menu_pre_open);
	cm_attach_window(static_cast<size_t>(enc_menu_id), encyclopedia_win);
	ipu_init(&enc_search_popup, encyclopedia_win, search_popup_width, -1, search_chars, 1, nullptr, search_entered);
	// The special pages must be known before the titles are built, since tracing stops at them.
	enc_help_page = find_enc_page("HelpPage");
	enc_skills_page = find_enc_page("newskills");
	enc_index_page = find_enc_page("index");
	enc_search_items = build_search_items(enc_links, enc_help_page, enc_skills_page, enc_index_page);
	// The titles hold their own copies of the strings, so the links are no longer needed.
	enc_links.clear();
}
