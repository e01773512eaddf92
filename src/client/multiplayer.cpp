#include "client/multiplayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/errors.h"
#include "base/queue.h"
#include "base/qvloggingwrapper.h"
#include "character/counters.h"
#include "character/session.h"
#include "chat/buddy.h"
#include "chat/chat_history.h"
#include "chat/filter.h"
#include "client/login.h"
#include "client/main.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "items/trade.h"
#include "platform/clock.h"
#include "sound/sound.h"
#include "world/pathfinder.h"
#include "world/scene.h"

// ---- Connection ----
std::atomic<TCPsocket> server_socket{nullptr};
SDLNet_SocketSet server_socket_set = nullptr;
std::atomic<int> disconnected{1};
std::atomic<int> connection_attempt{0};
char server_address[60] = "";
uint16_t server_port = 2000;
uint8_t receive_buffer[32768];
int receive_length = 0;
std::atomic<int> connection_log_enabled{0};
std::atomic<uint32_t> disconnect_time{0};
int version_refused = 0;
int logged_in_once = 0;

// ---- Sending ----
SDL_mutex *tcp_out_mutex = nullptr;
uint8_t tcp_out_data[32768];
int tcp_out_length = 0;
std::atomic<uint32_t> last_heart_beat{0};
std::atomic<int> send_in_progress{0};
std::atomic<size_t> receive_queue_bytes{0};
uint8_t last_sent_message[256];
int last_sent_length = 0;
uint32_t last_sent_time = 0;
uint32_t last_sit_request = 0;
uint32_t last_turn_request = 0;

// ---- Date text ----
char date_text[40] = "<vide>";
int date_text_outdated = 1;
int date_request_pending = 0;

// Option.
int always_pathfinding = 0;

namespace
{

// The console channel and the colours of its connection lines.
const uint8_t CONSOLE_CHANNEL = 3;
const uint8_t COLOR_NORMAL = 0;
const uint8_t COLOR_ALERT = 7;
const int SOCKET_WAIT_MS = 100;
// How long a re-connection waits for the receive thread to park.
const int PARK_WAIT_MS = 5000;
// How often the frame drawn while a connection is being opened is redrawn.
const uint32_t CONNECT_FRAME_MS = 30;
// Attempts given up on whose system call still waits (their threads end on
// their own and are waited for by the next attempt or the shutdown); beyond
// that many a new attempt fails at once.
const int MAX_ABANDONED_CONNECTS = 4;

// The system socket under server_socket (-1 when unknown): sends go
// through it without blocking.
int server_descriptor = -1;
// Ticks since which the send buffer holds bytes that none of the sends
// could take (0 when nothing waits or the last send made progress).
uint32_t send_stalled_since = 0;

date_text_callback pending_date_callback = nullptr;
// Set by the receive thread: it runs, and it has stopped using the socket.
std::atomic<int> receive_thread_running{0};
std::atomic<int> receive_thread_parked{0};

uint32_t now_seconds()
{
	return qv_get_ticks() / 1000;
}

void console_line(uint8_t color, const char *text)
{
	append_chat_text_colored(color, CONSOLE_CHANNEL, text, -1);
}

void play_interface_sound(const char *name)
{
	int type = get_sound_index(name);
	if (type >= 0)
		add_sound_object(type, 0, 0, 1);
}

void lock_out()
{
	if (tcp_out_mutex && SDL_mutexP(tcp_out_mutex) != 0)
		fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), __FILE__,
			__func__, __LINE__);
}

void unlock_out()
{
	if (tcp_out_mutex && SDL_mutexV(tcp_out_mutex) != 0)
		fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), __FILE__,
			__func__, __LINE__);
}

// SDL_net 1.2's TCP socket record starts with the ready flag and the
// system socket (the layout its socket sets read too). The descriptor found
// there is used only when the system names the same peer as SDL_net.
int descriptor_of(TCPsocket socket)
{
	struct socket_record {
		int ready;
		int channel;
	};
	const int candidate = reinterpret_cast<const socket_record *>(socket)->channel;
	sockaddr_in peer{};
	socklen_t size = sizeof(peer);
	const IPaddress *address = SDLNet_TCP_GetPeerAddress(socket);
	if (!address || getpeername(candidate, reinterpret_cast<sockaddr *>(&peer), &size) != 0 ||
	    peer.sin_family != AF_INET || peer.sin_addr.s_addr != address->host || peer.sin_port != address->port) {
		LOG_WARNING("No system socket under the connection: sends may block");
		return -1;
	}
	return candidate;
}

