// Text aliases: binding, listing and unbinding by command, the alias file
// written through a temporary file and read back (escapes of backslashes
// and of bytes outside the printable range), the expansion of parameters
// and its errors, aliases run through the console's command character and
// the guard against aliases that run themselves.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "chat_fixture.h"

#include "chat/aliases.h"
#include "chat/chat.h"
#include "chat/commands.h"
#include "chat/input_field.h"
#include "text/translate.h"
#include "support/test_support.h"

namespace
{

class Aliases : public ChatFixture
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
		free_text_aliases();
		ChatFixture::TearDownTestSuite();
	}
	void SetUp() override
	{
		free_text_aliases();
		remove(config_file(alias_file_name).c_str());
	}
	static void type(const std::string &line)
	{
		std::string text = line;
		process_typed_line(&text[0], (int)text.size());
	}
	static std::string alias(int index)
	{
		return alias_text[index] ? std::string(alias_text[index], (size_t)alias_length[index]) : "<unbound>";
	}
	static std::string file() { return qvtest::read_file(config_file(alias_file_name)); }
};

TEST_F(Aliases, AliasCommandBindsRebindsAndRefusesWhatItCannotTake)
{
	int colour = -1;
	type("#alias 5 hello $0");
	EXPECT_EQ("Alias 5 li\xe9 \xe0 : est 'hello $0'", last_line(&colour));
	EXPECT_EQ(1, colour);
	type("#alias 5 bye");
	EXPECT_EQ("Alias 5 reli\xe9 \xe0 : est 'bye'", last_line());
	EXPECT_EQ("5 bye\n", file());

	type("#alias");
	EXPECT_EQ("Syntaxe invalide.", last_line());
	type("#alias 7 " + std::string(129, 'a'));
	EXPECT_EQ("Alias 7 trop long (129 d\xe9passe la longueur maximum de 128).", last_line(&colour));
	EXPECT_EQ(0, colour);
	EXPECT_EQ("<unbound>", alias(7));
	type("#alias 7 " + std::string(128, 'a'));
	EXPECT_EQ(std::string(128, 'a'), alias(7));
	// Three digits are no index.
	type("#alias 123 x");
	EXPECT_EQ("<unbound>", alias(12));
}

TEST_F(Aliases, UnaliasLastsAcrossARestart)
{
	type("#alias 3 three");
	type("#alias 4 four");
	type("#unalias 3");
	EXPECT_EQ("Alias 3 d\xe9li\xe9", last_line());
	type("#unalias 3");
	EXPECT_EQ("Alias 3 n'est pas li\xe9", last_line());
	EXPECT_EQ("4 four\n", file());
	free_text_aliases();
	EXPECT_EQ(0, load_text_aliases());
	EXPECT_EQ("<unbound>", alias(3));
	EXPECT_EQ("four", alias(4));
}

TEST_F(Aliases, OddBytesSurviveASaveAndAReload)
{
	std::string text = "a\\b \xe9t\xe9 \x01 end\\";
	type("#alias 9 " + text);
	// A 128-byte text of high bytes writes a line four times as long.
	std::string high(128, '\xff');
	type("#alias 10 " + high);
	EXPECT_EQ("9 a\\\\b \\351t\\351 \\001 end\\\\\n10 " + [] {
		std::string s;
		for (int i = 0; i < 128; i++)
			s += "\\377";
		return s;
	}() + "\n", file());
	free_text_aliases();
	EXPECT_EQ(0, load_text_aliases());
	EXPECT_EQ(text, alias(9));
	EXPECT_EQ(high, alias(10));
}

TEST_F(Aliases, AFileIsReadUpToItsFirstBadLine)
{
	qvtest::write_file(config_file(alias_file_name), "1 one\r\n02 two\n\n3 three\n 4 \\101\\\\\\10\n5 bad \\q\n6 six\n");
	EXPECT_EQ(-1, load_text_aliases());
	EXPECT_EQ("one", alias(1));
	EXPECT_EQ("two", alias(2));
	EXPECT_EQ("three", alias(3));
	// A line beginning with a blank (or an empty one) is alias 0; a cut
	// escape is dropped.
	EXPECT_EQ("4 A\\", alias(0));
	EXPECT_EQ("<unbound>", alias(4));
	EXPECT_EQ("<unbound>", alias(5));
	EXPECT_EQ("<unbound>", alias(6));

	struct {
		const char *content;
		const char *alias1; // after loading
	} cases[] = {
		{"1 \\101\\\\\\10", "A\\"},
		{"1 x\\777", "<unbound>"},
		{"1 \\\\\\", "\\"},
		{"123 x\n1 y", "<unbound>"},
		{"1x y", "<unbound>"},
	};
	for (const auto &c : cases) {
		free_text_aliases();
		load_text_aliases_from(c.content);
		EXPECT_EQ(c.alias1, alias(1)) << c.content;
	}
}

TEST_F(Aliases, ParametersTakeTheirPlacesOrStopTheRun)
{
	struct {
		const char *alias;
		const char *params;
		const char *expanded; // null: failed with message
		const char *message;
	} cases[] = {
		{"#alias 20 $0 says $1", "Bob hi", "#alias 20 Bob says hi", nullptr},
		{"say $0 $$5", "\"two words\" x", "say two words $5", nullptr},
		{"cost 5$", "", "cost 5", nullptr},
		{"$0 and $1", "Bob", nullptr, "L'alias requiert plus de param\xe8tres que donn\xe9s"},
		{"$0", "", nullptr, "L'alias requiert des param\xe8tres, mais aucun n'est donn\xe9"},
		{"$a", "Bob", nullptr, "S\xe9quence invalide trouv\xe9" "e"},
	};
	for (const auto &c : cases) {
		std::string out;
		bool ok = expand_alias(c.params, c.alias, (int)strlen(c.alias), &out);
		EXPECT_EQ(c.expanded != nullptr, ok) << c.alias;
		if (c.expanded) {
			EXPECT_EQ(c.expanded, out);
		} else {
			EXPECT_EQ(c.message, last_line()) << c.alias;
		}
	}
}

TEST_F(Aliases, TypedAliasesRunAsTypedLines)
{
	// Alias 5 binds alias 30 to its parameters: what ran is seen there.
	type("#alias 5 #alias 30 $1 then $0");
	type("#5 Bob \"hello there\"");
	EXPECT_EQ("hello there then Bob", alias(30));
	type("#7");
	EXPECT_EQ("Alias invalide #7", last_line());
	// Three digits go to the command table (and on to the server).
	EXPECT_EQ(-1, run_numbered_alias("123", 3));
	EXPECT_EQ(-1, run_numbered_alias("5x", 2));
}

TEST_F(Aliases, AnAliasThatRunsItselfStopsOnce)
{
	type("#alias 1 #2");
	type("#alias 2 #1");
	int before = chat_history_last;
	type("#1");
	int colour = -1;
	EXPECT_EQ("Erreur, tu as un alias r\xe9" "cursif ind\xe9" "finiment", last_line(&colour));
	EXPECT_EQ(7, colour);
	EXPECT_EQ(before + 1, chat_history_last);
	EXPECT_EQ(0, alias_expanding);
	// The next run starts a new chain.
	type("#alias 3 #alias 31 ok");
	type("#3");
	EXPECT_EQ("ok", alias(31));
}

TEST_F(Aliases, ListingShowsEveryBoundAliasInOrder)
{
	type("#alias 8 eight");
	type("#alias 2 " + std::string(128, 'x'));
	type("#liste_alias");
	int colour = -1;
	EXPECT_EQ("#8 eight", last_line(&colour));
	EXPECT_EQ(1, colour);
	EXPECT_EQ(("#2 " + std::string(128, 'x')).substr(0, 133),
		  std::string(chat_history[chat_history_last - 1].text + 1));
	EXPECT_EQ("Liste des alias actuels :", std::string(chat_history[chat_history_last - 2].text + 1));
}

} // namespace
