// The character creation screen on the demo data tree (its creation map
// and preview actors), drawn on Mesa's software renderer and clicked and
// typed into as a player would: the value lists and their switches, the
// name and password rules, and the creation against our scripted server on
// 127.0.0.1 with the real receive thread (one CREATE_CHAR for a double
// Done, byte for byte; the refusal texts; the login after OKAY). Screens
// are saved under build/screens/.
#include <SDL_net.h>

#include "actors/actors.h"
#include "base/cache.h"
#include "base/queue.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "client/dispatch.h"
#include "client/login.h"
#include "client/multiplayer.h"
#include "client/new_character.h"
#include "client/protocol.h"
#include "client/main.h"
#include "hud/interface.h"
#include "client/screens_fixture.h"
#include "config/keys.h"
#include "world/camera.h"
#include "gui/input_widgets.h"
#include "platform/random.h"
#include "world/bbox_tree.h"
#include "render/font.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world/scene.h"
#include "world/selection.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "support/client_connection.h"
#include "support/main_log.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::frame;
using qvtest::hex;

// The random values the screen draws when it is built: row, then the
// steps of skin, hair, shirt, pants, boots, head.
std::vector<int> &scripted_values()
{
	static std::vector<int> values;
	return values;
}

int scripted_rand()
{
	std::vector<int> &v = scripted_values();
	if (v.empty())
		return 0;
	int value = v.front();
	v.erase(v.begin());
	return value;
}

class NewCharacter : public screentest::Screens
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
		init_actors_list();
		cache_system_init(16);
		init_q3d_cache();
		main_bbox_tree = build_bbox_tree();
		build_sun_pos_table();
		build_global_light_table();
		init_lights();
		load_actor_defs();
		load_map_tiles();
		load_icons_texture();
	}
	void SetUp() override
	{
		screentest::Screens::SetUp();
		newchar_win = newchar_hud_win = newchar_help_text_win = newchar_design_win = newchar_name_pass_win =
			newchar_advice_win = login_root_win = -1;
		for (newchar_field &f : newchar_fields)
			f = newchar_field{};
		newchar_active_field = 0;
		newchar_confirmed = 0;
		newchar_awaiting_answer = 0;
		newchar_message[0] = 0;
		show_password = 0;
		newchar_make_preview = 1;
		newchar_preview = nullptr;
		newchar_row = nullptr;
		login_name[0] = login_password[0] = 0;
		hud_bottom_height = 0;
		qv_set_random_source(scripted_rand);
		// Connected, for the screen's drawing, unless a test connects.
		disconnected = 0;
	}
	void TearDown() override
	{
		stop_network();
		remove_all_actors();
		newchar_preview = nullptr;
		own_actor = nullptr;
		unload_map();
		qv_set_random_source(nullptr);
		screentest::Screens::TearDown();
	}

	// Builds the screen on the row and appearance steps given.
	void build(std::vector<int> values)
	{
		scripted_values() = values;
		create_newchar_window();
		ASSERT_GE(newchar_win, 0);
		show_window(newchar_win);
		ASSERT_NE(nullptr, tile_map) << "the creation map of the demo data tree";
	}
	void draw()
	{
		cur_time += 20;
		wintest::draw_all(0.0f);
	}
	// A left click in the middle-left of a widget of a window.
	static void click_widget(int win, uint32_t id, int dx = 4, int dy = 4)
	{
		widget_record *w = widget_find(win, id);
		ASSERT_NE(nullptr, w) << "widget " << id;
		window_record *r = get_window_record(win);
		left_click_at(r->screen_x + w->x + dx, r->screen_y + w->y + dy);
	}
	// A click on a button of a multiselect list.
	static void click_choice(int win, uint32_t list, int button)
	{
		widget_record *w = widget_find(win, list);
		ASSERT_NE(nullptr, w);
		const multiselect *m = static_cast<const multiselect *>(w->kind_data);
		ASSERT_LT(button, m->button_count);
		click_widget(win, list, m->buttons[button].x + 10, m->buttons[button].y + 8);
	}
	// Keys typed with the mouse over the name and password panel.
	static void press(uint32_t key, uint32_t unicode)
	{
		window_record *r = get_window_record(newchar_name_pass_win);
		keypress_in_windows(r->screen_x + r->width / 2, r->screen_y + 40, key, unicode);
	}
	static void type(const std::string &text)
	{
		for (unsigned char c : text)
			press(c, c);
	}
	static void tab() { press(SDLK_TAB, 9); }
	static void backspace() { press(SDLK_BACKSPACE, 8); }
	void to_form()
	{
		click_widget(newchar_design_win, 39);
		ASSERT_TRUE(get_show_window(newchar_name_pass_win));
	}
	void done() { click_widget(newchar_name_pass_win, 23); }
	static std::string message()
	{
		// Without the colour codes and the line breaks of the wrapping.
		std::string out;
		for (const char *p = newchar_message; *p; p++) {
			char c = *p == '\n' ? ' ' : *p;
			if (static_cast<unsigned char>(c) >= 127 || (c == ' ' && !out.empty() && out.back() == ' '))
				continue;
			out += c;
		}
		while (!out.empty() && out.back() == ' ')
			out.pop_back();
		return out;
	}

	// The network: the receive thread and its queue, as the main loop has.
	void start_network(const qvtest::ScriptedServer &server)
	{
		ASSERT_NO_FATAL_FAILURE(network.start());
		qvtest::connect_client(server);
	}
	void stop_network()
	{
		if (!network.queue)
			return;
		network.stop();
		disconnected = 0;
	}
	void pass()
	{
		dispatch_queued_messages(network.queue);
		my_tcp_flush(server_socket);
		draw();
	}
	template <typename F> bool pass_until(F condition)
	{
		for (int i = 0; i < 500; i++) {
			pass();
			if (condition())
				return true;
			SDL_Delay(20);
		}
		return false;
	}
	static bool history_has(const std::string &text)
	{
		for (int i = 0; i <= chat_history_last; i++)
			if (chat_history[i].text && strstr(chat_history[i].text, text.c_str()))
				return true;
		return false;
	}

	qvtest::ReceiveThread network;
};

