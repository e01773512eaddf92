/*
 * Keeps the buddy table in step with the server's events and lets the player edit the list through
 * a window and three kinds of dialog. Clicks and dialogs do not touch the table: they send text
 * commands, and the table changes when add_or_update_buddy or remove_buddy is called. Additions
 * and removals sort the table so that the used slots come first, and drawing, clicking and the
 * scroll bar rely on the first buddy_count slots being the buddies. Requests wait in a queue until
 * the player clicks the window's request tab, which opens a dialog for a waiting name.
 * init_buddy_list must run first, since it frees the request slots and creates the queue.
 */
#include "chat/buddy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <SDL.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/queue.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/icon_window.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "platform/clock.h"
#include "render/font.h"

// Whole run.
int buddy_win = -1;
int buddy_add_win = -1;
int buddy_change_win = -1;
// The moment from which notices_due counts its delay. It lies in the future after init_buddy_list,
// and a confirmed change dialog sets it to the present.
time_t buddy_notice_time = 0;
queue_record *buddy_requests = nullptr;
// Option.
int buddy_log_notice = 1;
// Per connection.
buddy_slot buddy_table[MAX_BUDDIES];
int buddy_count = 0;

namespace
{
// Notices of additions and removals wait this long after buddy_notice_time.
const time_t notice_delay = 5;
// Added to notice_delay this keeps additions and removals silent for 15 seconds after
// init_buddy_list.
const time_t startup_notice_delay = 10;
// Notices are cut to this many characters.
const int notice_limit = 40;
const int logon_flash_seconds = 10;
const int change_flash_seconds = 5;
const float widget_colour[3] = {0.77f, 0.57f, 0.39f};

// The window's geometry, kept across hiding and resizing.
int buddy_x = 150, buddy_y = 70, buddy_width = 150, buddy_height = 220;
// Matches the start height by the rule of resize_buddy_window: (220 - 22) / 10 = 19.
int buddy_visible_lines = 19;
const int line_height = 10;
const float name_zoom = 0.7f;
const uint32_t bar_id = 1;
const uint32_t add_button_id = 2;

// The dialogs' widgets.
const int add_dialog_width = 290, add_dialog_height = 97;
const int change_dialog_width = 290, change_dialog_height = 255;
const int request_dialog_width = 400, request_dialog_height = 130, request_dialog_short_height = 110;
// Widget ids need to differ within one window, so the add and change dialogs both start at 1.
const uint32_t name_field_id = 1, add_ok_id = 2;
const uint32_t colour_list_id = 1, delete_box_id = 2, delete_label_id = 3, change_ok_id = 4;
const uint32_t request_box_id = 100, yes_button_id = 101, no_button_id = 102;
// The add dialog's name (16 characters).
text_entry name_entry;
const int name_entry_size = 17;
int change_slot = -1;
// Shared by the delete checkbox, which holds its address, and by a click on the label beside it.
int change_delete = 0;
// The hint at the foot of the add and change dialogs. The mouseover handlers set it and
// display_dialog_help draws it; it stays until another widget replaces it or confirm_add clears
// it.
std::string dialog_help;

// One open request dialog. A slot is taken while window_id is 0 or more, so init_buddy_list has to
// write -1 first: the zero of static storage would read as a slot in use.
struct buddy_request_window {
	int window_id; // -1: free
	char name[MAX_BUDDY_NAME];
	std::string question;
	int checkbox_id; // -1: none
};
buddy_request_window request_windows[MAX_BUDDY_REQUESTS];

bool is_colour_code(unsigned char c)
{
	return c >= 127 && c <= 155;
}

void free_buddy_slots()
{
	for (buddy_slot &slot : buddy_table) {
		memset(slot.name, 0, sizeof(slot.name));
		slot.state = BUDDY_FREE;
	}
	buddy_count = 0;
}

void update_scroll_length()
{
	// Buddies may be added before the window is first shown; the bar then gets its length when
	// show_buddy_window creates it.
	if (buddy_win >= 0)
		vscrollbar_set_bar_len(buddy_win, bar_id, buddy_count);
}

// Orders by state number, then by name without regard to case. BUDDY_FREE has to sort after the
// states in use, or free slots would appear among the drawn rows.
bool compare_buddy_slots(const buddy_slot &a, const buddy_slot &b)
{
	if (a.state != b.state)
		return a.state < b.state;
	return strcasecmp(a.name, b.name) < 0;
}

void sort_buddy_table()
{
	std::stable_sort(std::begin(buddy_table), std::end(buddy_table), compare_buddy_slots);
}

// The used slot holding exactly that name (case aside), or -1.
int find_buddy(const char *name)
{
	for (int i = 0; i < MAX_BUDDIES; i++)
		if (buddy_table[i].state != BUDDY_FREE && my_strcompare(buddy_table[i].name, name))
			return i;
	return -1;
}

bool notices_due()
{
	// If init_buddy_list runs at second 1000, buddy_notice_time is 1010 and notices start at 1015.
	// Log-ons and log-offs of listed buddies do not pass through here and depend on the option
	// alone.
	return buddy_log_notice && qv_get_time() >= buddy_notice_time + notice_delay;
}

// The translated notice, or its default before the texts are loaded (the
// translation keeps the default's conversions).
void print_buddy_notice(const char *format, const char *fallback, const std::string &name)
{
	char line[notice_limit + 1];
	// Both formats use "%.*s", which takes an int length before the pointer; a translation needs
	// the same two arguments in that order.
	safe_snprintf(line, sizeof(line), format[0] ? format : fallback, (int)name.size(), name.c_str());
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, line, -1);
}

