// The archive updater against our mirror: an archive made by zip (member
// comments "MD5: ..." and the global comment) rebuilt from the server's
// list, unchanged entries copied, changed ones fetched (plain and xz) and
// checked; the list's digest file and its ETag saving the work; an xz list;
// a cancel; a file that never comes right; the rotation of the copies.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <SDL/SDL.h>
#include <SDL/SDL_net.h>
#include <gtest/gtest.h>

#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "support/mirror_server.h"
#include "support/test_support.h"
#include "updater/archive_update.h"

namespace
{

// Runs download_files against a mirror inside the test and judges it by its result, the progress
// texts, the data.zip it leaves and the paths the mirror was asked for. The fixture gives each
// test its own folder and mirror, while SDL, the logging and the zip tables are set up once for
// the suite. A test makes the old archive if it needs one, places the served files, starts the
// mirror and then calls update. Digests come from md5sum and archives are made and read by zip and
// unzip, so the expectations do not rest on the updater's own code. The last test needs no mirror
// and hands strings to parse_archive_list.
std::string md5_hex(const qvtest::TempDir &dir, const std::string &content)
{
	qvtest::write_file(dir.file("md5.tmp"), content);
	return qvtest::run_output("md5sum '" + dir.file("md5.tmp") + "'").substr(0, 32);
}

struct progress_log {
	// Held while record_progress appends; the tests read texts without it, after download_files
	// has returned.
	std::mutex lock;
	std::vector<std::string> texts;
	std::string cancel_on; // a text whose report cancels
};

// The updater's progress callback: 0 asks it to cancel, 1 to go on. The text is stored before the
// comparison, so the one that cancels is in the log too. The two numbers are ignored.
int record_progress(const char *text, int, int, void *user_data)
{
	progress_log *log = static_cast<progress_log *>(user_data);
	std::lock_guard<std::mutex> hold(log->lock);
	log->texts.push_back(text);
	return log->cancel_on == text ? 0 : 1;
}

class ArchiveUpdate : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The home is switched before get_path_config is asked, and the folder exists before the
		// logging starts.
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		// Without SDL's parachute a fatal signal is not caught by SDL and ends the test program in
		// the usual way.
		ASSERT_EQ(0, SDL_Init(SDL_INIT_NOPARACHUTE));
		ASSERT_EQ(0, SDLNet_Init());
		init_crc_tables();
		init_zip_archives();
	}
	static void TearDownTestSuite()
	{
		clear_zip_archives();
		SDLNet_Quit();
		SDL_Quit();
	}

	std::string archive() const { return dir_.file("data.zip"); }
	// Runs in the test's folder, so commands can name data.zip and its members by relative paths;
	// the && keeps a command from running elsewhere if the cd fails.
	std::string sh(const std::string &command) const
	{
		return qvtest::run_output("cd '" + dir_.path() + "' && " + command);
	}
	// The archive made by zip: the members with their digest comments, and
	// the global comment.
	void make_archive(const std::vector<std::pair<std::string, std::string>> &members, const std::string &comment)
	{
		std::string names, comments;
		for (const auto &m : members) {
			qvtest::write_file(dir_.file(m.first), m.second);
			names += " '" + m.first + "'";
			// zip -c reads one line for each member, so the names and the comment lines are
			// gathered in the same loop and keep the same order.
			comments += "MD5: " + md5_hex(dir_, m.second) + "\n";
		}
		sh("zip -q data.zip" + names);
		qvtest::write_file(dir_.file("comments"), comments);
		sh("zip -q -c data.zip" + names + " < comments");
		qvtest::write_file(dir_.file("global"), comment + "\n");
		sh("zip -q -z data.zip < global");
		// The loose files go only after the last zip command that names them; from here on their
		// content exists in the archive alone.
		for (const auto &m : members)
			remove(dir_.file(m.first).c_str());
	}
	// Serves a file of the folder "upd".
	void serve(const std::string &name, const std::string &content) const
	{
		const std::string path = mirror_.root() + "/upd/" + name;
		// The name may hold folders: "maps/c.txt" needs upd/maps to exist before the file is
		// written.
		qvtest::make_dirs(path.substr(0, path.rfind('/')));
		qvtest::write_file(path, content);
	}
	void serve_xz(const std::string &name, const std::string &content) const
	{
		// The plain bytes are removed after packing, so the mirror has only the xz file; a request
		// for the plain name finds nothing.
		serve(name + ".tmp", content);
		const std::string path = mirror_.root() + "/upd/" + name;
		qvtest::run("xz -c '" + path + ".tmp' > '" + path + "' && rm '" + path + ".tmp'");
	}
	// The digest is that of the unpacked content, even when the path ends in .xz: "./b.txt.xz" is
	// listed with the digest of "new b\n".
	std::string list_line(const std::string &path, const std::string &content) const
	{
		return "MD5 (" + path + ") = " + md5_hex(dir_, content) + "\n";
	}
	std::string member(const std::string &name) const { return sh("unzip -p data.zip '" + name + "'"); }
	// Each newline becomes a space, the last one too, so a single member gives "a.txt " with a
	// space at its end.
	std::string listing() const { return sh("unzip -Z1 data.zip | sort | tr '\\n' ' '"); }
	int update(progress_log *log)
	{
		return download_files(mirror_.host().c_str(), "files.lst", "upd", archive().c_str(), record_progress, log);
	}
	// Counts exact matches; the mirror's paths have no leading slash, as in "upd/a.txt".
	int requests_of(const std::string &path) const
	{
		int n = 0;
		for (const std::string &p : mirror_.requested_paths())
			n += p == path;
		return n;
	}
	static bool reported(const progress_log &log, const std::string &text)
	{
		for (const std::string &t : log.texts)
			if (t == text)
				return true;
		return false;
	}

	qvtest::TempDir dir_;
	qvtest::MirrorServer mirror_;
};

