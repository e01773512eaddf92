// The chat's message view (chat/message_view.h).
#include "chat/message_view.h"

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "gui/themes.h"
#include "render/font.h"
#include "render/font_batch.h"

namespace
{

using font_batch::begin_quads;
using font_batch::begin_text_state;
using font_batch::cursor_char;
using font_batch::end_quads;
using font_batch::end_text_state;
using font_batch::is_line_break;
using font_batch::set_color;

// The colour of selected text in a message view.
const float selection_red = 1.0f;
const float selection_green = 0.63529414f;
const float selection_blue = 0.0f;
// Joined server channels have the channel bytes 6 to 10.
const uint8_t first_joined_channel = 6;
const uint8_t last_joined_channel = 10;
const int max_channel_colors = 64;

// Selection test by message index, then character.
bool is_selected(const text_selection *select, int msg, int chr)
{
	// An end of -1, -1 means nothing is selected, whatever the start holds.
	if (!select || (select->end_msg == -1 && select->end_chr == -1))
		return false;
	int first_msg = select->start_msg, first_chr = select->start_chr;
	int last_msg = select->end_msg, last_chr = select->end_chr;
	// A selection dragged upwards has its end before its start, so the two are swapped: start (5,
	// 10) and end (3, 2) cover (3, 2) to (5, 10). Both end characters are included.
	if (first_msg > last_msg || (first_msg == last_msg && first_chr > last_chr)) {
		first_msg = select->end_msg;
		first_chr = select->end_chr;
		last_msg = select->start_msg;
		last_chr = select->start_chr;
	}
	if (msg < first_msg || (msg == first_msg && chr < first_chr))
		return false;
	if (msg > last_msg || (msg == last_msg && chr > last_chr))
		return false;
	return true;
}

bool message_hidden(const text_entry *msg, uint8_t filter)
{
	return msg->deleted || skip_message(msg, filter);
}

// The colour of a message's text: its own, when it has one.
void apply_message_color(const text_entry *msg)
{
	// A negative red marks a message without a colour of its own; the colour in force then stays.
	if (msg->r >= 0.0f)
		set_color(msg->r, msg->g, msg->b);
}

} // namespace

