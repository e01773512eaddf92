/*
 * Reads the rules from an XML file, wraps them into lines and shows them in a full-screen window
 * and in a help tab. read_rules_file fills rule_table, build_rules_display turns it into
 * rules_display for one line width, and draw_rules lays that list out when needed and draws it.
 * Both views share the list, the scroll offset and the recompute flag, so a change of view may
 * need a rebuild; rules_display_built_for tells whose width it has. The window leads on through
 * accept_rules, and Enter does so only after the countdown has ended and the list's end has been
 * drawn.
 */
#include "client/rules.h"

#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/console.h"
#include "client/login.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/new_character.h"
#include "client/opening.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "io/qvfilewrapper.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/scene.h"

namespace
{

// Glyph cell of the rules text at zoom 1.
const int char_width = 11;
// Also the step of the scroll bars at zoom 1.
const int line_height = 18;
// The panel of the rules window around the list.
const int panel_half_width = 310;
const int panel_top = 60;
const int panel_bottom_margin = 90;
// The list, from 70 to height - 110, lies inside the panel, from 60 to height - 90; change the two
// pairs together.
const int list_top = 70;
const int list_bottom_margin = 110;
// The help tab's stored geometry.
const int tab_width = 496;
const int tab_height = 350;
const float tab_zoom = 0.8f;
// The delay after the swap that full-screen screens ask for.
const int screen_post_swap_delay = 20;
const char bottom_hint[] = "descendre en bas des r\xe8gles pour continuer...";

// Widget ids, -1 while their window has not been built.
int rules_scroll_id = -1;
int rules_tab_scroll_id = -1;
int accept_button_id = -1;
int quit_button_id = -1;
int rules_texture = -1;
int console_texture = -1;
int login_back_texture = -1;

int total_height = 0;

// The space after an entry. At zoom 0.8 a title gets 24 pixels and a rule or info 16; another kind
// keeps the gap passed in.
int gap_for(int kind, float zoom, int current)
{
	switch (kind) {
	case RULE_TITLE:
		return static_cast<int>(30 * zoom);
	case RULE_RULE:
	case RULE_INFO:
		return static_cast<int>(20 * zoom);
	default:
		return current;
	}
}

// Line arrays end with a null pointer; a null array counts as no lines.
int count_lines(char **lines)
{
	int n = 0;
	while (lines && lines[n])
		n++;
	return n;
}

void free_lines(char **lines)
{
	if (!lines)
		return;
	for (int i = 0; lines[i]; i++)
		free(lines[i]);
	// The array and its lines are separate heap blocks, and the array goes last because the loop
	// still reads it.
	free(lines);
}

void free_display_list()
{
	if (!rules_display)
		return;
	// Goes by the stored count; the end entry after it owns no lines.
	for (int i = 0; i < rules_display_count; i++) {
		free_lines(rules_display[i].short_lines);
		free_lines(rules_display[i].long_lines);
	}
	free(rules_display);
	rules_display = NULL;
	rules_display_count = 0;
}

void clear_rule_table()
{
	for (int i = 0; i < rule_count; i++) {
		free(rule_table[i].short_text);
		free(rule_table[i].long_text);
	}
	// Zeroing leaves no freed pointer behind, so clearing twice in a row does no harm.
	memset(rule_table, 0, sizeof(rule_table));
	rule_count = 0;
}

// The text of the node's first child, converted; null when there is none.
char *first_child_text(const xmlNode *node, int *length)
{
	*length = -1;
	// Accepts a null node, so the result of first_child_named can be passed straight in. The
	// length stays -1 when there is no text; a returned text belongs to the caller, who frees it.
	if (!node || !node->children || !node->children->content)
		return NULL;
	const xmlChar *content = node->children->content;
	char *text = fromUTF8(content, xmlStrlen(content));
	if (text)
		*length = static_cast<int>(strlen(text));
	return text;
}

// Finds only elements that have content: an empty "long" element counts as absent. Case is
// ignored.
const xmlNode *first_child_named(const xmlNode *node, const char *name)
{
	for (const xmlNode *child = node->children; child; child = child->next)
		if (child->type == XML_ELEMENT_NODE && child->children &&
		    xmlStrcasecmp(child->name, BAD_CAST name) == 0)
			return child;
	return NULL;
}

bool has_text(const char *text)
{
	return text && text[0];
}

// Adds one element of the rules file to the table; false once it is full.
bool add_rule_element(const xmlNode *node, const char *file_name)
{
	int kind;
	// An element with another name is skipped with true, so that reading goes on; it is sorted out
	// before the test for a full table.
	if (xmlStrcasecmp(node->name, BAD_CAST "title") == 0)
		kind = RULE_TITLE;
	else if (xmlStrcasecmp(node->name, BAD_CAST "rule") == 0)
		kind = RULE_RULE;
	else if (xmlStrcasecmp(node->name, BAD_CAST "info") == 0)
		kind = RULE_INFO;
	else
		return true;
	if (rule_count >= RULES_MAX) {
		LOG_ERROR("%s: more than %d rules, the rest are left out", file_name, RULES_MAX);
		return false;
	}
	rule_entry entry = {NULL, -1, NULL, -1, kind};
	if (kind == RULE_TITLE) {
		entry.short_text = first_child_text(node, &entry.short_len);
	} else {
		entry.short_text = first_child_text(first_child_named(node, "short"), &entry.short_len);
		entry.long_text = first_child_text(first_child_named(node, "long"), &entry.long_len);
		// Without a short text the long one is the entry's only text.
		if (!has_text(entry.short_text) && has_text(entry.long_text)) {
			// The short text may be an empty string that still owns memory. The long text then
			// moves over, and its old pointer is cleared so that the block has one owner.
			free(entry.short_text);
			entry.short_text = entry.long_text;
			entry.short_len = entry.long_len;
			entry.long_text = NULL;
			entry.long_len = -1;
		}
	}
	if (!has_text(entry.short_text)) {
		LOG_ERROR("%s: an entry without any text is left out", file_name);
		free(entry.short_text);
		free(entry.long_text);
		return true;
	}
	// The copy hands both texts to the table, and clear_rule_table frees them.
	rule_table[rule_count++] = entry;
	return true;
}

void set_scroll_bars(int total, int step, int visible)
{
	// Both views are set whenever they exist, because they scroll the same list with one offset.
	if (rules_window_id >= 0) {
		vscrollbar_set_bar_len(rules_window_id, static_cast<uint32_t>(rules_scroll_id), total);
		vscrollbar_set_pos_inc(rules_window_id, static_cast<uint32_t>(rules_scroll_id), step);
		widget_set_size(rules_window_id, static_cast<uint32_t>(rules_scroll_id), static_cast<float>(visible));
	}
	if (rules_tab_window_id >= 0 && rules_tab_scroll_id >= 0) {
		vscrollbar_set_bar_len(rules_tab_window_id, static_cast<uint32_t>(rules_tab_scroll_id), total);
		vscrollbar_set_pos_inc(rules_tab_window_id, static_cast<uint32_t>(rules_tab_scroll_id), step);
		widget_set_size(rules_tab_window_id, static_cast<uint32_t>(rules_tab_scroll_id),
				static_cast<float>(visible));
	}
}

void set_scroll_positions(int pos)
{
	if (rules_window_id >= 0)
		vscrollbar_set_pos(rules_window_id, static_cast<uint32_t>(rules_scroll_id), pos);
	if (rules_tab_window_id >= 0 && rules_tab_scroll_id >= 0)
		vscrollbar_set_pos(rules_tab_window_id, static_cast<uint32_t>(rules_tab_scroll_id), pos);
}

// Draws the lines of one text from *y on, 18 x zoom apart; false when a
// line did not fit and the rest of the record must not be drawn.
bool draw_lines(char **lines, int x, int indent, int *y, int y_top, int y_bottom, float zoom, int *widest)
{
	// *y moves before each line except the first, so it ends on the last line and the caller adds
	// the gap. layout_rules counts the same way, with (lines - 1) steps plus the gap.
	const int step = static_cast<int>(line_height * zoom);
	for (int i = 0; lines && lines[i]; i++) {
		if (i > 0) {
			*y += step;
			// x shifts once, at the second line, and the later lines keep that indent.
			x += (i == 1) ? indent : 0;
		}
		// *y counts from the top of the unscrolled view. At zoom 1 with y_bottom 658 and offset 0
		// a line at 640 still fits, while one at 641 has 17 pixels left and stops the drawing.
		if (line_height * zoom > y_bottom + rule_offset - *y)
			return false;
		const int width = static_cast<int>(strlen(lines[i]) * char_width * zoom) + (i > 0 ? indent : 0);
		if (width > *widest)
			*widest = width;
		// Lines scrolled off the top are not drawn but still advance *y and the width, so what
		// follows keeps its place.
		if (*y >= y_top + rule_offset)
			draw_string_zoomed(x, *y - rule_offset, reinterpret_cast<const unsigned char *>(lines[i]), 1,
					   zoom);
	}
	return true;
}

int rules_scroll_changed(widget_record *w, int, int, uint32_t)
{
	rule_offset = vscrollbar_get_pos(w->owner_window, w->id);
	return 1;
}

int rules_scroll_dragged(widget_record *w, int, int, uint32_t, int, int)
{
	rule_offset = vscrollbar_get_pos(w->owner_window, w->id);
	return 1;
}

int accept_rules_click(widget_record *, int, int, uint32_t)
{
	accept_rules();
	return 1;
}

int quit_rules_click(widget_record *, int, int, uint32_t)
{
	quit_requested = 1;
	return 1;
}

bool may_accept()
{
	// The countdown runs in half seconds, and draw_rules sets the other flag when it reaches the
	// end entry.
	return rules_countdown <= 0 && rules_read_to_end;
}

// Scrolls a view's bar by one step on the wheel; the offset follows.
int wheel_scroll(int window_id, int scroll_id, uint32_t flags)
{
	if (flags & QV_MOUSE_WHEEL_UP)
		vscrollbar_scroll_up(window_id, static_cast<uint32_t>(scroll_id));
	else
		vscrollbar_scroll_down(window_id, static_cast<uint32_t>(scroll_id));
	rule_offset = vscrollbar_get_pos(window_id, static_cast<uint32_t>(scroll_id));
	return 1;
}

int click_rules(window_record *win, int mx, int my, uint32_t flags, int scroll_id)
{
	// Wheel events arrive as clicks too; tested later, they would open or close the rule under the
	// mouse.
	if (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN))
		return wheel_scroll(win->slot, scroll_id, flags);
	int index = rule_under_mouse(rules_display, mx, my, win->height);
	if (index < 0)
		return 0;
	// Opening or closing changes the height of everything below, so the next draw lays the list
	// out again.
	rules_display[index].show_long = !rules_display[index].show_long;
	rules_recompute = 1;
	return 1;
}

