#include <gtest/gtest.h>

#include <string>

#include "chat/chat_history.h"

namespace
{

std::string text_of(int index)
{
	const text_entry &e = chat_history[index];
	return std::string(e.text, e.len);
}

class ChatHistory : public ::testing::Test
{
protected:
	void SetUp() override { init_chat_history(); }
	void TearDown() override { free_chat_history(); }
};

} // namespace

TEST_F(ChatHistory, LineGetsTheColourCodeUnlessItBringsOne)
{
	append_chat_text_colored(6, 3, "abc", -1);
	append_chat_text_colored(0, 3, "\x85warned", -1);
	append_chat_text_colored(2, 4, "cut here", 3);
	append_chat_text_colored(10, 3, "", 0);
	ASSERT_EQ(3, chat_history_last);
	EXPECT_EQ("\x85" "abc", text_of(0));
	EXPECT_EQ(3, chat_history[0].channel);
	EXPECT_EQ(4, chat_history[0].len);
	EXPECT_EQ("\x85warned", text_of(1));
	EXPECT_EQ("\x81" "cut", text_of(2));
	EXPECT_EQ(4, chat_history[2].channel);
	EXPECT_EQ("\x89", text_of(3));
}

TEST_F(ChatHistory, The5001stLineDropsTheOldest100)
{
	for (int i = 0; i < 5000; i++)
		append_chat_text_colored(6, 3, std::to_string(i).c_str(), -1);
	ASSERT_EQ(4999, chat_history_last);
	append_chat_text_colored(6, 3, "newest", -1);
	EXPECT_EQ(4900, chat_history_last);
	EXPECT_EQ("\x85" "100", text_of(0));
	EXPECT_EQ("\x85" "4999", text_of(4899));
	EXPECT_EQ("\x85newest", text_of(4900));
	for (int i = 4901; i < CHAT_HISTORY_SIZE; i++) {
		ASSERT_EQ(nullptr, chat_history[i].text) << i;
		ASSERT_EQ(254, chat_history[i].channel) << i;
	}
}

TEST_F(ChatHistory, LongLineIsCutToTheLargestBuffer)
{
	std::string huge(100000, 'x');
	append_chat_text_colored(6, 3, huge.c_str(), -1);
	EXPECT_EQ(65535, chat_history[0].size);
	EXPECT_EQ(65534, chat_history[0].len);
}
