/*
 * Draws an XML help document in a tabbed window and answers clicks on it. Each draw walks the
 * whole tree again, and read_element takes the tags in document order as orders to a pen whose
 * tab, page, place, size and colour are kept in the globals between elements. The walk also finds
 * n_tabs and max_pages, which the click handler relies on, so a draw has to come before useful
 * clicks. A click only changes selected_tab and cur_page, and the next draw shows the result.
 */
#include "map_editor/help_window.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <GL/gl.h>
#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "map_editor/window_manager.h"
#include "render/font.h"

xmlDoc *help_doc = nullptr;
// Negative until display_help_window has created the window.
int help_window_win = -1;
int selected_tab = 0;
int cur_page = 0;
// The last page number, not a count: pages run from 0 to max_pages.
int max_pages = 0;
int n_tabs = 0;
int tab_read = 0;
int page_read = 0;
char tab_name[20];
int help_x = 5;
int help_y = 25;
double help_zoom = 0.7;
float help_r = 1.0f, help_g = 1.0f, help_b = 1.0f;

namespace
{

const char help_file[] = "editeur_help.xml";
const int HELP_PATH_CHARS = 126;
const int WINDOW_X = 20;
const int WINDOW_Y = 20;
const double START_ZOOM = 0.7;
const int LINE_HEIGHT = 18;
const int GLYPH_WIDTH = 11;
const int PAGE_X = 5;
const int PAGE_Y = 25;
const float LINE_R = 0.77f, LINE_G = 0.57f, LINE_B = 0.39f;

struct named_colour {
	const char *name;
	float r, g, b;
};

const float HALF = 128.0f / 255.0f;
const float SILVER = 192.0f / 255.0f;
const named_colour colours[] = {
	{"silver", SILVER, SILVER, SILVER}, {"grey", HALF, HALF, HALF}, {"maroon", HALF, 0, 0},
	{"green", 0, HALF, 0}, {"navy", 0, 0, HALF}, {"olive", HALF, HALF, 0}, {"purple", HALF, 0, HALF},
	{"teal", 0, HALF, HALF}, {"gold", 1.0f, 0.8f, 0.6f}, {"white", 1, 1, 1}, {"black", 0, 0, 0},
	{"red", 1, 0, 0}, {"lime", 0, 1, 0}, {"blue", 0, 0, 1}, {"magenta", 1, 0, 1}, {"yellow", 1, 1, 0},
	{"cyan", 0, 1, 1},
};

bool named(const xmlNode *node, const char *name)
{
	return strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// The text sits in the attribute's child node and stays the document's. An empty attribute gives
// "", so callers can pass the result straight to strlen or strtol.
const char *value_of(const xmlAttr *attr)
{
	if (attr->children && attr->children->content)
		return reinterpret_cast<const char *>(attr->children->content);
	return "";
}

bool attr_named(const xmlAttr *attr, const char *name)
{
	return strcasecmp(reinterpret_cast<const char *>(attr->name), name) == 0;
}

// A pen position from a double, held where the window's pixels are.
int pen(double v)
{
	// Written negated so that NaN is caught here, before the cast, where it would be undefined.
	if (!(v > -HELP_NUMBER_LIMIT))
		return -HELP_NUMBER_LIMIT;
	if (!(v < HELP_NUMBER_LIMIT))
		return HELP_NUMBER_LIMIT;
	return static_cast<int>(v);
}

void line_strip(int x0, int y0, int x1, int y1, int x2, int y2)
{
	glBegin(GL_LINE_STRIP);
	glVertex2i(x0, y0);
	glVertex2i(x1, y1);
	glVertex2i(x2, y2);
	glEnd();
}

void draw_tab(const char *name, int i)
{
	const int left = HELP_TAB_WIDTH * i;
	const int right = HELP_TAB_WIDTH * (i + 1);
	glDisable(GL_TEXTURE_2D);
	glColor3f(LINE_R, LINE_G, LINE_B);
	glBegin(GL_LINES);
	glVertex2i(left, 4);
	glVertex2i(left, 24);
	glVertex2i(left, 4);
	glVertex2i(right, 4);
	glVertex2i(right, 4);
	glVertex2i(right, 24);
	// The chosen tab gets no bottom line, so it looks open to the page below.
	if (i != selected_tab) {
		glVertex2i(left, 24);
		glVertex2i(right, 24);
	}
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(left + 5, 6, ui_text(name), 1);
}

void ParseTab(const xmlAttr *attr)
{
	for (; attr; attr = attr->next) {
		if (attr_named(attr, "name")) {
			// The document is UTF-8; the font draws ISO-8859-1.
			const char *value = value_of(attr);
			char *latin = fromUTF8(reinterpret_cast<const xmlChar *>(value), static_cast<int>(strlen(value)));
			safe_strncpy(tab_name, latin ? latin : "", sizeof(tab_name));
			free(latin);
		} else if (attr_named(attr, "pages")) {
			// Attributes are taken in the order written: tab_read comes from "id", so "id" has to
			// stand before "pages" for this test to see the tab's own number.
			if (tab_read == selected_tab) {
				const int pages = help_number(value_of(attr));
				max_pages = pages < 0 ? 0 : pages;
			}
		} else if (attr_named(attr, "id")) {
			tab_read = help_number(value_of(attr));
			// Ids count from 0, so a highest id of 2 makes 3 tabs.
			if (n_tabs < tab_read + 1)
				n_tabs = tab_read + 1;
		}
	}
}

void ParsePage(const xmlAttr *attr)
{
	for (; attr; attr = attr->next)
		if (attr_named(attr, "id"))
			page_read = help_number(value_of(attr));
}

// The size is a percentage, 70 giving 0.7, and holds for later elements until another size is
// read; the colour lasts for one element only.
void ParseText(const xmlAttr *attr)
{
	for (; attr; attr = attr->next) {
		const char *value = value_of(attr);
		if (attr_named(attr, "color"))
			GetColorFromName(value);
		else if (attr_named(attr, "x"))
			help_x = help_number(value);
		else if (attr_named(attr, "y"))
			help_y = help_number(value);
		else if (attr_named(attr, "size"))
			help_zoom = help_number(value) / 100.0;
	}
}

void draw_text_element(xmlNode *node)
{
	xmlChar *content = xmlNodeGetContent(node);
	if (!content)
		return;
	if (!content[0]) {
		xmlFree(content);
		return;
	}
	char *latin = fromUTF8(content, xmlStrlen(content));
	xmlFree(content);
	if (!latin)
		return;
	ParseText(node->properties);
	glColor3f(help_r, help_g, help_b);
	draw_string_zoomed(help_x, help_y, ui_text(latin), 1, static_cast<float>(help_zoom));
	// Leaves the pen after the text, so the next element continues the line unless it sets x: 20
	// characters from x = 5 at size 50 end at 5 + 20 * 11 * 0.5 = 115.
	help_x = pen(help_x + static_cast<double>(strlen(latin)) * GLYPH_WIDTH * help_zoom);
	help_r = help_g = help_b = 1.0f;
	free(latin);
}

// Tabs are drawn whatever the selection, so the row of tabs is complete; only text is filtered by
// tab and page. Page and nl move the pen on hidden pages too, which does not matter because the
// next Page puts it back.
void read_element(xmlNode *node, int tab, int page)
{
	if (named(node, "Page")) {
		ParsePage(node->properties);
		help_x = PAGE_X;
		help_y = PAGE_Y;
	} else if (named(node, "nl")) {
		help_y = pen(static_cast<double>(help_y) + calc_line_len());
		help_x = PAGE_X;
	} else if (named(node, "Tab")) {
		ParseTab(node->properties);
		draw_tab(tab_name, tab_read);
	} else if (named(node, "Text") && page_read == page && tab_read == tab) {
		draw_text_element(node);
	}
}

void draw_arrows_and_marker(int w, int h)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(LINE_R, LINE_G, LINE_B);
	glBegin(GL_LINES);
	glVertex2i(w - 20, 20);
	glVertex2i(w - 20, h);
	glEnd();
	line_strip(w - 15, 30, w - 10, 25, w - 5, 30);
	line_strip(w - 15, h - 15, w - 10, h - 10, w - 5, h - 15);
	// The marker takes one share of the track for each page. With h = 565, max_pages = 4 and
	// cur_page = 2, s is 100 and the marker runs from 240 to 340. ParseTab holds max_pages at 0 or
	// more, so the divisor is at least 1.
	const int s = (h - 65) / (max_pages + 1);
	const int t = s * cur_page + 40;
	glBegin(GL_QUADS);
	glVertex2i(w - 15, t);
	glVertex2i(w - 5, t);
	glVertex2i(w - 5, t + s);
	glVertex2i(w - 15, t + s);
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

} // namespace

// Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8. Text without a number gives 0, and
// the limits are applied while the value is still a long, so the cast cannot overflow.
int help_number(const char *value)
{
	const long n = strtol(value, nullptr, 0);
	if (n < -HELP_NUMBER_LIMIT)
		return -HELP_NUMBER_LIMIT;
	if (n > HELP_NUMBER_LIMIT)
		return HELP_NUMBER_LIMIT;
	return static_cast<int>(n);
}

// An unknown name returns 0 and leaves the pen's colour as it was.
int GetColorFromName(const char *name)
{
	for (const named_colour &c : colours)
		if (!strcasecmp(name, c.name)) {
			help_r = c.r;
			help_g = c.g;
			help_b = c.b;
			return 1;
		}
	return 0;
}

// Follows the size in force: at 0.7 a line is 12.6, cut to 12 pixels.
int calc_line_len()
{
	return pen(help_zoom * LINE_HEIGHT);
}

xmlDoc *LoadXML(const char *file_name)
{
	char path[HELP_PATH_CHARS + 1];
	safe_snprintf(path, sizeof(path), "%s%s", datadir, file_name);
	// XML_PARSE_NONET keeps the parser from fetching anything over the network. The caller owns
	// the document and releases it with FreeXML.
	xmlDoc *document = xmlReadFile(path, nullptr, XML_PARSE_NONET);
	if (!document)
		LOG_ERROR("can't open %s", path);
	return document;
}

void FreeXML(xmlDoc *document)
{
	if (document)
		xmlFreeDoc(document);
}

// Can be called again, as the former document is freed first. After a failed load help_doc is null
// and the window shows no help text.
void load_help_document()
{
	FreeXML(help_doc);
	help_doc = LoadXML(help_file);
}

// An element is handled before its children, so a Tab or Page has set its number by the time the
// Text inside it is tested.
void ReadCategoryXML(xmlNode *node, int tab, int page)
{
	for (; node; node = node->next) {
		if (node->type == XML_ELEMENT_NODE)
			read_element(node, tab, page);
		if (node->children)
			ReadCategoryXML(node->children, tab, page);
	}
}

void draw_xml_help(xmlDoc *document, int tab, int page)
{
	if (!document)
		return;
	// The previous walk left the size of its last text; without this reset, the first lines would
	// depend on it.
	help_zoom = START_ZOOM;
	ReadCategoryXML(document->children, tab, page);
	glColor3f(1.0f, 1.0f, 1.0f);
}

int display_help_window_handler(window_record *win)
{
	// Drawn before the tree is walked, so the marker uses the max_pages found by the previous
	// draw.
	draw_arrows_and_marker(win->len_x, win->len_y);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string(win->len_x - 16, 2, ui_text("X"), 1);
	draw_xml_help(help_doc, selected_tab, cur_page);
	return 1;
}

int check_help_window_interface(window_record *, int mx, int my, uint32_t)
{
	if (mx > 485 && mx <= 505 && my > 20 && my <= 40) {
		if (cur_page > 0)
			cur_page--;
	} else if (mx > 485 && mx <= 505 && my > 500 && my <= 520) {
		if (cur_page < max_pages)
			cur_page++;
	} else if (mx > 0 && my > 4 && my <= 24 && mx < n_tabs * HELP_TAB_WIDTH) {
		// The test against n_tabs * HELP_TAB_WIDTH keeps the result below n_tabs. The page goes
		// back to 0, since the new tab may have fewer pages.
		selected_tab = mx / HELP_TAB_WIDTH;
		cur_page = 0;
	}
	return 1;
}

void display_help_window()
{
	// The window is created once with its handlers; later calls bring the same one back and select
	// it.
	if (help_window_win < 0) {
		help_window_win = create_window("Aide", 0, 0, WINDOW_X, WINDOW_Y, HELP_WINDOW_WIDTH, HELP_WINDOW_HEIGHT,
			ELW_WIN_DEFAULT);
		set_window_color(help_window_win, ELW_COLOR_BACK, 0.0f, 0.0f, 0.0f, 0.0f);
		set_window_handler(help_window_win, ELW_HANDLER_DISPLAY, display_help_window_handler);
		set_window_handler(help_window_win, ELW_HANDLER_CLICK, check_help_window_interface);
	} else {
		show_window(help_window_win);
		select_window(help_window_win);
	}
	display_window(help_window_win);
}
