// Shared by the actor tests: a temporary per-user folder and log, a data
// folder holding the demo actors' models written by our Cal3D generator
// (tools/cal3d_models.h), an empty actor table per test, the injected
// clock (cur_time follows it) and a scripted random source.
#ifndef QV_TESTS_ACTORS_ACTORS_FIXTURE_H
#define QV_TESTS_ACTORS_ACTORS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tools/cal3d_models.h"
#include "actors/actors.h"
#include "actors/cal3d_io_wrapper.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "text/translate.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace actortest
{

inline uint32_t &fake_ticks()
{
	static uint32_t ticks = 1000;
	return ticks;
}

inline uint32_t fake_tick_source()
{
	return fake_ticks();
}

// Moves the injected clock on and reads it as the main loop does.
inline void advance_clock(uint32_t ms)
{
	fake_ticks() += ms;
	cur_time = qv_get_ticks();
}

// The random source returns these values in turn (then 0).
inline std::vector<int> &scripted_random()
{
	static std::vector<int> values;
	return values;
}

inline int scripted_random_source()
{
	std::vector<int> &values = scripted_random();
	if (values.empty())
		return 0;
	int value = values.front();
	values.erase(values.begin());
	return value;
}

// The payload of ADD_NEW_ACTOR: id, cell, buffs, facing, type, frame,
// health, kind, name (with its zero byte unless `terminated` is false),
// then the optional scale and partner bytes given in `tail`.
inline std::vector<uint8_t> add_new_actor_payload(int id, int x, int y, uint32_t buffs, int facing, int type,
						  int frame, int max_health, int cur_health, int kind,
						  const std::string &name, const std::vector<uint8_t> &tail = {},
						  bool terminated = true)
{
	std::vector<uint8_t> p;
	auto u16 = [&](int v) {
		p.push_back(static_cast<uint8_t>(v & 0xFF));
		p.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
	};
	u16(id);
	u16((x & 0x7FF) | ((buffs & 0x1F) << 11));
	u16((y & 0x7FF) | (((buffs >> 5) & 0x1F) << 11));
	u16(((buffs >> 10) & 0x1FF) << 7);
	u16(facing);
	p.push_back(static_cast<uint8_t>(type));
	p.push_back(static_cast<uint8_t>(frame));
	u16(max_health);
	u16(cur_health);
	p.push_back(static_cast<uint8_t>(kind));
	p.insert(p.end(), name.begin(), name.end());
	if (terminated)
		p.push_back(0);
	p.insert(p.end(), tail.begin(), tail.end());
	return p;
}

inline std::vector<uint8_t> scale_bytes(int16_t value)
{
	return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
}

class ActorTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// Once per program, whatever the number of suites.
		static bool started = false;
		if (!started) {
			started = true;
			qvtest::use_temporary_home();
			init_logging("log");
			init_crc_tables();
			xml_register_qv_input_callbacks();
			init_translatables();
			init_actors_list();
		}
		models_dir() = new qvtest::TempDir();
		for (const qvmodels::model_spec &model : {qvmodels::humanoid(), qvmodels::creature(), qvmodels::bird()}) {
			qvtest::make_dirs(models_dir()->path() + "/" + model.folder);
			ASSERT_TRUE(qvmodels::write_model(models_dir()->path(), model));
		}
		ASSERT_TRUE(qvmodels::write_humanoid_parts(models_dir()->path()));
		my_strcp(datadir, (models_dir()->path() + "/").c_str());
	}

	// The demo types of demo_defs_xml, read as the client does.
	static void load_demo_defs();

	static void TearDownTestSuite()
	{
		free_actor_defs();
		delete models_dir();
		models_dir() = nullptr;
	}

	void SetUp() override
	{
		data_path = models_dir()->path() + "/";
		my_strcp(datadir, data_path.c_str());
		init_zip_archives();
		qv_set_tick_source(fake_tick_source);
		qv_set_random_source(scripted_random_source);
		scripted_random().clear();
		cur_time = qv_get_ticks();
		own_actor_id = -1;
	}

	void TearDown() override
	{
		remove_all_actors();
		qv_set_tick_source(nullptr);
		qv_set_random_source(nullptr);
		clear_zip_archives();
	}

	static qvtest::TempDir *&models_dir()
	{
		static qvtest::TempDir *dir = nullptr;
		return dir;
	}

	// Writes a file into the data folder (removed by the test itself).
	std::string put(const std::string &name, const std::string &content)
	{
		std::string path = data_path + name;
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		qvtest::write_file(path, content);
		return path;
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	int add_actor(const std::vector<uint8_t> &payload)
	{
		return handle_add_new_actor(payload.data(), static_cast<int>(payload.size()));
	}

	std::string data_path;
};

// The three demo types on ids 1 (humanoid), 2 (creature) and 3 (bird).
inline const char *demo_defs_xml()
{
	return "<?xml version=\"1.0\"?>\n<actors>\n"
	       "<actor type=\"Humain\" id=\"1\"><skin>actors/humanoid/skin.png</skin>"
	       "<mesh>actors/humanoid/body.cmf</mesh><skeleton>actors/humanoid/medium.csf</skeleton>"
	       "<frames><CAL_walk>actors/humanoid/walk.caf 0</CAL_walk><CAL_idle>actors/humanoid/idle.caf 0</CAL_idle>"
	       "<CAL_idle_sit>actors/humanoid/idle.caf 0</CAL_idle_sit><CAL_combat_idle>actors/humanoid/idle.caf 0</CAL_combat_idle>"
	       "<CAL_attack_up_1>actors/humanoid/attack.caf 1</CAL_attack_up_1>"
	       "<CAL_die1>actors/humanoid/death.caf 1</CAL_die1></frames></actor>\n"
	       "<actor type=\"Loup\" id=\"2\"><skin>actors/creature/skin.png</skin>"
	       "<mesh>actors/creature/body.cmf</mesh><skeleton>actors/creature/canine.csf</skeleton>"
	       "<frames><CAL_walk>actors/creature/walk.caf 0</CAL_walk><CAL_idle>actors/creature/idle.caf 0</CAL_idle>"
	       "<CAL_die1>actors/creature/death.caf 1</CAL_die1></frames></actor>\n"
	       "<actor type=\"Oiseau\" id=\"3\"><skin>actors/bird/skin.png</skin>"
	       "<mesh>actors/bird/body.cmf</mesh><skeleton>actors/bird/bird.csf</skeleton>"
	       "<frames><CAL_walk>actors/bird/walk.caf 0</CAL_walk><CAL_idle>actors/bird/idle.caf 0</CAL_idle>"
	       "</frames></actor>\n"
	       "</actors>\n";
}

inline void ActorTest::load_demo_defs()
{
	std::string folder = models_dir()->path() + "/actor_defs";
	qvtest::make_dirs(folder);
	qvtest::write_file(folder + "/actor_defs.xml", demo_defs_xml());
	init_zip_archives();
	load_actor_defs();
}

} // namespace actortest

#endif
