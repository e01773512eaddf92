/*
 * Runs the NPC dialogue window: it unpacks the responses sent by the server, lays them out in
 * rows, draws them and sends the chosen one back. read_npc_responses gives each response two
 * boxes, with and without its key prefix, and drawing and hit tests pick the same one through
 * keys_shown. Clicks on a response, keys and the automatic storage choice all end in
 * answer_npc_response, which also records the answer in a ring for the repeat label and its menu.
 * Mouse state is set by the mouseover handler, used by the next draw and then cleared.
 * show_dialogue_window marks the layout as pending, and the next draw places the right-click
 * regions to suit.
 */
#include "books/dialogues.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <GL/gl.h>

#include "base/asc.h"
#include "chat/commands.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "hud/gamewin.h"
#include "hud/hotkeys.h"
#include "hud/hud.h"
#include "platform/clipboard.h"
#include "render/font.h"
#include "render/textures.h"
#include "sound/sound_requests.h"

// Options.
int use_keypress_dialog_boxes = 0;
int use_full_dialogue_window = 0;
int autoclose_storage_dialogue = 0;
int dialogue_auto_select_storage = 0;
int dialogue_copy_excludes_responses = 0;
int dialogue_copy_excludes_newlines = 0;

// Per dialogue.
char npc_name[20] = "";
int npc_portrait = 8;
char dialogue_string[2048] = "";
npc_response dialogue_responses[MAX_NPC_RESPONSES];
int dialogue_npc_id = -1;
dialogue_history dialogue_answers;

// Whole run.
int dialogue_win = -1;
int dialogue_menu_x = 1;
int dialogue_menu_y = 1;
int dialogue_window_width = 638;
int portraits_tex[17];

