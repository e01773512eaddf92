/*
 * Stores printed chat lines in one fixed array, oldest first, and feeds them to the views and the
 * log files. A line enters through append_chat_text_colored(), which takes the next slot, adds
 * colour, stamp and channel tag, tells the views and passes the result to write_chat_log(). An
 * entry owns its text buffer, and a size of 0 means it owns none. Wrapping is cached in the entry
 * and redone when width, zoom or font changes. When the array is full the oldest lines go in a
 * block and the rest move down, so an index or entry pointer does not stay with its line.
 */
#include "chat/chat_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/asc.h"
#include "base/console_sink.h"
#include "base/errors.h"
#include "chat/chat.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/message_view.h"
#include "chat/server_text.h"
#include "client/main.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "render/font.h"
#include "sound/sound.h"

namespace
{

const int dropped_at_once = 100;
// 160 characters and room for the soft breaks the field's wrapping puts
// in (at worst one after each).
const int input_line_size = 2 * 160 + 1;
const uint8_t default_colour_index = 6; // grey1, code 133
const uint8_t colour_index_grey2 = 13;
const uint8_t colour_index_grey4 = 27;
const uint8_t log_error_colour_index = 14;
const int max_overlay_lines = 10;
const uint32_t overlay_fade_ms = 4000;
const uint32_t guild_channel_numbers_above = 999999999;
const int stamp_size = 16;      // "[%H:%M:%S] " and its terminator
const int stamp_extra_size = 12;
const int channel_tag_extra_size = 20;
const int log_chunk_size = 1024;
const int log_name_size = 128;
const char log_folder[] = "logs";
const char server_log_name[] = "srv_log.txt";
// The literal is split after \xe9 because the c that follows is a hex digit and would be read as
// part of the escape.
const char chat_log_failed[] = "Impossible d'ouvrir les journaux en \xe9" "criture. Rien ne sera enregistr\xe9.";
const char server_log_failed[] = "Impossible d'ouvrir les journaux pour le serveur. Tout sera enregsitr\xe9"
				 " dans le fichier chat_log.txt.";

// Per login: the chat log (closed when a character logs in); whole run: the
// server log.
FILE *chat_log = NULL;
FILE *server_log = NULL;
const char chat_log_stopped_line[] = "Journal trop volumineux : plus rien n'y sera enregistr\xe9.";

bool is_colour_code(char c)
{
	return is_color_code(static_cast<unsigned char>(c));
}

char colour_code(uint8_t index)
{
	return static_cast<char>(COLOR_CODE_FIRST + index);
}

// Forgets the text pointer without freeing it. The buffer must already be freed, or belong to
// another slot as after the move in drop_oldest_lines().
void reset_entry(text_entry *entry)
{
	entry->channel = CHAT_UNUSED_SLOT;
	entry->channel_number = 0;
	entry->len = 0;
	entry->size = 0;
	entry->text = NULL;
	entry->wrap_width = 0;
	entry->wrap_zoom = 1.0f;
	entry->wrap_font = 0;
	entry->line_count = 0;
	entry->deleted = 0;
	entry->max_line_width = 0.0f;
	entry->r = entry->g = entry->b = -1.0f;
}

void free_entry_text(text_entry *entry)
{
	if (entry->size != 0)
		free(entry->text);
	entry->text = NULL;
	entry->size = 0;
	entry->len = 0;
}

void init_input_line()
{
	free_entry_text(&input_line);
	reset_entry(&input_line);
	input_line.channel = CHAT_INPUT;
	text_entry_init(&input_line, input_line_size);
	input_line.r = input_line.g = input_line.b = 1.0f;
}

void drop_oldest_lines()
{
	for (int i = 0; i < dropped_at_once; i++) {
		text_entry *entry = &chat_history[i];
		if (!entry->text)
			continue;
		// Views are told while the entry still has its text and its place: the buffer is freed and
		// the array moved only afterwards.
		entry->deleted = 1;
		notify_chat_views(entry);
		free_entry_text(entry);
	}
	memmove(&chat_history[0], &chat_history[dropped_at_once],
		(CHAT_HISTORY_SIZE - dropped_at_once) * sizeof(text_entry));
	// The move copied these slots' buffer pointers 100 places down, so they are reset, not freed;
	// freeing would destroy lines that are still stored.
	for (int i = CHAT_HISTORY_SIZE - dropped_at_once; i < CHAT_HISTORY_SIZE; i++)
		reset_entry(&chat_history[i]);
	chat_history_last -= dropped_at_once;
}

// The formatted local time, "" when it cannot be formatted.
void format_local_time(char *dst, size_t size, const char *format)
{
	time_t now = qv_get_time();
	struct tm local;
	dst[0] = '\0';
	if (localtime_r(&now, &local))
		strftime(dst, size, format, &local);
}

const char *time_zone_name(const struct tm *local)
{
	tzset();
	return tzname[local->tm_isdst > 0 ? 1 : 0];
}

// Fills a buffer of `size` bytes piece by piece; whatever does not fit is
// cut, the result is always terminated.
class bounded_text
{
public:
	bounded_text(char *buffer, int size) : buffer_(buffer), size_(size), used_(0)
	{
		if (size_ > 0)
			buffer_[0] = '\0';
	}
	// At most count bytes, up to a NUL.
	void add(const char *bytes, int count)
	{
		if (count <= 0 || size_ <= 0)
			return;
		// One byte is kept for the terminator: with size 10 and 7 used, 2 more fit. strnlen never
		// looks past the bytes that could be copied, so the source needs no NUL within count.
		int room = size_ - 1 - used_;
		size_t taken = strnlen(bytes, static_cast<size_t>(count < room ? count : (room > 0 ? room : 0)));
		memcpy(buffer_ + used_, bytes, taken);
		used_ += static_cast<int>(taken);
		buffer_[used_] = '\0';
	}
	void add(const char *text) { add(text, static_cast<int>(strlen(text))); }
	void add(char c)
	{
		if (used_ + 1 >= size_)
			return;
		buffer_[used_++] = c;
		buffer_[used_] = '\0';
	}
	int length() const { return used_; }

private:
	char *buffer_;
	int size_;
	int used_;
};

int first_index_of(const char *text, int len, char c)
{
	for (int i = 0; i < len; i++)
		if (text[i] == c)
			return i;
	return len;
}

int first_colon_blank(const char *text, int len)
{
	for (int i = 0; i + 1 < len; i++)
		if (text[i] == ':' && text[i + 1] == ' ')
			return i;
	return len;
}

// The code of the darker body text, 0 when lines are not darkened.
char dark_body_code()
{
	if (dark_channeltext == 1)
		return colour_code(colour_index_grey2);
	if (dark_channeltext == 2)
		return colour_code(colour_index_grey4);
	return 0;
}

// The decorated line: leading colour code, stamp, channel tag, darker body.
void decorate_line(bounded_text &out, char colour, uint8_t channel, uint32_t channel_number, const char *text,
		   int len, const char *stamp)
{
	bool leading_code = len > 0 && is_colour_code(text[0]);
	int body = leading_code ? 1 : 0;
	char lead = leading_code ? text[0] : colour;
	char dark = dark_body_code();

	// With no channel number tag_end is len, the value that also means no ']' was found; both go
	// on to the forms below. Otherwise the tag is put in before the bracket: "[Bob]: hi" from
	// channel 4 becomes "[Bob @ 4]: hi".
	int tag_end = channel_number != 0 ? first_index_of(text, len, ']') : len;
	if (channel_number != 0 && tag_end < len) {
		char tag[stamp_size];
		if (channel_number > guild_channel_numbers_above)
			safe_strncpy(tag, "guild", sizeof(tag));
		else
			safe_snprintf(tag, sizeof(tag), "%u", channel_number);
		out.add(lead);
		out.add(stamp);
		out.add(text + body, tag_end - body);
		out.add(" @ ");
		out.add(tag);
		if (!dark) {
			out.add(text + tag_end, len - tag_end);
			return;
		}
		// The ']' and the two bytes after it, then the darker code in place
		// of the server's body colour.
		int body_start = tag_end + 3 < len ? tag_end + 3 : len;
		out.add(text + tag_end, body_start - tag_end);
		out.add(dark);
		if (body_start < len && is_colour_code(text[body_start]))
			body_start++;
		out.add(text + body_start, len - body_start);
		return;
	}

	int colon = channel == CHAT_LOCAL ? first_colon_blank(text, len) : len;
	// The darker code goes in front of the whole line here, in place of the white one. Without ":
	// " in the line colon equals len, so the test on colon + 3 fails and the line is printed
	// plain.
	if (channel == CHAT_LOCAL && dark && len > 0 && static_cast<unsigned char>(text[0]) == COLOR_CODE_WHITE &&
	    colon + 3 < len) {
		out.add(dark);
		out.add(stamp);
		out.add(text + 1, colon + 1);
		out.add(text + colon + 3, len - colon - 3);
		return;
	}

	// The colour comes before the stamp so that the stamp shares it; body is 1 when text brought
	// its own code, which keeps that code from appearing twice.
	out.add(lead);
	out.add(stamp);
	out.add(text + body, len - body);
}

// Makes the slot's buffer hold `wanted` bytes.
bool prepare_buffer(text_entry *entry, int wanted)
{
	// A slot can still own a buffer. If growing it fails, the smaller one is kept and true is
	// returned; bounded_text then cuts the line to what entry->size allows.
	if (entry->size != 0) {
		if (wanted >= entry->size)
			text_entry_grow(entry, wanted);
		return true;
	}
	entry->text = static_cast<char *>(calloc(wanted, 1));
	if (!entry->text)
		return false;
	entry->size = static_cast<uint16_t>(wanted);
	entry->len = 0;
	return true;
}

// Lines of these channels show in every view unless an option gives them
// tabs of their own.
bool shown_in_every_view(uint8_t channel)
{
	switch (channel) {
	case CHAT_LOCAL:
		return !local_chat_separate;
	case CHAT_PERSONAL:
	case CHAT_MODPM:
	case CHAT_INPUT:
		return true;
	case CHAT_GM:
		return !guild_chat_separate;
	case CHAT_SERVER:
		return !server_chat_separate;
	case CHAT_MOD:
		return !mod_chat_separate;
	case CHAT_DEV:
		return !dev_chat_separate;
	case CHAT_COORD:
		return !coord_chat_separate;
	default:
		return false;
	}
}

bool line_passes(uint8_t channel, uint8_t filter)
{
	if (channel == filter || shown_in_every_view(channel))
		return true;
	return filter == CHANNEL_FILTER_ALL && channel != CHAT_COMBAT;
}

// The user name as a file-name part: path separators and the dots of ".."
// become '_'.
void safe_user_name(char *dst, size_t size, const char *user)
{
	size_t n = 0;
	for (size_t i = 0; user[i] && n + 1 < size; i++) {
		char c = user[i];
		// Both neighbours are tested in the input, so each dot of a run is replaced: "a..b"
		// becomes "a__b" while "a.b" stays.
		bool in_dot_run = c == '.' && (user[i + 1] == '.' || (i > 0 && user[i - 1] == '.'));
		dst[n++] = c == '/' || c == '\\' || in_dot_run ? '_' : c;
	}
	dst[n] = '\0';
}

void write_log_header(FILE *file)
{
	time_t now = qv_get_time();
	struct tm local;
	if (!localtime_r(&now, &local))
		return;
	char started[log_name_size * 2];
	strftime(started, sizeof(started), "\n\nD\xe9" "but du journal %Y-%m-%d %H:%M:%S (heure locale)", &local);
	fprintf(file, "%s (%s)\n\n", started, time_zone_name(&local));
	fflush(file);
}

FILE *open_chat_log_file()
{
	time_t now = qv_get_time();
	struct tm local;
	if (!localtime_r(&now, &local))
		return NULL;
	char name[log_name_size];
	if (!chat_log_file_name(name, sizeof(name), login_name, local.tm_year + 1900, local.tm_mon + 1))
		return NULL;
	char in_folder[log_name_size + sizeof(log_folder)];
	safe_snprintf(in_folder, sizeof(in_folder), "%s/%s", log_folder, name);
	mkdir_config(log_folder);
	// The folder is tried first; if the file can't be opened there, the same name is opened
	// without it. The month in the name is fixed at opening, so a log kept open into the next
	// month stays in its file.
	FILE *file = open_file_config(in_folder, "a");
	if (!file)
		file = open_file_config(name, "a");
	return file;
}

void flush_log_chunk(FILE *file, char *chunk, int *used)
{
	fwrite(chunk, 1, *used, file);
	*used = 0;
}

// The file's size, or -1 when unknown.
long file_size(FILE *file)
{
	if (fseek(file, 0, SEEK_END) != 0)
		return -1;
	return ftell(file);
}

// A file is full once it holds CHAT_LOG_MAX_BYTES less the room of the
// longest line: it takes nothing more. The line that makes it full is
// followed by one saying so.
bool log_is_full(FILE *file)
{
	return file_size(file) >= CHAT_LOG_MAX_BYTES - CHAT_LOG_LINE_ROOM;
}

// Called after a line was written. The writers return early on a full file, so once this note is
// in, nothing follows it.
void note_if_now_full(FILE *file)
{
	if (log_is_full(file))
		fprintf(file, "%s\n", chat_log_stopped_line);
}

} // namespace