void print_logon(const std::string &name)
{
	print_buddy_notice(logon_str, "%.*s has logged on.", name);
}

void print_logoff(const std::string &name)
{
	print_buddy_notice(logoff_str, "%.*s has logged off.", name);
}

// A negative state selects the form with the name alone, so a format with a second conversion must
// come with a state of 0 or more.
void send_buddy_command(const char *format, const char *name, int state = -1)
{
	char text[128];
	if (state >= 0)
		safe_snprintf(text, sizeof(text), format, name, state);
	else
		safe_snprintf(text, sizeof(text), format, name);
	// The type byte goes in front, and the size sent leaves out the terminator.
	std::string message(1, (char)RAW_TEXT);
	message += text;
	my_tcp_send(server_socket, reinterpret_cast<const uint8_t *>(message.data()), (int)message.size());
}

void set_colour(const float *c)
{
	glColor3f(c[0], c[1], c[2]);
}

void set_state_colour(uint8_t state)
{
	// States 1 to 4 are the red, green, blue and yellow of the change dialog's list; state 0 falls
	// to the default, white.
	switch (state) {
	case 1: glColor3f(1.0f, 0.0f, 0.0f); break;
	case 2: glColor3f(0.0f, 1.0f, 0.0f); break;
	case 3: glColor3f(0.25f, 0.5f, 1.0f); break;
	case 4: glColor3f(1.0f, 1.0f, 0.0f); break;
	case BUDDY_OFFLINE: glColor3f(0.5f, 0.55f, 0.6f); break;
	default: glColor3f(1.0f, 1.0f, 1.0f); break;
	}
}

// ---- the buddy window ----

int display_buddy_window(window_record *win)
{
	int first = std::max(0, vscrollbar_get_pos(buddy_win, bar_id));
	for (int line = 0; line < buddy_visible_lines && first + line < buddy_count; line++) {
		const buddy_slot &slot = buddy_table[first + line];
		set_state_colour(slot.state);
		draw_string_zoomed(2, 2 + line_height * line, reinterpret_cast<const unsigned char *>(slot.name), 1,
				   name_zoom);
	}
	// Draws the request tab while names are waiting. At a width of 150 it runs from x = 50 to 130
	// at the top, and click_buddy_window tests the same area.
	if (!queue_isempty(buddy_requests)) {
		int w = win->width;
		glColor3f(0.3f, 1.0f, 0.3f);
		glDisable(GL_TEXTURE_2D);
		glBegin(GL_LINE_LOOP);
		glVertex2i(w / 3, 0);
		glVertex2i(w / 3 + 10, 16);
		glVertex2i(w - 20, 16);
		glVertex2i(w - 20, 0);
		glEnd();
		glEnable(GL_TEXTURE_2D);
		draw_string_zoomed(w / 3 + 10, 1, reinterpret_cast<const unsigned char *>(request_str), 1, name_zoom);
	}
	set_colour(widget_colour);
	return 1;
}

