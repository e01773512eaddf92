// Shared by the game window's tests: what my_tcp_send left in the send
// buffer, one frame per message, with a clock that moves on between cases so
// that no repeat filter drops a message.
#ifndef QV_TESTS_HUD_HUD_SUPPORT_H
#define QV_TESTS_HUD_HUD_SUPPORT_H

#include <cstdint>
#include <vector>

#include "client/multiplayer.h"
#include "platform/clock.h"

namespace hudtest
{

typedef std::vector<uint8_t> bytes;

inline uint32_t &fake_ticks()
{
	static uint32_t ticks = 1000000;
	return ticks;
}

inline uint32_t fake_clock()
{
	return fake_ticks();
}

// A connected send path with an empty buffer.
inline void start_sending()
{
	static bool made = false;
	if (!made) {
		create_tcp_out_mutex();
		made = true;
	}
	qv_set_tick_source(fake_clock);
	fake_ticks() += 60000;
	last_heart_beat = fake_ticks() / 1000;
	last_sit_request = last_turn_request = last_sent_time = 0;
	last_sent_length = 0;
	clear_tcp_out();
	disconnected = 0;
}

inline void stop_sending()
{
	clear_tcp_out();
	disconnected = 1;
	qv_set_tick_source(nullptr);
}

// The messages in the buffer, type byte first, without their length field.
inline std::vector<bytes> sent_messages()
{
	std::vector<bytes> messages;
	for (int at = 0; at + 3 <= tcp_out_length;) {
		int size = (tcp_out_data[at + 1] | (tcp_out_data[at + 2] << 8)) + 2;
		bytes m(tcp_out_data + at, tcp_out_data + at + size);
		m.erase(m.begin() + 1, m.begin() + 3);
		messages.push_back(m);
		at += size;
	}
	return messages;
}

} // namespace hudtest

#endif