// Whole run.
text_entry chat_history[CHAT_HISTORY_SIZE];
int chat_history_last = -1;
uint32_t last_chat_time = 0;
int overlay_line_count = 0;
// Options.
int show_timestamp = 0;
// 0 logs nothing; 1 leaves out the server's lines; 2 puts them in the chat log; 3 sends them to
// the server log if it is open.
int log_chat = 2;

void init_chat_history()
{
	// A second call starts over without losing buffers.
	for (int i = 0; i < CHAT_HISTORY_SIZE; i++) {
		free_entry_text(&chat_history[i]);
		reset_entry(&chat_history[i]);
	}
	chat_history_last = -1;
	init_input_line();
	set_console_printer(append_chat_text_colored);
}

void free_chat_history()
{
	free_entry_text(&input_line);
	for (int i = 0; i < CHAT_HISTORY_SIZE; i++)
		free_entry_text(&chat_history[i]);
	close_chat_log();
	if (server_log) {
		fclose(server_log);
		server_log = NULL;
	}
}

void clear_chat_history()
{
	for (int i = 0; i < CHAT_HISTORY_SIZE; i++) {
		text_entry *entry = &chat_history[i];
		// Entries with empty text may keep their buffer; prepare_buffer() uses it again. Marking
		// each slot deleted makes text_entry_rewrap() pass over it until
		// append_chat_text_colored() fills it.
		if (!entry->deleted && entry->text && entry->text[0] && entry->size != 0)
			free_entry_text(entry);
		entry->deleted = 1;
	}
	chat_history_last = -1;
	last_chat_time = cur_time;
	reset_console_scroll();
	if (windowed_chat == 2)
		reset_chat_window_counts();
}

