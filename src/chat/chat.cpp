#include "chat/chat.h"

#include "chat/chat_history.h"

// Per connection.
int32_t active_channels[MAX_ACTIVE_CHANNELS];
uint8_t active_channel_slot = 0;
// Per player.
channel_color channel_colors[MAX_CHANNEL_COLORS];
// Option.
float chat_text_size = 1.0f;

int skip_message(const text_entry *msg, uint8_t filter)
{
	if (filter == CHANNEL_FILTER_ALL)
		return msg->channel == CHAT_COMBAT;
	if (msg->channel != filter)
		return 1;
	if (filter >= CHAT_CHANNEL1 && filter <= CHAT_CHANNEL5)
		return msg->channel_number != active_channels[filter - CHAT_CHANNEL1];
	return 0;
}

void append_chat_text(uint8_t channel, const char *text, int len)
{
	append_chat_text_colored(0, channel, text, len);
}

int wrap_text_for_box(uint8_t color_index, const char *text, int len, int width, char *destination, int size)
{
	if (size <= 0)
		return 0;
	int at = 0;
	int line_chars = width / 8 > 0 ? width / 8 : 1;
	const uint8_t first = len > 0 ? (uint8_t)text[0] : 0;
	if (!(first >= 127 && first <= 155) && at < size - 1)
		destination[at++] = (char)(127 + color_index);
	int line_start = at;
	int last_blank = -1;
	for (int i = 0; i < len && text[i] && at < size - 2; i++) {
		char c = text[i];
		destination[at] = c;
		if (c == '\n') {
			line_start = at + 1;
			last_blank = -1;
		} else if (c == ' ') {
			last_blank = at;
		}
		at++;
		if (at - line_start >= line_chars && c != '\n') {
			if (last_blank > line_start) {
				destination[last_blank] = '\n';
				line_start = last_blank + 1;
			} else {
				destination[at++] = '\n';
				line_start = at;
			}
			last_blank = -1;
		}
	}
	if (at > 0 && destination[at - 1] != '\n' && at < size - 1)
		destination[at++] = '\n';
	destination[at] = 0;
	return at;
}

int wrap_text_default_color(const char *text, int len, int width, char *destination, int size)
{
	return wrap_text_for_box(0, text, len, width, destination, size);
}

void handle_active_channels(uint8_t active, const uint8_t *channels, int count)
{
	if (count > MAX_ACTIVE_CHANNELS)
		count = MAX_ACTIVE_CHANNELS;
	for (int i = 0; i < MAX_ACTIVE_CHANNELS; i++)
		active_channels[i] = i < count ? (int32_t)(channels[4 * i] | (channels[4 * i + 1] << 8) |
							  (channels[4 * i + 2] << 16) |
							  ((uint32_t)channels[4 * i + 3] << 24))
					       : 0;
	active_channel_slot = active;
}

// The colour file and the chat log files arrive with the chat channels.
void load_channel_colors() {}
void close_chat_log() {}
