/*
 * Keeps the channel names, the slots the player has joined and the chosen colours, and decides
 * which stored lines a view shows. Names are read from XML, with a built-in set to fall back on. A
 * lookup goes from a line's channel byte to a slot, from the slot to a channel number and from the
 * number to a name. Filtering compares the number stored in the line, not only its byte, so it
 * still works after the server reorders the slots. Colours live in a fixed table that is written
 * to disk only once it counts as loaded.
 */
#include "chat/chat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/channel_windows.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/list_file.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/interface.h"

// Per connection.
int32_t active_channels[MAX_ACTIVE_CHANNELS];
uint8_t active_channel_slot = 0;
// Per player.
channel_color channel_colors[MAX_CHANNEL_COLORS];
// Set once the table holds a file's contents or a change by the player. save_channel_colors()
// writes nothing while it is 0, so a file that could not be read is not replaced by an empty
// table.
int channel_colors_loaded = 0;
// Option.
float chat_text_size = 1.0f;
// Whole run.
channel_info channel_labels[CHANNEL_LABELS];
// get_channel_info() hands out pointers into this vector; adding or erasing a channel can make
// them dangle, so they must not be kept across such a call.
std::vector<channel_info> server_channels;
int server_channel_count = 0;

namespace
{
const char builtin_channel_template[] = "Channel %d";
const char no_channel_list[] = "Could not load a channel list from file. Using a limited built-in set instead.";
const char bad_node_fields[] = "There is something wrong with one of a node's fields.";

struct builtin_text {
	const char *name;
	const char *description;
};

// The order is tied to label_slot_of(), whose results index the table filled from this one:
// CHAT_LOCAL gives 6, the "Local" row. Slot 0 is the template for unknown channels and slot 1 the
// shared entry for guild channels.
const builtin_text builtin_labels[CHANNEL_LABELS] = {
	{builtin_channel_template, builtin_channel_template},
	{"Guild", "Your guild's chat channel"},
	{"All", "Display chat in all channels"},
	{"None", "Messages not on any channel"},
	{"Options", "Select which channels to join"},
	{"History", "View all previous chat in all channels you have been on"},
	{"Local", "Chat in your local area"},
	{"PMs", "Private messages"},
	{"GMs", "Guild Messages"},
	{"Server", "Messages from the server"},
	{"Mod", "Mod chat"},
	{"Dev", "Dev chat"},
	{"Coord", "Coord chat"},
	{"Combat", "Combat chat"},
};

const struct {
	int32_t number;
	builtin_text text;
} builtin_channels[] = {
	{1, {"Newbie", "Newbie Q&A about the game"}},
	{3, {"Market", "Trading, hiring, and price checks"}},
	{4, {"QV Gen Chat", "Chat about QV topics"}},
	{5, {"Roleplay", "Discussion about, and Roleplaying"}},
	{6, {"Contests", "Contest information and sometimes chat"}},
};

// The label slot describing a channel byte that has one of its own.
int label_slot_of(uint8_t channel)
{
	switch (channel) {
	case CHAT_LOCAL: return 6;
	case CHAT_PERSONAL: return 7;
	case CHAT_GM: return 8;
	case CHAT_SERVER: return 9;
	case CHAT_MOD: return 10;
	case CHAT_DEV: return 11;
	case CHAT_COORD: return 12;
	case CHAT_COMBAT: return 13;
	case CHAT_HISTORY_TAB: return 5;
	case CHAT_OPTIONS_TAB: return 4;
	case CHAT_NONE: return 3;
	case CHANNEL_FILTER_ALL: return 2;
	// Joined channels (6 to 10) have no slot of their own and are looked up by number; CHAT_MODPM
	// has no description at all.
	default: return -1;
	}
}

// Slot 0's text with the channel number; a template that lost its one
// integer conversion (a bad translation) gives way to the built-in one.
std::string from_channel_template(const std::string &format, int32_t number)
{
	// The text is used as a printf format, so one with other conversions than a single %d would
	// read arguments that were not passed. "Canal %d" with 7 gives "Canal 7".
	const char *use = same_format_conversions(builtin_channel_template, format.c_str()) ? format.c_str()
											     : builtin_channel_template;
	char text[255];
	safe_snprintf(text, sizeof(text), use, number);
	return text;
}

std::string iso_text(const xmlChar *utf8)
{
	if (!utf8)
		return "";
	char *converted = fromUTF8(utf8, (int)strlen((const char *)utf8));
	std::string out = converted ? converted : "";
	free(converted);
	return out;
}

std::string iso_property(xmlNode *node, const char *name)
{
	xmlChar *value = xmlGetProp(node, (const xmlChar *)name);
	std::string out = iso_text(value);
	xmlFree(value);
	return out;
}

void read_channel_node(xmlNode *node, const char *path)
{
	const char *element = (const char *)node->name;
	const bool label = strcmp(element, "label") == 0;
	if (!label && strcmp(element, "channel") != 0) {
		const char *shown = element && strlen(element) < 100 ? element : "not a string";
		LOG_ERROR("Found an unexpected node type while parsing %s (%s).", path, shown);
		return;
	}
	// For a label the two fields are name and index, for a channel number and name, which is why
	// they are used in a different order below. Each is read only if the one before was found, and
	// one empty field rejects the node.
	std::string first = iso_property(node, label ? "name" : "number");
	std::string second = first.empty() ? "" : iso_property(node, label ? "index" : "name");
	std::string text = second.empty() || !node->children ? "" : iso_text(node->children->content);
	if (first.empty() || second.empty() || text.empty()) {
		LOG_ERROR("%s", bad_node_fields);
		return;
	}
	if (label)
		add_channel_label(atoi(second.c_str()), first.c_str(), text.c_str());
	else
		add_server_channel(atoi(first.c_str()), second.c_str(), text.c_str());
}

// Stat 78 opens one of the channels 11 to 19 (index: channel - 11).
const int restricted_channel_stat[9] = {1, 3, 4, 0, 5, 6, 2, 7, 8};

void put_u32(uint8_t *at, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		at[i] = (uint8_t)(v >> (8 * i));
}

uint32_t get_u32(const uint8_t *at)
{
	// The top byte is cast first: shifted as a signed int, a value of 128 or more would overflow.
	return at[0] | (at[1] << 8) | (at[2] << 16) | ((uint32_t)at[3] << 24);
}

const int channel_colors_file_size = MAX_CHANNEL_COLORS * 8;
} // namespace