// Sends what the socket takes at once: the count (0 when it is full), or
// -1 when the connection failed. Without a known descriptor, SDL_net's
// send (which waits until everything went).
int socket_send(TCPsocket socket, const void *bytes, int length)
{
	if (!socket || length <= 0)
		return 0;
	send_in_progress = 1;
	int result;
	if (socket == server_socket && server_descriptor >= 0) {
		ssize_t sent = send(server_descriptor, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL);
		result = sent >= 0 ? (int)sent : (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
	} else {
		result = SDLNet_TCP_Send(socket, bytes, length);
		result = result < length ? -1 : result;
	}
	send_in_progress = 0;
	return result;
}

void lose_connection(net_lost_reason reason, const char *error);

// Under the lock: sends what the socket takes of the buffer and keeps the
// rest at its front. A buffer that could send nothing for SEND_STALL_MS,
// or a failed send, is a lost connection (shut down, so that the server
// sees it end too).
int send_out_buffer(TCPsocket socket)
{
	last_sent_message[0] = 0;
	if (!socket) {
		// No connection to take it: the bytes go nowhere.
		tcp_out_length = 0;
		send_stalled_since = 0;
		return 0;
	}
	int result = socket_send(socket, tcp_out_data, tcp_out_length);
	if (result < 0) {
		tcp_out_length = 0;
		send_stalled_since = 0;
		if (socket == server_socket && !disconnected)
			lose_connection(NET_LOST_ERROR, strerror(errno));
		return result;
	}
	tcp_out_length -= result;
	if (tcp_out_length > 0)
		memmove(tcp_out_data, tcp_out_data + result, tcp_out_length);
	const uint32_t now = qv_get_ticks();
	if (tcp_out_length == 0)
		send_stalled_since = 0;
	else if (result > 0 || send_stalled_since == 0)
		send_stalled_since = now ? now : 1;
	else if (now - send_stalled_since >= SEND_STALL_MS) {
		LOG_WARNING("The server took nothing of %d bytes for %u ms: connection lost", tcp_out_length,
			    now - send_stalled_since);
		tcp_out_length = 0;
		send_stalled_since = 0;
		if (server_descriptor >= 0)
			shutdown(server_descriptor, SHUT_RDWR);
		lose_connection(NET_LOST_STALLED, nullptr);
	}
	return result;
}

uint32_t repeat_interval(uint8_t type)
{
	switch (type) {
	case RAW_TEXT:
	case SEND_PM:
		return 1500;
	case MOVE_TO:
	case 6:
	case SIT_DOWN:
	case TURN_LEFT:
	case TURN_RIGHT:
	case HARVEST:
	case RESPOND_TO_NPC:
	case MANUFACTURE_THIS:
	case CAST_SPELL:
	case ATTACK_ACTOR:
		return 600;
	default:
		return 0;
	}
}

// Under the lock: 0 when the repeat filter drops the message, else 1 (and
// the message is remembered as the last one sent).
int passes_repeat_filter(const uint8_t *message, int length)
{
	uint8_t type = message[0];
	uint32_t interval = repeat_interval(type);
	if (length > 255 || interval == 0)
		return 1;
	uint32_t now = qv_get_ticks();
	bool turn = type == TURN_LEFT || type == TURN_RIGHT;
	if (type == SIT_DOWN && now - last_sit_request < 1500u)
		return 0;
	if (turn && now - last_turn_request < 600u)
		return 0;
	if (length == last_sent_length && memcmp(message, last_sent_message, length) == 0 &&
	    now - last_sent_time < interval)
		return 0;
	// A turn right after a walk that is still in the buffer would undo it.
	if (turn && last_sent_message[0] == MOVE_TO)
		return 0;
	// Only a request that goes out starts its interval.
	if (type == SIT_DOWN)
		last_sit_request = now;
	if (turn)
		last_turn_request = now;
	memcpy(last_sent_message, message, length);
	last_sent_length = length;
	last_sent_time = now;
	return 1;
}

void post_connection_lost(net_lost_reason reason, const char *error)
{
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = SDL_USEREVENT;
	event.user.code = NET_EVENT_CONNECTION_LOST;
	event.user.data1 = reinterpret_cast<void *>(static_cast<intptr_t>(reason));
	event.user.data2 = error ? strdup(error) : nullptr;
	if (SDL_PushEvent(&event) != 0) {
		LOG_ERROR("Can't post the lost connection: %s", SDL_GetError());
		free(event.user.data2);
	}
}

// The connection is gone (the receive thread found it closed or broken, or
// the main thread's sends stalled); the socket stays open until the next
// connect_to_server closes it. Only the first of the two threads to notice
// reports it.
void lose_connection(net_lost_reason reason, const char *error)
{
	int connected = 0;
	if (!disconnected.compare_exchange_strong(connected, 1))
		return;
	disconnect_time = qv_get_ticks();
	post_connection_lost(reason, error);
}

// Main thread: makes the receive thread leave the socket alone.
void park_receive_thread()
{
	disconnected = 1;
	if (!receive_thread_running)
		return;
	for (int waited = 0; !receive_thread_parked; waited++) {
		if (waited >= PARK_WAIT_MS) {
			LOG_ERROR("The network thread did not stop using the socket");
			return;
		}
		SDL_Delay(1);
	}
}

void close_socket()
{
	lock_out();
	server_descriptor = -1;
	send_stalled_since = 0;
	unlock_out();
	if (server_socket_set) {
		SDLNet_FreeSocketSet(server_socket_set);
		server_socket_set = nullptr;
	}
	if (TCPsocket socket = server_socket.exchange(nullptr))
		SDLNet_TCP_Close(socket);
}

// One receive round of the thread while connected. While the queue holds
// more than RECEIVE_QUEUE_LIMIT bytes nothing is read: the system's buffers
// fill and TCP slows the server down until the main loop has caught up.
void receive_round(queue_record *queue)
{
	if (receive_queue_bytes > RECEIVE_QUEUE_LIMIT) {
		SDL_Delay(RECEIVE_PAUSE_MS);
		return;
	}
	TCPsocket socket = server_socket;
	if (SDLNet_CheckSockets(server_socket_set, SOCKET_WAIT_MS) <= 0 || !socket || !SDLNet_SocketReady(socket))
		return;
	int received = SDLNet_TCP_Recv(socket, receive_buffer + receive_length,
				       (int)sizeof(receive_buffer) - receive_length);
	if (received <= 0) {
		receive_length = 0;
		lose_connection(received == 0 ? NET_LOST_CLOSED : NET_LOST_ERROR,
				received == 0 ? nullptr : SDLNet_GetError());
		return;
	}
	receive_length += received;
	int bad_type = 0;
	uint32_t bad_size = 0;
	if (cut_frames(receive_buffer, &receive_length, queue, &bad_type, &bad_size) != 0) {
		LOG_ERROR("Packet overrun, protocol = %d, size = %u\n", bad_type, bad_size);
		receive_length = 0;
		lose_connection(NET_LOST_OVERRUN, nullptr);
	}
}

} // namespace

