// The tab bars of windowed_chat 1: one or two rows of small buttons at the
// top of the screen, one per channel with lines of its own. The first bar
// begins with Options, History and All; the two bars hold 12 tabs between
// them. The tab chosen sets the channel the console and the overlay show
// (current_chat_channel).
#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "base/qvloggingwrapper.h"
#include "chat/channel_windows.h"
#include "chat/chat.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/message_view.h"
#include "client/events.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "sound/sound.h"

// Whole run.
uint8_t current_chat_channel = CHANNEL_FILTER_ALL;
int tab_bar_win = -1;
int tab_bar_win_2 = -1;

namespace
{
// Limits both bars together through total_tabs, yet each bar's array has this size, so all the
// tabs could sit in one bar without overrunning it.
const int max_bar_tabs = 12;
const int max_overlay_lines = 10;
const float tab_normal[3] = {0.77f, 0.57f, 0.39f};
const float tab_selected[3] = {0.57f, 1.0f, 0.59f};
const float tab_special[3] = {0.5f, 0.75f, 1.0f};
const float tab_unread[3] = {1.0f, 1.0f, 0.0f};

struct tab_bar_record {
	uint8_t channel;
	// Widget id within the bar's window. Ids come from next_button and are not handed out again
	// after a removal, so a tab's id and its index in tabs can differ.
	int button;
	const char *description; // the channel description's, not owned
};

// Tabs are kept in left-to-right order. used_width is the sum of the button widths plus one pixel
// of gap per tab, which is also the x where the next button goes.
struct tab_bar {
	tab_bar_record tabs[max_bar_tabs];
	int count;
	// Points at the global, so the bar sees at once when its window is created or destroyed; the
	// global is -1 while there is none.
	int *window; // tab_bar_win or tab_bar_win_2
	int next_button;
	int used_width;
};

// Whole run: the two bars, the tabs they hold together, the current tab
// (index and bar 1 or 2) and the flag that sends the next tab to bar 1.
tab_bar bars[2] = {{{}, 0, &tab_bar_win, 0, 0}, {{}, 0, &tab_bar_win_2, 0, 0}};
int total_tabs = 0;
int current_tab = 0;
int current_bar = 1;
bool force_first_bar = false;

tab_bar &bar_of(int bar)
{
	return bars[bar == 2 ? 1 : 0];
}

// Goes by the window ids, so a bar that exists but is hidden still counts.
int bars_shown()
{
	return (tab_bar_win >= 0 ? 1 : 0) + (tab_bar_win_2 >= 0 ? 1 : 0);
}

int free_screen_width()
{
	return window_width - hud_width;
}

// An index outside the bar is ignored, so callers may pass a current_tab whose tab is gone.
void set_button_colour(int bar, int index, const float *colour)
{
	tab_bar &b = bar_of(bar);
	if (index >= 0 && index < b.count)
		widget_set_color(*b.window, (uint32_t)b.tabs[index].button, colour[0], colour[1], colour[2]);
}

// `from` lets a search skip the leading tabs: tab_bar_new_line starts at 2 to pass over Options
// and History.
int find_bar_tab(int bar, uint8_t channel, int from = 0)
{
	const tab_bar &b = bar_of(bar);
	for (int i = from; i < b.count; i++)
		if (b.tabs[i].channel == channel)
			return i;
	return -1;
}

// The console's text starts below the bars.
void move_console_text()
{
	const window_record *console = get_window_record(console_root_win);
	if (!console)
		return;
	const int bars = bars_shown();
	const int input_height = input_widget ? input_widget->height : 0;
	widget_move(console_root_win, console_out_id, 10, bars * CHAT_TAB_BAR_HEIGHT + 10);
	widget_resize(console_root_win, console_out_id, widget_get_width(console_root_win, console_out_id),
		      console->height - input_height - bars * CHAT_TAB_BAR_HEIGHT - 77);
	// The number of lines that fit depends on the height just set, so this has to come after the
	// resize.
	recount_console_visible_lines();
}

// The tab under the pointer whose description is shown below it while the
// pointer stays there.
struct {
	int window = -1;
	uint32_t button = 0;
	const char *text = NULL;
} tooltip;

// Runs as the bar's display handler and doubles as the check that the pointer has left: the
// tooltip is dropped here once the button is gone or the mouse is outside its box.
int draw_bar_tooltip(window_record *win)
{
	if (tooltip.window != win->slot || !tooltip.text)
		return 1;
	const widget_record *w = widget_find(win->slot, tooltip.button);
	// The mouse position is in screen coordinates and the widget's box is relative to the window,
	// so the window origin is subtracted first.
	const int mx = mouse_x - win->screen_x, my = mouse_y - win->screen_y;
	if (!w || mx < w->x || mx >= w->x + w->width || my < w->y || my >= w->y + w->height) {
		tooltip.text = NULL;
		return 1;
	}
	draw_tooltip(tooltip.text, w->x, w->y + w->height + 1);
	return 1;
}

// The width of 20 is a starting value; resize_bar widens the window as tabs are added.
int create_bar_window(const char *name, int x, int y)
{
	int id = create_window(name, -1, 0, x, y, 20, CHAT_TAB_BAR_HEIGHT, QVW_FILL_BACKGROUND | QVW_VISIBLE_AT_START);
	if (id >= 0)
		set_window_handler(id, QVW_ON_DISPLAY, draw_bar_tooltip);
	return id;
}

void create_second_bar()
{
	const tab_bar &first = bar_of(1);
	// Starts the second bar below the end of the first three tabs (Options, History, All): widths
	// of 60, 60 and 30 give x = 12 + 150 = 162.
	int x = 12;
	for (int i = 0; i < 3 && i < first.count; i++)
		x += widget_get_width(tab_bar_win, (uint32_t)first.tabs[i].button);
	tab_bar_win_2 = create_bar_window("Tab bar 2", x, 22);
	// Must follow the assignment of tab_bar_win_2, because bars_shown decides by that id how far
	// down the text starts.
	move_console_text();
}

void resize_bar(tab_bar &b)
{
	resize_window(*b.window, b.used_width > 20 ? b.used_width : 20, CHAT_TAB_BAR_HEIGHT);
}

// Adds the line's wrapped lines to the overlay, which shows 10 at most.
void count_overlay_line(const text_entry *line)
{
	// The rewrap stores soft breaks and wrap values in the entry itself, hence the cast. With 8
	// lines showing, a line that wraps to 4 gives 12, cut to 10.
	text_entry *entry = const_cast<text_entry *>(line);
	int lines = overlay_line_count + text_entry_rewrap(entry, chat_text_size, chat_font, get_console_text_width(), NULL);
	overlay_line_count = lines < max_overlay_lines ? lines : max_overlay_lines;
}

int tab_bar_click(widget_record *w, int mx, int my, uint32_t flags);
int tab_bar_special_click(widget_record *w, int mx, int my, uint32_t flags);
int tab_bar_tooltip(widget_record *w, int mx, int my);
int draw_joined_channel_tab(widget_record *w);

// The bar and index of a button, or 0 for none.
int locate_button(const widget_record *w, int *index)
{
	for (int bar = 1; bar <= 2; bar++) {
		const tab_bar &b = bar_of(bar);
		if (*b.window != w->owner_window)
			continue;
		for (int i = 0; i < b.count; i++)
			if ((uint32_t)b.tabs[i].button == w->id) {
				*index = i;
				return bar;
			}
	}
	return 0;
}

// Callers subtract CHAT_CHANNEL1 after this test to index the five entries of active_channels.
bool is_joined_channel(uint8_t channel)
{
	return channel >= CHAT_CHANNEL1 && channel <= CHAT_CHANNEL5;
}

void select_all_tab()
{
	int all = find_bar_tab(1, CHANNEL_FILTER_ALL);
	if (all >= 0)
		select_chat_tab(all, 1);
}
} // namespace

