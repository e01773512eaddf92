// Two things a player sees in the real valdrune program, on a private Xvfb
// display against the scripted server, driven with xdotool: with "Show
// Speech Bubbles" switched on by its key (alt-o), the crow's local line
// shows as a white bubble over it in the 3D view; and the hide-all key
// (alt-d) hides the guard's dialogue window, which the next press does not
// bring back. The screens are saved under build/screens/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/demo_program.h"

namespace
{

using qvtest::text_frame_hex;

std::string send_step(uint8_t type, const std::vector<uint8_t> &payload)
{
	return R"({"send": {"type": )" + std::to_string(type) + R"(, "payload": ")" + qvtest::hex(payload) + R"("}})";
}

std::vector<uint8_t> bytes_of(const std::string &text)
{
	return std::vector<uint8_t>(text.begin(), text.end());
}

// A login without the demo's opening into the island, the player at
// (200, 170), Garde Aubin and the crow Corneille beside him.
std::vector<std::string> login_into_island()
{
	return {
		R"({"accept": true, "timeout_ms": 120000})",
		R"({"ignore": [14, 60]})",
		R"({"expect": {"type": 10}, "timeout_ms": 120000})",
		R"({"expect": {"type": 9}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"mark": "opening"})",
		R"({"expect": ")" + text_frame_hex(140, std::string("Testeur secret") + '\0') + R"(", "timeout_ms": 120000})",
		R"({"send": {"type": 250}})",
		R"({"send": {"type": 3, "payload": "0100"}})",
		R"({"send": {"type": 7, "payload": "00", "text": "maps/demo.qvm\u0000"}})",
		R"({"send": {"type": 5, "payload": "7800"}})",
		R"({"send": {"type": 1, "payload": "01 00 c8 00 aa 00 00 00 00 00 01 00 64 00 64 00 01 {login_name} 00 00 40"}})",
		R"({"send": {"type": 1, "payload": "02 00 c6 00 b0 00 00 00 b4 00 01 00 64 00 64 00 02 47 61 72 64 65 20 41 75 62 69 6e 00 00 40"}})",
		R"({"send": {"type": 1, "payload": "04 00 cb 00 ab 00 00 00 0e 01 03 00 0a 00 0a 00 00 43 6f 72 6e 65 69 6c 6c 65 00 00 40"}})",
		R"({"mark": "in_game"})",
	};
}

class SpeechAndHide : public qvtest::DemoProgram
{
protected:
	// Pixels of the rectangle for which the ImageMagick test holds.
	static int pixels_where(const std::string &png, const std::string &test, int x0, int y0, int x1, int y1)
	{
		const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
					 std::to_string(x0) + "+" + std::to_string(y0);
		std::string out = qvtest::run_output("convert " + png + " -crop " + crop + " +repage -fx '(" + test +
						     ") ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:");
		return out.empty() ? 0 : atoi(out.c_str());
	}

	// Screenshots, each after a new frame, until the condition holds of
	// one, at most max_seconds (at least one is taken); the last one's
	// path (or "" when it never held).
	std::string screen_where(const std::string &display, const std::string &name,
				 const std::function<bool(const std::string &)> &holds, int max_seconds)
	{
		std::string found;
		qvtest::await(name + " as expected", max_seconds, [&](std::string &seen) {
			const std::string png = screenshot(display, name);
			seen = png;
			if (holds(png))
				found = png;
			return !found.empty();
		});
		return found;
	}

	std::string client_report() const override
	{
		return "\n-- client stderr:\n" + child_stderr() + "\n-- client logs:\n" + logs() + "\n-- chat logs:\n" +
		       qvtest::run_output("find " + home_.path() + " -name 'chat_log_*' -exec cat {} +");
	}

	// Pixels that differ clearly between two pictures.
	static int changed_pixels(const std::string &a, const std::string &b)
	{
		std::string out = qvtest::run_output("compare -metric AE -fuzz 10% " + a + " " + b + " null: 2>&1");
		return out.empty() ? 0 : atoi(out.c_str());
	}

