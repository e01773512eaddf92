// The login and opening windows on their own, without a server: the
// buttons, the fields, the error text, the way to the rules before a first
// character, and the opening screen while disconnected.
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "client/login.h"
#include "client/multiplayer.h"
#include "client/new_character.h"
#include "client/opening.h"
#include "client/rules.h"
#include "client/screens_fixture.h"
#include "config/keys.h"
#include "config/options_window.h"
#include "text/translate.h"

namespace
{

class Login : public screentest::Screens
{
protected:
	static void SetUpTestSuite()
	{
		screentest::Screens::SetUpTestSuite();
		init_chat_history();
		create_tcp_out_mutex();
	}
	void SetUp() override
	{
		screentest::Screens::SetUp();
		login_root_win = opening_root_win = rules_window_id = -1;
		login_name[0] = login_password[0] = login_password_stars[0] = login_error[0] = 0;
		login_active_field = 0;
		rules_display_built_for = -1;
		disconnected = 1;
		server_address[0] = 0;
		create_login_root_window(wintest::screen_width, wintest::screen_height);
		show_window(login_root_win);
	}
	void TearDown() override
	{
		free_rules();
		screentest::Screens::TearDown();
	}
	static void press(uint32_t key, uint32_t unicode)
	{
		keypress_in_windows(wintest::screen_width / 2, wintest::screen_height / 2, key, unicode);
	}
	static void type(const std::string &text)
	{
		for (unsigned char c : text)
			press(c, c);
	}
	// The centre of the log-in and new-character buttons.
	static int cx() { return wintest::screen_width / 2; }
	static int cy() { return wintest::screen_height / 2; }
	static void hover_and_click(int x, int y)
	{
		mouse_at(x, y);
		mouseover_window(login_root_win, x, y);
		left_click_at(x, y);
	}
};

TEST_F(Login, WithoutAPasswordTheButtonStaysDarkAndNothingIsSent)
{
	type("Alix");
	mouse_at(cx(), cy() - 28);
	mouseover_window(login_root_win, cx(), cy() - 28);
	EXPECT_EQ(0, login_hover_login);
	left_click_at(cx(), cy() - 28);
	press(SDLK_RETURN, 13);
	EXPECT_STREQ("", login_error);
	press(SDLK_TAB, 9);
	type("pw");
	mouseover_window(login_root_win, cx(), cy() - 28);
	EXPECT_EQ(1, login_hover_login);
}

TEST_F(Login, TabTwiceReturnsToTheFieldWhereTypingStarted)
{
	EXPECT_EQ(0, login_active_field);
	press(SDLK_TAB, 9);
	EXPECT_EQ(1, login_active_field);
	press(SDLK_TAB, 9);
	EXPECT_EQ(0, login_active_field);
	type("ab");
	EXPECT_STREQ("ab", login_name);
	// A click into the password field makes it the active one.
	left_click_at(cx() - 87 + 10, cy() - 14 - 67 + 10);
	EXPECT_EQ(1, login_active_field);
}

TEST_F(Login, TheErrorTexts)
{
	set_login_error("", 0, 0);
	EXPECT_EQ(std::string(reg_error_str) + ": " + wrongpass_str, login_error);
	const char refusal[] = "Refus\0cach\xe9";
	set_login_error(refusal, sizeof(refusal) - 1, 1);
	EXPECT_STREQ("Refus", login_error);
	set_login_error(std::string(600, 'x').c_str(), 600, 0);
	EXPECT_EQ(519u, strlen(login_error));
}

TEST_F(Login, TheFirstNewCharacterClickShowsTheRulesFirst)
{
	screentest::with_data_files({{"languages/en/rules.xml", "<rules><rule><short>Be kind</short></rule></rules>"}},
				    [] { load_rules(); });
	hover_and_click(cx(), cy() - 3 + 17);
	EXPECT_FALSE(get_show_window(login_root_win));
	ASSERT_GE(rules_window_id, 0);
	EXPECT_TRUE(get_show_window(rules_window_id));
	EXPECT_EQ(newchar_win, rules_next_window);
	EXPECT_EQ(30, rules_countdown.load());
	// Once the rules were laid out, the next click goes to the character
	// creation screen.
	destroy_window(rules_window_id);
	rules_window_id = -1;
	show_window(login_root_win);
	hover_and_click(cx(), cy() - 3 + 17);
	EXPECT_EQ(-1, rules_window_id);
}

// The mouse rested on "new character", then moved to the name field and
// clicked before a frame noted the move (xdotool's mousemove and click,
// or a quick hand): the click is the name field's.
TEST_F(Login, AClickActsOnWhatLiesUnderItNotOnTheLastHover)
{
	mouse_at(cx(), cy() - 3 + 17);
	mouseover_window(login_root_win, cx(), cy() - 3 + 17);
	ASSERT_EQ(1, login_hover_new_char);
	login_active_field = 1;
	left_click_at(cx() - 87 + 10, cy() - 14 - 96 + 10);
	EXPECT_TRUE(get_show_window(login_root_win));
	EXPECT_EQ(-1, rules_window_id);
	EXPECT_EQ(0, login_active_field);
}

TEST_F(Login, TheSettingsButtonOpensTheOptionsAboveTheScreens)
{
	qvconfig_win = -1;
	hover_and_click(cx() - 31 + 30, cy() + 34 + 17);
	ASSERT_GE(qvconfig_win, 0);
	EXPECT_TRUE(get_show_window(qvconfig_win));
	EXPECT_EQ(1, force_qvconfig_win_ontop);
	EXPECT_EQ(-1, get_window_record(qvconfig_win)->parent_id);
	// Any other click clears the flag.
	hover_and_click(wintest::screen_width - 5, wintest::screen_height - 5);
	EXPECT_EQ(0, force_qvconfig_win_ontop);
	qvconfig_win = -1;
}

TEST_F(Login, TheOpeningScreenWaitsForTheConnection)
{
	create_opening_root_window(wintest::screen_width, wintest::screen_height);
	show_window(opening_root_win);
	const int lines_before = chat_history_last;
	left_click_at(100, 100);
	EXPECT_GE(opening_root_win, 0);
	// Ctrl or alt with a key: no connection attempt.
	press(KEY_MOD_CTRL | 'a', 1);
	press(KEY_MOD_ALT | 'a', 'a');
	EXPECT_GE(opening_root_win, 0);
	EXPECT_EQ(lines_before, chat_history_last);
	// Connected: a click shows the login window.
	disconnected = 0;
	left_click_at(100, 100);
	disconnected = 1;
	EXPECT_EQ(-1, opening_root_win);
	EXPECT_TRUE(get_show_window(login_root_win));
}

TEST_F(Login, TheOpeningLinesFollowTheChatTextSize)
{
	create_opening_root_window(wintest::screen_width, wintest::screen_height);
	const float saved = chat_text_size;
	chat_text_size = 1.0f;
	update_opening_font_scale();
	EXPECT_EQ(wintest::screen_height / 18, opening_visible_lines);
	chat_text_size = 2.0f;
	update_opening_font_scale();
	EXPECT_EQ(wintest::screen_height / 36, opening_visible_lines);
	chat_text_size = saved;
	update_opening_font_scale();
}

} // namespace

