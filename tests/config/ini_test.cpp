#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "config/option_fixtures.h"
#include "config/qvconfig.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

using namespace test_options;

namespace
{

std::string ini_path()
{
	return std::string(get_path_config()) + "vd.ini";
}

ino_t inode_of(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class IniFile : public testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		std::filesystem::remove_all(get_path_config());
		qvtest::make_dirs(get_path_config());
		options_set = 0;
		register_all();
	}
	void TearDown() override { free_vars(); }

	// As at start-up: the file, then everything counts as saved.
	void load(const std::string &content)
	{
		qvtest::write_file(ini_path(), content);
		ASSERT_EQ(1, read_qv_ini());
		options_loaded();
	}
	void change(const std::string &line)
	{
		std::vector<char> buf(line.begin(), line.end());
		buf.push_back('\0');
		ASSERT_EQ(1, check_var(buf.data(), IN_GAME_VAR)) << line;
	}
	// The ini-only integer and boolean count as changed after every start.
	void settle_ini_only_options()
	{
		record("bool_ini")->saved = 1;
		record("int_ini")->saved = 1;
	}
};

TEST_F(IniFile, ReadingSetsTheOptionsOfTheFile)
{
	qvtest::write_file(ini_path(), "A comment line\n"
				       "#sit_lock= 1\n"
				       "#username= \"bob smith\"\n"
				       "#unknown_option= 3\n"
				       "#mouse_limit = 4 2\n"
				       "#zoom=1.25\n"
				       "#afk_message=\n"
				       "sit_lock= 0\n"
				       "#int_ini= 6\n");
	EXPECT_EQ(1, read_qv_ini());
	EXPECT_EQ(1, sit_lock);
	EXPECT_STREQ("bob smith", username);
	EXPECT_EQ(42, mouse_limit);
	EXPECT_FLOAT_EQ(1.25f, zoom);
	EXPECT_EQ(6, int_ini);
	for (const char *name : {"sit_lock", "username", "mouse_limit", "zoom"})
		EXPECT_EQ(1, record(name)->saved) << name;
	EXPECT_EQ(0, record("afk_message")->saved) << "a line without value is ignored";
	EXPECT_EQ(0, record("int_ini")->saved);
}

TEST_F(IniFile, MissingFileFailsTheRead)
{
	EXPECT_EQ(0, read_qv_ini());
}

TEST_F(IniFile, OverlongLineIsReadInPiecesWithoutOverflow)
{
	qvtest::write_file(ini_path(), "#afk_message= " + std::string(1000, 'x') + "\n" +
					       "#username= \"" + std::string(1000, 'y') + "\"\n" + "#sit_lock= 1\n");
	EXPECT_EQ(1, read_qv_ini());
	EXPECT_EQ(std::string(127, 'x'), afk_message);
	EXPECT_EQ(std::string(16, 'y'), username);
	EXPECT_EQ(1, sit_lock);
}

TEST_F(IniFile, RewriteReplacesChangedLinesAndKeepsEverythingElse)
{
	load("; my settings\n"
	     "#sit_lock= 0\n"
	     "# a remark that looks like an option\n"
	     "#mouse_limit = 15\n"
	     "#unknown_option= 1\n"
	     "#zoom= 0.7\n");
	settle_ini_only_options();
	change("mouse_limit 20");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("; my settings\n"
		  "#sit_lock= 0\n"
		  "# a remark that looks like an option\n"
		  "#mouse_limit= 20\n"
		  "#unknown_option= 1\n"
		  "#zoom= 0.7\n",
		  qvtest::read_file(ini_path()));
	EXPECT_EQ(1, record("mouse_limit")->saved);
	EXPECT_FALSE(qvtest::path_exists(ini_path() + ".tmp"));
}

TEST_F(IniFile, RewriteKeepsOnlyTheFirstLineOfAnOption)
{
	struct {
		const char *change; // null: only another option changed
		const char *expected;
	} cases[] = {
		{nullptr, "#sit_lock= 1\n#zoom= 0.5\n"},
		{"sit_lock 0", "#sit_lock= 0\n#zoom= 0.5\n"},
	};
	for (const auto &c : cases) {
		load("#sit_lock= 1\n#sit_lock= 0\n#zoom= 0.7\n#sit_lock= 1\n");
		settle_ini_only_options();
		change("zoom 0.5");
		if (c.change)
			change(c.change);
		EXPECT_EQ(1, write_qv_ini());
		EXPECT_EQ(c.expected, qvtest::read_file(ini_path()));
	}
}

