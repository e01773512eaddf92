// The server text popup: a borderless panel in the middle of the screen
// with the server's announcements and an "OK" button. Texts that arrive
// while it is open are appended below an empty line; the panel grows to fit
// up to the screen and then scrolls. "OK" closes it and forgets the text.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/asc.h"
#include "books/server_popup.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "render/gl_init.h"

int server_popup_win = -1;
text_entry server_popup_text;

namespace
{

const uint32_t text_id = 101;
const uint32_t button_id = 102;
const uint32_t scroll_id = 103;
const uint32_t popup_flags =
	QVW_VISIBLE_AT_START | QVW_MOVABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const float ink[3] = {0.77f, 0.57f, 0.39f};

// Layout state of the one popup. close_popup zeroes all of it, so a new popup never starts with
// the scroll position or sizes of the last one.
int min_width = 0, min_height = 0;
int box_width = 0, box_height = 0;
int scroll_width = 0;
int top_line = 0;
int line_count = 0;
bool have_text_field = false;

float line_pixels()
{
	return 18 * chat_text_size;
}

int button_height()
{
	return widget_get_height(server_popup_win, button_id);
}

// Wraps the text in place and refreshes line_count. taller_than_box reads that count, so this has
// to run after each change of text or width and before asking whether the text fits.
int rewrap(int width)
{
	line_count = text_entry_rewrap(&server_popup_text, chat_text_size, chat_font, width, nullptr);
	return line_count;
}

// Ten pixels are padding. With chat_text_size 1, five lines need 5 * 18 + 10 = 100 pixels, so a
// box of 100 still holds them and one of 99 does not.
bool taller_than_box()
{
	return line_count * line_pixels() + 10 > box_height;
}

// The character where line `line` starts (after a carriage return or line
// feed).
int start_of_line(int line)
{
	const char *text = server_popup_text.text;
	int at = 0;
	for (int seen = 0; seen < line && text[at]; at++)
		if (text[at] == '\r' || text[at] == '\n')
			seen++;
	return at;
}

void show_from_line(int line)
{
	top_line = line;
	text_field_set_offset(server_popup_win, text_id, 0, start_of_line(line));
}

// A box 100 pixels high at size 1 shows (100 - 10) / 18 = 5 lines. The floor of 1 keeps the scroll
// bar's page size above zero in a very low box.
int visible_lines()
{
	return std::max(1, static_cast<int>((box_height - 10) / line_pixels()));
}

int scroll_moved(widget_record *w, int, int, uint32_t)
{
	show_from_line(vscrollbar_get_pos(w->owner_window, scroll_id));
	return 0;
}

int scroll_dragged(widget_record *w, int, int, uint32_t, int, int)
{
	show_from_line(vscrollbar_get_pos(w->owner_window, scroll_id));
	return 0;
}

// Lays out the button, the text and, if needed, the scroll bar for a window size. It runs as the
// resize handler and is also called directly by show_server_text_popup. A size below the minimum
// is not laid out here; a larger size is requested instead.
int popup_resize(window_record *win, int width, int height)
{
	if (width < min_width || height < min_height) {
		resize_window(win->slot, std::max(width, min_width), std::max(height, min_height));
		return 0;
	}
	const int b = button_height();
	widget_move(win->slot, button_id, (width - widget_get_width(win->slot, button_id)) / 2, height - b - 5);
	if (!server_popup_text.text)
		return 0;
	box_height = height - b - 15;
	// The scroll bar is removed and built again on each pass because its place, height and range
	// depend on the new size. top_line outlives it and restores the position.
	widget_destroy(win->slot, scroll_id);
	scroll_width = 0;
	box_width = taller_than_box() ? width - 30 : width - 10;
	widget_resize(win->slot, text_id, box_width, box_height);
	// A narrower box can turn fitting text into text that is too tall. In that case the width for
	// the bar is given up and the text is wrapped again: a window 400 wide has a box of 390
	// without the bar and 370 with it.
	const bool was_taller = taller_than_box();
	rewrap(box_width);
	if (!was_taller && taller_than_box()) {
		box_width = width - 30;
		widget_resize(win->slot, text_id, box_width, box_height);
		rewrap(box_width);
	}
	if (!taller_than_box()) {
		show_from_line(0);
		win->window_flags &= ~(QVW_SIZABLE | QVW_HAS_TITLE);
		return 0;
	}
	// A scrolling popup keeps room for three lines: with a button 30 high and size 1 that is 30 +
	// 10 + 54 + 15 = 109 pixels.
	const int three_lines = static_cast<int>(b + 10 + 3 * line_pixels() + 15);
	if (height < three_lines) {
		resize_window(win->slot, width, three_lines);
		return 0;
	}
	scroll_width = 20;
	// Wrapping to a wider box can leave fewer lines than top_line, so the old position is held to
	// the last line.
	const int line = std::min(top_line, std::max(0, line_count - 1));
	vscrollbar_add_full(win->slot, scroll_id, nullptr, width - 25, 5, 20, box_height, 0,
			    static_cast<float>(visible_lines()), ink[0], ink[1], ink[2], line, 1, line_count);
	widget_set_click_handler(win->slot, scroll_id, scroll_moved);
	widget_set_drag_handler(win->slot, scroll_id, scroll_dragged);
	show_from_line(line);
	win->window_flags |= QVW_SIZABLE | QVW_HAS_TITLE;
	return 0;
}

// The scroll bar, clicked or dragged, or the wheel over the window.
int popup_click(window_record *win, int, int, uint32_t flags)
{
	if (!widget_find(win->slot, scroll_id))
		return 0;
	if (flags & QV_MOUSE_WHEEL_UP)
		vscrollbar_scroll_up(win->slot, scroll_id);
	else if (flags & QV_MOUSE_WHEEL_DOWN)
		vscrollbar_scroll_down(win->slot, scroll_id);
	show_from_line(vscrollbar_get_pos(win->slot, scroll_id));
	return 1;
}

// The text field points at server_popup_text, so the widgets go before the text is freed.
// server_popup_win is cleared before destroy_window, so code that runs during the destruction
// already finds the popup closed.
void close_popup()
{
	const int win = server_popup_win;
	widget_destroy(win, scroll_id);
	widget_destroy(win, button_id);
	widget_destroy(win, text_id);
	free(server_popup_text.text);
	memset(&server_popup_text, 0, sizeof(server_popup_text));
	server_popup_win = -1;
	destroy_window(win);
	min_width = min_height = box_width = box_height = scroll_width = top_line = line_count = 0;
	have_text_field = false;
}

int ok_clicked(widget_record *, int, int, uint32_t)
{
	close_popup();
	return 1;
}

void create_popup()
{
	server_popup_win = create_window("", -1, 0, 100, 100, 0, 0, popup_flags);
	if (server_popup_win < 0)
		return;
	set_window_handler(server_popup_win, QVW_ON_RESIZE, popup_resize);
	set_window_handler(server_popup_win, QVW_ON_CLICK, popup_click);
	button_add_full(server_popup_win, button_id, nullptr, 0, 0, 0, 0, 0, chat_text_size, ink[0], ink[1], ink[2],
			"OK");
	widget_set_click_handler(server_popup_win, button_id, ok_clicked);
}

void append_text(const char *text, int length, bool open)
{
	if (!open) {
		text_entry_init(&server_popup_text, length + 1);
		server_popup_text.channel = CHAT_UNUSED_SLOT;
		server_popup_text.r = server_popup_text.g = server_popup_text.b = -1.0f;
		text_entry_set(&server_popup_text, text);
		return;
	}
	// The joined text is built in a string of its own, since growing the entry may move the buffer
	// that it is read from.
	const std::string joined = std::string(server_popup_text.text ? server_popup_text.text : "") + "\n\n" + text;
	text_entry_grow(&server_popup_text, static_cast<int>(joined.size()) + 1);
	text_entry_set(&server_popup_text, joined.c_str());
}

} // namespace

void show_server_text_popup(const char *text)
{
	if (!text || !text[0])
		return;
	const int length = static_cast<int>(strlen(text));
	write_chat_log(3, text, length);
	const bool open = get_window_record(server_popup_win) != nullptr;
	append_text(text, length, open);
	// This first wrap uses nearly the full screen width, so that max_line_width tells how wide the
	// window has to be. popup_resize wraps again for the final box.
	rewrap(window_width - 95);
	if (!open)
		create_popup();
	if (server_popup_win < 0)
		return;
	const int b = button_height();
	min_width = widget_get_width(server_popup_win, button_id) + 10;
	min_height = std::max(min_height, static_cast<int>(b + 10 + line_pixels() + 15));
	// One pixel more than taller_than_box asks for, so a box that is not cut down below needs no
	// scroll bar.
	box_height = static_cast<int>(line_count * line_pixels() + 11);
	int height = std::max(min_height, box_height + b + 15);
	// On a screen 768 high, heights from 694 up become 693, and the box gets 693 - b - 15, which
	// is the same as 768 - b - 90.
	if (height >= window_height - 74) {
		height = window_height - 75;
		box_height = window_height - b - 90;
	}
	scroll_width = taller_than_box() ? 20 : 0;
	box_width = static_cast<int>(server_popup_text.max_line_width) + 15;
	const int width = std::min(window_width - 75, std::max(min_width, box_width + scroll_width + 10));
	// The field is added once for each window; it refers to server_popup_text, so appended texts
	// need no new field.
	if (!have_text_field) {
		text_field_add_full(server_popup_win, text_id, nullptr, 5, 5, box_width, box_height, 0, chat_text_size,
				    chat_font, ink[0], ink[1], ink[2], &server_popup_text, 1, CHANNEL_FILTER_ALL, 0, 0);
		have_text_field = true;
	}
	resize_window(server_popup_win, width, height);
	// The direct call makes sure the layout is done again even when an appended text leaves the
	// window at its old size.
	popup_resize(get_window_record(server_popup_win), width, height);
	move_window(server_popup_win, -1, 0, (window_width - width - 75) / 2, (window_height - height - 75) / 2);
	show_window(server_popup_win);
}
