// Sending to the server: the client's messages, framed and queued for the
// connection. So far only the walking option that decides whether a far
// walk goes through the path finder. Main thread only.
#ifndef QV_CLIENT_MULTIPLAYER_H
#define QV_CLIENT_MULTIPLAYER_H

// Option (whole run): a walk to a cell more than 2 cells away goes through
// the path finder instead of a plain MOVE_TO.
extern int always_pathfinding;

// Drops the connection from the main thread (the map change falls back to
// the built-in empty map): the receive thread parks, and the socket is
// closed by the next connect_to_server, never under the thread.
void drop_server_connection();

#endif
