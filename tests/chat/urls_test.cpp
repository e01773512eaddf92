// The links seen in chat: which texts are links and how they are stored,
// the list's order, counts and limit, the url command, and the opening of
// a link: this test program stands in for the browser (a copy of it,
// started as the browser or as xdg-open, writes down the arguments it got),
// so the argument vector is checked exactly and nothing goes through a
// shell. The URL tab is drawn for real (Mesa under Xvfb, read back) and
// clicked.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "gui/window_fixture.h"

#include "chat/chat.h"
#include "chat/server_text.h"
#include "chat/urls.h"
#include "support/console_lines.h"
#include "support/test_support.h"

namespace
{

const char record_variable[] = "QV_BROWSER_RECORD";

// In the copy started as the browser: its arguments, one per line, and
// the descriptors it inherited beyond the standard three.
TEST(BrowserStandIn, RecordsItsArguments)
{
	const char *record = getenv(record_variable);
	if (!record)
		GTEST_SKIP() << "only run as the started browser";
	qvtest::write_file_atomically(record, qvtest::own_argument_lines() + qvtest::inherited_descriptor_lines());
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

class Urls : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		load_translatables();
		init_chat_history();
		record_dir = new qvtest::TempDir;
		setenv(record_variable, record_dir->file("argv").c_str(), 1);
		setenv("GTEST_FILTER", "BrowserStandIn.*", 1);
	}
	static void TearDownTestSuite()
	{
		unsetenv(record_variable);
		delete record_dir;
		free_chat_history();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		url_win = -1;
		clear_url_list();
		browser[0] = '\0';
	}
	void TearDown() override
	{
		clear_url_list();
		wintest::Gui::TearDown();
	}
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
			std::string line = text.substr(start, end - start);
			// The browser inherits none of our descriptors (the X
			// connection, sockets, files) but the standard three.
			if (line.compare(0, 4, "arg:") == 0)
				args.push_back(line.substr(4));
			else
				args.push_back("inherited " + line);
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
	EXPECT_EQ("No URL seen", qvtest::last_console_line());
	see("http://old.test http://new.test");
	cmd_url(&none[0], 0);
	int colour = -1;
	EXPECT_EQ("> 2) http://new.test (vu 1 fois) (non visit\xe9)", qvtest::last_console_line(&colour));
	EXPECT_EQ(13, colour);
	EXPECT_EQ("  1) http://old.test (vu 1 fois) (non visit\xe9)",
		  std::string(chat_history[chat_history_last - 1].text + 1));
	for (const char *bad : {"0", "3", "x"}) {
		std::string arg = bad;
		cmd_url(&arg[0], (int)arg.size());
		EXPECT_EQ("Invalid URL number", qvtest::last_console_line(&colour)) << bad;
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
	// The option is short: the test program goes in through a short link,
	// whatever the build folder's path.
	qvtest::TempDir bin;
	const std::string self = bin.file("b");
	ASSERT_FALSE(self_path().empty());
	ASSERT_EQ(0, symlink(self_path().c_str(), self.c_str()));
	safe_strncpy(browser, (self + " --new-tab \"two words\"").c_str(), sizeof(browser));
	ASSERT_LT(self.size() + 25, sizeof(browser)) << "the temporary folder's path is too long for the option";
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

TEST_F(Urls, TheTabDrawsTheLinksAndAClickOpensOneOnce)
{
	url_win = create_window("URL list", -1, 0, 20, 40, 580, 300, QVW_FILL_BACKGROUND | QVW_VISIBLE_AT_START);
	ASSERT_GE(url_win, 0);
	init_url_window();
	// 337 high, more when the button is higher than 20.
	EXPECT_LE(337, get_window_record(url_win)->height);
	see("http://first.test/page http://second.test/" + std::string(120, 'x') + " http://third.test");
	see("http://second.test/" + std::string(120, 'x'));
	const window_record *win = get_window_record(url_win);
	const int list_x = win->screen_x + 5, list_y = win->screen_y + win->height - 307;
	// The mouse over the third line (the oldest link), as the event
	// handling reports it before the drawing.
	mouseover_window(url_win, list_x + 20, list_y + 2 * 21 + 8);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "url_tab"));
	auto band_has = [&f](int x0, int y0, int w, int r, int g, int b) {
		for (int y = y0; y < y0 + 16; y++)
			for (int x = x0; x < x0 + w; x++)
				if (f.is(x, y, r, g, b, 40))
					return true;
		return false;
	};
	// Newest first: the third link in white, the current (second) in green.
	EXPECT_TRUE(band_has(list_x, list_y + 2, 100, 255, 255, 255));
	EXPECT_TRUE(band_has(list_x, list_y + 21 + 2, 100, 0, 255, 0));
	EXPECT_FALSE(band_has(list_x, list_y + 2, 100, 0, 255, 0));
	// The long link is cut before the scroll bar.
	EXPECT_FALSE(band_has(win->screen_x + 560, list_y + 21 + 2, 20, 0, 255, 0));
	// The hovered link is underlined in the unvisited blue.
	bool underlined = false;
	for (int y = list_y + 2 * 21 + 18; y <= list_y + 2 * 21 + 20; y++)
		for (int x = list_x; x < list_x + 100; x++)
			underlined |= f.is(x, y, 25, 51, 255, 40);
	EXPECT_TRUE(underlined);

	// Two clicks within a second open the link once.
	safe_strncpy(browser, self_path().c_str(), sizeof(browser));
	uint32_t flags = QV_MOUSE_LEFT;
	click_in_window(url_win, list_x + 20, list_y + 2 * 21 + 8, flags);
	EXPECT_EQ((std::vector<std::string>{self_path(), "http://first.test/page"}), next_browser_arguments());
	click_in_window(url_win, list_x + 20, list_y + 2 * 21 + 8, flags);
	EXPECT_FALSE(qvtest::path_exists(record_dir->file("argv")));
	const url_entry *oldest = static_cast<url_entry *>(seen_urls->next->next->data);
	EXPECT_EQ(1, oldest->visited);

	// A ctrl click removes the link under the mouse.
	mouseover_window(url_win, list_x + 20, list_y + 8);
	wintest::draw_all(0.0f);
	click_in_window(url_win, list_x + 20, list_y + 8, QV_MOUSE_LEFT | KEY_MOD_CTRL);
	EXPECT_EQ(2, url_count);
	EXPECT_STREQ("http://first.test/page", static_cast<url_entry *>(seen_urls->next->data)->text);
	// "Tout vider" clears the list.
	widget_dispatch_click(widget_find(url_win, 101), 1, 1, QV_MOUSE_LEFT);
	EXPECT_EQ(0, url_count);
}

} // namespace
