// The data-file updater against our mirror: a run from mirrors.lst to the
// files moved into the updates folder (checked with md5sum), the order of
// the downloads, the restart window only when nothing failed, the digest
// check, the black list, the list's "none" lines and unsafe paths, the list
// attempts over the mirrors, list names that end on a folder, temporary
// files removed when a move fails or a quit catches a finished download,
// and a shutdown that does not wait on a stalled mirror nor on one that
// never answers the connection. The main loop's part is played by pump(): it hands the
// user events 2 and 3 to their handlers as the event handler does.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL/SDL.h>
#include <SDL/SDL_net.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "gui/qvwindows.h"
#include "io/qvpathwrapper.h"
#include "platform/random.h"
#include "support/main_log.h"
#include "support/mirror_server.h"
#include "support/test_support.h"
#include "updater/http_get.h"
#include "updater/update.h"

namespace
{

namespace fs = std::filesystem;

std::string md5sum_of(const std::string &path)
{
	const std::string out = qvtest::run_output("md5sum '" + path + "'");
	return out.substr(0, 32);
}

std::string md5_of_text(const std::string &content)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("f"), content);
	return md5sum_of(dir.file("f"));
}

std::string list_line(const std::string &path, const std::string &content)
{
	return "MD5 (" + path + ") = " + md5_of_text(content) + "\n";
}

int scripted_index = 0;
std::vector<int> scripted_draws;
int scripted_random()
{
	if (scripted_draws.empty())
		return 0;
	const int v = scripted_draws[static_cast<size_t>(scripted_index) % scripted_draws.size()];
	scripted_index++;
	return v;
}

class Updater : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		set_log_level(4);
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE));
		ASSERT_EQ(0, SDLNet_Init());
	}
	static void TearDownTestSuite()
	{
		SDLNet_Quit();
		SDL_Quit();
		exit_logging();
	}

	void SetUp() override
	{
		ASSERT_NE(nullptr, getcwd(old_cwd_, sizeof(old_cwd_)));
		ASSERT_EQ(0, chdir(data_.path().c_str()));
		set_datadir((data_.path() + "/").c_str());
		fs::remove_all(get_path_updates());
		qvtest::make_dirs(get_path_updates());
		restart_required = 0;
		quit_requested = 0;
		http_idle_limit_ms = 30000;
		scripted_draws.clear();
		scripted_index = 0;
		qv_set_random_source(scripted_random);
		mark_ = qvtest::mark_log(log_folder());
	}
	void TearDown() override
	{
		cleanup_updater();
		drain_events();
		if (update_window_id >= 0)
			hide_window(update_window_id);
		qv_set_random_source(nullptr);
		ASSERT_EQ(0, chdir(old_cwd_));
	}

	static std::string log_folder() { return std::string(get_path_config()) + "log"; }
	std::string logged() const { return qvtest::logged_since(log_folder(), mark_); }
	static std::string updates(const std::string &name) { return std::string(get_path_updates()) + name; }

	void write_mirrors(const std::string &text) { qvtest::write_file(data_.file("mirrors.lst"), text); }
	void data_file(const std::string &name, const std::string &content)
	{
		const std::string path = data_.file(name);
		qvtest::make_dirs(path.substr(0, path.rfind('/')));
		qvtest::write_file(path, content);
	}

	// Hands the updater's user events to their handlers until `done` or
	// max_seconds.
	template <typename F>
	bool pump(F done, double max_seconds = 60)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(max_seconds * 1000));
		while (std::chrono::steady_clock::now() < end) {
			SDL_Event event;
			while (SDL_PollEvent(&event))
				if (event.type == SDL_USEREVENT && event.user.code == UPDATE_LIST_EVENT)
					handle_update_download(event.user.data1);
				else if (event.type == SDL_USEREVENT && event.user.code == FILE_DOWNLOAD_EVENT)
					handle_file_download(event.user.data1);
			if (done())
				return true;
			SDL_Delay(10);
		}
		return false;
	}
	bool run_to_the_end(double max_seconds = 60)
	{
		return pump([] { return update_is_idle() != 0; }, max_seconds);
	}
	static void drain_events()
	{
		SDL_Event event;
		while (SDL_PollEvent(&event)) {
		}
	}
	bool window_shown() const { return update_window_id >= 0 && get_show_window(update_window_id); }

	// Serves the new versions; the list names every file with its digest.
	void serve(const std::vector<std::pair<std::string, std::string>> &files)
	{
		std::string list;
		for (const auto &f : files) {
			mirror_.put(f.first, f.second);
			list += list_line(f.first, f.second);
		}
		mirror_.put("files.lst", list);
	}

	qvtest::TempDir data_;
	qvtest::MirrorServer mirror_;
	qvtest::log_mark mark_;
	char old_cwd_[4096];
};

