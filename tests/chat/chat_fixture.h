// The set-up shared by the chat tests that print messages and touch the
// per-user files: a temporary home with its configuration folder, logging,
// the English texts and the chat history; and the newest chat line.
#ifndef QV_TESTS_CHAT_FIXTURE_H
#define QV_TESTS_CHAT_FIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "support/console_lines.h"
#include "support/test_support.h"

class ChatFixture : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		load_translatables();
		init_chat_history();
	}
	static void TearDownTestSuite()
	{
		free_chat_history();
		free_translations();
		exit_logging();
	}
	static std::string config_file(const char *name)
	{
		return std::string(get_path_config()) + name;
	}
	// The newest chat line without its colour byte, and that colour index.
	static std::string last_line(int *colour = nullptr) { return qvtest::last_console_line(colour); }
};

#endif