void draw_centred(const char *text, int width, int y, float max_width)
{
	const int text_width = static_cast<int>(strlen(text)) * char_width;
	// Shrinks only text that is too wide: 60 characters are 660 pixels, so a limit of 600 gives
	// zoom 0.909 and a text exactly 600 wide. The test for > 0 avoids dividing by the width of an
	// empty text.
	float zoom = (text_width > max_width && text_width > 0) ? max_width / text_width : 1.0f;
	draw_string_zoomed(static_cast<int>((width - text_width * zoom) / 2), y,
			   reinterpret_cast<const unsigned char *>(text), 1, zoom);
}

void draw_centred_shadowed(const char *text, int width, int y, float max_width)
{
	const int text_width = static_cast<int>(strlen(text)) * char_width;
	float zoom = (text_width > max_width && text_width > 0) ? max_width / text_width : 1.0f;
	draw_string_zoomed_shadowed(static_cast<int>((width - text_width * zoom) / 2), y,
				    reinterpret_cast<const unsigned char *>(text), 1, zoom, 0.25f, 0.0f, 0.0f, 1.0f,
				    0.8f, 0.5f);
}

void draw_strip(float v1, float v2, int x1, int y1, int x2, int y2)
{
	glBegin(GL_QUADS);
	emit_textured_quad(0.0f, v1, 1.0f, v2, x1, y1, x2, y2);
	glEnd();
}