TEST_F(Updater, ChangedFilesLandInTheUpdatesFolderAndTheWindowShows)
{
	data_file("a.txt", "old a");
	data_file("textures/b.dds", "old b");
	data_file("same.txt", "same");
	serve({{"a.txt", "new a\n"}, {"textures/b.dds", std::string(5000, 'b')}, {"maps/c.qvm", "new c"},
	       {"same.txt", "same"}});
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");

	init_update();
	ASSERT_TRUE(run_to_the_end());

	EXPECT_EQ(md5_of_text("new a\n"), md5sum_of(updates("a.txt")));
	EXPECT_EQ(md5_of_text(std::string(5000, 'b')), md5sum_of(updates("textures/b.dds")));
	EXPECT_EQ(md5_of_text("new c"), md5sum_of(updates("maps/c.qvm")));
	EXPECT_FALSE(qvtest::path_exists(updates("same.txt")));
	EXPECT_EQ("old a", qvtest::read_file(data_.file("a.txt")));
	EXPECT_EQ(3, update_files_moved.load());
	EXPECT_EQ(0, restart_required.load()) << "only the window's end asks for the restart";
	EXPECT_TRUE(window_shown());
	char label[1024];
	copy_update_file_label(label, sizeof(label));
	EXPECT_STREQ("Fichier : a.txt", label);
	// The first file starts when queued; those queued meanwhile come newest first.
	const std::vector<std::string> expected = {"~kor/updates1950/files.lst", "~kor/updates1950/a.txt",
						   "~kor/updates1950/maps/c.qvm", "~kor/updates1950/textures/b.dds"};
	EXPECT_EQ(expected, mirror_.requested_paths());
	EXPECT_TRUE(qvtest::path_exists(updates("files.lst")));
}

TEST_F(Updater, NothingDiffersNothingIsFetchedAndPlayGoesOn)
{
	data_file("a.txt", "a");
	serve({{"a.txt", "a"}});
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	EXPECT_EQ(std::vector<std::string>{"~kor/updates1950/files.lst"}, mirror_.requested_paths());
	EXPECT_EQ(0, update_files_moved.load());
	EXPECT_FALSE(window_shown());
}

struct failing_case {
	const char *mode;
	const char *logged; // a line the failure leaves, or ""
};

TEST_F(Updater, OneFailedFileKeepsTheOthersButNoRestart)
{
	const failing_case cases[] = {{"404", ""},
				      {"close", ""},
				      {"short", ""},
				      {"wrong", "does not match the MD5 sum in the update file!"}};
	for (const failing_case &c : cases) {
		SCOPED_TRACE(c.mode);
		qvtest::MirrorServer mirror;
		mirror.put("good1.txt", "good one");
		mirror.put("bad.txt", std::string(3000, 'x'));
		mirror.put("good2.txt", "good two");
		mirror.put("files.lst", list_line("good1.txt", "good one") + list_line("bad.txt", std::string(3000, 'x')) +
						list_line("good2.txt", "good two"));
		mirror.set_mode("~kor/updates1950/bad.txt", c.mode);
		ASSERT_TRUE(mirror.start());
		write_mirrors(mirror.host() + "\n");
		fs::remove_all(get_path_updates());
		restart_required = 0;
		init_update();
		ASSERT_TRUE(run_to_the_end());
		EXPECT_TRUE(qvtest::path_exists(updates("good1.txt")));
		EXPECT_TRUE(qvtest::path_exists(updates("good2.txt")));
		EXPECT_FALSE(qvtest::path_exists(updates("bad.txt")));
		EXPECT_EQ(0, update_files_moved.load());
		EXPECT_FALSE(window_shown());
		if (c.logged[0]) {
			EXPECT_NE(std::string::npos, logged().find(c.logged));
		}
		cleanup_updater();
	}
	// The rejected download's temporary file is gone.
	EXPECT_FALSE(qvtest::path_exists(std::string(get_path_config()) + "tmp/temp004.dat"));
}