uint32_t get_channel_number(uint8_t channel)
{
	// The slot is the byte less 6, so byte 8 reads active_channels[2]. An empty slot gives 0, the
	// same answer as for a byte that is no joined channel.
	if (channel < CHAT_CHANNEL1 || channel > CHAT_CHANNEL5)
		return 0;
	return static_cast<uint32_t>(active_channels[channel - CHAT_CHANNEL1]);
}

namespace
{

// The channel number a view's filter stands for: that of the joined channel
// in its slot for the filters 6 to 10; no channel (0) for the others.
int32_t filter_channel_number(uint8_t filter)
{
	if (filter >= CHAT_CHANNEL1 && filter <= CHAT_CHANNEL5)
		return active_channels[filter - CHAT_CHANNEL1];
	return 0;
}

// Lines of another channel than the view's: those whose channel has a tab of
// its own (an option) stay there; personal and moderator messages show
// everywhere.
int skip_other_channel(const text_entry *msg, uint8_t filter)
{
	switch (msg->channel) {
	case 0:
		return local_chat_separate;
	case 1:
	case 5:
		return 0;
	case 2:
		return guild_chat_separate;
	case 3:
		return server_chat_separate;
	case 4:
		return mod_chat_separate;
	case 11:
		return dev_chat_separate;
	case 12:
		return coord_chat_separate;
	default:
		// Compared by number, not by slot: if channel 4 moves from slot 0 to slot 1, its old lines
		// keep byte 6 and number 4, and now appear under filter 7.
		if (msg->channel >= CHAT_CHANNEL1 && msg->channel <= CHAT_CHANNEL5)
			return msg->channel_number != filter_channel_number(filter);
		return 1;
	}
}

} // namespace

int skip_message(const text_entry *msg, uint8_t filter)
{
	if (filter == CHANNEL_FILTER_ALL)
		return msg->channel == CHAT_COMBAT;
	if (msg->channel != filter)
		return skip_other_channel(msg, filter) ? 1 : 0;
	if (filter >= CHAT_CHANNEL1 && filter <= CHAT_CHANNEL5)
		return msg->channel_number != filter_channel_number(filter);
	return 0;
}