void draw_rules_screen(int width, int height)
{
	const int c = width / 2;
	// Checked at each frame, since the countdown and the end of the list can be reached in either
	// order.
	if (may_accept())
		widget_unset_flags(rules_window_id, static_cast<uint32_t>(accept_button_id), WIDGET_INACTIVE);

	if (console_texture < 0)
		console_texture = load_texture_cached("textures/console.dds", TEXTURE_PICTURE);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(console_texture);
	glBegin(GL_QUADS);
	emit_textured_quad(0.0f, 1.0f, 1.0f, 0.0f, c - panel_half_width, panel_top, c + panel_half_width,
			   height - panel_bottom_margin);
	glEnd();
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.1f, 0.0f, 0.0f);
	glBegin(GL_LINE_LOOP);
	glVertex2i(c - panel_half_width, panel_top);
	glVertex2i(c + panel_half_width, panel_top);
	glVertex2i(c + panel_half_width, height - panel_bottom_margin);
	glVertex2i(c - panel_half_width, height - panel_bottom_margin);
	glEnd();

	if (rules_texture < 0)
		rules_texture = load_texture_cached("textures/rules_menu.dds", TEXTURE_PICTURE);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_ALPHA_TEST);
	// Drops the nearly transparent texels of the strips, so the panel behind them stays visible.
	glAlphaFunc(GL_GREATER, 0.03f);
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(rules_texture);
	draw_strip(0.001953125f, 0.10546875f, c - panel_half_width, 2, c + panel_half_width + 1, 66);
	draw_strip(0.107421875f, 0.162109375f, c - panel_half_width, height - 100, c + panel_half_width + 1,
		   height - 60);
	draw_strip(0.166015625f, 0.234375f, 10, height - 40, width - 10, height);
	glDisable(GL_ALPHA_TEST);

	glColor3f(0.4f, 0.1f, 0.0f);
	draw_centred(ready_str, width, height - 25, static_cast<float>(width));
	if (rules_countdown != 0) {
		char text[128];
		// proceed_str is the format itself and has to take one int. Half seconds are halved here,
		// so a countdown of 5 shows 2.
		safe_snprintf(text, sizeof(text), proceed_str, rules_countdown / 2);
		draw_centred_shadowed(text, width, height - 90, 1e9f);
	} else if (!rules_read_to_end) {
		draw_centred_shadowed(bottom_hint, width, height - 90, 600.0f);
	}

	set_font(0);
	draw_rules(rules_display, c - panel_half_width, list_top, c + panel_half_width, height - list_bottom_margin,
		   1.0f);
	set_font(0);
}

int display_rules_root(window_record *win)
{
	post_swap_delay = screen_post_swap_delay;
	if (!(SDL_GetAppState() & SDL_APPACTIVE))
		return 1;
	if (rule_offset < 0)
		rule_offset = 0;
	if (login_back_texture < 0)
		login_back_texture = load_texture_cached("textures/login_back.dds", TEXTURE_PICTURE);
	glEnable(GL_TEXTURE_2D);
	draw_fullscreen_texture(login_back_texture);
	draw_rules_screen(win->width, win->height);
	return 1;
}

int mouseover_rules_root(window_record *win, int mx, int my)
{
	mouseover_rules(rules_display, mx, my, win->height);
	return 1;
}

int click_rules_root(window_record *win, int mx, int my, uint32_t flags)
{
	return click_rules(win, mx, my, flags, rules_scroll_id);
}

int keypress_rules_root(window_record *, int, int, uint32_t key, uint32_t)
{
	// Comes before the rules' own keys, so the player can quit without accepting.
	if (check_quit_or_fullscreen_key(key))
		return 1;
	const uint32_t plain = key & 0xffff;
	// Enter is held to the same condition as the accept button.
	if (plain == SDLK_RETURN && may_accept()) {
		accept_rules();
		return 1;
	}
	if (plain == SDLK_UP || plain == SDLK_PAGEUP)
		vscrollbar_scroll_up(rules_window_id, static_cast<uint32_t>(rules_scroll_id));
	else if (plain == SDLK_DOWN || plain == SDLK_PAGEDOWN)
		vscrollbar_scroll_down(rules_window_id, static_cast<uint32_t>(rules_scroll_id));
	else
		return 1;
	rule_offset = vscrollbar_get_pos(rules_window_id, static_cast<uint32_t>(rules_scroll_id));
	return 1;
}

int resize_rules_root(window_record *, int, int)
{
	// The window's line width is a constant, so a list already built for the window stays; only
	// one wrapped for the tab is built again.
	if (rules_display_built_for != 0)
		build_rules_display(RULES_WINDOW_LINE_WIDTH);
	rules_display_built_for = 0;
	has_accepted_rules = 0;
	return 1;
}

int display_rules_tab(window_record *win)
{
	if (rule_offset < 0)
		rule_offset = 0;
	// 14.4 is one line height at the tab's zoom, 18 x 0.8, kept free at the bottom.
	draw_rules(rules_display, 0, 14, win->width, static_cast<int>(win->height - 14.4f), tab_zoom);
	return 1;
}

int mouseover_rules_tab(window_record *win, int mx, int my)
{
	mouseover_rules(rules_display, mx, my, win->height);
	return 0;
}

int click_rules_tab(window_record *win, int mx, int my, uint32_t flags)
{
	return click_rules(win, mx, my, flags, rules_tab_scroll_id);
}

// The next window named by DISPLAY_CLIENT_WINDOW, created when missing.
int next_window_for(uint8_t code)
{
	switch (code) {
	case 1:
		if (login_root_win < 0)
			create_login_root_window(window_width, window_height);
		return login_root_win;
	case 2:
		create_newchar_window();
		return newchar_win;
	case 3:
		// The console window is not created here; when it is missing the code falls through to the
		// game window.
		if (console_root_win >= 0)
			return console_root_win;
		break;
	case 4:
		if (opening_root_win < 0)
			create_opening_root_window(window_width, window_height);
		return opening_root_win;
	case 5:
	case 6:
		create_map_root_window(window_width, window_height);
		return map_root_win;
	default:
		break;
	}
	// Unknown codes lead back to the game.
	return game_window_id;
}

} // namespace

// Whole run.
rule_entry rule_table[RULES_MAX];
int rule_count = 0;
int rules_window_id = -1;
int rules_tab_window_id = -1;
// Pixels by which both views are scrolled down the laid-out list.
int rule_offset = 0;
// In half seconds: a wait of 10 seconds is stored as 20.
std::atomic<int> rules_countdown{0};
int rules_read_to_end = 0;
int has_accepted_rules = 0;
int rules_next_window = -1;
// 0 for the rules window, 1 for the help tab, -1 before the first build.
int rules_display_built_for = -1;
int rules_recompute = 1;
// Index into rules_display of the entry to scroll to at the next layout, -1 for none.
int rules_scroll_to = -1;
rule_display *rules_display = NULL;
int rules_display_count = 0;

int read_rules_file(const char *file_name)
{
	// Done before the file is looked for, so a failed read leaves an empty table and not the
	// previous language's rules.
	clear_rule_table();
	if (!qv_file_exists_anywhere(file_name))
		return 0;
	xmlDoc *doc = xmlReadFile(file_name, NULL, 0);
	if (!doc)
		return 0;
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("%s", rules_read_str);
	} else if (!root->children) {
		LOG_ERROR("%s", parse_str);
	} else {
		for (const xmlNode *node = root->children; node; node = node->next)
			if (node->type == XML_ELEMENT_NODE && node->children && !add_rule_element(node, file_name))
				break;
	}
	xmlFreeDoc(doc);
	// 1 means that the document was parsed, even if it gave no entry; 0 stands for a file that is
	// missing or cannot be parsed.
	return 1;
}

int load_rules()
{
	char file_name[128];
	safe_snprintf(file_name, sizeof(file_name), "languages/%s/rules.xml", lang);
	// English is tried only when the first file cannot be read. A file that is read but holds no
	// rules does not lead there, which is why the count decides the result below.
	if (!read_rules_file(file_name) && !read_rules_file("languages/en/rules.xml")) {
		LOG_ERROR("%s", rules_read_str);
		return 0;
	}
	return rule_count > 0 ? 1 : 0;
}

void free_rules()
{
	free_display_list();
	clear_rule_table();
}

void build_rules_display(int line_width)
{
	free_display_list();
	// One entry more than there are rules, for the end mark. calloc also starts each entry closed
	// and not highlighted.
	rules_display = static_cast<rule_display *>(calloc(rule_count + 1, sizeof(rule_display)));
	if (!rules_display)
		return;
	rules_display_count = rule_count;
	for (int i = 0; i < rule_count; i++) {
		rules_display[i].kind = rule_table[i].kind;
		rules_display[i].short_lines = get_lines(rule_table[i].short_text, line_width);
		rules_display[i].long_lines = get_lines(rule_table[i].long_text, line_width);
	}
	// The layout, drawing and mouse loops stop at a negative kind, not at the count.
	rules_display[rule_count].kind = -1;
	// Offset and target belonged to the old wrapping and mean nothing in the new one.
	rule_offset = 0;
	rules_recompute = 1;
	rules_scroll_to = -1;
}

// Repeats the vertical arithmetic of draw_rules, and the two must change together. At zoom 1 a
// one-line title at 0 puts the next rule at 30; with three lines that rule adds 2 x 18 + 20, and
// an info after it starts at 86 + 10 = 96.
int layout_rules(rule_display *list, int visible_height, float zoom)
{
	rules_recompute = 0;
	if (!list)
		return 0;
	const int step = static_cast<int>(line_height * zoom);
	int y = 0;
	int gap = 0;
	for (rule_display *r = list; r->kind >= 0; r++) {
		if (r->kind == RULE_INFO)
			y += static_cast<int>(10 * zoom);
		gap = gap_for(r->kind, zoom, gap);
		r->y_pos = y;
		int lines = count_lines(r->short_lines);
		y += (lines > 1 ? lines - 1 : 0) * step + gap;
		if (r->show_long && r->long_lines) {
			lines = count_lines(r->long_lines);
			y += (lines > 1 ? lines - 1 : 0) * step + gap;
		}
	}
	total_height = y;
	set_scroll_bars(total_height, step, visible_height - step);
	// The jump waits until here because y_pos is known only after the layout. The target is then
	// cleared, so that opening a rule later does not scroll back to it.
	if (rules_scroll_to >= 0 && rules_scroll_to < rules_display_count) {
		rule_offset = list[rules_scroll_to].y_pos;
		rules_scroll_to = -1;
		set_scroll_positions(rule_offset);
	}
	return total_height;
}

void draw_rules(rule_display *list, int x_left, int y_top, int x_right, int y_bottom, float zoom)
{
	if (!list)
		return;
	if (rules_recompute)
		layout_rules(list, y_bottom - y_top, zoom);
	if (y_top - rule_offset >= y_bottom) {
		// A start far below the view ends the mouse loops at this entry, before they use positions
		// left from an earlier frame.
		list[0].y_start = 2 * y_bottom;
		return;
	}
	int y = y_top;
	int number = 1;
	const int margin = x_left + 20;
	const int centre = x_left + (x_right - x_left) / 2;
	for (rule_display *r = list;; r++) {
		// The loop gets here only if the last entry fitted and ended above y_bottom, which is what
		// counts as having read to the end.
		if (r->kind < 0) {
			rules_read_to_end = 1;
			r->y_start = 2 * y_bottom;
			return;
		}
		int x = margin;
		int indent = 0;
		int gap = gap_for(r->kind, zoom, 0);
		char **lines = r->short_lines;
		char *first_line_saved = NULL;
		char numbered[300];
		if (r->kind == RULE_TITLE) {
			glColor3f(1.0f, 0.6f, 0.0f);
			const int length = lines && lines[0] ? static_cast<int>(strlen(lines[0])) : 0;
			// Starts half the text left of the centre, in whole characters: 7 characters give 3 x
			// 11 = 33 pixels at zoom 1.
			x = centre - static_cast<int>(zoom * ((length / 2) * char_width));
		} else if (r->kind == RULE_RULE) {
			if (r->highlighted)
				glColor3f(1.0f, 0.0f, 0.0f);
			else if (r->mouseover)
				glColor3f(0.0f, 0.7f, 1.0f);
			else
				glColor3f(1.0f, 1.0f, 0.8f);
			char prefix[16];
			// Only rules are numbered, not titles or infos, in step with the count in
			// highlight_rules.
			safe_snprintf(prefix, sizeof(prefix), "%d: ", number++);
			// For "12: " this is 4 x 11 = 44 pixels at zoom 1, so wrapped lines start under the
			// text and not under the number.
			indent = static_cast<int>(strlen(prefix) * char_width * zoom);
			if (lines && lines[0]) {
				safe_snprintf(numbered, sizeof(numbered), "%s%s", prefix, lines[0]);
				// The stack buffer takes the place of the first line for one call of draw_lines.
				// The heap pointer has to be put back, or free_lines would later free the buffer
				// and lose the line.
				first_line_saved = lines[0];
				lines[0] = numbered;
			}
		} else {
			if (r->mouseover)
				glColor3f(0.6f, 1.0f, 1.2f);
			else
				glColor3f(0.4f, 0.8f, 1.0f);
			// The same extra space that layout_rules puts before an info.
			y += static_cast<int>(10 * zoom);
		}
		r->x_start = x;
		// Stored in window coordinates, since the mouse tests compare them directly with the
		// pointer.
		r->y_start = y - rule_offset;
		int widest = 0;
		// The prefix is in the first line; later lines are indented by it.
		bool fits = draw_lines(lines, x, indent, &y, y_top, y_bottom, zoom, &widest);
		if (first_line_saved)
			lines[0] = first_line_saved;
		r->x_end = r->x_start + widest;
		if (fits) {
			y += gap;
			// Set before the long text is drawn, so only the short text and its gap react to the
			// mouse.
			r->y_end = y - rule_offset;
			if (r->show_long && r->long_lines) {
				if (r->highlighted)
					glColor3f(0.8f, 0.0f, 0.0f);
				else
					glColor3f(0.8f, 0.8f, 0.8f);
				int long_widest = 0;
				fits = draw_lines(r->long_lines, r->x_start + 20, 0, &y, y_top, y_bottom, zoom,
						  &long_widest);
				if (fits)
					y += gap;
			}
		} else {
			r->y_end = y - rule_offset;
		}
		if (!fits || y - rule_offset >= y_bottom) {
			// Always a valid entry, because the end mark follows the last rule. Marking it keeps
			// the mouse loops off the entries that this frame did not draw.
			r[1].y_start = 2 * y_bottom;
			return;
		}
	}
}

int rule_under_mouse(const rule_display *list, int mx, int my, int window_height)
{
	if (!list)
		return -1;
	// Uses the positions of the last draw_rules, so before a first draw nothing is hit; the
	// borders themselves do not count as inside.
	for (int i = 0; list[i].kind >= 0 && list[i].y_start < window_height; i++) {
		const rule_display &r = list[i];
		if (r.x_start < mx && mx < r.x_end && r.y_start < my && my < r.y_end)
			return i;
	}
	return -1;
}

void mouseover_rules(rule_display *list, int mx, int my, int window_height)
{
	if (!list)
		return;
	for (int i = 0; list[i].kind >= 0 && list[i].y_start < window_height; i++) {
		rule_display &r = list[i];
		const bool under = r.x_start < mx && mx < r.x_end && r.y_start < my && my < r.y_end;
		// Only an entry with a long text lights up. Writing 0 to the others also clears the one
		// the mouse has just left.
		r.mouseover = under && r.long_lines ? 1 : 0;
	}
}

int create_rules_root_window(int width, int height, int next_window, int seconds)
{
	if (rules_window_id < 0) {
		rules_window_id = create_window(w_rules_str, -1, 0, 0, 0, width, height, QVW_BEHIND);
		if (rules_window_id < 0)
			return -1; // a full window table: nothing changes
		// The bar ends at the panel's right edge, 290 + 20 = 310 from the centre. Its visible
		// part, height - 180, is the list's height: the height less 70 above and 110 below.
		rules_scroll_id = static_cast<int>(vscrollbar_add_full(
			rules_window_id, 0, NULL, width / 2 + 290, 60, 20, height - 160, 0,
			static_cast<float>(height - 180), 0.77f, 0.57f, 0.39f, 0, line_height, line_height * rule_count));
		widget_set_click_handler(rules_window_id, static_cast<uint32_t>(rules_scroll_id), rules_scroll_changed);
		widget_set_drag_handler(rules_window_id, static_cast<uint32_t>(rules_scroll_id), rules_scroll_dragged);
		const int button_width = char_width * static_cast<int>(strlen(rules_accept_str)) + 40;
		// Starts inactive; draw_rules_screen releases it once may_accept allows. The two buttons
		// take the ids right after the scroll bar's.
		accept_button_id = static_cast<int>(button_add_full(
			rules_window_id, static_cast<uint32_t>(rules_scroll_id + 1), NULL, (width - button_width) / 2,
			height - 95, button_width, 32, WIDGET_INACTIVE, 1.0f, 1.0f, 0.9f, 0.8f, rules_accept_str));
		widget_set_click_handler(rules_window_id, static_cast<uint32_t>(accept_button_id), accept_rules_click);
		quit_button_id = static_cast<int>(button_add_full(rules_window_id,
								   static_cast<uint32_t>(rules_scroll_id + 2), NULL,
								   width / 2 + 200, 25, 90, 30, 0, 1.0f, 0.77f, 0.57f,
								   0.39f, "Quitter"));
		widget_set_click_handler(rules_window_id, static_cast<uint32_t>(quit_button_id), quit_rules_click);
		set_window_handler(rules_window_id, QVW_ON_DISPLAY, &display_rules_root);
		set_window_handler(rules_window_id, QVW_ON_MOUSEOVER, &mouseover_rules_root);
		set_window_handler(rules_window_id, QVW_ON_CLICK, &click_rules_root);
		set_window_handler(rules_window_id, QVW_ON_KEY, &keypress_rules_root);
		set_window_handler(rules_window_id, QVW_ON_RESIZE, &resize_rules_root);
	}
	if (rule_count > 0) {
		// An existing list of the right width is reused, along with its open entries and offset.
		if (rules_display_built_for != 0 || !rules_display)
			build_rules_display(RULES_WINDOW_LINE_WIDTH);
		rules_countdown = 2 * seconds;
	}
	rules_display_built_for = 0;
	has_accepted_rules = 0;
	rules_next_window = next_window;
	return rules_window_id;
}

void accept_rules()
{
	has_accepted_rules = 1;
	// Shows the next window before the rules window is destroyed; rules_next_window must therefore
	// be set by create_rules_root_window first.
	show_window(rules_next_window);
	show_hud_windows();
	destroy_window(rules_window_id);
	// With the id at -1 the next request builds the window and its widgets anew.
	rules_window_id = -1;
	rules_scroll_id = accept_button_id = quit_button_id = -1;
	if (disconnected)
		connect_to_server();
}

