// The player's list files in the per-server configuration folder (ignored
// names, filtered words): read whole, and written to a temporary file that
// is then renamed over the old one, so a failed write never loses the list.
// Main thread only.
#ifndef QV_CHAT_LIST_FILE_H
#define QV_CHAT_LIST_FILE_H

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

#endif
