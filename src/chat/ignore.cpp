/*
 * Decides whether a received chat line comes from a player who is ignored, and keeps the table of
 * ignored names. is_line_ignored extracts the sender according to the channel's line layout, then
 * is_name_ignored looks it up with the scope the channel calls for: '0' everywhere, '1' private
 * messages, '2' the rest. The table is filled from the list files and changed by the commands,
 * which also update the player's file. ignore_count must equal the number of used slots, so slots
 * are taken through store_ignore.
 */
#include "chat/ignore.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/asc.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/list_file.h"
#include "text/translate.h"

// Options.
int use_global_ignores = 1;
// Also decides whether cmd_filter saves a new word filter.
int save_ignores = 1;
// Whole run.
ignore_slot ignore_table[MAX_IGNORES];
int ignore_count = 0;
// Sender of the latest private message that was not ignored.
char last_pm_sender[32] = "";

namespace
{
const char local_ignores_file[] = "local_ignores.txt";

bool is_colour_code(uint8_t c)
{
	return c >= 127 && c <= 155;
}

int find_ignore_slot(const char *name)
{
	// The scope is not compared, so a name has one entry at most; to change its scope it must be
	// removed and added again.
	for (int i = 0; i < MAX_IGNORES; i++)
		if (ignore_table[i].used && my_strcompare(ignore_table[i].name, name))
			return i;
	return -1;
}

int first_free_slot()
{
	for (int i = 0; i < MAX_IGNORES; i++)
		if (!ignore_table[i].used)
			return i;
	return -1;
}

void store_ignore(int slot, const char *name, char type)
{
	// Callers must already know that the slot is free and the name absent; neither is tested here.
	safe_strncpy(ignore_table[slot].name, name, sizeof(ignore_table[slot].name));
	ignore_table[slot].type = type;
	ignore_table[slot].used = 1;
	ignore_count++;
}

std::string ignore_line(const char *name, char type)
{
	return std::string(name) + " " + type + "\n";
}

// One list line, read liberally: blanks vanish, the last digit is the type.
void add_listed_name(const std::string &name, char type)
{
	// An over-long name is skipped rather than cut, since a shortened one could match another
	// player.
	if (name.empty() || name.size() >= (size_t)MAX_IGNORE_NAME || find_ignore_slot(name.c_str()) >= 0)
		return;
	int slot = first_free_slot();
	if (slot >= 0)
		store_ignore(slot, name.c_str(), type);
}

bool all_name_chars(const char *name)
{
	// An empty name passes, so callers test for that themselves.
	for (; *name; name++)
		if (!isalnum((unsigned char)*name) && *name != '_')
			return false;
	return true;
}

int skip_colour_codes(const char *text, int len, int at)
{
	while (at < len && is_colour_code((uint8_t)text[at]))
		at++;
	return at;
}

int skip_white(const char *text, int len, int at)
{
	while (at < len && isspace((unsigned char)text[at]))
		at++;
	return at;
}

bool starts_with_at(const char *text, int len, int at, const char *prefix)
{
	int n = (int)strlen(prefix);
	// The length test comes first, so a line shorter than the prefix is not compared at all.
	return at + n <= len && my_strncompare(text + at, prefix, n);
}

// The sender named by the line's layout for its channel, or an empty name.
void find_sender_candidate(const char *text, int len, uint8_t channel, char *name)
{
	int at;
	switch (channel) {
	case CHAT_LOCAL:
		at = skip_colour_codes(text, len, 0);
		if (copy_sender_word(text, len, 1, at, name) == 0 || all_name_chars(name))
			return;
		// Here the first word is a "(*)" marker and the name follows it: with byte 133 and then
		// "(*) Bob waves", at moves from 1 to 4, past the blank to 5, and "Bob" is copied.
		if ((uint8_t)text[0] == 133 && strcmp(name, "(*)") == 0) {
			at = skip_white(text, len, at + 3);
			copy_sender_word(text, len, 2, at, name);
		}
		return;
	case CHAT_PERSONAL:
		// The offset counts from the start of the line: one byte ahead of the prefix, the prefix,
		// and one byte after it. A 7-byte prefix puts the name at index 9.
		copy_sender_word(text, len, 0, (int)strlen(pm_from_str) + 2, name);
		return;
	case CHAT_GM:
		at = skip_colour_codes(text, len, 0);
		if (starts_with_at(text, len, at, gm_from_str))
			copy_sender_word(text, len, 0, (int)strlen(gm_from_str) + 2, name);
		else if (starts_with_at(text, len, at, ig_from_str))
			copy_sender_word(text, len, 4, (int)strlen(ig_from_str) + 1, name);
		return;
	case CHAT_MOD:
		at = skip_colour_codes(text, len, 0);
		if (starts_with_at(text, len, at, mc_from_str))
			copy_sender_word(text, len, 0, (int)strlen(mc_from_str) + 2, name);
		return;
	default:
		if (channel >= CHAT_CHANNEL1 && channel <= CHAT_CHANNEL5) {
			// "[Bob]: hi" and "Bob: hi" both give "Bob": the bracket is stepped over here and the
			// closing one ends the word.
			at = skip_colour_codes(text, len, 0);
			if (at < len && text[at] == '[')
				at++;
			copy_sender_word(text, len, 3, at, name);
		}
		return;
	}
}

// Up to 15 name characters from text; 1 when the text goes on after them.
bool take_name(const char *text, char *name)
{
	int n = 0;
	// Stops at a blank, so words after a short name are disregarded.
	while (n < MAX_IGNORE_NAME - 1 && text[n] && text[n] != ' ') {
		name[n] = text[n];
		n++;
	}
	name[n] = '\0';
	return n == MAX_IGNORE_NAME - 1 && text[n] != '\0';
}

} // namespace