void reset_chat_views()
{
	for (tab_bar &b : bars) {
		b.count = 0;
		b.next_button = 0;
		b.used_width = 0;
	}
	// The ids are forgotten without destroying a window here; with tab_bar_win at -1,
	// create_chat_tab_bar builds a new bar.
	tab_bar_win = tab_bar_win_2 = chat_win = -1;
	total_tabs = 0;
	// Index 2 is where create_chat_tab_bar puts the All tab.
	current_tab = 2;
	current_bar = 1;
	force_first_bar = false;
	current_chat_channel = CHANNEL_FILTER_ALL;
	tooltip.text = NULL;
	init_chat_window_channels();
}

int chat_tab_count()
{
	return total_tabs;
}

int chat_tab_bar_channel(int bar, int index)
{
	const tab_bar &b = bar_of(bar);
	return index >= 0 && index < b.count ? b.tabs[index].channel : -1;
}

int chat_tab_bar_count(int bar)
{
	return bar_of(bar).count;
}

int chat_tab_bar_button(int bar, int index)
{
	const tab_bar &b = bar_of(bar);
	return index >= 0 && index < b.count ? b.tabs[index].button : -1;
}

// Adding a channel that already has a tab on either bar creates nothing. A negative result means
// that 12 tabs exist or the channel has no description; callers here test just the sign and look
// the tab up again with find_bar_tab.
int add_chat_tab(uint8_t channel)
{
	for (int bar = 1; bar <= 2; bar++) {
		int found = find_bar_tab(bar, channel);
		if (found >= 0)
			return found;
	}
	if (total_tabs >= max_bar_tabs)
		return -1;
	const channel_info *info = get_channel_info(channel);
	if (!info)
		return -1;
	// An estimate, since the button does not exist yet: 11 units a character at zoom 0.75, so a
	// five-letter name gives 41.25, rounded to 41.
	const int label_width = (int)lround(info->name.size() * 11 * 0.75);
	int bar = 1;
	// With 800 pixels free and 740 used, a label of 41 needs 803.5 and goes to bar 2.
	// force_first_bar skips the estimate when remove_chat_tab has already measured the real
	// button.
	if (!force_first_bar && label_width + bar_of(1).used_width + 22.5 > free_screen_width()) {
		bar = 2;
		if (tab_bar_win_2 < 0)
			create_second_bar();
	}
	tab_bar &b = bar_of(bar);
	tab_bar_record &t = b.tabs[b.count];
	t.channel = channel;
	t.description = info->description.c_str();
	t.button = (int)button_add_full(*b.window, (uint32_t)b.next_button++, NULL, b.used_width, 0, 0,
				       CHAT_TAB_BAR_HEIGHT, 0, 0.75f, tab_normal[0], tab_normal[1], tab_normal[2],
				       info->name.c_str());
	widget_set_type(*b.window, (uint32_t)t.button, &boxed_label_ops);
	const bool special = bar == 1 && (channel == CHAT_OPTIONS_TAB || channel == CHAT_HISTORY_TAB);
	widget_set_click_handler(*b.window, (uint32_t)t.button, special ? tab_bar_special_click : tab_bar_click);
	widget_set_mouseover_handler(*b.window, (uint32_t)t.button, tab_bar_tooltip);
	if (is_joined_channel(channel))
		widget_set_draw_handler(*b.window, (uint32_t)t.button, draw_joined_channel_tab);
	if (special)
		widget_set_color(*b.window, (uint32_t)t.button, tab_special[0], tab_special[1], tab_special[2]);
	// The real width replaces the estimate here. The extra pixel is the gap, which remove_chat_tab
	// takes off again as width + 1.
	b.used_width += widget_get_width(*b.window, (uint32_t)t.button) + 1;
	resize_bar(b);
	b.count++;
	// The flag applies to a single tab; later ones are placed by width again.
	force_first_bar = false;
	return total_tabs++;
}

