// The server list "servers.lst" and the chosen server profile. Each profile
// names a server (host and port) and the folder of its own configuration
// (ini file, settings file, per-character files, logs) under the user's
// configuration base.
//
// The list is read once at start-up, before the ini file (which lives in the
// chosen profile's folder); the profile is named by the last program
// argument, else "main", and stays fixed for the run. Lines: a '#' starts a
// comment, empty lines are skipped; five fields (name, folder, host, port,
// description) separated by runs of blanks or tabs, the description being
// the rest of the line. Every field is cut to its size. An invalid line ends
// the reading (the profiles before it stay); a missing, empty or unreadable
// file, an 11th profile and a profile not found end the program with code 1.
// Main thread only.
#ifndef QV_CLIENT_SERVERS_H
#define QV_CLIENT_SERVERS_H

#include <cstddef>

const int MAX_SERVER_PROFILES = 10;

struct server_profile {
	char name[20];        // compared without regard to case
	char dir[20];         // folder under the configuration base
	char host[60];
	int port;
	char description[100];
};

// Whole run: filled by load_server_list; the chosen one's index is -1
// until select_server_profile.
extern server_profile servers[MAX_SERVER_PROFILES];
extern int num_servers;
extern int cur_server;

// Reads the list (the copy in the configuration base first, else the path as
// given); ends the program with code 1 on the fatal errors above.
void load_server_list(const char *path);
// Fills the table from the list's bytes (`path` names it in the log); -1
// when an 11th profile begins, else 0. Never ends the program.
int parse_server_list(const char *data, size_t size, const char *path);
// Chooses the profile (falling back to "main"), hands its host and port to
// the connection and seeds a new profile's folder with the main profile's
// ini file; ends the program with code 1 when neither profile exists.
void select_server_profile();
// Index of the profile of that name (case-insensitive), -1 when none.
int find_server_profile(const char *name);
// The chosen profile's folder name, or "" while none is chosen.
const char *get_server_dir();
// The chosen profile's name, or "<unset>".
const char *get_server_name();

#endif
