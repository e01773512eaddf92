#include "client/multiplayer.h"

#include <cstdlib>
#include <ctime>

#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"

// Option.
int always_pathfinding = 0;

char server_address[60] = "";
uint16_t server_port = 2000;
std::atomic<int> disconnected(1);
std::atomic<uint32_t> last_heart_beat(0);
TCPsocket server_socket = NULL;

namespace
{
SDL_mutex *tcp_out_mutex = NULL;
const uint32_t receive_wait_ms = 100;
const uint32_t heart_beat_timer_seconds = 24;
} // namespace

void create_tcp_out_mutex()
{
	if (!tcp_out_mutex)
		tcp_out_mutex = SDL_CreateMutex();
}

void close_connection()
{
	if (tcp_out_mutex)
		SDL_DestroyMutex(tcp_out_mutex);
	tcp_out_mutex = NULL;
	if (server_socket)
		SDLNet_TCP_Close(server_socket);
	server_socket = NULL;
	SDLNet_Quit();
}

void connect_to_server()
{
	LOG_INFO("No connection to %s:%d: the protocol is not built yet", server_address, server_port);
}

int my_tcp_send(TCPsocket, const uint8_t *, int)
{
	return 0;
}

int my_tcp_flush(TCPsocket)
{
	return 0;
}

void send_heart_beat()
{
	last_heart_beat = static_cast<uint32_t>(time(NULL));
}

void check_heart_beat()
{
	if (!disconnected && last_heart_beat + heart_beat_timer_seconds < static_cast<uint32_t>(time(NULL)))
		send_heart_beat();
}

int network_receive_thread(void *args)
{
	network_thread_args *pair = static_cast<network_thread_args *>(args);
	while (!*pair->done)
		SDL_Delay(receive_wait_ms);
	return 0;
}

void free_queued_message(queued_message *message)
{
	if (message)
		free(message->bytes);
	free(message);
}

// Per connection.
int help_window_extra_tabs = 0;