void free_queued_message(queued_message *message)
{
	if (!message)
		return;
	receive_queue_bytes -= sizeof(queued_message) + message->size;
	free(message);
}

int cut_frames(uint8_t *buffer, int *length, queue_record *queue, int *bad_type, uint32_t *bad_size)
{
	int start = 0;
	while (*length - start >= FRAME_HEADER_SIZE) {
		const uint8_t *frame = buffer + start;
		uint32_t length_field = read_u16_le(frame + 1);
		uint32_t size = length_field + 2;
		if (length_field == 0 || size > (uint32_t)MAX_FRAME_SIZE) {
			*bad_type = frame[0];
			*bad_size = size;
			*length = 0;
			return -1;
		}
		if (size > (uint32_t)(*length - start))
			break;
		queued_message *message = static_cast<queued_message *>(malloc(sizeof(queued_message) + size));
		if (!message) {
			LOG_ERROR("Out of memory for a frame of %u bytes", size);
		} else {
			message->size = size;
			message->bytes = reinterpret_cast<uint8_t *>(message + 1);
			memcpy(message->bytes, frame, size);
			receive_queue_bytes += sizeof(queued_message) + size;
			if (!queue_push(queue, message))
				free_queued_message(message);
		}
		if (connection_log_enabled)
			log_conn(frame, (uint16_t)size);
		start += size;
	}
	if (start > 0) {
		*length -= start;
		if (*length > 0)
			memmove(buffer, buffer + start, *length);
	}
	return 0;
}

