// Keyboard editing of text fields: typing with automatic wrapping, deletion,
// cursor movement by character, word, line and page, the selection with
// shift, cut, copy and paste, and the insertion of whole texts.
//
// Positions are byte indexes into the edited entry's text. A selection runs
// from its start up to, not including, its end (either may come first).
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL/SDL_keysym.h>

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "client/main.h"
#include "config/keys.h"
#include "gui/text_field.h"
#include "platform/clipboard.h"
#include "hud/gamewin.h"
#include "render/font.h"

namespace
{

const uint32_t key_symbol_mask = 0xffff;
const uint32_t key_ctrl_or_alt = KEY_MOD_CTRL | KEY_MOD_ALT;
const unsigned char backquote = 96;
const unsigned char backspace = 8;
const unsigned char delete_char = 127;
// A key press keeps the cursor shown this long.
const uint32_t blink_keep = 500;

// The soft break "\r" and the hard break "\n" both end a wrapped line, so line counts and line
// moves treat them alike.
bool is_break(char c)
{
	return c == '\n' || c == '\r';
}

// The soft break is left out on purpose of this test: a word move passes through "\r" as if it
// were part of the text.
bool is_blank(char c)
{
	return c == ' ' || c == '\n' || c == '\t';
}

// Null when there is no array, the index is out of range or the entry has no buffer yet, so
// callers test the result or have tested it before.
text_entry *edited_entry(text_field *tf)
{
	if (!tf->messages || tf->message_index < 0 || tf->message_index >= tf->message_count)
		return NULL;
	text_entry *entry = &tf->messages[tf->message_index];
	return entry->text ? entry : NULL;
}

int breaks_before(const text_entry *entry, int pos)
{
	int breaks = 0;
	for (int i = 0; i < pos && i < entry->len; i++)
		if (is_break(entry->text[i]))
			breaks++;
	return breaks;
}

bool has_selection(const text_field *tf)
{
	return tf->select.end_msg != -1 || tf->select.end_chr != -1;
}

struct ordered_range {
	int first_msg, first_chr, last_msg, last_chr;
};

// Puts the earlier end first, whichever way the selection was made: a start at entry 2, character
// 5 with an end at entry 1, character 3 gives 1, 3 to 2, 5.
ordered_range ordered_selection(const text_field *tf)
{
	const text_selection &s = tf->select;
	ordered_range r = {s.start_msg, s.start_chr, s.end_msg, s.end_chr};
	if (r.first_msg > r.last_msg || (r.first_msg == r.last_msg && r.first_chr > r.last_chr)) {
		r = {s.end_msg, s.end_chr, s.start_msg, s.start_chr};
	}
	return r;
}

// The part [from, to) of the entry that a range selects.
void selected_part(const text_entry *entry, const ordered_range &r, int msg, int *from, int *to)
{
	*from = msg == r.first_msg ? r.first_chr : 0;
	*to = msg == r.last_msg ? r.last_chr : entry->len;
	if (*from < 0)
		*from = 0;
	if (*to > entry->len)
		*to = entry->len;
	// A selection made before the text shrank may start past its end. With 10 to 12 in an entry of
	// 8 characters, the end is cut to 8 and then raised to 10, an empty part that is neither
	// copied nor removed.
	if (*to < *from)
		*to = *from;
}

// Checks the entries alone; selected_part brings the characters into range.
bool range_is_valid(const text_field *tf, const ordered_range &r)
{
	return tf->messages && r.first_msg >= 0 && r.last_msg < tf->message_count && r.first_msg <= r.last_msg;
}

void remove_bytes(text_entry *entry, int from, int to)
{
	if (to <= from)
		return;
	// The extra byte carries the terminator along. Removing 1 to 3 from "abcdef" moves the four
	// bytes "def" and its terminator down, which leaves "adef".
	memmove(entry->text + from, entry->text + to, entry->len - to + 1);
	entry->len = static_cast<uint16_t>(entry->len - (to - from));
	entry->wrap_width = 0;
}

// Rewraps the edited entry after a change and follows it with the lines,
// the scroll bar and the view.
void rewrap_edited(widget_record *w, text_field *tf)
{
	text_entry *entry = edited_entry(tf);
	if (!entry)
		return;
	entry->wrap_width = 0;
	// Wrapping adds and removes soft breaks, which shifts byte positions, so the cursor is handed
	// over to be moved with the text. Its line can be counted once this is done, not before.
	int lines = text_entry_rewrap(entry, w->scale, tf->font, text_field_wrap_width(w, tf), &tf->cursor);
	if (tf->cursor > entry->len)
		tf->cursor = entry->len;
	// An empty entry still shows one line, the one the cursor stands on.
	tf->line_count = lines > 0 ? lines : 1;
	tf->cursor_line = breaks_before(entry, tf->cursor);
	if (tf->bar_id >= 0)
		vscrollbar_set_bar_len(w->owner_window, tf->bar_id, tf->line_count);
	tf->bar_dirty = 0;
	text_field_scroll_to_cursor(w, tf);
}

void copy_selection(text_field *tf)
{
	if (!has_selection(tf))
		return;
	ordered_range r = ordered_selection(tf);
	if (!range_is_valid(tf, r))
		return;
	std::string text;
	for (int msg = r.first_msg; msg <= r.last_msg; msg++) {
		const text_entry *entry = &tf->messages[msg];
		// Entries hidden by the channel filter lie inside the range but were not on screen, so
		// they are neither copied here nor deleted in delete_selection.
		if (!entry->text || skip_message(entry, tf->channel_filter))
			continue;
		int from, to;
		selected_part(entry, r, msg, &from, &to);
		for (int i = from; i < to; i++) {
			unsigned char c = static_cast<unsigned char>(entry->text[i]);
			if (c == '\n' || get_font_char(c) >= 0)
				text += static_cast<char>(c);
		}
		// Entries are parted by a line end: "ab" from one and "cd" from the next give "ab\ncd\n".
		text += '\n';
	}
	clipboard_copy_text(text.c_str());
}

void delete_selection(widget_record *w, text_field *tf)
{
	if (!has_selection(tf))
		return;
	ordered_range r = ordered_selection(tf);
	// Cleared once the ordered copy is taken and before the range is checked, so that a selection
	// that no longer fits the entries is dropped too.
	tf->select.end_msg = tf->select.end_chr = -1;
	if (!range_is_valid(tf, r))
		return;
	for (int msg = r.first_msg; msg <= r.last_msg; msg++) {
		text_entry *entry = &tf->messages[msg];
		if (!entry->text || skip_message(entry, tf->channel_filter))
			continue;
		int from, to;
		selected_part(entry, r, msg, &from, &to);
		remove_bytes(entry, from, to);
		if (msg != tf->message_index || tf->cursor < from)
			continue;
		// A cursor inside the removed part falls back to its start, one behind it moves down by
		// the removed length. With 2 to 5 removed, 4 becomes 2 and 7 becomes 4.
		tf->cursor = tf->cursor < to ? from : tf->cursor - (to - from);
	}
	text_field_recount_lines(tf);
	rewrap_edited(w, tf);
	// rewrap_edited has cleared the flag, but it handles the edited entry alone while the
	// selection may have changed others; the next draw must go over the field again.
	tf->bar_dirty = 1;
}

// Takes the entry directly, not through edited_entry, because an entry without a buffer may get
// its first one here. The caller has checked that the entry exists.
void insert_char(widget_record *w, text_field *tf, char c)
{
	text_entry *entry = &tf->messages[tf->message_index];
	// Enter arrives as "\r", which inside an entry means a soft break and would be taken out by
	// the wrapping.
	if (c == '\r')
		c = '\n';
	// Grows ahead of need: an entry of size 16 doubles to 32 when it holds 14 characters, and one
	// without a buffer asks for 16.
	if ((w->widget_flags & TF_GROWABLE) && entry->len >= entry->size - 2)
		text_entry_grow(entry, entry->size > 0 ? entry->size * 2 : 16);
	if (!entry->text)
		return;
	tf->cursor += text_entry_insert_char(entry, c, tf->cursor);
	rewrap_edited(w, tf);
	// The rewrap may have put a soft break right at the cursor. Stepping over it shows the cursor
	// at the start of the new line, and since the line changes after rewrap_edited scrolled, the
	// scroll is repeated.
	while (tf->cursor < entry->len && entry->text[tf->cursor] == '\r') {
		tf->cursor++;
		tf->cursor_line++;
	}
	text_field_scroll_to_cursor(w, tf);
}

// Needs an entry and a cursor above 0. Soft breaks before the cursor go together with the
// character before them: in "ab\rc" with the cursor at 3, "b\r" is removed and the cursor lands on
// 1.
void delete_backwards(widget_record *w, text_field *tf)
{
	text_entry *entry = edited_entry(tf);
	int from = tf->cursor;
	while (from > 0 && entry->text[from - 1] == '\r')
		from--;
	if (from > 0)
		from--;
	remove_bytes(entry, from, tf->cursor);
	tf->cursor = from;
	rewrap_edited(w, tf);
}

// Removes one real character along with the soft breaks on both sides of it; the rewrap puts back
// those still needed. The cursor keeps its position.
void delete_forwards(widget_record *w, text_field *tf)
{
	text_entry *entry = edited_entry(tf);
	int to = tf->cursor;
	while (to < entry->len && entry->text[to] == '\r')
		to++;
	if (to < entry->len)
		to++;
	while (to < entry->len && entry->text[to] == '\r')
		to++;
	remove_bytes(entry, tf->cursor, to);
	rewrap_edited(w, tf);
}

int line_start(const text_entry *entry, int pos)
{
	while (pos > 0 && !is_break(entry->text[pos - 1]))
		pos--;
	return pos;
}

// Gives the index of the break that ends the line, or the text's length on the last line.
int line_end(const text_entry *entry, int pos)
{
	while (pos < entry->len && !is_break(entry->text[pos]))
		pos++;
	return pos;
}

// The cursor after a movement key; the cursor line follows from it.
int moved_cursor(const text_field *tf, const text_entry *entry, uint32_t symbol, bool ctrl)
{
	const int len = entry->len;
	const char *t = entry->text;
	int c = tf->cursor;
	switch (symbol) {
	case SDLK_LEFT:
		if (c == 0)
			return c;
		if (ctrl) {
			// The first step leaves a blank the cursor already stands on, or the move would stick
			// there. In "ab cd", 5 goes to 2 and then to 0.
			c--;
			while (c > 0 && !is_blank(t[c]))
				c--;
			return c;
		}
		do
			c--;
		while (c > 0 && t[c] == '\r');
		return c;
	case SDLK_RIGHT:
		if (c >= len)
			return c;
		if (ctrl) {
			while (c < len && !is_blank(t[c]))
				c++;
			return c < len ? c + 1 : c;
		}
		// Passes any soft breaks and then one character: in "ab\rc" the cursor goes from 2 to 4.
		while (c < len && t[c++] == '\r')
			;
		return c;
	case SDLK_UP: {
		if (tf->cursor_line <= 0)
			return c;
		int start = line_start(entry, c);
		if (start == 0)
			return c;
		// start - 1 is the break that ends the line above. The column is kept, or cut to that
		// line's length: in "ab\ncdef", 7 is column 4 and moves to 2, the end of "ab".
		int above = line_start(entry, start - 1);
		int column = c - start;
		return above + (column < start - 1 - above ? column : start - 1 - above);
	}
	case SDLK_DOWN: {
		int end = line_end(entry, c);
		if (tf->cursor_line >= tf->line_count - 1 || end >= len)
			return c;
		int column = c - line_start(entry, c);
		int below = end + 1;
		int below_len = line_end(entry, below) - below;
		return below + (column < below_len ? column : below_len);
	}
	case SDLK_HOME:
		return ctrl ? 0 : line_start(entry, c);
	case SDLK_END:
		return ctrl ? len : line_end(entry, c);
	case SDLK_PAGEUP: {
		if (tf->cursor_line < tf->visible_lines)
			return 0;
		int breaks = 0;
		while (c > 0) {
			if (is_break(t[--c]) && ++breaks == tf->visible_lines)
				return c + 1;
		}
		return 0;
	}
	case SDLK_PAGEDOWN: {
		if (c >= len || tf->visible_lines < 2)
			return c;
		if (tf->line_count - tf->cursor_line <= tf->visible_lines)
			return len;
		int breaks = 0;
		while (c < len) {
			if (is_break(t[c++]) && ++breaks == tf->visible_lines - 1)
				return c;
		}
		return len;
	}
	default:
		return c;
	}
}

bool is_navigation(uint32_t symbol, uint32_t key, const text_field *tf)
{
	switch (symbol) {
	case SDLK_LEFT:
	case SDLK_RIGHT:
	case SDLK_HOME:
	case SDLK_END:
	case SDLK_PAGEUP:
	case SDLK_PAGEDOWN:
		return true;
	case SDLK_UP:
	case SDLK_DOWN:
		// With Ctrl or Alt held, the up and down keys are not taken as cursor moves.
		return !(key & key_ctrl_or_alt) && tf->cursor >= 0;
	default:
		return false;
	}
}

// The entry of the line the cursor is shown on.
int cursor_entry(const text_field *tf)
{
	// The line table is filled by drawing; before the first draw the edited entry stands in.
	if (!tf->select.lines || tf->select.lines_count <= 0)
		return tf->message_index;
	int line = tf->cursor_line - tf->first_line;
	if (line >= tf->select.lines_count)
		line = tf->select.lines_count - 1;
	if (line < 0)
		line = 0;
	int msg = tf->select.lines[line].msg;
	return msg >= 0 ? msg : tf->message_index;
}

int navigate(widget_record *w, text_field *tf, uint32_t symbol, uint32_t key)
{
	text_entry *entry = edited_entry(tf);
	const bool shift = (key & KEY_MOD_SHIFT) != 0;
	// The anchor is the cursor before the move. While a selection exists, further shifted moves
	// change its end alone; a move without shift drops it.
	if (shift && !has_selection(tf)) {
		tf->select.start_msg = cursor_entry(tf);
		tf->select.start_chr = tf->cursor;
		tf->select.end_msg = tf->select.end_chr = -1;
	} else if (!shift) {
		tf->select.end_msg = tf->select.end_chr = -1;
	}
	if (entry && tf->cursor >= 0) {
		tf->cursor = moved_cursor(tf, entry, symbol, (key & KEY_MOD_CTRL) != 0);
		tf->cursor_line = symbol == SDLK_END && (key & KEY_MOD_CTRL) ? tf->line_count - 1
									     : breaks_before(entry, tf->cursor);
		text_field_scroll_to_cursor(w, tf);
	}
	if (shift) {
		tf->select.end_msg = cursor_entry(tf);
		tf->select.end_chr = tf->cursor;
	}
	return 1;
}

// Whether a typed character may go into the field: what the font draws,
// and Enter where line breaks are allowed; never the backquote.
bool field_accepts(const widget_record *w, unsigned char c)
{
	if (c == backquote)
		return false;
	if (c == '\r' || c == '\n')
		return !(w->widget_flags & TF_NO_NEWLINE);
	return get_font_char(c) >= 0;
}

// The range test comes before the narrowing: 0x141 would otherwise be cut to 0x41 and pass as "A".
bool printable(uint32_t character)
{
	return character < 256 && get_font_char(static_cast<unsigned char>(character)) >= 0;
}

// The text as the field's own keys would type it: line ends as "\n"
// ("\r\n" counts once), everything the field refuses left out.
std::string filtered_for_field(const widget_record *w, const char *text)
{
	std::string kept;
	for (const char *p = text; *p; p++) {
		unsigned char c = static_cast<unsigned char>(*p);
		// Of "\r\n" the "\r" is skipped and the "\n" kept, and a lone "\r" becomes "\n":
		// "a\r\nb`\r" gives "a\nb\n" where line breaks are allowed.
		if (c == '\r') {
			if (p[1] == '\n')
				continue;
			c = '\n';
		}
		if (field_accepts(w, c))
			kept += static_cast<char>(c);
	}
	return kept;
}

} // namespace

