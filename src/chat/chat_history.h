// The chat history: every line the player reads, whoever prints it, is
// appended here with append_chat_text_colored; the console, the tab bars, the
// chat window and the in-game overlay are views on it, each showing the lines
// whose channel passes its filter, and each is told of every line added or
// dropped (notify_chat_views). The history holds at most 5000 lines; past
// that the oldest 100 are dropped together and the rest move down by 100.
//
// A new line is decorated before it is stored: a leading colour code (the
// caller's unless the text brings one), the "[%H:%M:%S] " stamp when
// show_timestamp is on, " @ <channel number>" inside the tag of a joined
// server channel, and the darker body colour of dark_channeltext.
//
// Lines are also written to the monthly chat log "logs/chat_log_<user>_
// <yyyymm>.txt" of the configuration folder (and server lines to
// "srv_log.txt" with log_chat 3); before a user name is known they go to the
// connection log. A log file stops growing near CHAT_LOG_MAX_BYTES: the
// line that brings it within CHAT_LOG_LINE_ROOM of the limit is followed by
// one saying that logging stopped, and nothing more is written to it (a
// chat flood cannot fill the disk). The user name is made safe for a file name first: '/',
// '\\' and the dots of "..", which could lead out of the log folder, become
// '_'.
//
// text_entry is the growable text record shared by the history, the input
// line, text widgets and popups; its buffer never exceeds 65535 bytes.
//
// Main thread only, no lock.
#ifndef QV_CHAT_CHAT_HISTORY_H
#define QV_CHAT_CHAT_HISTORY_H

#include <cstdint>

#define CHAT_HISTORY_SIZE 5000

// The size a chat or server log file never passes, and the room kept for
// the longest line (a text entry's 65535 bytes and the stamp).
const long CHAT_LOG_MAX_BYTES = 32L << 20;
const long CHAT_LOG_LINE_ROOM = 65536 + 64;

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

// The largest buffer a text entry may have (its sizes are 16-bit).
const int TEXT_ENTRY_MAX_SIZE = 65535;
// The channel byte of a history slot that holds no line.
const uint8_t CHAT_UNUSED_SLOT = 254;

// Whole run: oldest line first, chat_history_last the newest (-1 when
// empty); slots after it hold no line.
extern text_entry chat_history[CHAT_HISTORY_SIZE];
extern int chat_history_last;
// Whole run: cur_time of the newest line, and the lines the in-game overlay
// shows (0 to 10; each fades 4 s after the one before it).
extern uint32_t last_chat_time;
extern int overlay_line_count;

// Resets every slot to the unused state, creates the input line and makes
// the chat the foundation's console (base/console_sink); once at start-up,
// before anything prints (a second call frees what the first left).
void init_chat_history();
// Frees the input line's and every line's buffer and closes the chat logs;
// at shutdown.
void free_chat_history();
// Empties the history ("cls"); the console and chat window start over.
void clear_chat_history();
// Appends one line in the colour `color_index` (0 to 28) on `channel`;
// len < 0 takes the text's string length.
void append_chat_text_colored(uint8_t color_index, uint8_t channel, const char *text, int len);
// The same in the default colour (grey1, code 133).
void append_chat_text(uint8_t channel, const char *text, int len);
// Tells the console and the view of windowed_chat that the entry was added,
// or dropped (deleted set, text still there).
void notify_chat_views(text_entry *entry);

// Text entries. init: a zeroed buffer of `size` bytes (none for size <= 0).
void text_entry_init(text_entry *entry, int size);
// Makes the buffer hold at least `need` bytes, doubling it; never beyond
// TEXT_ENTRY_MAX_SIZE (then it holds what fits). The new bytes are not cleared.
void text_entry_grow(text_entry *entry, int need);
// Copies at most size - 1 bytes of src (null or empty: empties the text);
// never grows.
void text_entry_set(text_entry *entry, const char *src);
// Inserts c at pos (0 <= pos <= len, pos < size); a full entry loses its
// last byte. 1 when inserted, else 0.
int text_entry_insert_char(text_entry *entry, char c, int pos);
// Inserts the bytes of src that the font can draw (and '\n', stored as a
// blank) at pos, as many as the buffer holds; the tail after pos is kept as
// far as room remains. Returns the bytes inserted.
int text_entry_insert_text(text_entry *entry, const char *src, int pos);
// Re-places the soft breaks of the entry's text for that zoom, font and
// width (the cursor, when given, follows its character) and returns the
// line count; a repeated call with the same three values only returns it.
// 0 for a null or deleted entry.
int text_entry_rewrap(text_entry *entry, float zoom, int font, int width, int *cursor);

// Copies len bytes of src into dst broken into lines of width / 8 bytes at
// the last blank, each line starting with the colour in force, ending with
// '\n'. At most size bytes are written, always terminated (a text that does
// not fit is cut, still ending with '\n'); the whole text needs len + 2
// bytes per line break + 3. Returns the bytes written before the NUL.
int wrap_text_for_box(uint8_t color_index, const char *src, int len, int width, char *dst, int size);
int wrap_text_default_color(const char *src, int len, int width, char *dst, int size);

// Where a view must start drawing (entry index and byte offset) so that its
// last total_lines - first_line lines are the newest lines passing `filter`
// (255: every line but combat ones). Lines are wrapped in chat_font at zoom
// and width. Returns 1.
int find_chat_display_start(int total_lines, int first_line, uint8_t filter, int *entry_out, int *offset_out,
			    float zoom, int width);
// The same for the in-game overlay, whose lines fade one by one; 0 (outputs
// untouched) when it shows nothing.
int find_overlay_chat_start(int *entry_out, int *offset_out, uint8_t filter, int width);

// The chat log files; open_chat_logs runs on the first line written, and
// close_chat_log when a character logs in, so that the next line opens the
// log of that user and month (the server log stays open).
void open_chat_logs();
void write_chat_log(uint8_t channel, const char *text, int len);
void write_chat_log_hour_stamp();
void close_chat_log();
// The log's file name "chat_log_<user>_<yyyymm>.txt" for that user, year and
// month, the user name made safe (see above). Returns 0 when it does not fit.
int chat_log_file_name(char *dst, int size, const char *user, int year, int month);

// Options (whole run): lines get a "[%H:%M:%S] " stamp; what the chat log
// keeps: 0 nothing, 1 chat only, 2 chat and server lines, 3 server lines in
// srv_log.txt.
extern int show_timestamp;
extern int log_chat;

#endif
