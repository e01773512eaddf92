// The screens before the game end to end, against our scripted server on
// 127.0.0.1 with the real receive thread, drawn on Mesa's software renderer:
// the opening window with the server's lines, the login window where the
// name and the password are typed (masked) and sent, the login errors, the
// capability report and the date and time requests after LOG_IN_OK, and
// the rules window that holds the connection back until accepted. Every
// wait is bounded (heartbeats and the pings of clicks are not looked at);
// the screens are saved under build/screens/.
#include <SDL_net.h>

#include "base/queue.h"
#include "chat/chat_history.h"
#include "client/bin_cfg.h"
#include "client/dispatch.h"
#include "client/login.h"
#include "client/multiplayer.h"
#include "client/opening.h"
#include "client/protocol.h"
#include "client/rules.h"
#include "client/screens_fixture.h"
#include "client/video_report.h"
#include "support/client_connection.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::frame;
using qvtest::hex;

const std::string announce[] = {
	R"({"ignore": [14, 60]})",
	R"({"expect": {"type": 10}})",
	R"({"expect": "090100"})",
};

std::string send(const bytes &b)
{
	return R"({"send_raw": ")" + hex(b) + R"("})";
}

bytes text_frame(uint8_t type, const std::string &text, int channel = -1)
{
	bytes payload;
	if (channel >= 0)
		payload.push_back(static_cast<uint8_t>(channel));
	payload.insert(payload.end(), text.begin(), text.end());
	return frame(type, payload);
}

class Pregame : public screentest::Screens
{
protected:
	static void SetUpTestSuite()
	{
		screentest::Screens::SetUpTestSuite();
		static bool started = false;
		if (started)
			return;
		started = true;
		ASSERT_NO_FATAL_FAILURE(qvtest::start_client_network());
		init_chat_history();
	}
	void SetUp() override
	{
		screentest::Screens::SetUp();
		login_root_win = opening_root_win = rules_window_id = -1;
		login_name[0] = login_password[0] = login_password_stars[0] = 0;
		login_error[0] = 0;
		login_active_field = 0;
		video_info_sent = 0;
		logged_in_once = 0;
		version_refused = 0;
		ASSERT_NO_FATAL_FAILURE(network.start());
	}
	void TearDown() override
	{
		network.stop();
		free_rules();
		screentest::Screens::TearDown();
	}

	// The screens the start-up leaves: the login and opening windows, then,
	// by the acceptance kept in vd.cfg, either the opening window and the
	// connection or the rules window.
	void start(const qvtest::ScriptedServer &server, int accepted)
	{
		ASSERT_NE(0, server.port());
		strcpy(server_address, "127.0.0.1");
		server_port = server.port();
		create_login_root_window(wintest::screen_width, wintest::screen_height);
		create_opening_root_window(wintest::screen_width, wintest::screen_height);
		// The acceptance comes back from vd.cfg.
		has_accepted_rules = accepted;
		ASSERT_EQ(1, save_bin_cfg());
		has_accepted_rules = !accepted;
		read_bin_cfg();
		ASSERT_EQ(accepted, has_accepted_rules);
		if (has_accepted_rules) {
			show_window(opening_root_win);
			connect_to_server();
		} else {
			create_rules_root_window(wintest::screen_width, wintest::screen_height, opening_root_win, 0);
			show_window(rules_window_id);
		}
	}
	// One pass of the main loop: the queued frames, the send buffer, a frame.
	void pass()
	{
		dispatch_queued_messages(network.queue);
		my_tcp_flush(server_socket);
		wintest::draw_all(0.0f);
	}
	// Passes until the condition holds, at most 10 s.
	template <typename F>
	bool pass_until(F condition)
	{
		for (int i = 0; i < 500; i++) {
			pass();
			if (condition())
				return true;
			SDL_Delay(20);
		}
		return false;
	}
	// More rules than one screen shows.
	static void with_rules()
	{
		std::string xml = "<?xml version=\"1.0\"?>\n<rules><title>R\xc3\xa8gles</title>\n";
		for (int i = 0; i < 40; i++)
			xml += "<rule><short>R\xc3\xa8gle num\xc3\xa9ro " + std::to_string(i + 1) + "</short></rule>\n";
		xml += "</rules>\n";
		screentest::with_data_files({{"languages/en/rules.xml", xml}}, [] { ASSERT_EQ(1, load_rules()); });
	}
	static bool history_has(const std::string &text)
	{
		for (int i = 0; i <= chat_history_last; i++)
			if (chat_history[i].text && strstr(chat_history[i].text, text.c_str()))
				return true;
		return false;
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
	static void enter()
	{
		press(SDLK_RETURN, 13);
	}
	static void tab()
	{
		press(SDLK_TAB, 9);
	}

	qvtest::ReceiveThread network;
};

TEST_F(Pregame, TheOpeningShowsTheServerLinesAndTheLoginSendsTheTypedName)
{
	const std::string welcome = "Bienvenue sur le serveur de d\xe9monstration.";
	const std::string second = "Le monde s'\xe9veille.";
	std::vector<std::string> steps(std::begin(announce), std::end(announce));
	steps.push_back(send(text_frame(RAW_TEXT, welcome, 3)));
	steps.push_back(send(text_frame(RAW_TEXT, second, 3)));
	// "Al" is too short: nothing is sent until the name is "Alix".
	steps.push_back(qvtest::expect_frame(text_frame(LOG_IN, std::string("Alix pw1") + '\0')));
	steps.push_back(send(frame(LOG_IN_OK)));
	steps.push_back(R"({"expect": {"type": 52, "payload_length": 32}})");
	steps.push_back(qvtest::expect_frame(frame(GET_DATE)));
	steps.push_back(qvtest::expect_frame(frame(GET_TIME)));
	// A second login in the same installation sends no second report.
	steps.push_back(qvtest::expect_frame(frame(GET_DATE)));
	steps.push_back(qvtest::expect_frame(frame(GET_TIME)));
	qvtest::ScriptedServer server(steps);
	start(server, 1);
	ASSERT_EQ(0, disconnected.load());
	ASSERT_TRUE(pass_until([&] { return history_has(second); }));
	EXPECT_TRUE(history_has(welcome));
	EXPECT_TRUE(get_show_window(opening_root_win));
	pass();
	wintest::frame opening = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(opening, "opening_window").empty());

