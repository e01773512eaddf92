// Chat channels: the server channels the player has joined, the colours the
// player gave them, the chat text size, and which lines a channel view
// shows. The joined channels come from the server; the colours from the
// player's channel colour file. Main thread only.
#ifndef QV_CHAT_CHAT_H
#define QV_CHAT_CHAT_H

#include <cstdint>

// The lines, their printing (append_chat_text), box wrapping and the chat
// logs.
#include "chat/chat_history.h"

const int MAX_ACTIVE_CHANNELS = 12;
const int MAX_CHANNEL_COLORS = 64;
// A channel filter that shows every line but those of CHAT_COMBAT.
const uint8_t CHANNEL_FILTER_ALL = 255;
// Channel bytes of chat lines.
const uint8_t CHAT_LOCAL = 0;
const uint8_t CHAT_PERSONAL = 1;
const uint8_t CHAT_GM = 2;
const uint8_t CHAT_SERVER = 3;
const uint8_t CHAT_MOD = 4;
const uint8_t CHAT_MODPM = 5;
const uint8_t CHAT_DEV = 11;
const uint8_t CHAT_COORD = 12;
const uint8_t CHAT_COMBAT = 13;
// The channel byte of the input line.
const uint8_t CHAT_INPUT = 255;
// Lines of joined server channels carry the channel bytes 6 to 10, one per
// slot of active_channels.
const uint8_t CHAT_CHANNEL1 = 6;
const uint8_t CHAT_CHANNEL5 = 10;

struct channel_color {
	uint32_t nr;  // server channel number; 0: a free entry
	int32_t color; // colour index 0 to 27, -1 for none
};

// Per connection: the joined server channel numbers as the server last
// reported them (0: an empty slot), and the slot of the active one.
extern int32_t active_channels[MAX_ACTIVE_CHANNELS];
extern uint8_t active_channel_slot;
// Per player: the colours chosen for server channels.
extern channel_color channel_colors[MAX_CHANNEL_COLORS];
// Option: size factor of chat and console text.
extern float chat_text_size;

// Non-zero when the line must not be shown in a view with that channel
// filter: a filter of 255 hides the combat lines only; another filter shows
// the lines of its own channel byte, and for a joined channel only those of
// the server channel now in its slot.
int skip_message(const text_entry *msg, uint8_t filter);

// The server channel number a line of that channel byte belongs to: the
// number in the slot of a joined channel (bytes 6 to 10), else 0.
uint32_t get_channel_number(uint8_t channel);
// GET_ACTIVE_CHANNELS: the active slot and count little-endian channel
// numbers (at most MAX_ACTIVE_CHANNELS are kept).
void handle_active_channels(uint8_t active, const uint8_t *channels, int count);
// Per player: reads the channel colour file.
void load_channel_colors();

// Start-up: the chat window's channels and the channel names; shutdown:
// the channels.
void init_chat_window_channels();
void load_channel_names();
void free_chat_channels();
// Start-up: the player's text aliases.
void load_text_aliases();

#endif
