// Sending to the server: the client's messages, framed and queued for the
// connection. So far the walking option that decides whether a far walk
// goes through the path finder, and the one send function, which drops
// every message while there is no connection. Main thread only.
#ifndef QV_CLIENT_MULTIPLAYER_H
#define QV_CLIENT_MULTIPLAYER_H

#include <cstdint>

#include <SDL/SDL_net.h>

// Client-to-server message types.
enum client_message_type : uint8_t {
	CLOSE_BAG = 26,
	SERVER_PING = 60
};

// Per connection: the socket of the game server, null while not connected.
extern TCPsocket server_socket;

// Sends one message (type byte first, length counting it): 0 when it is
// dropped, as every message is while there is no connection.
int my_tcp_send(TCPsocket socket, const uint8_t *message, int length);

// The game date as the server last told it. The current text (the callback
// called with it), or null when it must be asked for; the callback is then
// called once when it arrives. Until the connection exists there is no
// date to give and nothing is asked.
typedef void (*date_text_callback)(const char *text);
const char *request_date_text(date_text_callback callback);

// Option (whole run): a walk to a cell more than 2 cells away goes through
// the path finder instead of a plain MOVE_TO.
extern int always_pathfinding;

// Per connection: the server's feature flags offer the Skills and
// Encyclopedia tabs of the help window.
extern int help_window_extra_tabs;

#endif