TEST(NewCharacterValueLists, StepCyclicallyAndSkipWhatARowLacks)
{
	const int *male_shirts = newchar_race_table[1].shirt;
	const int *female_shirts = newchar_race_table[0].shirt;
	EXPECT_EQ(11, value_list_length(male_shirts));
	EXPECT_EQ(12, value_list_length(female_shirts));
	EXPECT_EQ(0, value_list_next(male_shirts, 11));
	EXPECT_EQ(11, value_list_previous(male_shirts, 0));
	EXPECT_EQ(8, value_list_next(male_shirts, 6));
	EXPECT_EQ(6, value_list_previous(male_shirts, 8));
	EXPECT_FALSE(value_list_has(male_shirts, 7));
	EXPECT_EQ(7, value_list_next(female_shirts, 6));
	// A list that does not start at 0 and the size list.
	const int *high_elf_skin = newchar_race_table[2].skin;
	EXPECT_EQ(3, value_list_previous(high_elf_skin, 1));
	EXPECT_EQ(1, value_list_next(high_elf_skin, 3));
	EXPECT_EQ(5, value_list_next(newchar_race_table[0].size, 4));
	EXPECT_EQ(9, value_list_previous(newchar_race_table[0].size, 1));
	// Genders of the actor types: the order flips above 36.
	for (int row = 0; row < NEWCHAR_ROWS; row++)
		EXPECT_EQ(row % 2, actor_type_gender(newchar_race_table[row].actor_type)) << row;
}

TEST(NewCharacterValueLists, ARaceSwitchKeepsOnlyTheValuesTheNewRowHas)
{
	struct switch_case {
		int from_row, part, value, to_row, expected;
	} cases[] = {
		{10, NEWCHAR_HAIR, 1, 11, 0},  // vyrathi female to male: no hair 1
		{10, NEWCHAR_HAIR, 3, 11, 3},  // a value both have stays
		{0, NEWCHAR_SKIN, 0, 2, 1},    // haut_elfe skins start at 1
		{0, NEWCHAR_SKIN, 3, 14, 0},   // elfe_noir has no skin 3
		{14, NEWCHAR_SKIN, 7, 0, 0},   // nor the others skin 7
		{0, NEWCHAR_SHIRT, 7, 1, 0},   // a male never wears shirt 7
		{0, NEWCHAR_HEAD, 4, 2, 0},    // head list B ends at 3
		{0, NEWCHAR_SIZE, 7, 12, 7},
	};
	for (const switch_case &c : cases) {
		newchar_row = nullptr;
		select_race_row(c.from_row);
		*newchar_part_value(c.part) = c.value;
		select_race_row(c.to_row);
		EXPECT_EQ(c.expected, *newchar_part_value(c.part)) << c.from_row << " -> " << c.to_row;
		EXPECT_EQ(newchar_race_table[c.to_row].actor_type, newchar_current.actor_type);
		EXPECT_EQ(c.to_row % 2, newchar_current.gender);
	}
}

