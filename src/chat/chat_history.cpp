#include "chat/chat_history.h"

#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "render/font.h"

namespace
{

const uint8_t unused_slot_channel = 254;
const int dropped_at_once = 100;
const int max_buffer_size = 65535; // sizes are 16-bit
const unsigned char first_colour_code = 127;
const unsigned char last_colour_code = 155;

void reset_entry(text_entry *entry)
{
	entry->channel = unused_slot_channel;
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

void drop_oldest_lines()
{
	for (int i = 0; i < dropped_at_once; i++) {
		if (!chat_history[i].text)
			continue;
		chat_history[i].deleted = 1;
		free_entry_text(&chat_history[i]);
	}
	memmove(&chat_history[0], &chat_history[dropped_at_once],
		(CHAT_HISTORY_SIZE - dropped_at_once) * sizeof(text_entry));
	for (int i = CHAT_HISTORY_SIZE - dropped_at_once; i < CHAT_HISTORY_SIZE; i++)
		reset_entry(&chat_history[i]);
	chat_history_last -= dropped_at_once;
}

// Doubles the buffer until it holds `need` bytes; the new bytes are not cleared.
void grow_entry_buffer(text_entry *entry, int need)
{
	if (need < entry->size)
		return;
	int new_size = entry->size == 0 ? need + 1 : entry->size * 2;
	while (new_size < need)
		new_size *= 2;
	if (new_size > max_buffer_size)
		new_size = max_buffer_size;
	char *grown = static_cast<char *>(realloc(entry->text, new_size));
	if (!grown)
		return;
	entry->text = grown;
	entry->size = static_cast<uint16_t>(new_size);
}

bool is_colour_code(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u >= first_colour_code && u <= last_colour_code;
}

} // namespace

// Whole run.
text_entry chat_history[CHAT_HISTORY_SIZE];
int chat_history_last = -1;
// Options.
int show_timestamp = 0;
int log_chat = 2;

void init_chat_history()
{
	for (int i = 0; i < CHAT_HISTORY_SIZE; i++)
		reset_entry(&chat_history[i]);
	chat_history_last = -1;
}

void free_chat_history()
{
	for (int i = 0; i < CHAT_HISTORY_SIZE; i++)
		free_entry_text(&chat_history[i]);
}

void append_chat_text_colored(uint8_t color_index, uint8_t channel, const char *text, int len)
{
	if (len < 0)
		len = static_cast<int>(strlen(text));

	chat_history_last++;
	if (chat_history_last >= CHAT_HISTORY_SIZE)
		drop_oldest_lines();
	text_entry *entry = &chat_history[chat_history_last];

	int wanted = len + len / 60 + 18;
	if (wanted > max_buffer_size)
		wanted = max_buffer_size;
	if (entry->size != 0 && wanted >= entry->size) {
		grow_entry_buffer(entry, wanted);
	} else if (entry->size == 0) {
		entry->text = static_cast<char *>(calloc(wanted, 1));
		if (!entry->text)
			return;
		entry->size = static_cast<uint16_t>(wanted);
		entry->len = 0;
	}

	if (len > 0 && is_colour_code(text[0]))
		safe_snprintf(entry->text, entry->size, "%.*s", len, text);
	else
		safe_snprintf(entry->text, entry->size, "%c%.*s", first_colour_code + color_index, len, text);

	entry->len = static_cast<uint16_t>(strlen(entry->text));
	entry->wrap_width = 0;
	entry->wrap_zoom = 0.0f;
	entry->channel = channel;
	entry->line_count = 0;
	entry->wrap_font = 0;
	entry->deleted = 0;
	entry->channel_number = 0;
}

// Nothing is written until the chat log files exist.
void write_chat_log(uint8_t channel, const char *text, int len)
{
	(void)channel;
	(void)text;
	(void)len;
}

int text_entry_rewrap(text_entry *entry, float zoom, int font, int width, int *cursor)
{
	if (!entry || !entry->text || entry->deleted)
		return 0;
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