TEST_F(IniFile, RewriteFoldsRunsOfIdenticalCommentLines)
{
	load("\n\nheader\nheader\n#sit_lock= 1\n\n\nfooter\nheader\n#zoom= 0.7\n#zoom= 0.7\n\n");
	settle_ini_only_options();
	change("zoom 0.5");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("\nheader\n#sit_lock= 1\n\nfooter\nheader\n#zoom= 0.5\n\n", qvtest::read_file(ini_path()));
}

TEST_F(IniFile, NewOptionsAreAppendedAfterAnEmptyLine)
{
	load("#sit_lock= 1\n#username= \"bob\"\n");
	settle_ini_only_options();
	change("mouse_limit 3");
	change("afk_message \"out to lunch\"");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("#sit_lock= 1\n#username= \"bob\"\n\n#mouse_limit= 3\n\n#afk_message= \"out to lunch\"\n",
		  qvtest::read_file(ini_path()));
}

TEST_F(IniFile, FirstSaveAfterStartWritesTheIniBooleanAndInteger)
{
	load("#sit_lock= 1\n");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("#sit_lock= 1\n\n#bool_ini= 1\n\n#int_ini= 3\n", qvtest::read_file(ini_path()));
}

TEST_F(IniFile, PasswordIsAlwaysWrittenEmpty)
{
	load("#password= \"typed by hand\"\n#sit_lock= 0\n");
	EXPECT_STREQ("typed by hand", password);
	settle_ini_only_options();
	change("sit_lock 1");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("#password= \"\"\n#sit_lock= 1\n", qvtest::read_file(ini_path()));

	change("password hunter2");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("#password= \"\"\n#sit_lock= 1\n", qvtest::read_file(ini_path()));
}

TEST_F(IniFile, WriteVarFormatsEachType)
{
	static char plain_password[17] = "secret";
	add_var(OPT_STRING_INI, "password", "pw", plain_password, store_string, 16, "P", "P", 0);
	sit_lock = 1;
	mouse_limit = -4;
	zoom = 0.25f;
	strcpy(username, "bob smith");
	strcpy(password, "secret");
	FILE *f = tmpfile();
	ASSERT_NE(nullptr, f);
	for (const char *name : {"sit_lock", "mouse_limit", "zoom", "username", "password", "nothing", "row_choice"})
		write_var(f, find_var(name, INI_FILE_VAR));
	write_var(f, our_vars.no - 1); // the string option named "password"
	write_var(nullptr, find_var("zoom", INI_FILE_VAR));
	rewind(f);
	std::string text;
	for (int c; (c = fgetc(f)) != EOF;)
		text += static_cast<char>(c);
	fclose(f);
	EXPECT_EQ("#sit_lock= 1\n#mouse_limit= -4\n#zoom= 0.25\n#username= \"bob smith\"\n#password= \"\"\n"
		  "#row_choice= 1\n#password= \"\"\n",
		  text);
	EXPECT_EQ(1, record("nothing")->saved);
	EXPECT_EQ(1, our_vars.var[our_vars.no - 1]->saved);
}

TEST_F(IniFile, NothingChangedLeavesTheFileUntouched)
{
	const std::string content = "odd  spacing\r\n#sit_lock   =1\n\n\n#zoom= 0.700\n";
	load(content);
	settle_ini_only_options();
	ino_t before = inode_of(ini_path());
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ(content, qvtest::read_file(ini_path()));
	EXPECT_EQ(before, inode_of(ini_path())) << "the file must not even be replaced";

	change("sit_lock 0");
	EXPECT_EQ(1, write_qv_ini());
	std::string saved_once = qvtest::read_file(ini_path());
	before = inode_of(ini_path());
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ(saved_once, qvtest::read_file(ini_path()));
	EXPECT_EQ(before, inode_of(ini_path()));
}

TEST_F(IniFile, CommandLineValueIsNotWrittenBack)
{
	qvtest::write_file(ini_path(), "#mouse_limit= 15\n");
	ASSERT_EQ(1, read_qv_ini());
	char arg[] = "mouse_limit=99";
	ASSERT_EQ(1, check_var(arg, CMD_LINE_LONG_VAR));
	options_loaded();
	settle_ini_only_options();
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("#mouse_limit= 15\n", qvtest::read_file(ini_path()));
}

