/*
 * Keeps the numbered alias texts in a table of allocated byte runs and turns a typed number into
 * the line it stands for. parse_alias_index is the common front end: the file loader, the two
 * binding commands and the runner each hand it a handler that receives the index and the rest of
 * the text. run_alias expands the text and gives it to process_typed_line, which may lead back
 * into run_alias; alias_expanding and alias_visited carry the chain's state across those nested
 * calls. Binding and unbinding by command rewrite the file from the table.
 */
#include "chat/aliases.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/input_field.h"
#include "chat/list_file.h"
#include "client/main.h"
#include "text/translate.h"

const char alias_file_name[] = "alias.ini";

// Whole run.
char *alias_text[MAX_ALIASES];
int alias_length[MAX_ALIASES];
int alias_expanding = 0;
int alias_visited[MAX_ALIASES];

namespace
{
// The listing cuts each line here.
const int max_listed_line = 133;

void print_orange(const char *text)
{
	append_chat_text_colored(chat_color::orange1, CHAT_SERVER, text, -1);
}

void bind_alias(int index, const std::string &bytes)
{
	// The extra byte keeps the request above zero for an empty text, so a bound alias has a
	// non-null pointer. The old text is freed after the allocation succeeded, so a failed one
	// leaves the binding as it was.
	char *copy = static_cast<char *>(malloc(bytes.size() + 1));
	if (!copy) {
		LOG_ERROR("Cannot allocate buffer %d\n", (int)bytes.size());
		return;
	}
	memcpy(copy, bytes.data(), bytes.size());
	free(alias_text[index]);
	alias_text[index] = copy;
	alias_length[index] = (int)bytes.size();
}

void unbind_alias(int index)
{
	free(alias_text[index]);
	alias_text[index] = nullptr;
	alias_length[index] = 0;
}

bool is_octal(char c)
{
	return c >= '0' && c <= '7';
}

// Decodes one line's text; false for an invalid escape.
bool decode_alias_escapes(const char *text, int len, std::string *out)
{
	out->clear();
	for (int i = 0; i < len; i++) {
		if (text[i] != '\\') {
			*out += text[i];
			continue;
		}
		int left = len - i - 1;
		if (left == 0)
			return true; // cut short: dropped
		if (text[i + 1] == '\\') {
			*out += '\\';
			i++;
			continue;
		}
		int digits = 0;
		while (digits < 3 && digits < left && is_octal(text[i + 1 + digits]))
			digits++;
		if (digits < 3 && digits == left && digits > 0)
			return true; // cut short: dropped
		if (digits < 3)
			return false;
		// "\351" gives 3 * 64 + 5 * 8 + 1 = 233. Three octal digits reach 511, so values above 255
		// are refused; "\377" is the largest accepted.
		int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
		if (value > 255)
			return false;
		*out += (char)value;
		// Stops on the last digit; the loop's own step moves past it.
		i += 3;
	}
	return true;
}

// The text being loaded: the handler of parse_alias_index has no other way in.
int define_alias_from_file(int index, const char *rest, int rest_len)
{
	std::string bytes;
	// The -1 travels back through parse_alias_index and ends the load; this line's alias is not
	// bound.
	if (!decode_alias_escapes(rest, rest_len, &bytes))
		return -1;
	bind_alias(index, bytes);
	return 0;
}

void save_text_aliases()
{
	write_list_file(alias_file_name, format_text_aliases());
}

int bind_typed_alias(int index, const char *rest, int rest_len)
{
	char line[256];
	if (rest_len > MAX_ALIAS_TEXT) {
		safe_snprintf(line, sizeof(line), "Alias %d trop long (%d d\xe9passe la longueur maximum de %d).", index,
			      rest_len, MAX_ALIAS_TEXT);
		append_chat_text_colored(chat_color::red1, CHAT_SERVER, line, -1);
		return 0;
	}
	// Read before bind_alias, which would make the pointer non-null.
	bool was_bound = alias_text[index] != nullptr;
	std::string text(rest, (size_t)rest_len);
	bind_alias(index, text);
	save_text_aliases();
	safe_snprintf(line, sizeof(line), "Alias %d %s est '%s'", index, was_bound ? "reli\xe9 \xe0 :" : "li\xe9 \xe0 :",
		      text.c_str());
	print_orange(line);
	return 0;
}

int unbind_typed_alias(int index, const char *, int)
{
	char line[64];
	if (!alias_text[index]) {
		safe_snprintf(line, sizeof(line), "Alias %d %s", index, "n'est pas li\xe9");
	} else {
		unbind_alias(index);
		// The file is rewritten, so the alias stays unbound at the next start.
		save_text_aliases();
		safe_snprintf(line, sizeof(line), "Alias %d %s", index, "d\xe9li\xe9");
	}
	print_orange(line);
	return 0;
}

int run_alias_with(int index, const char *rest, int rest_len)
{
	// rest comes as a pointer with a length; the copy supplies the terminator that run_alias's
	// parameter text needs.
	return run_alias(index, std::string(rest, (size_t)rest_len).c_str());
}

// Owns the split words; the destructor frees them on each of expand_alias's return paths.
struct word_list {
	char **words = nullptr;
	int count = -1; // not split yet
	~word_list() { free_word_list(words); }
};
} // namespace