// Takes the tab out, closes the gap, keeps current_tab on the same tab, and then either moves a
// tab up from bar 2 or destroys an emptied bar 2. The move calls this function again for bar 2.
void remove_chat_tab(uint8_t channel, int bar)
{
	tab_bar &b = bar_of(bar);
	int index = find_bar_tab(bar, channel);
	if (index < 0 || *b.window < 0)
		return;
	// Read before the button is destroyed, as the shift and used_width below need it.
	const int width = widget_get_width(*b.window, (uint32_t)b.tabs[index].button);
	widget_destroy(*b.window, (uint32_t)b.tabs[index].button);
	// Buttons and records move together: with tabs at x 0, 51 and 102, removing the middle one (50
	// wide) brings the third to 51 and to index 1.
	for (int i = index + 1; i < b.count; i++) {
		widget_move_rel(*b.window, (uint32_t)b.tabs[i].button, -(width + 1), 0);
		b.tabs[i - 1] = b.tabs[i];
	}
	b.count--;
	total_tabs--;
	b.used_width -= width + 1;
	resize_bar(b);
	// Compared before current_tab is adjusted. If tab 5 is current and tab 3 goes, the current tab
	// becomes 4; if the current tab itself goes, All is selected.
	const bool was_current = current_bar == bar && current_tab == index;
	if (current_bar == bar && current_tab > index)
		current_tab--;
	// The view does not stay on a channel whose tab went.
	if (was_current)
		select_all_tab();
	if (bar == 1 && tab_bar_win_2 >= 0 && bar_of(2).count > 0) {
		const tab_bar &second = bar_of(2);
		const int first_width = widget_get_width(tab_bar_win_2, (uint32_t)second.tabs[0].button);
		if (first_width + b.used_width + 1 < free_screen_width()) {
			// Copied first, because removing the tab changes the record it is read from.
			const uint8_t moved = second.tabs[0].channel;
			force_first_bar = true;
			// Removal has to come before the add, since add_chat_tab creates nothing for a channel
			// that still has a tab. If this was the last tab of bar 2, the inner call also
			// destroys that window.
			remove_chat_tab(moved, 2);
			add_chat_tab(moved);
		}
	} else if (bar == 2 && b.count == 0) {
		destroy_window(tab_bar_win_2);
		tab_bar_win_2 = -1;
		// Button ids may restart at 0 because the window that held the old ones is gone.
		b.next_button = 0;
		b.used_width = 0;
		// Called after the id is -1, so the console text moves up into the freed row.
		move_console_text();
	}
}

