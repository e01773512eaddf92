// The connection to the game server and everything sent to it.
//
// Connection: connect_to_server (main thread) opens or re-opens the one TCP
// connection of the chosen profile and announces the client (SEND_VERSION,
// then LOG_IN after a first login or REQUEST_OPENING_SCREEN before it, then
// HEART_BEAT, in one flush). The receive thread reads the stream into
// receive_buffer, cuts it into whole frames (cut_frames) and pushes each as
// a queued_message onto the main loop's queue. A closed or failing socket,
// a frame above MAX_FRAME_SIZE or a length field of 0 (a broken stream)
// drops the connection: the thread sets `disconnected` and posts a
// NET_EVENT_CONNECTION_LOST user event; the main thread prints the console
// lines and plays the sounds in handle_network_event. The receive thread
// touches no main-thread state; the flags it shares are atomics. Before a
// re-connection closes the socket, connect_to_server waits until the thread
// has parked (it checks the flags every 100 ms at most).
//
// Sending: my_tcp_send frames a message (type byte first, its length
// counting the type byte), drops repeats of the filtered types within their
// interval, refuses turns and drops while the own actor walks, and appends
// to the send buffer; my_tcp_flush sends the buffer once per main-loop pass.
// The send lock (recursive) guards the buffer, the repeat-filter state and
// the heartbeat time, so the 500 ms timer may send too. A heartbeat goes
// out when nothing was appended for a while. While disconnected every
// message is dropped. Time comes from the injectable clock (qv_get_ticks):
// the filters compare milliseconds, the heartbeat whole seconds.
//
// Neither the send path nor the receive path logs a frame's bytes: the
// password travels in LOG_IN and CREATE_CHAR. The connection log records
// received frames only.
#ifndef QV_CLIENT_MULTIPLAYER_H
#define QV_CLIENT_MULTIPLAYER_H

#include <atomic>
#include <cstdint>

#include <SDL.h>
#include <SDL_net.h>

struct queue_record;

// One received frame, type byte first, as the receive thread queued it.
// The record and its bytes are one allocation: free_queued_message.
struct queued_message {
	uint32_t size;
	uint8_t *bytes;
};
void free_queued_message(queued_message *message);

// Values this build announces in SEND_VERSION.
const uint16_t PROTOCOL_VERSION_FIRST = 50;
const uint16_t PROTOCOL_VERSION_SECOND = 75;
const uint8_t CLIENT_VERSION_MAJOR = 1;
const uint8_t CLIENT_VERSION_MINOR = 9;
const uint8_t CLIENT_VERSION_RELEASE = 5;
const uint8_t CLIENT_VERSION_PATCH = 0;

// Seconds of silence after which an append or a flush sends a heartbeat
// first, and after which the 500 ms timer sends one.
const uint32_t HEART_BEAT_SEND_SECONDS = 19;
const uint32_t HEART_BEAT_TIMER_SECONDS = 24;

// ---- Connection (whole run; the socket is replaced per connection) ----
// Written by connect_to_server on the main thread while the receive thread
// is parked; the 500 ms timer reads it to send (hence atomic).
extern std::atomic<TCPsocket> server_socket;
extern SDLNet_SocketSet server_socket_set;
// Non-zero while there is no usable connection; 1 at start.
extern std::atomic<int> disconnected;
// The chosen profile's host and port (filled from the server list).
extern char server_address[60];
extern uint16_t server_port;
// Receive thread only: bytes received and not yet cut, from a frame start.
extern uint8_t receive_buffer[32768];
extern int receive_length;
// Toggled by a console command: every received frame also goes raw to the
// connection log.
extern std::atomic<int> connection_log_enabled;
// Ticks at the last loss of the connection.
extern std::atomic<uint32_t> disconnect_time;
// Main thread: the server refused this client's version (no further
// attempts); a login succeeded once (a re-connection logs in by itself).
extern int version_refused;
extern int logged_in_once;

// (Re)connects to server_address:server_port and announces the client.
// Main thread. Ends the process with code 4 when no socket set can be made,
// with code 2 when the socket cannot join it. One attempt at a time: a call
// made while one is under way (from the frame the attempt draws) returns at
// once.
void connect_to_server();
// Set while connect_to_server runs: the receive thread is parked then
// (`disconnected` is 1), which the screens must not take for a lost
// connection.
extern std::atomic<int> connection_attempt;
// What the screens test: disconnected, and no attempt under way.
int connection_lost();

// Drops the connection from the main thread (a map change that found no map
// at all): the receive thread parks and the client counts as disconnected;
// the socket is closed by the next connect_to_server.
void drop_server_connection();

// The receive thread's argument: the main loop's queue and its done flag.
struct network_thread_args {
	queue_record *queue;
	std::atomic<int> *done;
};
// Thread body (SDL_CreateThread); returns 1 once *done is non-zero.
int network_receive_thread(void *args);