namespace
{

const int row_height = 15;
// Response boxes count y from the first row. Drawing and response_at both add this offset, so the
// two must change together.
const int responses_top = 120;
const uint32_t window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			      QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const uint32_t flash_ms = 500;
// Sent in place of a response id to report that the window was closed.
const uint32_t close_notice_response = 2147483647u;

enum label { LABEL_NONE, LABEL_CLOSE, LABEL_COPY, LABEL_REPEAT, LABEL_NAME };

// Label widths in pixels, 0 until measure_labels has run. They place the labels and set their hit
// areas and right-click regions.
int copy_width = 0, close_width = 0, repeat_width = 0;
label hovered = LABEL_NONE;
bool keys_shown = false;
// True from show_dialogue_window to the end of the next draw, when the name and the final height
// are known.
bool layout_pending = true;
bool auto_select_done = false;
uint32_t copy_flash_until = 0, repeat_flash_until = 0;
size_t name_menu = static_cast<size_t>(-1);
size_t copy_menu = static_cast<size_t>(-1);
// The value -1 stands for a menu not created yet. Responses can arrive before the window exists,
// so the history functions test cm_is_valid first.
size_t history_menu = static_cast<size_t>(-1);

const unsigned char *bytes(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

void play(const char *sound)
{
	add_sound_object(get_sound_index(sound), 0, 0, 1);
}

// ---- responses and their layouts ----

// Rows of responses: a response that would pass the window's right edge
// starts the next row.
void place(response_box &box, int &x, int &y, int width, int advance)
{
	if (x + width > dialogue_window_width) {
		x = 0;
		y += row_height;
	}
	box = response_box{x, y, width, row_height};
	x += advance;
}

// Both layouts are computed together because they wrap differently. In a 638 pixel window,
// responses of 20 characters have plain boxes of 168 with steps of 184: they start at 0, 184 and
// 368, and the fourth (552 + 168 = 720) opens the row at y 15.
void lay_out_responses()
{
	int nx = 0, ny = 0, px = 0, py = 0;
	for (int i = 0; i < MAX_NPC_RESPONSES; i++) {
		npc_response &r = dialogue_responses[i];
		if (!r.in_use)
			continue;
		const int n = static_cast<int>(strlen(r.text)) + 1;
		// Only the first 36 slots have a key, 1 to 9, 0 and A to Z. Their numbered boxes are three
		// characters wider, for a prefix such as "1] ".
		const bool keyed = i < 36;
		place(r.numbered, nx, ny, 8 * (keyed ? n + 3 : n), 8 * (keyed ? n + 5 : n + 2));
		place(r.plain, px, py, 8 * n, 8 * (n + 2));
	}
}

int history_menu_handler(window_record *, int, int, int, int option);

void reset_history()
{
	dialogue_answers.active = dialogue_answers.newest = dialogue_answers.oldest = dialogue_answers.current = 0;
	if (cm_is_valid(history_menu))
		cm_replace_lines(history_menu, "--", history_menu_handler);
}

// Lists the ring from newest to oldest, one line each. history_menu_handler counts its steps in
// the same order, so the two must stay alike. Call it only while the history is active, since it
// always writes at least one entry.
void rebuild_history_menu()
{
	if (!cm_is_valid(history_menu))
		return;
	std::string lines;
	for (int k = 0, at = dialogue_answers.newest;; k++) {
		if (k)
			lines += "\n";
		lines += dialogue_answers.entries[at].text;
		if (at == dialogue_answers.oldest)
			break;
		// Adding the size less one steps back one place without going negative: from 0 it leads to
		// the last entry.
		at = (at + DIALOGUE_HISTORY_SIZE - 1) % DIALOGUE_HISTORY_SIZE;
	}
	cm_replace_lines(history_menu, lines.c_str(), history_menu_handler);
}

// Keeps each response id once. An answer already in the ring only becomes the current one, so its
// place and the menu stay as they are.
void add_to_dialogue_history(const npc_response &answer)
{
	dialogue_history &h = dialogue_answers;
	if (!h.active) {
		h.active = 1;
		h.entries[h.newest] = answer;
		h.current = h.newest;
		rebuild_history_menu();
		return;
	}
	for (int at = h.newest;; at = (at + DIALOGUE_HISTORY_SIZE - 1) % DIALOGUE_HISTORY_SIZE) {
		if (h.entries[at].response_id == answer.response_id) {
			h.current = at;
			return;
		}
		if (at == h.oldest)
			break;
	}
	h.newest = (h.newest + 1) % DIALOGUE_HISTORY_SIZE;
	// The ring is full when newest catches up with oldest, and the oldest answer is then given up.
	// With newest at the last entry and oldest at 0, the new answer takes entry 0 and oldest moves
	// to 1.
	if (h.newest == h.oldest)
		h.oldest = (h.oldest + 1) % DIALOGUE_HISTORY_SIZE;
	h.entries[h.newest] = answer;
	h.current = h.newest;
	rebuild_history_menu();
}

// Both ids go out low byte first: NPC 300 (0x012C) is sent as 2C 01.
void send_answer(uint16_t npc_id, uint32_t response_id)
{
	uint8_t message[7] = {RESPOND_TO_NPC,
			      static_cast<uint8_t>(npc_id & 0xff),
			      static_cast<uint8_t>(npc_id >> 8),
			      static_cast<uint8_t>(response_id & 0xff),
			      static_cast<uint8_t>((response_id >> 8) & 0xff),
			      static_cast<uint8_t>((response_id >> 16) & 0xff),
			      static_cast<uint8_t>(response_id >> 24)};
	my_tcp_send(server_socket, message, 7);
}

// Sends the NPC id stored with the answer, so it works even when that response is no longer on
// show. The entry becomes the one the repeat label sends next.
void repeat_answer(int entry)
{
	const npc_response &r = dialogue_answers.entries[entry];
	send_answer(r.npc_id, r.response_id);
	dialogue_answers.current = entry;
	play("Button Click");
}

void copy_dialogue()
{
	char text[3072];
	build_dialogue_copy(text, sizeof(text));
	clipboard_copy_text(text);
	play("Button Click");
	copy_flash_until = cur_time + flash_ms;
}

// ---- menus ----

int name_menu_handler(window_record *, int, int, int, int option)
{
	if (option == 0) {
		clipboard_copy_text(npc_name);
		return 1;
	}
	if (option == 1) {
		char mark[64];
		safe_snprintf(mark, sizeof(mark), "%s (pnj)", npc_name);
		// The same mark is removed before it is set, so choosing this twice does not rely on how
		// an existing mark is handled.
		unmark_location(mark, 0);
		cmd_mark(mark, static_cast<int>(strlen(mark)));
		return 1;
	}
	return 0;
}

int history_menu_handler(window_record *, int, int, int, int option)
{
	// Before the first answer the menu holds only the "--" line, and choosing it must send
	// nothing.
	if (!dialogue_answers.active || option < 0 || option >= DIALOGUE_HISTORY_SIZE)
		return 0;
	int at = dialogue_answers.newest;
	for (int k = 0; k < option; k++) {
		// Stops at the oldest answer, so an option past the filled part of the ring is refused.
		if (at == dialogue_answers.oldest)
			return 0;
		at = (at + DIALOGUE_HISTORY_SIZE - 1) % DIALOGUE_HISTORY_SIZE;
	}
	repeat_answer(at);
	return 1;
}

void make_menus(window_record *win)
{
	if (win->title_menu_id >= 0) {
		const size_t id = static_cast<size_t>(win->title_menu_id);
		cm_add_lines(id, cm_dialog_menu_str, nullptr);
		cm_add_lines(id, cm_dialog_options_str, nullptr);
		// After the three title lines: "--", the two key options, then the
		// two storage options.
		cm_bind_bool(id, 4, &use_keypress_dialog_boxes, "use_keypress_dialog_boxes");
		cm_bind_bool(id, 5, &use_full_dialogue_window, "use_full_dialogue_window");
		cm_bind_bool(id, 6, &autoclose_storage_dialogue, nullptr);
		cm_bind_bool(id, 7, &dialogue_auto_select_storage, nullptr);
	}
	name_menu = cm_create(cm_npcname_menu_str, name_menu_handler);
	copy_menu = cm_create(cm_dialog_copy_menu_str, nullptr);
	cm_bind_bool(copy_menu, 0, &dialogue_copy_excludes_responses, nullptr);
	cm_bind_bool(copy_menu, 1, &dialogue_copy_excludes_newlines, nullptr);
	history_menu = cm_create("--", history_menu_handler);
	// The answers outlive the window, so a window created again gets its menu filled from the ring
	// at once.
	if (dialogue_answers.active)
		rebuild_history_menu();
}

// ---- drawing ----

int name_x(int width)
{
	return width / 2 - 4 * static_cast<int>(strlen(npc_name));
}

void draw_portrait()
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 1.0f, 1.0f);
	glBegin(GL_LINE_LOOP);
	glVertex2i(0, 0);
	glVertex2i(66, 0);
	glVertex2i(66, 66);
	glVertex2i(0, 66);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	// The negative test is needed on its own: -5 / 16 is 0 in C++, which would select texture 1.
	// The highest portrait is 255, in texture 16. Without a texture only the frame is drawn.
	if (npc_portrait < 0 || npc_portrait / 16 + 1 > 16 || !portraits_tex[npc_portrait / 16 + 1])
		return;
	// Each texture holds 16 portraits in four rows of four. Portrait 22 is in texture 2, column 2,
	// row 1, so u is 0.5 and v is 0.25.
	const float u = (npc_portrait % 4) / 4.0f, v = ((npc_portrait / 4) % 4) / 4.0f;
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(portraits_tex[npc_portrait / 16 + 1]);
	glBegin(GL_QUADS);
	glTexCoord2f(u, v);
	glVertex2i(1, 1);
	glTexCoord2f(u, v + 0.25f);
	glVertex2i(1, 65);
	glTexCoord2f(u + 0.25f, v + 0.25f);
	glVertex2i(65, 65);
	glTexCoord2f(u + 0.25f, v);
	glVertex2i(65, 1);
	glEnd();
}

// Returns the y of the last response, which is also the lowest row because rows only move down, or
// -1 when there are none.
int draw_responses()
{
	int last_y = -1;
	for (int i = 0; i < MAX_NPC_RESPONSES; i++) {
		const npc_response &r = dialogue_responses[i];
		if (!r.in_use)
			continue;
		char line[NPC_RESPONSE_TEXT_SIZE + 4];
		const response_box &box = keys_shown ? r.numbered : r.plain;
		// The prefixes must match response_for_key: slots 0 to 8 show 1 to 9, slot 9 shows 0, and
		// slots 10 to 35 show A to Z.
		if (keys_shown && i < 9)
			safe_snprintf(line, sizeof(line), "%c] %s", '1' + i, r.text);
		else if (keys_shown && i == 9)
			safe_snprintf(line, sizeof(line), "0] %s", r.text);
		else if (keys_shown && i < 36)
			safe_snprintf(line, sizeof(line), "%c] %s", 'A' + i - 10, r.text);
		else
			safe_snprintf(line, sizeof(line), "%s", r.text);
		if (r.mouse_over)
			glColor3f(1.0f, 0.5f, 0.0f);
		else
			glColor3f(1.0f, 1.0f, 0.0f);
		draw_string_small(box.x + 5, box.y + responses_top, bytes(line), 1);
		last_y = box.y;
	}
	return last_y;
}

