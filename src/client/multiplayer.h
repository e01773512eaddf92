// Sending to the server: the client's messages, framed and queued for the
// connection. So far the walking option that decides whether a far walk
// goes through the path finder, and the one send function, which drops
// every message while there is no connection. Main thread only.
#ifndef QV_CLIENT_MULTIPLAYER_H
#define QV_CLIENT_MULTIPLAYER_H

#include <atomic>
#include <cstdint>

#include <SDL/SDL_net.h>

#include "base/queue.h"

// Client-to-server message types.
enum client_message_type : uint8_t {
	CLOSE_BAG = 26,
	SERVER_PING = 60
};

// Option (whole run): a walk to a cell more than 2 cells away goes through
// the path finder instead of a plain MOVE_TO.
extern int always_pathfinding;

// The connection. So far its state and calls in their least form: the
// client stays disconnected (there is no protocol yet), so nothing is
// sent and the receive thread only waits for the end of the run.
// Whole run: the chosen profile's server (set by select_server_profile).
extern char server_address[60];
extern uint16_t server_port;
// Whole run: nonzero while there is no usable connection; 1 at start.
extern std::atomic<int> disconnected;
// Whole run: when the last message was sent (seconds).
extern std::atomic<uint32_t> last_heart_beat;
// Whole run: the socket of the connection, null while there is none.
extern TCPsocket server_socket;

// Before start-up: the send lock. Shutdown: the lock, the socket, SDL_net.
void create_tcp_out_mutex();
void close_connection();
// Connects (again) to server_address:server_port.
void connect_to_server();
// Frames and buffers a message (type byte first); 0 when dropped.
int my_tcp_send(TCPsocket socket, const uint8_t *message, int length);
// Sends the buffered messages; 0 when nothing was sent.
int my_tcp_flush(TCPsocket socket);
void send_heart_beat();
// The 500 ms timer's heartbeat: sent when connected and quiet for 24 s.
void check_heart_beat();

// The receive thread's pair: where it queues whole frames and the flag that
// ends it.
struct network_thread_args {
	queue_record *queue;
	std::atomic<int> *done;
};
// The receive thread (SDL thread function): queues every frame received
// until *done is set.
int network_receive_thread(void *args);
// One frame received: { size, bytes }, allocated by the receive thread,
// freed by free_queued_message after dispatch.
struct queued_message {
	uint32_t size;
	uint8_t *bytes;
};
void free_queued_message(queued_message *message);

// Per connection: the server's feature flags offer the Skills and
// Encyclopedia tabs of the help window.
extern int help_window_extra_tabs;

#endif