// Walks the text one character at a time with a pen, crossing into the next shown message at the
// end of each. msgs is treated as a ring: the index wraps to 0, and drawing ends on coming back to
// msg_start, at an entry without text, or when the box is full.
void draw_messages(int x, int y, text_entry *msgs, int msgs_size, uint8_t filter, int msg_start, int offset_start,
		   int cursor_pos, int width, int height, float zoom, text_selection *select)
{
	float char_width = DEFAULT_FONT_X_LEN * zoom;
	float char_height = DEFAULT_FONT_Y_LEN * zoom;
	if (!msgs || msg_start < 0 || msg_start >= msgs_size)
		return;
	if (!msgs[msg_start].text || msgs[msg_start].deleted)
		return;
	if (char_width > width || char_height > height)
		return;

	int imsg = msg_start;
	int ichar = offset_start < 0 ? 0 : offset_start;
	// If the first message is filtered out, drawing starts at the next shown one. The offset
	// belonged to the skipped message, so it is reset.
	while (skip_message(&msgs[imsg], filter)) {
		if (++imsg >= msgs_size)
			imsg = 0;
		ichar = 0;
		if (imsg == msg_start || !msgs[imsg].text || msgs[imsg].deleted)
			return;
	}
	if (ichar > msgs[imsg].len)
		ichar = msgs[imsg].len;

	// The colour in force at the offset.
	int color_code = -1;
	// Drawing may start in the middle of a message, so the nearest colour code at or before the
	// offset is looked up backwards.
	for (int i = ichar; i >= 0; i--) {
		if (is_color_code(static_cast<unsigned char>(msgs[imsg].text[i]))) {
			color_code = static_cast<unsigned char>(msgs[imsg].text[i]);
			break;
		}
	}
	if (color_code >= 0)
		apply_color(static_cast<unsigned char>(color_code));
	else
		apply_message_color(&msgs[imsg]);
	begin_text_state(-1.0f);
	begin_quads();

	int pen_x = x;
	float pen_y = static_cast<float>(y);
	int line = 0;
	int chars = 0;
	bool have_cursor = false;
	int cursor_x = 0;
	float cursor_y = 0.0f;
	bool selecting = false;
	for (;;) {
		// chars counts everything passed since the starting offset, including colour codes and
		// line breaks, so cursor_pos must count them too. At the right edge the cursor goes to the
		// start of the next line.
		if (chars == cursor_pos) {
			have_cursor = true;
			if (pen_x - x > width - char_width) {
				cursor_x = x;
				cursor_y = pen_y + char_height;
			} else {
				cursor_x = pen_x;
				cursor_y = pen_y;
			}
		}
		// Only entries still at -1 are filled in, so the owner must reset them when the view's
		// content or layout changes.
		if (select && select->lines && line < select->lines_count && select->lines[line].msg == -1) {
			select->lines[line].msg = imsg;
			select->lines[line].chr = ichar;
		}

		const text_entry *msg = &msgs[imsg];
		unsigned char c = ichar < msg->len ? static_cast<unsigned char>(msg->text[ichar]) : 0;
		if (!c) {
			// The next message the filter shows, as a new line.
			int next = imsg;
			do {
				if (++next >= msgs_size)
					next = 0;
			} while (next != msg_start && msgs[next].text && message_hidden(&msgs[next], filter));
			if (next == msg_start || !msgs[next].text)
				break;
			imsg = next;
			ichar = 0;
			text_entry_rewrap(&msgs[imsg], zoom, chat_font, width, NULL);
			color_code = -1;
			if (!selecting)
				apply_message_color(&msgs[imsg]);
		} else {
			bool inside = is_selected(select, imsg, ichar);
			if (inside && !selecting) {
				selecting = true;
				set_color(selection_red, selection_green, selection_blue);
			} else if (!inside && selecting) {
				// Leaving the selection brings back the last colour code, else the message's own
				// colour, else white. Codes met inside the selection are remembered in color_code
				// but not applied, so the highlight stays whole.
				selecting = false;
				if (color_code >= 0)
					apply_color(static_cast<unsigned char>(color_code));
				else if (msg->r >= 0.0f)
					apply_message_color(msg);
				else
					apply_color(COLOR_CODE_WHITE);
			}
			ichar++;
			chars++;
			if (is_color_code(c)) {
				color_code = c;
				if (!selecting)
					apply_color(c);
				continue;
			}
			if (!is_line_break(c)) {
				pen_x += draw_char_scaled(c, pen_x, static_cast<int>(pen_y), char_width, char_height);
				// Goes on while another character fits: with width 100 and char_width 8, up to an
				// advance of 92.
				if (pen_x - x <= width - char_width)
					continue;
				// The rest of the line is out of the box.
				while (ichar < msg->len && msg->text[ichar] && !is_line_break(msg->text[ichar])) {
					unsigned char skipped = static_cast<unsigned char>(msg->text[ichar]);
					if (is_color_code(skipped)) {
						color_code = skipped;
						if (!selecting)
							apply_color(skipped);
					}
					ichar++;
					chars++;
				}
				continue;
			}
		}
		// A line ends.
		pen_x = x;
		pen_y += char_height;
		line++;
		// Stops when a whole line no longer fits: with height 50 and char_height 18, lines start
		// at 0 and 18, and 36 is over 32.
		if (pen_y - y > height - char_height)
			break;
	}
	// The height is tested again because a cursor moved down from the right edge may lie below the
	// box.
	if (have_cursor && cursor_x >= x && cursor_y >= y && cursor_y - y <= height - char_height)
		draw_char_scaled(cursor_char, cursor_x, static_cast<int>(cursor_y), char_width, char_height);
	end_quads();
	end_text_state();
}

void update_text_channel_color(text_entry *entry)
{
	// The first byte is overwritten, not inserted, so a joined-channel line must already start
	// with a byte kept for its colour.
	if (!entry || !entry->text || entry->text[0] == '\0' || entry->deleted)
		return;
	if (entry->channel < first_joined_channel || entry->channel > last_joined_channel)
		return;
	for (int i = 0; i < max_channel_colors; i++) {
		if (channel_colors[i].nr == static_cast<uint32_t>(entry->channel_number) && channel_colors[i].color != -1) {
			entry->text[0] = static_cast<char>(COLOR_CODE_FIRST + channel_colors[i].color);
			return;
		}
	}
	// Without a colour set for the channel, the theme's palette decides: one entry for the active
	// channel, another for the rest. The slot is checked against the limit before it is used as an
	// index.
	bool active = active_channel_slot < MAX_ACTIVE_CHANNELS &&
		      entry->channel_number == active_channels[active_channel_slot];
	int index = active ? theme_palette_active : theme_palette_default;
	entry->text[0] = static_cast<char>(COLOR_CODE_FIRST + index);
}

void update_text_channel_colors(text_entry *entries)
{
	if (!entries)
		return;
	// The first entry without text ends the pass.
	for (int i = 0; i < CHAT_HISTORY_SIZE && entries[i].text; i++)
		update_text_channel_color(&entries[i]);
}
