// The client's side of a test against the scripted server
// (scripted_server.h): the frames every connection opens with, the
// network's start-up for a test program, the connection to the server on
// 127.0.0.1 and the receive thread with its queue, as the main loop runs
// them. Header only: it calls the client's modules, which every test
// program links and the support library does not. The helpers report
// with gtest's assertions; wrap a call in ASSERT_NO_FATAL_FAILURE where
// the rest cannot go on without it.
#ifndef QV_TESTS_CLIENT_CONNECTION_H
#define QV_TESTS_CLIENT_CONNECTION_H

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>

#include "base/qvloggingwrapper.h"
#include "base/queue.h"
#include "client/multiplayer.h"
#include "io/qvpathwrapper.h"
#include "scripted_server.h"
#include "test_support.h"

namespace qvtest
{

// What the client sends as soon as it is connected: its announce (the
// server's address and port, high byte first), the opening screen's
// request and the first heartbeat, in that order.
inline const std::vector<std::string> announce_steps = {
	R"({"expect": "0a0f00 3200 4b00 01 09 05 00 7f000001 {port_be}"})",
	R"({"expect": "090100"})",
	R"({"expect": "0e0100"})",
};

// The announce, then those steps.
inline std::vector<std::string> with_announce(const std::vector<std::string> &steps)
{
	std::vector<std::string> all = announce_steps;
	all.insert(all.end(), steps.begin(), steps.end());
	return all;
}

// A step that expects the next frame byte for byte.
inline std::string expect_frame(const std::vector<uint8_t> &bytes)
{
	return R"({"expect": ")" + hex(bytes) + R"("})";
}

// SDL_net and the send buffer's lock, as the start-up makes them.
inline void start_client_network()
{
	ASSERT_EQ(0, SDLNet_Init());
	create_tcp_out_mutex();
}

// For a test program that talks to the server without a screen: SDL with
// its dummy video driver, a temporary per-user folder with its
// configuration folder, the log, and the network. stop_headless_client()
// undoes it, the connection first.
inline void start_headless_client()
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	use_temporary_home();
	make_dirs(get_path_config());
	init_logging("log");
	ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE));
	start_client_network();
}

inline void stop_headless_client()
{
	close_connection();
	SDL_Quit();
	exit_logging();
}

// Points the client at the server and connects; a test failure when the
// server did not start or the connection was not made.
inline void connect_client(const ScriptedServer &server)
{
	ASSERT_NE(0, server.port());
	strcpy(server_address, "127.0.0.1");
	server_port = server.port();
	connect_to_server();
	ASSERT_EQ(0, disconnected.load());
}

// The receive thread and the queue it fills, as the main loop has them.
// Started with no connection yet (the thread must not look at a socket
// before there is one); stop() ends it, handles the lost-connection events
// it left as the main loop's event handler does (so that none reaches the
// next test) and frees the frames still queued.
class ReceiveThread
{
public:
	ReceiveThread() = default;
	ReceiveThread(const ReceiveThread &) = delete;
	ReceiveThread &operator=(const ReceiveThread &) = delete;
	~ReceiveThread() { stop(); }

	void start()
	{
		disconnected = 1;
		ASSERT_EQ(1, queue_initialise(&queue));
		done_ = 0;
		args_ = {queue, &done_};
		thread_ = SDL_CreateThread(network_receive_thread, &args_);
		ASSERT_NE(nullptr, thread_);
	}

	void stop()
	{
		if (!queue)
			return;
		if (thread_) {
			done_ = 1;
			SDL_WaitThread(thread_, nullptr);
			thread_ = nullptr;
		}
		disconnected = 1;
		SDL_Event event;
		while (SDL_PollEvent(&event))
			if (event.type == SDL_USEREVENT)
				handle_network_event(&event.user);
		while (void *m = queue_pop(queue))
			free_queued_message(static_cast<queued_message *>(m));
		queue_destroy(queue);
		queue = nullptr;
	}

	queue_record *queue = nullptr;

private:
	std::atomic<int> done_{0};
	network_thread_args args_{};
	SDL_Thread *thread_ = nullptr;
};

} // namespace qvtest

#endif
