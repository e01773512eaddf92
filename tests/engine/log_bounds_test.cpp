// The log's bounds against a flood: one source line writes at most 200
// lines a second (two lines that alternate, which the folding of repeats
// lets through, are both held back), the lines held back are counted once
// the second is over (or as the log closes), and a file stops at 32 MiB with a line saying
// that logging stopped.
#include <gtest/gtest.h>

#include <SDL_thread.h>
#include <cstdio>
#include <string>

#include "base/qvloggingwrapper.h"
#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace
{

uint32_t fake_now = 5000;
uint32_t fake_ticks()
{
	return fake_now;
}

std::string main_log_path()
{
	char id[16];
	snprintf(id, sizeof(id), "%x", SDL_ThreadID());
	return std::string(get_path_config()) + "log/main_" + id + ".log";
}

int count_of(const std::string &text, const std::string &part)
{
	int n = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		n++;
	return n;
}

class LogBounds : public testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		qv_set_tick_source(fake_ticks);
		set_log_level(quorvane::llt_info);
		init_logging("log");
	}
	void TearDown() override
	{
		exit_logging();
		qv_set_tick_source(nullptr);
	}
};

TEST_F(LogBounds, AlternatingLinesOfOneSecondAreHeldToTheRate)
{
	for (int i = 0; i < 1000; i++) {
		log_error("dispatch.cpp", 10, "bad frame %d", i % 2);
		log_error("dispatch.cpp", 20, "other bad frame %d", i % 2);
	}
	fake_now += 1000;
	log_error("dispatch.cpp", 10, "next second");
	const std::string text = qvtest::read_file(main_log_path());
	const int rate = static_cast<int>(quorvane::LOG_LINES_PER_SECOND);
	EXPECT_EQ(rate, count_of(text, "dispatch.cpp:10] Erreur : bad frame"));
	EXPECT_EQ(rate, count_of(text, "dispatch.cpp:20] Erreur : other bad frame"));
	EXPECT_EQ(1, count_of(text, "dispatch.cpp:10, " + std::to_string(1000 - rate) + " lignes non \xe9" +
					    "crites : plus de " + std::to_string(rate) + " par seconde]"));
	EXPECT_EQ(1, count_of(text, "dispatch.cpp:10] Erreur : next second"));
}

// A flood that ends within its second, its source line never writing
// again: the count is written with the next line of another source line
// once the second is over, or as the log closes when nothing came.
TEST_F(LogBounds, AFloodThatEndsWithinItsSecondIsStillCounted)
{
	struct Case {
		const char *name;
		bool other_line_after;
	};
	for (const Case &c : {Case{"a line of another source after the second", true}, Case{"the log closed", false}}) {
		SCOPED_TRACE(c.name);
		init_logging("log");
		for (int i = 0; i < 500; i++)
			log_error("dispatch.cpp", 30, "bad frame %d", i);
		fake_now += 1000;
		if (c.other_line_after)
			log_error("dispatch.cpp", 40, "another line");
		else
			exit_logging();
		const std::string text = qvtest::read_file(main_log_path());
		const int rate = static_cast<int>(quorvane::LOG_LINES_PER_SECOND);
		EXPECT_EQ(1, count_of(text, "dispatch.cpp:30, " + std::to_string(500 - rate) + " lignes non \xe9" +
						    "crites : plus de " + std::to_string(rate) + " par seconde]"))
			<< text;
		EXPECT_EQ(1, count_of(text, "lignes non \xe9")) << text;
		if (c.other_line_after) {
			EXPECT_LT(text.find("lignes non"), text.find("another line"));
			exit_logging();
			EXPECT_EQ(1, count_of(qvtest::read_file(main_log_path()), "lignes non \xe9"));
		}
	}
	init_logging("log");
}

// Within the second, another source line's line does not note the flood
// early: the count is whole when written.
TEST_F(LogBounds, AFloodStillInItsSecondIsCountedOnceWhole)
{
	for (int i = 0; i < 300; i++)
		log_error("dispatch.cpp", 50, "bad frame %d", i);
	log_error("dispatch.cpp", 60, "another line");
	for (int i = 0; i < 100; i++)
		log_error("dispatch.cpp", 50, "bad frame %d", i);
	exit_logging();
	const std::string text = qvtest::read_file(main_log_path());
	const int rate = static_cast<int>(quorvane::LOG_LINES_PER_SECOND);
	EXPECT_EQ(1, count_of(text, "dispatch.cpp:50, " + std::to_string(400 - rate) + " lignes non \xe9")) << text;
	EXPECT_EQ(1, count_of(text, "lignes non \xe9")) << text;
	init_logging("log");
}

TEST_F(LogBounds, AFileStopsAtItsBoundWithOneLineSayingSo)
{
	// Lines of one source line each (the wrapper cuts a line at 512 bytes).
	const std::string long_text(480, 'x');
	for (int i = 0; i < 80000; i++)
		log_info("flood.cpp", i, "%s", long_text.c_str());
	log_info("flood.cpp", 9999, "after the bound");
	const std::string text = qvtest::read_file(main_log_path());
	EXPECT_LE(static_cast<int64_t>(text.size()), quorvane::LOG_FILE_MAX_BYTES);
	EXPECT_GT(static_cast<int64_t>(text.size()), quorvane::LOG_FILE_MAX_BYTES - 2 * 600);
	const std::string full = "Journal trop volumineux : plus rien n'y sera enregistr\xe9.\n";
	ASSERT_GE(text.size(), full.size());
	EXPECT_EQ(full, text.substr(text.size() - full.size()));
	EXPECT_EQ(1, count_of(text, "Journal trop volumineux"));
	EXPECT_EQ(std::string::npos, text.find("after the bound"));
}

} // namespace
