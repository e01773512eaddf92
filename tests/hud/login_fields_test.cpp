// The login fields: the name keeps letters and "_" only, up to 15, from
// typing and from every other source of the option (the ini file, the
// command line, a console line); the password any printable character up
// to 15, shown as as many stars.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "fsaa/fsaa.h"
#include "hud/gamewin.h"
#include "hud/interface.h"

namespace
{

// Checks the login name and password through the global buffers they are kept in. LoginFields
// types text one character at a time, as the keyboard would, while LoginNameOption sends whole
// option lines through check_var, which needs the option table built first. Both paths must end
// with the same filtered name.
class LoginFields : public ::testing::Test
{
protected:
	void SetUp() override
	{
		login_name[0] = login_password[0] = login_password_stars[0] = 0;
	}
	// The loop variable is unsigned so that a byte such as 0xe9 arrives as 233 and not as a
	// negative number where char is signed.
	static void type_name(const std::string &text)
	{
		for (unsigned char c : text)
			add_char_to_username(c);
	}
	static void type_password(const std::string &text)
	{
		for (unsigned char c : text)
			add_char_to_password(c);
	}
};

TEST_F(LoginFields, TheNameTakesLettersAndTheUnderscoreOnly)
{
	// A refused character is skipped and typing goes on, so "ab 12 cd" gives "abcd". Backspace
	// removes one character and does nothing on an empty name; 17 letters stop at 15.
	const struct {
		std::string typed;
		const char *name;
	} cases[] = {
		{"Ana_Bel", "Ana_Bel"},
		{"ab 12 cd", "abcd"},
		{"../etc", "etc"},
		{"abcdefghijklmnopq", "abcdefghijklmno"},
		{"ab\b\bc", "c"},
		{"\b\x7f", ""},
		{"caf\xe9", "caf"},
	};
	for (const auto &c : cases) {
		login_name[0] = 0;
		type_name(c.typed);
		EXPECT_STREQ(c.name, login_name) << c.typed;
	}
	// The per-player files read the same buffer.
	EXPECT_EQ(static_cast<void *>(login_name), static_cast<void *>(username_str));
}

TEST_F(LoginFields, ThePasswordTakesPrintableCharactersAndShowsStars)
{
	type_password("p4ss w0rd!~");
	EXPECT_STREQ("p4ss w0rd!~", login_password);
	EXPECT_STREQ("***********", login_password_stars);
	type_password("\x01\xe9\n");
	EXPECT_STREQ("p4ss w0rd!~", login_password);
	// Eleven characters are in already, so only "1234" fits; the two backspaces then leave "12" at
	// the end, 13 in all.
	type_password("123456789");
	EXPECT_EQ(15u, strlen(login_password));
	EXPECT_STREQ("***************", login_password_stars);
	type_password("\b\b");
	EXPECT_STREQ("p4ss w0rd!~12", login_password);
	EXPECT_EQ(13u, strlen(login_password_stars));
	// 127 erases like backspace. Thirteen of the twenty empty the field and the other seven must
	// do no harm.
	for (int i = 0; i < 20; i++)
		add_char_to_password(127);
	EXPECT_STREQ("", login_password);
	EXPECT_STREQ("", login_password_stars);

	// Writing the buffer directly bypasses the typing code, so the stars have to be brought into
	// line by a separate call.
	strcpy(login_password, "secret");
	sync_password_stars();
	EXPECT_STREQ("******", login_password_stars);
}

class LoginNameOption : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { init_fsaa_modes(); }
	void SetUp() override
	{
		options_set = 0;
		init_vars();
		login_name[0] = 0;
	}
	void TearDown() override { free_vars(); }
};

TEST_F(LoginNameOption, EverySourceOfTheNameIsFilteredBeforeItNamesFiles)
{
	const struct {
		const char *line;
		int mode;
		const char *name;
	} cases[] = {
		{"username = \"../../x y\"", INI_FILE_VAR, "xy"},
		{"username=Bob_2", CMD_LINE_LONG_VAR, "Bob_"},
		{"u=a/b\\c", CMD_LINE_SHORT_VAR, "abc"},
		{"username=\"aVeryLongLoginNameIndeed\"", IN_GAME_VAR, "aVeryLongLoginN"},
	};
	// The name isn't cleared between cases, so each line must replace the previous name and not
	// add to it.
	for (const auto &c : cases) {
		char line[128];
		// The cases are string literals, so check_var is given a writable copy.
		strcpy(line, c.line);
		EXPECT_EQ(1, check_var(line, c.mode)) << c.line;
		EXPECT_STREQ(c.name, login_name) << c.line;
	}
}

} // namespace