int parse_alias_index(const char *text, int len, alias_index_handler handler)
{
	int digits = 0;
	while (digits < len && isdigit((unsigned char)text[digits])) {
		// A third digit is refused, so handlers get 0 to 99 and may index the MAX_ALIASES arrays
		// without a check.
		if (++digits > 2)
			return -1;
	}
	if (digits < len && !isspace((unsigned char)text[digits]))
		return -1;
	int index = 0;
	// "42 hi" gives 4, then 42, and the handler gets "hi".
	for (int i = 0; i < digits; i++)
		index = index * 10 + (text[i] - '0');
	int rest = digits;
	while (rest < len && isspace((unsigned char)text[rest]))
		rest++;
	return handler(index, text + rest, len - rest);
}

int load_text_aliases_from(const std::string &content)
{
	size_t start = 0;
	while (start < content.size()) {
		size_t end = content.find('\n', start);
		if (end == std::string::npos)
			end = content.size();
		std::string line = content.substr(start, end - start);
		// A carriage return and what follows it are cut, so files with CR LF line ends load too.
		size_t cr = line.find('\r');
		if (cr != std::string::npos)
			line.resize(cr);
		LOG_DEBUG("Line %s", line.c_str());
		if (parse_alias_index(line.c_str(), (int)line.size(), define_alias_from_file) < 0) {
			LOG_ERROR("%s: %s \"%s\"\n", reg_error_str, "Invalid line read in file ", alias_file_name);
			return -1;
		}
		LOG_DEBUG("Loaded alias from %s", line.c_str());
		start = end + 1;
	}
	return 0;
}

int load_text_aliases()
{
	LOG_DEBUG("Loading aliases");
	// The table is emptied before the file is read, so a missing file leaves no alias bound.
	free_text_aliases();
	std::string content;
	if (read_list_file(alias_file_name, 0, "alias", &content) <= 0) {
		LOG_DEBUG("%s: %s \"%s\"\n", reg_error_str, cant_open_file, alias_file_name);
		return -1;
	}
	return load_text_aliases_from(content);
}

std::string format_text_aliases()
{
	std::string out;
	for (int i = 0; i < MAX_ALIASES; i++) {
		if (!alias_text[i])
			continue;
		out += std::to_string(i) + " ";
		for (int j = 0; j < alias_length[i]; j++) {
			unsigned char c = (unsigned char)alias_text[i][j];
			char escape[8];
			if (c == '\\') {
				out += "\\\\";
			} else if (c < 32 || c >= 128) {
				// Byte 233 becomes "\351". The three fixed digits keep a following digit apart:
				// byte 1 and the character 2 are written as "\0012" and read back as those two.
				snprintf(escape, sizeof(escape), "\\%03o", c);
				out += escape;
			} else {
				out += (char)c;
			}
		}
		out += '\n';
	}
	return out;
}