void append_chat_text_colored(uint8_t color_index, uint8_t channel, const char *text, int len)
{
	if (!text)
		return;
	show_chat_as_overhead_text(text, len, channel);
	if (len < 0)
		len = static_cast<int>(strlen(text));

	int index = chat_history_last + 1;
	last_chat_time = cur_time;
	chat_history_last = index;
	// chat_history_last is one past the array at this moment; drop_oldest_lines() takes 100 off
	// it, which makes it the first emptied slot.
	if (index >= CHAT_HISTORY_SIZE)
		drop_oldest_lines();
	text_entry *entry = &chat_history[chat_history_last];

	// The surplus holds the leading colour code, the terminator and breaks put in by wrapping. 120
	// characters with a stamp on a joined channel ask for 120 + 2 + 18 + 12 + 20 = 172 bytes.
	int wanted = len + len / 60 + 18;
	char stamp[stamp_size] = "";
	if (show_timestamp) {
		wanted += stamp_extra_size;
		format_local_time(stamp, sizeof(stamp), "[%H:%M:%S] ");
	}
	uint32_t channel_number = get_channel_number(channel);
	if (channel_number != 0)
		wanted += channel_tag_extra_size;
	if (wanted > TEXT_ENTRY_MAX_SIZE)
		wanted = TEXT_ENTRY_MAX_SIZE;
	if (!prepare_buffer(entry, wanted)) {
		chat_history_last--;
		return;
	}

	bounded_text out(entry->text, entry->size);
	decorate_line(out, colour_code(color_index), channel, channel_number, text, len, stamp);

	entry->len = static_cast<uint16_t>(out.length());
	entry->wrap_width = 0;
	entry->wrap_zoom = 0.0f; // the next wrap always recomputes
	entry->channel = channel;
	entry->line_count = 0;
	entry->wrap_font = 0;
	entry->deleted = 0;
	// Kept with the line because the slot may later hold another channel; skip_message() compares
	// this number.
	entry->channel_number = static_cast<int32_t>(channel_number);

	update_text_channel_color(entry);
	notify_chat_views(entry);

	if (login_name[0])
		write_chat_log(channel, entry->text, entry->len);
	else
		log_conn(entry->text, entry->len);
}