int text_field_keypress(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode)
{
	(void)mx;
	(void)my;
	text_field *tf = text_field_of(w);
	if (!tf)
		return 0;
	const uint32_t character = keypad_key_to_char(unicode);
	const uint32_t symbol = key & key_symbol_mask;
	// Tested before the editing flags, so that read-only and blocked fields can still be copied
	// from.
	if (key == K_COPY || key == K_COPY_ALT) {
		copy_selection(tf);
		return 1;
	}
	if (!(w->widget_flags & TF_EDITABLE) || (w->widget_flags & TF_KEYS_BLOCKED))
		return 0;
	text_entry *entry = edited_entry(tf);
	// The typed character decides; the key symbol counts only when the key came without one.
	const bool is_backspace = character == backspace || (character == 0 && symbol == SDLK_BACKSPACE);
	const bool is_delete = character == delete_char || (character == 0 && symbol == SDLK_DELETE);
	if (printable(character) || is_backspace || is_delete ||
	    (symbol >= SDLK_UP && symbol <= SDLK_END && symbol != SDLK_INSERT))
		tf->blink_time = cur_time + blink_keep;

	if (is_navigation(symbol, key, tf))
		return navigate(w, tf, symbol, key);
	if (is_backspace || is_delete) {
		if (has_selection(tf))
			delete_selection(w, tf);
		else if (entry && is_backspace && tf->cursor > 0)
			delete_backwards(w, tf);
		else if (entry && is_delete && tf->cursor < entry->len)
			delete_forwards(w, tf);
		return 1;
	}
	if (key == K_CUT) {
		// Copying must come first, since the deletion clears the selection.
		copy_selection(tf);
		delete_selection(w, tf);
		return 1;
	}
	if (key == K_PASTE || key == K_PASTE_ALT) {
		// The selection goes first, which leaves the cursor at the gap where the pasted text
		// belongs.
		delete_selection(w, tf);
		clipboard_paste_text(w);
		return 1;
	}
	if ((key & key_ctrl_or_alt) || character >= 256 || !field_accepts(w, static_cast<unsigned char>(character)))
		return 0;
	// insert_char indexes the array without a test of its own. An entry whose text is null is let
	// through, because it may still grow.
	if (!tf->messages || tf->message_index >= tf->message_count)
		return 0;
	delete_selection(w, tf);
	insert_char(w, tf, static_cast<char>(character));
	return 1;
}

