// Shared by the character tests: the player's actor (id 10) in the actor
// table, the stats record of a whole HERE_YOUR_STATS built by
// tools/stats-payload and fed through the dispatcher as the server sends
// it, SEND_PARTIAL_STAT frames, the console's last lines and the main log.
#ifndef QV_TESTS_CHARACTER_SUPPORT_H
#define QV_TESTS_CHARACTER_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "character/floating_messages.h"
#include "character/knowledge.h"
#include "character/session.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/main.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/effect_handles_support.h"
#include "hud/stats_bar.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace chartest
{

typedef std::vector<uint8_t> bytes;

const int me_id = 10;

// The payload of tools/stats-payload with those field assignments.
inline bytes stats_payload(const std::string &fields)
{
	std::string hex = qvtest::run_output("python3 " QV_SOURCE_DIR "/tools/stats-payload " + fields);
	bytes out;
	for (size_t i = 0; i + 1 < hex.size(); i++) {
		if (!isxdigit(static_cast<unsigned char>(hex[i])))
			continue;
		out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
		i++;
	}
	return out;
}

inline void send_frame(uint8_t type, const bytes &payload)
{
	bytes frame = {type, static_cast<uint8_t>((payload.size() + 1) & 0xff),
		       static_cast<uint8_t>((payload.size() + 1) >> 8)};
	frame.insert(frame.end(), payload.begin(), payload.end());
	dispatch_server_message(frame.data(), static_cast<int>(frame.size()));
}

inline void send_stats(const std::string &fields)
{
	send_frame(HERE_YOUR_STATS, stats_payload(fields));
}

// SEND_PARTIAL_STAT records {stat, value}.
inline bytes partial(std::initializer_list<std::pair<int, int32_t>> records)
{
	bytes out;
	for (const auto &r : records) {
		out.push_back(static_cast<uint8_t>(r.first));
		for (int i = 0; i < 4; i++)
			out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(r.second) >> (8 * i)));
	}
	return out;
}

inline void send_partial(std::initializer_list<std::pair<int, int32_t>> records)
{
	send_frame(SEND_PARTIAL_STAT, partial(records));
}

inline std::vector<const floating_message *> live_messages()
{
	std::vector<const floating_message *> out;
	for (const floating_message &m : floating_messages)
		if (m.active)
			out.push_back(&m);
	return out;
}

inline std::string last_line(int back = 0)
{
	int i = chat_history_last - back;
	return i >= 0 ? std::string(chat_history[i].text) : "";
}

inline int glows_of_type(int type)
{
	return ectest_handles::glows_running(type);
}

// The program-wide state every character test starts from.
class Character : public ::testing::Test
{
protected:
	// Once per program (every suite of a program derives from it).
	static void SetUpTestSuite()
	{
		static bool started = false;
		if (started)
			return;
		started = true;
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		init_actors_list();
		compute_exp_level_table();
		init_skill_exp_pointers();
	}
	void SetUp() override
	{
		init_chat_history();
		clear_floating_messages();
		cur_time = 100000;
		me = actor();
		me.actor_id = me_id;
		me.scale = 1.0f;
		actors_list[0] = &me;
		actors_count = 1;
		own_actor_id = me_id;
		own_actor = &me;
		use_eye_candy = 1;
		exp_log_threshold = 5000;
	}
	void TearDown() override
	{
		ec_actor_delete(&me);
		actors_list[0] = nullptr;
		actors_count = 0;
		own_actor = nullptr;
	}
	actor me;
};

} // namespace chartest

#endif