void append_chat_text(uint8_t channel, const char *text, int len)
{
	append_chat_text_colored(default_colour_index, channel, text, len);
}

void notify_chat_views(text_entry *entry)
{
	if (console_root_win >= 0)
		console_count_entry_lines(entry);
	switch (windowed_chat) {
	case 0: {
		text_entry_rewrap(entry, chat_text_size, chat_font, get_console_text_width(), NULL);
		// The count of overlay lines stops at 10: with 8 on show, a new entry of 4 gives 10, not
		// 12.
		int lines = overlay_line_count + entry->line_count;
		overlay_line_count = lines < max_overlay_lines ? lines : max_overlay_lines;
		break;
	}
	case 1:
		tab_bar_new_line(entry);
		break;
	case 2:
		chat_window_new_line(entry, 1);
		break;
	default:
		break;
	}
}

void text_entry_init(text_entry *entry, int size)
{
	if (size > TEXT_ENTRY_MAX_SIZE)
		size = TEXT_ENTRY_MAX_SIZE;
	// An earlier buffer isn't freed here; the caller must have done that. On failure the entry has
	// null text and size 0.
	entry->text = size > 0 ? static_cast<char *>(calloc(size, 1)) : NULL;
	entry->size = entry->text ? static_cast<uint16_t>(size) : 0;
	entry->len = 0;
}

