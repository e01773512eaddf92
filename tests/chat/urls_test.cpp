// The links seen in chat: which texts are links and how they are stored,
// the list's order, counts and limit, the url command, and the opening of
// a link: this test program stands in for the browser (a copy of it,
// started as the browser or as xdg-open, writes down the arguments it got),
// so the argument vector is checked exactly and nothing goes through a
// shell.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "chat_fixture.h"

#include "chat/chat.h"
#include "chat/server_text.h"
#include "chat/urls.h"
#include "support/test_support.h"

namespace
{

const char record_variable[] = "QV_BROWSER_RECORD";

// In the copy started as the browser: its arguments, one per line.
TEST(BrowserStandIn, RecordsItsArguments)
{
	const char *record = getenv(record_variable);
	if (!record)
		GTEST_SKIP() << "only run as the started browser";
	std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
	std::string arg, text;
	while (std::getline(cmdline, arg, '\0'))
		text += arg + "\n";
	const std::string temp = std::string(record) + ".tmp";
	qvtest::write_file(temp, text);
	rename(temp.c_str(), record);
}

std::string self_path()
{
	char path[4096];
	ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
	return n > 0 ? std::string(path, (size_t)n) : "";
}

std::vector<std::string> texts_newest_first()
{
	std::vector<std::string> out;
	for (list_node *n = seen_urls; n; n = n->next)
		out.push_back(static_cast<url_entry *>(n->data)->text);
	return out;
}

const url_entry *current()
{
	return current_url ? static_cast<url_entry *>(current_url->data) : nullptr;
}

class Urls : public ChatFixture
{
protected:
	static void SetUpTestSuite()
	{
		ChatFixture::SetUpTestSuite();
		record_dir = new qvtest::TempDir;
		setenv(record_variable, record_dir->file("argv").c_str(), 1);
		setenv("GTEST_FILTER", "BrowserStandIn.*", 1);
	}
	static void TearDownTestSuite()
	{
		unsetenv(record_variable);
		delete record_dir;
		ChatFixture::TearDownTestSuite();
	}
	void SetUp() override
	{
		clear_url_list();
		browser[0] = '\0';
	}
	void TearDown() override { clear_url_list(); }
	static void see(const std::string &text) { find_urls_in_text(text.data(), (int)text.size()); }
	// The arguments of the next started browser, waited for (bounded).
	static std::vector<std::string> next_browser_arguments()
	{
		const std::string record = record_dir->file("argv");
		for (int waited = 0; waited < 600 && !qvtest::path_exists(record); waited++)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		std::vector<std::string> args;
		if (!qvtest::path_exists(record))
			return args;
		std::string text = qvtest::read_file(record);
		remove(record.c_str());
		size_t start = 0, end;
		while ((end = text.find('\n', start)) != std::string::npos) {
			args.push_back(text.substr(start, end - start));
			start = end + 1;
		}
		return args;
	}
	static qvtest::TempDir *record_dir;
};
qvtest::TempDir *Urls::record_dir = nullptr;

TEST_F(Urls, LinksAreCutAtTheirEndAndStoredAsWritten)
{
	struct {
		const char *text;
		std::vector<std::string> links; // newest first
	} cases[] = {
		{"see www.example.com, then", {"http://www.example.com,"}},
		{"[https://a.test/x] and more", {"https://a.test/x"}},
		{"HTTP://CAPS.TEST/A b", {"HTTP://CAPS.TEST/A"}},
		{"WWW.CAPS.TEST here", {"WWW.CAPS.TEST"}},
		{"ftp://f.test/file;x http://b.test/\"q", {"http://b.test/", "ftp://f.test/file"}},
		{"\x83http://colour.test/\x85tail", {"http://colour.test/"}},
		{"no link at all, www only", {}},
	};
	for (const auto &c : cases) {
		clear_url_list();
		see(c.text);
		EXPECT_EQ(c.links, texts_newest_first()) << c.text;
		EXPECT_EQ((int)c.links.size(), url_count) << c.text;
	}
}

TEST_F(Urls, ALinkSeenAgainCountsWithoutMovingAndTheOldestGoesPastTheLimit)
{
	see("http://one.test http://two.test");
	see("again http://one.test");
	see("and http://one.test");
	ASSERT_EQ(2, url_count);
	EXPECT_EQ((std::vector<std::string>{"http://two.test", "http://one.test"}), texts_newest_first());
	ASSERT_NE(nullptr, current());
	EXPECT_STREQ("http://one.test", current()->text);
	EXPECT_EQ(3, current()->seen_count);

	for (int i = 0; i < MAX_URLS - 2; i++)
		see("http://n" + std::to_string(i) + ".test");
	EXPECT_EQ(MAX_URLS, url_count);
	EXPECT_EQ("http://one.test", texts_newest_first().back());
	see("http://last.test");
	EXPECT_EQ(MAX_URLS, url_count);
	EXPECT_EQ("http://two.test", texts_newest_first().back());
	EXPECT_EQ("http://last.test", texts_newest_first().front());
}

TEST_F(Urls, RemovingTheCurrentEntryMakesItsNewerNeighbourCurrent)
{
	see("http://a.test http://b.test http://c.test");
	// Seen again: b is current, c is newer.
	see("http://b.test");
	remove_url_entry(current_url);
	ASSERT_NE(nullptr, current());
	EXPECT_STREQ("http://c.test", current()->text);
	// The newest has no newer neighbour: the older one takes its place.
	remove_url_entry(current_url);
	ASSERT_NE(nullptr, current());
	EXPECT_STREQ("http://a.test", current()->text);
	remove_url_entry(current_url);
	EXPECT_EQ(nullptr, current_url);
	EXPECT_EQ(0, url_count);
	remove_url_entry(nullptr);
}

TEST_F(Urls, UrlCommandListsOldestFirstAndRefusesBadNumbers)
{
	std::string none = "";
	cmd_url(&none[0], 0);
	EXPECT_EQ("No URL seen", last_line());
	see("http://old.test http://new.test");
	cmd_url(&none[0], 0);
	int colour = -1;
	EXPECT_EQ("> 2) http://new.test (vu 1 fois) (non visit\xe9)", last_line(&colour));
	EXPECT_EQ(13, colour);
	EXPECT_EQ("  1) http://old.test (vu 1 fois) (non visit\xe9)",
		  std::string(chat_history[chat_history_last - 1].text + 1));
	for (const char *bad : {"0", "3", "x"}) {
		std::string arg = bad;
		cmd_url(&arg[0], (int)arg.size());
		EXPECT_EQ("Invalid URL number", last_line(&colour)) << bad;
		EXPECT_EQ(7, colour);
	}
	std::string clear = " clear";
	cmd_url(&clear[0], (int)clear.size());
	EXPECT_EQ(0, url_count);
}

TEST_F(Urls, OnlyWebLinksAreOpened)
{
	struct {
		const char *url;
		const char *opened; // null: refused
	} cases[] = {
		{"http://a.test/x?y=1&z", "http://a.test/x?y=1&z"},
		{"HTTPS://a.test", "HTTPS://a.test"},
		{"ftp://f.test", "ftp://f.test"},
		{"www.a.test", "http://www.a.test"},
		{"-new-window", nullptr},
		{"--help http://a.test", nullptr},
		{"file:///etc/passwd", nullptr},
		{"javascript:alert(1)", nullptr},
		{"http://", nullptr},
		{"", nullptr},
	};
	for (const auto &c : cases) {
		std::string link;
		EXPECT_EQ(c.opened != nullptr, openable_link(c.url, &link)) << c.url;
		if (c.opened) {
			EXPECT_EQ(c.opened, link);
		}
	}
}

TEST_F(Urls, TheBrowserGetsItsOptionsThenTheLinkAsOneArgument)
{
	const std::string self = self_path();
	ASSERT_FALSE(self.empty());
	safe_strncpy(browser, (self + " --new-tab \"two words\"").c_str(), sizeof(browser));
	ASSERT_LT(self.size() + 25, sizeof(browser)) << "the build folder's path is too long for the option";
	// Refused links start nothing; the one after them is the one recorded.
	open_web_link("-x");
	open_web_link("file:///etc/passwd");
	open_web_link("http://a.test/$(touch x);rm -rf ~ `id` | cat");
	EXPECT_EQ((std::vector<std::string>{self, "--new-tab", "two words", "http://a.test/$(touch x);rm -rf ~ `id` | cat"}),
		  next_browser_arguments());
}

TEST_F(Urls, WithoutABrowserXdgOpenGetsTheLink)
{
	qvtest::TempDir bin;
	ASSERT_EQ(0, symlink(self_path().c_str(), bin.file("xdg-open").c_str()));
	const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
	setenv("PATH", (bin.path() + ":" + old_path).c_str(), 1);
	see("look: www.seen.test");
	std::string first = "1";
	cmd_url(&first[0], 1);
	std::vector<std::string> args = next_browser_arguments();
	setenv("PATH", old_path.c_str(), 1);
	EXPECT_EQ((std::vector<std::string>{"xdg-open", "http://www.seen.test"}), args);
	EXPECT_EQ(1, current()->visited);
}

TEST_F(Urls, ServerLinesFeedTheList)
{
	char line[] = "\x85Visit http://server.test/news now";
	filter_server_text(line, (int)strlen(line), (int)sizeof(line), CHAT_SERVER);
	EXPECT_EQ((std::vector<std::string>{"http://server.test/news"}), texts_newest_first());
}

} // namespace