int copy_sender_word(const char *text, int len, int stop_set, int start, char *out)
{
	int n = 0;
	// out needs MAX_IGNORE_NAME bytes and is terminated in each case. A start at or past len, as
	// in a line shorter than its expected prefix, gives an empty name and 0; a longer word is cut.
	for (int at = start; at >= 0 && at < len && n < MAX_IGNORE_NAME - 1; at++) {
		uint8_t c = (uint8_t)text[at];
		bool stop = false;
		switch (stop_set) {
		case 0: stop = c == ' ' || c == ':'; break;
		case 1: stop = c == ' ' || c == ':' || is_colour_code(c); break;
		case 2: stop = isspace(c) != 0; break;
		case 3: stop = c == ' ' || c == ':' || c == ']'; break;
		default: stop = c == ' ' || c == '-' || c == ':'; break;
		}
		if (stop)
			break;
		out[n++] = (char)c;
	}
	out[n] = '\0';
	return n;
}

void load_ignores_list(const char *name, int shared)
{
	std::string content;
	if (read_list_file(name, shared, "load_ignores_list()", &content) <= 0)
		return;
	std::string entry;
	// Names that come before any digit in the file are ignored everywhere.
	char type = '0';
	for (char c : content) {
		// For "Bob 1\r\n" the '\r' stores Bob with type '1'; the '\n' then arrives with an empty
		// entry, which add_listed_name drops.
		if (c == '\n' || c == '\r') {
			add_listed_name(entry, type);
			entry.clear();
		} else if (c >= '0' && c <= '9') {
			type = c;
		} else if (c != ' ') {
			entry += c;
		}
	}
}

void load_all_ignores()
{
	for (int i = 0; i < MAX_IGNORES; i++)
		ignore_table[i].used = 0;
	ignore_count = 0;
	// Read first so that the player's own scope stands for a name that is in both lists.
	load_ignores_list(local_ignores_file, 0);
	if (use_global_ignores)
		load_ignores_list("global_ignores.txt", 1);
}

int add_ignored_name(const char *name, int save, char type)
{
	if (find_ignore_slot(name) >= 0)
		return -1;
	int slot = first_free_slot();
	if (slot < 0)
		return -2;
	// Appended only once the name is known to be new and to have a slot, so the file gains no line
	// for a refused name.
	if (save)
		append_list_file(local_ignores_file, ignore_line(name, type));
	store_ignore(slot, name, type);
	return 1;
}

int remove_ignored_name(const char *name)
{
	int slot = find_ignore_slot(name);
	if (slot < 0)
		return -1;
	// Must be cleared before the loop below, which writes out the used slots and would otherwise
	// keep the removed name in the file.
	ignore_table[slot].used = 0;
	ignore_count--;
	std::string content;
	for (int i = 0; i < MAX_IGNORES; i++)
		if (ignore_table[i].used)
			content += ignore_line(ignore_table[i].name, ignore_table[i].type);
	write_list_file(local_ignores_file, content);
	return 1;
}

int is_name_ignored(const char *name, char type)
{
	for (int i = 0; i < MAX_IGNORES; i++) {
		const ignore_slot &s = ignore_table[i];
		// An entry of type '0' matches whatever scope is asked for. One stored as "Bob 1" hides
		// Bob's private messages, while a query with '2' passes over it.
		if (s.used && (s.type == '0' || ((type == '1' || type == '2') && s.type == type)) &&
		    my_strcompare(s.name, name))
			return 1;
	}
	return 0;
}