void text_entry_grow(text_entry *entry, int need)
{
	if (need < entry->size || entry->size >= TEXT_ENTRY_MAX_SIZE)
		return;
	// Counted in int so that doubling a 16-bit size can't wrap.
	int new_size = entry->size == 0 ? need + 1 : entry->size * 2;
	// From size 100 a need of 450 goes 200, 400, 800. The limit can leave the result below need,
	// and a failed realloc leaves the old buffer, so callers must go by entry->size.
	while (new_size < need)
		new_size *= 2;
	if (new_size > TEXT_ENTRY_MAX_SIZE)
		new_size = TEXT_ENTRY_MAX_SIZE;
	char *grown = static_cast<char *>(realloc(entry->size != 0 ? entry->text : NULL, new_size));
	if (!grown)
		return;
	if (entry->size == 0)
		grown[0] = '\0';
	entry->text = grown;
	entry->size = static_cast<uint16_t>(new_size);
}

void text_entry_set(text_entry *entry, const char *src)
{
	if (src && src[0] && entry->size != 0) {
		safe_strncpy(entry->text, src, entry->size);
		entry->len = static_cast<uint16_t>(strlen(entry->text));
		return;
	}
	entry->len = 0;
	if (entry->size != 0)
		entry->text[0] = '\0';
}

