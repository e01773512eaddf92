/*
 * Replaces unwanted words in received chat lines and lowers the case of shouted ones. Entries from
 * the list files and from the typed command go through add_word_filter, which splits, classifies
 * and stores them in one fixed table; filter_received_text then walks a line word by word and asks
 * find_word_filter for the entry to apply. A slot is in use while its word_length is above 0, and
 * word_filter_count must move in step with that.
 */
#include "chat/filter.h"

#include <cctype>
#include <cstring>
#include <string>

#include "base/asc.h"
#include "chat/chat.h"
#include "chat/ignore.h"
#include "chat/list_file.h"
#include "text/translate.h"

// Options.
int use_global_filters = 1;
int caps_filter = 1;
// Whole run.
word_filter word_filter_table[MAX_WORD_FILTERS];
// Counts used slots, shared entries included even while use_global_filters hides them.
int word_filter_count = 0;

namespace
{
const char local_filters_file[] = "local_filters.txt";

// Letters are ASCII only: accented letters and colour codes end a word.
bool is_letter(uint8_t c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_colour_code(uint8_t c)
{
	return c >= 127 && c <= 155;
}

// Accented letters that go on a word, so a whole-word entry must not match
// before them.
bool is_accented_letter(uint8_t c)
{
	static const uint8_t accented[] = {0xe8, 0xe9, 0xe0, 0xfc, 0xe2, 0xea, 0xeb, 0xef, 0xf4, 0xf9};
	return memchr(accented, c, sizeof(accented)) != NULL;
}

bool is_shown(const word_filter &f)
{
	return f.word_length > 0 && (use_global_filters || f.local);
}

int find_used_word(const char *word)
{
	// The wildcards are part of the comparison, so "foo" and "*foo" are separate entries.
	for (int i = 0; i < MAX_WORD_FILTERS; i++)
		if (word_filter_table[i].word_length > 0 && my_strcompare(word_filter_table[i].word, word))
			return i;
	return -1;
}

int first_free_slot()
{
	for (int i = 0; i < MAX_WORD_FILTERS; i++)
		if (word_filter_table[i].word_length == 0)
			return i;
	return -1;
}

void parse_filter_argument(const std::string &argument, std::string *word, std::string *replacement)
{
	// The first '=' splits: "foo = bar" gives "foo " and " bar", and the blanks next to the sign
	// are then dropped. "foo =" leaves an empty replacement, which deletes the word from the line.
	size_t equals = argument.find('=');
	if (equals == std::string::npos) {
		*word = argument;
		*replacement = "smeg";
		return;
	}
	*word = argument.substr(0, equals);
	while (!word->empty() && isspace((unsigned char)word->back()))
		word->pop_back();
	size_t from = equals + 1;
	while (from < argument.size() && isspace((unsigned char)argument[from]))
		from++;
	*replacement = argument.substr(from);
}

uint8_t filter_kind(const std::string &word)
{
	// The size test keeps a lone "*" from counting as both wildcards: it becomes kind 1, and
	// has_letters_past_wildcards then refuses it.
	bool lead = word[0] == '*', trail = word.size() > 1 && word.back() == '*';
	return lead && trail ? 3 : lead ? 1 : trail ? 2 : 0;
}

// A word made only of its wildcards would match every word.
bool has_letters_past_wildcards(const std::string &word, uint8_t kind)
{
	size_t wildcards = kind == 3 ? 2 : kind == 0 ? 0 : 1;
	return word.size() > wildcards;
}

std::string filter_line(const word_filter &f)
{
	return std::string(f.word) + " = " + f.replacement + "\n";
}

int word_letters(const char *s)
{
	int n = 0;
	while (is_letter((uint8_t)s[n]))
		n++;
	return n;
}

bool entry_matches(const word_filter &f, const char *s)
{
	switch (f.kind) {
	case 0: {
		if (!my_strncompare(s, f.word, f.word_length))
			return false;
		// The compared bytes may hold the terminator only when the word does.
		uint8_t next = (uint8_t)s[f.word_length];
		return !is_letter(next) && !is_accented_letter(next);
	}
	case 1: {
		// Compares the tail of the letter run: for "*ing" want is 3, and in "singing" (n 7) the
		// comparison starts at offset 4.
		int n = word_letters(s), want = f.word_length - 1;
		return n >= want && my_strncompare(s + n - want, f.word + 1, want);
	}
	case 2:
		return my_strncompare(s, f.word, f.word_length - 1);
	default: {
		int n = word_letters(s), want = f.word_length - 2;
		// Tries each start that leaves room for the inner text: "*as*" against "glass" has want 2
		// and n 5, so offsets 0 to 3 are possible and 2 matches.
		for (int at = 0; at + want <= n; at++)
			if (my_strncompare(s + at, f.word + 1, want))
				return true;
		return false;
	}
	}
}

// Lower-cases the whole line when its message (after the sender) shouts.
void apply_caps_filter(char *p)
{
	int at = 0;
	while (p[at] && is_colour_code((uint8_t)p[at]))
		at++;
	// A bracketed sender may contain blanks, so it ends at the colon; a plain one ends at the
	// first blank or colon. With neither found, the whole line counts as the message.
	bool bracket = p[at] == '[' || (p[at] && p[at + 1] == '[');
	const char *message = p;
	const char *end = bracket ? strchr(p + at, ':') : strpbrk(p + at, " :");
	if (end) {
		while (*end == ' ' || *end == ':' || is_colour_code((uint8_t)*end))
			end++;
		message = end;
	}
	int n = (int)strlen(message);
	// Short messages such as "LOL" are left alone. For "Bob: HELLO" the message has 5 bytes, so
	// the line is lowered from p on, the sender's name included.
	if (n > 4 && my_isupper(message, n))
		my_tolower(p);
}
} // namespace

int add_word_filter(const char *argument, int local, int save)
{
	// A full table is reported before a duplicate is looked for. The refusals all come ahead of
	// the append below, so a refused entry does not reach the player's file.
	int slot = first_free_slot();
	if (slot < 0)
		return -2;
	std::string word, replacement;
	parse_filter_argument(std::string(argument).substr(0, 255), &word, &replacement);
	if (word.empty())
		return -3;
	if (find_used_word(word.c_str()) >= 0)
		return -1;
	// Classifies only the 63 bytes that fit in f.word: a '*' beyond them is not stored and must
	// not set the kind.
	uint8_t kind = filter_kind(word.substr(0, 63));
	if (!has_letters_past_wildcards(word.substr(0, 63), kind))
		return -3;
	if (save)
		append_list_file(local_filters_file, word + " = " + replacement + "\n");
	word_filter &f = word_filter_table[slot];
	safe_strncpy(f.word, word.c_str(), sizeof(f.word));
	safe_strncpy(f.replacement, replacement.c_str(), sizeof(f.replacement));
	// Measured on the stored copies, since either may have been cut. A non-zero word_length is
	// also what marks the slot as used.
	f.word_length = (int)strlen(f.word);
	f.replacement_length = (int)strlen(f.replacement);
	f.kind = kind;
	f.local = (uint8_t)local;
	word_filter_count++;
	return 1;
}

void load_filters_list(const char *name, int local, int shared)
{
	std::string content;
	if (read_list_file(name, shared, "load_filters_list", &content) <= 0)
		return;
	size_t at = 0;
	while (at < content.size()) {
		// A "\r\n" pair yields an empty piece, which is skipped below; a last line without a line
		// break still counts.
		size_t end = content.find_first_of("\r\n", at);
		if (end == std::string::npos)
			end = content.size();
		std::string line = content.substr(at, end - at).substr(0, 127);
		at = end + 1;
		if (line.empty())
			continue;
		if (first_free_slot() < 0)
			return;
		// Not saved: the entry was just read from a list, and appending it would duplicate it
		// there.
		add_word_filter(line.c_str(), local, 0);
	}
}

void load_all_filters()
{
	for (int i = 0; i < MAX_WORD_FILTERS; i++)
		word_filter_table[i].word_length = 0;
	word_filter_count = 0;
	// The player's list goes first, so its entry wins when the shared list has the same word: the
	// later one is refused as a duplicate.
	load_filters_list(local_filters_file, 1, 0);
	if (use_global_filters)
		load_filters_list("global_filters.txt", 0, 1);
}

int remove_word_filter(const char *word)
{
	int slot = find_used_word(word);
	if (slot < 0)
		return -1;
	word_filter_table[slot].word_length = 0;
	word_filter_count--;
	// Freeing the slot only cleared its length, so local can still be read. The file is rebuilt
	// from the remaining local entries; removing a shared entry leaves the files alone and lasts
	// until the next load.
	if (word_filter_table[slot].local) {
		std::string content;
		for (int i = 0; i < MAX_WORD_FILTERS; i++)
			if (word_filter_table[i].word_length > 0 && word_filter_table[i].local)
				content += filter_line(word_filter_table[i]);
		write_list_file(local_filters_file, content);
	}
	return 1;
}

int find_word_filter(const char *s)
{
	// The lowest matching slot wins, and freed slots are reused, so precedence follows table
	// position rather than the order of adding.
	for (int i = 0; i < MAX_WORD_FILTERS; i++)
		if (is_shown(word_filter_table[i]) && entry_matches(word_filter_table[i], s))
			return i;
	return -1;
}

int filter_received_text(char *p, int len, int size)
{
	if (caps_filter)
		apply_caps_filter(p);
	if (word_filter_count == 0)
		return len;
	int at = 0;
	while (at < len) {
		if (!is_letter((uint8_t)p[at])) {
			at++;
			continue;
		}
		int index = find_word_filter(p + at);
		if (index < 0) {
			// Skips the whole run of letters, so an entry "ass" is not tried in the middle of
			// "glass".
			at += word_letters(p + at);
			continue;
		}
		const word_filter &f = word_filter_table[index];
		// A whole-word entry replaces its own length; a wildcard entry replaces the full run of
		// letters, so "start*" takes out all 8 letters of "starting".
		int span = f.kind == 0 ? f.word_length : word_letters(p + at);
		int new_len = len + f.replacement_length - span;
		if (f.replacement_length != span) {
			// Tested before any byte moves, so a replacement that does not fit leaves the line
			// intact and terminated.
			if (new_len >= size - 1)
				break;
			// Shifts the tail with its terminator: in "oh hell no" (len 10, at 3, span 4) a 6-byte
			// replacement moves 4 bytes, " no" and the zero, from offset 7 to 9.
			memmove(p + at + f.replacement_length, p + at + span, (size_t)(len - at - span + 1));
		}
		memcpy(p + at, f.replacement, (size_t)f.replacement_length);
		len = new_len;
		// Goes on after the inserted text, so a replacement that contains its own filtered word is
		// not replaced again and the loop ends.
		at += f.replacement_length;
	}
	return len;
}

int cmd_filter(char *text, int)
{
	const char *argument = skip_leading_white(text);
	size_t n = strlen(argument);
	if (n >= 255) {
		print_list_refusal(chat_color::red1, filter_toolong_str, notadd_str);
		return 1;
	}
	if (n < 3) {
		print_list_refusal(chat_color::red1, filter_tooshort_str, notadd_str);
		return 1;
	}
	switch (add_word_filter(argument, 1, save_ignores)) {
	case -1: print_list_message(chat_color::red1, filter_already_str, argument); break;
	case -2: append_chat_text_colored(chat_color::red1, CHAT_SERVER, flistfull_str, -1); break;
	// The length test above does not rule this out: "= x" has three characters but an empty word.
	case -3: print_list_refusal(chat_color::red1, filter_tooshort_str, notadd_str); break;
	default: print_list_message(chat_color::green1, filter_add_str, argument); break;
	}
	return 1;
}

int cmd_unfilter(char *text, int)
{
	const char *word = skip_leading_white(text);
	size_t n = strlen(word);
	if (n >= 63) {
		print_list_refusal(chat_color::red1, filter_toolong_str, filter_norem_str);
		return 1;
	}
	if (n < 3) {
		print_list_refusal(chat_color::red1, filter_tooshort_str, filter_norem_str);
		return 1;
	}
	// The word must be typed as it was stored, with its wildcards.
	if (remove_word_filter(word) != -1)
		print_list_message(chat_color::green1, filter_rem_str, word);
	else
		print_list_message(chat_color::red1, filter_not_str, word);
	return 1;
}

int cmd_filters(char *, int)
{
	if (word_filter_count == 0) {
		append_chat_text_colored(chat_color::grey1, CHAT_SERVER, filter_none_str, -1);
		return 1;
	}
	std::string list = std::string(filter_cur_str) + ":\n";
	bool any = false;
	for (int i = 0; i < MAX_WORD_FILTERS; i++) {
		const word_filter &f = word_filter_table[i];
		if (!is_shown(f))
			continue;
		list += std::string(f.word) + " = " + f.replacement + ", ";
		any = true;
	}
	// Hidden shared entries count in word_filter_count, so the list can still be empty here;
	// cutting two bytes would then damage the heading instead of a trailing ", ".
	if (any)
		list.resize(list.size() - 2);
	append_chat_text_colored(chat_color::grey1, CHAT_SERVER, list.c_str(), (int)list.size());
	return 1;
}