void free_text_aliases()
{
	for (int i = 0; i < MAX_ALIASES; i++)
		unbind_alias(i);
}

int run_numbered_alias(const char *text, int len)
{
	return parse_alias_index(text, len, run_alias_with);
}

bool expand_alias(const char *params, const char *bytes, int len, std::string *out)
{
	out->clear();
	word_list words;
	bool dollar = false;
	for (int i = 0; i < len; i++) {
		char c = bytes[i];
		if (!dollar) {
			if (c == '$')
				dollar = true;
			else
				*out += c;
			continue;
		}
		dollar = false;
		if (c == '$') {
			*out += '$';
		} else if (isdigit((unsigned char)c)) {
			// The parameters are split at the first "$" digit met, so an alias without one runs
			// with no parameters given.
			if (words.count < 0) {
				std::string copy = params ? params : "";
				words.count = split_quoted_words(&copy[0], &words.words);
			}
			if (words.count <= 0) {
				print_orange("L'alias requiert des param\xe8tres, mais aucun n'est donn\xe9");
				return false;
			}
			// Words count from 0: with two words "$1" is the last valid one and "$2" fails.
			if (c - '0' >= words.count) {
				print_orange("L'alias requiert plus de param\xe8tres que donn\xe9s");
				return false;
			}
			*out += words.words[c - '0'];
		} else {
			print_orange("S\xe9quence invalide trouv\xe9"
				     "e");
			LOG_DEBUG("Invalid sequence");
			return false;
		}
	}
	return true;
}

int run_alias(int index, const char *params)
{
	if (index < 0 || index >= MAX_ALIASES)
		return 0;
	// The outermost call starts with no alias marked. If alias 5 runs "#5", the nested call finds
	// it marked, prints the error and runs nothing.
	if (!alias_expanding) {
		memset(alias_visited, 0, sizeof(alias_visited));
	} else if (alias_visited[index]) {
		alias_expanding = 0;
		append_chat_text_colored(chat_color::red2, CHAT_SERVER,
					 "Erreur, tu as un alias r\xe9"
					 "cursif ind\xe9"
					 "finiment",
					 -1);
		return 0;
	}
	alias_expanding = 1;
	alias_visited[index] = 1;
	std::string line;
	if (!alias_text[index]) {
		char message[64];
		safe_snprintf(message, sizeof(message), "Alias invalide #%d", index);
		print_orange(message);
	} else if (expand_alias(params, alias_text[index], alias_length[index], &line)) {
		LOG_DEBUG("Finished, text is '%s', len %d\n", line.c_str(), (int)line.size());
		// line is a separate copy, so a command in it may rebind or unbind this very alias while
		// it runs.
		process_typed_line(&line[0], (int)line.size());
	}
	alias_expanding = 0;
	return 0;
}

int cmd_alias(char *text, int len)
{
	if (len <= 0 || !isspace((unsigned char)text[0])) {
		print_orange("Syntaxe invalide.");
		return 1;
	}
	while (len > 0 && isspace((unsigned char)*text)) {
		text++;
		len--;
	}
	parse_alias_index(text, len, bind_typed_alias);
	return 1;
}

int cmd_unalias(char *text, int len)
{
	while (len > 0 && isspace((unsigned char)*text)) {
		text++;
		len--;
	}
	parse_alias_index(text, len, unbind_typed_alias);
	return 1;
}

int cmd_list_aliases(char *, int)
{
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, "Liste des alias actuels :", -1);
	for (int i = 0; i < MAX_ALIASES; i++) {
		if (!alias_text[i])
			continue;
		// The stored length is needed because the text has no terminator; the limit below counts
		// the number in front too.
		std::string line = "#" + std::to_string(i) + " " + std::string(alias_text[i], (size_t)alias_length[i]);
		if ((int)line.size() > max_listed_line)
			line.resize(max_listed_line);
		print_orange(line.c_str());
	}
	return 1;
}
