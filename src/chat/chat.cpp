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
