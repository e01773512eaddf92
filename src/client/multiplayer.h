// Sending to the server: the client's messages, framed and queued for the
// connection. So far only the walking option that decides whether a far
// walk goes through the path finder. Main thread only.
#ifndef QV_CLIENT_MULTIPLAYER_H
#define QV_CLIENT_MULTIPLAYER_H

// Option (whole run): a walk to a cell more than 2 cells away goes through
// the path finder instead of a plain MOVE_TO.
extern int always_pathfinding;

// Per connection: the socket to the game server, null while disconnected.
// my_tcp_send queues one client message (type byte first); returns the
// bytes queued, 0 when there is no connection.
#include <SDL/SDL_net.h>
#include <cstdint>
extern TCPsocket server_socket;
int my_tcp_send(TCPsocket socket, const uint8_t *message, int length);

#endif
