/*
 * Turns a server message into a window of texts, choices and input fields, and sends the player's
 * answers back. The message is parsed into a server_popup, which joins the popups list before
 * build_window lays it out and creates its window; the handlers then find it there by window slot.
 * Options with the same id form a group, and a group gives at most one answer. A popup with an
 * input or radio option waits for its Send button, while any other is answered by the first click
 * on a choice. Both ways end in send_reply followed by close_popup, after which the record is
 * gone.
 */
#include "books/server_popup.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/events.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "render/font.h"

// Option.
int serverpopup = 1;

namespace
{

const float zoom = 0.8f;
// Room between a field's label and the field, for the label's letters
// that go below the line (p, q, y, g): the field's frame covered them.
const int field_gap = 4;
const int popup_input_size = 256;
const uint32_t popup_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			     QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const float ink[3] = {0.77f, 0.57f, 0.39f};
const char here[] = "popup_create_from_network";
// The popups open at once: a new one past this closes the oldest.
const size_t max_open_popups = 32;

// These values arrive in the message as the option's type byte; read_option rejects others.
enum option_type { OPTION_INPUT = 0, OPTION_LABEL = 1, OPTION_BUTTON = 8, OPTION_RADIO = 9 };

struct popup_option {
	std::string text; // wrapped with soft breaks
	int type;
	uint8_t id;
	uint8_t value;
	char input[popup_input_size];
	bool selected;
	int y, lines, width, height;
	int entry_widget;
};

// The pointers refer to options owned by the same server_popup. Its type is that of the first
// option received with the id, and it decides how the group is answered.
struct popup_group {
	uint8_t id;
	int type;
	std::vector<popup_option *> options;
};

struct server_popup {
	uint16_t id;
	std::string title, text;
	int width = 400;
	int text_height = 0, height = 0;
	std::vector<std::unique_ptr<popup_option>> options;
	std::vector<popup_group> groups;
	bool has_send = false;
	int window = -1;
	int send_button = -1;
};

// Newest first.
std::vector<std::unique_ptr<server_popup>> popups;

// ---- reading ----

struct reader {
	// A cursor over the message. byte, word and text do not check the length themselves, so need
	// must have succeeded for that many bytes first.
	const uint8_t *at;
	int left;
	bool ok = true;
	bool need(int n, const char *check)
	{
		if (ok && left < n) {
			LOG_ERROR("CAUTION: %s: assertion %s failed\n", here, check);
			ok = false;
		}
		return ok;
	}
	int byte()
	{
		left--;
		return *at++;
	}
	int word()
	{
		int v = at[0] | (at[1] << 8);
		at += 2;
		left -= 2;
		return v;
	}
	// Consumes all n bytes but returns only those before the first zero byte, so the cursor stays
	// in step with the message.
	std::string text(int n)
	{
		std::string s(reinterpret_cast<const char *>(at), static_cast<size_t>(n));
		at += n;
		left -= n;
		return s.substr(0, strnlen(s.c_str(), s.size()));
	}
};

// Reads type, id, text length and text, plus a value byte for buttons and radios: a button with a
// two-letter text takes 6 bytes. False makes the caller drop the whole popup.
bool read_option(reader &r, server_popup &p)
{
	if (!r.need(1, "size >= 1"))
		return false;
	const int type = r.byte();
	if (type != OPTION_INPUT && type != OPTION_LABEL && type != OPTION_BUTTON && type != OPTION_RADIO) {
		LOG_ERROR("CAUTION: invalid popup option type received (%d)\n", type);
		return false;
	}
	if (!r.need(2, "size >= 2"))
		return false;
	// The parentheses zero the plain members, so input starts as an empty string and nothing is
	// selected.
	std::unique_ptr<popup_option> o(new popup_option());
	o->type = type;
	o->id = static_cast<uint8_t>(r.byte());
	const int m = r.byte();
	if (!r.need(m, "size >= stringsize"))
		return false;
	o->text = r.text(m);
	if (type == OPTION_BUTTON || type == OPTION_RADIO) {
		if (!r.need(1, "size >= 1"))
			return false;
		o->value = static_cast<uint8_t>(r.byte());
	}
	if (type == OPTION_INPUT || type == OPTION_RADIO)
		p.has_send = true;
	popup_group *group = nullptr;
	for (popup_group &g : p.groups)
		if (g.id == o->id)
			group = &g;
	if (!group) {
		p.groups.push_back(popup_group{o->id, type, {}});
		group = &p.groups.back();
	}
	// The group's pointer stays valid after the move below, which passes on ownership without
	// moving the option itself.
	group->options.push_back(o.get());
	p.options.push_back(std::move(o));
	return true;
}

bool read_popup(const uint8_t *payload, int length, server_popup &p)
{
	reader r{payload, length};
	// Four bytes cover the id, the flags and the title length read next.
	if (!r.need(4, "size >= 2"))
		return false;
	p.id = static_cast<uint16_t>(r.word());
	const int flags = r.byte();
	if (flags)
		LOG_ERROR("%s: flags=%d set but not yet supported\n", here, flags);
	const int t = r.byte();
	if (!r.need(t, "size >= stringsize"))
		return false;
	p.title = r.text(t);
	if (!r.need(2, "size >= 2"))
		return false;
	const int width = r.word();
	// A width of 0 keeps the default of 400.
	if (width)
		p.width = width;
	if (!r.need(1, "size >= 1"))
		return false;
	const int n = r.byte();
	if (!r.need(n, "size >= stringsize"))
		return false;
	p.text = r.text(n);
	while (r.left > 0)
		if (!read_option(r, p))
			return false;
	return true;
}

// ---- layout, drawing and answers ----

int wrap(std::string &text, int width)
{
	// Twice the text plus two bytes leaves room for the breaks that wrapping inserts and for the
	// terminator.
	std::vector<char> buffer(text.size() * 2 + 2, '\0');
	memcpy(buffer.data(), text.c_str(), text.size());
	const int lines = reset_soft_breaks(buffer.data(), static_cast<int>(text.size()),
					    static_cast<int>(buffer.size()), zoom, width, nullptr, nullptr);
	text = buffer.data();
	return std::max(lines, text.empty() ? 0 : 1);
}

int line_pixels(int lines)
{
	// Truncated to whole pixels: one line gives 14, two give 28.
	return static_cast<int>(lines * 18 * zoom);
}

server_popup *popup_of_window(int window)
{
	for (auto &p : popups)
		if (p->window == window)
			return p.get();
	return nullptr;
}

void close_popup(server_popup *p)
{
	if (p->send_button >= 0)
		widget_destroy(p->window, static_cast<uint32_t>(p->send_button));
	// Copied because erasing the entry deletes *p. The entry leaves the list before the window is
	// destroyed, so a handler run for that window finds no popup and does not close it twice.
	// Callers must not touch p afterwards.
	const int window = p->window;
	for (auto it = popups.begin(); it != popups.end(); ++it)
		if (it->get() == p) {
			popups.erase(it);
			break;
		}
	destroy_window(window);
}

void send_reply(const server_popup &p)
{
	// The popup id goes low byte first. An input group then adds its id, a 0, the length and the
	// text; a choice group adds its id and the chosen value, or nothing when no option is
	// selected.
	std::vector<uint8_t> reply = {POPUP_REPLY, static_cast<uint8_t>(p.id & 0xff), static_cast<uint8_t>(p.id >> 8)};
	for (const popup_group &g : p.groups) {
		std::vector<uint8_t> entry;
		if (g.type == OPTION_INPUT) {
			const char *text = g.options[0]->input;
			// At most 255, so the length fits in its single byte.
			const size_t n = strnlen(text, popup_input_size - 1);
			entry = {g.id, 0, static_cast<uint8_t>(n)};
			entry.insert(entry.end(), text, text + n);
		} else if (g.type == OPTION_BUTTON || g.type == OPTION_RADIO) {
			for (const popup_option *o : g.options)
				if (o->selected)
					entry = {g.id, o->value};
		}
		// The reply stays within 8192 bytes: what does not fit is left out.
		if (reply.size() + entry.size() > 8192) {
			LOG_ERROR("Popup %d: the answer of group %d does not fit in the reply and is left out.", p.id, g.id);
			continue;
		}
		reply.insert(reply.end(), entry.begin(), entry.end());
	}
	my_tcp_send(server_socket, reply.data(), static_cast<int>(reply.size()));
}

bool shown_as_radio(const server_popup &p, const popup_option &o)
{
	// Beside a Send button, plain buttons only mark a choice, so they are drawn and clicked like
	// radios.
	return o.type == OPTION_RADIO || (o.type == OPTION_BUTTON && p.has_send);
}

int option_left(const server_popup &p, const popup_option &o)
{
	return shown_as_radio(p, o) ? 4 : 20;
}

bool pointer_on(const server_popup &p, const popup_option &o, int mx, int my)
{
	// The text starts at x = 20, so its last pixel is width + 19. For radios the area begins at 4
	// to take in the circle around x = 10.
	return mx > option_left(p, o) && mx <= o.width + 19 && my > o.y && my < o.y + o.height;
}

void draw_circle(float cx, float cy, float radius, bool filled)
{
	glDisable(GL_TEXTURE_2D);
	glBegin(filled ? GL_POLYGON : GL_LINE_LOOP);
	for (int i = 0; i < 45; i++) {
		// 45 points 8 degrees apart make the full 360.
		const float a = static_cast<float>(i * 8 * M_PI / 180.0);
		glVertex2f(cx + radius * std::cos(a), cy + radius * std::sin(a));
	}
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

int popup_display(window_record *win)
{
	server_popup *p = popup_of_window(win->slot);
	if (!p)
		return 1;
	glColor3f(0.3f, 0.6f, 1.0f);
	draw_string_zoomed(10, 10, reinterpret_cast<const unsigned char *>(p->text.c_str()), 100, zoom);
	for (const auto &o : p->options) {
		const bool choice = o->type == OPTION_BUTTON || o->type == OPTION_RADIO;
		if (!choice)
			glColor3f(0.3f, 0.6f, 1.0f);
		else if (pointer_on(*p, *o, mouse_x - win->screen_x, mouse_y - win->screen_y))
			glColor3f(1.0f, 1.0f, 1.0f);
		else
			glColor3f(0.6f, 0.3f, 1.0f);
		draw_string_zoomed(choice ? 20 : 10, o->y, reinterpret_cast<const unsigned char *>(o->text.c_str()),
				   o->lines, zoom);
		if (shown_as_radio(*p, *o)) {
			draw_circle(10, o->y + 6.0f, 5, false);
			if (o->selected)
				draw_circle(10, o->y + 6.0f, 3, true);
		}
	}
	glColor3fv(ink);
	return 1;
}

int popup_click(window_record *win, int mx, int my, uint32_t flags)
{
	server_popup *p = popup_of_window(win->slot);
	if (!p || !(flags & QV_MOUSE_ANY_BUTTON))
		return 1;
	for (const auto &o : p->options) {
		if ((o->type != OPTION_BUTTON && o->type != OPTION_RADIO) || !pointer_on(*p, *o, mx, my))
			continue;
		// Clearing the whole group first leaves one selected option at most.
		for (popup_group &g : p->groups)
			if (g.id == o->id)
				for (popup_option *other : g.options)
					other->selected = false;
		o->selected = true;
		if (!p->has_send) {
			send_reply(*p);
			// p and its options are deleted here, so the loop has to be left without reading them
			// again.
			close_popup(p);
		}
		break;
	}
	return 1;
}

int popup_closed(window_record *win)
{
	if (server_popup *p = popup_of_window(win->slot))
		close_popup(p);
	return 1;
}

int send_clicked(widget_record *w, int, int, uint32_t flags)
{
	server_popup *p = popup_of_window(w->owner_window);
	if (!p || !(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	// Each radio group needs a choice before anything is sent; until then the click is consumed
	// and the popup stays open. Button groups may stay unanswered.
	for (const popup_group &g : p->groups) {
		if (g.type != OPTION_RADIO)
			continue;
		bool chosen = false;
		for (const popup_option *o : g.options)
			chosen = chosen || o->selected;
		if (!chosen)
			return 1;
	}
	send_reply(*p);
	close_popup(p);
	return 1;
}

void build_window(server_popup &p)
{
	p.text_height = line_pixels(p.text.empty() ? 0 : wrap(p.text, p.width - 25));
	// Places the options downwards from here. After a one-line text y is 24; an input with a
	// one-line label has its field at 24 + 14 + 4 = 42, and the next option starts at 63, from 24
	// + 17 + 22.4 truncated.
	float y = static_cast<float>(p.text_height + 10);
	for (const auto &o : p.options) {
		o->y = static_cast<int>(y);
		const bool choice = o->type == OPTION_BUTTON || o->type == OPTION_RADIO;
		o->lines = o->text.empty() ? 0 : wrap(o->text, p.width - (choice ? 40 : 25));
		o->height = line_pixels(o->lines);
		o->width = static_cast<int>(get_string_width(reinterpret_cast<const unsigned char *>(o->text.c_str())) *
					    zoom * 11 / 12);
		y += o->height + 3;
		if (o->type == OPTION_INPUT)
			y += field_gap + 18.4f;
		y = std::trunc(y);
	}
	p.height = static_cast<int>(y) + (p.has_send ? 50 : 10);
	p.window = create_window(p.title.c_str(), game_window_id, 0, 250, 120, p.width, p.height, popup_flags);
	if (p.window < 0)
		return;
	set_window_handler(p.window, QVW_ON_DISPLAY, popup_display);
	set_window_handler(p.window, QVW_ON_CLOSE, popup_closed);
	set_window_handler(p.window, QVW_ON_CLICK, popup_click);
	if (p.has_send) {
		p.send_button = static_cast<int>(button_add(p.window, nullptr, b_send_str, p.width / 2 - 35, p.height - 40));
		widget_set_click_handler(p.window, static_cast<uint32_t>(p.send_button), send_clicked);
	}
	uint32_t field_id = 1000;
	for (const popup_group &g : p.groups)
		if (g.type == OPTION_INPUT) {
			// Only the first option of an input group gets a field, the same one send_reply reads.
			// The field edits o->input directly.
			popup_option *o = g.options[0];
			o->entry_widget = static_cast<int>(password_field_add_full(p.window, field_id++, nullptr, 10, o->y + o->height + field_gap,
										  p.width - 25, 18, 1, zoom, ink[0], ink[1],
										  ink[2], o->input, popup_input_size));
		}
}

} // namespace

void popup_create_from_network(const uint8_t *payload, int length)
{
	// A popup already open under this id stays as it is, with what the player has entered, and the
	// new message is ignored.
	if (length >= 2) {
		const uint16_t id = static_cast<uint16_t>(payload[0] | (payload[1] << 8));
		for (const auto &p : popups)
			if (p->id == id)
				return;
	}
	std::unique_ptr<server_popup> p(new server_popup());
	if (!read_popup(payload, length, *p))
		return;
	// Checked after parsing, so a malformed message closes nothing. New popups go in at the front,
	// which makes the last one the oldest.
	if (popups.size() >= max_open_popups) {
		LOG_ERROR("More than %d server popups open: popup %d closed", static_cast<int>(max_open_popups),
			popups.back()->id);
		close_popup(popups.back().get());
	}
	server_popup *made = p.get();
	// In the list before its window exists, so that the window's handlers can find it; made keeps
	// the address after p gives up ownership.
	popups.insert(popups.begin(), std::move(p));
	build_window(*made);
	// A popup without a window could never be answered or closed.
	if (made->window < 0) {
		LOG_ERROR("No window for server popup %d: dropped", made->id);
		popups.erase(popups.begin());
	}
}

int server_popup_count()
{
	return static_cast<int>(popups.size());
}

int server_popup_window(int popup_id)
{
	for (const auto &p : popups)
		if (p->id == popup_id)
			return p->window;
	return -1;
}

void reset_popup_list()
{
	// Each pass removes the front entry, so the loop ends; no replies are sent.
	while (!popups.empty())
		close_popup(popups.front().get());
}