void select_chat_tab(int index, int bar)
{
	tab_bar &b = bar_of(bar);
	if (index < 0 || index >= b.count)
		return;
	// Repaints the whole bar, which also clears the unread colour from its other tabs; Options and
	// History then get their own colour back.
	for (int i = 0; i < b.count; i++)
		set_button_colour(bar, i, tab_normal);
	if (bar == 1) {
		for (int i = 0; i < b.count; i++)
			if (b.tabs[i].channel == CHAT_OPTIONS_TAB || b.tabs[i].channel == CHAT_HISTORY_TAB)
				set_button_colour(1, i, tab_special);
	}
	// The tab selected before may be on the other bar, which the loop above did not touch, so it
	// is reset before current_bar and current_tab change.
	set_button_colour(current_bar, current_tab, tab_normal);
	current_tab = index;
	current_bar = bar;
	set_button_colour(bar, index, tab_selected);
	current_chat_channel = b.tabs[index].channel;
	if (is_joined_channel(current_chat_channel)) {
		// Choosing a joined channel also makes it the active one on the server, so callers avoid
		// selecting a tab that is already current.
		send_active_channel(current_chat_channel);
		update_text_channel_colors(chat_history);
	}
}

void cycle_chat_tab(int step)
{
	if (windowed_chat == 2) {
		cycle_chat_window_tab(step);
		return;
	}
	if (windowed_chat != 1 || tab_bar_win < 0)
		return;
	// The channel tabs of both bars in a row; Options and History open
	// windows and are no views.
	struct place {
		int bar, index;
	} tabs[max_bar_tabs];
	int count = 0, at = -1;
	for (int bar = 1; bar <= 2; bar++) {
		const tab_bar &b = bar_of(bar);
		for (int i = 0; i < b.count; i++) {
			if (b.tabs[i].channel == CHAT_OPTIONS_TAB || b.tabs[i].channel == CHAT_HISTORY_TAB)
				continue;
			if (bar == current_bar && i == current_tab)
				at = count;
			tabs[count++] = {bar, i};
		}
	}
	if (count == 0)
		return;
	// The second modulo handles negative steps, as % keeps the sign in C++: from place 0 of 4 with
	// step -1, -1 + 4 gives 3, the last tab. When the current tab is not in the list, the first is
	// taken.
	const int next = at < 0 ? 0 : ((at + step) % count + count) % count;
	select_chat_tab(tabs[next].index, tabs[next].bar);
}

void create_chat_tab_bar()
{
	if (tab_bar_win >= 0)
		return;
	tab_bar_win = create_bar_window("Tab bar", 10, 3);
	// The order matters: Options, History and All must get indices 0, 1 and 2, which the searches
	// from 2 and the current_tab of 2 rely on.
	add_chat_tab(CHAT_OPTIONS_TAB);
	add_chat_tab(CHAT_HISTORY_TAB);
	add_chat_tab(CHANNEL_FILTER_ALL);
	current_tab = 2;
	current_bar = 1;
	set_button_colour(1, 2, tab_selected);
	current_chat_channel = CHANNEL_FILTER_ALL;
	move_console_text();
}

