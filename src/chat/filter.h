// The word filter: words the player does not want to read in received text
// are replaced ("smeg" unless the entry names a replacement). A word may
// start and/or end with the wildcard '*'. Filled at start-up from the
// player's local_filters.txt and the shared global_filters.txt, changed by
// the console commands, which rewrite the player's file. Main thread only.
#ifndef QV_CHAT_FILTER_H
#define QV_CHAT_FILTER_H

#include <cstdint>

// Option: the global list is used too.
extern int use_global_filters;
// Option: a line all in capitals is shown in lower case.
extern int caps_filter;

const int MAX_WORD_FILTERS = 1000;

struct word_filter {
	char word[64];	       // as written, wildcards included
	int word_length;       // 0: a free slot
	char replacement[64];
	int replacement_length;
	uint8_t kind;  // 0 whole word, 1 "*end", 2 "start*", 3 "*inside*"
	uint8_t local; // from the player's own list
};

// Whole run.
extern word_filter word_filter_table[MAX_WORD_FILTERS];
extern int word_filter_count;

// Empties the table and reads the player's list, then the shared one when
// use_global_filters.
void load_all_filters();
// Reads one list file ("word = replacement" lines).
void load_filters_list(const char *name, int local, int shared);
// argument: "word", "word = replacement" or "word =". 1 added, -1 already
// there, -2 the table is full, -3 refused (a word no longer than its
// wildcards). save: appended to the player's file.
int add_word_filter(const char *argument, int local, int save);
// 1 removed, -1 not there.
int remove_word_filter(const char *word);
// The first shown entry matching the word that starts at s, or -1.
int find_word_filter(const char *s);
// Lower-cases a shouted line and replaces the filtered words of the line p
// (len bytes, terminated, in a buffer of size bytes); returns its length.
int filter_received_text(char *p, int len, int size);

// The console commands "filter", "unfilter" and "filters"; return 1.
int cmd_filter(char *text, int len);
int cmd_unfilter(char *text, int len);
int cmd_filters(char *text, int len);

#endif
