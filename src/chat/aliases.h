// Text aliases: MAX_ALIASES numbered snippets the player binds with the
// console command "alias" and runs by typing the command character and the
// number ("#5 Bob"): "$0".."$9" in the text become the parameter words
// (quotes group), "$$" a dollar sign, and the result goes to
// process_typed_line as if typed, so an alias may run other aliases; an
// alias met twice in one chain stops it. The aliases live in the player's
// "alias.ini" (one "index text" per line, backslash escapes "\\" and "\ooo"
// for bytes below 32 and from 128 up), read at start-up and rewritten
// through a temporary file whenever an alias is bound or unbound. Main
// thread only.
#ifndef QV_CHAT_ALIASES_H
#define QV_CHAT_ALIASES_H

#include <string>

const int MAX_ALIASES = 100;
// The longest text the alias command binds.
const int MAX_ALIAS_TEXT = 128;
extern const char alias_file_name[];

// Whole run: each alias's bytes (no terminator), null when unbound; their
// lengths (0: bound to the empty text).
extern char *alias_text[MAX_ALIASES];
extern int alias_length[MAX_ALIASES];
// Whole run: 1 while an alias runs; the aliases run in the present chain.
extern int alias_expanding;
extern int alias_visited[MAX_ALIASES];

typedef int (*alias_index_handler)(int index, const char *rest, int rest_len);
// Reads the index (one or two digits, none: 0) at the start of text, which
// must be followed by white space or the end, and calls the handler with
// the index and the text after the white space; -1 for a bad index.
int parse_alias_index(const char *text, int len, alias_index_handler handler);

// Start-up: reads alias.ini; stops at the first bad line (those before stay
// bound). 0, or -1 when the file is missing, empty or stopped early.
int load_text_aliases();
// Reads alias.ini's content (the same rules); the fuzz target's entry.
int load_text_aliases_from(const std::string &content);
// alias.ini's content for the aliases bound now.
std::string format_text_aliases();
// Forgets every alias (shutdown and tests).
void free_text_aliases();

// The console's "#<digits> ...": -1 when the text does not start with an
// alias index (the command table is tried), else handled.
int run_numbered_alias(const char *text, int len);
// Runs one alias with its parameter text; returns 0.
int run_alias(int index, const char *params);
// The alias's text with the parameters in place; false (the error printed)
// when a parameter is missing or a "$" sequence is invalid.
bool expand_alias(const char *params, const char *bytes, int len, std::string *out);

// The console commands "alias", "unalias" and "liste_alias"; return 1.
int cmd_alias(char *text, int len);
int cmd_unalias(char *text, int len);
int cmd_list_aliases(char *text, int len);

#endif