TEST_F(NewCharacter, TheDesignPanelSwitchesRaceGenderAndValuesOnThePreview)
{
	// Row 1 (corvessan male), skin +1, hair +2, shirt +10 (11), pants 0,
	// boots 0, head 0.
	build({1, 1, 2, 10, 0, 0, 0});
	EXPECT_EQ(1, newchar_current.race_row);
	EXPECT_EQ(11, newchar_current.shirt);
	EXPECT_EQ(5, newchar_current.size);
	EXPECT_EQ(0, windowed_chat);
	draw();
	ASSERT_NE(nullptr, newchar_preview);
	EXPECT_EQ(own_actor, newchar_preview);
	EXPECT_EQ(1, newchar_preview->actor_type);

	// The shirt's ">>" (part 3: widgets 26-28) wraps from 11 to 0.
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SHIRT + 2);
	EXPECT_EQ(0, newchar_current.shirt);
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SHIRT);
	EXPECT_EQ(11, newchar_current.shirt);
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SHIRT);
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SHIRT);
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SHIRT);
	EXPECT_EQ(8, newchar_current.shirt);
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SHIRT);
	EXPECT_EQ(6, newchar_current.shirt) << "male rows skip shirt 7";
	// Size: the preview grows in place.
	click_widget(newchar_design_win, 17 + 3 * NEWCHAR_SIZE + 2);
	EXPECT_EQ(6, newchar_current.size);
	EXPECT_FLOAT_EQ(6 * 0.01f + 0.95f, newchar_preview->scale);

	// Male again changes nothing; Female goes to row 0 and a new preview.
	actor *before = newchar_preview;
	click_choice(newchar_design_win, 10, 0);
	EXPECT_EQ(1, newchar_current.race_row);
	EXPECT_EQ(before, newchar_preview);
	click_choice(newchar_design_win, 10, 1);
	EXPECT_EQ(0, newchar_current.race_row);
	EXPECT_EQ(nullptr, newchar_preview);
	draw();
	ASSERT_NE(nullptr, newchar_preview);
	EXPECT_EQ(0, newchar_preview->actor_type);
	EXPECT_FLOAT_EQ(1.0f, newchar_preview->scale) << "a new preview starts at scale 1";

	// Race button 5 (second column, second row) is elfe_noir: row 14 for a
	// female, its camera and skin list.
	newchar_current.skin = 3;
	click_choice(newchar_design_win, 12, 5);
	EXPECT_EQ(14, newchar_current.race_row);
	EXPECT_EQ(0, newchar_current.skin);
	EXPECT_FLOAT_EQ(-90.0f, rx);
	EXPECT_FLOAT_EQ(120.0f, rz);
	for (int i = 0; i < 3; i++)
		draw();
	ASSERT_NE(nullptr, newchar_preview);
	EXPECT_EQ(113, newchar_preview->actor_type);
	wintest::frame shot = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(shot, "new_character_design").empty());
	// The side panel's black body and the world drawn left of it.
	EXPECT_TRUE(shot.is(wintest::screen_width - 260, wintest::screen_height - 50, 0, 0, 0, 12))
		<< shot.describe(wintest::screen_width - 260, wintest::screen_height - 50);
	int lit = 0;
	for (int x = 20; x < 500; x += 20)
		for (int y = 150; y < 450; y += 20)
			lit += shot.at(x, y)[0] + shot.at(x, y)[1] + shot.at(x, y)[2] > 60;
	EXPECT_GT(lit, 100) << "the creation map is drawn";

	// Back leaves for the login window and gives windowed_chat back.
	windowed_chat = 0;
	click_widget(newchar_design_win, 38);
	EXPECT_FALSE(get_show_window(newchar_win));
	EXPECT_TRUE(get_show_window(login_root_win));
	EXPECT_EQ(nullptr, newchar_preview);
}

