// The fixture of the tests that run the real valdrune program as a child
// process: a data folder of links to the demo data tree (but for the files
// a test writes itself), a per-user folder of its own, and the child's
// environment (the seams of support/program_seams.c preloaded, the software
// renderer, stderr kept in a file). Every wait is bounded: the child ends
// itself by alarm after child_timeout_s, and the waits here give up.
//
// Compiled into the program tests only (tests/CMakeLists.txt): it needs
// QV_PROGRAM_SEAMS and QV_CLIENT_PROGRAM, and the client's settings file.
// A test of the map editor names its program in program_ instead.
#ifndef QV_TESTS_PROGRAM_FIXTURE_H
#define QV_TESTS_PROGRAM_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "program_waits.h"
#include "test_support.h"

namespace qvtest
{

class ProgramTest : public testing::Test
{
protected:
	// Links every entry of the demo data tree into data_ but those named.
	void link_demo_data(const std::vector<std::string> &own_files);
	// The demo data tree but for an ini file in English without updates
	// and English rules (a title only); no server list yet.
	void use_english_data();
	// servers.lst: the profile "main" on 127.0.0.1 at that port.
	void write_server_list(uint16_t port, const std::string &description);
	// A settings file of a player who accepted the rules before, the rest
	// as a first run leaves it.
	void accept_rules();
	// The English data with updates on from that mirror, the server list
	// at that port and the rules accepted.
	void use_update_mirror(const std::string &mirror_host, uint16_t server_port);

	std::string profile_file(const std::string &name) const;
	// The main log of the run ("" before there is one), and every log.
	std::string main_log() const;
	std::string logs() const;
	std::string child_stderr() const;
	// What the program printed on its standard output.
	std::string child_stdout() const;

	// Starts the program in the data folder with those arguments and the
	// extra environment ("NAME=value" items).
	pid_t start(const std::vector<std::string> &args, const std::vector<std::string> &environment = {});
	int run(const std::vector<std::string> &args, const std::vector<std::string> &environment = {});
	// Waits for the end of the start-up (the mark in the main log, the
	// client's "Init done!" by default); false when the program ended
	// before or did not get there in time.
	bool started_up(pid_t pid, const std::string &mark = "Init done!");

	// The exit code, or -signal when a signal ended it; -1000 when it did not
	// end within max_seconds (then it is killed).
	static int wait_for(pid_t pid, int max_seconds = 600);
	static bool running(pid_t pid);

	// The environment items with the frame counter added (preloaded after
	// the seams, writing after every frame): frames_ then follows the run.
	std::vector<std::string> counted(std::vector<std::string> environment = {}) const;

	// The child's own bound (its alarm), fit for a whole test on a loaded
	// machine.
	int child_timeout_s = 600;
	std::string program_ = QV_CLIENT_PROGRAM;
	TempDir data_;
	TempDir home_;
	FrameCounter frames_{data_.file("frames.txt")};
};

} // namespace qvtest

#endif
