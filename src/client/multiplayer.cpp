#include "client/multiplayer.h"

#include <cstddef>

// Option.
int always_pathfinding = 0;

// Per connection.
TCPsocket server_socket = NULL;

int my_tcp_send(TCPsocket socket, const uint8_t *message, int length)
{
	if (!socket || !message || length < 1)
		return 0;
	// The framing and the send buffer come with the connection; until then
	// nothing is connected.
	return 0;
}

// Per connection.
int help_window_extra_tabs = 0;

// No server to ask yet: no date.
const char *request_date_text(date_text_callback callback)
{
	(void)callback;
	return nullptr;
}