TEST_F(IniFile, MissingFileIsCreatedWithTheUnsavedOptions)
{
	options_loaded();
	settle_ini_only_options();
	change("sit_lock 1");
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("\n#sit_lock= 1\n", qvtest::read_file(ini_path()));
}

// As root, permissions do not stop a write. Two failures that root meets
// too: the temporary file's name taken by a folder (it cannot be opened
// for writing), and the file size limit, which fails the write part-way
// the way a full disk does.
TEST_F(IniFile, FailedWriteLeavesTheOldFileWholeAndTheOptionsUnsaved)
{
	const std::string content = "; keep me\n#sit_lock= 0\n#zoom= 0.7\n";
	load(content);
	settle_ini_only_options();
	change("sit_lock 1");

	qvtest::make_dirs(ini_path() + ".tmp");
	EXPECT_EQ(0, write_qv_ini());
	EXPECT_EQ(content, qvtest::read_file(ini_path()));
	EXPECT_EQ(0, record("sit_lock")->saved);
	std::filesystem::remove(ini_path() + ".tmp");

	struct rlimit old_limit;
	ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
	struct rlimit small = old_limit;
	small.rlim_cur = 8;
	void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
	ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
	int result = write_qv_ini();
	setrlimit(RLIMIT_FSIZE, &old_limit);
	signal(SIGXFSZ, old_handler);
	EXPECT_EQ(0, result);
	EXPECT_EQ(content, qvtest::read_file(ini_path()));
	EXPECT_FALSE(qvtest::path_exists(ini_path() + ".tmp"));
	EXPECT_EQ(0, record("sit_lock")->saved);

	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("; keep me\n#sit_lock= 1\n#zoom= 0.7\n", qvtest::read_file(ini_path()));
}

// A file that is there but cannot be read (for root: a folder of that
// name) is not replaced by one that would hold only the changed options.
TEST_F(IniFile, UnreadableOldFileIsNotReplaced)
{
	options_loaded();
	change("sit_lock 1");
	qvtest::make_dirs(ini_path());
	qvtest::write_file(ini_path() + "/inside", "x");
	EXPECT_EQ(0, read_qv_ini());
	EXPECT_EQ(0, write_qv_ini());
	EXPECT_TRUE(qvtest::path_exists(ini_path() + "/inside"));
	EXPECT_FALSE(qvtest::path_exists(ini_path() + ".tmp"));
	EXPECT_FALSE(qvtest::path_exists("vd.ini"));
	EXPECT_EQ(0, record("sit_lock")->saved);
}

// The working folder may be a read-only install folder: the save goes to
// the per-server folder, which the next start reads first, and the old file
// is left as it was. Read only for an ordinary user; for root, whom
// permissions do not stop, the temporary file's name is taken by a folder.
TEST_F(IniFile, FileInAReadOnlyWorkingFolderIsSavedToTheServerFolder)
{
	qvtest::TempDir cwd;
	std::string saved_cwd = std::filesystem::current_path();
	std::filesystem::current_path(cwd.path());
	const std::string old_content = "; shipped with the game\n#zoom= 0.7\n#sit_lock= 1\n";
	qvtest::write_file("vd.ini", old_content);
	qvtest::make_dirs("vd.ini.tmp");
	ino_t old_inode = inode_of("vd.ini");
	chmod(cwd.path().c_str(), 0555);
	ASSERT_FALSE(qvtest::path_exists(ini_path()));

	EXPECT_EQ(1, read_qv_ini());
	options_loaded();
	settle_ini_only_options();
	change("zoom 1.5");
	int saved = write_qv_ini();
	std::string working_copy = qvtest::read_file("vd.ini");
	ino_t working_inode = inode_of("vd.ini");
	chmod(cwd.path().c_str(), 0755);
	std::filesystem::current_path(saved_cwd);

	EXPECT_EQ(1, saved);
	EXPECT_EQ(1, record("zoom")->saved);
	EXPECT_EQ(old_content, working_copy);
	EXPECT_EQ(old_inode, working_inode);
	EXPECT_EQ("; shipped with the game\n#zoom= 1.5\n#sit_lock= 1\n", qvtest::read_file(ini_path()));

	// The next start finds the per-server copy first.
	free_vars();
	register_all();
	std::filesystem::current_path(cwd.path());
	int read = read_qv_ini();
	std::filesystem::current_path(saved_cwd);
	EXPECT_EQ(1, read);
	EXPECT_FLOAT_EQ(1.5f, zoom);
}