TEST_F(ArchiveUpdate, UnchangedEntriesAreCopiedChangedOnesFetched)
{
	make_archive({{"a.txt", "same a\n"}, {"b.txt", "old b\n"}}, "ETag: old MD5: 00000000000000000000000000000000");
	// One line for each way an entry can go: a.txt has the digest of the archived member, b.txt a
	// new one and comes packed, and maps/c.txt is not in the archive yet. The leading "./" and the
	// ".xz" do not become part of the member's name.
	const std::string list = "CCCF\n" + list_line("a.txt", "same a\n") + list_line("./b.txt.xz", "new b\n") +
				 list_line("maps/c.txt", "new c\n");
	serve("files.lst", list);
	serve("files.lst.md5", md5_hex(dir_, list) + "  files.lst\n");
	serve_xz("b.txt.xz", "new b\n");
	serve("maps/c.txt", "new c\n");
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	ASSERT_EQ(ARCHIVE_UPDATE_DONE, update(&log));

	EXPECT_EQ("a.txt b.txt maps/c.txt ", listing());
	EXPECT_EQ("same a\n", member("a.txt"));
	EXPECT_EQ("new b\n", member("b.txt"));
	EXPECT_EQ("new c\n", member("maps/c.txt"));
	// No request for a.txt shows that its bytes came from the old archive.
	EXPECT_EQ(0, requests_of("upd/a.txt"));
	EXPECT_EQ(1, requests_of("upd/b.txt.xz"));
	EXPECT_EQ(1, requests_of("upd/maps/c.txt"));
	// Each fetched entry carries its digest; the archive names the list.
	EXPECT_NE(std::string::npos, sh("unzip -v data.zip").find("MD5: " + md5_hex(dir_, "new c\n")));
	// The tag equals the list's digest because the mirror uses that digest as its ETag. tail drops
	// the line in which unzip names the archive.
	EXPECT_EQ("ETag: " + md5_hex(dir_, list) + " MD5: " + md5_hex(dir_, list) + "\n",
		  sh("unzip -z data.zip | tail -n +2"));
	for (int i = 0; i < 5; i++)
		EXPECT_FALSE(qvtest::path_exists(archive() + ".t" + std::to_string(i))) << i;
	EXPECT_TRUE(reported(log, "Update complete"));
	// The shell prints unzip's exit status after its test of every member; 0 means that no error
	// was found.
	EXPECT_EQ("0", sh("unzip -tq data.zip > /dev/null; echo $?").substr(0, 1));
}

TEST_F(ArchiveUpdate, SameListDigestNeedsNothing)
{
	const std::string list = "CCCF\n";
	// The global comment already holds the digest that files.lst.md5 will give, so the list itself
	// is not requested.
	make_archive({{"a.txt", "a"}}, "ETag: t MD5: " + md5_hex(dir_, list));
	serve("files.lst", list);
	serve("files.lst.md5", md5_hex(dir_, list));
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	EXPECT_EQ(ARCHIVE_UPDATE_DONE, update(&log));
	EXPECT_TRUE(reported(log, "No update needed"));
	EXPECT_EQ(0, requests_of("upd/files.lst"));
	EXPECT_EQ("a.txt ", listing());
}

TEST_F(ArchiveUpdate, UnchangedTagGets304AndNeedsNothing)
{
	const std::string list = "CCCF\n";
	// No files.lst.md5 is served here, so the recorded tag has to settle the matter through the
	// request for the list.
	make_archive({{"a.txt", "a"}}, "ETag: " + md5_hex(dir_, list) + " MD5: 00000000000000000000000000000000");
	serve("files.lst", list);
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	EXPECT_EQ(ARCHIVE_UPDATE_DONE, update(&log));
	EXPECT_TRUE(reported(log, "No update needed"));
	// A log line holds path, host and tag with tabs between them. The tag is sent in quotes
	// although the global comment stores it without them.
	EXPECT_NE(std::string::npos, mirror_.request_log().find("upd/files.lst\t" + mirror_.host() + "\t\"" +
								 md5_hex(dir_, list) + "\""));
	EXPECT_EQ("a.txt ", listing());
}