void label_colour(label which, uint32_t flash_until, bool greyed)
{
	// The flash after a click wins over grey, and grey wins over the hover colour. A time of 0
	// means no flash.
	if (flash_until && cur_time < flash_until)
		glColor3f(1.0f, 0.25f, 0.0f);
	else if (greyed)
		glColor3f(0.5f, 0.5f, 0.5f);
	else if (hovered == which)
		glColor3f(1.0f, 0.5f, 0.0f);
	else
		glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_bottom_line(window_record *win)
{
	const int y = win->height - 16;
	set_font(theme_dialogue_name_font);
	glColor3fv(theme_dialogue_name_colour);
	draw_string_small(name_x(win->width), y, bytes(npc_name), 1);
	label_colour(LABEL_CLOSE, 0, false);
	draw_string_small(win->width - close_width - 5, y, bytes(close_str), 1);
	set_font(0);
	label_colour(LABEL_COPY, copy_flash_until, false);
	draw_string_small(5, y, bytes(dialog_copy_str), 1);
	label_colour(LABEL_REPEAT, repeat_flash_until, !dialogue_answers.active);
	draw_string_small(copy_width + 20, y, bytes(dialogue_repeat_str), 1);
}

void set_right_click_regions(window_record *win)
{
	const int y = win->height - 16;
	// The old regions go first, since they were sized for the previous name and window height.
	cm_detach_regions(win->slot);
	cm_attach_region(name_menu, win->slot, name_x(win->width), y, 8 * static_cast<int>(strlen(npc_name)), 15);
	cm_attach_region(copy_menu, win->slot, 5, y, copy_width, 15);
	cm_attach_region(history_menu, win->slot, copy_width + 20, y, repeat_width, 15);
}

void auto_select_storage()
{
	if (!dialogue_auto_select_storage || auto_select_done)
		return;
	for (int i = 0; i < MAX_NPC_RESPONSES; i++)
		if (dialogue_responses[i].in_use && !strcmp(dialogue_responses[i].text, open_storage_str)) {
			auto_select_done = true;
			answer_npc_response(i);
			return;
		}
}

int dialogue_display(window_record *win)
{
	auto_select_storage();
	draw_portrait();
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(70, 2, bytes(dialogue_string), 8);
	const int last_y = draw_responses();
	// 151 is the 120 above the rows, the 15 of the last row and the 16 of the bottom line. A last
	// row at y 75 gives 226, so the row ends at 210 where the labels begin; up to y 69 the minimum
	// of 220 holds.
	const int height = std::max(220, last_y + 151);
	if (height != win->height)
		resize_window(win->slot, win->width, height);
	draw_bottom_line(win);
	if (show_help_text && (hovered == LABEL_COPY || hovered == LABEL_REPEAT || hovered == LABEL_NAME))
		draw_tooltip(cm_help_options_str, 0, win->height + 10);
	if (layout_pending) {
		layout_pending = false;
		auto_select_done = false;
		// Comes after the resize, because the regions lie on the bottom line and depend on the
		// final height.
		set_right_click_regions(win);
	}
	// The keys show only while the pointer stays on the window.
	keys_shown = false;
	hovered = LABEL_NONE;
	for (npc_response &r : dialogue_responses)
		r.mouse_over = 0;
	return 1;
}

bool keys_would_show(int mx, int my)
{
	// Without the full-window option the keys work only while the pointer is over the portrait,
	// from 0 to 64 in both directions.
	return use_keypress_dialog_boxes && (use_full_dialogue_window || (mx >= 0 && mx <= 64 && my >= 0 && my <= 64));
}

// Labels are tested from close to name, so where a long name runs under another label the other
// label wins.
label label_at(window_record *win, int mx, int my)
{
	if (my < win->height - 16)
		return LABEL_NONE;
	const int w = win->width;
	if (mx >= w - close_width - 5 && mx <= w - 6)
		return LABEL_CLOSE;
	if (mx >= 6 && mx <= copy_width + 4)
		return LABEL_COPY;
	if (mx >= copy_width + 21 && mx <= copy_width + 19 + repeat_width)
		return LABEL_REPEAT;
	const int nx = name_x(w);
	if (mx >= nx && mx <= nx + 8 * static_cast<int>(strlen(npc_name)))
		return LABEL_NAME;
	return LABEL_NONE;
}

int response_at(int mx, int my)
{
	for (int i = 0; i < MAX_NPC_RESPONSES; i++) {
		const npc_response &r = dialogue_responses[i];
		if (!r.in_use)
			continue;
		const response_box &b = keys_shown ? r.numbered : r.plain;
		// The offsets follow draw_responses, which writes the text 5 pixels right of the box and
		// responses_top below it.
		if (mx > b.x + 4 && mx <= b.x + b.width + 5 && my > b.y + responses_top - 1 &&
		    my <= b.y + b.height + responses_top)
			return i;
	}
	return -1;
}

int dialogue_mouseover(window_record *win, int mx, int my)
{
	// Has to be set before response_at, which chooses between the numbered and plain boxes by it.
	keys_shown = keys_would_show(mx, my);
	hovered = label_at(win, mx, my);
	for (npc_response &r : dialogue_responses)
		r.mouse_over = 0;
	const int i = response_at(mx, my);
	if (i >= 0)
		dialogue_responses[i].mouse_over = 1;
	return 0;
}

void close_dialogue()
{
	play("Window Close");
	// The notice needs the NPC id, so it is sent before the id is cleared. No notice is sent when
	// no NPC is known.
	if (dialogue_npc_id >= 0 && dialogue_close_notice_wanted(server_port))
		send_answer(static_cast<uint16_t>(dialogue_npc_id), close_notice_response);
	dialogue_npc_id = -1;
	hide_window(dialogue_win);
}

int dialogue_click(window_record *win, int mx, int my, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	// Closing clears the NPC id. If the window is used again, the id is taken from the first
	// response in use, so that a later close can still name the NPC.
	if (dialogue_npc_id < 0)
		for (const npc_response &r : dialogue_responses)
			if (r.in_use) {
				dialogue_npc_id = r.npc_id;
				break;
			}
	// Worked out again here because each draw clears keys_shown, and the click must be tested
	// against the layout the user sees.
	keys_shown = keys_would_show(mx, my);
	const int i = response_at(mx, my);
	if (i >= 0) {
		answer_npc_response(i);
		return 1;
	}
	const label which = label_at(win, mx, my);
	if (which == LABEL_CLOSE) {
		close_dialogue();
		return 1;
	}
	// Responses and the close label take any mouse button, but copy and repeat only the left one,
	// as a right click there is meant for their menus.
	if (!(flags & QV_MOUSE_LEFT))
		return 0;
	if (which == LABEL_COPY) {
		copy_dialogue();
		return 1;
	}
	if (which == LABEL_REPEAT && dialogue_answers.active) {
		repeat_answer(dialogue_answers.current);
		repeat_flash_until = cur_time + flash_ms;
		return 1;
	}
	return 0;
}

int response_for_key(uint32_t c)
{
	if (c >= '1' && c <= '9')
		return static_cast<int>(c - '1');
	if (c == '0')
		return 9;
	if (c >= 'a' && c <= 'z')
		return static_cast<int>(c - 'a') + 10;
	if (c >= 'A' && c <= 'Z')
		return static_cast<int>(c - 'A') + 10;
	return -1;
}

int dialogue_key(window_record *, int mx, int my, uint32_t key, uint32_t unicode)
{
	const uint32_t plain = key & ~KEY_MOD_MASK;
	// Escape hides the window whether or not the keys are showing; no close notice is sent here
	// and the NPC id is kept.
	if (plain == 27) {
		play("Window Close");
		hide_window(dialogue_win);
		return 1;
	}
	// Combinations with Ctrl or Alt are left unhandled, so they do not pick a response by
	// accident.
	if (!keys_would_show(mx, my) || (key & (KEY_MOD_CTRL | KEY_MOD_ALT)))
		return 0;
	// A keypad key is translated first, then the typed character is used, and the bare key code
	// only when there is none.
	const uint32_t c = keypad_key_to_char(plain) != plain ? keypad_key_to_char(plain) : (unicode ? unicode : plain);
	const int i = response_for_key(c);
	if (i < 0 || !dialogue_responses[i].in_use)
		return 0;
	answer_npc_response(i);
	return 1;
}

void measure_labels()
{
	// The labels are drawn small, so the measured width is scaled by 8 / 12: 60 pixels become 40.
	// Multiplying before dividing keeps the integer result exact to the pixel.
	copy_width = get_string_width(bytes(dialog_copy_str)) * 8 / 12;
	close_width = get_string_width(bytes(close_str)) * 8 / 12;
	repeat_width = get_string_width(bytes(dialogue_repeat_str)) * 8 / 12;
}

} // namespace

