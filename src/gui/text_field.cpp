// The text field kind: creation, layout, drawing, the mouse selection and
// the shared text-edit menu. Keys and insertion are in text_field_edit.
#include "gui/text_field.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <GL/gl.h>

#include "actors/actors.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"

namespace
{

// Cursor blink: hidden for this long, then shown as long, while the mouse
// is over the field.
const uint32_t blink_half = 500;
const uint32_t blink_period = 1000;

// Lines of the text-edit menu.
enum { MENU_CUT = 0, MENU_COPY = 1, MENU_PASTE = 2, MENU_DATE = 4, MENU_TIME = 5, MENU_COORDS = 6 };
// The lines whose grey state is set on opening. Index 3 is in neither list, so it is never greyed
// here and choosing it does nothing.
const size_t menu_lines[] = {MENU_CUT, MENU_COPY, MENU_PASTE, MENU_DATE, MENU_TIME, MENU_COORDS};

// The characters that the keys of the menu's cut, copy and paste carry.
const uint32_t ctrl_x = 24;
const uint32_t ctrl_c = 3;
const uint32_t ctrl_v = 22;

// Until the date arrives: the field that asked for it (window -1: none).
int date_window = -1;
// The field is remembered by its ids and not by pointer, since it can be destroyed before the
// answer comes. There is one slot: a newer request replaces the older target.
uint32_t date_widget = 0;

bool is_break(char c)
{
	return c == '\n' || c == '\r';
}

text_entry *edited_entry(text_field *tf)
{
	// The entry at message_index is the one that editing, line counting and scrolling work on.
	// NULL covers both a field without messages and an index out of range, so callers test the
	// result before use.
	if (!tf->messages || tf->message_index < 0 || tf->message_index >= tf->message_count)
		return NULL;
	return &tf->messages[tf->message_index];
}

int line_height(float zoom)
{
	// Rounding down can give 0 for a very small zoom, which is why the callers check the height
	// before dividing by it.
	return static_cast<int>(floorf(zoom * TF_LINE_HEIGHT));
}

void clear_selection(text_field *tf)
{
	// -1 means unset because 0 is a valid entry and character. A start without an end is only a
	// mouse press; code that asks whether something is selected looks at the end alone.
	tf->select.start_msg = tf->select.start_chr = -1;
	tf->select.end_msg = tf->select.end_chr = -1;
}

// Computes visible_lines and gives it to the scroll bar; reallocates the
// line starts when the count changed (or there are none yet).
void layout(widget_record *w, text_field *tf)
{
	int height = line_height(w->scale);
	text_entry *entry = edited_entry(tf);
	// A zoom recorded in the entry by an earlier wrap takes precedence over the widget's scale.
	if (entry && entry->wrap_zoom > 0.0f)
		height = line_height(entry->wrap_zoom);
	int lines = height > 0 ? (w->height - 2 * tf->margin_y) / height : 0;
	if (lines < 0)
		lines = 0;
	if (tf->bar_id >= 0)
		widget_set_size(w->owner_window, tf->bar_id, static_cast<float>(lines));
	// The array is kept while the count stays the same. A new one starts zeroed, and the draw
	// resets it to -1 before the line starts are recorded.
	if (lines != tf->visible_lines || !tf->select.lines) {
		free(tf->select.lines);
		tf->select.lines = lines > 0 ? static_cast<text_line_start *>(calloc(lines, sizeof(text_line_start)))
					     : NULL;
	}
	tf->visible_lines = lines;
	// If the allocation failed, the count is 0, so loops over the line starts do nothing and mouse
	// presses find no line.
	tf->select.lines_count = tf->select.lines ? lines : 0;
}

int character_width(unsigned char c, float scale)
{
	// Each character is rounded to whole pixels by itself, so a line's width is the sum of rounded
	// widths: a raw width of 12 at scale 1 counts as 11.
	return static_cast<int>(lroundf(get_char_width(c) * scale * 11.0f / 12.0f));
}

// The character at pixel mx of the line starting at start.
int column_at(const text_entry *entry, int start, int mx, float scale)
{
	int pos = start;
	int sum = 0;
	// Stops after the character that reaches mx, so a click anywhere inside a character lands
	// behind it. With widths of 8 and mx 10, the sums run 8, 16 and the result is start + 2. An mx
	// of 0 or less gives start itself.
	while (pos < entry->len && sum < mx) {
		char c = entry->text[pos];
		if (c == '\0' || is_break(c))
			break;
		sum += character_width(static_cast<unsigned char>(c), scale);
		pos++;
	}
	return pos;
}

// Selection start (or, dragging from a start, end) from the mouse; returns
// whether it cleared a selection that was there.
bool select_at_mouse(widget_record *w, text_field *tf, int mx, int my, bool dragging)
{
	// Taken before anything is changed, as the branches below overwrite the end that it tests.
	bool had_selection = tf->select.end_msg != -1 || tf->select.end_chr != -1;
	int height = line_height(w->scale);
	int line = height > 0 ? (my - tf->margin_y) / height : -1;
	if (my < tf->margin_y || line < 0 || line >= tf->select.lines_count || tf->select.lines[line].msg < 0 ||
	    tf->select.lines[line].msg >= tf->message_count) {
		// A press outside the text drops the selection, while a drag that strays outside keeps the
		// last end it had.
		if (!dragging)
			clear_selection(tf);
		return had_selection && !dragging;
	}
	const text_line_start &start = tf->select.lines[line];
	const text_entry *entry = &tf->messages[start.msg];
	int chr = entry->text ? column_at(entry, start.chr, mx - tf->margin_x, w->scale) : 0;
	// A drag without a start, for instance one that began outside the text, falls through and sets
	// the start instead.
	if (dragging && tf->select.start_msg != -1) {
		tf->select.end_msg = start.msg;
		tf->select.end_chr = chr;
		return false;
	}
	tf->select.start_msg = start.msg;
	tf->select.start_chr = chr;
	tf->select.end_msg = tf->select.end_chr = -1;
	return had_selection;
}

// Places the cursor of an editable field at the clicked line and column.
void place_cursor(widget_record *w, text_field *tf, int mx, int my)
{
	text_entry *entry = edited_entry(tf);
	if (!entry || !entry->text)
		return;
	int height = line_height(w->scale);
	int wanted = height > 0 ? (my - tf->margin_y) / height : 0;
	if (wanted < 0)
		wanted = 0;
	int pos = tf->char_offset < entry->len ? tf->char_offset : entry->len;
	int line = 0;
	// Counts breaks from char_offset, the first drawn character, so line is relative to the top of
	// the field. pos steps past each break and ends on the first character of the wanted line;
	// first_line is added later to make the line absolute.
	while (line < wanted && pos < entry->len) {
		if (is_break(entry->text[pos++]))
			line++;
	}
	if (line < wanted) {
		// Below the text: the end of the last line.
		tf->cursor = entry->len;
		tf->cursor_line = tf->first_line + line;
		return;
	}
	tf->cursor = column_at(entry, pos, mx - tf->margin_x, w->scale);
	tf->cursor_line = tf->first_line + line;
}

// Moves char_offset by the breaks of the edited entry so that drawing starts
// at the scroll bar's line.
void follow_scroll_bar(widget_record *w, text_field *tf)
{
	// The bar holds the wanted first line and first_line the one char_offset stands for. The walk
	// covers only the difference between them, so the two fields must change together.
	int pos = vscrollbar_get_pos(w->owner_window, tf->bar_id);
	text_entry *entry = edited_entry(tf);
	if (pos < 0 || !entry || !entry->text || pos == tf->first_line)
		return;
	int offset = tf->char_offset < entry->len ? tf->char_offset : entry->len;
	for (int line = tf->first_line; line < pos && offset < entry->len; line++) {
		while (offset < entry->len && !is_break(entry->text[offset]))
			offset++;
		if (offset < entry->len)
			offset++;
	}
	// Upwards, the offset first steps back onto the break and then to the start of that line: in
	// "ab\ncd", from 3 to 2 and on to 0.
	for (int line = tf->first_line; line > pos && offset > 0; line--) {
		offset--; // onto the break that ends the line above
		while (offset > 0 && !is_break(entry->text[offset - 1]))
			offset--;
	}
	tf->char_offset = offset;
	tf->first_line = pos;
}

// The rewrap of a dirty scroll-bar field before it draws.
void refresh_dirty_bar(widget_record *w, text_field *tf)
{
	text_entry *entry = edited_entry(tf);
	if (!entry)
		return;
	// A zero width marks the stored wrap as stale, so the call below measures the text again even
	// if the field's width is unchanged.
	entry->wrap_width = 0;
	int lines = text_entry_rewrap(entry, w->scale, tf->font, text_field_wrap_width(w, tf),
				      tf->cursor >= 0 ? &tf->cursor : NULL);
	// The recount sets bar_dirty itself, so the flag is cleared after it; in the opposite order
	// the field would be rewrapped on every draw.
	text_field_recount_lines(tf);
	tf->bar_dirty = 0;
	if (lines > 0)
		tf->line_count = lines;
	// The bar gets its new length before the scroll, so that a position near the end is set
	// against the current line count.
	vscrollbar_set_bar_len(w->owner_window, tf->bar_id, tf->line_count);
	text_field_scroll_to_cursor(w, tf);
}

bool mouse_over_text(const widget_record *w, const text_field *tf)
{
	const window_record *win = get_window_record(w->owner_window);
	if (!win)
		return false;
	// Turns screen coordinates into ones relative to the field. The strip under the scroll bar
	// does not count as text.
	int x = mouse_x - win->screen_x - w->x;
	int y = mouse_y - win->screen_y - w->y;
	return x >= 0 && x < w->width - tf->bar_width && y >= 0 && y < w->height;
}

bool cursor_shown(const widget_record *w, text_field *tf)
{
	bool over = mouse_over_text(w, tf);
	if (cur_time >= tf->blink_time)
		tf->blink_time = cur_time + blink_period;
	// With blink_time renewed to 3000 at time 2000, the cursor is hidden up to 2499 and shown from
	// 2500 to 2999. With the mouse elsewhere it is shown steadily.
	return !(over && cur_time + blink_half < tf->blink_time);
}

void frame(const widget_record *w)
{
	glDisable(GL_TEXTURE_2D);
	// A red value of -1 means the field has no colour of its own and draws in whatever colour is
	// current.
	if (w->r != -1.0f)
		glColor3f(w->r, w->g, w->b);
	glBegin(GL_LINE_LOOP);
	glVertex2i(w->x, w->y);
	glVertex2i(w->x + w->width, w->y);
	glVertex2i(w->x + w->width, w->y + w->height);
	glVertex2i(w->x, w->y + w->height);
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

// Lines the drawer did not reach continue the entry before them.
void fill_undrawn_lines(text_field *tf)
{
	for (int i = 0; i < tf->select.lines_count; i++) {
		text_line_start &line = tf->select.lines[i];
		if (line.msg != -1)
			continue;
		// Works from the top down, so each filled line can serve as the source for the next. The
		// start is set to the entry's length, which makes a click below the text resolve to its
		// end.
		int entry = i == 0 ? tf->message_index : tf->select.lines[i - 1].msg;
		line.msg = entry;
		line.chr = entry >= 0 && entry < tf->message_count ? tf->messages[entry].len : 0;
	}
}

// The selection as the drawer takes it, its end character included: ours
// stops before the end.
text_selection drawn_selection(const text_field *tf)
{
	// A copy, so that reordering for the drawer leaves the user's selection alone. Its lines
	// pointer still leads to the field's own array, so line starts written through the copy reach
	// the field.
	text_selection shown = tf->select;
	if (shown.end_msg == -1 && shown.end_chr == -1)
		return shown;
	// A drag towards the front leaves the end before the start. Dragging from 5 back to 2 is
	// swapped to 2 and 5, then the end drops to 4, so characters 2 to 4 are shown.
	if (shown.start_msg > shown.end_msg || (shown.start_msg == shown.end_msg && shown.start_chr > shown.end_chr)) {
		std::swap(shown.start_msg, shown.end_msg);
		std::swap(shown.start_chr, shown.end_chr);
	}
	// Start and end on the same spot select nothing, and an inclusive end cannot express that, so
	// the end becomes unset.
	if (shown.start_msg == shown.end_msg && shown.start_chr == shown.end_chr) {
		shown.end_msg = shown.end_chr = -1;
	} else if (shown.end_chr > 0) {
		shown.end_chr--;
	} else if (shown.end_msg > 0 && shown.end_msg <= tf->message_count) {
		// An end at character 0 takes nothing from its entry, so the drawn selection finishes at
		// the length of the one before.
		shown.end_msg--;
		shown.end_chr = tf->messages[shown.end_msg].len;
	}
	return shown;
}

int text_field_draw(widget_record *w)
{
	text_field *tf = text_field_of(w);
	if (!tf)
		return 0;
	if (tf->bar_id >= 0) {
		// The refresh comes first because it can move the bar to the cursor; follow_scroll_bar
		// then reads that position and shifts the text in the same draw.
		if (tf->bar_dirty)
			refresh_dirty_bar(w, tf);
		follow_scroll_bar(w, tf);
	}
	if (w->widget_flags & TF_FRAME)
		frame(w);
	if ((w->widget_flags & TF_EDITABLE) && !(w->widget_flags & WIDGET_PASS_CLICKS) && mouse_over_text(w, tf))
		requested_cursor = CURSOR_TEXT;
	if (!tf->messages || !tf->select.lines)
		return 1;
	int cursor = -1;
	// The drawer counts the cursor from char_offset. A cursor scrolled off above, or the -1 of a
	// field that is not editable, stays at -1 and is not drawn.
	if (tf->cursor >= tf->char_offset && cursor_shown(w, tf))
		cursor = tf->cursor - tf->char_offset;
	set_font(tf->font);
	// Marks every line as not reached; fill_undrawn_lines relies on the -1 to tell which ones the
	// drawer left out.
	for (int i = 0; i < tf->select.lines_count; i++)
		tf->select.lines[i].msg = tf->select.lines[i].chr = -1;
	if (w->r != -1.0f)
		glColor3f(w->r, w->g, w->b);
	text_selection shown = drawn_selection(tf);
	draw_messages(w->x + tf->margin_x, w->y + tf->margin_y, tf->messages, tf->message_count,
		      tf->channel_filter, tf->message_index, tf->char_offset, cursor,
		      w->width - tf->bar_width - 2 * tf->margin_x, w->height - 2 * tf->margin_y, w->scale,
		      &shown);
	fill_undrawn_lines(tf);
	// The font is shared state, so it is set back to 0 for whatever draws next.
	set_font(0);
	return 1;
}

int text_field_click(widget_record *w, int mx, int my, uint32_t flags)
{
	text_field *tf = text_field_of(w);
	if (!tf)
		return 0;
	// Wheel turns over the text are handed to the scroll bar; the text itself follows at the next
	// draw.
	if ((flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN)) && tf->bar_id >= 0) {
		widget_record *bar = widget_find(w->owner_window, tf->bar_id);
		return bar ? widget_dispatch_click(bar, mx, my, flags) : 0;
	}
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	// A click that removes a selection does only that and leaves the cursor where it was; the next
	// click places it.
	if (select_at_mouse(w, tf, mx, my, false))
		return 1;
	if (w->widget_flags & TF_EDITABLE)
		place_cursor(w, tf, mx, my);
	return 1;
}

int text_field_drag(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy)
{
	(void)flags;
	(void)dx;
	(void)dy;
	text_field *tf = text_field_of(w);
	if (!tf)
		return 0;
	select_at_mouse(w, tf, mx, my, true);
	return 1;
}

int text_field_resize(widget_record *w, int width, int height)
{
	text_field *tf = text_field_of(w);
	if (!tf)
		return 0;
	if (tf->bar_id >= 0) {
		widget_move(w->owner_window, tf->bar_id, w->x + width - tf->bar_width, w->y);
		widget_resize(w->owner_window, tf->bar_id, tf->bar_width, height);
	}
	if (!tf->messages)
		return 1;
	// layout and the wrap width read the size from the widget record, not from the arguments,
	// which here only place the bar.
	layout(w, tf);
	// Rewrapping can shift character positions, so a selection made before it would point at the
	// wrong text.
	clear_selection(tf);
	int wrap_width = text_field_wrap_width(w, tf);
	int total = 0;
	for (int i = 0; i < tf->message_count; i++) {
		text_entry *entry = &tf->messages[i];
		if (!entry->text)
			continue;
		// Only the entry being edited passes its cursor along, so the rewrap of other entries
		// cannot disturb it.
		bool edited = i == tf->message_index && tf->cursor >= 0;
		total += text_entry_rewrap(entry, w->scale, tf->font, wrap_width, edited ? &tf->cursor : NULL);
	}
	if (tf->bar_id >= 0)
		vscrollbar_set_bar_len(w->owner_window, tf->bar_id, total);
	// Besides counting, this marks the bar dirty, so the next draw of a field with a bar wraps the
	// edited entry again and scrolls to the cursor.
	text_field_recount_lines(tf);
	return 1;
}

int text_field_destroy(widget_record *w)
{
	text_field *tf = text_field_of(w);
	cm_detach_widget(w->owner_window, static_cast<int>(w->id));
	if (tf) {
		if (tf->bar_id >= 0)
			widget_destroy(w->owner_window, tf->bar_id);
		// The line starts and the field record belong to the widget. The messages were handed in
		// by the creator and are not freed here.
		free(tf->select.lines);
		free(tf);
	}
	w->kind_data = NULL;
	return 1;
}

int textedit_keypress(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode)
{
	return text_field_keypress(w, mx, my, key, unicode);
}

void insert_date_text(const char *text)
{
	widget_record *w = date_window >= 0 ? widget_find(date_window, date_widget) : NULL;
	// Cleared before inserting, so one request leads to at most one insertion. The kind test after
	// it covers an id that now belongs to a different sort of widget.
	date_window = -1;
	if (w && w->ops == &text_field_ops && text)
		clipboard_insert_in_field(w, text);
}

void insert_menu_text(widget_record *w, const char *text)
{
	w->widget_flags &= ~WIDGET_INACTIVE;
	clipboard_insert_in_field(w, text);
}

void menu_choice(widget_record *w, int option)
{
	char text[32];
	switch (option) {
	case MENU_CUT:
		text_field_keypress(w, 0, 0, K_CUT, ctrl_x);
		break;
	case MENU_COPY:
		text_field_keypress(w, 0, 0, K_COPY, ctrl_c);
		break;
	case MENU_PASTE:
		// When the field does not take the key, the paste is passed on without a target field.
		if (!text_field_keypress(w, 0, 0, K_PASTE, ctrl_v))
			clipboard_paste_text(NULL);
		break;
	case MENU_DATE:
		// The target is stored before the request, so it is already in place should the answer
		// come during the call.
		date_window = w->owner_window;
		date_widget = w->id;
		request_date_text(insert_date_text);
		break;
	case MENU_TIME:
		// 125 game minutes come out as 2:05 followed by the seconds; hours are not padded.
		snprintf(text, sizeof(text), "%1d:%02d:%02d", game_minute / 60, game_minute % 60,
			 static_cast<int>(game_second));
		insert_menu_text(w, text);
		break;
	case MENU_COORDS:
		if (own_actor) {
			snprintf(text, sizeof(text), "%d,%d", static_cast<int>(own_actor->tile_x),
				 static_cast<int>(own_actor->tile_y));
			insert_menu_text(w, text);
		}
		break;
	default:
		break;
	}
}

int textedit_menu_handler(window_record *opener, int widget_id, int mx, int my, int option)
{
	(void)mx;
	(void)my;
	if (!opener || widget_id < 0)
		return 0;
	widget_record *w = widget_find(opener->slot, static_cast<uint32_t>(widget_id));
	if (!w || w->ops != &text_field_ops)
		return 0;
	// Keeps just the blocking bits that were set. They are lifted during the choice so that a
	// field with TF_MENU_INSERT accepts text from the menu although it refuses keys, and the same
	// bits are put back afterwards.
	const uint32_t blocked = w->widget_flags & TF_KEYS_BLOCKED;
	const bool lift = (w->widget_flags & TF_MENU_INSERT) != 0;
	if (lift)
		w->widget_flags &= ~TF_KEYS_BLOCKED;
	menu_choice(w, option);
	// The field may be gone after the choice (an insertion can close windows).
	w = widget_find(opener->slot, static_cast<uint32_t>(widget_id));
	if (lift && w)
		w->widget_flags |= blocked;
	return 1;
}

void textedit_pre_open(window_record *opener, int widget_id, int mx, int my, window_record *menu_window)
{
	(void)mx;
	(void)my;
	(void)menu_window;
	if (!opener || widget_id < 0)
		return;
	widget_record *w = widget_find(opener->slot, static_cast<uint32_t>(widget_id));
	text_field *tf = w && w->ops == &text_field_ops ? text_field_of(w) : NULL;
	if (!tf)
		return;
	const uint32_t flags = w->widget_flags;
	const bool selection = tf->select.end_msg != -1 || tf->select.end_chr != -1;
	const bool editable = (flags & TF_EDITABLE) != 0;
	// Blocked keys do not count when TF_MENU_INSERT is set, because the handler lifts the block
	// for the duration of the choice.
	const bool keys_blocked = (flags & TF_KEYS_BLOCKED) && !(flags & TF_MENU_INSERT);
	const bool inserts = editable || (flags & TF_MENU_INSERT);
	cm_set_greyed(textedit_menu_id, MENU_COPY, !selection);
	// Copying needs only a selection; cutting also changes the text, so it needs an editable field
	// that takes keys. TF_MENU_INSERT alone enables the inserting lines but not the cut.
	cm_set_greyed(textedit_menu_id, MENU_CUT, !(selection && editable && !keys_blocked));
	for (size_t line : menu_lines)
		if (line >= MENU_PASTE)
			cm_set_greyed(textedit_menu_id, line, !inserts);
}

void attach_textedit_menu(widget_record *w)
{
	// One menu serves all text fields. It is created for the first of them and again if its id is
	// no longer valid; the pre-open handler goes with each new menu.
	if (textedit_menu_id < 0 || !cm_is_valid(static_cast<size_t>(textedit_menu_id))) {
		textedit_menu_id = static_cast<int>(cm_create(cm_textedit_menu_str, textedit_menu_handler));
		cm_set_pre_open_handler(textedit_menu_id, textedit_pre_open);
	}
	cm_attach_widget(textedit_menu_id, w->owner_window, static_cast<int>(w->id));
}

widget_record *find_field(int window_id, uint32_t widget_id)
{
	widget_record *w = widget_find(window_id, widget_id);
	// The ops address proves the kind before kind_data is used as a text_field; a destroyed field
	// fails on its NULL kind_data.
	return w && w->ops == &text_field_ops && w->kind_data ? w : NULL;
}

} // namespace

