// The real valdrune program against a hostile server and a mirror's
// leftovers, in the world: an aura recalled by a map change, then a fire
// removed and the buff cleared (the handle the actor held must not have
// been freed: the sanitizer build stops the program otherwise); the
// harvesting aura ended by a map change or the player's actor replaced,
// then the harvest stopped (the same); a garbage map, or one cut inside
// its records, left in the updates folder (the data folder's map is loaded
// and the player plays on); a flood of bad frames that alternate (the main log
// stays small); and a flood of popups (at most 32 stay open, the client
// keeps playing). Where the client must play on between two hostile
// steps, the server waits until the test has seen it draw frames over that
// much of its own time. Each waits for the echo of a ping sent after the
// hostile part, then ends the client with a SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/program_fixture.h"
#include "support/program_waits.h"
#include "support/scripted_server.h"

namespace
{

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const char ping[] = R"({"send_raw": "3c 05 00 de ad be ef"})";
const char echo[] = R"({"expect": "3c 07 00 05 00 de ad be ef", "skip_others": true, "timeout_ms": 120000})";
const char change_map[] = R"({"send": {"type": 7, "payload": "00", "text": "maps/demo.qvm\u0000"}})";

// The login of a returning player, the world entered, then the steps, the
// ping's echo and the client's end.
std::vector<std::string> in_the_world(const std::vector<std::string> &steps)
{
	std::vector<std::string> all = {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 52, 230, 231]})",
		R"({"expect": {"type": 10, "payload_prefix": "32004b0001090500"}, "timeout_ms": 60000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 250}})",
		R"({"send": {"type": 3, "payload": "0100"}})",
		change_map,
		R"({"send": {"type": 1, "payload": "01 00 c8 00 aa 00 00 00 00 00 01 00 64 00 64 00 01 {login_name} 00 00 40"}})",
	};
	all.insert(all.end(), steps.begin(), steps.end());
	all.push_back(ping);
	all.push_back(echo);
	all.push_back(R"({"mark": "echoed"})");
	all.push_back(R"({"expect_closed": true, "skip_others": true, "timeout_ms": 120000})");
	return all;
}

class HostileWorld : public qvtest::ProgramTest
{
protected:
	void SetUp() override
	{
		child_timeout_s = 300;
		use_english_data();
		accept_rules();
	}

	pid_t start_client(const qvtest::ScriptedServer &server)
	{
		write_server_list(server.port(), "hostile world");
		return start({"--username=testeur", "--password=motdepasse", "main"}, counted());
	}

	// Steps: the server marks the name and waits for the test's cue, which
	// comes once the client has drawn frames over ms of its own time (its
	// effects have moved on by its clock); a pause of the server's clock
	// could pass with no frame drawn on a loaded machine.
	void let_frames_go_by(std::vector<std::string> &steps, const std::string &name, int ms)
	{
		steps.push_back(R"({"mark": ")" + name + R"("})");
		steps.push_back(R"({"await_cue": ")" + name + R"("})");
		interludes_.push_back({name, ms});
	}

	// The echo came, the client drew frames after it, and a SIGTERM ended
	// it cleanly.
	void plays_on_and_ends(qvtest::ScriptedServer &server, pid_t pid)
	{
		for (const Interlude &interlude : interludes_) {
			ASSERT_TRUE(server.await_mark(interlude.name)) << server.finish(1) << child_stderr() << main_log();
			ASSERT_TRUE(frames_.await_settled(interlude.ms)) << child_stderr() << main_log();
			server.cue(interlude.name);
		}
		ASSERT_TRUE(server.await_mark("echoed", 2 * qvtest::program_wait_s)) << server.finish(1) << child_stderr() << main_log();
		EXPECT_TRUE(frames_.await_new_frames(2)) << child_stderr() << main_log();
		kill(pid, SIGTERM);
		EXPECT_EQ(0, wait_for(pid, static_cast<int>(qvtest::program_wait_s))) << child_stderr();
		EXPECT_EQ("scenario passed", server.finish());
	}

	std::string updates_folder() const { return home_.path() + "/Valdrune/updates/1_9_5_0/"; }

private:
	struct Interlude {
		std::string name;
		int ms;
	};
	std::vector<Interlude> interludes_;
};