void show_chat_tab_bars()
{
	if (tab_bar_win < 0) {
		create_chat_tab_bar();
	} else {
		show_window(tab_bar_win);
		raise_window(tab_bar_win, 0, 0);
	}
	if (tab_bar_win_2 >= 0) {
		show_window(tab_bar_win_2);
		raise_window(tab_bar_win_2, 0, 0);
	}
}

void hide_chat_tab_bars()
{
	hide_window(tab_bar_win);
	hide_window(tab_bar_win_2);
}

// Closes the views of a channel without telling the server; leave_channel_of_tab does that
// separately.
void close_channel_tabs(uint8_t channel, int bar)
{
	update_text_channel_colors(chat_history);
	if (*bar_of(bar).window >= 0)
		remove_chat_tab(channel, bar);
	close_chat_window_channel(channel);
}

void leave_channel_of_tab(uint8_t channel)
{
	if (!is_joined_channel(channel))
		return;
	char line[32];
	// If the third slot holds channel 77, the command is "#qc 77" after the RAW_TEXT byte. The
	// longest 32-bit number still fits the 32 bytes.
	int n = safe_snprintf(line, sizeof(line), "%c#qc %d", RAW_TEXT, active_channels[channel - CHAT_CHANNEL1]);
	my_tcp_send(server_socket, (const uint8_t *)line, n);
}

namespace
{
int tab_bar_click(widget_record *w, int mx, int my, uint32_t flags)
{
	int index = 0;
	const int bar = locate_button(w, &index);
	if (!bar)
		return 0;
	const uint8_t channel = bar_of(bar).tabs[index].channel;
	// A right click is consumed on every tab, but opens the colour window just for joined
	// channels.
	if (flags & QV_MOUSE_RIGHT) {
		if (is_joined_channel(channel))
			open_channel_color_window(get_channel_number(channel));
		return 1;
	}
	// The close cross near the right edge: on a tab 60 wide it takes mx 51 to 56 and my 2 to 7.
	if (is_joined_channel(channel) && mx >= w->width - 9 && mx <= w->width - 4 && my >= 2 && my <= 7) {
		// Noted before the tabs close, because closing changes both the indices and the current
		// tab.
		const bool was_current = current_bar == bar && current_tab == index;
		// The player leaves the channel here, once: the views then only
		// close their tabs.
		leave_channel_of_tab(channel);
		close_channel_tabs(channel, 1);
		close_channel_tabs(channel, 2);
		if (was_current)
			select_all_tab();
		return 1;
	}
	if (current_bar != bar || current_tab != index)
		select_chat_tab(index, bar);
	// Brings back up to 10 faded overlay lines for the chosen channel, also when the tab clicked
	// was already current.
	overlay_line_count = max_overlay_lines;
	return 1;
}

int tab_bar_special_click(widget_record *w, int mx, int my, uint32_t flags)
{
	int index = 0;
	const int bar = locate_button(w, &index);
	if (!bar)
		return 0;
	const uint8_t channel = bar_of(bar).tabs[index].channel;
	if (channel == CHAT_HISTORY_TAB) {
		add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
		toggle_console_and_game_window();
		return 1;
	}
	if (channel == CHAT_OPTIONS_TAB) {
		add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
		toggle_channel_selection_window(tab_bar_win, w->x, w->y + w->height + 1);
		return 1;
	}
	return tab_bar_click(w, mx, my, flags);
}

// Just records which button is under the pointer; draw_bar_tooltip does the drawing and the
// clearing.
int tab_bar_tooltip(widget_record *w, int, int)
{
	int index = 0;
	const int bar = locate_button(w, &index);
	if (bar && show_help_text && bar_of(bar).tabs[index].description) {
		tooltip.window = w->owner_window;
		tooltip.button = w->id;
		tooltip.text = bar_of(bar).tabs[index].description;
	}
	return 0;
}

int draw_joined_channel_tab(widget_record *w)
{
	int index = 0;
	const int bar = locate_button(w, &index);
	if (!bar)
		return 0;
	const uint8_t channel = bar_of(bar).tabs[index].channel;
	const int left = w->x, top = w->y, right = w->x + w->width;
	glDisable(GL_TEXTURE_2D);
	if (channel == active_channel_slot + CHAT_CHANNEL1) {
		// Starts as the normal tab colour, which stays in force if channel_color_rgb leaves it
		// unchanged.
		float colour[3] = {tab_normal[0], tab_normal[1], tab_normal[2]};
		channel_color_rgb(get_channel_number(channel), colour);
		glColor3fv(colour);
		glBegin(GL_LINES);
		// Two crossing lines form a plus that marks the active channel.
		glVertex2i(right - 6 + gx_adjust, top + 9);
		glVertex2i(right + 1 + gx_adjust, top + 9);
		glVertex2i(right - 3, top + 5 + gy_adjust);
		glVertex2i(right - 3, top + 12 + gy_adjust);
		glEnd();
		const char *line = input_line.text ? input_line.text : "";
		const char mark = bar == 1 ? '!' : '@';
		// Underlines the active tab while the typed line begins with a single mark, '!' for bar 1
		// and '@' for bar 2: "!hi" does it, "!!hi" does not.
		if (line[0] == mark && line[1] != mark) {
			glEnable(GL_LINE_STIPPLE);
			glLineStipple(1, 0xCCCC);
			glLineWidth(3.0f);
			glBegin(GL_LINES);
			glVertex2i(left, top + w->height + 4);
			glVertex2i(right, top + w->height + 4);
			glEnd();
			// Line width and stipple are global OpenGL state, so both are put back before the
			// cross is drawn.
			glLineWidth(1.0f);
			glDisable(GL_LINE_STIPPLE);
		}
	}
	// The close cross, drawn on each joined channel's tab whether active or not.
	glColor3fv(tab_normal);
	glBegin(GL_LINES);
	glVertex2i(right - 10, top + 1);
	glVertex2i(right - 3, top + 8);
	glVertex2i(right - 10, top + 8);
	glVertex2i(right - 3, top + 1);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	return 1;
}
} // namespace