void answer_pending_requests()
{
	// A popped name belongs to this loop. make_request_dialog copies it into its own slot, so it
	// is freed here whether or not a dialog opened.
	while (char *name = static_cast<char *>(queue_pop(buddy_requests))) {
		int id = open_buddy_dialog(buddy_accept_str, -1, name);
		if (id >= 0)
			select_window(id);
		free(name);
	}
}

int click_buddy_window(window_record *win, int mx, int my, uint32_t flags)
{
	if (flags & QV_MOUSE_WHEEL_UP) {
		vscrollbar_scroll_up(buddy_win, bar_id);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		vscrollbar_scroll_down(buddy_win, bar_id);
		return 1;
	}
	// The right edge is left to the scroll bar, and clicks there are reported as not handled.
	if (!(flags & QV_MOUSE_ANY_BUTTON) || mx >= win->width - 19)
		return 0;
	// The tab lies over the first two rows, so it is tested before a click is turned into a row.
	if (!queue_isempty(buddy_requests) && my <= 15 && mx > win->width / 3) {
		answer_pending_requests();
		return 1;
	}
	// With the bar at 3, a click at my = 47 gives 3 + 4 = slot 7. Clicks below the last buddy are
	// swallowed by the next test.
	int slot = std::max(0, vscrollbar_get_pos(buddy_win, bar_id)) + my / line_height;
	if (slot < 0 || slot >= buddy_count || !buddy_table[slot].name[0] || buddy_table[slot].state > 253)
		return 1;
	const char *name = buddy_table[slot].name;
	// Any button but the right one starts a private line to the buddy, replacing what was typed.
	// The right button opens the change dialog, or with Ctrl asks for the removal at once.
	if (!(flags & QV_MOUSE_RIGHT)) {
		clear_input_field();
		input_field_insert_text((std::string("/") + name + " ").c_str());
	} else if (flags & KEY_MOD_CTRL) {
		send_buddy_command("#del_buddy %s", name);
	} else {
		open_buddy_dialog(change_str, slot, nullptr);
	}
	return 1;
}

int resize_buddy_window(window_record *win, int, int height)
{
	if (height < 64) {
		height = 64;
		buddy_visible_lines = 4;
	} else if (height >= 1023) {
		height = 1022;
		buddy_visible_lines = 100;
	} else {
		// 22 pixels are not available to rows. The fixed values above agree with this formula: 64
		// gives 4 lines and 1022 gives 100.
		buddy_visible_lines = (height - 22) / line_height;
	}
	buddy_height = height;
	// The width does not change. Set in place: resizing again would come
	// back here.
	win->width = buddy_width;
	win->height = height;
	// The bar starts 20 pixels from the top and leaves 20 at the bottom for the add button, as in
	// show_buddy_window.
	widget_resize(buddy_win, bar_id, 20, height - 40);
	widget_set_size(buddy_win, bar_id, (float)buddy_visible_lines);
	vscrollbar_set_bar_len(buddy_win, bar_id, buddy_count);
	widget_move(buddy_win, add_button_id, 0, height - 20);
	return 1;
}

int click_add_button(widget_record *, int, int, uint32_t)
{
	// The button works as a toggle. Hiding keeps the window and its field, so a half-typed name is
	// still there when it is shown again.
	if (buddy_add_win >= 0 && get_show_window(buddy_add_win))
		hide_window(buddy_add_win);
	else
		open_buddy_dialog(buddy_add_str, -1, nullptr);
	return 1;
}