int text_entry_insert_char(text_entry *entry, char c, int pos)
{
	if (pos < 0 || pos > entry->len || pos >= entry->size)
		return 0;
	int new_len = entry->len + 1 < entry->size - 1 ? entry->len + 1 : entry->size - 1;
	// The bytes from pos move up one; the last falls off a full buffer (at
	// its very end, that is the new character itself).
	if (new_len - pos - 1 > 0)
		memmove(entry->text + pos + 1, entry->text + pos, new_len - pos - 1);
	entry->text[pos] = c;
	entry->text[new_len] = '\0';
	entry->len = static_cast<uint16_t>(new_len);
	return 1;
}

int text_entry_insert_text(text_entry *entry, const char *src, int pos)
{
	if (!src || pos < 0 || pos > entry->len)
		return 0;
	int room = entry->size - 1 - pos;
	if (room <= 0 || !src[0])
		return 0;
	int count = 0;
	for (const char *p = src; *p && count < room; p++)
		if (*p == '\n' || get_font_char(static_cast<unsigned char>(*p)) >= 0)
			count++;
	if (count == 0)
		return 0;
	// What does not fit is cut from the end: size 10, "abcdef" and "XYZW" at 3 give room 6, count
	// 4 and tail 2, so "abcXYZWde". The gap is opened before src is read again, so src must not
	// lie in this buffer.
	int tail = room - count < entry->len - pos ? room - count : entry->len - pos;
	memmove(entry->text + pos + count, entry->text + pos, tail);
	entry->text[pos + count + tail] = '\0';
	entry->len = static_cast<uint16_t>(pos + count + tail);
	char *out = entry->text + pos;
	for (const char *p = src; *p && out < entry->text + pos + count; p++) {
		if (*p == '\n')
			*out++ = ' ';
		else if (get_font_char(static_cast<unsigned char>(*p)) >= 0)
			*out++ = *p;
	}
	return count;
}

int text_entry_rewrap(text_entry *entry, float zoom, int font, int width, int *cursor)
{
	if (!entry || !entry->text || entry->deleted)
		return 0;
	// The cache key is width, zoom and font, not the text. After a change of text one of them has
	// to be made stale, as append_chat_text_colored() does with a zoom of 0.
	if (width == entry->wrap_width && zoom == entry->wrap_zoom && font == entry->wrap_font)
		return entry->line_count;
	set_font(font);
	int lines = reset_soft_breaks(entry->text, entry->len, entry->size, zoom, width, cursor,
				      &entry->max_line_width);
	entry->len = static_cast<uint16_t>(strlen(entry->text));
	entry->wrap_width = static_cast<uint16_t>(width);
	entry->line_count = static_cast<uint8_t>(lines);
	entry->wrap_zoom = zoom;
	entry->wrap_font = static_cast<uint8_t>(font);
	set_font(0);
	return lines;
}