// Whole run.
int textedit_menu_id = -1;

// The table's address also identifies the kind wherever a widget is looked up by id. Entries go by
// position, and the NULLs in the first and fifth place are operations this kind does not supply.
const widget_ops text_field_ops = {
	NULL, text_field_draw, text_field_click, text_field_drag, NULL, text_field_resize, textedit_keypress,
	text_field_destroy,
};

text_field *text_field_of(widget_record *w)
{
	// Casts without checking the kind, so the caller must already know that w is a text field.
	return w ? static_cast<text_field *>(w->kind_data) : NULL;
}

int text_field_wrap_width(const widget_record *w, const text_field *tf)
{
	return w->width - tf->bar_width - 2 * tf->margin_x;
}

void text_field_recount_lines(text_field *tf)
{
	tf->bar_dirty = 1;
	text_entry *entry = edited_entry(tf);
	// Empty text still counts as one line. A cursor line of -1 stays as it is, since the field has
	// no cursor.
	if (!entry || !entry->text || entry->len == 0) {
		tf->line_count = 1;
		if (tf->cursor_line >= 0)
			tf->cursor_line = 0;
		return;
	}
	int breaks = 0, before_cursor = 0;
	for (int i = 0; i < entry->len; i++) {
		if (!is_break(entry->text[i]))
			continue;
		breaks++;
		if (i < tf->cursor)
			before_cursor++;
	}
	tf->line_count = breaks + 1;
	if (tf->cursor >= 0)
		tf->cursor_line = tf->cursor >= entry->len ? breaks : before_cursor;
}

void text_field_scroll_to_cursor(widget_record *w, text_field *tf)
{
	if (tf->bar_id < 0 || tf->cursor_line < 0)
		return;
	if (tf->cursor_line < tf->first_line)
		vscrollbar_set_pos(w->owner_window, tf->bar_id, tf->cursor_line);
	else if (tf->cursor_line >= tf->first_line + tf->visible_lines)
		vscrollbar_set_pos(w->owner_window, tf->bar_id, tf->cursor_line - tf->visible_lines + 1);
}

uint32_t text_field_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint32_t flags, float scale, int font, float r, float g, float b,
			     text_entry *messages, int message_count, uint8_t channel_filter, int margin_x,
			     int margin_y)
{
	if (!get_window_record(window_id))
		return 0;
	text_field *tf = static_cast<text_field *>(calloc(1, sizeof(text_field)));
	if (!tf)
		return 0;
	const bool editable = (flags & TF_EDITABLE) != 0;
	tf->line_count = 1;
	tf->blink_time = blink_half;
	tf->cursor = tf->cursor_line = editable ? 0 : -1;
	tf->message_count = message_count;
	tf->messages = messages;
	tf->font = font;
	tf->channel_filter = channel_filter;
	tf->margin_x = static_cast<uint16_t>(margin_x);
	tf->margin_y = static_cast<uint16_t>(margin_y);
	// calloc left 0 here, which would pass the bar_id >= 0 tests as a real scroll bar.
	tf->bar_id = -1;
	clear_selection(tf);
	// Comes before the wrap below, because bar_width narrows the width that the text is wrapped
	// to.
	if (flags & TF_WITH_SCROLLBAR) {
		tf->bar_width = TF_BAR_WIDTH;
		tf->bar_id = static_cast<int>(vscrollbar_add_full(window_id, 0, NULL, x + width - TF_BAR_WIDTH, y,
								  TF_BAR_WIDTH, height, 0, 0.0f, r, g, b, 0, 1,
								  scale > 1.0f ? static_cast<int>(scale) : 1));
	}
	uint32_t id = widget_add(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b,
				 &text_field_ops, tf);
	widget_record *w = widget_find(window_id, id);
	if (!w)
		return id;
	// Only the first entry is wrapped and counted at creation. Without messages no line starts are
	// allocated either, and the draw stops before the text.
	if (messages && message_count > 0) {
		int lines = text_entry_rewrap(&messages[0], scale, font, text_field_wrap_width(w, tf),
					      editable ? &tf->cursor : NULL);
		tf->line_count = lines > 0 ? lines : 1;
		layout(w, tf);
		if (tf->bar_id >= 0)
			vscrollbar_set_bar_len(window_id, tf->bar_id, tf->line_count);
	}
	attach_textedit_menu(w);
	return id;
}

