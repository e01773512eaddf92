// The player's list files in the per-server configuration folder (ignored
// names, filtered words): read whole, and written to a temporary file that
// is then renamed over the old one, so a failed write never loses the list.
// Also the messages their commands print. Main thread only.
#ifndef QV_CHAT_LIST_FILE_H
#define QV_CHAT_LIST_FILE_H

#include <cstdint>
#include <string>

// The whole file: the player's own from the configuration folder, a shared
// one as open_file_config finds it. 0: missing or empty (quietly); -1: a
// short read (logged with `who`); 1: read.
int read_list_file(const char *name, int shared, const char *who, std::string *content);
// Replaces the file with `content`. 1 on success; 0 logged as
// "Error: Can't open file \"name\": reason".
int write_list_file(const char *name, const std::string &content);
// Adds `line` after the file's present content (the same way).
int append_list_file(const char *name, const std::string &line);

// The messages of the list commands, on the server channel: two texts
// joined by a blank ("too short" + "not added"), or a text with one "%s".
void print_list_refusal(uint8_t colour, const char *first, const char *second);
void print_list_message(uint8_t colour, const char *format, const char *text);
// The argument of a command after its leading white space.
const char *skip_leading_white(const char *text);

#endif