namespace
{

TEST_F(Login, TheOpeningScreenDrawsTheConsoleBackground)
{
	// The start-up registers the picture first, as an interface texture.
	load_texture_cached("textures/console.dds", TEXTURE_INTERFACE);
	create_opening_root_window(wintest::screen_width, wintest::screen_height);
	show_window(opening_root_win);
	hide_window(login_root_win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	const unsigned char *p = f.at(400, 580);
	EXPECT_GT(p[0] + p[1] + p[2], 20) << f.describe(400, 580);
}

} // namespace

namespace
{

// The start-up leaves back faces culled (its fixed GL state) until the
// first 3D pass; the 2D projection turns y over, so a screen picture drawn
// corner to corner would be a back face and vanish, as it did on the
// opening screen of the real program while its text still showed.
class CulledScreens : public Login
{
protected:
	void SetUp() override
	{
		Login::SetUp();
		glFrontFace(GL_CCW);
		glCullFace(GL_BACK);
		glEnable(GL_CULL_FACE);
	}
	void TearDown() override
	{
		glDisable(GL_CULL_FACE);
		Login::TearDown();
	}
	// The mean of the frame's pixels away from the text (the lower third).
	static int background_level(const wintest::frame &f)
	{
		long sum = 0, count = 0;
		for (int y = wintest::screen_height * 2 / 3; y < wintest::screen_height; y += 7)
			for (int x = 0; x < wintest::screen_width; x += 7, count++) {
				const unsigned char *p = f.at(x, y);
				sum += p[0] + p[1] + p[2];
			}
		return static_cast<int>(sum / count);
	}
};

TEST_F(CulledScreens, TheOpeningScreenShowsItsBackgroundWithTheStartUpState)
{
	load_texture_cached("textures/console.dds", 0);
	create_opening_root_window(wintest::screen_width, wintest::screen_height);
	show_window(opening_root_win);
	hide_window(login_root_win);
	wintest::draw_all(0.0f);
	EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "2D mode gives the culling back";
	wintest::frame f = wintest::read_frame();
	wintest::save_screen(f, "opening_culled");
	EXPECT_GT(background_level(f), 30) << f.describe(400, 580);
}

TEST_F(CulledScreens, TheLoginScreenShowsItsBackgroundAndPanelWithTheStartUpState)
{
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	wintest::save_screen(f, "login_culled");
	EXPECT_GT(background_level(f), 30) << f.describe(400, 580);
	// The panel's buttons are drawn from the atlas, quad by quad.
	const unsigned char *p = f.at(cx(), cy());
	const unsigned char *q = f.at(cx(), wintest::screen_height - 5);
	EXPECT_NE(p[0] + p[1] + p[2], q[0] + q[1] + q[2]) << f.describe(cx(), cy());
}

} // namespace