// Without a per-server folder to write in, the working folder's file is
// rewritten where it is rather than the save being lost.
TEST_F(IniFile, WorkingFolderFileIsRewrittenWhenTheServerFolderCannotBe)
{
	qvtest::TempDir cwd;
	std::string saved_cwd = std::filesystem::current_path();
	std::filesystem::current_path(cwd.path());
	qvtest::write_file("vd.ini", "#zoom= 0.7\n");
	EXPECT_EQ(1, read_qv_ini());
	options_loaded();
	settle_ini_only_options();
	change("zoom 1.5");
	qvtest::make_dirs(ini_path() + ".tmp");
	EXPECT_EQ(1, write_qv_ini());
	std::string content = qvtest::read_file("vd.ini");
	std::filesystem::current_path(saved_cwd);
	std::filesystem::remove(ini_path() + ".tmp");
	EXPECT_EQ("#zoom= 1.5\n", content);
	EXPECT_FALSE(qvtest::path_exists(ini_path()));
}

// The file has no escape: a quote would end the value early, a line break
// would start a line of its own (even an option line). Such a value is
// refused wherever it comes from, the option left as it was; a password,
// never written, may hold anything.
TEST_F(IniFile, QuotesAndLineBreaksAreRefusedInSavedStrings)
{
	load("#username= \"bob\"\n#afk_message= \"away\"\n");
	settle_ini_only_options();
	struct refusal {
		const char *line;
		int mode;
	};
	const refusal refused[] = {
		{"username say\"hi\"", IN_GAME_VAR},
		{"afk_message gone\"", IN_GAME_VAR},
		{"username=a\"b", CMD_LINE_LONG_VAR},
		{"string_ini x\"y", INI_FILE_VAR},
	};
	for (const refusal &r : refused) {
		SCOPED_TRACE(r.line);
		std::vector<char> buf(r.line, r.line + strlen(r.line) + 1);
		EXPECT_EQ(-1, check_var(buf.data(), r.mode));
	}
	EXPECT_STREQ("bob", username);
	EXPECT_STREQ("away", afk_message);
	EXPECT_STREQ("", string_ini);
	for (const char *name : {"username", "afk_message"})
		EXPECT_EQ(1, record(name)->saved) << name;

	for (const char *value : {"a\"b", "a\rb", "a\nb", "\n#password= stolen"})
		EXPECT_EQ(0, check_ini_value(record("username"), value)) << value;
	EXPECT_EQ(1, check_ini_value(record("username"), "plain words"));
	EXPECT_EQ(1, check_ini_value(record("password"), "pa\"ss"));
	EXPECT_EQ(1, check_ini_value(record("zoom"), "1\"5"));

	change("password pa\"ss");
	EXPECT_STREQ("pa\"ss", password);
	EXPECT_EQ(1, write_qv_ini());
	EXPECT_EQ("#username= \"bob\"\n#afk_message= \"away\"\n\n#password= \"\"\n", qvtest::read_file(ini_path()));
}

// A value set around check_var is written only up to the first character
// that would break its line.
TEST_F(IniFile, WriteVarCutsAValueBeforeAQuoteOrALineBreak)
{
	struct cut_case {
		const char *value;
		const char *line;
	};
	const cut_case cases[] = {
		{"say \"hi\" to all", "#afk_message= \"say \"\n"},
		{"first\n#sit_lock= 1", "#afk_message= \"first\"\n"},
		{"back\rspace", "#afk_message= \"back\"\n"},
	};
	for (const cut_case &c : cases) {
		SCOPED_TRACE(c.value);
		strcpy(afk_message, c.value);
		FILE *f = tmpfile();
		ASSERT_NE(nullptr, f);
		write_var(f, find_var("afk_message", INI_FILE_VAR));
		rewind(f);
		std::string text;
		for (int ch; (ch = fgetc(f)) != EOF;)
			text += static_cast<char>(ch);
		fclose(f);
		EXPECT_EQ(c.line, text);
	}
}

} // namespace