// ---- the dialogs ----

uint32_t dialog_flags()
{
	return QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
	       QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
}

int display_dialog_help(window_record *win)
{
	set_colour(widget_colour);
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_LINES);
	glVertex2i(0, win->height - 40);
	glVertex2i(win->width, win->height - 40);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	draw_string_zoomed(5, win->height - 35, reinterpret_cast<const unsigned char *>(dialog_help.c_str()), 2, 0.8f);
	return 1;
}

int help_on_name(widget_record *, int, int)
{
	dialog_help = name_desc_str;
	return 0;
}

int help_on_colour(widget_record *, int, int)
{
	dialog_help = color_desc_str;
	return 0;
}

int help_on_delete(widget_record *, int, int)
{
	dialog_help = delete_desc_str;
	return 0;
}

void confirm_add()
{
	// The entry has no buffer until make_add_dialog initialises it, hence the test for null.
	std::string name(name_entry.text ? name_entry.text : "", name_entry.text ? name_entry.len : 0);
	if (name.empty())
		return;
	send_buddy_command("#add_buddy %s", name.c_str());
	hide_window(buddy_add_win);
	// The window is hidden, not destroyed, so the field must be emptied or the next opening would
	// show the old name.
	text_entry_set(&name_entry, "");
	dialog_help.clear();
}

int click_add_ok(widget_record *, int, int, uint32_t)
{
	confirm_add();
	return 1;
}

int key_in_name_field(widget_record *, int, int, uint32_t key, uint32_t)
{
	if ((key & 0xffff) != SDLK_RETURN && (key & 0xffff) != SDLK_KP_ENTER)
		return 0;
	confirm_add();
	return 1;
}

int make_add_dialog()
{
	// Created once and then reused; its widgets and name_entry are therefore set up on the first
	// call alone.
	if (buddy_add_win >= 0) {
		show_window(buddy_add_win);
		select_window(buddy_add_win);
		return buddy_add_win;
	}
	buddy_add_win = create_window(buddy_add_str, buddy_win, 0, buddy_width / 2, buddy_height / 4,
				      add_dialog_width, add_dialog_height + 10, dialog_flags());
	if (buddy_add_win < 0)
		return -1;
	set_window_handler(buddy_add_win, QVW_ON_DISPLAY, display_dialog_help);
	const float *c = widget_colour;
	uint32_t label = label_add_full(buddy_add_win, 0, nullptr, 5, 5, 0, 0.9f, c[0], c[1], c[2], name_str);
	widget_set_mouseover_handler(buddy_add_win, label, help_on_name);
	int label_width = (int)(0.9f * get_string_width(reinterpret_cast<const unsigned char *>(name_str)));
	// The entry needs its buffer before the text field below is given its address.
	text_entry_init(&name_entry, name_entry_size);
	text_field_add_full(buddy_add_win, name_field_id, nullptr, 5 + label_width, 5,
			    add_dialog_width - 2 * label_width, 20, TF_FRAME | TF_EDITABLE | TF_NO_NEWLINE, 0.9f, 0,
			    c[0], c[1], c[2], &name_entry, 1, CHANNEL_FILTER_ALL, 2, 2);
	widget_set_mouseover_handler(buddy_add_win, name_field_id, help_on_name);
	widget_set_key_handler(buddy_add_win, name_field_id, key_in_name_field);
	button_add_full(buddy_add_win, add_ok_id, nullptr, 0, 30, 0, 0, 0, 1.0f, c[0], c[1], c[2], buddy_add_str);
	// The button is created with width 0 and sizes itself to its text, so it can be centred only
	// after it exists.
	widget_move(buddy_add_win, add_ok_id, (add_dialog_width - widget_get_width(buddy_add_win, add_ok_id)) / 2, 30);
	widget_set_click_handler(buddy_add_win, add_ok_id, click_add_ok);
	return buddy_add_win;
}

int click_delete_label(widget_record *, int, int, uint32_t)
{
	change_delete = !change_delete;
	return 1;
}

