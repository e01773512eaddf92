// Built-in console commands answered by the client: the game-clock
// warnings, the file digests of "md5sum" (checked against md5sum(1)), and
// "#sauve", which saves here and still goes to the server.
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "chat_fixture.h"

#include "chat/chat.h"
#include "chat/commands.h"
#include "chat/console.h"
#include "client/main.h"
#include "io/qvpathwrapper.h"

namespace
{

class ConsoleCommands : public ChatFixture
{
protected:
	static void SetUpTestSuite()
	{
		ChatFixture::SetUpTestSuite();
		init_console_commands("commands.lst");
	}
	static void TearDownTestSuite()
	{
		free_console_commands();
		ChatFixture::TearDownTestSuite();
	}
	static int run(const std::string &line)
	{
		std::string text = line;
		return run_console_command(&text[0], (int)text.size());
	}
};

TEST_F(ConsoleCommands, TimeWarningsComeBeforeTheHourTheSunAndTheDay)
{
	struct {
		int hour, sun, day, minute;
		const char *line; // null: nothing printed
	} cases[] = {
		{10, -1, -1, 50, "This is your 10 minute warning for the coming hour."},
		{10, -1, -1, 51, nullptr},
		{-1, 40, -1, 350, "This is your 40 minute warning for the coming sunrise."},
		{-1, 40, -1, 170, "This is your 40 minute warning for the coming sunset."},
		{-1, 40, -1, 171, nullptr},
		{-1, -1, 5, 355, "This is your 5 minute warning for the coming day."},
	};
	for (const auto &c : cases) {
		time_warning_hour = c.hour;
		time_warning_sun = c.sun;
		time_warning_day = c.day;
		game_minute = c.minute;
		int before = chat_history_last;
		announce_time_warnings();
		if (!c.line) {
			EXPECT_EQ(before, chat_history_last) << c.minute;
			continue;
		}
		int colour = -1;
		EXPECT_EQ(c.line, last_line(&colour)) << c.minute;
		EXPECT_EQ(chat_color::purple1, colour);
	}
	time_warning_hour = time_warning_sun = time_warning_day = -1;
}

TEST_F(ConsoleCommands, Md5sumPrintsOrChecksTheDigest)
{
	// A data file, found where data files are.
	set_datadir(get_path_config());
	const std::string file = "digest_me.txt";
	qvtest::write_file(config_file("digest_me.txt"), "Valdrune digest fixture\n");
	std::string digest = qvtest::run_output("md5sum '" + config_file("digest_me.txt") + "' | cut -c1-32");
	while (!digest.empty() && digest.back() == '\n')
		digest.pop_back();
	ASSERT_EQ(32u, digest.size());
	EXPECT_EQ(1, run("#md5sum " + file));
	EXPECT_EQ("&md5sum " + digest + " " + file, last_line());
	std::string upper = digest;
	for (char &c : upper)
		c = (char)toupper((unsigned char)c);
	EXPECT_EQ(1, run("#md5sum " + upper + "  " + file));
	EXPECT_EQ("md5sum : Le fichier correspond \xe0 la somme donn\xe9" "e", last_line());
	EXPECT_EQ(1, run("#md5sum " + std::string(32, '0') + " " + file));
	EXPECT_EQ("md5sum : le fichier ne correspond pas \xe0 la somme donn\xe9" "e", last_line());
	// 33 characters before the blank: the whole argument is a file name.
	int before = chat_history_last;
	EXPECT_EQ(1, run("#md5sum " + std::string(33, '0') + " " + file));
	EXPECT_EQ(before + 4, chat_history_last);
	EXPECT_EQ("V\xe9rifier la somme pour un fichier sp\xe9" "cifique : &md5sum somme_md5 nom_fichier", last_line());
}

TEST_F(ConsoleCommands, QuitLeavesTheMainLoop)
{
	for (const char *line : {"#quit", "#EXIT"}) {
		quit_requested = 0;
		EXPECT_EQ(1, run(line)) << line;
		EXPECT_EQ(1, quit_requested) << line;
	}
	quit_requested = 0;
}

} // namespace

namespace
{
TEST_F(ConsoleCommands, WalkAndMusicCommandsAnswerInTheConsole)
{
	struct {
		const char *line;
		const char *printed;
	} cases[] = {
		{"#go 12", "Il manque les coordonn\xe9" "es. La commande s'utilise de cette mani\xe8" "re : &go x y"},
		{"#go", "Il manque les coordonn\xe9" "es. La commande s'utilise de cette mani\xe8" "re : &go x y"},
		{"#gomarque Nowhere", "La marque 'Nowhere' n'a pas \xe9t\xe9 trouv\xe9" "e"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(1, run(c.line)) << c.line;
		EXPECT_EQ(c.printed, last_line()) << c.line;
	}

	qvtest::TempDir folder;
	char previous[4096];
	ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
	ASSERT_EQ(0, chdir(folder.path().c_str()));
	EXPECT_EQ(1, run("#liste_musique"));
	EXPECT_EQ("Impossible d'ouvrir le repertoire ./music/", last_line());
	qvtest::make_dirs(folder.path() + "/music");
	qvtest::write_file(folder.path() + "/music/theme.ogg", "x");
	qvtest::write_file(folder.path() + "/music/notes.txt", "x");
	EXPECT_EQ(1, run("#liste_musique"));
	EXPECT_EQ("theme.ogg", last_line());
	EXPECT_EQ("Liste des musiques : ",
		  std::string(chat_history[chat_history_last - 1].text + 1, chat_history[chat_history_last - 1].len - 1));
	ASSERT_EQ(0, chdir(previous));
}
} // namespace