void tab_bar_new_line(const text_entry *line)
{
	if (line->deleted || tab_bar_win < 0)
		return;
	const uint8_t channel = line->channel;
	// Lines of channels without a tab of their own count for the overlay whatever tab is selected.
	if (!channel_has_own_tab(channel)) {
		count_overlay_line(line);
		return;
	}
	const bool all_current = current_chat_channel == CHANNEL_FILTER_ALL;
	// Under All, combat lines are left out, matching what the 255 filter passes.
	if (all_current && channel != CHAT_COMBAT)
		count_overlay_line(line);
	int bar = 1, index = find_bar_tab(1, channel, 2);
	if (index < 0) {
		bar = 2;
		index = find_bar_tab(2, channel);
	}
	if (index >= 0) {
		const bool is_current = current_bar == bar && current_tab == index;
		if (!is_current) {
			// Marked unread when a single channel is being viewed, the console is hidden and the
			// tab is on the current bar.
			if (!all_current && !get_show_window(console_root_win) && current_bar == bar)
				set_button_colour(bar, index, tab_unread);
		} else {
			count_overlay_line(line);
		}
		return;
	}
	// The first line on a channel creates its tab, which is then painted unread wherever it
	// landed, unless All or a tab of bar 2 is current.
	if (add_chat_tab(channel) < 0)
		return;
	if (all_current || current_bar == 2)
		return;
	for (bar = 1; bar <= 2; bar++) {
		index = find_bar_tab(bar, channel);
		if (index >= 0)
			set_button_colour(bar, index, tab_unread);
	}
}

// Switches to the channel the player's own line goes to, creating its tab if needed; a negative
// channel leaves the selection alone.
void tab_bar_focus_own_line(const char *text, int)
{
	const int channel = own_line_channel(text);
	if (channel < 0)
		return;
	for (int bar = 1; bar <= 2; bar++) {
		int index = find_bar_tab(bar, (uint8_t)channel);
		if (index >= 0) {
			if (current_bar != bar || current_tab != index)
				select_chat_tab(index, bar);
			return;
		}
	}
	if (add_chat_tab((uint8_t)channel) < 0)
		return;
	// Looked up again, since the new tab may have gone to either bar.
	for (int bar = 1; bar <= 2; bar++) {
		int index = find_bar_tab(bar, (uint8_t)channel);
		if (index >= 0)
			select_chat_tab(index, bar);
	}
}