int click_change_ok(widget_record *, int, int, uint32_t)
{
	if (change_slot >= 0 && change_slot < MAX_BUDDIES && buddy_table[change_slot].name[0]) {
		const char *name = buddy_table[change_slot].name;
		if (change_delete) {
			send_buddy_command("#del_buddy %s", name);
			change_delete = 0;
		} else {
			int state = multiselect_get_selected(buddy_change_win, colour_list_id);
			// A negative selection becomes 0, white. Passed on as it is, send_buddy_command would
			// take it for no state and leave "%i" without an argument.
			send_buddy_command("#change_buddy %s %i", name, std::max(0, state));
		}
	}
	// Restarts the notice delay, so additions and removals in the next 5 seconds, such as the one
	// just asked for, are not announced.
	buddy_notice_time = qv_get_time();
	destroy_window(buddy_change_win);
	// make_change_dialog destroys any window whose id is still stored here, so the id must be
	// forgotten together with the window.
	buddy_change_win = -1;
	change_slot = -1;
	return 1;
}

int make_change_dialog(int slot)
{
	if (slot < 0 || slot >= MAX_BUDDIES)
		return -1;
	// Unlike the add dialog, this one is rebuilt on each call, because its name label and
	// preselected colour belong to one slot.
	if (buddy_change_win >= 0)
		destroy_window(buddy_change_win);
	change_delete = 0;
	change_slot = slot;
	buddy_change_win = create_window(change_str, buddy_win, 0, buddy_width / 2, buddy_height / 4,
					 change_dialog_width, change_dialog_height, dialog_flags());
	if (buddy_change_win < 0)
		return -1;
	int win = buddy_change_win;
	set_window_handler(win, QVW_ON_DISPLAY, display_dialog_help);
	const float *c = widget_colour;
	uint32_t label = label_add_full(win, 0, nullptr, 5, 5, 0, 0.9f, c[0], c[1], c[2], name_str);
	widget_set_mouseover_handler(win, label, help_on_name);
	int label_width = (int)(0.9f * get_string_width(reinterpret_cast<const unsigned char *>(name_str)));
	label = label_add_full(win, 0, nullptr, 10 + label_width, 5, 0, 0.9f, c[0], c[1], c[2],
			       buddy_table[slot].name);
	widget_set_mouseover_handler(win, label, help_on_name);
	label = label_add_full(win, 0, nullptr, 5, 30, 0, 0.9f, c[0], c[1], c[2], color_str);
	widget_set_mouseover_handler(win, label, help_on_colour);
	int list_x = 10 + (int)(0.9f * get_string_width(reinterpret_cast<const unsigned char *>(color_str)));
	multiselect_add_full(win, colour_list_id, nullptr, list_x, 30, change_dialog_width - list_x - 10, 0, 1.0f,
			     c[0], c[1], c[2], -1, -1, -1, 5);
	const char *colours[] = {white_str, red_str, green_str, blue_str, yellow_str};
	// The order of the names is the order of the states: the index of the chosen button is sent as
	// the new state. For an offline buddy no button is preselected.
	for (int i = 0; i < 5; i++)
		multiselect_button_add(win, colour_list_id, 0, 25 * i, colours[i], buddy_table[slot].state == i);
	widget_set_mouseover_handler(win, colour_list_id, help_on_colour);
	// Five buttons 25 pixels apart need 125, so the checkbox lies at 30 + 125 + 5 = 160 or lower
	// and the button 22 below it.
	int below = 30 + std::max(125, multiselect_get_height(win, colour_list_id)) + 5;
	checkbox_add_full(win, delete_box_id, nullptr, 5, below, 15, 15, 0, 1.0f, c[0], c[1], c[2], &change_delete);
	label_add_full(win, delete_label_id, nullptr, 25, below, 0, 0.9f, c[0], c[1], c[2], delete_str);
	widget_set_click_handler(win, delete_label_id, click_delete_label);
	widget_set_mouseover_handler(win, delete_label_id, help_on_delete);
	button_add_full(win, change_ok_id, nullptr, 0, below + 22, 0, 0, 0, 1.0f, c[0], c[1], c[2], change_str);
	widget_move(win, change_ok_id, (change_dialog_width - widget_get_width(win, change_ok_id)) / 2, below + 22);
	widget_set_click_handler(win, change_ok_id, click_change_ok);
	return win;
}

