// The encyclopedia: illustrated pages read at start-up from the language
// folder ("Encyclopedia/index.xml" names categories, each category file
// holds pages of positioned text runs, links and pictures) into one page
// table that the encyclopedia tab, the help tab and the skills tab share.
//
// Reading: every element of a category file is handled in document order,
// names compared without regard to case, numbers read as atoi/atof read
// them, texts converted from UTF-8 to ISO-8859-1. The cursor, the font
// size, the colour and the picture parameters carry over from one element,
// page and file to the next. At most ENC_MAX_PAGES pages and
// ENC_MAX_CATEGORIES category names; what passes them is logged and left.
//
// The encyclopedia tab opens on the first page, follows links, keeps a
// history of 20 pages, searches the titles of the links that lead from the
// page "index" and keeps up to 10 bookmarks; its searchable titles are
// worked out when the tab is set up. The help tab (books/help.h) draws its
// pages with the same page view. Main thread only.
#ifndef QV_BOOKS_ENCYCLOPEDIA_H
#define QV_BOOKS_ENCYCLOPEDIA_H

#include <cstdint>
#include <string>
#include <vector>

#include "books/input_popup.h"
#include "gui/qvwindows.h"

#define ENC_MAX_PAGES 2000
#define ENC_MAX_CATEGORIES 100
#define ENC_HISTORY_SIZE 20
#define ENC_MAX_BOOKMARKS 10
#define ENC_MAX_RESULTS 25

struct window_record;

// A text run, or a link when it has a target (a page name or an
// "http://" address).
struct enc_text {
	int x, y;
	int big; // 1: big font (18 px lines, 11 px characters), 0: small (15, 8)
	float r, g, b;
	std::string text;
	std::string target;
	bool is_link;
};

struct enc_image {
	int texture;
	int left, top, right, bottom;
	uint8_t mouseover; // drawn only in place of the image before it, under the pointer
	float u_start, v_start, u_end, v_end;
};

struct enc_page {
	std::string name; // found without regard to case
	std::vector<enc_text> texts;
	std::vector<enc_image> images;
	int length; // the greatest y the reading reached: the scroll length
};

// A link with both a title and a target, and the page that holds it.
struct enc_link {
	std::string target;
	std::string title;
	int page;
};

// A searchable title: the page it opens, the title as shown, the special
// page it is reached from.
struct enc_search_item {
	std::string target;
	std::string title;
	int root;
};

// Whole run, filled by load_encyclopedia_file: the pages from index 0 in
// reading order, enc_last_page the last one (-1 when none).
extern enc_page enc_pages[ENC_MAX_PAGES];
extern int enc_last_page;
extern std::vector<std::string> enc_categories;
// The links read since the last load, until the searchable titles are
// worked out from them.
extern std::vector<enc_link> enc_links;
// Set up with the encyclopedia tab.
extern std::vector<enc_search_item> enc_search_items;
extern int enc_help_page, enc_skills_page, enc_index_page;

// Start-up: reads the index file at `path` and its categories; an index
// that cannot be read changes nothing. Every history is cleared.
void load_encyclopedia_file(const char *path);
// Frees the pages, the categories, the links, the searchable titles with
// the bookmarks and search results that point into them, and the last
// search text; at shutdown and before a reload.
void free_encyclopedia();
// The console's reload: hides the help window, frees and reads the index
// of the current language again, then opens the encyclopedia tab.
void reload_encyclopedia();
int cmd_reload_encyclopedia(char *text, int len);

// The page of that name (without regard to case), -1 when none.
int find_enc_page(const char *name);
// The searchable titles worked out from enc_links with these special pages
// (-1 for a missing one); the links themselves are left.
std::vector<enc_search_item> build_search_items(const std::vector<enc_link> &links, int help_page,
						int skills_page, int index_page);

// One window that shows pages: its history of ENC_HISTORY_SIZE pages
// {page, scroll position} and its home. Shared by the encyclopedia and the
// help tab.
struct enc_history_entry {
	int page;
	int scroll;
};
struct page_view {
	int window_id;
	uint32_t scroll_id;
	int current_page; // out of the table: an empty page
	int home_page;
	enc_history_entry history[ENC_HISTORY_SIZE];
	int history_pos;
	int history_last;
};
void reset_page_view_history(page_view *view);
// Adds the scroll bar at the right edge, sized for the current page.
void add_page_scroll_bar(page_view *view, window_record *win);
// Opening with history (a followed link, home); without it (the index
// line, a bookmark, a search result: scroll position 0).
void open_page_with_history(page_view *view, int page);
void show_page(page_view *view, int page);
void history_back(page_view *view);
void history_forward(page_view *view);
void history_home(page_view *view);
int draw_page_view(page_view *view, window_record *win);
// Every click is taken.
int click_page_view(page_view *view, window_record *win, int mx, int my, uint32_t flags);

// A tab that opens on the page of a given name (its home, the history's
// first entry; none: an empty page) and looks it up again at its next
// drawing once the pages were read anew. The help and skills tabs.
struct home_page_tab {
	page_view *view;
	const char *home_name;
	bool find_home;
};
// The tab's window exists: its view, home, handlers and scroll bar.
void fill_home_page_tab(home_page_tab *tab, int window_id, window_plain_handler display,
			window_click_handler click);
// The pages are read again: history and home forgotten; a tab window that
// exists finds its home when next drawn.
void forget_home_page(home_page_tab *tab, int window_id);
int draw_home_page_tab(home_page_tab *tab, window_record *win);

// Whole run: the encyclopedia tab window, -1 while not created, and its view.
extern int encyclopedia_win;
extern page_view encyclopedia_view;
// The bookmarks (indexes into enc_search_items) and the last search.
extern std::vector<int> enc_bookmarks;
extern std::vector<int> enc_results;
extern std::string enc_last_search;
extern int enc_menu_id;
extern int enc_results_menu_id;
extern input_popup enc_search_popup;
// Fills the encyclopedia tab (encyclopedia_win) once it exists.
void init_encyclopedia_window();
// Searches the titles for `text` (without regard to case): one result
// opens its page, several open a menu of them at the pointer.
void encyclopedia_search(const char *text);
// The actions of the tab's context menu, by line.
int encyclopedia_menu_choice(window_record *win, int widget_id, int mx, int my, int option);
void encyclopedia_menu_pre_open(window_record *win, int widget_id, int mx, int my, window_record *menu);

#endif