	// From the opening screen (drawn: not one colour) a key leads to the
	// login window (another screen), where the player types.
	void type_login(const std::string &x)
	{
		const std::string opening = screen_where(x, "speech_opening", [](const std::string &png) {
			return pixels_where(png, "r>0.3 || g>0.3 || b>0.3", 0, 0, 1024, 768) > 10000;
		}, stage_timeout_s);
		ASSERT_NE("", opening) << "no opening screen";
		xdotool(x, "mousemove 512 384 key Return");
		ASSERT_NE("", screen_where(x, "speech_login", [&](const std::string &png) {
			return changed_pixels(opening, png) > 20000;
		}, stage_timeout_s)) << "no login window";
		xdotool(x, "mousemove 480 285 click 1");
		xdotool(x, "type Testeur");
		xdotool(x, "key Tab");
		xdotool(x, "type secret");
		xdotool(x, "key Return");
	}
};

// Over the crow at the demo camera's start, under the first chat lines:
// where its bubble shows.
const int view_x0 = 380, view_y0 = 90, view_x1 = 760, view_y1 = 300;
const char bubble_white[] = "r>0.85 && g>0.85 && b>0.85";
// A creature's name is yellow.
const char name_yellow[] = "r>0.8 && g>0.8 && b<0.3";

TEST_F(SpeechAndHide, ACreaturesLocalLineShowsAsABubbleOverIt)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = login_into_island();
	// The player asks; the crow answers in local chat.
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "Corneille ?") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"send": {"type": 0, "payload": "00", "text": "\u0085Corneille: \u0085Croa ! Croa ! Les corbeaux veillent sur l'\u00eele depuis toujours, du port au verger, et rien n'\u00e9chappe \u00e0 leurs yeux noirs. Croa !"}})");
	steps.push_back(R"({"mark": "spoken"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	// The island drawn with the crow's name over it.
	const std::string before = screen_where(x, "speech_bubble_before", [](const std::string &png) {
		return pixels_where(png, name_yellow, view_x0, view_y0, view_x1, view_y1) > 30;
	}, stage_timeout_s);
	ASSERT_NE("", before) << client_report();
	const int white_before = pixels_where(before, bubble_white, view_x0, view_y0, view_x1, view_y1);
	xdotool(x, "mousemove 600 400 key alt+o");
	xdotool(x, "type 'Corneille ?'");
	xdotool(x, "key Return");

	ASSERT_TRUE(server.wait_for_mark("spoken", stage_timeout_s)) << server.finish(1) << client_report();
	// The bubble lives 200 ms a character (some 30 s for this line).
	const std::string bubble = screen_where(x, "speech_bubble", [&](const std::string &png) {
		return pixels_where(png, bubble_white, view_x0, view_y0, view_x1, view_y1) > white_before + 400;
	}, stage_timeout_s);
	EXPECT_NE("", bubble) << "no bubble over the crow" << client_report();

	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

TEST_F(SpeechAndHide, TheHideAllKeyHidesTheDialogueForGood)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = login_into_island();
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
	steps.push_back(R"({"expect": ")" + text_frame_hex(0, "fini") + R"(", "timeout_ms": 120000, "skip_others": true})");
	steps.push_back(R"({"mark": "typed"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 120000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("dialogue", stage_timeout_s)) << server.finish(1) << client_report();
	// The answers in yellow under the guard's text.
	const char yellow[] = "r>0.8 && g>0.8 && b<0.3";
	const auto answers = [&](const std::string &png) { return pixels_where(png, yellow, 5, 130, 300, 155); };
	const std::string open = screen_where(x, "hide_all_dialogue", [&](const std::string &png) {
		return answers(png) > 20;
	}, stage_timeout_s);
	ASSERT_NE("", open) << "no dialogue" << client_report();
	xdotool(x, "mousemove 600 400 key alt+d");
	const std::string hidden = screen_where(x, "hide_all_hidden", [&](const std::string &png) {
		return answers(png) == 0;
	}, stage_timeout_s);
	EXPECT_NE("", hidden) << "the dialogue stayed open";
	// The next press restores what it hid: not the dialogue. The line
	// typed after it reached the server once the key was handled; the
	// frames after that have no dialogue either.
	xdotool(x, "key alt+d");
	xdotool(x, "type fini");
	xdotool(x, "key Return");
	ASSERT_TRUE(server.wait_for_mark("typed", stage_timeout_s)) << server.finish(1) << client_report();
	EXPECT_EQ("", screen_where(x, "hide_all_again", [&](const std::string &png) {
		return answers(png) > 0;
	}, 3)) << "the dialogue came back";

	xdotool(x, "type '#quit'");
	xdotool(x, "key Return");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace
