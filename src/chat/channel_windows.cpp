/*
 * Runs two windows: a list of the server's channels, where a click on a name sends the command to
 * join it, and a palette that ties one of 28 text colours to a channel number. Each is created on
 * first request and reused afterwards, so its id is kept for the whole run. The palette works
 * through edited_channel, set when it is opened, and chosen_colour, set by a colour button; the
 * set button needs both. The functions at the end turn colour indexes into RGB values for their
 * callers.
 */
#include "chat/channel_windows.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "base/asc.h"
#include "chat/chat.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "client/events.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "render/font.h"
#include "sound/sound.h"

// Whole run.
int channel_selection_win = -1;
int channel_colors_win = -1;

namespace
{
const float name_colour[3] = {0.5f, 0.75f, 1.0f};
const float line_colour[3] = {0.77f, 0.57f, 0.39f};
const int selection_width = 185;
const int selection_height = 187;
const int selection_rows = 10;
const int row_height = 18;
const float selection_zoom = 0.75f;
const uint32_t selection_bar_id = 1;

// The 28 text colours: 7 hues (rows) in 4 shades, index 7 * shade + hue.
const struct {
	// Channel colours are kept as indexes into this table, so changing the order would change what
	// a kept index shows. green3, shade 2 and hue 3, is 7 * 2 + 3 = 17.
	const char *name;
	float rgb[3];
} text_colours[28] = {
	{"red1", {1.00f, 0.70f, 0.76f}},    {"orange1", {0.97f, 0.77f, 0.62f}}, {"yellow1", {0.98f, 0.98f, 0.75f}},
	{"green1", {0.79f, 1.00f, 0.80f}},  {"blue1", {0.66f, 0.94f, 0.98f}},   {"purple1", {0.82f, 0.71f, 0.98f}},
	{"grey1", {1.00f, 1.00f, 1.00f}},   {"red2", {0.98f, 0.35f, 0.35f}},    {"orange2", {0.99f, 0.48f, 0.23f}},
	{"yellow2", {0.99f, 0.93f, 0.22f}}, {"green2", {0.02f, 0.98f, 0.61f}},  {"blue2", {0.46f, 0.59f, 0.97f}},
	{"purple2", {0.85f, 0.36f, 0.96f}}, {"grey2", {0.60f, 0.60f, 0.60f}},   {"red3", {0.87f, 0.00f, 0.00f}},
	{"orange3", {0.75f, 0.40f, 0.06f}}, {"yellow3", {0.91f, 0.68f, 0.08f}}, {"green3", {0.15f, 0.77f, 0.00f}},
	{"blue3", {0.27f, 0.28f, 0.82f}},   {"purple3", {0.51f, 0.33f, 0.96f}}, {"grey3", {0.62f, 0.62f, 0.62f}},
	{"red4", {0.49f, 0.01f, 0.01f}},    {"orange4", {0.51f, 0.19f, 0.01f}}, {"yellow4", {0.51f, 0.44f, 0.02f}},
	{"green4", {0.08f, 0.58f, 0.02f}},  {"blue4", {0.06f, 0.06f, 0.73f}},   {"purple4", {0.42f, 0.00f, 0.67f}},
	{"grey4", {0.16f, 0.16f, 0.16f}},
};

void click_sound()
{
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
}

// ---- Channel Selection ----

int selection_scroll()
{
	// A negative position counts as 0, so the value can be added to a row to index the list.
	int pos = vscrollbar_get_pos(channel_selection_win, selection_bar_id);
	return pos > 0 ? pos : 0;
}

void add_selection_scroll_bar()
{
	vscrollbar_add_full(channel_selection_win, selection_bar_id, NULL, 165, 20, 20, 163, 0, (float)selection_rows,
			    line_colour[0], line_colour[1], line_colour[2], 0, 1, server_channel_count);
}

// The pointer lies over the name of that row (coordinates in the window).
bool over_name(int mx, int my, int row, const std::string &name)
{
	// The width is reckoned as 8 pixels a letter, not measured from the font: a five-letter name
	// reacts from x 5 to 45. selection_display and selection_click share this test, so the tooltip
	// and the click agree on the area.
	return my > 5 + row_height * row && my <= 24 + row_height * row && mx > 4 && mx <= 8 * (int)name.size() + 5;
}

// The help text cut into lines no wider than width at the zoom.
std::vector<std::string> wrap_words(const char *text, int width, float zoom)
{
	std::vector<std::string> lines;
	std::string line, word;
	auto fits = [&](const std::string &s) {
		return get_string_width((const unsigned char *)s.c_str()) * zoom <= width;
	};
	auto flush_word = [&]() {
		if (word.empty())
			return;
		std::string joined = line.empty() ? word : line + " " + word;
		// A word too wide by itself still gets a line of its own, uncut; the test for an empty
		// line keeps a blank one from being pushed before it.
		if (!line.empty() && !fits(joined)) {
			lines.push_back(line);
			line = word;
		} else {
			line = joined;
		}
		word.clear();
	};
	for (const char *c = text; *c; c++)
		if (*c == ' ')
			flush_word();
		else
			word += *c;
	flush_word();
	if (!line.empty())
		lines.push_back(line);
	return lines;
}

int selection_display(window_record *win)
{
	prune_restricted_channels(restricted_channels_stat);
	vscrollbar_set_bar_len(channel_selection_win, selection_bar_id, server_channel_count);
	// The window hides itself once the pointer passes its right or bottom edge; leaving by the
	// left or top does not count.
	if (mouse_x > win->screen_x + win->width || mouse_y > win->screen_y + win->height) {
		hide_window(win->slot);
		return 1;
	}
	const int mx = mouse_x - win->screen_x, my = mouse_y - win->screen_y;
	const char *tooltip = NULL;
	const int first = selection_scroll();
	for (int row = 0; row < selection_rows && first + row < server_channel_count; row++) {
		const channel_info &c = server_channels[(size_t)(first + row)];
		glColor3fv(name_colour);
		draw_string_zoomed(5, 5 + row_height * row, (const unsigned char *)c.name.c_str(), 1, selection_zoom);
		// Points into the channel's own string, so the list must not change before the tooltip is
		// drawn, which comes last to lie over the rows and the help.
		if (over_name(mx, my, row, c.name))
			tooltip = c.description.c_str();
	}
	glDisable(GL_TEXTURE_2D);
	glColor3fv(line_colour);
	glBegin(GL_LINES);
	glVertex2i(0, 183);
	glVertex2i(win->width, 183);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	std::vector<std::string> help = wrap_words(channel_help_str, win->width - 5, selection_zoom);
	for (size_t i = 0; i < help.size(); i++)
		draw_string_zoomed(5, 190 + (int)(i * row_height * selection_zoom), (const unsigned char *)help[i].c_str(),
				   1, selection_zoom);
	// The window grows with the wrapped help: three lines give 187 + 2 + 40 = 229, the 40.5 being
	// cut to a whole pixel.
	const int height = selection_height + 2 + (int)(help.size() * row_height * selection_zoom);
	if (height != win->height)
		resize_window(win->slot, win->width, height);
	if (tooltip)
		draw_tooltip(tooltip, mx, my - 15);
	return 1;
}

int selection_click(window_record *, int mx, int my, uint32_t flags)
{
	if (flags & QV_MOUSE_WHEEL_UP) {
		vscrollbar_scroll_up(channel_selection_win, selection_bar_id);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		vscrollbar_scroll_down(channel_selection_win, selection_bar_id);
		return 1;
	}
	// Keeps negative offsets out of the division, which would turn them into row 0. Further down,
	// y 50 is row 45 / 18 = 2, and with the list scrolled by 3 that is index 5.
	if (my < 5)
		return 0;
	const int row = (my - 5) / row_height;
	const int index = row + selection_scroll();
	if (row >= selection_rows || index >= server_channel_count)
		return 0;
	const channel_info &c = server_channels[(size_t)index];
	if (!over_name(mx, my, row, c.name))
		return 0;
	char line[32];
	int n = safe_snprintf(line, sizeof(line), "#jc %d", c.number);
	send_chat_text(line, n);
	click_sound();
	return 1;
}

// ---- Channel Colors ----

const uint32_t colour_label_id = 100;
// Ids below 28 are the colour buttons, whose id is the colour index itself, so other widgets must
// stay above them.
const uint32_t set_button_id = 101;
const uint32_t delete_button_id = 102;
const int colour_columns[4] = {10, 125, 240, 355};
const int colour_rows[7] = {30, 69, 108, 147, 186, 225, 264};

// 0 means no channel and -1 below no colour; both go back to these values in close_colour_window.
uint32_t edited_channel = 0;
int chosen_colour = -1;

void close_colour_window()
{
	hide_window(channel_colors_win);
	edited_channel = 0;
	chosen_colour = -1;
}

int colour_window_click(widget_record *w, int, int, uint32_t)
{
	if (w->id < 28) {
		chosen_colour = (int)w->id;
		click_sound();
		return 1;
	}
	if (w->id == set_button_id) {
		// Without a channel and a colour the click is swallowed and the window stays open.
		if (edited_channel == 0 || chosen_colour < 0)
			return 1;
		if (!set_channel_color(edited_channel, chosen_colour)) {
			append_chat_text_colored(14, CHAT_SERVER, "You reached the maximum numbers of channel colors.", -1);
			return 1;
		}
		click_sound();
		close_colour_window();
		return 1;
	}
	if (w->id == delete_button_id) {
		// -1 stands for no colour, so deleting does not need a chosen one.
		set_channel_color(edited_channel, -1);
		click_sound();
		close_colour_window();
		return 1;
	}
	return 0;
}

int colour_window_display(window_record *)
{
	char text[80];
	safe_snprintf(text, sizeof(text), "%s %i", channel_color_str, (int)edited_channel);
	// Written at each display because the same window serves one channel after another.
	label_set_text(channel_colors_win, colour_label_id, text);
	return 1;
}

void create_colour_window()
{
	const int parent = windows_on_top ? -1 : game_window_id;
	channel_colors_win = create_window(channel_color_title_str, parent, 0, 300, 40, 470, 350,
					   QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_MOVABLE |
						   QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER |
						   QVW_OPAQUE_OPTION | QVW_VISIBLE_AT_START);
	if (channel_colors_win < 0)
		return;
	set_window_handler(channel_colors_win, QVW_ON_DISPLAY, colour_window_display);
	label_add_full(channel_colors_win, colour_label_id, NULL, 10, 6, 0, 0.9f, line_colour[0], line_colour[1],
		       line_colour[2], "");
	for (uint32_t index = 0; index < 28; index++) {
		const float *rgb = text_colours[index].rgb;
		// Shades run across and hues down: index 17 goes to column 2, x 240, and row 3, y 147.
		button_add_full(channel_colors_win, index, NULL, colour_columns[index / 7], colour_rows[index % 7], 107, 30,
				0, 1.0f, rgb[0], rgb[1], rgb[2], text_colours[index].name);
		widget_set_click_handler(channel_colors_win, index, colour_window_click);
	}
	button_add_full(channel_colors_win, set_button_id, NULL, 86, 308, 110, 30, 0, 1.0f, line_colour[0],
			line_colour[1], line_colour[2], channel_color_add_str);
	button_add_full(channel_colors_win, delete_button_id, NULL, 282, 308, 110, 30, 0, 1.0f, line_colour[0],
			line_colour[1], line_colour[2], channel_color_delete_str);
	widget_set_click_handler(channel_colors_win, set_button_id, colour_window_click);
	widget_set_click_handler(channel_colors_win, delete_button_id, colour_window_click);
}
} // namespace