// A hostile mirror's answers (a body without end, a length of seventeen
// digits, a cut body, a byte now and then past the deadline) fail their
// download and leave nothing in the temporary folder.
TEST_F(Updater, FailedDownloadsLeaveNoTemporaryFile)
{
	http_max_body_bytes = 1 << 20;
	http_deadline_ms = 2000;
	const char *modes[] = {"endless", "huge", "short", "trickle", "404"};
	qvtest::MirrorServer mirror;
	mirror.set_trickle_seconds(0.2);
	std::string list;
	for (const char *mode : modes) {
		const std::string name = std::string(mode) + ".txt";
		mirror.put(name, std::string(3000, 'h'));
		mirror.set_mode("~kor/updates1950/" + name, mode);
		list += list_line(name, std::string(3000, 'h'));
	}
	mirror.put("files.lst", list);
	ASSERT_TRUE(mirror.start());
	write_mirrors(mirror.host() + "\n");
	init_update();
	const bool ended = run_to_the_end(120);
	http_max_body_bytes = int64_t(256) << 20;
	http_deadline_ms = 600000;
	ASSERT_TRUE(ended);
	EXPECT_EQ(6u, mirror.requested_paths().size());
	EXPECT_EQ(0, update_files_moved.load());
	std::vector<std::string> left;
	for (const auto &entry : fs::directory_iterator(std::string(get_path_config()) + "tmp"))
		left.push_back(entry.path().filename().string());
	EXPECT_EQ(std::vector<std::string>{}, left);
}

// The files left in the per-server temporary folder.
std::vector<std::string> temporary_files()
{
	std::vector<std::string> left;
	const std::string tmp = std::string(get_path_config()) + "tmp";
	if (fs::exists(tmp))
		for (const auto &entry : fs::directory_iterator(tmp))
			left.push_back(entry.path().filename().string());
	return left;
}

// A hostile mirror serves names that end on a folder: they are refused
// from the list (never fetched), where each download would have stayed in
// tmp/ once its move onto the folder failed.
TEST_F(Updater, ListNamesThatEndOnAFolderAreNeverFetched)
{
	const std::vector<std::string> names = {"maps/.", "maps/x/", ".", "maps/..", "maps/"};
	std::string list;
	for (const std::string &name : names) {
		mirror_.set_mode("~kor/updates1950/" + name, "folder");
		list += list_line(name, "folder\n");
	}
	mirror_.put("a.txt", "new a");
	mirror_.put("files.lst", list + list_line("a.txt", "new a"));
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	const std::vector<std::string> expected = {"~kor/updates1950/files.lst", "~kor/updates1950/a.txt"};
	EXPECT_EQ(expected, mirror_.requested_paths());
	EXPECT_EQ(std::vector<std::string>{}, temporary_files());
	EXPECT_EQ(md5_of_text("new a"), md5sum_of(updates("a.txt")));
}

// A download whose move into place fails (a folder stands in the way) is
// removed, and so is the list's.
TEST_F(Updater, AMoveThatFailsLeavesNoTemporaryFile)
{
	qvtest::make_dirs(updates("blocked.txt"));
	qvtest::write_file(updates("blocked.txt/inner"), "in the way");
	serve({{"blocked.txt", "new blocked"}});
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	EXPECT_NE(std::string::npos, logged().find("Unable to finish processing of blocked.txt"));
	EXPECT_EQ(std::vector<std::string>{}, temporary_files());
	EXPECT_FALSE(window_shown());
	cleanup_updater();

	fs::remove_all(updates("blocked.txt"));
	fs::remove(updates("files.lst"));
	qvtest::make_dirs(updates("files.lst"));
	qvtest::write_file(updates("files.lst/inner"), "in the way");
	init_update();
	ASSERT_TRUE(pump([this] { return logged().find("Unable to finish files.lst processing") != std::string::npos; }));
	EXPECT_EQ(std::vector<std::string>{}, temporary_files());
}

