#include "character/quest_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/asc.h"
#include "hud/gamewin.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"

// Options.
int quest_win_x = 150;
int quest_win_y = 70;
int quest_win_len_x = 580;
int quest_win_len_y = 350;

// Whole run.
int questlog_win = -1;

// Per player.
int selected_quest = -1;

namespace
{

const char unknown_title[] = "[Qu\xeate Inconnue]";

std::vector<quest_record> quests;
FILE *quest_log_file = nullptr;

std::string quest_log_path()
{
	char name[160];
	quest_log_file_name(username_str, name, sizeof(name));
	return std::string(datadir) + name;
}

// Line feeds put in where a line grows past the window's width in 8-pixel
// characters; a word longer than that is not split.
void wrap_quest_text(std::string &text)
{
	const int width = (quest_win_len_x - 25) / 8;
	size_t break_at = 0;
	int word = 0, line = 0;
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] == ' ') {
			break_at = i;
			word = 1;
		} else {
			word++;
		}
		if (line > width) {
			text[break_at] = '\n';
			line = word;
		} else {
			line++;
		}
	}
}

quest_record &quest_titled(const std::string &title)
{
	for (quest_record &q : quests)
		if (q.title == title)
			return q;
	quests.insert(quests.begin(), quest_record{title, {}, 0});
	if (selected_quest >= 0)
		selected_quest++;
	return quests.front();
}

// A titled text "<colour>[#title/]text" of n bytes: its title without the
// marks, whether it is completed and the text after the title behind the
// colour byte. False without a "]".
bool split_titled(const char *text, size_t n, std::string *title, int *completed, std::string *rest)
{
	const void *close = memchr(text + 1, ']', n - 1);
	if (!close)
		return false;
	size_t end = static_cast<size_t>(static_cast<const char *>(close) - text);
	std::string t(text + 1, end);
	*completed = t.size() >= 2 && t[t.size() - 2] == '/';
	if (*completed)
		t.erase(t.size() - 2, 1);
	if (t.size() >= 2 && t[1] == '#')
		t.erase(1, 1);
	// A title too long for the window's line keeps its start and bracket.
	if (t.size() > QUEST_TITLE_MAX)
		t = t.substr(0, QUEST_TITLE_MAX - 1) + "]";
	*title = t;
	*rest = std::string(1, text[0]) + std::string(text + end + 1, n - end - 1);
	return true;
}

} // namespace

const std::vector<quest_record> &quest_records()
{
	return quests;
}

void quest_log_file_name(const char *user, char *out, int size)
{
	user_file_name("%s_quest.log", user, out, size);
}

int add_quest_text(const char *title, const char *text, int len, int completed)
{
	quest_record &q = quest_titled(title);
	size_t n = len < 1 ? strlen(text) : static_cast<size_t>(len);
	std::string copy(text, std::min<size_t>(n, QUEST_TEXT_MAX));
	wrap_quest_text(copy);
	for (const std::string &t : q.texts)
		if (t == copy)
			return 0;
	q.texts.push_back(copy);
	if (completed)
		q.completed = 1;
	return 1;
}

int add_quest_entry(const char *text, int len)
{
	if (!quest_log_file) {
		quest_log_file = fopen(quest_log_path().c_str(), "ab");
		if (!quest_log_file)
			return 0;
	}
	size_t n = len <= 0 ? strlen(text) : static_cast<size_t>(len);
	if (n < 1)
		return 0;
	if (n > 1 && text[1] == '[') {
		std::string title, rest;
		int completed = 0;
		if (!split_titled(text, n, &title, &completed, &rest) ||
		    !add_quest_text(title.c_str(), rest.data(), static_cast<int>(rest.size()), completed))
			return 0;
		fwrite(text, 1, n, quest_log_file);
	} else {
		if (!add_quest_text(unknown_title, text, static_cast<int>(n), 0))
			return 0;
		fputc(text[0], quest_log_file);
		fputs(unknown_title, quest_log_file);
		fwrite(text + 1, 1, n - 1, quest_log_file);
	}
	fputc('\n', quest_log_file);
	return 1;
}

void load_quest_log()
{
	quests.clear();
	selected_quest = -1;
	// The stream was named for the character of its first text.
	if (quest_log_file) {
		fclose(quest_log_file);
		quest_log_file = nullptr;
	}
	FILE *f = fopen(quest_log_path().c_str(), "rb");
	if (!f)
		return;
	char line[1000];
	while (fgets(line, sizeof(line), f)) {
		size_t n = strlen(line);
		if (n > 0 && line[n - 1] == '\n')
			n--;
		if (n == 0)
			continue;
		std::string title, rest;
		int completed = 0;
		if (n > 1 && line[1] == '[') {
			if (split_titled(line, n, &title, &completed, &rest))
				add_quest_text(title.c_str(), rest.data(), static_cast<int>(rest.size()), completed);
		} else {
			add_quest_text(unknown_title, line, static_cast<int>(n), 0);
		}
	}
	fclose(f);
	if (!quests.empty())
		selected_quest = 0;
}

void free_quest_log()
{
	quests.clear();
	selected_quest = -1;
	if (quest_log_file) {
		fclose(quest_log_file);
		quest_log_file = nullptr;
	}
}

// The tab stays empty until the window's own content exists.
void fill_quest_log_window()
{
}
