/*
 * Switches the away state on and off and keeps a log of what others wrote meanwhile. The timer
 * check and the toggle both go through enter_afk, which empties the log, and leave_afk, which
 * prints the summary from it; the log outlives leave_afk so that cmd_msg can still print it.
 * log_afk_message finds or creates the sender's entry, and a new entry is what triggers
 * send_afk_reply. That call must come before the entry is added, because the local branch of
 * send_afk_reply refuses senders already logged.
 */
#include "chat/afk.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "actors/actor_scripts.h"
#include "actors/new_actors.h"
#include "base/asc.h"
#include "chat/chat.h"
#include "chat/ignore.h"
#include "chat/urls.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/interface.h"
#include "render/font.h"

// Option.
int auto_afk_time = 5;
char afk_message[128] = "";
int afk_local = 0;
int afk_snd_warning = 0;
// Whole run.
uint32_t auto_afk_interval = 5 * 60000;
uint32_t last_action_time = 0;
int afk_state = 0;
std::vector<afk_sender> afk_senders;
int afk_message_total = 0;

namespace
{
const int max_logged_text = 511;
const int max_sender_name = 31;
// The reply is built with the type byte first, as a typed message is.
const int max_reply = 160;
// Lines longer than this are never looked at for the player's name.
const int max_mention_line = 198;
const int max_matched_name = 20;
const int summary_text_limit = 64;
const int sender_line_limit = 34;

bool is_colour_code(unsigned char c)
{
	return c >= 127 && c <= 155;
}

bool folded_prefix(const std::string &name, const std::string &prefix)
{
	return name.size() >= prefix.size() && my_strncompare(name.c_str(), prefix.c_str(), prefix.size());
}

// The first log entry whose name begins with `name` (case aside), or -1.
int find_afk_sender(const std::string &name)
{
	for (size_t i = 0; i < afk_senders.size(); i++)
		if (folded_prefix(afk_senders[i].name, name))
			return (int)i;
	return -1;
}

// The moderator's name in "<colour>[Mod PM from Name: ...", or "".
std::string moderator_name(const char *text, int len)
{
	int at = 0;
	while (at < len && is_colour_code((unsigned char)text[at]))
		at++;
	// The marker is a translated text, so its length is measured here; while it is empty no name
	// is extracted and the result is "", as for a line without the marker.
	int prefix = (int)strlen(mod_pm_from_str);
	if (prefix == 0 || len - at < prefix || !my_strncompare(text + at, mod_pm_from_str, (size_t)prefix))
		return "";
	at += prefix;
	while (at < len && text[at] == ' ')
		at++;
	std::string name;
	while (at < len && text[at] != ':' && text[at] != ' ' && get_font_char((unsigned char)text[at]) >= 0 &&
	       (int)name.size() < max_sender_name)
		name += text[at++];
	return name;
}

// The sender a private message is filed under.
std::string private_sender(const char *text, int len, uint8_t channel)
{
	std::string name = channel == CHAT_MODPM ? moderator_name(text, len) : std::string(last_pm_sender);
	if (name.size() > (size_t)max_sender_name)
		name.resize(max_sender_name);
	return name;
}

void send_sit_down()
{
	uint8_t message[2] = {SIT_DOWN, 1};
	my_tcp_send(server_socket, message, sizeof(message));
}

void send_private_reply(const std::string &recipient)
{
	char message[max_reply];
	// The type byte is the first character of the string, so strlen counts it and the terminator
	// is not sent.
	safe_snprintf(message, sizeof(message), "%c%s %s", SEND_PM, recipient.c_str(), afk_message);
	my_tcp_send(server_socket, reinterpret_cast<const uint8_t *>(message), (int)strlen(message));
}

void print_summary_line(const char *text)
{
	char line[summary_text_limit + 1];
	safe_strncpy(line, text, sizeof(line));
	append_chat_text_colored(chat_color::green2, CHAT_SERVER, line, -1);
}

// "#:" at column 0, the names' title at 12 and the counts' at 27, each
// followed by a colon.
std::string summary_header()
{
	std::string line = "#:";
	line.resize(12, ' ');
	line += std::string(names_str) + ":";
	// resize would also shorten the line, so a long translated title is left as it is: a title of
	// 5 letters ends at 18 and is padded to 27, one of 20 ends at 33 and stays.
	if (line.size() < 27)
		line.resize(27, ' ');
	line += std::string(messages_str) + ":";
	if (line.size() > 99)
		line.resize(99);
	return line;
}

void print_afk_summary()
{
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, afk_not_str, -1);
	if (!afk_senders.empty() && afk_message_total != 0) {
		char line[summary_text_limit + 1];
		safe_snprintf(line, sizeof(line), afk_back_str, afk_message_total);
		print_summary_line(line);
		print_summary_line(summary_header().c_str());
		for (size_t i = 0; i < afk_senders.size(); i++) {
			char sender[sender_line_limit + 1];
			safe_snprintf(sender, sizeof(sender), "%2d: %16s         %2d", (int)i + 1,
				      afk_senders[i].name.c_str(), (int)afk_senders[i].messages.size());
			print_summary_line(sender);
		}
		append_chat_text_colored(chat_color::green2, CHAT_SERVER, afk_help_str, -1);
	}
	// Links deleted while away can make the growth negative: no line then.
	int links = count_afk_urls();
	if (links > 0) {
		char line[summary_text_limit + 1];
		safe_snprintf(line, sizeof(line), "%s %d", afk_url_str, links);
		print_summary_line(line);
	}
}
} // namespace