void toggle_channel_selection_window(int parent, int x, int y)
{
	// Once the window exists, parent, x and y are ignored.
	if (channel_selection_win >= 0) {
		toggle_window(channel_selection_win);
		return;
	}
	channel_selection_win =
		create_window("Channel Selection", parent, 0, x, y, selection_width, selection_height,
			      QVW_HAS_CLOSE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER |
				      QVW_VISIBLE_AT_START);
	if (channel_selection_win < 0)
		return;
	set_window_color(channel_selection_win, 0, 0.0f, 0.0f, 0.0f, 0.25f);
	set_window_handler(channel_selection_win, QVW_ON_DISPLAY, selection_display);
	set_window_handler(channel_selection_win, QVW_ON_CLICK, selection_click);
	if (server_channel_count > 9)
		add_selection_scroll_bar();
	click_sound();
}

void channel_list_grew()
{
	if (channel_selection_win < 0)
		return;
	// A window made while the list was short has no bar, hence the search before its length is
	// set.
	if (widget_find(channel_selection_win, selection_bar_id))
		vscrollbar_set_bar_len(channel_selection_win, selection_bar_id, server_channel_count);
	else if (server_channel_count >= 11)
		add_selection_scroll_bar();
}

void open_channel_color_window(uint32_t number)
{
	if (number == 0)
		return;
	edited_channel = number;
	if (channel_colors_win >= 0)
		toggle_window(channel_colors_win);
	else
		create_colour_window();
}

uint32_t channel_color_window_number()
{
	return edited_channel;
}

int channel_color_window_choice()
{
	return chosen_colour;
}

bool text_colour_rgb(int index, float *rgb)
{
	if (index < 0 || index >= 28)
		return false;
	// rgb needs room for three floats; on a bad index it is left untouched.
	memcpy(rgb, text_colours[index].rgb, sizeof(text_colours[index].rgb));
	return true;
}

// A caller must fill rgb with its default first: it is left alone when no entry has this number
// with a colour. Entries numbered 0 are passed over, so channel 0 never gets a colour here.
void channel_color_rgb(uint32_t number, float *rgb)
{
	for (const channel_color &c : channel_colors)
		if (c.nr == number && c.nr != 0 && c.color >= 0) {
			text_colour_rgb(c.color, rgb);
			return;
		}
}