int dialogue_close_notice_wanted(unsigned int port)
{
	// True for the upper half of each block of 2000 ports: 3500 leaves 1500 and gives 1, while
	// 2000 leaves 0 and gives 0.
	return port % 2000 >= 1000;
}

void answer_npc_response(int index)
{
	// The one guard for all callers: a slot that is out of range or empty sends nothing and leaves
	// no history entry.
	if (index < 0 || index >= MAX_NPC_RESPONSES || !dialogue_responses[index].in_use)
		return;
	const npc_response &r = dialogue_responses[index];
	send_answer(r.npc_id, r.response_id);
	add_to_dialogue_history(r);
	play("Button Click");
}

void build_dialogue_copy(char *out, int size)
{
	std::string text;
	for (const char *p = dialogue_string; *p; p++) {
		const unsigned char c = static_cast<unsigned char>(*p);
		// Bytes 127 to 155 and carriage returns are always dropped, line feeds only by option. The
		// option covers the NPC's text; the responses still get a line each.
		if ((c >= 127 && c <= 155) || c == '\r' || (c == '\n' && dialogue_copy_excludes_newlines))
			continue;
		text += *p;
	}
	bool any = false;
	for (const npc_response &r : dialogue_responses)
		any = any || r.in_use;
	if (any && !dialogue_copy_excludes_responses) {
		text += "\n\n";
		int number = 1;
		for (const npc_response &r : dialogue_responses) {
			if (!r.in_use)
				continue;
			char line[128];
			// Numbers count the responses in use, not their slots: with slots 0 and 3 in use they
			// read 1) and 2).
			safe_snprintf(line, sizeof(line), "%d) %s\n", number++, r.text);
			text += line;
		}
	}
	safe_strncpy(out, text.c_str(), static_cast<size_t>(size));
}