int network_receive_thread(void *args)
{
	network_thread_args *thread_args = static_cast<network_thread_args *>(args);
	init_thread_log("server_message");
	receive_thread_running = 1;
	while (!*thread_args->done) {
		if (disconnected) {
			receive_thread_parked = 1;
			SDL_Delay(SOCKET_WAIT_MS);
			continue;
		}
		if (receive_thread_parked) {
			// Un-park first, then look again: connect_to_server sets the flag
			// first and then reads ours, so one of us sees the other.
			receive_thread_parked = 0;
			if (disconnected)
				continue;
			receive_length = 0;
		}
		receive_round(thread_args->queue);
	}
	receive_thread_parked = 1;
	receive_thread_running = 0;
	return 1;
}

int handle_network_event(const SDL_UserEvent *event)
{
	if (event->code != NET_EVENT_CONNECTION_LOST)
		return 0;
	net_lost_reason reason = static_cast<net_lost_reason>(reinterpret_cast<intptr_t>(event->data1));
	char *error = static_cast<char *>(event->data2);
	char line[256];
	if (reason == NET_LOST_OVERRUN)
		console_line(COLOR_ALERT, packets_str);
	LOG_INFO("Connection lost (reason %d)", (int)reason);
	note_session_disconnection(disconnect_time);
	if (reason == NET_LOST_ERROR)
		safe_snprintf(line, sizeof(line), "<%1d:%02d>: %s: [%s]", game_minute / 60, game_minute % 60,
			      disconnect_str, error ? error : "");
	else
		safe_snprintf(line, sizeof(line), "<%1d:%02d>: %s", game_minute / 60, game_minute % 60,
			      disconnect_str);
	console_line(COLOR_ALERT, line);
	console_line(COLOR_ALERT, x_quit_str);
	// The login screen draws no chat: the player reads it there.
	if (login_root_win >= 0 && get_show_window(login_root_win))
		set_login_error(line, static_cast<int>(strlen(line)), 0);
	stop_all_sounds();
	play_interface_sound("Disconnected");
	free(error);
	return 1;
}

