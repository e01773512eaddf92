// The server list "servers.lst" and the chosen server profile, whose folder
// name places the per-server configuration folder.
#ifndef QV_CLIENT_SERVERS_H
#define QV_CLIENT_SERVERS_H

// The chosen profile's folder name, or "" while none is chosen.
const char *get_server_dir();

// The chosen profile's name as the player knows it, or "<unset>".
const char *get_server_name();

#endif