TEST_F(ArchiveUpdate, XzListIsTakenWhenThePlainOneIsMissing)
{
	// No archive is made first, so this also covers an update that starts from nothing.
	const std::string list = "CCCF\n" + list_line("n.txt", "n");
	serve_xz("files.lst.xz", list);
	serve("n.txt", "n");
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	ASSERT_EQ(ARCHIVE_UPDATE_DONE, update(&log));
	EXPECT_EQ("n", member("n.txt"));
	EXPECT_EQ(1, requests_of("upd/files.lst"));
	EXPECT_EQ(1, requests_of("upd/files.lst.xz"));
}

TEST_F(ArchiveUpdate, CancelKeepsTheArchive)
{
	make_archive({{"a.txt", "a"}}, "ETag: old MD5: 00000000000000000000000000000000");
	serve("files.lst", "CCCF\n" + list_line("n.txt", "n"));
	serve("n.txt", "n");
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	// The callback returns 0 at this text, which comes before the first file is fetched: n.txt
	// must see no request.
	log.cancel_on = "Updating files";
	EXPECT_EQ(ARCHIVE_UPDATE_CANCELLED, update(&log));
	EXPECT_TRUE(reported(log, "Canceled updating"));
	EXPECT_EQ("a.txt ", listing());
	EXPECT_EQ(0, requests_of("upd/n.txt"));
}

TEST_F(ArchiveUpdate, FileThatNeverMatchesFailsAfterFiveAttemptsAndTheCopiesRotate)
{
	make_archive({{"a.txt", "a"}}, "ETag: old MD5: 00000000000000000000000000000000");
	for (int i = 0; i < 5; i++)
		qvtest::write_file(archive() + ".t" + std::to_string(i), "copy " + std::to_string(i));
	serve("files.lst", "CCCF\n" + list_line("n.txt", "the right bytes"));
	serve("n.txt", "the right bytes");
	// In this mode the exchange succeeds but the bytes differ, so only the digest check can turn
	// the file down.
	mirror_.set_mode("upd/n.txt", "wrong");
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	EXPECT_EQ(ARCHIVE_UPDATE_ERROR, update(&log));
	EXPECT_EQ(5, requests_of("upd/n.txt"));
	EXPECT_EQ("a.txt ", listing());
	// Copy 0 became copy 1, and so on; the oldest is gone.
	for (int i = 1; i < 5; i++)
		EXPECT_EQ("copy " + std::to_string(i - 1), qvtest::read_file(archive() + ".t" + std::to_string(i))) << i;
}

TEST_F(ArchiveUpdate, WrongMagicOrMissingListIsAnError)
{
	// The second line is well formed, so the refusal is due to the first line alone.
	serve("files.lst", "NOPE\nMD5 (a) = 0123456789abcdef0123456789abcdef\n");
	ASSERT_TRUE(mirror_.start());
	progress_log log;
	EXPECT_EQ(ARCHIVE_UPDATE_ERROR, update(&log));
	EXPECT_EQ(ARCHIVE_UPDATE_ERROR, download_files(mirror_.host().c_str(), "absent.lst", "upd", archive().c_str(),
						       record_progress, &log));
	bool said = false;
	// Only the start is compared, as the message may go on after the name. Both calls share the
	// log, and the name picks out the second.
	for (const std::string &t : log.texts)
		said = said || t.find("Can't get update list file 'absent.lst'") == 0;
	EXPECT_TRUE(said);
}

// A result of 1 means the list was accepted, even with no entries; 0 means its first line was not
// the magic.
struct archive_list_case {
	std::string text;
	int result;
	std::vector<std::string> paths;
};

TEST(ArchiveList, MagicSkippedPathsAndTheEndAtABadDigest)
{
	const std::string d = "0123456789abcdef0123456789abcdef";
	// "./b" loses its prefix. Absolute, backslash and drive paths are passed over and reading goes
	// on to z, whose line needs no newline. A digest that is too short ends the list: a stays, c
	// is never reached, and the result is still 1. The magic must fill its whole line, so "CCCFX"
	// fails while a carriage return after it does no harm.
	const archive_list_case cases[] = {
		{"CCCF\nMD5 (a) = " + d + "\nMD5 (./b) = " + d + "\n", 1, {"a", "b"}},
		{"CCCF\r\nMD5 (/abs) = " + d + "\nMD5 (\\x) = " + d + "\nMD5 (C:y) = " + d + "\nMD5 (z) = " + d, 1, {"z"}},
		{"CCCF\nMD5 (a) = " + d + "\nMD5 (b) = short\nMD5 (c) = " + d + "\n", 1, {"a"}},
		{"CCCF\nMD5 (../names/an/entry) = " + d + "\n", 1, {"../names/an/entry"}},
		{"CCCF", 1, {}},
		{"CCCFX\nMD5 (a) = " + d, 0, {}},
		{"CCC\n", 0, {}},
		{"", 0, {}},
	};
	for (const archive_list_case &c : cases) {
		std::vector<archive_list_entry> entries;
		EXPECT_EQ(c.result, parse_archive_list(c.text.data(), c.text.size(), &entries)) << c.text;
		std::vector<std::string> paths;
		for (const archive_list_entry &e : entries)
			paths.push_back(e.path);
		EXPECT_EQ(c.paths, paths) << c.text;
	}
}

} // namespace