namespace
{

// An opening of the connection on a thread of its own: SDL_net's open waits
// as long as the system tries (minutes when nothing answers). It is an SDL
// thread so that the error text SDL_net leaves on failure stays its own:
// SDL 1.2 keeps one error buffer per SDL thread, and one for all others,
// which an opening given up on would otherwise write while the next runs.
struct open_job {
	IPaddress address;
	TCPsocket socket = nullptr;
	SDL_Thread *thread = nullptr;
	// 0 while opening, 1 done, 2 given up by the main thread, 3 given up
	// and ended (its thread is then waited for and the job freed).
	std::atomic<int> state{0};
};

// Jobs given up on, still waiting or ended; only the main thread uses it.
std::vector<open_job *> abandoned_jobs;

int run_open_job(void *data)
{
	open_job *job = static_cast<open_job *>(data);
	job->socket = SDLNet_TCP_Open(&job->address);
	int opening = 0;
	if (job->state.compare_exchange_strong(opening, 1))
		return 0;
	// Given up: nobody wants this connection any more.
	if (job->socket)
		SDLNet_TCP_Close(job->socket);
	job->socket = nullptr;
	job->state = 3;
	return 0;
}

// Waits for the threads of given-up attempts that have ended since and
// frees their jobs (before each attempt, and at shutdown).
void reap_connection_attempts()
{
	auto ended = [](open_job *job) {
		if (job->state != 3)
			return false;
		SDL_WaitThread(job->thread, nullptr);
		delete job;
		return true;
	};
	abandoned_jobs.erase(std::remove_if(abandoned_jobs.begin(), abandoned_jobs.end(), ended),
			     abandoned_jobs.end());
}

// Opens the connection within CONNECT_TIMEOUT_MS, redrawing the screen
// meanwhile; null when it failed or took too long.
TCPsocket open_in_time(IPaddress address)
{
	reap_connection_attempts();
	if (abandoned_jobs.size() >= static_cast<size_t>(MAX_ABANDONED_CONNECTS)) {
		LOG_WARNING("Too many connection attempts still waiting: not trying again now");
		return nullptr;
	}
	open_job *job = new open_job;
	job->address = address;
	job->thread = SDL_CreateThread(run_open_job, job);
	if (!job->thread) {
		delete job;
		return SDLNet_TCP_Open(&address);
	}
	const uint32_t start = qv_get_ticks();
	uint32_t last_frame = start;
	while (job->state == 0 && qv_get_ticks() - start < CONNECT_TIMEOUT_MS) {
		SDL_Delay(1);
		if (qv_get_ticks() - last_frame >= CONNECT_FRAME_MS) {
			last_frame = qv_get_ticks();
			draw_scene();
		}
	}
	int opening = 0;
	if (job->state.compare_exchange_strong(opening, 2)) {
		abandoned_jobs.push_back(job);
		LOG_WARNING("The server did not answer within %u ms", CONNECT_TIMEOUT_MS);
		return nullptr;
	}
	SDL_WaitThread(job->thread, nullptr);
	TCPsocket socket = job->socket;
	delete job;
	return socket;
}

// One attempt of connect_to_server, under connection_attempt.
void attempt_connection()
{
	park_receive_thread();
	close_socket();
	clear_buddy_list();
	console_line(COLOR_NORMAL, help_connect_str);
	draw_scene();

	server_socket_set = SDLNet_AllocSocketSet(1);
	if (!server_socket_set) {
		LOG_ERROR("SDLNet_AllocSocketSet: %s\n", SDLNet_GetError());
		play_interface_sound("Error");
		SDLNet_Quit();
		SDL_Quit();
		exit(4);
	}
	IPaddress address;
	if (SDLNet_ResolveHost(&address, server_address, server_port) == -1) {
		console_line(COLOR_ALERT, resolve_str);
		play_interface_sound("Disconnected");
		return;
	}
	server_socket = open_in_time(address);
	if (!server_socket) {
		console_line(COLOR_NORMAL, errors_connect_str);
		console_line(COLOR_NORMAL, reconnect_str);
		console_line(COLOR_NORMAL, x_quit_str);
		play_interface_sound("Disconnected");
		return;
	}
	if (SDLNet_TCP_AddSocket(server_socket_set, server_socket.load()) == -1) {
		LOG_ERROR("SDLNet_TCP_AddSocket: %s\n", SDLNet_GetError());
		SDLNet_Quit();
		SDL_Quit();
		exit(2);
	}
	const int descriptor = descriptor_of(server_socket);
	lock_out();
	server_descriptor = descriptor;
	unlock_out();
	disconnected = 0;

	send_version(&address);
	if (logged_in_once) {
		own_actor_id = -1;
		you_sit = 0;
		remove_all_actors();
		send_login();
	} else {
		uint8_t request = REQUEST_OPENING_SCREEN;
		my_tcp_send(server_socket, &request, 1);
	}
	clear_harvesting();
	send_heart_beat();
	hide_window(trade_win);
	play_interface_sound("Connected");
	my_tcp_flush(server_socket);
}

} // namespace

void connect_to_server()
{
	// The attempt draws a frame, whose screens may ask for a connection of
	// their own: that call comes back at once.
	if (connection_attempt)
		return;
	clear_tcp_out();
	if (version_refused)
		return;
	connection_attempt = 1;
	attempt_connection();
	connection_attempt = 0;
}