TEST_F(NewCharacter, TheFormFiltersBoundsAndChecksWhatIsTyped)
{
	build({0, 0, 0, 0, 0, 0, 0});
	draw();
	to_form();
	struct typing_case {
		const char *name;
		std::string typed;
		std::string name_after;
		std::string shown;
	} cases[] = {
		{"letters and '_' only", "Ab_9c-", "Ab_c", "You have typed an illegal character!"},
		{"player is replaced", "", "Ab_c", ""},
	};
	type(cases[0].typed);
	EXPECT_STREQ(cases[0].name_after.c_str(), newchar_fields[0].text);
	EXPECT_EQ(cases[0].shown, message());
	// The typed name shows over the preview.
	ASSERT_NE(nullptr, actors_list[0]);
	EXPECT_STREQ("Ab_c", actors_list[0]->actor_name);

	// "player" in any case gives way to the next letter.
	for (int i = 0; i < 4; i++)
		backspace();
	type("PlAyEr");
	type("x");
	EXPECT_STREQ("x", newchar_fields[0].text);

	// Fifteen characters at most: the sixteenth shows max_length.
	type("abcdefghijklmn");
	EXPECT_EQ(15, newchar_fields[0].len);
	type("z");
	EXPECT_EQ(15, newchar_fields[0].len);
	EXPECT_EQ("Names and passwords can max be 15 characters long", message());
	for (int i = 0; i < 15; i++)
		backspace();
	type("Brune");

	// Tab to the password: the prefix rule, in any case.
	tab();
	EXPECT_EQ(1, newchar_active_field);
	type("bRUNE1");
	EXPECT_EQ("Bad password!", message());
	for (int i = 0; i < 6; i++)
		backspace();
	type("x{Brune}");
	EXPECT_EQ("Passwords don't match!", message());
	tab();
	type("x{Brune}");
	EXPECT_EQ("Passwords are matching!", message());
	// In a password field a 16th character's message is the comparison.
	type("1234567");
	EXPECT_EQ(15, newchar_fields[2].len);
	type("8");
	EXPECT_EQ(15, newchar_fields[2].len);
	EXPECT_EQ("Passwords don't match!", message());
	// Tab from the confirmation returns to the name and renames the preview.
	strcpy(actors_list[0]->actor_name, "Nouveau Personnage");
	tab();
	EXPECT_EQ(0, newchar_active_field);
	EXPECT_STREQ("Brune", actors_list[0]->actor_name);
	// Stars on the screen; the letters with "Show password".
	draw();
	wintest::frame masked = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(masked, "new_character_form").empty());
	EXPECT_EQ(0, show_password);
	click_widget(newchar_name_pass_win, 18);
	EXPECT_EQ(1, show_password);
	draw();
	wintest::frame shown = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(shown, "new_character_form_shown").empty());
	int differ = 0;
	for (size_t i = 0; i < shown.rows.size(); i++)
		differ += shown.rows[i] != masked.rows[i];
	EXPECT_GT(differ, 0) << "the password fields draw the letters";
}

TEST_F(NewCharacter, DoneChecksInOrderAndAnEmptyNameMatchesEveryPassword)
{
	build({0, 0, 0, 0, 0, 0, 0});
	draw();
	to_form();
	struct done_case {
		const char *name, *password, *confirmation, *shown;
	} cases[] = {
		{"", "secret", "secret", "Bad password!"},
		{"Brune", "brunette", "brunette", "Bad password!"},
		{"Brune", "xbrune", "xbrunf", "Passwords don't match!"},
		{"Br", "secret", "secret", "Username MUST be at least 3 characters long!"},
		{"Brune", "abc", "abc", "The password MUST be at least 4 characters long!"},
		{"Brune", "ma_brune", "ma_brune", "Click done again to create a character with that name and appearance."},
	};
	for (const done_case &c : cases) {
		const char *texts[3] = {c.name, c.password, c.confirmation};
		for (int i = 0; i < 3; i++) {
			safe_strncpy(newchar_fields[i].text, texts[i], sizeof(newchar_fields[i].text));
			newchar_fields[i].len = static_cast<int>(strlen(texts[i]));
		}
		done();
		EXPECT_EQ(c.shown, message()) << c.name << " / " << c.password;
	}
	EXPECT_EQ(1, newchar_confirmed);
	EXPECT_TRUE(widget_find(newchar_name_pass_win, 23)->widget_flags & BUTTON_ACTIVE);
	// Back returns to the design panel; the typed texts stay.
	click_widget(newchar_name_pass_win, 22);
	EXPECT_TRUE(get_show_window(newchar_design_win));
	EXPECT_FALSE(get_show_window(newchar_name_pass_win));
	EXPECT_STREQ("Brune", newchar_fields[0].text);
}

TEST_F(NewCharacter, ADoubleDoneSendsOneCreateCharAndOkayLogsIn)
{
	const bytes refusal_text = {'N', 'o', 'm', ' ', 'p', 'r', 'i', 's', ' ', '!'};
	// Row 11 (vyrathi male, type 42): skin +2, hair +3 (list B: 4),
	// shirt +7 (8), pants +4, boots +5, head +1.
	bytes create = {CREATE_CHAR};
	for (char c : std::string("Brune ma_brune"))
		create.push_back(static_cast<uint8_t>(c));
	create.push_back(0);
	for (uint8_t b : {2, 4, 8, 4, 5, 42, 1, 5})
		create.push_back(b);
	bytes create_frame = {create[0], static_cast<uint8_t>(create.size()), 0};
	create_frame.insert(create_frame.end(), create.begin() + 1, create.end());
	bytes login = {LOG_IN};
	for (char c : std::string("Brune ma_brune"))
		login.push_back(static_cast<uint8_t>(c));
	login.push_back(0);
	bytes login_frame = {login[0], static_cast<uint8_t>(login.size()), 0};
	login_frame.insert(login_frame.end(), login.begin() + 1, login.end());

	qvtest::ScriptedServer server({
		R"({"ignore": [14, 60]})",
		R"({"expect": {"type": 10}})",
		R"({"expect": "090100"})",
		qvtest::expect_frame(create_frame),
		R"({"expect_none_ms": 400})",
		R"({"send_raw": ")" + hex(frame(CREATE_CHAR_NOT_OKAY, refusal_text)) + R"("})",
		qvtest::expect_frame(create_frame),
		R"({"send_raw": ")" + hex(frame(CREATE_CHAR_OKAY)) + R"("})",
		qvtest::expect_frame(login_frame),
		// Connected while the test looks at the screen.
		R"({"pause_ms": 1000})",
	});
	// Connected first, as the login window is.
	start_network(server);
	ASSERT_EQ(0, disconnected.load());
	build({11, 2, 3, 7, 4, 5, 1});
	ASSERT_EQ(42, newchar_current.actor_type);
	ASSERT_EQ(4, newchar_current.hair);
	to_form();
	type("Brune");
	tab();
	type("ma_brune");
	tab();
	type("ma_brune");
	EXPECT_EQ("Passwords are matching!", message());
	done();
	EXPECT_EQ("Click done again to create a character with that name and appearance.", message());
	EXPECT_EQ(0, disconnected.load());
	done();
	EXPECT_EQ(0, newchar_make_preview);

	// The refusal: the error text, a blank, a colon, a blank, the reason.
	ASSERT_TRUE(pass_until([] { return strstr(newchar_message, "Nom pris !") != nullptr; })) << logged_here();
	EXPECT_EQ("Error : Nom pris !", message());
	EXPECT_TRUE(history_has("Error : Nom pris !"));
	EXPECT_EQ(1, newchar_make_preview);
	pass();
	wintest::frame refused = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(refused, "new_character_refused").empty());

	// Confirmed already: the next valid Done sends at once; OKAY logs in.
	done();
	ASSERT_TRUE(pass_until([] { return login_name[0] != 0; }));
	EXPECT_STREQ("Brune", login_name);
	EXPECT_FALSE(get_show_window(newchar_hud_win));
	EXPECT_EQ(nullptr, newchar_preview);
	for (int i = 0; i < 10; i++)
		pass();
	EXPECT_EQ("scenario passed", server.finish());
	// The password never reached the log.
	EXPECT_EQ(std::string::npos, logged_here().find("ma_brune")) << logged_here();
}

// The login that follows a creation leaves none of the screen's windows
// (side panel, tooltip, hint bar) over the game.
// With the window table (nearly) full, the screen is built as far as
// there are slots: each window that could not be made is logged, and the
// panels of those missing are left out rather than filled through nothing.
TEST_F(NewCharacter, AFullWindowTableLeavesOutWhatCannotBeMade)
{
	for (int free_slots = 0; free_slots <= 5; free_slots++) {
		std::vector<int> fillers;
		for (int id; (id = create_window("filler", -1, 0, 0, 0, 10, 10, 0)) >= 0;)
			fillers.push_back(id);
		ASSERT_GE(fillers.size(), static_cast<size_t>(free_slots));
		for (int i = 0; i < free_slots; i++) {
			destroy_window(fillers.back());
			fillers.pop_back();
		}
		qvtest::take_main_log();
		scripted_values() = {0, 0, 0, 0, 0, 0, 0};
		create_newchar_window();
		draw();
		EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Window table full")) << free_slots;
		for (int *w : {&newchar_name_pass_win, &newchar_design_win, &newchar_help_text_win, &newchar_hud_win,
			       &newchar_advice_win, &newchar_win}) {
			destroy_window(*w);
			*w = -1;
		}
		for (int id : fillers)
			destroy_window(id);
		remove_all_actors();
		newchar_preview = nullptr;
		newchar_row = nullptr;
	}
}

