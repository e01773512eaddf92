// The demo session end to end: the real valdrune program on a display of
// its own (a private Xvfb, so that no other test's window takes the keys),
// driven with X input events (xdotool) the way a player drives it, in
// French, against the scripted server playing a bounded copy of the demo
// scenario with the demo's own opening: the opening screen, a click into
// the name field and the login typed and sent, the island with its actors,
// the options from the gear icon, a click on the ground walking the
// player, a walk to the far side of the island from the map window, a chat
// line typed (seen in the input line before it is sent) and echoed, console
// commands with blanks, a dropped connection and the reconnection by a key,
// "#quit" and a clean exit, with nothing wrongly logged. Each stage is saved
// under build/screens/ as the player saw it. And the inventory as a player
// uses it (the window by its key, an item moved by two clicks, a look, the
// bag under the player opened by its key and its stack picked up). And the
// storage as a player uses it ("#depot" typed, a category chosen, an item
// taken out, the item-lists window opened from the inventory, a list made
// from what the player carries and taken out again with ">"). And the
// server's windows: the guard's dialogue and book, the Image window, a
// question popup answered, announcements, a rock harvested and the guard's
// name marked on the map. And the spell book's lists: a spell cast from
// each, a creature summoned from the necromancy window and told to follow.
// And the effects scenario: the village's effects, spells, a summoning, an
// aura, blood, weapons and the F9 campfire, brighter than with eye candy
// off, and a quit with no GL call after SDL's.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "client/demo_program.h"

namespace
{

using qvtest::text_frame_hex;

class DemoSession : public qvtest::DemoProgram
{
protected:
	// Standard deviation of the picture's grey levels, 0 to 1: a screen of
	// one colour (nothing drawn) gives 0.
	static double spread(const std::string &png)
	{
		std::string out = qvtest::run_output("convert " + png + " -colorspace Gray -format '%[fx:standard_deviation]' info:");
		return out.empty() ? 0.0 : atof(out.c_str());
	}

	// The colour of one pixel of the picture, 0 to 255 a channel.
	struct rgb {
		int r = 0, g = 0, b = 0;
	};
	static rgb pixel(const std::string &png, int x, int y)
	{
		const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
		std::string out = qvtest::run_output("convert " + png + " -format '%[fx:int(255*" + p + ".r)] %[fx:int(255*" + p +
						     ".g)] %[fx:int(255*" + p + ".b)]' info:");
		rgb c;
		if (sscanf(out.c_str(), "%d %d %d", &c.r, &c.g, &c.b) != 3)
			c.r = c.g = c.b = -1;
		return c;
	}
	// The demo's leather, wood and gold: red above green above blue, not
	// white, not grey.
	static bool warm(const rgb &c) { return c.r > c.g + 15 && c.g > c.b + 10 && c.b < 200; }
	static std::string text(const rgb &c)
	{
		return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
	}

	// Pixels of the rectangle in the typed line's colour (white: the demo's
	// dark_channeltext is 0), or at least as light as `level` in each channel.
	static int letter_pixels(const std::string &png, int x0, int y0, int x1, int y1, const char *level = "0.8")
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		const std::string l = level;
		std::string out = qvtest::run_output(
			"convert " + png + " -crop " + crop + " +repage -fx '(r>" + l + " && g>" + l + " && b>" + l + ") ? 1 : 0' " +
			"-format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}
	// Pixels of the rectangle in the statistics window's yellow.
	static int yellow_pixels(const std::string &png, int x0, int y0, int x1, int y1)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		std::string out = qvtest::run_output(
			"convert " + png + " -crop " + crop + " +repage -fx '(r>0.8 && g>0.8 && b<0.3) ? 1 : 0' " +
			"-format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}
	// The gear (options) icon's middle: the seventeenth and last place of
	// the icon bar (a gap counts as one), 32 pixels each.
	static const int gear_icon_x = 16 * 32 + 16;

	// The screenshot taken again after each new frame until the check holds
	// or the stage's deadline passes: the last one taken (the test's own
	// expectations then say what is wrong in it).
	template <class Check>
	std::string screenshot_until(const std::string &display, const std::string &name, Check check)
	{
		std::string path;
		qvtest::await(name + " as expected", stage_timeout_s, [&](std::string &seen) {
			path = screenshot(display, name);
			seen = path;
			return check(path);
		});
		return path;
	}
};

// The scenario's frames: the world as the demo sends it after a login.
std::vector<std::string> enter_world()
{
	return {
		R"({"send": {"type": 250}})",
		R"({"send": {"type": 3, "payload": "0100"}})",
		R"({"send": {"type": 7, "payload": "00", "text": "maps/demo.qvm\u0000"}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"send": {"type": 1, "payload": "01 00 c8 00 aa 00 00 00 00 00 01 00 64 00 64 00 01 {login_name} 00 00 40"}})",
		R"({"send": {"type": 1, "payload": "02 00 c6 00 b0 00 00 00 b4 00 01 00 64 00 64 00 02 47 61 72 64 65 20 41 75 62 69 6e 00 00 40"}})",
		R"({"send": {"type": 1, "payload": "03 00 c2 00 a2 00 00 00 5a 00 02 00 3c 00 2d 00 00 4c 6f 75 70 20 67 72 69 73 00 00 40"}})",
		R"({"send": {"type": 0, "payload": "00", "text": "Garde Aubin: Bienvenue sur l'\u00eele !"}})",
		R"({"send": {"type": 2, "payload": "03 00 16"}})",
	};
}

// A login without the demo's opening (its frames ignored) into the world.
std::vector<std::string> quick_login()
{
	std::vector<std::string> steps = {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 60]})",
		R"({"expect": {"type": 10}, "timeout_ms": 120000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"mark": "opening"})",
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
	};
	for (const std::string &step : enter_world())
		steps.push_back(step);
	return steps;
}

// The login panel as drawn at 1024 x 768: its frame's columns, left and
// right of the labels; a label that crosses them lights a frame pixel.
const int panel_left = 512 - 256, panel_right = 512 + 256;