int connection_lost()
{
	return disconnected && !connection_attempt;
}

void drop_server_connection()
{
	park_receive_thread();
	disconnect_time = qv_get_ticks();
	note_session_disconnection(disconnect_time);
	clear_tcp_out();
}

void create_tcp_out_mutex()
{
	if (!tcp_out_mutex)
		tcp_out_mutex = SDL_CreateMutex();
}

void clear_tcp_out()
{
	lock_out();
	tcp_out_length = 0;
	last_sent_message[0] = 0;
	unlock_out();
}

int my_tcp_send(TCPsocket socket, const uint8_t *message, int length)
{
	if (length <= 0 || length > 0xFFFF)
		return 0;
	lock_out();
	if (disconnected) {
		unlock_out();
		return 0;
	}
	uint8_t type = message[0];
	// Only the main thread sends these, so only it reads the own actor.
	if ((type == TURN_LEFT || type == TURN_RIGHT || type == DROP_ITEM) && actor_is_moving(own_actor)) {
		if (type == TURN_LEFT || type == TURN_RIGHT) {
			unlock_out();
			return 0;
		}
		if (type == DROP_ITEM) {
			unlock_out();
			return 1;
		}
	}
	if (!passes_repeat_filter(message, length)) {
		unlock_out();
		return 0;
	}
	// A full buffer goes out before this message joins it, with a heartbeat
	// at its end after a long silence: tested before this message counts as
	// something sent.
	if (tcp_out_length > 0 && tcp_out_length + length > MAX_FRAME_SIZE) {
		if (last_heart_beat + HEART_BEAT_SEND_SECONDS < now_seconds())
			send_heart_beat();
		send_out_buffer(socket);
	}
	last_heart_beat = now_seconds();
	uint8_t header[FRAME_HEADER_SIZE] = {type, (uint8_t)(length & 0xFF), (uint8_t)(length >> 8)};
	if (length > MAX_FRAME_SIZE) {
		// Too big for the buffer: goes out at once, after what is waiting.
		if (tcp_out_length > 0)
			send_out_buffer(socket);
		int result = -1;
		if (tcp_out_length == 0 && socket_send(socket, header, FRAME_HEADER_SIZE) == FRAME_HEADER_SIZE)
			result = socket_send(socket, message + 1, length - 1);
		if (result != length - 1) {
			// A frame cut short breaks the stream.
			LOG_ERROR("A message of %d bytes could not be sent whole", length);
			if (socket == server_socket && !disconnected)
				lose_connection(NET_LOST_STALLED, nullptr);
		}
		unlock_out();
		return result;
	}
	if (tcp_out_length + length + 2 > (int)sizeof(tcp_out_data)) {
		// The server takes nothing: what it has not taken stays first.
		LOG_WARNING("Send buffer full: a message of type %d dropped", type);
		unlock_out();
		return 0;
	}
	memcpy(tcp_out_data + tcp_out_length, header, FRAME_HEADER_SIZE);
	memcpy(tcp_out_data + tcp_out_length + FRAME_HEADER_SIZE, message + 1, length - 1);
	tcp_out_length += length + 2;
	unlock_out();
	return length + 2;
}

int my_tcp_flush(TCPsocket socket)
{
	int result = 0;
	lock_out();
	if (!disconnected && tcp_out_length > 0) {
		if (last_heart_beat + HEART_BEAT_SEND_SECONDS < now_seconds())
			send_heart_beat();
		result = send_out_buffer(socket);
	}
	unlock_out();
	return result;
}

void close_connection()
{
	if (tcp_out_mutex) {
		SDL_DestroyMutex(tcp_out_mutex);
		tcp_out_mutex = nullptr;
	}
	close_socket();
	reap_connection_attempts();
	SDLNet_Quit();
}

void send_heart_beat()
{
	uint8_t message = HEART_BEAT;
	lock_out();
	last_heart_beat = now_seconds();
	my_tcp_send(server_socket, &message, 1);
	unlock_out();
}

