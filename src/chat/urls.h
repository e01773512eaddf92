// The links seen in received text and their opening. Every link found is
// kept in seen_urls (newest first, at most MAX_URLS; the oldest goes), with
// how often it was seen and whether the player opened it; the console
// command "url" lists, opens and clears them, the URL tab of the
// information window shows them. A link is opened only when it is an http,
// https or ftp address or begins with "www." (opened as http); it goes to
// the program of the `browser` option (words split as the console splits
// them, quotes grouping) as the last argument, or to xdg-open when the
// option is empty, always from an argument vector on a short-lived thread
// of its own ("web_link"), never through a shell. The list and the tab
// belong to the main thread.
#ifndef QV_CHAT_URLS_H
#define QV_CHAT_URLS_H

#include <string>
#include <vector>

#include "base/list.h"

const int MAX_URLS = 100;

struct url_entry {
	int seen_count;
	int visited;
	char *text;
};

// Option (whole run): the command that opens a link; empty: xdg-open.
extern char browser[71];

// Whole run: the links (url_entry data), newest first; their number; the
// one last added or seen again (null when empty); url_count when the
// player last went away.
extern list_node *seen_urls;
extern int url_count;
extern list_node *current_url;
extern int urls_at_afk;

// Adds every link of the text (len bytes) to the list.
void find_urls_in_text(const char *text, int len);
// Unlinks and frees one entry (null: nothing).
void remove_url_entry(list_node *node);
// Forgets every link seen.
void clear_url_list();
// The away summary counts the links added while away.
void mark_afk_urls();
int count_afk_urls();

// The link to open for a text: "www." links get "http://" in front; false
// (and a log line) for anything that is not an http, https, ftp or www.
// link, e.g. one beginning with '-' that a browser would take as an option.
bool openable_link(const char *url, std::string *link);
// The argument vector that opens the link: the browser option's words,
// then the link; xdg-open and the link when the option is empty.
std::vector<std::string> link_command(const char *browser_option, const std::string &link);
// Opens a link (see above); refused links are only logged.
void open_web_link(const char *url);
// Opens current_url and marks it visited (the hot key).
void open_last_url();

// The console commands "url" ([number | clear]) and "open_url" (a link);
// return 1.
int cmd_url(char *text, int len);
int cmd_open_url(char *text, int len);

// Whole run: the URL list tab window, -1 while not created.
extern int url_win;
// Fills the URL list tab (url_win) of the information window.
void init_url_window();

#endif