// With the window table full, the server's next window (the rules, kind
// 2, or character creation, kind 3) cannot be made: the screen shown
// stays, and its keys still work (Alt-x ends the client).
TEST_F(NewCharacter, AFullWindowTableKeepsTheShownScreenAndItsQuitKey)
{
	if (login_root_win < 0)
		create_login_root_window(window_width, window_height);
	ASSERT_GE(login_root_win, 0);
	hide_all_root_windows();
	show_window(login_root_win);
	std::vector<int> fillers;
	for (int id; (id = create_window("filler", -1, 0, 0, 0, 10, 10, 0)) >= 0;)
		fillers.push_back(id);
	// Kind 2 with the login or character creation as the window after the
	// rules; kind 3.
	const bytes frames[] = {frame(DISPLAY_CLIENT_WINDOW, {2, 3, 0, 1}), frame(DISPLAY_CLIENT_WINDOW, {2, 3, 0, 2}),
		frame(DISPLAY_CLIENT_WINDOW, {3, 0})};
	for (const bytes &f : frames) {
		SCOPED_TRACE(static_cast<int>(f[3]) * 10 + f[f.size() - 1]);
		qvtest::take_main_log();
		dispatch_server_message(f.data(), static_cast<int>(f.size()));
		EXPECT_NE(std::string::npos, qvtest::take_main_log().find("the screen stays"));
		EXPECT_TRUE(get_show_window(login_root_win));
		EXPECT_EQ(-1, newchar_win);
		quit_requested = 0;
		keypress_in_windows(window_width / 2, window_height / 2, K_QUIT, 'x');
		EXPECT_EQ(1, quit_requested.load());
	}
	quit_requested = 0;
	for (int id : fillers)
		destroy_window(id);
}

TEST_F(NewCharacter, LogInOkLeavesNoCreationWindowOverTheGame)
{
	build({0, 0, 0, 0, 0, 0, 0});
	draw();
	const int side_windows[] = {newchar_hud_win, newchar_help_text_win, newchar_advice_win};
	for (int w : side_windows)
		ASSERT_GE(w, 0);
	const bytes ok = frame(LOG_IN_OK);
	dispatch_server_message(ok.data(), static_cast<int>(ok.size()));
	EXPECT_EQ(-1, newchar_win);
	for (int w : side_windows) {
		EXPECT_FALSE(get_show_window(w)) << w;
		EXPECT_FALSE(is_window_shown_or_pending(w)) << w;
	}
}

// In French the parts' names are long: each stays clear of its arrows by
// the glyphs' real widths (the name drawn smaller if need be).
TEST_F(NewCharacter, ThePartNamesStayClearOfTheirArrowsInFrench)
{
	struct saved_name {
		char *buffer;
		std::string english;
	};
	const struct {
		char *buffer;
		const char *french;
	} names[] = {{new_head_str, "T\xeate"},   {skin_str, "Peau"},      {hair_str, "Cheveux"},
		     {shirt_str, "Chemise"},     {pants_str, "Pantalon"}, {boots_str, "Bottes"}};
	std::vector<saved_name> saved;
	for (const auto &n : names) {
		saved.push_back({n.buffer, n.buffer});
		strcpy(n.buffer, n.french);
	}
	build({0, 0, 0, 0, 0, 0, 0});
	draw();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "new_character_design_fr").empty());
	// A label's drawn width: its glyphs at its zoom, 11 pixels a unit of 12.
	auto drawn_width = [](const widget_record *w) {
		return get_string_width(static_cast<const unsigned char *>(w->kind_data)) * 11.0f * w->scale / 12.0f;
	};
	for (int part = 0; part < NEWCHAR_PARTS; part++) {
		const widget_record *left = widget_find(newchar_design_win, 17 + 3 * part);
		const widget_record *name = widget_find(newchar_design_win, 17 + 3 * part + 1);
		const widget_record *right = widget_find(newchar_design_win, 17 + 3 * part + 2);
		ASSERT_TRUE(left && name && right) << part;
		const char *text = static_cast<const char *>(name->kind_data);
		EXPECT_GE(name->x, left->x + drawn_width(left) + 2) << text;
		EXPECT_LE(name->x + drawn_width(name), right->x - 2) << text;
		EXPECT_GE(name->scale, 0.6f) << text << " is still readable";
	}
	for (const saved_name &n : saved)
		strcpy(n.buffer, n.english.c_str());
}