void check_heart_beat()
{
	// A send under way holds the lock: this turn is skipped.
	if (send_in_progress)
		return;
	lock_out();
	if (!disconnected && last_heart_beat + HEART_BEAT_TIMER_SECONDS < now_seconds())
		send_heart_beat();
	unlock_out();
}

void send_version(const IPaddress *address)
{
	uint8_t message[15];
	message[0] = SEND_VERSION;
	message[1] = PROTOCOL_VERSION_FIRST & 0xFF;
	message[2] = PROTOCOL_VERSION_FIRST >> 8;
	message[3] = PROTOCOL_VERSION_SECOND & 0xFF;
	message[4] = PROTOCOL_VERSION_SECOND >> 8;
	message[5] = CLIENT_VERSION_MAJOR;
	message[6] = CLIENT_VERSION_MINOR;
	message[7] = CLIENT_VERSION_RELEASE;
	message[8] = CLIENT_VERSION_PATCH;
	// SDL_net keeps host and port in network order already.
	memcpy(message + 9, &address->host, 4);
	memcpy(message + 13, &address->port, 2);
	my_tcp_send(server_socket, message, sizeof(message));
}

void send_login()
{
	int name_length = (int)strlen(username_str);
	if (name_length < 3) {
		set_login_error(userlen_str, (int)strlen(userlen_str), 1);
		return;
	}
	if (caps_filter && my_isupper(username_str, name_length))
		my_tolower(username_str);
	int password_length = (int)strlen(password_str);
	uint8_t message[1 + sizeof(username_str) + 1 + sizeof(password_str) + 1];
	int at = 0;
	message[at++] = LOG_IN;
	memcpy(message + at, username_str, name_length);
	at += name_length;
	message[at++] = ' ';
	memcpy(message + at, password_str, password_length);
	at += password_length;
	message[at++] = 0;
	my_tcp_send(server_socket, message, at);
	my_tcp_flush(server_socket);
}

void send_create_character(const char *name, const char *password, uint8_t c1, uint8_t c2, uint8_t c3,
			   uint8_t c4, uint8_t c5, uint8_t c6, uint8_t c7, uint8_t c8)
{
	int name_length = (int)strnlen(name, 64);
	int password_length = (int)strnlen(password, 64);
	uint8_t message[1 + 64 + 1 + 64 + 1 + 8];
	int at = 0;
	message[at++] = CREATE_CHAR;
	memcpy(message + at, name, name_length);
	at += name_length;
	message[at++] = ' ';
	memcpy(message + at, password, password_length);
	at += password_length;
	message[at++] = 0;
	const uint8_t looks[8] = {c1, c2, c3, c4, c5, c7, c6, c8};
	memcpy(message + at, looks, sizeof(looks));
	at += sizeof(looks);
	my_tcp_send(server_socket, message, at);
	my_tcp_flush(server_socket);
}

void move_to(short x, short y, int use_pathfinder)
{
	if (use_pathfinder && always_pathfinding && own_actor &&
	    abs(own_actor->tile_x - x) + abs(own_actor->tile_y - y) > 2 && find_path(x, y))
		return;
	uint8_t message[5] = {MOVE_TO, (uint8_t)(x & 0xFF), (uint8_t)((x >> 8) & 0xFF), (uint8_t)(y & 0xFF),
			      (uint8_t)((y >> 8) & 0xFF)};
	my_tcp_send(server_socket, message, sizeof(message));
}

const char *request_date_text(date_text_callback callback)
{
	if (date_text_outdated) {
		if (callback)
			pending_date_callback = callback;
		if (!date_request_pending) {
			uint8_t message = GET_DATE_TEXT;
			my_tcp_send(server_socket, &message, 1);
			date_request_pending = 1;
		}
		return nullptr;
	}
	if (callback)
		callback(date_text);
	return date_text;
}

int store_date_text(const char *text)
{
	safe_strncpy(date_text, text, sizeof(date_text));
	if (pending_date_callback) {
		date_text_callback callback = pending_date_callback;
		pending_date_callback = nullptr;
		callback(date_text);
	}
	if (!date_text_outdated)
		return 0;
	date_text_outdated = 0;
	date_request_pending = 0;
	return 1;
}
