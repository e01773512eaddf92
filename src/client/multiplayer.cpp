#include "client/multiplayer.h"

// Option.
int always_pathfinding = 0;

TCPsocket server_socket = nullptr;

// The connection arrives with the network code: until then nothing is
// sent.
int my_tcp_send(TCPsocket, const uint8_t *, int)
{
	return 0;
}
