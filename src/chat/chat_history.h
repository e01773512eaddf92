// The chat history: every line the player reads, whoever prints it, is
// appended here with append_chat_text_colored; the console and chat views
// show the lines whose channel passes their filter. The history holds at
// most 5000 lines; past that the oldest 100 are dropped together.
// Main thread only, no lock.
#ifndef QV_CHAT_CHAT_HISTORY_H
#define QV_CHAT_CHAT_HISTORY_H

#include <cstdint>

#define CHAT_HISTORY_SIZE 5000

// A growable line of text; the record belongs to whoever holds it, the
// buffer to the record.
struct text_entry {
	uint8_t channel;        // 254 marks a history slot not in use
	int32_t channel_number; // server channel of a joined-channel line, else 0
	uint16_t len;
	uint16_t size;          // of the buffer, 0 when there is none
	char *text;             // terminated; may hold colour codes, '\n', '\r'
	uint16_t wrap_width;    // width, zoom and font of the last wrap
	float wrap_zoom;
	uint8_t wrap_font;
	uint8_t line_count;
	uint8_t deleted;        // views skip a deleted line
	float max_line_width;
	float r, g, b;          // colour the drawer starts in; r < 0: none
};

// Whole run: oldest line first, chat_history_last the newest (-1 when
// empty); slots after it hold no line.
extern text_entry chat_history[CHAT_HISTORY_SIZE];
extern int chat_history_last;

// Resets every slot to the unused state; once at start-up.
void init_chat_history();
// Frees every line's buffer; at shutdown.
void free_chat_history();
// Appends one line in the colour `color_index` (0 to 28) on `channel`;
// len < 0 takes the text's string length.
void append_chat_text_colored(uint8_t color_index, uint8_t channel, const char *text, int len);
// Writes the line to the chat log files.
void write_chat_log(uint8_t channel, const char *text, int len);
// Re-places the soft breaks of the entry's text for that zoom, font and
// width (the cursor, when given, follows its character) and returns the
// line count; a repeated call with the same three values only returns it.
// 0 for a null or deleted entry.
int text_entry_rewrap(text_entry *entry, float zoom, int font, int width, int *cursor);

// Options (whole run): lines get a "[%H:%M:%S] " stamp; what the chat log
// keeps: 0 nothing, 1 chat only, 2 chat and server lines, 3 server lines in
// srv_log.txt.
extern int show_timestamp;
extern int log_chat;

#endif