TEST_F(DemoSession, LoginWalkChatReconnectAndQuit)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

	std::vector<std::string> steps = {
		R"({"accept": true, "timeout_ms": 120000})",
		// The demo's own opening, as every demo scenario has it.
		R"({"include": ")" QV_SOURCE_DIR R"(/tools/scenarios/opening.json"})",
		R"({"send": {"type": 0, "payload": "03", "text": "Bienvenue sur le serveur de d\u00e9monstration."}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"mark": "opening"})",
		// The name and the password as typed, a blank between them.
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
	};
	for (const std::string &step : enter_world())
		steps.push_back(step);
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": {"type": 1, "payload_length": 4}, "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"walk": {"actor": 1, "from": [200, 170], "step_ms": 150}})");
	steps.push_back(R"({"mark": "walked"})");
	// From the map window to the far side of the island, paced as the
	// client plays the steps and along walkable cells.
	steps.push_back(R"({"serve": {"ms": 300000, "actor": 1, "until_idle_ms": 4000}})");
	steps.push_back(R"({"mark": "walked_far"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "bonjour tout le monde") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 0, "payload": "00", "text": "{login_name}: bonjour tout le monde"}})");
	steps.push_back(R"({"mark": "chat"})");
	// "#alias 5 Salut $1", "#5 Paul" (one word short: $0 is the first) and
	// "#5 Paul Marie", typed in the console.
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "Salut Marie") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "console"})");
	// The server drops the player; a key connects again, and the client
	// logs in with what was typed.
	steps.push_back(R"({"close": true})");
	steps.push_back(R"({"mark": "dropped"})");
	steps.push_back(R"({"accept": true, "timeout_ms": 120000})");
	steps.push_back(R"({"expect": {"type": 10}, "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000, "skip_others": true})");
	for (const std::string &step : enter_world())
		steps.push_back(step);
	steps.push_back(R"({"mark": "reconnected"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	screenshot(x, "demo_session_opening");
	// A click before the login (it sends a ping), then any key leads from
	// the opening screen to the login window; the player clicks into the
	// name field before typing.
	xdotool(x, "mousemove 512 384 click 1");
	settle(500);
	xdotool(x, "key Return");
	settle();
	xdotool(x, "mousemove 480 285 click 1");
	xdotool(x, "type Testeur");
	xdotool(x, "key Tab");
	xdotool(x, "type secret");
	settle(500);
	const std::string login = screenshot(x, "demo_session_login");
	// "Nom :" and "Mot de passe :" stay inside the panel: its frame's
	// columns keep the frame's colour on the labels' rows.
	const rgb frame_left = pixel(login, panel_left + 2, 250), frame_right = pixel(login, panel_right - 3, 250);
	for (int y = 270; y <= 320; y += 2) {
		EXPECT_LT(std::abs(pixel(login, panel_left + 2, y).r - frame_left.r), 40) << "left frame at " << y;
		EXPECT_LT(std::abs(pixel(login, panel_left + 9, y).r - pixel(login, panel_left + 9, 250).r), 40)
			<< "inner frame line at " << y;
		EXPECT_LT(std::abs(pixel(login, panel_right - 3, y).r - frame_right.r), 40) << "right frame at " << y;
	}
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string game = screenshot(x, "demo_session_game");
	EXPECT_GT(spread(game), 0.05) << "the game screen is one flat colour";
	// The HUD frame is the demo's leather (not untextured white), with the
	// gold ring of the logo; the icon bar's first button (walk) is drawn.
	EXPECT_TRUE(warm(pixel(game, 1000, 450))) << "HUD column " << text(pixel(game, 1000, 450));
	EXPECT_TRUE(warm(pixel(game, 700, 760))) << "HUD bottom bar " << text(pixel(game, 700, 760));
	EXPECT_GT(pixel(game, 992, 6).r, 170) << "logo ring " << text(pixel(game, 992, 6));
	EXPECT_TRUE(warm(pixel(game, 6, 742))) << "walk icon " << text(pixel(game, 6, 742));
	// The gear icon opens the options in the game, and closes them.
	xdotool(x, "mousemove " + std::to_string(gear_icon_x) + " 752 click 1");
	settle();
	const std::string options = screenshot(x, "demo_session_options");
	EXPECT_GT(changed_pixels(game, options, 100, 60, 600, 400), 20000) << "no options window over the game";
	xdotool(x, "mousemove " + std::to_string(gear_icon_x) + " 752 click 1");
	settle();
	// A click on the ground a little below the middle of the 3D view.
	xdotool(x, "mousemove 420 460 click 1");

	ASSERT_TRUE(server.wait_for_mark("walked", stage_timeout_s)) << server.finish(1) << client_report();
	settle(2000);
	screenshot(x, "demo_session_walked");
	// The map key shows the island's picture (grass north-west of the
	// village) beside the legend's parchment; a click on the island's far
	// side walks there, and the same key leads back.
	xdotool(x, "key Tab");
	settle();
	const std::string map = screenshot(x, "demo_session_map");
	const rgb grass = pixel(map, 330, 200);
	EXPECT_TRUE(grass.g > grass.r + 20 && grass.g > grass.b + 20) << "map picture " << text(grass);
	EXPECT_GT(pixel(map, 145, 300).r, 150) << "legend " << text(pixel(map, 145, 300));
	xdotool(x, "mousemove 400 520 click 1");
	settle(500);
	xdotool(x, "key Tab");

	ASSERT_TRUE(server.wait_for_mark("walked_far", 300)) << server.finish(1) << client_report();
	settle(2000);
	const std::string far = screenshot(x, "demo_session_walked_far");
	EXPECT_GT(spread(far), 0.05) << "the world vanished after the long walk";
	// The world is drawn after the long walk: the 3D view is not the
	// window's background.
	EXPECT_GT(changed_pixels(game, far, 50, 50, 900, 650), 100000) << "the view did not follow the walk";
	// A line typed in the game shows before it is sent.
	xdotool(x, "type 'bonjour tout le monde'");
	settle(1000);
	const std::string typing = screenshot(x, "demo_session_typing");
	EXPECT_GT(letter_pixels(typing, 0, 768 - 75, 700, 768 - 49), 60) << "the typed line is not drawn";
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("chat", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "demo_session_chat");
	// The console keeps the blanks of a command as it is typed.
	xdotool(x, "key F1");
	settle(1000);
	const std::string console_before = screenshot(x, "demo_session_console_empty");
	xdotool(x, "type '#alias 5 Salut $1'");
	settle(1000);
	const std::string console = screenshot(x, "demo_session_console");
	EXPECT_GT(changed_pixels(console_before, console, 0, 768 - 80, 700, 768 - 49), 150)
		<< "the typed command is not drawn";
	xdotool(x, "key Return");
	xdotool(x, "type '#5 Paul'");
	xdotool(x, "key Return");
	xdotool(x, "type '#5 Paul Marie'");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("console", stage_timeout_s)) << server.finish(1) << client_report();
	xdotool(x, "key F1");

	ASSERT_TRUE(server.wait_for_mark("dropped", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	screenshot(x, "demo_session_dropped");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("reconnected", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	screenshot(x, "demo_session_reconnected");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");

	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	const std::string all_logs = logs();
	EXPECT_NE(std::string::npos, all_logs.find("Client closed"));
	EXPECT_EQ(std::string::npos, all_logs.find("secret")) << "the password reached a log";
	// Nothing a player's first minutes should log: the log level argument
	// taken for an option, a first login's missing quick-item file, a
	// resync after the long walk.
	EXPECT_EQ(std::string::npos, all_logs.find("Can't find var")) << all_logs;
	EXPECT_EQ(std::string::npos, all_logs.find("barre_inventaire")) << all_logs;
	EXPECT_EQ(std::string::npos, all_logs.find("resync")) << all_logs;
	// The chat log is named after the player, none before the login.
	EXPECT_EQ("", qvtest::run_output("find " + home_.path() + " -name 'chat_log__*'"));
	EXPECT_NE("", qvtest::run_output("find " + home_.path() + " -name 'chat_log_Testeur_*'"));
}

// The inventory window at its first place: the game window's body from
// (100, 20); a carried slot's middle on the screen.
int slot_x(int slot)
{
	return 100 + (slot % 6) * 33 + 16;
}
int slot_y(int slot)
{
	return 20 + (slot / 6) * 33 + 16;
}

TEST_F(DemoSession, TheInventoryMovesLooksAndPicksUpFromTheBagUnderThePlayer)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

	std::vector<std::string> steps = quick_login();
	// A sword in slot 0, potions in slot 1 (a cooldown running), worn
	// armour; a bag of bread on the player's cell.
	steps.push_back(R"({"send": {"type": 19, "payload": "03 03 00 01 00 00 00 00 00 ff ff 05 00 03 00 00 00 01 0c ff ff 0b 00 01 00 00 00 24 00 ff ff"}})");
	steps.push_back(R"({"send": {"type": 77, "payload": "01 1e 00 1c 00"}})");
	steps.push_back(R"({"send": {"type": 27, "payload": "c8 00 aa 00 00"}})");
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": "14 03 00 00 05", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 22, "payload": "00"}})");
	steps.push_back(R"({"send": {"type": 21, "payload": "03 00 01 00 00 00 05 00 ff ff"}})");
	steps.push_back(R"({"mark": "moved"})");
	steps.push_back(R"({"expect": "13 02 00 05", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 20, "payload": "83", "text": "Une \u00e9p\u00e9e courte, bien aiguis\u00e9e."}})");
	steps.push_back(R"({"mark": "looked"})");
	steps.push_back(R"({"expect": "19 02 00 00", "timeout_ms": 120000, "skip_others": true})");
	// The bread lies in the bag's fifth slot, right of the inventory window
	// (which the bag's contents bring up over the ground window's left).
	steps.push_back(R"({"send": {"type": 23, "payload": "01 14 00 07 00 00 00 04"}})");
	steps.push_back(R"({"mark": "bag"})");
	steps.push_back(R"({"expect": "17 06 00 04 07 00 00 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 25, "payload": "04"}})");
	steps.push_back(R"({"mark": "picked"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	// Ctrl-i opens the inventory; the sword is picked up from slot 0 and
	// put down in slot 5.
	xdotool(x, "mousemove 600 300 key ctrl+i");
	settle();
	const std::string opened = screenshot(x, "inventory_session_opened");
	const rgb sword = pixel(opened, slot_x(0), slot_y(0) - 2);
	const rgb empty = pixel(opened, slot_x(4), slot_y(4));
	EXPECT_NE(text(sword), text(empty)) << "the sword's picture in slot 0";
	xdotool(x, "mousemove " + std::to_string(slot_x(0)) + " " + std::to_string(slot_y(0)) + " click 1");
	settle(500);
	xdotool(x, "mousemove " + std::to_string(slot_x(5)) + " " + std::to_string(slot_y(5)) + " click 1");

	ASSERT_TRUE(server.wait_for_mark("moved", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string moved = screenshot(x, "inventory_session_moved");
	EXPECT_EQ(text(sword), text(pixel(moved, slot_x(5), slot_y(5) - 2))) << "the sword now in slot 5";
	// A right click makes the mode "look"; a click on the sword asks for
	// its description, which the message line shows.
	xdotool(x, "click 3");
	settle(500);
	xdotool(x, "click 1");

	ASSERT_TRUE(server.wait_for_mark("looked", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "inventory_session_looked");
	// Back to picking up (three more right clicks), then alt-r opens the
	// bag the player stands on.
	xdotool(x, "click 3 click 3 click 3");
	settle(500);
	xdotool(x, "mousemove 600 300 key alt+r");

	ASSERT_TRUE(server.wait_for_mark("bag", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "inventory_session_bag");
	// The ground window opens at (300, 20): ctrl-click on its fifth cell
	// takes the whole stack. Ctrl is held over a few frames, as a hand
	// holds it: SDL reads the modifiers when it gathers the events, so a
	// press, click and release gathered in one go would read as a plain
	// click.
	xdotool(x, "mousemove 448 36 keydown ctrl");
	settle(500);
	xdotool(x, "click 1");
	settle(500);
	xdotool(x, "keyup ctrl");

	ASSERT_TRUE(server.wait_for_mark("picked", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "inventory_session_picked");
	xdotool(x, "mousemove 600 300");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

// The player's own windows in the demo: the help tab by ctrl-h, the
// encyclopedia tab by ctrl-e with a link followed, the notepad by ctrl-n
// with a category made, written in and saved, and the user-menus bar of
// the demo's ".menu" file with a line whose prompt is answered in the
// queue's popup, the answer reaching the server in the typed line.
// The storage window at its first place: the game window's body from
// (100, 100); a category line's and a grid cell's middle on the screen.
int storage_category_y(int row)
{
	return 100 + 13 + 13 * row + 6;
}
const int storage_category_x = 100 + 40;
int storage_cell_x(int cell)
{
	return 100 + 280 + (cell % 2) * 32 + 16;
}
int storage_cell_y(int cell)
{
	return 100 + 10 + (cell / 2) * 32 + 16;
}

// Where the player drags the inventory (off the storage window), and the
// item lists that open beside it.
const int inventory_moved_x = 100, inventory_moved_y = 380;
const int item_lists_x = inventory_moved_x + 309 + 5, item_lists_y = inventory_moved_y;

TEST_F(DemoSession, TheDepotAndAnItemListTakeItemsOutOfStorage)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

	std::vector<std::string> steps = quick_login();
	steps.push_back(R"({"mark": "in_game"})");
	// "#depot": the five categories and the first one's items.
	steps.push_back(R"({"expect": {"type": 0, "payload_prefix": "23 64 65 70 6f 74"}, "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 67, "payload": "05 01 41 72 6d 65 73 00 02 41 72 6d 75 72 65 73 00 03 50 6f 74 69 6f 6e 73 00 04 52 65 73 73 6f 75 72 63 65 73 00 05 44 69 76 65 72 73 00"}})");
	steps.push_back(R"({"send": {"type": 68, "payload": "00 01 03 00 02 00 00 00 00 00 ff ff 04 00 01 00 00 00 01 00 ff ff"}})");
	steps.push_back(R"({"mark": "storage"})");
	// The third category, "Potions", clicked.
	steps.push_back(R"({"expect": "2c 02 00 03", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 68, "payload": "00 03 05 00 08 00 00 00 04 00 ff ff 06 00 03 00 00 00 05 00 ff ff"}})");
	steps.push_back(R"({"mark": "potions"})");
	// The first potion picked up, then taken out (one: the quantity chosen).
	steps.push_back(R"({"expect": "2e 07 00 04 00 01 00 00 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 68, "payload": "ff 03 05 00 07 00 00 00 04 00 ff ff"}})");
	steps.push_back(R"({"send": {"type": 21, "payload": "05 00 01 00 00 00 00 00 ff ff"}})");
	steps.push_back(R"({"mark": "withdrawn"})");
	// The list "Soins" made of the carried potion: ">" takes one out again.
	steps.push_back(R"({"expect": "2e 07 00 04 00 01 00 00 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 68, "payload": "ff 03 05 00 06 00 00 00 04 00 ff ff"}})");
	steps.push_back(R"({"send": {"type": 21, "payload": "05 00 02 00 00 00 00 00 ff ff"}})");
	steps.push_back(R"({"mark": "list_withdrawn"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);
	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	xdotool(x, "mousemove 600 600");
	xdotool(x, "type '#depot'");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("storage", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	// The inventory comes up beside the storage; its window is moved below
	// it by its title strip.
	xdotool(x, "mousemove 650 92 mousedown 1");
	settle(300);
	xdotool(x, "mousemove 450 250");
	settle(300);
	xdotool(x, "mousemove " + std::to_string(inventory_moved_x + 150) + " " + std::to_string(inventory_moved_y - 8));
	settle(300);
	xdotool(x, "mouseup 1");
	settle();
	const std::string storage = screenshot(x, "depot_session_storage");
	EXPECT_GT(letter_pixels(storage, 110, 126, 240, 180, "0.6"), 20) << "the other four categories, light";
	xdotool(x, "mousemove " + std::to_string(storage_category_x) + " " + std::to_string(storage_category_y(2)) +
			   " click 1");

	ASSERT_TRUE(server.wait_for_mark("potions", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string potions = screenshot(x, "depot_session_potions");
	const rgb potion = pixel(potions, storage_cell_x(0), storage_cell_y(0));
	const rgb free_cell = pixel(potions, storage_cell_x(3), storage_cell_y(3));
	EXPECT_NE(text(potion), text(free_cell)) << "the potion's picture in the first cell";
	const std::string cell = std::to_string(storage_cell_x(0)) + " " + std::to_string(storage_cell_y(0));
	xdotool(x, "mousemove " + cell + " click 1");
	settle(500);
	xdotool(x, "click 1");

	ASSERT_TRUE(server.wait_for_mark("withdrawn", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "depot_session_withdrawn");
	// The inventory's item-list button (its fourth button, right of the
	// equipment) opens the item lists beside it; "+" asks for a name.
	xdotool(x, "mousemove " + std::to_string(inventory_moved_x + 309 - 17) + " " +
			   std::to_string(inventory_moved_y + 33 + 3 * 33 + 16) + " click 1");
	settle();
	const std::string lists = screenshot(x, "depot_session_item_lists");
	xdotool(x, "mousemove " + std::to_string(item_lists_x + 210) + " " + std::to_string(item_lists_y + 30) +
			   " click 1");
	settle();
	xdotool(x, "type Soins");
	xdotool(x, "key Return");
	settle();
	const std::string made = screenshot(x, "depot_session_list_made");
	EXPECT_GT(letter_pixels(made, item_lists_x + 3, item_lists_y + 99 + 3, item_lists_x + 100,
				item_lists_y + 99 + 17),
		  5)
		<< "the list's name under the grid";
	xdotool(x, "mousemove " + std::to_string(item_lists_x + 210) + " " + std::to_string(item_lists_y + 68) +
			   " click 1");

	ASSERT_TRUE(server.wait_for_mark("list_withdrawn", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "depot_session_list_withdrawn");
	// Away from the item lists (whose search would take the keys).
	xdotool(x, "mousemove 800 200");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	// The list was kept in the server profile's folder.
	EXPECT_NE("", qvtest::run_output("grep -rl Soins " + home_.path() + " --include=item_lists.txt"));
}

TEST_F(DemoSession, HelpEncyclopediaNotepadAndUserMenus)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::write_file(data_.file("vd.ini"),
			   "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n#enable_user_menus = 1\n");

	std::vector<std::string> steps = {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 60]})",
		R"({"expect": {"type": 10}, "timeout_ms": 120000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"mark": "opening"})",
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
		// The server shows the skills and encyclopedia tabs.
		R"({"send": {"type": 128, "payload": "02"}})",
	};
	for (const std::string &step : enter_world())
		steps.push_back(step);
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, " Bonjour Paul !") + R"(", "timeout_ms": 240000, "skip_others": true})");
	steps.push_back(R"({"mark": "greeted"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 240000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);
	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string game = screenshot(x, "player_windows_game");

	// The help tab on the page "HelpPage"; the help window opens at the top
	// left, its tabs' pages at (5, 46).
	xdotool(x, "mousemove 800 600 key ctrl+h");
	settle();
	const std::string help = screenshot(x, "player_windows_help");
	EXPECT_GT(changed_pixels(game, help, 155, 100, 640, 440), 2000) << "the help page drawn";
	// The encyclopedia tab on its index; its first link, "Le village de
	// Talvemar", at (36, 76) of the page.
	xdotool(x, "key ctrl+e");
	settle();
	const std::string index = screenshot(x, "player_windows_encyclopedia");
	EXPECT_GT(changed_pixels(help, index, 155, 100, 640, 440), 500) << "the index page drawn";
	xdotool(x, "mousemove 80 130 click 1");
	settle();
	const std::string village = screenshot(x, "player_windows_encyclopedia_link");
	EXPECT_GT(changed_pixels(index, village, 155, 100, 640, 440), 500) << "the village page drawn";
	xdotool(x, "mousemove 800 600 key ctrl+e");
	settle(500);

	// The notepad (its Main tab's body at (5, 70)): New Category, a name
	// typed in its popup, the note's text typed in its tab, back to Main
	// and Save Notes.
	xdotool(x, "key ctrl+n");
	settle();
	screenshot(x, "player_windows_notepad");
	xdotool(x, "mousemove 145 96 click 1");
	settle();
	screenshot(x, "player_windows_notepad_popup");
	xdotool(x, "mousemove 290 245");
	xdotool(x, "type Courses");
	xdotool(x, "key Return");
	settle();
	xdotool(x, "mousemove 300 250 click 1");
	xdotool(x, "type 'Acheter du pain'");
	settle();
	screenshot(x, "player_windows_notepad_category");
	xdotool(x, "mousemove 26 60 click 1");
	settle(500);
	xdotool(x, "mousemove 424 96 click 1");
	settle();
	screenshot(x, "player_windows_notepad_saved");
	std::string notes;
	for (int i = 0; i < 40 && notes.find("Acheter du pain") == std::string::npos; i++) {
		settle(250);
		notes = qvtest::path_exists(profile_file("notes.xml")) ? qvtest::read_file(profile_file("notes.xml")) : "";
	}
	EXPECT_NE(std::string::npos, notes.find("<NOTE NAME=\"Courses\">Acheter du pain</NOTE>")) << notes << client_report();
	xdotool(x, "mousemove 800 600 key ctrl+n");
	settle(500);

	// The user menus bar: its menu "Gestes" opened, the line "Saluer"
	// chosen, its prompt answered in the popup at the middle.
	screenshot(x, "player_windows_user_menus_bar");
	xdotool(x, "mousemove 126 113 click 1");
	settle();
	screenshot(x, "player_windows_user_menu_open");
	// The menu marks the line under the pointer in the frame after it came.
	xdotool(x, "mousemove 132 141");
	settle(1000);
	xdotool(x, "click 1");
	settle();
	screenshot(x, "player_windows_queue_prompt");
	xdotool(x, "mousemove 512 384");
	xdotool(x, "type Paul");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("greeted", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	xdotool(x, "mousemove 800 600");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}


// The statistics window as a player uses it: ctrl-a opens it on the stats
// of the server's whole record, the knowledge tab lists the known books by
// category, a click on a book asks the server for its text (the request's
// bytes checked by the server) and shows it, a harvesting level-up and a
// mana drop float over the player, and the session tab counts the gain.
TEST_F(DemoSession, TheStatisticsWindowShowsStatsKnowledgeAndTheSession)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	const std::string stats = qvtest::run_output(
		"python3 " QV_SOURCE_DIR "/tools/stats-payload physique=12/12 reasoning=14/14 will=11/11 might=11/12 "
		"material_points=45/60 ethereal_points=38/40 carry_capacity=120/300 food_level=30 "
		"harvesting_skill=5/5 harvesting_exp=700 harvesting_exp_next=750 overall_skill=10/12 "
		"nexus_harvesting=3/4 researching=50 research_completed=12 research_total=40 religion=4 religion_rank=2");
	ASSERT_GT(stats.size(), 700u);
	std::vector<std::string> steps = quick_login();
	steps.push_back(R"({"send": {"type": 18, "payload": ")" + stats.substr(0, stats.find_last_not_of(" \n") + 1) + R"("}})");
	// Known: the sword, the axe and the healing potions (ids 0, 1 and 50).
	steps.push_back(R"({"send": {"type": 55, "payload": "03 00 00 00 00 00 04"}})");
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": "29 03 00 32 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 57, "payload": "", "text": "Les potions de soin referment les plaies."}})");
	// Harvesting experience, its level-up, and mana spent.
	steps.push_back(R"({"send": {"type": 49, "payload": "33 f8 02 00 00 1b 06 00 00 00 2c 17 00 00 00"}})");
	steps.push_back(R"({"mark": "looked_up"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string game = screenshot(x, "stats_session_game");
	xdotool(x, "mousemove 600 500 key ctrl+a");
	settle();
	const std::string opened = screenshot(x, "stats_session_stats");
	// The window lies at the top left corner: its tabs' labels at y 35,
	// their bodies from (5, 49).
	const int tab_top = 49;
	// The window over the game: the cross attributes' title in yellow, the
	// extras in blue.
	EXPECT_GT(changed_pixels(game, opened, 5, 54, 585, 395), 20000) << "no statistics window";
	EXPECT_GT(yellow_pixels(opened, 181, 70, 340, 195), 40) << "cross attributes";
	// The knowledge tab, the category "Potions" (sixth) and its first book.
	xdotool(x, "mousemove 112 35 click 1");
	settle(800);
	xdotool(x, "mousemove 35 " + std::to_string(tab_top + 2 + 13 * 5 + 6) + " click 1");
	settle(800);
	screenshot(x, "stats_session_categories");
	xdotool(x, "mousemove 172 " + std::to_string(tab_top + 8) + " click 1");

	ASSERT_TRUE(server.wait_for_mark("looked_up", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string knowledge = screenshot(x, "stats_session_knowledge");
	EXPECT_GT(letter_pixels(knowledge, 5, tab_top + 205, 585, tab_top + 240), 100) << "the book's text below the lists";
	// The session tab: the harvesting gain counted.
	xdotool(x, "mousemove 334 35 click 1");
	settle();
	const std::string session = screenshot(x, "stats_session_session");
	EXPECT_GT(changed_pixels(knowledge, session, 5, tab_top + 40, 585, tab_top + 330), 3000) << "no session tab";
	xdotool(x, "mousemove 600 500 key ctrl+a");
	settle(500);
	screenshot(x, "stats_session_closed");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace

namespace
{
// The player's marks file of the demo map, as "#mark" and "#markpos"
// write it.
const char *const demo_marks_file = "maps/demo.qvm.txt";

// Ctrl-Page Down and Up go through the channel tabs (the active channel
// follows to the server), Up over the input line brings back the line
// before last, "#mark" and "#markpos" write the marks file, and
// "#quitter" asks first: "Non" keeps the game, "Oui" ends it with code 0.
TEST_F(DemoSession, ChatTabKeysRecalledLinesMarksAndTheQuitConfirmation)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

	std::vector<std::string> steps = {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"include": ")" QV_SOURCE_DIR R"(/tools/scenarios/opening.json"})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"mark": "opening"})",
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
	};
	for (const std::string &step : enter_world())
		steps.push_back(step);
	// Joined: "Commerce" (3) and "Jeu de role" (5), the first active.
	steps.push_back(R"({"send": {"type": 71, "payload": "00 03 00 00 00 05 00 00 00"}})");
	steps.push_back(R"({"mark": "in_game"})");
	// All -> Commerce -> Jeu de role -> All -> Commerce, then back.
	steps.push_back(R"({"expect": "3d 02 00 06", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"expect": "3d 02 00 07", "timeout_ms": 120000})");
	steps.push_back(R"({"expect": "3d 02 00 06", "timeout_ms": 120000})");
	steps.push_back(R"({"expect": "3d 02 00 07", "timeout_ms": 120000})");
	steps.push_back(R"({"mark": "tabs"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "premier") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "second") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "premier") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "recalled"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	xdotool(x, "mousemove 600 300");
	for (const char *key : {"ctrl+Next", "ctrl+Next", "ctrl+Next", "ctrl+Next", "ctrl+Prior", "ctrl+Prior"}) {
		xdotool(x, std::string("key ") + key);
		settle(300);
	}
	ASSERT_TRUE(server.wait_for_mark("tabs", stage_timeout_s)) << server.finish(1) << client_report();
	screenshot(x, "demo_session_chat_tab");

	// In the console: two lines sent, then with the pointer over the input
	// line Up twice and Enter sends the first again.
	xdotool(x, "key F1");
	settle();
	xdotool(x, "type premier");
	xdotool(x, "key Return");
	xdotool(x, "type second");
	xdotool(x, "key Return");
	settle(500);
	xdotool(x, "mousemove 300 706");
	xdotool(x, "key Up");
	xdotool(x, "key Up");
	settle(500);
	screenshot(x, "demo_session_recalled");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("recalled", stage_timeout_s)) << server.finish(1) << client_report();

	xdotool(x, "mousemove 600 300");
	xdotool(x, "type '#mark Puits du village'");
	xdotool(x, "key Return");
	xdotool(x, "type '#markpos 150,120 Porte nord'");
	xdotool(x, "key Return");
	xdotool(x, "type '#marker_color 10 20 30'");
	xdotool(x, "key Return");
	xdotool(x, "type '#unmark puits du village'");
	xdotool(x, "key Return");
	settle();
	const std::string marks = qvtest::read_file(profile_file(demo_marks_file));
	EXPECT_EQ("150 120|255,255,255| Porte nord\n", marks);

	const std::string before = screenshot(x, "demo_session_before_quitter");
	xdotool(x, "type '#quitter'");
	xdotool(x, "key Return");
	settle();
	const std::string asked = screenshot(x, "demo_session_quit_window");
	EXPECT_GT(changed_pixels(before, asked, 200, 200, 430, 320), 2000) << "the window \"Quitter le jeu\"";
	EXPECT_TRUE(running(client));
	// "Non, je veux rester" hides it; the game goes on.
	xdotool(x, "mousemove 310 300 click 1");
	settle();
	const std::string stayed = screenshot(x, "demo_session_quit_refused");
	EXPECT_LT(changed_pixels(before, stayed, 200, 200, 430, 320), 200) << "the window hidden again";
	EXPECT_TRUE(running(client));
	xdotool(x, "mousemove 600 300");
	xdotool(x, "type '#quitter'");
	xdotool(x, "key Return");
	settle();
	// "Oui, je veux quitter" ends the program.
	xdotool(x, "mousemove 310 250 click 1");
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
}

} // namespace