// The guard "Garde Aubin" with the shield and magic protection; a map
// change recalls every effect, the auras end while frames go by, a fire is
// removed (the sweep) and the buffs are cleared (the actor lets go).
TEST_F(HostileWorld, AnAuraEndedByAMapChangeSurvivesTheFireRemovalAndTheBuffsCleared)
{
	const std::string guard = R"({"send": {"type": 1, "payload": "02 00 c6 20 b0 10 00 00 b4 00 01 00 64 00 64 00 02 47 61 72 64 65 20 41 75 62 69 6e 00 00 40"}})";
	std::vector<std::string> steps = {guard};
	let_frames_go_by(steps, "guard_shown", 2000);
	steps.push_back(change_map);
	let_frames_go_by(steps, "auras_ended", 6000);
	steps.push_back(R"({"send": {"type": 62, "payload": "c6 00 b0 00"}})");
	let_frames_go_by(steps, "fire_removed", 500);
	steps.push_back(R"({"send": {"type": 78, "payload": "02 00 00 00 00 00"}})");
	steps.push_back(R"({"send": {"type": 78, "payload": "02 00 44 00 00 00"}})");
	steps.push_back(R"({"send": {"type": 78, "payload": "02 00 00 00 00 00"}})");
	qvtest::ScriptedServer server(in_the_world(steps), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
}

// The player's harvesting aura (option use_harvesting_eye_candy) ended
// under it: by a map change, or by the player's actor removed and added
// again, then the harvest stop line. The sanitizer build stops the program
// when the aura's end writes into a freed handle.
class HostileHarvest : public HostileWorld
{
protected:
	void SetUp() override
	{
		HostileWorld::SetUp();
		qvtest::write_file(data_.file("vd.ini"),
			"#language = \"en\"\n#autoupdate = 0\n#use_eye_candy = 1\n#use_harvesting_eye_candy = 1\n");
	}

	// The harvest starts and the aura is made (the 500 ms check has run),
	// the steps recall it, its last particles fade (about 7 s of the
	// client's time) and the frames' sweeps run, then the harvest stops and
	// the next checks end the aura.
	std::vector<std::string> harvest_around(const std::vector<std::string> &ending)
	{
		std::vector<std::string> steps = {harvest_start};
		let_frames_go_by(steps, "harvesting", 1500);
		steps.insert(steps.end(), ending.begin(), ending.end());
		let_frames_go_by(steps, "aura_ended", 12000);
		steps.push_back(harvest_stop);
		let_frames_go_by(steps, "harvest_stopped", 1500);
		return steps;
	}

	static constexpr const char *harvest_start =
		R"({"send": {"type": 0, "payload": "03", "text": "\u0083Tu commences la r\u00e9colte de Pomme."}})";
	static constexpr const char *harvest_stop =
		R"({"send": {"type": 0, "payload": "03", "text": "\u0083Tu as arr\u00eat\u00e9 de r\u00e9colter."}})";
};

TEST_F(HostileHarvest, AnAuraEndedByAMapChangeThenTheHarvestStopped)
{
	qvtest::ScriptedServer server(in_the_world(harvest_around({change_map})), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
}

TEST_F(HostileHarvest, ThePlayersActorRemovedAndAddedAgainThenTheHarvestStopped)
{
	const std::string remove_me = R"({"send": {"type": 6, "payload": "01 00"}})";
	const std::string add_me = R"({"send": {"type": 1, "payload": "01 00 c8 00 aa 00 00 00 00 00 01 00 64 00 64 00 01 {login_name} 00 00 40"}})";
	qvtest::ScriptedServer server(in_the_world(harvest_around({remove_me, add_me})), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
}

// 6.102 would quit on the garbage copy for good; the copy goes instead.
TEST_F(HostileWorld, AGarbageMapFromTheUpdatesFolderGivesWayToTheDataFolders)
{
	fs::create_directories(updates_folder() + "maps");
	std::string garbage(20000, '\0');
	uint32_t seed = 64;
	for (char &b : garbage) {
		seed = seed * 1103515245u + 12345u;
		b = static_cast<char>(seed >> 24);
	}
	qvtest::write_file(updates_folder() + "maps/demo.qvm", garbage);
	std::vector<std::string> steps;
	let_frames_go_by(steps, "playing", 2000);
	qvtest::ScriptedServer server(in_the_world(steps), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
	EXPECT_FALSE(fs::exists(updates_folder() + "maps/demo.qvm"));
	EXPECT_NE(std::string::npos, main_log().find("n'est pas une carte valide : elle est retir")) << main_log();
}

// The data folder's own map cut short inside its records: a bad layout,
// refused, and the copy goes as a garbage one does.
TEST_F(HostileWorld, AMapCutInsideItsRecordsFromTheUpdatesFolderGivesWayToTheDataFolders)
{
	fs::create_directories(updates_folder() + "maps");
	const std::string whole = qvtest::read_file(data_.file("maps/demo.qvm"));
	ASSERT_GT(whole.size(), 1000u);
	qvtest::write_file(updates_folder() + "maps/demo.qvm", whole.substr(0, whole.size() / 2));
	std::vector<std::string> steps;
	let_frames_go_by(steps, "playing", 2000);
	qvtest::ScriptedServer server(in_the_world(steps), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
	EXPECT_FALSE(fs::exists(updates_folder() + "maps/demo.qvm"));
	EXPECT_NE(std::string::npos, main_log().find("does not fit its file")) << main_log();
	EXPECT_NE(std::string::npos, main_log().find("n'est pas une carte valide : elle est retir")) << main_log();
}

// 100 000 rounds of two bad frames whose warnings alternate.
TEST_F(HostileWorld, AlternatingBadFramesLeaveTheMainLogSmall)
{
	qvtest::ScriptedServer server(in_the_world({
		R"({"frames_in_turn": {"frames": [{"type": 5, "payload": "01"}, {"type": 62, "payload": "01"}], "count": 100000}, "timeout_ms": 120000})",
	}), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
	for (const auto &entry : fs::directory_iterator(home_.path() + "/Valdrune/log"))
		EXPECT_LT(fs::file_size(entry.path()), 1u << 20) << entry.path();
	EXPECT_NE(std::string::npos, main_log().find("lignes non \xe9" "crites : plus de 200 par seconde"));
}

TEST_F(HostileWorld, APopupFloodKeepsThirtyTwoOpenAndTheClientPlaying)
{
	qvtest::ScriptedServer server(in_the_world({R"({"popup_flood": {"count": 1000, "first_id": 1}})"}), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
	EXPECT_NE(std::string::npos, main_log().find("More than 32 server popups open: popup 1 closed"));
	EXPECT_EQ(std::string::npos, main_log().find("No window for server popup"));
}

// Random frames of every type (a fixed seed), a third of them the effect
// frames (buffs of the two actors, fires removed, special effects), in
// batches that let effects start and end between them, a map change every
// fourth batch. Run by the sanitizer build, where a use of freed memory
// ends the program.
TEST_F(HostileWorld, RandomFramesAmongEffectsLeaveTheClientPlaying)
{
	std::mt19937 random(64);
	auto bytes = [&random](size_t n) {
		std::vector<uint8_t> out(n);
		for (uint8_t &b : out)
			b = static_cast<uint8_t>(random());
		return out;
	};
	std::vector<std::string> steps;
	for (int batch = 0; batch < 12; batch++) {
		std::string raw;
		std::vector<uint8_t> guard = {2, 0, 0xc6, 0, 0xb0, 0, 0, 0, 0xb4, 0, 1, 0, 0x64, 0, 0x64, 0, 2, 'G', 0, 0, 0x40};
		guard[3] = static_cast<uint8_t>(random() & 0xf8); // buffs in the cell's high bits
		guard[5] = static_cast<uint8_t>(random() & 0xf8);
		raw += qvtest::hex(qvtest::frame(1, guard));
		for (int i = 0; i < 1500; i++) {
			const int pick = static_cast<int>(random() % 9);
			std::vector<uint8_t> payload;
			uint8_t type;
			if (pick == 0) {
				type = 78; // SEND_BUFFS
				payload = {static_cast<uint8_t>(1 + random() % 2), 0};
				const std::vector<uint8_t> buffs = bytes(4);
				payload.insert(payload.end(), buffs.begin(), buffs.end());
			} else if (pick == 1) {
				type = 62; // REMOVE_FIRE_AT
				payload = {0xc6, 0, 0xb0, 0};
			} else if (pick == 2) {
				type = 79; // SEND_SPECIAL_EFFECT
				payload = bytes(1 + random() % 8);
				payload[0] = static_cast<uint8_t>(random() % 80);
				if (payload.size() >= 3)
					payload[1] = static_cast<uint8_t>(1 + random() % 2), payload[2] = 0;
			} else {
				type = static_cast<uint8_t>(random() % 256);
				// Not the messages that end or replace the session.
				if (type == 7 || type == 63 || type == 241 || type == 250)
					type = 4;
				payload = bytes(random() % 48);
			}
			raw += qvtest::hex(qvtest::frame(type, payload));
		}
		steps.push_back(R"({"send_raw": ")" + raw + R"("})");
		let_frames_go_by(steps, "batch_" + std::to_string(batch), 300);
		if (batch % 4 == 3)
			steps.push_back(change_map);
	}
	qvtest::ScriptedServer server(in_the_world(steps), 120);
	ASSERT_NE(0, server.port());
	plays_on_and_ends(server, start_client(server));
}

} // namespace