uint32_t text_field_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
			text_entry *messages, int message_count, int margin_x, int margin_y)
{
	// The plain form is framed, not editable and without a scroll bar, so its cursor stays at -1;
	// the colours of -1 keep the current drawing colour.
	return text_field_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, TF_FRAME, 1.0f, 0,
				   -1.0f, -1.0f, -1.0f, messages, message_count, 255, margin_x, margin_y);
}

int text_field_set_offset(int window_id, uint32_t widget_id, int entry, int character)
{
	widget_record *w = find_field(window_id, widget_id);
	if (!w)
		return 0;
	text_field *tf = text_field_of(w);
	// Both values are clamped instead of refused: entry 7 of 3 becomes 2. With no entries the
	// first clamp gives -1 and the second brings it back to 0.
	if (entry >= tf->message_count)
		entry = tf->message_count - 1;
	if (entry < 0)
		entry = 0;
	int len = tf->messages && tf->message_count > 0 ? tf->messages[entry].len : 0;
	if (character > len)
		character = len;
	if (character < 0)
		character = 0;
	tf->message_index = entry;
	tf->char_offset = character;
	return 1;
}

int text_field_clear(int window_id, uint32_t widget_id)
{
	widget_record *w = find_field(window_id, widget_id);
	if (!w || !(w->widget_flags & TF_EDITABLE))
		return 0;
	text_field *tf = text_field_of(w);
	text_entry *entry = edited_entry(tf);
	if (entry) {
		entry->len = 0;
		if (entry->size > 0 && entry->text)
			entry->text[0] = '\0';
	}
	// The offset and first line go to 0 together with the bar's position, so the next draw finds
	// them in agreement and does not walk the text.
	tf->cursor = tf->cursor_line = tf->char_offset = tf->first_line = 0;
	if (tf->bar_id >= 0) {
		vscrollbar_set_bar_len(window_id, tf->bar_id, 0);
		vscrollbar_set_pos(window_id, tf->bar_id, 0);
	}
	tf->bar_dirty = 1;
	return 1;
}

int text_field_set_font(int window_id, uint32_t widget_id, int font)
{
	widget_record *w = find_field(window_id, widget_id);
	if (!w)
		return 0;
	text_field *tf = text_field_of(w);
	tf->font = font;
	// Nothing is wrapped here. The zeroed width and the dirty flag leave the work to the next draw
	// of a field with a scroll bar.
	text_entry *entry = edited_entry(tf);
	if (entry)
		entry->wrap_width = 0; // the next wrap measures with the new font
	tf->bar_dirty = 1;
	return 1;
}