void enter_afk()
{
	free_afk_message_log();
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, going_str, -1);
	if (!own_actor_seated)
		send_sit_down();
	afk_state++;
	mark_afk_urls();
}

void leave_afk()
{
	print_afk_summary();
	afk_state = 0;
}

void check_auto_afk()
{
	if (disconnected || auto_afk_interval == 0)
		return;
	// With the default 300000 ms the player goes away at 300001 ms. toggle_afk sets
	// last_action_time back by the interval plus 1, which just satisfies this strict comparison.
	if (cur_time - last_action_time > auto_afk_interval) {
		if (!afk_state)
			enter_afk();
	} else if (afk_state) {
		leave_afk();
	}
}

void toggle_afk(const char *message)
{
	// While away the call just brings the player back; a message given with it is not stored.
	if (afk_state) {
		leave_afk();
		return;
	}
	// An empty message keeps the reply set before.
	if (message && *message)
		safe_strncpy(afk_message, message, sizeof(afk_message));
	enter_afk();
	// The next check must not take the player back before a real activity.
	last_action_time = cur_time - auto_afk_interval - 1;
}

void log_afk_message(const char *text, int len, uint8_t channel)
{
	// A negative length would turn into a huge size_t in the string constructor.
	if (len < 0)
		return;
	std::string copy(text, (size_t)std::min(len, max_logged_text));
	std::string sender, message;
	if (channel != CHAT_LOCAL) {
		sender = private_sender(text, len, channel);
		message = copy;
	} else {
		// "Bob: hello" is split at the first blank into the sender "Bob", its colon taken off, and
		// the message "hello"; without a blank the whole line is the sender and the message is
		// empty.
		size_t blank = copy.find(' ');
		sender = copy.substr(0, blank);
		if (!sender.empty() && sender.back() == ':')
			sender.pop_back();
		message = blank == std::string::npos ? "" : copy.substr(blank + 1);
	}
	if (sender.size() > (size_t)max_sender_name)
		sender.resize(max_sender_name);
	// An empty name would match every entry.
	if (sender.empty())
		sender = "?";
	int entry = find_afk_sender(sender);
	// The reply is tied to a new entry, so later messages filed under the same entry send none.
	if (entry < 0) {
		if (channel != CHAT_LOCAL)
			send_afk_reply(text, len, channel);
		else
			send_afk_reply(copy.c_str(), (int)copy.size(), channel);
		afk_senders.push_back(afk_sender{sender, {}});
		entry = (int)afk_senders.size() - 1;
	}
	char line[max_logged_text + 1];
	// A game_minute of 125 gives "<2:05>". The buffer cuts the finished line at 511 characters,
	// time and name included.
	safe_snprintf(line, sizeof(line), "<%1d:%02d> %s: %.*s", game_minute / 60, game_minute % 60, sender.c_str(),
		      (int)message.size(), message.c_str());
	afk_senders[(size_t)entry].messages.push_back(line);
	afk_message_total++;
}