// Cuts every whole frame at the start of buffer[0, *length) and pushes
// each onto queue (when connection_log_enabled, also to the connection
// log); the rest moves to the front and *length becomes its size. Returns
// 0, or -1 for a broken stream (a frame above MAX_FRAME_SIZE or a length
// field of 0), with *length 0 and *bad_type / *bad_size set (the size as
// length field + 2).
int cut_frames(uint8_t *buffer, int *length, queue_record *queue, int *bad_type, uint32_t *bad_size);

// The user event the receive thread posts when the connection is lost.
// code NET_EVENT_CONNECTION_LOST; data1 the reason (a net_lost_reason);
// data2 null or a malloc'ed copy of the socket error, freed by the handler.
const int NET_EVENT_CONNECTION_LOST = 16;
enum net_lost_reason {
	NET_LOST_CLOSED = 0,
	NET_LOST_ERROR = 1,
	NET_LOST_OVERRUN = 2,
	// The server took none of the waiting bytes for SEND_STALL_MS (or a
	// frame could not go out whole).
	NET_LOST_STALLED = 3
};

// The receive thread stops reading while the queue holds more than this
// many bytes (frames and their records), and looks again every
// RECEIVE_PAUSE_MS: a server that sends faster than the main loop
// dispatches is slowed down by TCP instead of filling the memory.
const size_t RECEIVE_QUEUE_LIMIT = 4u << 20;
const uint32_t RECEIVE_PAUSE_MS = 5;
// The bytes queued and not yet freed (free_queued_message).
extern std::atomic<size_t> receive_queue_bytes;
// Opening a connection gives up after this long (the screen is redrawn
// meanwhile) with the lines of a refused connection.
const uint32_t CONNECT_TIMEOUT_MS = 5000;
// Sends never wait: what the socket does not take stays in the buffer for
// the next flush; when it took nothing for this long, the connection is
// lost.
const uint32_t SEND_STALL_MS = 10000;
// Main thread, from the SDL event handler: prints the console lines of a
// lost connection and plays its sounds. Returns 1 when the event was ours.
int handle_network_event(const SDL_UserEvent *event);

// ---- Sending (whole run) ----
// Every append, the repeat filters and the heartbeat time are under it;
// recursive, so a heartbeat can be appended from inside my_tcp_send.
extern SDL_mutex *tcp_out_mutex;
extern uint8_t tcp_out_data[32768];
extern int tcp_out_length;
// Seconds (ticks / 1000) of the last append or heartbeat.
extern std::atomic<uint32_t> last_heart_beat;
// 1 while a send to the socket is under way (the 500 ms timer then skips
// its heartbeat rather than wait for the lock).
extern std::atomic<int> send_in_progress;
// The last message that passed the repeat filter (type byte first); its
// first byte is 0 after every send of the buffer.
extern uint8_t last_sent_message[256];
extern int last_sent_length;
extern uint32_t last_sent_time;
extern uint32_t last_sit_request;
extern uint32_t last_turn_request;

void create_tcp_out_mutex();
// message: type byte then payload; length counts the type byte. Returns 0
// when dropped, 1 when a DROP_ITEM is refused, length + 2 when buffered,
// the socket's send result when sent at once (above MAX_FRAME_SIZE).
int my_tcp_send(TCPsocket socket, const uint8_t *message, int length);
// Sends the buffer (a heartbeat first after a long silence); the send
// result, or 0 when nothing was sent.
int my_tcp_flush(TCPsocket socket);
// Empties the send buffer without sending it.
void clear_tcp_out();
// Shutdown: destroys the lock, closes the socket and the set, quits SDL_net.
void close_connection();

void send_heart_beat();
// The 500 ms timer's step: a heartbeat when connected and nothing was sent
// for HEART_BEAT_TIMER_SECONDS.
void check_heart_beat();
// SEND_VERSION for the resolved address (host and port in network order).
void send_version(const IPaddress *address);
// LOG_IN with the typed name and password, flushed at once; a name below 3
// characters shows the login error instead.
void send_login();
// CREATE_CHAR, flushed at once; c6 and c7 change places on the wire.
void send_create_character(const char *name, const char *password, uint8_t c1, uint8_t c2, uint8_t c3,
			   uint8_t c4, uint8_t c5, uint8_t c6, uint8_t c7, uint8_t c8);
// Walks to walk cell (x, y), through the path finder for far walks when
// asked and the option says so.
void move_to(short x, short y, int use_pathfinder);

// ---- The server's date text (per run) ----
extern char date_text[40];
extern int date_text_outdated;
extern int date_request_pending;
typedef void (*date_text_callback)(const char *text);
// The current text (the callback called with it), or null after asking the
// server once; the last callback given is called when the text arrives.
const char *request_date_text(date_text_callback callback);
// SEND_DATE: stores the text (at most 39 characters), calls the waiting
// callback once; 1 when an outdated text was renewed, else 0.
int store_date_text(const char *text);

// Option (whole run): a walk to a cell more than 2 cells away goes through
// the path finder instead of a plain MOVE_TO.
extern int always_pathfinding;

#endif
