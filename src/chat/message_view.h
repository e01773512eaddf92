// The chat's message view: draws the lines of a chat history that a
// channel filter shows, wrapped to a box, with a selection and a cursor,
// through the font's batches (render/font_batch.h); and the channel colour
// of joined-channel lines. Main thread only (GL calls).
#ifndef QV_CHAT_MESSAGE_VIEW_H
#define QV_CHAT_MESSAGE_VIEW_H

#include <cstdint>

// Where a drawn line of a message view starts; -1 while not known.
struct text_line_start {
	int msg;
	int chr;
};

// The selection of a message view, owned by its window: the start of every
// drawn line (lines_count entries), and the selected range by message index
// then character (end -1, -1: nothing selected).
struct text_selection {
	text_line_start *lines;
	int lines_count;
	int start_msg, start_chr;
	int end_msg, end_chr;
};

struct text_entry;
// Draws the messages from msgs[msg_start] at offset_start on, those the
// channel filter shows, wrapped to the box in chat_font, with the selection
// highlighted and an underscore before the cursor_pos-th character drawn.
void draw_messages(int x, int y, text_entry *msgs, int msgs_size, uint8_t filter, int msg_start, int offset_start,
		   int cursor_pos, int width, int height, float zoom, text_selection *select);

// Channel colours of chat lines: the first byte of a joined-channel line
// becomes its channel's colour code.
void update_text_channel_color(text_entry *entry);
void update_text_channel_colors(text_entry *entries);

#endif