namespace
{

std::string send_step(uint8_t type, const std::vector<uint8_t> &payload)
{
	return R"({"send": {"type": )" + std::to_string(type) + R"(, "payload": ")" + qvtest::hex(payload) + R"("}})";
}

std::vector<uint8_t> bytes_of(const std::string &text)
{
	return std::vector<uint8_t>(text.begin(), text.end());
}

// Garde Aubin speaks: his dialogue opens, a click on the first answer asks
// for his book, which the server sends; the book's arrow asks the server to
// turn the page, "[X]" closes it for the server.
TEST_F(DemoSession, TheGuardsDialogueAndHisBook)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = quick_login();
	std::vector<uint8_t> info = bytes_of("Garde Aubin");
	info.resize(20, 0);
	info.push_back(8);
	steps.push_back(send_step(33, info));
	steps.push_back(send_step(30, bytes_of("\x83" "Bonjour, voyageur ! Veux-tu lire les chroniques ?")));
	std::vector<uint8_t> options;
	for (const auto &[text, id] : std::vector<std::pair<std::string, uint8_t>>{{"Lire le livre", 1}, {"Au revoir", 2}}) {
		options.push_back(static_cast<uint8_t>(text.size() + 1));
		options.push_back(0);
		options.insert(options.end(), text.begin(), text.end());
		options.insert(options.end(), {0, id, 0, 0, 0, 2, 0});
	}
	steps.push_back(send_step(31, options));
	steps.push_back(R"({"mark": "dialogue"})");
	steps.push_back(R"({"expect": "1d 07 00 02 00 01 00 00 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(send_step(64, {1, 0}));
	steps.push_back(R"({"expect": "2b 03 00 01 00", "timeout_ms": 120000, "skip_others": true})");
	std::string xml = "<livre><titre>Chroniques de l'&#238;le</titre><auteur>Le scribe</auteur>"
			  "<chapitre>Les premiers marins</chapitre><paragraphe>Les premiers marins vinrent du sud."
			  "</paragraphe><saut_de_page/><paragraphe>Depuis, un garde veille.</paragraphe></livre>";
	std::vector<uint8_t> book = {1, 2, 1, 0, static_cast<uint8_t>(xml.size() & 0xff), static_cast<uint8_t>(xml.size() >> 8)};
	book.insert(book.end(), xml.begin(), xml.end());
	steps.push_back(send_step(65, book));
	steps.push_back(R"({"mark": "book"})");
	steps.push_back(R"({"expect": "35 06 00 01 00 01 00 01", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(send_step(93, {1, 0, 1, 0, 1, 0}));
	steps.push_back(R"({"mark": "turned"})");
	steps.push_back(R"({"expect": "34 01 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "closed"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("dialogue", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string dialogue = screenshot_until(x, "guard_dialogue", [&](const std::string &png) {
		return yellow_pixels(png, 5, 130, 300, 155) > 20;
	});
	// The answers in yellow under the text.
	EXPECT_GT(yellow_pixels(dialogue, 5, 130, 300, 155), 20) << "no answers drawn";
	// The first answer: the dialogue lies at (1, 1) under its title strip.
	xdotool(x, "mousemove 30 141 click 1");

	ASSERT_TRUE(server.wait_for_mark("book", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string opened = screenshot(x, "guard_book");
	EXPECT_GT(changed_pixels(dialogue, opened, 100, 200, 900, 600), 20000) << "no book window";
	// The two-page window at (0, 40): 960 x 620 at 1024 x 768; "->" in its
	// bar.
	xdotool(x, "mousemove 895 650 click 1");

	ASSERT_TRUE(server.wait_for_mark("turned", stage_timeout_s)) << server.finish(1) << client_report();
	settle(2000);
	const std::string turned = screenshot(x, "guard_book_turned");
	EXPECT_GT(changed_pixels(opened, turned, 40, 80, 920, 600), 500) << "the page did not turn";
	xdotool(x, "mousemove 480 650 click 1");

	ASSERT_TRUE(server.wait_for_mark("closed", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "guard_book_closed");
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace

namespace
{

// The trade and manufacture windows at their first place (10, 20).
const int trade_accept_x = 10 + 76, trade_accept_y = 20 + 180;
int ingredient_x(int n)
{
	return 10 + (n % 12) * 33 + 16;
}
const int ingredient_y = 20 + 16;
const int mix_button_x = 10 + 416 - 125 + 25, mix_button_y = 20 + 198 - 36 + 8;
const int save_recipe_x = 10 + 208, save_recipe_y = 20 + 168;

// A sword, five moon flowers and three empty flasks (both ingredients).
const char *trade_inventory = "03 03 00 01 00 00 00 00 00 ff ff 1e 00 05 00 00 00 01 06 ff ff 1f 00 03 00 00 00 02 06 ff ff";
// The same with the two loaves and four iron ores the trade brought.
const char *after_trade_inventory = "05 03 00 01 00 00 00 00 00 ff ff 1e 00 05 00 00 00 01 06 ff ff 1f 00 03 00 00 00 02 06 ff ff "
				    "14 00 02 00 00 00 03 04 ff ff 16 00 04 00 00 00 04 04 ff ff";

} // namespace

// A trade the guard offers (two items), accepted in two clicks as a player
// does, the completed trade found in the character's log file; then the
// manufacture window by its key, a mix of two ingredients put together by
// clicks and sent with ">", the product's name under the mix, and the mix
// saved as a remembered recipe with "+" into the character's recipe files.
TEST_F(DemoSession, ATradeIsLoggedAndAMixBecomesANamedRecipe)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::write_file(data_.file("vd.ini"),
			   "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n#trade_log_mode = 3\n");

	std::vector<std::string> steps = quick_login();
	steps.push_back(std::string(R"({"send": {"type": 19, "payload": ")") + trade_inventory + R"("}})");
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"pause_ms": 3000})");
	steps.push_back(R"({"send": {"type": 41, "payload": "01", "text": "Garde Aubin"}})");
	steps.push_back(std::string(R"({"send": {"type": 40, "payload": ")") + trade_inventory + R"("}})");
	steps.push_back(R"({"send": {"type": 35, "payload": "14 00 02 00 00 00 01 00 01 ff ff"}})");
	steps.push_back(R"({"send": {"type": 35, "payload": "16 00 04 00 00 00 01 01 01 ff ff"}})");
	steps.push_back(R"({"mark": "trade"})");
	const std::string accept = R"({"expect": "21 11 00 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "timeout_ms": 120000, "skip_others": true})";
	steps.push_back(accept);
	steps.push_back(R"({"send": {"type": 36, "payload": "00"}})");
	steps.push_back(R"({"send": {"type": 36, "payload": "01"}})");
	steps.push_back(R"({"mark": "accepted_once"})");
	steps.push_back(accept);
	steps.push_back(R"({"send": {"type": 36, "payload": "00"}})");
	steps.push_back(R"({"send": {"type": 36, "payload": "01"}})");
	steps.push_back(R"({"send": {"type": 38}})");
	steps.push_back(std::string(R"({"send": {"type": 19, "payload": ")") + after_trade_inventory + R"("}})");
	steps.push_back(R"({"mark": "traded"})");
	steps.push_back(R"({"expect": "1e 09 00 02 01 02 00 02 01 00 01", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 20, "payload": "83", "text": "Tu as cr\u00e9\u00e9 1 Potion de soin avec succ\u00e8s."}})");
	steps.push_back(R"({"send": {"type": 21, "payload": "05 00 01 00 00 00 05 0c ff ff"}})");
	steps.push_back(R"({"mark": "made"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);
	ASSERT_TRUE(server.wait_for_mark("trade", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string offered = screenshot(x, "trade_session_offered");
	// The partner's two offers drawn in their cells, the own side empty.
	EXPECT_NE(text(pixel(offered, 10 + 175 + 16, 20 + 30 + 16)), text(pixel(offered, 10 + 175 + 99 + 16, 20 + 30 + 16)));
	xdotool(x, "mousemove " + std::to_string(trade_accept_x) + " " + std::to_string(trade_accept_y) + " click 1");

	ASSERT_TRUE(server.wait_for_mark("accepted_once", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string once = screenshot(x, "trade_session_accepted_once");
	EXPECT_GT(yellow_pixels(once, 10 + 43, 20 + 172, 10 + 274, 20 + 192), 20) << "both accepts at the first step";
	xdotool(x, "click 1");

	ASSERT_TRUE(server.wait_for_mark("traded", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "trade_session_closed");
	std::string log = qvtest::read_file(profile_file("trade_testeur.log"));
	EXPECT_EQ(qvtest::count_of(log, "Echange (Testeur <--> Garde Aubin) "), 1) << log;
	EXPECT_EQ(qvtest::count_of(log, "\n   <-- 2 Pain"), 1) << log;
	EXPECT_EQ(qvtest::count_of(log, "\n   <-- 4 Minerai de fer"), 1) << log;

	// Ctrl-m: the manufacture window; two moon flowers and a flask into the
	// mix, then ">".
	xdotool(x, "mousemove 600 400 key ctrl+m");
	settle();
	xdotool(x, "mousemove " + std::to_string(ingredient_x(0)) + " " + std::to_string(ingredient_y) + " click 1");
	settle(300);
	xdotool(x, "click 1");
	settle(300);
	xdotool(x, "mousemove " + std::to_string(ingredient_x(1)) + " " + std::to_string(ingredient_y) + " click 1");
	settle();
	const std::string mixed = screenshot(x, "manufacture_session_mix");
	xdotool(x, "mousemove " + std::to_string(mix_button_x) + " " + std::to_string(mix_button_y) + " click 1");

	ASSERT_TRUE(server.wait_for_mark("made", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string made = screenshot(x, "manufacture_session_made");
	// The server's message and the product's name under it.
	EXPECT_GT(changed_pixels(mixed, made, 10 + 4, 20 + 198 - 88, 10 + 300, 20 + 198 - 40), 100)
		<< "the message and the product";
	xdotool(x, "mousemove " + std::to_string(save_recipe_x) + " " + std::to_string(save_recipe_y) + " click 1");
	settle();
	screenshot(x, "manufacture_session_recipe");
	xdotool(x, "mousemove 600 400");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	std::string names = qvtest::read_file(profile_file("recipes_testeur.names"));
	EXPECT_EQ(names.rfind("Potion de soin\n", 0), 0u) << names;
	EXPECT_EQ(qvtest::read_file(profile_file("recipes_testeur.dat")).size(), 5760u);
}

namespace
{

// The spell book as a player uses it: ctrl+s opens the sigils window,
// clicks on two sigils and on "Cast" send the cast, the server's answer
// names the spell (asked by its id), a click on its picture puts it on the
// quick-spell bar and alt+1 casts it from there; the bar file is written.
TEST_F(DemoSession, TheSpellBookCastsAndFillsTheQuickspellBar)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = quick_login();
	// Sigils 1 and 3 known.
	steps.push_back(R"({"send": {"type": 42, "payload": "0a 00 00 00 00 00 00 00"}})");
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": "27 04 00 02 01 03", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 70, "payload": "01 01 40"}})");
	steps.push_back(R"({"expect": "30 02 00 01", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 70, "payload": "06 01", "text": "Soin"}})");
	steps.push_back(R"({"mark": "cast"})");
	steps.push_back(R"({"expect": "27 04 00 02 01 03", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "quick"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);
	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string game = screenshot(x, "spell_book_game");
	xdotool(x, "mousemove 600 500 key ctrl+s");
	settle();
	const std::string opened = screenshot(x, "spell_book_opened");
	// The sigils window's body from (10, 20): its grid of 12 x 3 cells.
	const int left = 10, top = 20;
	EXPECT_GT(changed_pixels(game, opened, left, top, left + 396, top + 99), 3000) << "no sigils window";
	xdotool(x, "mousemove " + std::to_string(left + 50) + " " + std::to_string(top + 16) + " click 1");
	settle(500);
	xdotool(x, "mousemove " + std::to_string(left + 116) + " " + std::to_string(top + 16) + " click 1");
	settle(500);
	const std::string chosen = screenshot(x, "spell_book_sigils_chosen");
	EXPECT_GT(changed_pixels(opened, chosen, left + 5, top + 161, left + 71, top + 193), 300)
		<< "the two sigils in the row below";
	// "Cast", the first button of the bottom row.
	xdotool(x, "mousemove " + std::to_string(left + 258) + " " + std::to_string(top + 186) + " click 1");
	ASSERT_TRUE(server.wait_for_mark("cast", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string cast = screenshot(x, "spell_book_cast");
	// The spell's picture at (350, 112), then onto the bar.
	EXPECT_GT(changed_pixels(chosen, cast, left + 350, top + 112, left + 382, top + 144), 200);
	xdotool(x, "mousemove " + std::to_string(left + 366) + " " + std::to_string(top + 128) + " click 1");
	settle(1500);
	screenshot(x, "spell_book_quickspell");
	xdotool(x, "mousemove 600 500 key alt+1");
	ASSERT_TRUE(server.wait_for_mark("quick", stage_timeout_s)) << server.finish(1) << client_report();
	std::string bar = qvtest::read_file(profile_file("spells_testeur.dat"));
	ASSERT_EQ(93u, bar.size());
	EXPECT_EQ(2, bar[0]);
	EXPECT_EQ("Soin", std::string(bar.c_str() + 1));
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

// Pixels of the rectangle for which the ImageMagick condition (on r, g, b
// from 0 to 1) holds.
int pixels_where(const std::string &png, int x0, int y0, int x1, int y1, const std::string &condition)
{
	const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" + std::to_string(x0) +
				 "+" + std::to_string(y0);
	std::string out = qvtest::run_output("convert " + png + " -crop " + crop + " +repage -fx '(" + condition +
					     ") ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:");
	return out.empty() ? 0 : atoi(out.c_str());
}

// The book's other windows as a player reaches them: the tab dots from the
// sigils window to "Grimoire - Sorts" (a double click casts Soin), to
// "Grimoire - Recettes" (Bouclier chosen, cast from its picture, put on
// the quick-spell bar), to the necromancy window (a rabbit summoned with
// ">", then told to follow); then the bar's spell chosen for a target
// from its menu and cast on the wolf in attack mode.
TEST_F(DemoSession, TheSpellListsCastAndTheNecromancyWindowCommandsASummon)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = quick_login();
	// The demo's sigils, and two stacks of the rabbit's ingredient (uid 10).
	steps.push_back(R"({"send": {"type": 42, "payload": "be 01 a0 00 00 00 00 00"}})");
	steps.push_back(R"({"send": {"type": 19, "payload": "01 0a 00 0c 00 00 00 02 0e 0a 00"}})");
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": "27 04 00 02 01 03", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 70, "payload": "01 01 40"}})");
	steps.push_back(R"({"mark": "list_cast"})");
	steps.push_back(R"({"expect": "27 04 00 02 15 05", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 70, "payload": "01 03 41"}})");
	steps.push_back(R"({"mark": "recipe_cast"})");
	// ">": one creature, the two ingredients from slot 2.
	steps.push_back(R"({"expect": "1e 06 00 01 02 02 00 01", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 0, "payload": "03", "text": "Tu invoques un Lapin."}})");
	steps.push_back(R"({"send": {"type": 1, "payload": "05 00 c9 00 ab 00 00 00 5a 00 02 00 3c 00 2d 00 00 4c 61 70 69 6e 00 00 40"}})");
	steps.push_back(R"({"mark": "summoned"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "#suivre") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 0, "payload": "03", "text": "Tes invocations te suivent."}})");
	steps.push_back(R"({"mark": "commanded"})");
	// Bouclier from the bar on the wolf (actor 3): the server asks for the
	// target and the client names it.
	steps.push_back(R"({"expect": "27 04 00 02 15 05", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 70, "payload": "05 03 41"}})");
	steps.push_back(R"({"expect": "28 05 00 03 00 00 00", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "targeted"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	auto click = [this, &x](int cx, int cy, const std::string &how = "click 1") {
		xdotool(x, "mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " " + how);
	};

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);
	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string game = screenshot(x, "spell_lists_game");
	xdotool(x, "mousemove 600 500 key ctrl+s");
	settle();
	// The book opens on the sigils window, body at (10, 20), 416 wide; its
	// second tab dot (10 pixels in from the right edge, 50 down) is the list.
	const int top = 20, book_right = 10 + 416;
	click(book_right - 10, top + 50);
	settle();
	const std::string list = screenshot(x, "spell_lists_sorts");
	// "Grimoire - Sorts", 281 wide, keeps the book's right edge; Soin is
	// the first cell of its grid at (20, 10).
	const int list_left = book_right - 281;
	EXPECT_GT(changed_pixels(game, list, list_left + 20, top + 10, list_left + 52, top + 42), 300) << "Soin's picture";
	// The client times a double click by its passes, which a loaded machine
	// stretches past the 399 ms: both clicks at once reach it in one pass.
	click(list_left + 36, top + 26, "click --repeat 2 --delay 0 1");
	ASSERT_TRUE(server.wait_for_mark("list_cast", stage_timeout_s)) << server.finish(1) << client_report();
	// The mouse off the grid: the line names the chosen spell, not the hovered one.
	xdotool(x, "mousemove " + std::to_string(list_left + 150) + " " + std::to_string(top + 120));
	settle();
	const std::string list_cast = screenshot(x, "spell_lists_sorts_cast");
	// The chosen spell's name in green over its row, 72 pixels above the
	// window's bottom (97 + 3 rows of 33 high).
	const int list_bottom = top + 3 * 33 + 97;
	EXPECT_GT(pixels_where(list_cast, list_left + 20, list_bottom - 74, list_left + 251, list_bottom - 58,
			       "g>0.6 && r<0.4 && b<0.3"),
		  10)
		<< "Soin named in green";
	// The third dot: "Grimoire - Recettes", 545 wide, kept on the screen at
	// x = 0; Bouclier is the second spell of the first group at (20, 25).
	click(book_right - 10, top + 70);
	settle();
	click(20 + 33 + 16, top + 25 + 16);
	settle(800);
	const std::string recipes = screenshot(x, "spell_lists_recettes");
	// Its base line lies 112 pixels under the two rows of groups (2 x 53):
	// the chosen spell's picture at (20, base - 37).
	const int base = top + 2 * 53 + 112;
	EXPECT_GT(changed_pixels(game, recipes, 20, base - 37, 52, base - 5), 200) << "Bouclier chosen";
	EXPECT_GT(changed_pixels(game, recipes, 86, base - 37, 152, base - 5), 300) << "its two sigils";
	click(36, base - 21);
	ASSERT_TRUE(server.wait_for_mark("recipe_cast", stage_timeout_s)) << server.finish(1) << client_report();
	// The right button puts it on the quick-spell bar.
	click(36, base - 21, "click 3");
	settle(800);
	// The fourth dot: the necromancy window, 264 wide, right edge on the
	// recipes' (545).
	click(545 - 10, top + 90);
	settle();
	const std::string necro = screenshot(x, "spell_lists_necromancie");
	const int necro_left = 545 - 264;
	// The five command icons from the icon sheet: drawn, and not plain
	// white squares.
	for (int icon_x : {10, 45, 86, 121, 162}) {
		const int x0 = necro_left + icon_x, y0 = top + 10;
		EXPECT_GT(changed_pixels(game, necro, x0, y0, x0 + 33, y0 + 33), 500) << "icon at " << icon_x;
		EXPECT_LT(pixels_where(necro, x0, y0, x0 + 33, y0 + 33, "r>0.95 && g>0.95 && b>0.95"), 300)
			<< "icon at " << icon_x;
	}
	// The rabbit chosen, its name in green under "Invocation:".
	EXPECT_GT(pixels_where(necro, necro_left + 13, top + 133, necro_left + 80, top + 148, "g>0.8 && r<0.5 && b<0.5"), 15)
		<< "Lapin";
	// ">" at (25, 175), 43 wide.
	click(necro_left + 25 + 21, top + 175 + 12);
	ASSERT_TRUE(server.wait_for_mark("summoned", stage_timeout_s)) << server.finish(1) << client_report();
	settle(2000);
	screenshot(x, "spell_lists_summoned");
	// "Suivre", the second icon.
	click(necro_left + 45 + 16, top + 26);
	ASSERT_TRUE(server.wait_for_mark("commanded", stage_timeout_s)) << server.finish(1) << client_report();
	settle(2000);
	const std::string commanded = screenshot(x, "spell_lists_commanded");
	// Over the second icon its tooltip line at (10, 63): "Suivre".
	EXPECT_GT(letter_pixels(commanded, necro_left + 10, top + 63, necro_left + 70, top + 78), 20) << "the icon's text";
	// The bar's first slot, under the icon column's top (the bar's window
	// at x = 1024 - 64, y = 64; the picture 4 pixels in): its menu, line 5
	// "Sort sur la cible" chooses it for the next target.
	const int slot_x = 1024 - 64 + 3 + 12, slot_y = 64 + 4 + 12;
	click(slot_x, slot_y, "click 3");
	settle();
	screenshot(x, "spell_lists_bar_menu");
	// The menu marks the line under the mouse as it draws: a frame with the
	// mouse there first.
	click(slot_x - 60, slot_y + 8 + 5 * 17 + 9, "");
	settle(800);
	xdotool(x, "click 1");
	settle();
	const std::string starred = screenshot(x, "spell_lists_bar_target");
	// The star beside the slot, 13 pixels left of the bar.
	EXPECT_GT(letter_pixels(starred, 1024 - 64 - 20, slot_y - 12, 1024 - 64, slot_y + 12, "0.6"),
		  letter_pixels(game, 1024 - 64 - 20, slot_y - 12, 1024 - 64, slot_y + 12, "0.6") + 2)
		<< "no star";
	// The attack mode from the action icons (the seventh), then the wolf.
	click(6 * 32 + 16, 768 - 16);
	settle(1500);
	// The wolf picked under the mouse first (by a drawn frame: slow ones
	// under load), then clicked: the middle of its brown body, standing
	// on the ground below the "Loup gris" banner, darker than the ground
	// (the selection reads the 5 x 5 pixels around the pointer).
	const int wolf_x = 615, wolf_y = 680;
	EXPECT_GE(pixels_where(starred, wolf_x - 2, wolf_y - 2, wolf_x + 3, wolf_y + 3, "r<0.3 && r>b"), 20)
		<< "the wolf is not drawn under the click";
	click(wolf_x, wolf_y, "");
	settle(3000);
	xdotool(x, "click 1");
	ASSERT_TRUE(server.wait_for_mark("targeted", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	screenshot(x, "spell_lists_targeted");
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	const std::string chat = qvtest::run_output("find " + home_.path() + " -name 'chat_log_Testeur_*' -exec cat {} +");
	EXPECT_NE(std::string::npos, chat.find("Tu invoques un Lapin.")) << chat;
	EXPECT_NE(std::string::npos, chat.find("Tes invocations te suivent.")) << chat;
}

} // namespace

namespace
{

// The quest log's colours: a completed title green, the chosen one orange;
// the counters' kill texts red.
const char *const completed_green = "r<0.35 && g>0.85 && b<0.35";
const char *const chosen_orange = "r>0.9 && g>0.4 && g<0.6 && b<0.3";
const char *const kill_red = "r>0.75 && g<0.3 && b<0.3";

// The statistics window at the top left corner: tab labels at y 35, the
// tab bodies from (5, 49). The quest log's title rows are 16 pixels from
// y 2 of the body; the counters' category buttons are 25 pixels apart at
// x 8 to 112, the table right of them.
const int body_left = 5, body_top = 49;

// The guard greets back with a quest, the wolf's kill, the guard's thanks
// (a completed quest), an apple harvest of three with a feather found:
// the player opens the quest log by its icon on the icon bar, chooses the
// open quest, then the counters tab, its kills (the kill text red) and
// its harvests; at the exit the quest log file holds both texts as they
// came and the counters file the kill, the harvest and the find.
TEST_F(DemoSession, TheQuestIconShowsTheGuardsQuestsAndTheCountersTabWhatWasCounted)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	const std::string apple_quest = "[La pomme d'or]Bonjour ! Apporte-moi une pomme d'or du verger.";
	const std::string wolf_quest = "[Le loup gris/]Merci d'avoir chass\\u00e9 le loup gris, voyageur !";
	std::vector<std::string> steps = quick_login();
	steps.push_back(R"({"mark": "in_game"})");
	// "Bonjour Aubin" typed in the game.
	steps.push_back(R"({"expect": {"type": 0, "payload_prefix": "42 6f 6e 6a 6f 75 72 20 41 75 62 69 6e"}, "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 30, "payload": "8b 8b", "text": ")" + apple_quest + R"("}})");
	steps.push_back(R"({"send": {"type": 0, "payload": "03", "text": "\u0083Tu as tu\u00e9 un Loup gris"}})");
	steps.push_back(R"({"send": {"type": 30, "payload": "8b 8b", "text": ")" + wolf_quest + R"("}})");
	steps.push_back(R"({"send": {"type": 0, "payload": "03", "text": "\u0083Tu commences la r\u00e9colte de Pomme."}})");
	steps.push_back(R"({"send": {"type": 21, "payload": "0a 00 03 00 00 00 02 0e ff ff"}})");
	steps.push_back(R"({"send": {"type": 0, "payload": "03", "text": "\u0083{login_name} a trouv\u00e9 une Plume."}})");
	steps.push_back(R"({"send": {"type": 0, "payload": "03", "text": "\u0083Tu as arr\u00eat\u00e9 de r\u00e9colter."}})");
	steps.push_back(R"({"mark": "texts"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();

	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);
	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type 'Bonjour Aubin'");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("texts", stage_timeout_s)) << server.finish(1) << client_report();
	settle();
	const std::string game = screenshot(x, "progress_game");

	// The quest icon, the nineteenth place of the icon bar.
	xdotool(x, "mousemove " + std::to_string(18 * 32 + 16) + " 752 click 1");
	settle();
	const int titles_bottom = body_top + 84;
	const std::string titles = screenshot_until(x, "progress_quest_log", [&](const std::string &png) {
		return pixels_where(png, body_left, body_top, body_left + 560, titles_bottom, completed_green) > 40;
	});
	EXPECT_GT(pixels_where(titles, body_left, body_top, body_left + 560, titles_bottom, completed_green), 40)
		<< "the wolf's quest, completed, green";
	EXPECT_EQ(0, pixels_where(titles, body_left, body_top, body_left + 560, titles_bottom, chosen_orange))
		<< "no quest chosen yet";
	// The second title, the open quest, chosen by a click: orange, its text
	// below the line.
	xdotool(x, "mousemove " + std::to_string(body_left + 290) + " " + std::to_string(body_top + 2 + 16 + 8) + " click 1");
	settle(800);
	const std::string chosen = screenshot_until(x, "progress_quest_log_chosen", [&](const std::string &png) {
		return pixels_where(png, body_left, body_top + 18, body_left + 560, body_top + 34, chosen_orange) > 40;
	});
	EXPECT_GT(pixels_where(chosen, body_left, body_top + 18, body_left + 560, body_top + 34, chosen_orange), 40)
		<< "the apple quest chosen";
	EXPECT_GT(changed_pixels(titles, chosen, body_left, body_top + 86, body_left + 560, body_top + 120), 100)
		<< "its text shown";

	// The counters tab ("Compteurs", the fourth label) on its kills.
	xdotool(x, "mousemove 262 35 click 1");
	settle(800);
	const int table_left = body_left + 120, table_right = body_left + 560;
	const std::string kills = screenshot_until(x, "progress_counters_kills", [&](const std::string &png) {
		return pixels_where(png, table_left, body_top + 30, table_right, body_top + 318, kill_red) > 30;
	});
	EXPECT_GT(pixels_where(kills, table_left, body_top + 30, table_right, body_top + 318, kill_red), 30)
		<< "the wolf's kill text, red";
	// The fifth button, the harvests.
	xdotool(x, "mousemove " + std::to_string(body_left + 60) + " " + std::to_string(body_top + 2 + 25 * 4 + 10) + " click 1");
	settle(800);
	const std::string harvests = screenshot(x, "progress_counters_harvests");
	EXPECT_EQ(0, pixels_where(harvests, table_left, body_top + 30, table_right, body_top + 318, kill_red));
	EXPECT_GT(changed_pixels(kills, harvests, table_left, body_top + 30, table_right, body_top + 318), 100)
		<< "the harvests listed";
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();

	// The files the exit wrote.
	const std::string quest_file = qvtest::run_output("find " + home_.path() + " " + data_.path() +
							  " -name testeur_quest.log | head -1");
	ASSERT_NE("", quest_file) << "no quest log";
	EXPECT_EQ("\x8b[La pomme d'or]Bonjour ! Apporte-moi une pomme d'or du verger.\n"
		  "\x8b[Le loup gris/]Merci d'avoir chass\xe9 le loup gris, voyageur !\n",
		  qvtest::read_file(quest_file.substr(0, quest_file.find('\n'))));
	const std::string counters = qvtest::read_file(profile_file("counters_testeur.dat"));
	for (const char *entry : {"un Loup gris", "Pomme", "Plume."})
		EXPECT_NE(std::string::npos, counters.find(entry)) << entry;
}

} // namespace

namespace
{

// A rectangle of the screen.
struct box {
	int x = 0, y = 0, w = 0, h = 0;
	int cx() const { return x + w / 2; }
	int cy() const { return y + h / 2; }
	std::string text() const
	{
		return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
	}
};

std::string crop_of(int x0, int y0, int x1, int y1)
{
	return std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" + std::to_string(x0) + "+" + std::to_string(y0);
}

// ImageMagick's arguments turning the rectangle of the picture white where
// each channel is within `tolerance` of the colour (0 to 1), black
// elsewhere (the largest channel difference, thresholded).
std::string ink_mask(const std::string &png, int x0, int y0, int x1, int y1, double r, double g, double b,
		     double tolerance)
{
	char colour[64];
	snprintf(colour, sizeof(colour), "'rgb(%d,%d,%d)'", static_cast<int>(r * 255 + 0.5), static_cast<int>(g * 255 + 0.5),
		 static_cast<int>(b * 255 + 0.5));
	return png + " -crop " + crop_of(x0, y0, x1, y1) + " +repage \\( +clone -fill " + colour +
	       " -colorize 100 \\) -compose difference -composite -separate -evaluate-sequence max -threshold " +
	       std::to_string(tolerance * 100) + "% -negate";
}

// Pixels of the rectangle near the colour: a text or a picture drawn in
// it.
int ink_pixels(const std::string &png, int x0, int y0, int x1, int y1, double r, double g, double b,
	       double tolerance = 0.1)
{
	const std::string out = qvtest::run_output("convert " + ink_mask(png, x0, y0, x1, y1, r, g, b, tolerance) +
						   " -format '%[fx:int(mean*w*h+0.5)]' info:");
	return out.empty() ? 0 : atoi(out.c_str());
}

// The smallest rectangle holding those pixels, in screen coordinates;
// width 0 when there are none.
box ink_box(const std::string &png, int x0, int y0, int x1, int y1, double r, double g, double b,
	    double tolerance = 0.1)
{
	const std::string out = qvtest::run_output("convert " + ink_mask(png, x0, y0, x1, y1, r, g, b, tolerance) +
						   " -bordercolor black -border 1 -format '%@' info:");
	box found;
	if (sscanf(out.c_str(), "%dx%d+%d+%d", &found.w, &found.h, &found.x, &found.y) != 4 || found.w <= 1 || found.h <= 1)
		return box();
	found.x += x0 - 1;
	found.y += y0 - 1;
	return found;
}

std::vector<uint8_t> popup_question()
{
	std::vector<uint8_t> p = {7, 0, 0};
	auto text = [&p](const std::string &t) {
		p.push_back(static_cast<uint8_t>(t.size()));
		p.insert(p.end(), t.begin(), t.end());
	};
	text("Une question");
	p.insert(p.end(), {0, 0});
	text("Qui es-tu, voyageur ?");
	p.insert(p.end(), {0, 1});
	text("Ton nom :");
	int value = 1;
	for (const char *choice : {"Guerrier", "Mage", "Marchand"}) {
		p.insert(p.end(), {9, 2});
		text(choice);
		p.push_back(static_cast<uint8_t>(value++));
	}
	return p;
}

// The server shows a picture in the Image window, closed by its box; asks
// a question in a popup (a name typed into its field, "Send" refused until
// a choice is made, then the answer as the server gets it); and sends two
// announcements, shown in one panel in the middle of the screen that "OK"
// closes.
TEST_F(DemoSession, ThePictureTheQuestionAndTheAnnouncements)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = quick_login();
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "une image") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 120, "text": "compass.dds"}})");
	steps.push_back(R"({"mark": "image"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "une question") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(send_step(83, popup_question()));
	steps.push_back(R"({"mark": "popup"})");
	std::vector<uint8_t> reply = {7, 0, 1, 0, 8};
	for (char c : std::string("Mathilde"))
		reply.push_back(static_cast<uint8_t>(c));
	reply.insert(reply.end(), {2, 2});
	steps.push_back(R"({"expect": ")" + qvtest::hex(qvtest::frame(50, reply)) +
			R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "answered"})");
	steps.push_back(R"({"send": {"type": 0, "payload": "ff", "text": "Annonce : le march\u00e9 du village ouvre demain \u00e0 l'aube."}})");
	steps.push_back(R"({"send": {"type": 0, "payload": "ff", "text": "Annonce : la route du nord est ferm\u00e9e."}})");
	steps.push_back(R"({"mark": "announced"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type 'une image'");
	xdotool(x, "key Return");

	// The Image window at (50, 50), 276 x 256: the compass's gold ring
	// fills the picture's 256 x 256 at its top left.
	ASSERT_TRUE(server.wait_for_mark("image", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string image = screenshot(x, "server_image_window");
	// Looked for inside the window only: the village's fires and torches
	// burn in the same gold around it.
	const box ring = ink_box(image, 50, 50, 50 + 276, 50 + 256, 0.84, 0.68, 0.35);
	EXPECT_NEAR(50 + 128, ring.cx(), 6) << ring.text();
	EXPECT_NEAR(50 + 128, ring.cy(), 6) << ring.text();
	EXPECT_NEAR(250, ring.w, 12) << ring.text();
	// Its close box, in the top right corner.
	xdotool(x, "mousemove 316 60 click 1");
	settle(1500);
	const std::string image_closed = screenshot(x, "server_image_window_closed");
	EXPECT_LT(ink_pixels(image_closed, 50, 50, 326, 306, 0.84, 0.68, 0.35), 20) << "the Image window stayed";
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type 'une question'");
	xdotool(x, "key Return");

	// The popup at (250, 120), 400 wide: the question and the field's
	// prompt in blue from x 260, the three choices in violet under the
	// field (their circles from x 255), none past the right edge.
	ASSERT_TRUE(server.wait_for_mark("popup", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string popup = screenshot(x, "server_popup_asked");
	const box question = ink_box(popup, 150, 26, 960, 700, 0.3, 0.6, 1.0);
	EXPECT_NEAR(260, question.x, 3) << question.text();
	EXPECT_NEAR(130, question.y, 6) << question.text();
	EXPECT_LT(question.y + question.h, 158) << question.text();
	const box choices = ink_box(popup, 150, 26, 960, 700, 0.6, 0.3, 1.0);
	EXPECT_NEAR(255, choices.x, 3) << choices.text();
	EXPECT_GT(choices.y, 176) << choices.text();
	EXPECT_NEAR(3 * 17, choices.h, 8) << choices.text();
	EXPECT_LT(choices.x + choices.w, 650) << choices.text();
	// The name typed into the field (the text turns up in its row).
	xdotool(x, "mousemove 300 167 click 1");
	settle(500);
	xdotool(x, "type Mathilde");
	settle(1000);
	const std::string typed = screenshot(x, "server_popup_typed");
	EXPECT_GT(changed_pixels(popup, typed, 260, 158, 640, 176), 40) << "the name is not drawn in its field";
	// "Send" without a choice does nothing; "Mage" then "Send" answers.
	xdotool(x, "mousemove 450 250 click 1");
	settle(1000);
	const std::string refused = screenshot(x, "server_popup_send_refused");
	EXPECT_GT(ink_pixels(refused, 250, 176, 650, 230, 0.6, 0.3, 1.0), 60) << "the popup closed without a choice";
	xdotool(x, "mousemove 280 203 click 1");
	settle(1000);
	screenshot(x, "server_popup_chosen");
	xdotool(x, "mousemove 450 250 click 1");

	ASSERT_TRUE(server.wait_for_mark("answered", stage_timeout_s)) << server.finish(1) << client_report();
	ASSERT_TRUE(server.wait_for_mark("announced", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	xdotool(x, "mousemove 600 650");
	settle(500);
	const std::string announced = screenshot(x, "server_text_popup");
	EXPECT_EQ(0, ink_pixels(announced, 250, 176, 650, 230, 0.6, 0.3, 1.0)) << "the popup stayed after its answer";
	// One panel in the middle of the screen: its texts (from 5 pixels in)
	// and "OK" (5 pixels above the bottom) in its ink, the two texts on two
	// lines with an empty one between them. (The ink exactly: the actors'
	// skin comes near it.)
	const double ink_tolerance = 0.02;
	const box panel = ink_box(announced, 100, 60, 900, 700, 0.77, 0.57, 0.39, ink_tolerance);
	EXPECT_NEAR((1024 - 75) / 2 - 7, panel.cx(), 12) << panel.text();
	EXPECT_NEAR((768 - 75) / 2, panel.cy(), 8) << panel.text();
	const int first_line = ink_pixels(announced, panel.x, panel.y, panel.x + panel.w, panel.y + 16, 0.77, 0.57, 0.39, ink_tolerance);
	const int empty_line =
		ink_pixels(announced, panel.x, panel.y + 19, panel.x + panel.w, panel.y + 33, 0.77, 0.57, 0.39, ink_tolerance);
	const int second_line =
		ink_pixels(announced, panel.x, panel.y + 36, panel.x + panel.w, panel.y + 52, 0.77, 0.57, 0.39, ink_tolerance);
	EXPECT_GT(first_line, 100) << panel.text();
	EXPECT_LT(empty_line, 5) << panel.text();
	EXPECT_GT(second_line, 60) << panel.text();
	EXPECT_GT(first_line, second_line) << "the first announcement is the longer";
	// "OK" closes it.
	xdotool(x, "mousemove " + std::to_string(panel.cx() + 7) + " " + std::to_string(panel.y + panel.h - 12) + " click 1");
	settle(1500);
	const std::string closed = screenshot(x, "server_text_popup_closed");
	EXPECT_LT(ink_pixels(closed, panel.x, panel.y, panel.x + panel.w, panel.y + panel.h, 0.77, 0.57, 0.39, ink_tolerance), 20)
		<< "the panel stayed";
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

// The largest patch where two pictures of the same size differ clearly
// within the rectangle (ImageMagick's connected components), in screen
// coordinates: what appeared, not the small stirs of the scene. The
// difference is blurred first: a textured rock on a ground of the same
// grey differs only in its grain, which a plain threshold breaks into
// specks smaller than a torch's flicker.
box largest_change(const std::string &a, const std::string &b, int x0, int y0, int x1, int y1)
{
	const std::string out = qvtest::run_output(
		"convert " + a + " " + b + " -compose difference -composite -crop " + crop_of(x0, y0, x1, y1) +
		" +repage -colorspace Gray -blur 0x4 -threshold 3% -morphology Close Disk:2 "
		"-define connected-components:verbose=true -define connected-components:area-threshold=30 "
		"-connected-components 8 null: 2>&1");
	// Lines "  id: WxH+X+Y cx,cy area colour"; the white (changed) ones.
	box best;
	int best_area = 0;
	size_t at = 0;
	while ((at = out.find('\n', at)) != std::string::npos) {
		at++;
		box b;
		double cx, cy;
		int id, area;
		char colour[64];
		if (sscanf(out.c_str() + at, " %d: %dx%d+%d+%d %lf,%lf %d %63s", &id, &b.w, &b.h, &b.x, &b.y, &cx, &cy, &area,
			   colour) == 9 &&
		    strstr(colour, "255") && area > best_area) {
			best_area = area;
			best = b;
		}
	}
	best.x += x0;
	best.y += y0;
	return best_area ? best : box();
}

// A rock the server places near the player is harvested by a click on it
// (HARVEST with the rock's id) and goes when the server removes it; then
// "Set Map Mark" of the guard's name menu, chosen twice, marks the player's
// cell once with "Garde Aubin (pnj)", which the map window shows.
TEST_F(DemoSession, ARockHarvestedAndTheGuardsNameMarkedOnTheMap)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = quick_login();
	steps.push_back(R"({"mark": "in_game"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "une roche") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(send_step(94, {198, 0, 170, 0, 5}));
	steps.push_back(R"({"mark": "rock"})");
	steps.push_back(R"({"expect": "15 02 00 05", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(send_step(96, {5}));
	steps.push_back(R"({"mark": "harvested"})");
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "le garde") + R"(", "timeout_ms": 120000, "skip_others": true})");
	std::vector<uint8_t> info = bytes_of("Garde Aubin");
	info.resize(20, 0);
	info.push_back(8);
	steps.push_back(send_step(33, info));
	steps.push_back(send_step(30, bytes_of("\x83" "Bonjour, voyageur !")));
	std::vector<uint8_t> options = {10, 0};
	for (char c : std::string("Au revoir"))
		options.push_back(static_cast<uint8_t>(c));
	options.insert(options.end(), {0, 2, 0, 0, 0, 2, 0});
	steps.push_back(send_step(31, options));
	steps.push_back(R"({"mark": "dialogue"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	xdotool(x, "mousemove 900 690");
	settle(1500);
	const std::string before = screenshot(x, "rock_before");
	xdotool(x, "type 'une roche'");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("rock", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string placed = screenshot(x, "rock_placed");
	// The rock: the largest change of the scene, a few cells from the player.
	const box rock = largest_change(before, placed, 0, 50, 960, 690);
	ASSERT_GT(rock.w, 8) << "no rock drawn";
	EXPECT_LT(rock.w, 200) << rock.text();
	xdotool(x, "mousemove " + std::to_string(rock.cx()) + " " + std::to_string(rock.cy()));
	settle(1500);
	xdotool(x, "click 1");

	ASSERT_TRUE(server.wait_for_mark("harvested", stage_timeout_s)) << server.finish(1) << client_report();
	xdotool(x, "mousemove 900 690");
	settle(3000);
	const std::string removed = screenshot(x, "rock_removed");
	EXPECT_LT(changed_pixels(before, removed, rock.x, rock.y, rock.x + rock.w, rock.y + rock.h), rock.w * rock.h / 4)
		<< "the rock stayed " << rock.text();

	// The map before the mark.
	xdotool(x, "key Tab");
	settle(2000);
	const std::string map_before = screenshot(x, "map_before_npc_mark");
	xdotool(x, "key Tab");
	settle(1000);
	xdotool(x, "type 'le garde'");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("dialogue", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	// The name menu over the name at the bottom of the dialogue; its
	// second line, twice. (A menu takes the line its last frame lit: the
	// pointer rests on it before the click, as a player's does.)
	for (int time = 0; time < 2; time++) {
		xdotool(x, "mousemove 308 228 click 3");
		settle(1500);
		xdotool(x, "mousemove 338 262");
		settle(1000);
		if (time == 0)
			screenshot(x, "dialogue_name_menu");
		xdotool(x, "click 1");
		settle(1500);
	}
	const std::string marks = qvtest::read_file(profile_file(demo_marks_file));
	EXPECT_EQ("200 170|255,255,255| Garde Aubin (pnj)\n", marks);
	// On the map: the white label from the player's blue cross (the
	// player stands on the marked cell), not there before.
	xdotool(x, "mousemove 900 690");
	xdotool(x, "key Tab");
	settle(2000);
	const std::string map_after = screenshot(x, "map_npc_mark");
	const box cross = ink_box(map_after, 160, 0, 800, 718, 0, 0, 1, 0.3);
	ASSERT_GT(cross.w, 1) << "no player on the map";
	// (The map's labels are small: some forty pixels of white letters.)
	const int label_x = cross.cx(), label_y = cross.cy();
	EXPECT_GT(letter_pixels(map_after, label_x, label_y - 6, label_x + 80, label_y + 10),
		  letter_pixels(map_before, label_x, label_y - 6, label_x + 80, label_y + 10) + 15)
		<< "no mark label at " << label_x << "," << label_y;
	xdotool(x, "key Tab");
	settle(1000);
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace

namespace
{

// The effects scenario as a player sees it (tools/scenarios/effects.json):
// the village's map effects, the guard's spells on the player, a summoning,
// the wolf's shield aura and its blood, the knight's enchanted sword and
// staff, a bag's sparks and the campfire of the F9 key; then "#quit" with
// every effect alive, and no GL call once SDL has quit (counted from
// outside by the preloaded frame counter). The same run with eye candy off
// draws the campfire's place darker.
class DemoEffects : public DemoSession
{
protected:
	void SetUp() override
	{
		DemoSession::SetUp();
		write_options(1);
	}
	void write_options(int eye_candy)
	{
		eye_candy_ = eye_candy;
		// Below 5 frames a second for 10 s (a loaded machine) the client
		// would switch eye candy off by itself: the fire is judged as
		// the option says.
		const std::string ini = "#language = \"fr\"\n#autoupdate = 0\n#video_mode = 6\n#enable_blood = 1\n"
					"#no_adjust_shadows = 1\n#use_eye_candy = " + std::to_string(eye_candy) + "\n";
		qvtest::write_file(data_.file("vd.ini"), ini);
		if (qvtest::path_exists(profile_file("vd.ini")))
			qvtest::write_file(profile_file("vd.ini"), ini);
	}
	std::string counter_file() const { return frames_.path(); }
	pid_t start_counted(const std::string &display) { return start_on(display); }
	static std::string fire_crop()
	{
		return std::to_string(fire_x1 - fire_x0) + "x" + std::to_string(fire_y1 - fire_y0) + "+" +
		       std::to_string(fire_x0) + "+" + std::to_string(fire_y0);
	}
	// Bright pixels round the player's feet (grey level above 0.6): the
	// lit part of the place, which the fire's smoke does not count against.
	static int bright_pixels(const std::string &png)
	{
		std::string out = qvtest::run_output("convert " + png + " -crop " + fire_crop() +
						     " +repage -colorspace Gray -fx 'u>0.6 ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? -1 : atoi(out.c_str());
	}
	// Pixels there in the colours of flames: light, and red well above blue.
	static int flame_pixels(const std::string &png)
	{
		std::string out = qvtest::run_output("convert " + png + " -crop " + fire_crop() +
						     " +repage -fx '(r>0.7 && r>b+0.3) ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? -1 : atoi(out.c_str());
	}

	// The village's campfire as the night scenario shows it (the camera on
	// the player 2.5 units south of it, drawn back by zoom_steps): its
	// flames in this box; a house wall left of it and the ground below it
	// on the screen in the two boxes below, clear of the flames and their
	// glow bed.
	static constexpr int village_fire_x0 = 260, village_fire_y0 = 180, village_fire_x1 = 340, village_fire_y1 = 390;
	static constexpr int village_flames_high = 1500;
	static int village_flame_pixels(const std::string &png)
	{
		const std::string crop = std::to_string(village_fire_x1 - village_fire_x0) + "x" +
					 std::to_string(village_fire_y1 - village_fire_y0) + "+" + std::to_string(village_fire_x0) +
					 "+" + std::to_string(village_fire_y0);
		std::string out = qvtest::run_output("convert " + png + " -crop " + crop +
						     " +repage -fx '(r>0.7 && r>b+0.3) ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? -1 : atoi(out.c_str());
	}
	// Mean red minus mean blue (0..1 scale) over the wall and the ground
	// boxes: what a warm light adds and the bluish night does not.
	static double warmth_beside_village_fire(const std::string &png)
	{
		double sum = 0.0;
		for (const char *crop : {"80x80+120+330", "100x60+250+430"}) {
			std::string out = qvtest::run_output("convert " + png + " -crop " + crop +
							     " +repage -format '%[fx:mean.r-mean.b]' info:");
			if (out.empty())
				return -1.0;
			sum += atof(out.c_str());
		}
		return sum / 2.0;
	}

	// One run of the scenario up to the campfire lit with F9; the screens
	// are saved with the prefix. Returns the campfire's screen, empty when
	// a stage was not reached.
	std::string play_until_campfire(const qvtest::PrivateDisplay &display, qvtest::ScriptedServer &server,
					const std::string &prefix, bool every_stage, pid_t *client)
	{
		const std::string &x = display.name();
		// The list as delivered: the player's copy of an earlier run goes.
		write_server_list(server.port(), "Scripted effects server");
		unlink((home_.path() + "/Valdrune/servers.lst").c_str());
		*client = start_counted(x);
		if (!server.wait_for_mark("opening", stage_timeout_s))
			return "";
		type_login(x);
		if (!server.wait_for_mark("in_game", stage_timeout_s))
			return "";
		// The camera drawn back with the mouse wheel, to see the square.
		settle(2000);
		for (int i = 0; i < zoom_steps; i++)
			xdotool(x, "mousemove 480 200 click 5");
		if (every_stage) {
			for (const char *stage : {"effects_village", "effects_lake", "effects_spell", "effects_self_magic", "effects_harvesting",
						  "effects_summon", "effects_aura", "effects_sword", "effects_staff", "effects_bag"}) {
				if (!server.wait_for_mark(stage, stage_timeout_s))
					return "";
				screenshot(x, prefix + std::string(stage).substr(8));
			}
		}
		if (!server.wait_for_mark("serving", 300))
			return "";
		settle(1000);
		// The spells and summons before burn out by the effect engine's
		// steps too: on slow frames they still light the player's place
		// for a while, so the picture before the fire waits for it dark.
		const std::string before = screenshot_until(x, prefix + "before_campfire", [](const std::string &png) {
			return bright_pixels(png) < 50 && flame_pixels(png) < 50;
		});
		xdotool(x, "mousemove 480 200 key F9");
		settle(3000);
		if (!eye_candy_)
			return screenshot(x, prefix + "campfire");
		// The fire grows by the effect engine's steps, which slow frames
		// keep short: the picture is taken again until it burns.
		const int lit = bright_pixels(before), flames = flame_pixels(before);
		return screenshot_until(x, prefix + "campfire", [&](const std::string &png) {
			return bright_pixels(png) > lit + 50 && flame_pixels(png) > flames + 50;
		});
	}
	// The rectangle round the player's feet, where F9 lights the fire: a
	// little below the middle of the 3D view (960 x 719 beside the HUD), the
	// camera drawn back by zoom_steps.
	static constexpr int fire_x0 = 440, fire_y0 = 370, fire_x1 = 520, fire_y1 = 450;
	static constexpr int zoom_steps = 5;
	int eye_candy_ = 1;
};

TEST_F(DemoEffects, TheVillageSpellsSummonsAurasAndWeaponsAreDrawnAndQuitLeavesNoGlCallAfterSdl)
{
	int lit = -1;
	int flames = -1;
	{
		qvtest::PrivateDisplay display;
		ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
		qvtest::ScriptedServer server(qvtest::scenario_file, QV_SOURCE_DIR "/tools/scenarios/effects.json", 60);
		ASSERT_NE(0, server.port());
		pid_t client = -1;
		const std::string fire = play_until_campfire(display, server, "demo_effects_", true, &client);
		ASSERT_FALSE(fire.empty()) << server.finish(1) << client_report();
		const std::string shots = QV_BUILD_DIR "/screens/demo_effects_";
		// Something moves between the stages: each screen differs from the
		// village's in the 3D view.
		const std::string village = shots + "village.png";
		EXPECT_GT(spread(village), 0.05) << "the village is one flat colour";
		for (const char *stage : {"lake", "spell", "summon", "aura", "staff"})
			EXPECT_GT(changed_pixels(village, shots + stage + ".png", 0, 0, 960, 719), 500) << stage;
		lit = bright_pixels(fire);
		flames = flame_pixels(fire);
		EXPECT_GT(lit, bright_pixels(shots + "before_campfire.png") + 50) << "F9 lit no fire";
		EXPECT_GT(flames, flame_pixels(shots + "before_campfire.png") + 50) << "F9 lit no fire";

		// Quit with every effect alive: a clean exit, the engine's teardown
		// before SDL quits and no GL call after.
		const std::string &x = display.name();
		xdotool(x, "type '#quit'");
		xdotool(x, "key Return");
		EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
		EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
		const std::string figures = qvtest::read_file(counter_file());
		EXPECT_NE(std::string::npos, figures.find(" quit 1 gl_after_quit 0")) << figures << child_stderr();
		const std::string all_logs = logs();
		EXPECT_NE(std::string::npos, all_logs.find("Client closed"));
		// The engine reports nothing, and every frame the scenario sent was
		// taken.
		EXPECT_EQ(std::string::npos, all_logs.find("eye_candy")) << all_logs;
		EXPECT_EQ(std::string::npos, all_logs.find("Illegal")) << all_logs;
		EXPECT_EQ(std::string::npos, all_logs.find("too short")) << all_logs;
	}
	// The same run with eye candy off: the fire's place stays dark.
	write_options(0);
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::ScriptedServer server(qvtest::scenario_file, QV_SOURCE_DIR "/tools/scenarios/effects.json", 60);
	pid_t client = -1;
	const std::string dark = play_until_campfire(display, server, "demo_effects_off_", false, &client);
	ASSERT_FALSE(dark.empty()) << server.finish(1) << client_report();
	EXPECT_GT(lit, bright_pixels(dark) + 50) << "the campfire's place is no brighter with eye candy on";
	EXPECT_GT(flames, flame_pixels(dark) + 50) << "flames with eye candy off";
	xdotool(display.name(), "type '#quit'");
	xdotool(display.name(), "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

// At night the village's campfire lights a house wall and the ground beside
// it through the GL lights the effect engine borrows: there the picture is
// warmer (more red against blue) with eye candy on than off, where without
// those lights it is the same. The places lie outside the flames and their
// glow bed. (The engine's lights are faint: a few hundredths.)
TEST_F(DemoEffects, AtNightTheCampfireLightsTheWallAndTheGroundAroundIt)
{
	double warmth[2] = {-1.0, -1.0};
	for (int eye_candy : {1, 0}) {
		write_options(eye_candy);
		const std::string prefix = eye_candy ? "night_fire" : "night_fire_off";
		qvtest::PrivateDisplay display;
		ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
		qvtest::ScriptedServer server(qvtest::scenario_file, QV_SOURCE_DIR "/tools/scenarios/night_fire.json", 60);
		ASSERT_NE(0, server.port());
		const std::string &x = display.name();
		write_server_list(server.port(), "Scripted night server");
		unlink((home_.path() + "/Valdrune/servers.lst").c_str());
		pid_t client = start_counted(x);
		ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
		type_login(x);
		ASSERT_TRUE(server.wait_for_mark("serving", stage_timeout_s)) << server.finish(1) << client_report();
		settle(2000);
		for (int i = 0; i < zoom_steps; i++)
			xdotool(x, "mousemove 480 200 click 5");
		settle(3000);
		std::string night;
		if (eye_candy) {
			// The fire grows by the effect engine's steps, its lights fade
			// in: the picture is taken again until it burns high.
			night = screenshot_until(x, prefix, [](const std::string &png) {
				return village_flame_pixels(png) > village_flames_high;
			});
		} else {
			night = screenshot(x, prefix);
		}
		warmth[eye_candy] = warmth_beside_village_fire(night);
		xdotool(x, "type '#quit'");
		xdotool(x, "key Return");
		EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
		EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
	}
	ASSERT_GT(warmth[0], -1.0);
	EXPECT_GT(warmth[1], warmth[0] + 0.005) << "beside the fire, red above blue: " << warmth[1] << " lit, "
						 << warmth[0] << " without eye candy";
}

} // namespace