int is_line_ignored(const char *text, int len, uint8_t channel)
{
	// An empty line has to leave here: find_sender_candidate reads text[0] without a test of its
	// own.
	if (channel == CHAT_MODPM || len <= 0)
		return 0;
	char name[MAX_IGNORE_NAME] = "";
	find_sender_candidate(text, len, channel, name);
	// Only a well-formed name is offered for tab completion, and that happens before the ignore
	// test, so ignored players are offered too. Otherwise the first word after the colour codes
	// serves for the lookup alone.
	if (name[0] && all_name_chars(name))
		add_completion_name(name);
	else
		copy_sender_word(text, len, 1, skip_colour_codes(text, len, 0), name);
	if (channel == CHAT_PERSONAL) {
		if (is_name_ignored(name, '1'))
			return 1;
		// Reached only by messages that will be shown, so an ignored sender does not replace the
		// previous one.
		safe_strncpy(last_pm_sender, name, sizeof(last_pm_sender));
		return 0;
	}
	return is_name_ignored(name, '2');
}

int cmd_ignore(char *text, int)
{
	const char *rest = skip_leading_white(text);
	char type = '0';
	const char *blank = strchr(rest, ' ');
	// A blank means that a scope comes first: "mp Bob" gives type '1' and leaves "Bob", while
	// "Bob" alone keeps '0'. "Bob mp" is refused, because "Bob" is read as the scope.
	if (blank) {
		std::string scope(rest, blank - rest);
		if (scope == "tout")
			type = '0';
		else if (scope == "mp" || scope == "MP")
			type = '1';
		else if (scope == "canal" || scope == "canaux")
			type = '2';
		else {
			append_chat_text_colored(
				chat_color::red1, CHAT_SERVER,
				"Mauvais argument ! Arguments valables : tout, mp ou MP, canal ou canaux.", -1);
			return 1;
		}
		rest = skip_leading_white(blank + 1);
	}
	char name[MAX_IGNORE_NAME];
	if (take_name(rest, name)) {
		print_list_refusal(chat_color::red1, ignore_toolong_str, noadd_str);
		return 1;
	}
	if (strlen(name) < 3) {
		print_list_refusal(chat_color::red1, ignore_tooshort_str, noadd_str);
		return 1;
	}
	switch (add_ignored_name(name, save_ignores, type)) {
	// The existing entry keeps its scope, even when another one was typed.
	case -1: print_list_message(chat_color::red1, ignore_already_str, name); break;
	case -2: append_chat_text_colored(chat_color::red1, CHAT_SERVER, full_str, -1); break;
	default: print_list_message(chat_color::green1, ignore_add_str, name); break;
	}
	return 1;
}

int cmd_unignore(char *text, int)
{
	// No scope is accepted here: the entry goes whatever its type, and "mp Bob" is refused as too
	// short because "mp" is taken for the name.
	char name[MAX_IGNORE_NAME];
	if (take_name(skip_leading_white(text), name)) {
		print_list_refusal(chat_color::red1, ignore_toolong_str, ignore_norem_str);
		return 1;
	}
	if (strlen(name) < 3) {
		print_list_refusal(chat_color::red1, ignore_tooshort_str, ignore_norem_str);
		return 1;
	}
	if (remove_ignored_name(name) != -1)
		print_list_message(chat_color::green1, ignore_rem_str, name);
	else
		print_list_message(chat_color::red1, ignore_not_str, name);
	return 1;
}

int cmd_ignores(char *, int)
{
	if (ignore_count == 0) {
		append_chat_text_colored(chat_color::grey1, CHAT_SERVER, ignore_none_str, -1);
		return 1;
	}
	std::string list = std::string(ignore_cur_str) + ":\n";
	for (int i = 0; i < MAX_IGNORES; i++) {
		const ignore_slot &s = ignore_table[i];
		if (!s.used)
			continue;
		list += s.name;
		list += s.type == '1' ? "(MP)" : s.type == '2' ? "(CANAUX)" : "(TOUT)";
		list += ", ";
	}
	// Drops the last ", ". The early return on a zero ignore_count ensures that at least one name
	// was listed.
	list.resize(list.size() - 2);
	append_chat_text_colored(chat_color::grey1, CHAT_SERVER, list.c_str(), (int)list.size());
	return 1;
}