	// A key while connected: the login window.
	press(SDLK_SPACE, ' ');
	EXPECT_EQ(-1, opening_root_win);
	ASSERT_TRUE(get_show_window(login_root_win));

	type("Al");
	tab();
	type("pw1");
	EXPECT_STREQ("***", login_password_stars);
	enter();
	EXPECT_STREQ(userlen_str, login_error);
	pass();
	wintest::frame too_short = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(too_short, "login_name_too_short").empty());

	tab();
	type("ix");
	EXPECT_STREQ("Alix", login_name);
	pass();
	wintest::frame typed = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(typed, "login_window").empty());
	enter();
	EXPECT_STREQ("", login_error);

	ASSERT_TRUE(pass_until([] { return login_root_win < 0; }));
	EXPECT_TRUE(pass_until([] { return video_info_sent == 1; }));
	pass();
	const bytes again = frame(LOG_IN_OK);
	dispatch_server_message(again.data(), static_cast<int>(again.size()));
	pass();
	EXPECT_EQ("scenario passed", server.finish());
	// The password was never logged.
	EXPECT_EQ(std::string::npos, logged_here().find("pw1")) << logged_here();
}

TEST_F(Pregame, TheServersRefusalIsShownOnTheLoginWindow)
{
	const std::string refusal = "Mauvais mot de passe pour Alix.";
	std::vector<std::string> steps(std::begin(announce), std::end(announce));
	steps.push_back(qvtest::expect_frame(text_frame(LOG_IN, std::string("Alix secret") + '\0')));
	steps.push_back(send(text_frame(LOG_IN_NOT_OK, refusal)));
	qvtest::ScriptedServer server(steps);
	start(server, 1);
	ASSERT_TRUE(pass_until([] { return disconnected == 0; }));
	// A click on the opening screen once connected: the login window.
	left_click_at(100, 100);
	ASSERT_TRUE(get_show_window(login_root_win));
	type("Alix");
	tab();
	type("secret");
	enter();
	ASSERT_TRUE(pass_until([&] { return std::string(login_error).find("Mauvais") != std::string::npos; }));
	EXPECT_EQ(refusal, std::string(login_error).substr(0, refusal.size()));
	EXPECT_TRUE(get_show_window(login_root_win));
	pass();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "login_refused").empty());
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(Pregame, WithoutAcceptedRulesTheRulesWindowHoldsTheConnectionBack)
{
	with_rules();
	std::vector<std::string> steps(std::begin(announce), std::end(announce));
	steps.push_back(send(text_frame(RAW_TEXT, "Bonjour.", 3)));
	qvtest::ScriptedServer server(steps);
	start(server, 0);
	ASSERT_GE(rules_window_id, 0);
	for (int i = 0; i < 20; i++)
		pass();
	// Not read to the end yet: Return does nothing and there is no
	// connection.
	EXPECT_EQ(0, rules_read_to_end);
	enter();
	EXPECT_EQ(1, disconnected.load());
	EXPECT_GE(rules_window_id, 0);
	for (int i = 0; i < 400 && !rules_read_to_end; i++) {
		press(SDLK_PAGEDOWN, 0);
		pass();
	}
	ASSERT_EQ(1, rules_read_to_end);
	pass();
	enter();
	EXPECT_EQ(-1, rules_window_id);
	EXPECT_EQ(1, has_accepted_rules);
	EXPECT_EQ(0, disconnected.load());
	EXPECT_TRUE(get_show_window(opening_root_win));
	ASSERT_TRUE(pass_until([] { return history_has("Bonjour."); }));
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace
