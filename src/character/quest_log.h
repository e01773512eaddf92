// The quest log: the quest texts that non-player characters say, under
// their quest titles ("[Titre]"), kept per character in
// "<datadir><name>_quest.log" (the login name lower-cased with every byte
// outside [a-z0-9_-] made "_"), one received text a line as it came, marks
// included: "#" after "[" (not shown in the dialogue) and "/" before "]"
// (the quest is completed). A text without a title goes under
// "[Qu\xeate Inconnue]". Titles hold at most 91 bytes, texts 1024. Main thread
// only.
#ifndef QV_CHARACTER_QUEST_LOG_H
#define QV_CHARACTER_QUEST_LOG_H

#include <string>
#include <vector>

#define QUEST_TITLE_MAX 91
#define QUEST_TEXT_MAX 1024

struct quest_record
{
	std::string title;              // with its brackets, without the marks
	std::vector<std::string> texts; // oldest first, wrapped with line feeds
	int completed;
};

// Per player: the quests, newest first; the one whose texts are shown (-1
// none).
const std::vector<quest_record> &quest_records();
extern int selected_quest;

// Option (whole run): the window's geometry; its width sets the wrap width.
extern int quest_win_x, quest_win_y, quest_win_len_x, quest_win_len_y;

// Whole run: the quest log tab window, -1 while not created.
extern int questlog_win;
// Fills the quest log tab (questlog_win) once it exists: five titles on top
// (newest first, the chosen one orange, the completed ones green and
// marked done), the chosen quest's texts below, a scroll column for each
// with arrows and a dragged thumb, the mouse wheel over either.
void fill_quest_log_window();
// The same view in a window of its own, "Quest", at the configured place
// and size; when questlog_win exists it is shown and raised instead.
void open_quest_log_window();
// Whether questlog_win is that window of its own (not the tab).
bool quest_log_window_standalone();
// Where the settings file keeps the window: the window of its own while it
// exists, else quest_win_x, quest_win_y.
void quest_log_position(int *x, int *y);

// An NPC_TEXT quest text from its second colour byte on (len <= 0: up to
// its terminator): listed under its title and written to the file; 0 when
// it was dropped (no "]", already listed, or the file cannot be opened).
int add_quest_entry(const char *text, int len);
// Files one text under a title (made when new); 0 when the same text is
// already listed there.
int add_quest_text(const char *title, const char *text, int len, int completed);
// The file name for a login name ("%s_quest.log", made safe), without the
// data folder.
void quest_log_file_name(const char *user, char *out, int size);
// At every login: the list read again from the login name's file; the file
// open for appending is closed, so the next text opens the current name's.
void load_quest_log();
// Shutdown: the entries, and the file closed.
void free_quest_log();

#endif