void fill_rules_tab()
{
	if (rules_tab_window_id < 0)
		return;
	rules_tab_scroll_id = static_cast<int>(vscrollbar_add_full(rules_tab_window_id, 0, NULL, 480, 0, 20, tab_height, 0, 330.0f,
								  0.77f, 0.57f, 0.39f, 0, line_height,
								  line_height * rule_count));
	widget_set_click_handler(rules_tab_window_id, static_cast<uint32_t>(rules_tab_scroll_id), rules_scroll_changed);
	widget_set_drag_handler(rules_tab_window_id, static_cast<uint32_t>(rules_tab_scroll_id), rules_scroll_dragged);
	// (496 - 70) / 9.6 - 1 is 43.375, so 43 after the cast.
	build_rules_display(static_cast<int>((tab_width - 70) / 9.6 - 1));
	rules_display_built_for = 1;
	set_window_handler(rules_tab_window_id, QVW_ON_DISPLAY, &display_rules_tab);
	set_window_handler(rules_tab_window_id, QVW_ON_MOUSEOVER, &mouseover_rules_tab);
	set_window_handler(rules_tab_window_id, QVW_ON_CLICK, &click_rules_tab);
}

void open_rules_tab()
{
	// Rebuilds only a list made for the other view; an unchanged one keeps its open entries.
	if (rules_display_built_for != 1 || !rules_display)
		build_rules_display(RULES_TAB_LINE_WIDTH);
	const int rules_tab = 1;
	// The help window is opened and switched only when its rules tab is not already showing.
	const bool showing = tab_help.window_id >= 0 && get_show_window(tab_help.window_id) &&
			     tab_group_get_selected(tab_help.window_id, static_cast<uint32_t>(tab_help.group_id)) ==
				     rules_tab;
	if (!showing) {
		display_tab_help();
		tab_group_select(tab_help.window_id, static_cast<uint32_t>(tab_help.group_id), rules_tab);
	}
	rules_display_built_for = 1;
}

void highlight_rules(const uint8_t *numbers, int count)
{
	if (!rules_display)
		return;
	for (int i = 0; i < rules_display_count; i++) {
		rule_display &r = rules_display[i];
		// Drops the marks of an earlier request and closes all entries; the zeroed positions match
		// nothing until the next draw.
		r.show_long = r.mouseover = r.highlighted = 0;
		r.x_start = r.y_start = r.x_end = r.y_end = 0;
	}
	rule_offset = 0;
	rules_recompute = 1;
	rules_scroll_to = -1;
	for (int n = 0; n < count; n++) {
		int seen = 0;
		for (int i = 0; i < rules_display_count; i++) {
			if (rules_display[i].kind == RULE_RULE)
				seen++;
			// Numbers count rules from 1 and skip other kinds. In a list of title, rule, info,
			// rule the number 2 picks index 3. A number beyond the last rule marks nothing.
			if (seen == numbers[n]) {
				rules_display[i].highlighted = 1;
				rules_display[i].show_long = 1;
				break;
			}
		}
	}
	for (int i = 0; i < rules_display_count; i++)
		if (rules_display[i].highlighted) {
			// The first marked entry in list order, whatever the order of the numbers.
			rules_scroll_to = i;
			break;
		}
}

namespace
{

void log_no_rules_window()
{
	LOG_ERROR("DISPLAY_CLIENT_WINDOW: no room for the rules window; the screen stays");
}

} // namespace

void handle_display_client_window(uint8_t kind, const uint8_t *data, int length)
{
	const uint8_t *numbers = data;
	int count = length;
	// For kind 1 all the bytes are rule numbers. Kind 2 has three bytes before them: 2C 01 02 05
	// means 300 seconds, the character creation screen next, and rule 5 highlighted.
	if (kind == 1) {
		open_rules_tab();
	} else if (kind == 2) {
		if (length < 3)
			return;
		const int seconds = data[0] | (data[1] << 8);
		// Without a window to show, what is shown stays, with its keys
		// (Alt-x among them), rather than a blank screen.
		if (rules_window_id < 0 && !window_table_has_room()) {
			log_no_rules_window();
			return;
		}
		const int next = next_window_for(data[2]);
		if (create_rules_root_window(window_width, window_height, next, seconds) < 0) {
			log_no_rules_window();
			return;
		}
		// The current screen is hidden only now that the rules window exists.
		hide_all_root_windows();
		hide_hud_windows();
		show_window(rules_window_id);
		numbers = data + 3;
		count = length - 3;
	} else {
		return;
	}
	// Comes last because opening either view may rebuild the list, which would lose the
	// highlights.
	highlight_rules(numbers, count);
}