void handle_active_channels(uint8_t active, const uint8_t *channels, int count)
{
	int32_t old[MAX_ACTIVE_CHANNELS];
	// The old numbers are copied before they are overwritten, since retag_channel_tabs() is given
	// them while the new ones are already in active_channels.
	memcpy(old, active_channels, sizeof(old));
	if (count > MAX_ACTIVE_CHANNELS)
		count = MAX_ACTIVE_CHANNELS;
	// Slots past count are cleared, so a shorter list leaves no channel behind from the one
	// before. With count 2, slots 2 to 11 become 0.
	for (int i = 0; i < MAX_ACTIVE_CHANNELS; i++)
		active_channels[i] = i < count ? (int32_t)get_u32(channels + 4 * i) : 0;
	retag_channel_tabs(old);
	active_channel_slot = active;
}

// ---- Descriptions ----

const channel_info *get_channel_info(uint8_t channel)
{
	int slot = label_slot_of(channel);
	if (slot >= 0)
		return channel_labels[slot].name.empty() ? NULL : &channel_labels[slot];
	if (channel < CHAT_CHANNEL1 || channel > CHAT_CHANNEL5)
		return NULL;
	int32_t number = active_channels[channel - CHAT_CHANNEL1];
	if (number > GUILD_CHANNEL_THRESHOLD)
		return channel_labels[1].name.empty() ? NULL : &channel_labels[1];
	for (const channel_info &c : server_channels)
		if (c.number == number)
			return &c;
	if (server_channels.empty())
		return NULL;
	// Appending makes the next lookup of this number succeed in the loop above, so the record is
	// made once. The pointer returned is good until the list is next changed.
	add_server_channel(number, from_channel_template(channel_labels[0].name, number).c_str(),
			   from_channel_template(channel_labels[0].description, number).c_str());
	return &server_channels.back();
}

void add_channel_label(int index, const char *name, const char *description)
{
	if (index < 0 || index >= CHANNEL_LABELS)
		return;
	channel_labels[index] = {index, name, description};
}

void add_server_channel(int32_t number, const char *name, const char *description)
{
	server_channels.push_back({number, name, description});
	server_channel_count = (int)server_channels.size();
	channel_list_grew();
}

void load_builtin_channel_names()
{
	server_channels.clear();
	for (int i = 0; i < CHANNEL_LABELS; i++)
		add_channel_label(i, builtin_labels[i].name, builtin_labels[i].description);
	for (const auto &c : builtin_channels)
		add_server_channel(c.number, c.text.name, c.text.description);
}

void load_channel_names()
{
	server_channels.clear();
	server_channel_count = 0;
	char path[128], english[] = "languages/en/strings/channels.xml";
	safe_snprintf(path, sizeof(path), "languages/%s/strings/channels.xml", lang);
	xmlDoc *doc = xmlReadFile(path, NULL, 0);
	if (!doc) {
		doc = xmlReadFile(english, NULL, 0);
		if (!doc) {
			LOG_ERROR("%s", no_channel_list);
			load_builtin_channel_names();
			return;
		}
		LOG_ERROR("Could not load a channel list for language code %s. Using the english set instead.", lang);
	}
	xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("%s", no_channel_list);
		load_builtin_channel_names();
		xmlFreeDoc(doc);
		return;
	}
	if (!my_strcompare((const char *)root->name, "CHANNELS")) {
		LOG_ERROR("The root node in %s was incorrect.", path);
		xmlFreeDoc(doc);
		load_builtin_channel_names();
		return;
	}
	for (xmlNode *node = root->children; node; node = node->next)
		if (node->type == XML_ELEMENT_NODE)
			read_channel_node(node, path);
	xmlFreeDoc(doc);
	if (server_channels.empty()) {
		LOG_ERROR("%s", no_channel_list);
		load_builtin_channel_names();
	}
}

int restricted_channels_stat = 0;

void prune_restricted_channels(int stat78)
{
	restricted_channels_stat = stat78;
	// The stat table is indexed by channel - 11: with stat 2 only channel 17 (index 6) of the
	// range stays, with stat 0 only channel 14. After an erase the next entry has moved to i, so i
	// advances only when one is kept.
	for (size_t i = 0; i < server_channels.size();) {
		int32_t n = server_channels[i].number;
		if (n >= 11 && n <= 19 && restricted_channel_stat[n - 11] != stat78)
			server_channels.erase(server_channels.begin() + (long)i);
		else
			i++;
	}
	server_channel_count = (int)server_channels.size();
}

void free_chat_channels()
{
	for (channel_info &label : channel_labels)
		label = channel_info();
	server_channels.clear();
	server_channel_count = 0;
}