// The hint under the hint window ends before the side panel, whose Back
// and Done buttons share its row: drawn or not, the panel looks the same.
TEST_F(NewCharacter, TheHintLeavesTheSidePanelAlone)
{
	const std::string english = newcharcredhelp_str;
	strcpy(newcharcredhelp_str,
	       "Une fois pr\xeat, cliquez sur \xab Termin\xe9 \xbb pour choisir le nom et le mot de passe.");
	hud_bottom_height = 49;
	build({0, 0, 0, 0, 0, 0, 0});
	// Shown at its first draw, the hint blinks: 16 steps of 250 ms, hidden
	// every fourth, then stays.
	draw();
	int shown_frames = 0, hidden_frames = 0;
	wintest::frame shown = wintest::read_frame(), hidden = shown;
	for (int i = 0; i < 250 && !(shown_frames && hidden_frames); i++) {
		cur_time += 50;
		draw();
		const wintest::frame now = wintest::read_frame();
		// The hint's row left of the panel: lit while the hint is drawn.
		int lit = 0;
		for (int y = wintest::screen_height - 86; y < wintest::screen_height - 50; y++)
			for (int x = 20; x < wintest::screen_width - 280; x++)
				lit += now.at(x, y)[0] > 180 && now.at(x, y)[1] > 180 && now.at(x, y)[2] > 180;
		(lit > 20 ? shown : hidden) = now;
		(lit > 20 ? shown_frames : hidden_frames)++;
	}
	ASSERT_TRUE(shown_frames && hidden_frames) << shown_frames << " " << hidden_frames;
	EXPECT_FALSE(wintest::save_screen(shown, "new_character_hint").empty());
	int differ = 0;
	for (int y = 0; y < wintest::screen_height; y++)
		for (int x = wintest::screen_width - 270; x < wintest::screen_width; x++)
			differ += memcmp(shown.at(x, y), hidden.at(x, y), 3) != 0;
	EXPECT_EQ(0, differ) << "the hint covers the side panel";
	strcpy(newcharcredhelp_str, english.c_str());
}

TEST_F(NewCharacter, AnEmptyRefusalNamesTheTakenNameAndAnUnaskedOkayIsDropped)
{
	build({0, 0, 0, 0, 0, 0, 0});
	// No CREATE_CHAR was sent: an OKAY does not log in with the form.
	strcpy(login_name, "Alix");
	newchar_awaiting_answer = 0;
	create_char_ok();
	EXPECT_STREQ("Alix", login_name);
	EXPECT_TRUE(get_show_window(newchar_hud_win));

	create_char_not_ok("", 0);
	EXPECT_EQ("Error: Character name is already taken", message());
	create_char_not_ok("0123456789abcdef", 10);
	EXPECT_EQ("Error : 0123456789", message());
}

TEST_F(NewCharacter, TheCameraKeysTurnTheViewAndThePreviewTurnsAtMostEvery666Ms)
{
	build({4, 0, 0, 0, 0, 0, 0});
	draw();
	ASSERT_NE(nullptr, newchar_preview);
	// Keys over the 3D view go to the screen itself.
	const int x = 200, y = 300;
	camera_rotation_frames = 0;
	keypress_in_windows(x, y, K_ROTATELEFT, 0);
	EXPECT_EQ(800, camera_rotation_frames);
	EXPECT_FLOAT_EQ(normal_camera_rotation_speed / 800, camera_rotation_speed);
	keypress_in_windows(x, y, K_FROTATERIGHT, 0);
	EXPECT_EQ(200, camera_rotation_frames);
	EXPECT_FLOAT_EQ(-fine_camera_rotation_speed / 200 * 0.25f, camera_rotation_speed);
	camera_zoom_frames = 0;
	camera_zoom_dir = 0;
	keypress_in_windows(x, y, K_ZOOMIN, 0);
	keypress_in_windows(x, y, K_ZOOMIN, 0);
	EXPECT_EQ(-1, camera_zoom_dir);
	EXPECT_EQ(200, camera_zoom_frames);
	keypress_in_windows(x, y, K_ZOOMOUT, 0);
	EXPECT_EQ(1, camera_zoom_dir);
	EXPECT_EQ(100, camera_zoom_frames);

	auto queued = [] {
		int n = 0;
		for (int c : newchar_preview->command_queue)
			n += c == 15;
		return n;
	};
	cur_time += 1000;
	keypress_in_windows(x, y, K_TURNLEFT, 0);
	EXPECT_EQ(1, queued());
	cur_time += 600;
	keypress_in_windows(x, y, K_TURNLEFT, 0);
	EXPECT_EQ(1, queued()) << "too soon";
}

TEST_F(NewCharacter, HoveringARaceIconShowsItsAboutTextWhileTheMouseStaysThere)
{
	build({2, 0, 0, 0, 0, 0, 0});
	auto panel_pixels_differing = [](const wintest::frame &a, const wintest::frame &b) {
		int n = 0;
		for (int y = 0; y < wintest::screen_height; y++)
			for (int x = wintest::screen_width - 270; x < wintest::screen_width; x++)
				n += !b.is(x, y, a.at(x, y)[0], a.at(x, y)[1], a.at(x, y)[2], 0);
		return n;
	};
	mouse_at(100, 100);
	draw();
	draw();
	wintest::frame plain = wintest::read_frame();
	// The haut_elfe icon (200001), beside the second race button.
	widget_record *icon = widget_find(newchar_design_win, 200001);
	ASSERT_NE(nullptr, icon);
	window_record *panel = get_window_record(newchar_design_win);
	mouse_at(panel->screen_x + icon->x + 10, panel->screen_y + icon->y + 10);
	draw();
	wintest::frame hovered = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(hovered, "new_character_race_tooltip").empty());
	EXPECT_GT(panel_pixels_differing(plain, hovered), 500) << "the about text and the highlighted icon";
	// Leaving the icon over the panel puts the icon back to its plain cell.
	mouse_at(panel->screen_x + 5, panel->screen_y + 5);
	draw();
	mouse_at(100, 100);
	draw();
	draw();
	EXPECT_EQ(0, panel_pixels_differing(plain, wintest::read_frame()));
}