buddy_request_window *request_of(int window_id)
{
	// Free slots are passed over first, so an id of -1 finds nothing.
	for (buddy_request_window &r : request_windows)
		if (r.window_id >= 0 && r.window_id == window_id)
			return &r;
	return nullptr;
}

int display_request_dialog(window_record *win)
{
	const buddy_request_window *r = request_of(win->slot);
	if (!r)
		return 1;
	set_colour(widget_colour);
	draw_string_zoomed(5, 5, reinterpret_cast<const unsigned char *>(r->question.c_str()), 2, 1.0f);
	return 1;
}

void close_request(buddy_request_window *r)
{
	// The id is set aside because the slot is released before the window is destroyed.
	int id = r->window_id;
	r->window_id = -1;
	r->name[0] = '\0';
	r->question.clear();
	r->checkbox_id = -1;
	destroy_window(id);
}

int click_request_button(widget_record *w, int, int, uint32_t)
{
	// The same handler serves both buttons of each request dialog; the owning window tells which
	// request is meant.
	buddy_request_window *r = request_of(w->owner_window);
	if (!r)
		return 1;
	if (w->id == yes_button_id) {
		send_buddy_command("#accept_buddy %s", r->name);
		// The checkbox exists only for a name that was not listed when the dialog opened. It has
		// to be read before close_request, which destroys the window and clears the name.
		if (r->checkbox_id >= 0 && checkbox_get_checked(r->window_id, (uint32_t)r->checkbox_id) > 0)
			send_buddy_command("#add_buddy %s", r->name);
	}
	close_request(r);
	return 1;
}

int make_request_dialog(const char *name)
{
	buddy_request_window *r = nullptr;
	for (buddy_request_window &candidate : request_windows)
		if (candidate.window_id < 0) {
			r = &candidate;
			break;
		}
	// With all slots in use no dialog opens and the caller gets -1.
	if (!r || !name)
		return -1;
	bool known = buddy_list_has_name(name) != 0;
	// There is no close box, so the dialog is left through Yes or No, and both release its slot. A
	// listed name needs no checkbox: the window is 20 pixels lower in height and the buttons move
	// up from 65 to 45.
	int id = create_window(buddy_accept_str, game_window_id >= 0 ? game_window_id : -1, 0, 200, 200,
			       request_dialog_width, known ? request_dialog_short_height : request_dialog_height,
			       dialog_flags() & ~(uint32_t)QVW_HAS_CLOSE & ~(uint32_t)QVW_OPAQUE_OPTION);
	if (id < 0)
		return -1;
	// The slot is taken only now, so a window that could not be created leaves it free.
	r->window_id = id;
	safe_strncpy(r->name, name, sizeof(r->name));
	char question[256], wrapped[512];
	safe_snprintf(question, sizeof(question), request_dialog_str[0] ? request_dialog_str : "%s", r->name);
	// Wraps the question to 390 pixels, which leaves 5 on either side of the text drawn at x = 5.
	wrap_text_for_box(chat_color::blue1, question, (int)strlen(question), request_dialog_width - 10, wrapped,
			  (int)sizeof(wrapped));
	r->question = wrapped;
	r->checkbox_id = -1;
	set_window_handler(id, QVW_ON_DISPLAY, display_request_dialog);
	const float *c = widget_colour;
	int buttons_y = 45;
	if (!known) {
		checkbox_add_full(id, request_box_id, nullptr, 5, 45, 15, 15, 0, 1.0f, c[0], c[1], c[2], nullptr);
		label_add_full(id, 0, nullptr, 25, 45, 0, 0.8f, -1.0f, -1.0f, -1.0f, add_to_list_str);
		r->checkbox_id = (int)request_box_id;
		buttons_y = 65;
	}
	button_add_full(id, yes_button_id, nullptr, request_dialog_width / 4, buttons_y, 0, 0, 0, 1.0f, c[0], c[1],
			c[2], yes_str);
	button_add_full(id, no_button_id, nullptr, request_dialog_width / 2 + 20, buttons_y, 0, 0, 0, 1.0f, c[0],
			c[1], c[2], no_str);
	widget_set_click_handler(id, yes_button_id, click_request_button);
	widget_set_click_handler(id, no_button_id, click_request_button);
	return id;
}
} // namespace