int wrap_text_for_box(uint8_t color_index, const char *src, int len, int width, char *dst, int size)
{
	if (size <= 0)
		return 0;
	int out = 0;
	// Two bytes stay free for the last '\n' and the NUL.
	auto put = [&](char c) {
		if (out >= size - 2)
			return false;
		dst[out++] = c;
		return true;
	};
	if (!(len > 0 && is_colour_code(src[0])))
		put(colour_code(color_index));
	// A column is 8 wide, so a box of 400 holds 50. Text that short is copied without wrapping.
	int cols = width / 8;
	if (cols >= len) {
		for (int i = 0; i < len && src[i] && put(src[i]); i++)
			;
	} else {
		// Boxes narrower than three columns break after every column.
		int step = cols > 0 ? cols : 1;
		char colour = colour_code(color_index);
		// Gives the index where the next line begins, or -1 if the rest fits. It looks back for a
		// blank, but not before start + 3, and else cuts hard after step characters. With 10
		// columns "hello brave new day!" splits at 6 and 16, into "hello ", "brave new " and
		// "day!".
		auto next_break = [&](int start) {
			if (start + step >= len)
				return -1;
			for (int j = start + step - 1; j >= start + 3; j--)
				if (src[j] == ' ' || src[j] == '\n')
					return j + 1;
			return start + step;
		};
		int split = next_break(0);
		bool room = true;
		for (int i = 0; i < len && src[i] && room; i++) {
			char c = src[i];
			// A break in the text joins the same branch as a wrap; the '\n' itself is not copied
			// further down, so it is not doubled.
			if (c == '\n')
				split = i;
			if (i == split) {
				room = put('\n') && (i == len - 1 || put(colour));
				split = next_break(i);
			}
			if (is_colour_code(c)) {
				colour = c;
				// A code directly after another replaces it, such as the one just repeated after a
				// break, so no two stand side by side.
				if (out > 0 && is_colour_code(dst[out - 1]))
					dst[out - 1] = c;
				else
					room = room && put(c);
				continue;
			}
			if (c != '\n')
				room = room && put(c);
		}
	}
	if (out > 0 && dst[out - 1] != '\n' && out < size - 1)
		dst[out++] = '\n';
	dst[out] = '\0';
	return out;
}

int wrap_text_default_color(const char *src, int len, int width, char *dst, int size)
{
	return wrap_text_for_box(default_colour_index, src, len, width, dst, size);
}

int find_chat_display_start(int total_lines, int first_line, uint8_t filter, int *entry_out, int *offset_out,
			    float zoom, int width)
{
	// Lines are counted back from the newest. An entry with k breaks has k + 1 lines: for wanted
	// 3, a newest entry of two lines leaves one, which is the last line of the entry before and
	// starts just after its last break. If there are fewer lines, the outputs stay at entry 0,
	// offset 0.
	int wanted = total_lines - first_line;
	*entry_out = 0;
	*offset_out = 0;
	int counted = 0;
	for (int i = chat_history_last; i >= 0; i--) {
		text_entry *entry = &chat_history[i];
		if (!line_passes(entry->channel, filter))
			continue;
		if (!entry->text)
			return 1;
		text_entry_rewrap(entry, zoom, chat_font, width, NULL);
		for (int p = entry->len - 1; p >= 0; p--) {
			if (entry->text[p] != '\r' && entry->text[p] != '\n')
				continue;
			if (++counted == wanted) {
				*entry_out = i;
				*offset_out = p + 1;
				return 1;
			}
		}
		if (++counted == wanted) {
			*entry_out = i;
			return 1;
		}
	}
	return 1;
}

int find_overlay_chat_start(int *entry_out, int *offset_out, uint8_t filter, int width)
{
	// Each call takes off at most one line and restarts the clock, so with frequent calls three
	// lines left alone go after about 4, 8 and 12 seconds.
	if (cur_time - last_chat_time >= overlay_fade_ms) {
		if (overlay_line_count > 0)
			overlay_line_count--;
		last_chat_time = cur_time;
	}
	if (overlay_line_count <= 0)
		return 0;
	return find_chat_display_start(overlay_line_count, 0, filter, entry_out, offset_out, chat_text_size, width);
}

int chat_log_file_name(char *dst, int size, const char *user, int year, int month)
{
	char safe[log_name_size];
	safe_user_name(safe, sizeof(safe), user);
	int written = snprintf(dst, size, "chat_log_%s_%04d%02d.txt", safe, year, month);
	return written >= 0 && written < size;
}

void open_chat_logs()
{
	// The chat log is named after the user: none before a name is known.
	if (!login_name[0])
		return;
	if (!chat_log)
		chat_log = open_chat_log_file();
	if ((log_chat == 2 || log_chat == 3) && !server_log)
		server_log = open_file_config(server_log_name, "a");
	if (!chat_log) {
		// Set before the message is printed: printing it comes back to write_chat_log(), which
		// returns early for 0 instead of trying to open the logs again.
		log_chat = 0;
		append_chat_text_colored(log_error_colour_index, CHAT_SERVER, chat_log_failed, -1);
		return;
	}
	if ((log_chat == 2 || log_chat == 3) && !server_log) {
		log_chat = 1;
		append_chat_text_colored(log_error_colour_index, CHAT_SERVER, server_log_failed, -1);
		return;
	}
	if (!log_is_full(chat_log))
		write_log_header(chat_log);
}

void write_chat_log(uint8_t channel, const char *text, int len)
{
	if (!text)
		return;
	if (len < 0)
		len = static_cast<int>(strlen(text));
	// Sounds are checked before the log settings, so the check also runs with logging off.
	check_sound_warnings(text, len);
	if (log_chat == 0 || (channel == CHAT_SERVER && log_chat == 1))
		return;
	if (!login_name[0]) {
		log_conn(text, len);
		return;
	}
	if (!chat_log)
		open_chat_logs();
	if (!chat_log)
		return;
	FILE *file = channel == CHAT_SERVER && log_chat >= 3 && server_log ? server_log : chat_log;
	if (log_is_full(file))
		return;

	char chunk[log_chunk_size];
	char prefix[stamp_size];
	// With show_timestamp on, the text was stamped when it was printed, so only the day is added.
	// The longer prefix is 14 characters and a terminator, within the 16 of stamp_size.
	format_local_time(prefix, sizeof(prefix), show_timestamp ? "%d " : "%d [%H:%M:%S] ");
	int used = static_cast<int>(strlen(prefix));
	memcpy(chunk, prefix, used);
	for (int i = 0; i < len && text[i]; i++) {
		// Colour codes and '\r' are left out: wrapping in notify_chat_views() may have put breaks
		// into the text before it gets here.
		if (is_colour_code(text[i]) || text[i] == '\r')
			continue;
		// used is at most 1023 after the loop, which leaves index 1023 for the final '\n'.
		if (used > log_chunk_size - 2)
			flush_log_chunk(file, chunk, &used);
		chunk[used++] = text[i];
	}
	chunk[used++] = '\n';
	flush_log_chunk(file, chunk, &used);
	note_if_now_full(file);
	fflush(file);
}

void write_chat_log_hour_stamp()
{
	if (log_chat == 0)
		return;
	if (!chat_log) {
		open_chat_logs();
		return;
	}
	if (log_is_full(chat_log))
		return;
	time_t now = qv_get_time();
	struct tm local;
	if (!localtime_r(&now, &local))
		return;
	char stamp[log_name_size * 2];
	strftime(stamp, sizeof(stamp), "Hourly time-stamp: log continued at %Y-%m-%d %H:%M:%S localtime", &local);
	fprintf(chat_log, "%s (%s)\n", stamp, time_zone_name(&local));
	note_if_now_full(chat_log);
	fflush(chat_log);
}

void close_chat_log()
{
	if (!chat_log)
		return;
	fclose(chat_log);
	// Null makes a later write open a log again, under the user name then in force.
	chat_log = NULL;
}