void send_afk_reply(const char *text, int len, uint8_t channel)
{
	if (!afk_message[0])
		return;
	std::string recipient;
	if (channel == CHAT_PERSONAL || channel == CHAT_MODPM) {
		recipient = private_sender(text, len, channel);
	} else {
		for (int i = 0; i < len && get_font_char((unsigned char)text[i]) >= 0 && text[i] != ' ' && text[i] != ':';
		     i++)
			recipient += text[i];
		if (recipient.empty() || find_afk_sender(recipient) >= 0)
			return;
	}
	if (!recipient.empty())
		send_private_reply(recipient);
}

int is_own_name_mentioned(const char *text, int len, int flag)
{
	if (len > max_mention_line || len <= 0)
		return 0;
	if (flag == 0 && (text[0] == '#' || text[0] == '['))
		return 0;
	if (own_name_differs == 1 || !login_name[0])
		return 0;
	std::string line(text, (size_t)len), name(login_name);
	for (char &c : line)
		c = (char)tolower((unsigned char)c);
	for (char &c : name)
		c = (char)tolower((unsigned char)c);
	if (name.size() > (size_t)max_matched_name)
		name.resize(max_matched_name);
	// The search starts at the first colon or character without a glyph; a line that has neither
	// names nobody.
	int at = 0;
	while (at < len && line[at] != ':' && get_font_char((unsigned char)line[at]) >= 0)
		at++;
	if (at >= len)
		return 0;
	for (int i = at; i < len; i++) {
		// The name must follow a blank or a colour code and must not run on into another letter.
		// For the login name "Bob", "Ann: hi bob!" matches at index 8 because '!' follows, while
		// in "Ann: hi bobby" the next character is 'b' and the search goes on.
		if (line[i] != ' ' && !is_colour_code((unsigned char)line[i]))
			continue;
		// When i is the last character, i + 1 equals the size, which compare accepts and treats as
		// an empty rest.
		if (line.compare((size_t)i + 1, name.size(), name) != 0)
			continue;
		size_t after = (size_t)i + 1 + name.size();
		if (after >= line.size() || !isalpha((unsigned char)line[after]))
			return 1;
	}
	return 0;
}

void print_afk_messages(int sender)
{
	if (sender < 0 || sender >= (int)afk_senders.size())
		return;
	for (const std::string &message : afk_senders[(size_t)sender].messages)
		append_chat_text_colored(chat_color::blue1, CHAT_SERVER, message.c_str(), -1);
}

void free_afk_message_log()
{
	afk_senders.clear();
	afk_senders.shrink_to_fit();
	afk_message_total = 0;
}

int cmd_afk(char *text, int)
{
	while (*text == ' ')
		text++;
	// With the blanks skipped, a bare command passes an empty string, which toggles the state and
	// leaves afk_message unchanged.
	toggle_afk(text);
	return 1;
}

int cmd_msg(char *text, int)
{
	while (*text == ' ')
		text++;
	if (my_strncompare(text, "tout", 4)) {
		for (size_t i = 0; i < afk_senders.size(); i++)
			print_afk_messages((int)i);
		return 1;
	}
	// The player counts from 1, as the summary does. atoi yields 0 for text that is no number, and
	// the resulting -1 prints nothing.
	print_afk_messages(atoi(text) - 1);
	return 1;
}