void init_buddy_list()
{
	free_buddy_slots();
	update_scroll_length();
	for (buddy_request_window &r : request_windows) {
		r.window_id = -1;
		r.name[0] = '\0';
		r.question.clear();
		r.checkbox_id = -1;
	}
	// The queue is kept when this runs again, and the names waiting in it stay.
	if (!buddy_requests && !queue_initialise(&buddy_requests))
		LOG_ERROR("No room for the buddy requests\n");
	buddy_notice_time = qv_get_time() + startup_notice_delay;
}

void clear_buddy_list()
{
	free_buddy_slots();
	update_scroll_length();
}

void add_or_update_buddy(const char *name, int len, uint8_t state)
{
	if (!name || len <= 0)
		return;
	// Another state would make a listed buddy look like a free slot.
	if (state > BUDDY_YELLOW && state != BUDDY_OFFLINE) {
		LOG_WARNING("BUDDY_EVENT with the unknown state %d dropped\n", state);
		return;
	}
	// The name ends at its first zero byte or after len bytes, so it need not be terminated.
	std::string received(name, strnlen(name, (size_t)len));
	// One byte stays free for the terminator in the slot.
	if (received.size() >= (size_t)MAX_BUDDY_NAME)
		received.resize(MAX_BUDDY_NAME - 1);
	if (received.empty())
		return;
	add_completion_name(received.c_str());
	int slot = find_buddy(received.c_str());
	if (slot >= 0) {
		uint8_t old_state = buddy_table[slot].state;
		if (old_state == state)
			return;
		// A notice appears when a buddy goes offline or comes back; a change from one colour to
		// another is silent.
		if (buddy_log_notice && (old_state == BUDDY_OFFLINE || state == BUDDY_OFFLINE)) {
			if (old_state == BUDDY_OFFLINE)
				print_logon(received);
			else
				print_logoff(received);
			flash_icon_by_text(tt_buddy, change_flash_seconds);
		}
		// The slot stays in use and in its place, so the scroll bar and the count need no update.
		buddy_table[slot].state = state;
		return;
	}
	int free_slot = -1;
	for (int i = 0; i < MAX_BUDDIES && free_slot < 0; i++)
		if (buddy_table[i].state == BUDDY_FREE)
			free_slot = i;
	// With the table full the new buddy is left out.
	if (free_slot < 0)
		return;
	buddy_slot &added = buddy_table[free_slot];
	// Clearing the whole field first provides the terminator, since memcpy brings over just the
	// characters.
	memset(added.name, 0, sizeof(added.name));
	memcpy(added.name, received.data(), received.size());
	added.state = state;
	buddy_count = std::min(buddy_count + 1, MAX_BUDDIES);
	update_scroll_length();
	// Sorting moves the slots, so added may refer to another buddy from here on; the code below
	// uses received instead.
	sort_buddy_table();
	if (notices_due()) {
		print_logon(received);
		flash_icon_by_text(tt_buddy, logon_flash_seconds);
	}
}

void remove_buddy(const char *name, int len)
{
	if (!name || len <= 0)
		return;
	std::string received(name, strnlen(name, (size_t)len));
	int slot = find_buddy(received.c_str());
	if (slot < 0)
		return;
	memset(buddy_table[slot].name, 0, sizeof(buddy_table[slot].name));
	// The sort goes by the state, not by the empty name, so this is what sends the slot to the
	// end.
	buddy_table[slot].state = BUDDY_FREE;
	buddy_count = std::max(buddy_count - 1, 0);
	// The free slot goes to the end: the drawn rows stay the buddies.
	sort_buddy_table();
	update_scroll_length();
	if (notices_due())
		print_logoff(received);
}