// Each record is a two-byte length n, n bytes of text, a four-byte response id and a two-byte NPC
// id, low bytes first. All slots are emptied first, so responses of the previous dialogue cannot
// be answered.
void read_npc_responses(const uint8_t *payload, int length)
{
	for (npc_response &r : dialogue_responses)
		r.in_use = 0;
	int at = 0;
	for (int i = 0; i < MAX_NPC_RESPONSES && at + 2 <= length; i++) {
		const int n = payload[at] | (payload[at + 1] << 8);
		// A record that does not fit in the rest of the payload ends the reading, and those before
		// it are kept.
		if (at + 2 + n + 6 > length)
			break;
		npc_response &r = dialogue_responses[i];
		const char *text = reinterpret_cast<const char *>(payload + at + 2);
		// The text field holds 199 characters; n is the sender's length.
		const int used = static_cast<int>(strnlen(text, std::max(0, std::min(n - 1, NPC_RESPONSE_TEXT_SIZE - 1))));
		memcpy(r.text, text, used);
		r.text[used] = '\0';
		const uint8_t *tail = payload + at + 2 + n;
		r.response_id = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<uint32_t>(tail[3]) << 24);
		r.npc_id = static_cast<uint16_t>(tail[4] | (tail[5] << 8));
		r.in_use = 1;
		r.mouse_over = 0;
		// With n = 6 the next record starts 14 bytes further on.
		at += 2 + n + 6;
	}
	lay_out_responses();
	// The ring holds the answers to one NPC at a time. Response ids are compared without the NPC
	// in add_to_dialogue_history, so answers to another NPC must be gone before new ones are
	// added.
	if (dialogue_answers.active)
		for (const npc_response &r : dialogue_responses)
			if (r.in_use && r.npc_id != dialogue_answers.entries[dialogue_answers.newest].npc_id) {
				reset_history();
				break;
			}
}