// The quit comes while a finished download waits to be handed over: its
// temporary file goes with its record.
TEST_F(Updater, AQuitCatchingAFinishedDownloadLeavesNoTemporaryFile)
{
	const std::string content(5000, 'f');
	serve({{"f.txt", content}});
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(pump([this] { return mirror_.requested_paths().size() == 2; }));
	// No event is handled from now on: the record stays in its slot.
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	auto downloaded = [&content] {
		for (const std::string &name : temporary_files())
			if (fs::file_size(std::string(get_path_config()) + "tmp/" + name) == content.size())
				return true;
		return false;
	};
	while (!downloaded() && std::chrono::steady_clock::now() < end)
		SDL_Delay(10);
	ASSERT_TRUE(downloaded());
	cleanup_updater();
	EXPECT_EQ(std::vector<std::string>{}, temporary_files());
	EXPECT_FALSE(qvtest::path_exists(updates("f.txt")));
}

// The list's connection to a mirror that never answers: the shutdown ends
// it at once instead of waiting out the connection (5 s with its limit,
// about two minutes of the kernel's SYN retries without).
TEST_F(Updater, ShutdownDoesNotWaitForAMirrorThatNeverAnswers)
{
	qvtest::MirrorServer silent;
	silent.set_black_hole();
	ASSERT_TRUE(silent.start());
	write_mirrors(silent.host() + "\n");
	init_update();
	ASSERT_TRUE(pump([this] { return logged().find("Downloading ") != std::string::npos; }));
	const auto begin = std::chrono::steady_clock::now();
	cleanup_updater();
	EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(HTTP_CONNECT_TIMEOUT_MS));
	EXPECT_EQ(std::vector<std::string>{}, temporary_files());
}

TEST_F(Updater, ListWithItsHeaderEndAcrossTwoReadsIsReadWhole)
{
	serve({{"a.txt", "new a"}});
	mirror_.set_mode("~kor/updates1950/files.lst", "split");
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	EXPECT_EQ(md5_of_text("new a"), md5sum_of(updates("a.txt")));
	EXPECT_TRUE(window_shown());
}

TEST_F(Updater, ListServedGzipOrChunkedIsRead)
{
	const char *modes[] = {"gzip", "chunked"};
	for (const char *mode : modes) {
		SCOPED_TRACE(mode);
		qvtest::MirrorServer mirror;
		mirror.put("a.txt", "new a");
		mirror.put("files.lst", list_line("a.txt", "new a"));
		mirror.set_mode("~kor/updates1950/files.lst", mode);
		mirror.set_mode("~kor/updates1950/a.txt", "chunked");
		ASSERT_TRUE(mirror.start());
		write_mirrors(mirror.host() + "\n");
		fs::remove_all(get_path_updates());
		init_update();
		ASSERT_TRUE(run_to_the_end());
		EXPECT_EQ(md5_of_text("new a"), md5sum_of(updates("a.txt")));
		cleanup_updater();
	}
}

TEST_F(Updater, BlackListedFileIsNotFetched)
{
	serve({{"a.txt", "new a"}, {"secret.cfg", "not for you"}});
	data_file("files_bl.lst", "other.txt\n\nsecret.cfg\n");
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	EXPECT_FALSE(qvtest::path_exists(updates("secret.cfg")));
	EXPECT_TRUE(qvtest::path_exists(updates("a.txt")));
	EXPECT_NE(std::string::npos, logged().find("I can't download this file ... see the black list !  secret.cfg"));
	for (const std::string &p : mirror_.requested_paths())
		EXPECT_EQ(std::string::npos, p.find("secret.cfg"));
	EXPECT_EQ(1, in_black_list("secret.cfg"));
	EXPECT_EQ(0, in_black_list("secret"));
	EXPECT_EQ(0, in_black_list("SECRET.CFG"));
}