int buddy_list_has_name(const char *text)
{
	if (!text)
		return 0;
	while (is_colour_code((unsigned char)*text))
		text++;
	std::string word;
	// As signed char, bytes from 128 up are negative, so they end the word just as a blank, a
	// control character or the terminator does.
	while ((signed char)*text > 32 && word.size() < (size_t)MAX_BUDDY_NAME)
		word += *text++;
	// A word that reaches MAX_BUDDY_NAME characters is longer than any stored name and cannot
	// match.
	if (word.empty() || word.size() >= (size_t)MAX_BUDDY_NAME)
		return 0;
	return find_buddy(word.c_str()) >= 0 ? 1 : 0;
}

void free_buddy_requests()
{
	queue_destroy(buddy_requests);
	// The null pointer lets a later init_buddy_list create a new queue.
	buddy_requests = nullptr;
}

void queue_buddy_request(const char *name)
{
	if (!name || !name[0])
		return;
	// The queue holds its own copy, freed by whoever takes it out: answer_pending_requests or
	// cmd_accept_buddy. If the push fails it is freed here, and free accepts the null of a failed
	// strdup.
	char *copy = strdup(name);
	if (!copy || !queue_push(buddy_requests, copy))
		free(copy);
}

int cmd_accept_buddy(char *text, int)
{
	while (*text == ' ')
		text++;
	if (!*text)
		return 0;
	for (queue_node *node = queue_front_node(buddy_requests); node; node = node->next)
		if (node->data && my_strcompare(static_cast<char *>(node->data), text)) {
			// Accepting by command takes the name out of the queue, so no dialog asks about it
			// later. The loop must stop here, because the deleted node can no longer be followed
			// to the next.
			free(queue_delete_node(buddy_requests, node));
			break;
		}
	return 0;
}

void show_buddy_window()
{
	// From the second call on the window is just shown or hidden and keeps its place and scroll
	// position.
	if (buddy_win >= 0) {
		toggle_window(buddy_win);
		return;
	}
	uint32_t flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			 QVW_SIZABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
	int parent = windows_on_top ? -1 : game_window_id;
	buddy_win = create_window(w_buddy_str, parent, 0, buddy_x, buddy_y, buddy_width, buddy_height, flags);
	if (buddy_win < 0)
		return;
	set_window_handler(buddy_win, QVW_ON_DISPLAY, display_buddy_window);
	set_window_handler(buddy_win, QVW_ON_CLICK, click_buddy_window);
	set_window_handler(buddy_win, QVW_ON_RESIZE, resize_buddy_window);
	const float *c = widget_colour;
	vscrollbar_add_full(buddy_win, bar_id, nullptr, buddy_width - 20, 20, 20, buddy_height - 40, 0,
			    (float)buddy_visible_lines, c[0], c[1], c[2], 0, 1, buddy_count);
	button_add_full(buddy_win, add_button_id, nullptr, 0, buddy_height - 20, buddy_width - 20, 20, 0, 1.0f, c[0],
			c[1], c[2], buddy_add_str);
	widget_set_type(buddy_win, add_button_id, &boxed_label_ops);
	widget_set_click_handler(buddy_win, add_button_id, click_add_button);
}

int open_buddy_dialog(const char *title, int slot, const char *name)
{
	if (!title)
		return -1;
	// The title picks the dialog by its text, not by its address. The three translated titles must
	// therefore differ; if two were equal, the one tested first would open.
	if (strcmp(title, buddy_add_str) == 0)
		return make_add_dialog();
	if (strcmp(title, change_str) == 0)
		return make_change_dialog(slot);
	if (strcmp(title, buddy_accept_str) == 0)
		return make_request_dialog(name);
	return -1;
}