namespace
{
bool number_in(int32_t number, const int32_t *slots)
{
	for (int i = 0; i < 5; i++)
		if (slots[i] == number)
			return true;
	return false;
}

int slot_of(int32_t number, const int32_t *slots)
{
	for (int i = 0; i < 5; i++)
		if (slots[i] == number)
			return i;
	return -1;
}
} // namespace

// `old` holds the five channel numbers before the change and active_channels those after it; 0 is
// an empty slot. With old 10, 20 and new 20, 10, the tab of channel 10 goes from the first channel
// byte to the second, and that of 20 the other way.
void retag_channel_tabs(const int32_t *old)
{
	// Every view finds the tabs to re-tag before it changes any: when two
	// channels swap slots, each tab takes its own channel's new byte.
	int bar_tab[2][5], window_slot[5];
	for (int k = 0; k < 5; k++) {
		const uint8_t b = (uint8_t)(CHAT_CHANNEL1 + k);
		for (int bar = 1; bar <= 2; bar++)
			bar_tab[bar - 1][k] = *bar_of(bar).window >= 0 ? find_bar_tab(bar, b) : -1;
		window_slot[k] = chat_win >= 0 ? chat_window_slot_of(b) : -1;
	}
	for (int k = 0; k < 5; k++) {
		const int32_t n = old[k];
		if (n == 0)
			continue;
		const uint8_t b = (uint8_t)(CHAT_CHANNEL1 + k);
		const int j = slot_of(n, active_channels);
		// The channel is no longer joined, so its tabs are closed; no leave command is sent.
		if (j < 0) {
			close_channel_tabs(b, 1);
			close_channel_tabs(b, 2);
			continue;
		}
		const uint8_t c = (uint8_t)(CHAT_CHANNEL1 + j);
		if (c == b)
			continue;
		for (int bar = 1; bar <= 2; bar++)
			if (bar_tab[bar - 1][k] >= 0)
				bar_of(bar).tabs[bar_tab[bar - 1][k]].channel = c;
		if (window_slot[k] >= 0)
			retag_chat_window_slot(window_slot[k], c);
	}
	// Channels absent from `old` are newly joined and get a tab in whichever views exist.
	for (int j = 0; j < 5; j++) {
		const int32_t m = active_channels[j];
		if (m == 0 || number_in(m, old))
			continue;
		const uint8_t channel = (uint8_t)(CHAT_CHANNEL1 + j);
		if (tab_bar_win >= 0)
			add_chat_tab(channel);
		if (chat_win >= 0)
			add_chat_window_tab(0, channel);
	}
}

void convert_chat_tabs(int new_mode)
{
	if (new_mode == 1) {
		// Drops bar tabs the chat window lacks, keeping Options, History and All. It runs from the
		// last index down, because a removal shifts the tabs after it.
		for (int bar = 1; bar <= 2; bar++)
			for (int i = bar_of(bar).count - 1; i >= (bar == 1 ? 2 : 0); i--) {
				const uint8_t channel = bar_of(bar).tabs[i].channel;
				if (channel != CHANNEL_FILTER_ALL && chat_window_slot_of(channel) < 0)
					remove_chat_tab(channel, bar);
			}
		// Adds come after the removals, so the freed places count towards the 12-tab limit.
		for (int slot = 2; slot < 12; slot++) {
			const int channel = chat_window_slot_channel(slot);
			if (channel >= 0 && find_bar_tab(1, (uint8_t)channel) < 0 && find_bar_tab(2, (uint8_t)channel) < 0)
				add_chat_tab((uint8_t)channel);
		}
	} else if (new_mode == 2) {
		// The reverse direction: channels without a bar tab leave the chat window first, then tabs
		// it lacks are added.
		for (int slot = 2; slot < 12; slot++) {
			const int channel = chat_window_slot_channel(slot);
			if (channel >= 0 && find_bar_tab(1, (uint8_t)channel) < 0 && find_bar_tab(2, (uint8_t)channel) < 0)
				close_chat_window_channel((uint8_t)channel);
		}
		for (int bar = 1; bar <= 2; bar++)
			for (int i = bar == 1 ? 2 : 0; i < bar_of(bar).count; i++) {
				const uint8_t channel = bar_of(bar).tabs[i].channel;
				// Skips channels the chat window already shows, so none is added twice.
				if (chat_window_slot_of(channel) < 0)
					add_chat_window_tab(0, channel);
			}
	}
}
