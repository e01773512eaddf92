#include "chat/urls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "client/main.h"
#include "config/translate.h"
#include "platform/process.h"

// Option.
char browser[71] = "";

// Whole run.
list_node *seen_urls = nullptr;
int url_count = 0;
list_node *current_url = nullptr;
int urls_at_afk = 0;
int url_win = -1;

namespace
{
const char *const link_starts[] = {"http://", "https://", "ftp://", "www."};
const char http_prefix[] = "http://";

url_entry *entry_of(list_node *node)
{
	return static_cast<url_entry *>(node->data);
}

void free_url_entry(void *data)
{
	url_entry *entry = static_cast<url_entry *>(data);
	if (!entry)
		return;
	free(entry->text);
	free(entry);
}

// Bytes that end a link: what cannot be part of an address in chat text.
bool ends_link(unsigned char c)
{
	return c == '\0' || c == '\n' || c == ' ' || c == '<' || c == '>' || c == '|' || c == '"' || c == '\'' ||
	       c == ';' || c == '\\' || c == ']' || c == '`' || c >= 128;
}

bool starts_with_folded(const char *text, int len, const char *prefix)
{
	int n = (int)strlen(prefix);
	return len >= n && my_strncompare(text, prefix, (size_t)n);
}

// The position of the earliest link start at or after `from`, or -1.
int find_link_start(const char *text, int len, int from)
{
	for (int i = from; i < len; i++)
		for (const char *start : link_starts)
			if (starts_with_folded(text + i, len - i, start))
				return i;
	return -1;
}

list_node *find_url_node(const char *text)
{
	for (list_node *node = seen_urls; node; node = node->next)
		if (strcmp(entry_of(node)->text, text) == 0)
			return node;
	return nullptr;
}

list_node *oldest_url_node()
{
	list_node *node = seen_urls;
	while (node && node->next)
		node = node->next;
	return node;
}

void add_seen_url(const std::string &text)
{
	list_node *known = find_url_node(text.c_str());
	if (known) {
		entry_of(known)->seen_count++;
		current_url = known;
		return;
	}
	if (url_count >= MAX_URLS)
		remove_url_entry(oldest_url_node());
	url_entry *entry = static_cast<url_entry *>(calloc(1, sizeof(url_entry)));
	char *copy = strdup(text.c_str());
	if (!entry || !copy || !list_push_data(&seen_urls, entry)) {
		free(entry);
		free(copy);
		LOG_ERROR("No room for the link \"%s\"\n", text.c_str());
		return;
	}
	entry->seen_count = 1;
	entry->text = copy;
	current_url = seen_urls;
	url_count++;
}

const char *visited_text(const url_entry *entry)
{
	return entry->visited ? "visit\xe9" : "non visit\xe9";
}

void open_url_entry(list_node *node)
{
	if (!node)
		return;
	open_web_link(entry_of(node)->text);
	entry_of(node)->visited = 1;
}

void print_url_listing()
{
	append_chat_text_colored(chat_color::green2, CHAT_SERVER, url_list_str, -1);
	int number = 1;
	for (list_node *node = oldest_url_node(); node; node = node->prev, number++) {
		const url_entry *entry = entry_of(node);
		char line[512];
		safe_snprintf(line, sizeof(line), "%c %d) %s (vu %d fois) (%s)", node == current_url ? '>' : ' ',
			      number, entry->text, entry->seen_count, visited_text(entry));
		append_chat_text_colored(number % 2 ? chat_color::grey1 : chat_color::grey2, CHAT_SERVER, line, -1);
	}
}

// The thread of one opening: it owns its argument vector.
void run_link_command(std::vector<std::string> words)
{
	init_thread_log("web_link");
	std::vector<char *> argv;
	for (std::string &word : words)
		argv.push_back(&word[0]);
	argv.push_back(nullptr);
	if (run_program_and_wait(argv.data()) < 0)
		LOG_WARNING("Could not start \"%s\" for a link\n", argv[0]);
}
} // namespace

void find_urls_in_text(const char *text, int len)
{
	int pos = 0;
	while (pos < len) {
		int start = find_link_start(text, len, pos);
		if (start < 0)
			return;
		int end = start;
		while (end < len && !ends_link((unsigned char)text[end]))
			end++;
		std::string link(text + start, (size_t)(end - start));
		// Only the lower-case form is taken for a bare host name.
		if (link.compare(0, 4, "www.") == 0)
			link.insert(0, http_prefix);
		add_seen_url(link);
		pos = end;
	}
}

void remove_url_entry(list_node *node)
{
	if (!node || !seen_urls)
		return;
	if (node == current_url)
		current_url = node->prev ? node->prev : node->next;
	list_remove_node(&seen_urls, node, free_url_entry);
	if (url_count > 0)
		url_count--;
}

void clear_url_list()
{
	list_destroy_with(seen_urls, free_url_entry);
	seen_urls = nullptr;
	current_url = nullptr;
	url_count = 0;
	urls_at_afk = 0;
}

void mark_afk_urls()
{
	urls_at_afk = url_count;
}

int count_afk_urls()
{
	return url_count - urls_at_afk;
}

bool openable_link(const char *url, std::string *link)
{
	if (!url || url[0] == '-') {
		LOG_WARNING("Link refused: \"%s\"\n", url ? url : "");
		return false;
	}
	int len = (int)strlen(url);
	for (const char *start : link_starts) {
		if (!starts_with_folded(url, len, start) || len == (int)strlen(start))
			continue;
		*link = url;
		if (start == link_starts[3])
			link->insert(0, http_prefix);
		return true;
	}
	LOG_WARNING("Link refused: \"%s\"\n", url);
	return false;
}

std::vector<std::string> link_command(const char *browser_option, const std::string &link)
{
	std::vector<std::string> words;
	std::string option = browser_option ? browser_option : "";
	char **split = nullptr;
	if (!option.empty()) {
		int count = split_quoted_words(&option[0], &split);
		for (int i = 0; i < count; i++)
			if (split[i][0])
				words.push_back(split[i]);
		free_word_list(split);
	}
	if (words.empty())
		words.push_back("xdg-open");
	words.push_back(link);
	return words;
}

void open_web_link(const char *url)
{
	std::string link;
	if (!openable_link(url, &link))
		return;
	std::thread(run_link_command, link_command(browser, link)).detach();
}

void open_last_url()
{
	open_url_entry(current_url);
}

int cmd_url(char *text, int)
{
	if (!seen_urls) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, no_urls_str, -1);
		return 1;
	}
	while (*text == ' ')
		text++;
	if (*text == '\0') {
		print_url_listing();
		return 1;
	}
	if (my_strcompare(text, clear_url_str)) {
		clear_url_list();
		return 1;
	}
	int number = atoi(text);
	if (number < 1 || number > url_count) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, invalid_url_str, -1);
		return 1;
	}
	list_node *node = oldest_url_node();
	for (int i = 1; i < number && node; i++)
		node = node->prev;
	open_url_entry(node);
	return 1;
}

int cmd_open_url(char *text, int)
{
	while (*text == ' ')
		text++;
	if (*text)
		open_web_link(text);
	return 1;
}

// The tab stays empty until the window's own content exists.
void init_url_window()
{
}