void send_active_channel(uint8_t channel)
{
	if (channel < CHAT_CHANNEL1 || channel > CHAT_CHANNEL5)
		return;
	uint8_t message[2] = {SET_ACTIVE_CHANNEL, channel};
	my_tcp_send(server_socket, message, 2);
	// Set at once, without waiting for the server's own report through handle_active_channels().
	// The message carries the byte (8, say), the variable the slot (2).
	active_channel_slot = (uint8_t)(channel - CHAT_CHANNEL1);
}

int cmd_join_leave_channel(char *text, int len)
{
	const char *rest = text;
	while (*rest && isspace((unsigned char)*rest))
		rest++;
	for (const channel_info &c : server_channels) {
		size_t n = c.name.size();
		if (n == 0 || strlen(rest) < n || !my_strncompare(rest, c.name.c_str(), n))
			continue;
		if (c.number == 0)
			return 0;
		char number[16];
		int written = safe_snprintf(number, sizeof(number), " %d", c.number);
		// The number replaces everything from the start of text, so what followed the name is
		// dropped: with the built-in list " Market" becomes " 3". The copy includes the terminator
		// and is made only if the new text is no longer than len; otherwise the line stays as
		// typed.
		if (len >= written)
			memcpy(text, number, (size_t)written + 1);
		return 0;
	}
	return 0;
}

// ---- Colours ----

std::string channel_colors_file_name(const char *user)
{
	std::string name = std::string("channel_colors_") + user + ".dat";
	for (char &c : name)
		c = (char)tolower((unsigned char)c);
	return name;
}

void load_channel_colors()
{
	if (channel_colors_loaded) {
		save_channel_colors();
		return;
	}
	for (channel_color &c : channel_colors)
		c = {0, -1};
	std::string name = channel_colors_file_name(login_name);
	std::string content;
	if (read_list_file(name.c_str(), 0, "load_channel_colors()", &content) <= 0)
		return;
	if ((int)content.size() != channel_colors_file_size) {
		LOG_ERROR("%s: Invalid format (size mismatch) \"%s\"\n", reg_error_str, name.c_str());
		return;
	}
	const uint8_t *at = (const uint8_t *)content.data();
	for (int i = 0; i < MAX_CHANNEL_COLORS; i++, at += 8)
		channel_colors[i] = {get_u32(at), (int32_t)get_u32(at + 4)};
	channel_colors_loaded = 1;
}

void save_channel_colors()
{
	if (!channel_colors_loaded)
		return;
	std::string content((size_t)channel_colors_file_size, '\0');
	uint8_t *at = (uint8_t *)&content[0];
	for (int i = 0; i < MAX_CHANNEL_COLORS; i++, at += 8) {
		put_u32(at, channel_colors[i].nr);
		put_u32(at + 4, (uint32_t)channel_colors[i].color);
	}
	write_list_file(channel_colors_file_name(login_name).c_str(), content);
}

// One pass finds both the channel's entry and the first free one. Recolouring works in a full
// table, because the free entry is needed only for a new number. A number of 0 marks a free entry
// and so can't stand for a channel.
int set_channel_color(uint32_t number, int colour)
{
	channel_color *entry = NULL, *free_entry = NULL;
	for (channel_color &c : channel_colors) {
		if (c.nr == number && !entry)
			entry = &c;
		if (c.nr == 0 && !free_entry)
			free_entry = &c;
	}
	if (colour < 0) {
		if (entry) {
			*entry = {0, -1};
			channel_colors_loaded = 1;
		}
		return 1;
	}
	if (!entry) {
		if (!free_entry)
			return 0;
		entry = free_entry;
		entry->nr = number;
	}
	entry->color = colour;
	channel_colors_loaded = 1;
	return 1;
}

int cmd_channel_colors(char *, int)
{
	append_chat_text_colored(chat_color::grey1, CHAT_SERVER, "Couleurs actuels des canaux :", -1);
	for (const channel_color &c : channel_colors) {
		// The values may come straight from the file, which load_channel_colors() checks only for
		// its size; 0 to 27 are the colour indexes.
		if (c.nr == 0 || c.color < 0 || c.color > 27)
			continue;
		char line[32];
		safe_snprintf(line, sizeof(line), "Canal %u", c.nr);
		append_chat_text_colored((uint8_t)c.color, CHAT_SERVER, line, -1);
	}
	return 1;
}