TEST_F(NewCharacter, AResizedScreenRebuildsThePanelsAndKeepsWhatWasTyped)
{
	build({3, 0, 0, 0, 0, 0, 0});
	draw();
	to_form();
	type("Brune");
	tab();
	type("secret");
	window_width = 700;
	resize_window(newchar_win, 700, wintest::screen_height);
	ASSERT_GE(newchar_hud_win, 0);
	EXPECT_EQ(700 - 270, get_window_record(newchar_hud_win)->x);
	EXPECT_TRUE(get_show_window(newchar_name_pass_win));
	EXPECT_FALSE(get_show_window(newchar_design_win));
	EXPECT_STREQ("Brune", newchar_fields[0].text);
	EXPECT_STREQ("secret", newchar_fields[1].text);
	EXPECT_EQ(1, newchar_active_field);
	type("!");
	EXPECT_STREQ("secret!", newchar_fields[1].text);
	window_width = wintest::screen_width;
	resize_window(newchar_win, wintest::screen_width, wintest::screen_height);
	EXPECT_EQ(wintest::screen_width - 270, get_window_record(newchar_hud_win)->x);
}

} // namespace

namespace
{
// Over the creation scene the HUD frame and the newest chat lines are
// drawn (the screen's help line in the first place); the picking pass
// reads the mouse on every tenth frame.
TEST_F(NewCharacter, TheScreenShowsTheChatLinesOverTheSceneAndPicksEveryTenthFrame)
{
	hud_bottom_height = 49;
	create_console_window(wintest::screen_width, wintest::screen_height); // its text width wraps the lines
	build({0, 0, 0, 0, 0, 0, 0});
	draw();
	const wintest::frame with_line = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(with_line, "new_character_chat").empty());
	clear_chat_history();
	draw();
	const wintest::frame without = wintest::read_frame();
	int differ = 0;
	for (int y = 20; y < 40; y++)
		for (int x = 10; x < wintest::screen_width - 280; x++)
			differ += memcmp(with_line.at(x, y), without.at(x, y), 3) != 0;
	EXPECT_GT(differ, 100) << "the help line over the scene";
	int picking = 0;
	for (int i = 0; i < 30; i++) {
		draw();
		picking += read_mouse_now;
	}
	EXPECT_EQ(3, picking);
	destroy_window(console_root_win);
	console_root_win = -1;
	input_widget = NULL;
}

// With the sky box off the pond mirrors the day's sky background: the
// gradient of the four corner ramps (lighter at the left, deep blue at the
// right), not one flat colour (the sky colour alone is the same on both
// sides).
TEST_F(NewCharacter, WithoutTheSkyBoxThePondMirrorsTheSkyGradient)
{
	build({0, 0, 0, 0, 0, 0, 0});
	draw();
	ASSERT_NE(nullptr, own_actor);
	const int was_sky = skybox_show_sky, was_minute = game_minute;
	const float was_rx = rx, was_zoom = zoom_level;
	skybox_show_sky = 0;
	game_minute = 100;
	new_minute();
	// The preview in the middle of the pond, the camera close above it.
	own_actor->pos_x = own_actor->pos_y = 47.75f;
	own_actor->tile_x = own_actor->tile_y = 95;
	camera_snap_pending = 1;
	rx = -45.0f;
	zoom_level = new_zoom_level = 1.0f;
	for (int i = 0; i < 3; i++)
		draw();
	const wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "new_character_pond").empty());
	skybox_show_sky = was_sky;
	game_minute = was_minute;
	new_minute();
	rx = was_rx;
	zoom_level = new_zoom_level = was_zoom;
	// The green of two bands of water in the 3D view, left of the design
	// panel.
	long left = 0, right = 0;
	for (int y = 150; y < 450; y++)
		for (int x = 0; x < 100; x++) {
			left += f.at(10 + x, y)[1];
			right += f.at(420 + x, y)[1];
		}
	EXPECT_GT(left, right * 21 / 20) << f.describe(60, 300) << " / " << f.describe(470, 300);
}

} // namespace
