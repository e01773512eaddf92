#include "chat/chat.h"

#include "chat/chat_history.h"

// Per connection.
int32_t active_channels[MAX_ACTIVE_CHANNELS];
uint8_t active_channel_slot = 0;
// Per player.
channel_color channel_colors[MAX_CHANNEL_COLORS];
// Option.
float chat_text_size = 1.0f;

uint32_t get_channel_number(uint8_t channel)
{
	if (channel < CHAT_CHANNEL1 || channel > CHAT_CHANNEL5)
		return 0;
	return static_cast<uint32_t>(active_channels[channel - CHAT_CHANNEL1]);
}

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

// The colour file arrives with the chat channels.
void load_channel_colors() {}

void init_chat_window_channels()
{
}

void load_channel_names()
{
}

void free_chat_channels()
{
}

void load_text_aliases()
{
}