int clipboard_insert_in_field(widget_record *w, const char *text)
{
	const int text_len = text ? static_cast<int>(strlen(text)) : 0;
	text_field *tf = w && w->ops == &text_field_ops ? text_field_of(w) : NULL;
	if (!tf || !text || !(w->widget_flags & TF_EDITABLE) || !tf->messages ||
	    tf->message_index >= tf->message_count)
		return text_len;
	text_entry *entry = &tf->messages[tf->message_index];
	std::string kept = filtered_for_field(w, text);
	int n = static_cast<int>(kept.size());
	const int len = entry->len;
	if (w->widget_flags & TF_GROWABLE)
		text_entry_grow(entry, len + n + 1);
	// One byte stays for the terminator: with size 16 and 10 characters present, a text of 8 is
	// cut to 5. This also covers a buffer that could not grow.
	if (len + n >= entry->size)
		n = entry->size - 1 - len;
	if (n <= 0 || !entry->text)
		return entry->len;
	int cursor = tf->cursor < 0 ? 0 : (tf->cursor > len ? len : tf->cursor);
	// Opens the gap by moving the tail with its terminator. The text is not rewrapped here, unlike
	// after a typed character: the recount below marks the field so that the next draw does it.
	memmove(entry->text + cursor + n, entry->text + cursor, len - cursor + 1);
	memcpy(entry->text + cursor, kept.data(), n);
	entry->len = static_cast<uint16_t>(len + n);
	entry->wrap_width = 0;
	tf->cursor = cursor + n;
	text_field_recount_lines(tf);
	return entry->len;
}

void clipboard_insert_in_input(const char *text)
{
	if (input_widget)
		clipboard_insert_in_field(input_widget, text);
}

void clipboard_paste_text(widget_record *w)
{
	std::string text;
	if (!clipboard_get_text(CLIPBOARD_MAIN, &text) || text.empty())
		return;
	if (w)
		clipboard_insert_in_field(w, text.c_str());
	else
		clipboard_insert_in_input(text.c_str());
}