TEST_F(Updater, UnsafeAndNoneLinesAndCopiesAlreadyRight)
{
	const std::string d = md5_of_text("x");
	// An updates copy that matches: kept, not fetched even though the data differs.
	qvtest::write_file(updates("kept.txt"), "x");
	data_file("kept.txt", "other");
	// A data copy that matches: the wrong updates copy goes, nothing fetched.
	qvtest::make_dirs(updates("sub"));
	qvtest::write_file(updates("sub/stale.txt"), "stale");
	data_file("sub/stale.txt", "x");
	// "none": the updates copy goes.
	qvtest::write_file(updates("gone.txt"), "anything");
	mirror_.put("x.txt", "x");
	mirror_.put("files.lst", "MD5 (kept.txt) = " + d + "\nMD5 (sub/stale.txt) = " + d +
					 "\nMD5 (gone.txt) = NONE\nMD5 (../escape.txt) = " + d + "\nMD5 (/abs.txt) = " + d +
					 "\nMD5 (C:x.txt) = " + d + "\nMD5 (\\x.txt) = " + d + "\nMD5 (ctl\x01.txt) = " + d +
					 "\nMD5 (x.txt) = " + d + "\n");
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	EXPECT_EQ("x", qvtest::read_file(updates("kept.txt")));
	EXPECT_FALSE(qvtest::path_exists(updates("sub/stale.txt")));
	EXPECT_FALSE(qvtest::path_exists(updates("gone.txt")));
	EXPECT_TRUE(qvtest::path_exists(updates("x.txt")));
	const std::vector<std::string> expected = {"~kor/updates1950/files.lst", "~kor/updates1950/x.txt"};
	EXPECT_EQ(expected, mirror_.requested_paths());
	EXPECT_FALSE(qvtest::path_exists(std::string(get_path_updates()) + "../escape.txt"));
}

TEST_F(Updater, ListIsTriedThreeTimesThenTheRunEnds)
{
	mirror_.put("files.lst", "");
	mirror_.set_mode("~kor/updates1950/files.lst", "404");
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(run_to_the_end());
	EXPECT_EQ(3u, mirror_.requested_paths().size());
	EXPECT_NE(std::string::npos, logged().find("Failed to download (files.lst) 3 times. Giving up."));
	EXPECT_EQ(0, update_busy.load());
}

struct mirror_choice_case {
	std::vector<int> draws;
	int list_requests_on_the_good_one; // of three attempts
	int attempts_logged;
};

TEST_F(Updater, SecondAttemptDrawsAnotherMirrorAtMostFourTimes)
{
	// Mirror 1 listens nowhere; mirror 2 answers.
	serve({});
	ASSERT_TRUE(mirror_.start());
	const mirror_choice_case cases[] = {
		{{0, 1}, 1, 2},          // the first draw of the second attempt is the other one
		{{0, 0, 0, 0, 0, 1}, 1, 3}, // four draws of the same: taken, then the third attempt draws the other
		{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 3},
	};
	for (const mirror_choice_case &c : cases) {
		SCOPED_TRACE(c.draws.size());
		scripted_draws = c.draws;
		scripted_index = 0;
		write_mirrors("127.0.0.1:1\n" + mirror_.host() + "\n");
		const size_t before = mirror_.requested_paths().size();
		const qvtest::log_mark mark = qvtest::mark_log(log_folder());
		init_update();
		ASSERT_TRUE(run_to_the_end());
		EXPECT_EQ(static_cast<size_t>(c.list_requests_on_the_good_one), mirror_.requested_paths().size() - before);
		EXPECT_EQ(c.attempts_logged, qvtest::count_of(qvtest::logged_since(log_folder(), mark),
								"downloading from mirror "));
		cleanup_updater();
	}
}

TEST_F(Updater, NoMirrorsListLeavesTheRunBusy)
{
	init_update();
	EXPECT_NE(std::string::npos, logged().find("\"mirrors.lst\""));
	EXPECT_EQ(1, update_busy.load());
	init_update(); // refused while busy
	EXPECT_EQ(1, update_busy.load());
}

TEST_F(Updater, ShutdownDoesNotWaitForAStalledMirror)
{
	serve({{"a.txt", "new a"}});
	mirror_.set_mode("~kor/updates1950/a.txt", "stall");
	ASSERT_TRUE(mirror_.start());
	write_mirrors(mirror_.host() + "\n");
	init_update();
	ASSERT_TRUE(pump([this] { return mirror_.requested_paths().size() == 2; }));
	const auto begin = std::chrono::steady_clock::now();
	cleanup_updater();
	EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
	EXPECT_FALSE(qvtest::path_exists(updates("a.txt")));
	// Events left behind by the threads name records no longer ours.
	handle_file_download(reinterpret_cast<void *>(0x1));
	handle_update_download(reinterpret_cast<void *>(0x1));
}

} // namespace