void show_dialogue_window()
{
	// The sound is for opening only; a window already on show stays silent when the dialogue moves
	// on.
	if (!get_show_window(dialogue_win))
		play("Icon Click");
	layout_pending = true;
	// An existing window is reused with its handlers and menus. After it has been destroyed there
	// is no record, and everything below is set up again.
	if (get_window_record(dialogue_win)) {
		show_window(dialogue_win);
		select_window(dialogue_win);
		return;
	}
	dialogue_win = create_window("Dialogue", game_window_id, 0, dialogue_menu_x, dialogue_menu_y,
				     dialogue_window_width, 220, window_flags);
	if (dialogue_win < 0)
		return;
	set_window_handler(dialogue_win, QVW_ON_DISPLAY, dialogue_display);
	set_window_handler(dialogue_win, QVW_ON_MOUSEOVER, dialogue_mouseover);
	set_window_handler(dialogue_win, QVW_ON_KEY, dialogue_key);
	set_window_handler(dialogue_win, QVW_ON_CLICK, dialogue_click);
	// The menus and label widths must exist before the first draw, which attaches the menus to
	// regions of those widths.
	make_menus(get_window_record(dialogue_win));
	measure_labels();
}

void hide_dialogue_window()
{
	if (get_window_record(dialogue_win))
		hide_window(dialogue_win);
}
