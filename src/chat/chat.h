// Chat channels: the server channels the player has joined, the colours the
// player gave them, the chat text size, and which lines a channel view
// shows. The joined channels come from the server; the colours from the
// player's channel colour file. Main thread only.
#ifndef QV_CHAT_CHAT_H
#define QV_CHAT_CHAT_H

#include <cstdint>
#include <string>
#include <vector>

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

// Colour indexes of printed lines (code byte 127 + index): seven hues in
// four shades.
namespace chat_color
{
const uint8_t red1 = 0;
const uint8_t orange1 = 1;
const uint8_t green1 = 3;
const uint8_t blue1 = 4;
const uint8_t purple1 = 5;
const uint8_t grey1 = 6;
const uint8_t red2 = 7;
const uint8_t green2 = 10;
const uint8_t grey2 = 13;
} // namespace chat_color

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
// the lines of its own channel byte (for a joined channel only those of the
// server channel now in its slot), personal and moderator messages, the
// local, guild, server, moderator, developer and coordinator lines unless
// their *_chat_separate option gives them a tab of their own, and the lines
// of joined channels only in the view of their slot's channel; no line of
// a channel above 12.
int skip_message(const text_entry *msg, uint8_t filter);

// The server channel number a line of that channel byte belongs to: the
// number in the slot of a joined channel (bytes 6 to 10), else 0.
uint32_t get_channel_number(uint8_t channel);
// GET_ACTIVE_CHANNELS: the active slot and count little-endian channel
// numbers (at most MAX_ACTIVE_CHANNELS are kept).
void handle_active_channels(uint8_t active, const uint8_t *channels, int count);
// Per player: the channel colour file "channel_colors_<user>.dat" (64
// entries of u32 number, i32 colour, little-endian; 512 bytes). Loading
// while the table already holds the player's data writes it instead.
extern int channel_colors_loaded;
void load_channel_colors();
void save_channel_colors();
// The colour file's name for that user (lower case).
std::string channel_colors_file_name(const char *user);
// "couleurs_canaux": lists the channels that have a colour. Returns 1.
int cmd_channel_colors(char *text, int len);
// Sets (colour >= 0) or deletes (-1) a channel's colour; 0 when the table
// is full.
int set_channel_color(uint32_t number, int colour);

// Tab pseudo-channels: no line carries them.
const uint8_t CHAT_HISTORY_TAB = 252;
const uint8_t CHAT_OPTIONS_TAB = 253;
const uint8_t CHAT_NONE = 254;
// A joined channel number above this is a guild channel.
const int32_t GUILD_CHANNEL_THRESHOLD = 999999999;
const int CHANNEL_LABELS = 14;

// A channel description: a short name for tabs, a longer help text.
struct channel_info {
	int32_t number; // label slot, or the server's channel number
	std::string name;
	std::string description;
};

// Whole run: the label slots (empty name: none) and the server channels
// in the order read, channels met on demand appended.
extern channel_info channel_labels[CHANNEL_LABELS];
extern std::vector<channel_info> server_channels;
extern int server_channel_count;

// The description of a channel byte, or null. A joined channel the list
// does not know gets a record made from label slot 0 ("Channel %d").
const channel_info *get_channel_info(uint8_t channel);
void add_channel_label(int index, const char *name, const char *description);
void add_server_channel(int32_t number, const char *name, const char *description);
// Reads "languages/<lang>/strings/channels.xml" (English, then the built-in
// set, as fallbacks).
void load_channel_names();
void load_builtin_channel_names();
// Drops the restricted channels 11 to 19 that the player's stat 78 does not
// open.
void prune_restricted_channels(int stat78);
void free_chat_channels();
// SET_ACTIVE_CHANNEL for a joined channel's byte (6 to 10).
void send_active_channel(uint8_t channel);
// "jc"/"qc" with a channel name: the name becomes its number in place;
// the line always goes on to the server (returns 0).
int cmd_join_leave_channel(char *text, int len);

// Start-up: the chat window's slots.
void init_chat_window_channels();

#endif
