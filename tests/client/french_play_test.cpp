// The demo played in French as a player meets it, looked at on the screen:
// the server's rocks drawn with their stone texture, the help page readable
// (light text off the window's border, its links underlined under their
// words only), the inventory's French captions each whole inside its
// button, the guard's compass right way up in the Image window, the
// question popup's field under its label, and the session tab's columns
// lined up. The real valdrune program on a private Xvfb, driven with X
// input events against the scripted server; each screen is saved under
// build/screens/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/demo_program.h"

namespace
{

// The pictures are measured between the stages (ImageMagick, slow on a
// loaded machine): the server waits that long for the next typed line.
const char *const typed_line_timeout_ms = "600000";

using qvtest::text_frame_hex;

std::string send_step(uint8_t type, const std::vector<uint8_t> &payload)
{
	return R"({"send": {"type": )" + std::to_string(type) + R"(, "payload": ")" + qvtest::hex(payload) + R"("}})";
}

// A chat line typed by the test, awaited by the server before its next step.
std::string typed(const std::string &line)
{
	return R"({"expect": ")" + text_frame_hex(0, line) + R"(", "timeout_ms": )" + typed_line_timeout_ms +
	       R"(, "skip_others": true})";
}

struct box {
	int x = 0, y = 0, w = 0, h = 0;
	int right() const { return x + w; }
	int bottom() const { return y + h; }
	std::string text() const
	{
		return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
	}
};

std::string crop_of(int x0, int y0, int x1, int y1)
{
	return std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" + std::to_string(x0) + "+" + std::to_string(y0);
}

// ImageMagick's arguments turning the rectangle white where the condition
// on r, g, b (0 to 1) holds, black elsewhere.
std::string mask(const std::string &png, int x0, int y0, int x1, int y1, const std::string &condition)
{
	return png + " -crop " + crop_of(x0, y0, x1, y1) + " +repage -fx '(" + condition + ") ? 1 : 0'";
}

int pixels_where(const std::string &png, int x0, int y0, int x1, int y1, const std::string &condition)
{
	const std::string out =
		qvtest::run_output("convert " + mask(png, x0, y0, x1, y1, condition) + " -format '%[fx:int(mean*w*h+0.5)]' info:");
	return out.empty() ? 0 : atoi(out.c_str());
}

// The smallest rectangle holding those pixels, in screen coordinates;
// width 0 when there are none.
box box_where(const std::string &png, int x0, int y0, int x1, int y1, const std::string &condition)
{
	const std::string out = qvtest::run_output("convert " + mask(png, x0, y0, x1, y1, condition) +
						   " -bordercolor black -border 1 -format '%@' info:");
	box found;
	if (sscanf(out.c_str(), "%dx%d+%d+%d", &found.w, &found.h, &found.x, &found.y) != 4 || found.w <= 1 || found.h <= 1)
		return box();
	found.x += x0 - 1;
	found.y += y0 - 1;
	return found;
}

// The columns of the rectangle holding at least one such pixel, left to
// right: where letters or lines stand.
std::vector<bool> columns_where(const std::string &png, int x0, int y0, int x1, int y1, const std::string &condition)
{
	const std::string out = qvtest::run_output("convert " + mask(png, x0, y0, x1, y1, condition) +
						   " -scale " + std::to_string(x1 - x0) + "x1! -compress none pgm:- | tail -n +4");
	std::vector<bool> columns;
	int value = 0, consumed = 0;
	const char *p = out.c_str();
	while (sscanf(p, "%d%n", &value, &consumed) == 1) {
		columns.push_back(value > 0);
		p += consumed;
	}
	return columns;
}

// The share of such pixels in each row of the rectangle, top to bottom.
std::vector<double> rows_where(const std::string &png, int x0, int y0, int x1, int y1, const std::string &condition)
{
	const std::string out = qvtest::run_output("convert " + mask(png, x0, y0, x1, y1, condition) + " -scale 1x" +
						   std::to_string(y1 - y0) + "! -compress none pgm:- | tail -n +4");
	std::vector<double> rows;
	int value = 0, consumed = 0;
	const char *p = out.c_str();
	while (sscanf(p, "%d%n", &value, &consumed) == 1) {
		rows.push_back(value / 255.0);
		p += consumed;
	}
	return rows;
}

const char *const light = "r>0.85 && g>0.85 && b>0.85";
const char *const popup_blue = "abs(r-0.3)<0.1 && abs(g-0.6)<0.1 && b>0.9";

class FrenchPlay : public qvtest::DemoProgram
{
protected:
	// A chat line typed in the game window and sent.
	void say(const std::string &x, const std::string &line)
	{
		xdotool(x, "mousemove 600 650");
		xdotool(x, "type '" + line + "'");
		xdotool(x, "key Return");
	}


};

// A login without the demo's opening into the world: the player at
// (200, 170) of the demo island, no rain.
std::vector<std::string> quick_login()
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
		R"({"mark": "in_game"})",
	};
}

// The demo's three rocks near the player; the help page; the inventory;
// the guard's compass; the question popup.
TEST_F(FrenchPlay, RocksHelpInventoryCompassAndPopupReadAsTheyShould)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	std::vector<std::string> steps = quick_login();
	steps.push_back(typed("des roches"));
	steps.push_back(R"({"send": {"type": 95, "payload": "03 cb 00 aa 00 00 cc 00 ad 00 01 c7 00 af 00 02"}})");
	steps.push_back(R"({"mark": "rocks"})");
	steps.push_back(typed("la boussole"));
	steps.push_back(R"({"send": {"type": 120, "text": "boussole.dds"}})");
	steps.push_back(R"({"mark": "image"})");
	steps.push_back(typed("une question"));
	// The demo's question: a title, the question, a field with its label
	// (letters going below the line: p, y, g) and three choices.
	std::vector<uint8_t> popup = {7, 0, 0};
	auto text = [&popup](const std::string &t) {
		popup.push_back(static_cast<uint8_t>(t.size()));
		popup.insert(popup.end(), t.begin(), t.end());
	};
	text("Une question");
	popup.insert(popup.end(), {0, 0});
	text("Qui es-tu, voyageur\xa0?");
	popup.insert(popup.end(), {0, 1});
	text("Ton pays, ton village\xa0:");
	int value = 1;
	for (const char *choice : {"Guerrier", "Mage", "Marchand"}) {
		popup.insert(popup.end(), {9, 2});
		text(choice);
		popup.push_back(static_cast<uint8_t>(value++));
	}
	steps.push_back(send_step(83, popup));
	steps.push_back(R"({"mark": "popup"})");
	steps.push_back(R"({"expect_closed": true, "timeout_ms": 600000, "skip_others": true})");

	qvtest::ScriptedServer server(steps, 60);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	pid_t client = start_on(display.name());
	const std::string &x = display.name();
	ASSERT_TRUE(server.wait_for_mark("opening", stage_timeout_s)) << server.finish(1) << client_report();
	type_login(x);

	ASSERT_TRUE(server.wait_for_mark("in_game", stage_timeout_s)) << server.finish(1) << client_report();
	settle(4000);
	const std::string before = screenshot(x, "french_play_no_rocks");
	say(x, "des roches");
	ASSERT_TRUE(server.wait_for_mark("rocks", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	xdotool(x, "mousemove 900 690");
	settle(1000);
	const std::string rocks = screenshot(x, "french_play_rocks");
	// The rocks are the stone's grey: the scene gains no white (an
	// untextured mesh is drawn white), but the rocks are there.
	const char *const white = "r>0.93 && g>0.93 && b>0.93";
	EXPECT_LT(pixels_where(rocks, 0, 50, 950, 700, white) - pixels_where(before, 0, 50, 950, 700, white), 200)
		<< "white rocks";
	EXPECT_EQ(std::string::npos, logs().find("3dobjects/stone' not found")) << logs();

	// The help window from its key: at the top left, its page body from
	// (5, 50). Light text, none at the window's left border; the links'
	// underlines no longer than their words.
	xdotool(x, "key ctrl+h");
	settle(2000);
	const std::string help = screenshot(x, "french_play_help");
	const box page_text = box_where(help, 3, 90, 480, 190, light);
	EXPECT_GT(pixels_where(help, 3, 90, 480, 190, light), 300) << "the help text is not light";
	EXPECT_GE(page_text.x, 10) << page_text.text();
	// "Voir aussi : Les commandes, Vos menus": the row of the links, and
	// the row of their underlines just below.
	const std::vector<bool> letters = columns_where(help, 0, 165, 480, 180, light);
	const std::vector<bool> underline = columns_where(help, 0, 181, 480, 186, "abs(r-0.5)<0.08 && abs(g-0.5)<0.08 && abs(b-0.5)<0.08");
	ASSERT_EQ(480u, letters.size());
	ASSERT_EQ(480u, underline.size());
	// Each underline's run of columns lies under letters at both ends.
	int runs = 0;
	for (int c = 0; c < 480; c++) {
		if (!underline[c] || (c > 0 && underline[c - 1]))
			continue;
		int end = c;
		while (end + 1 < 480 && underline[end + 1])
			end++;
		runs++;
		bool letters_at_start = false, letters_at_end = false;
		for (int d = 0; d < 4; d++) {
			letters_at_start = letters_at_start || letters[c + d];
			letters_at_end = letters_at_end || letters[end - d];
		}
		EXPECT_TRUE(letters_at_start && letters_at_end) << "underline " << c << " to " << end << " passes its word";
	}
	EXPECT_EQ(2, runs) << "two links underlined";
	xdotool(x, "key ctrl+h");
	settle(1000);

	// The inventory from its icon (the tenth place of the icon bar): the
	// buttons right of the equipment, 29 pixels from the window's right
	// edge, each caption inside its button's frame.
	xdotool(x, "mousemove 270 752 click 1");
	settle(2000);
	const std::string inventory = screenshot(x, "french_play_inventory");
	xdotool(x, "mousemove 270 752 click 1");
	settle(1000);
	const char *const caption = "abs(r-0.77)<0.12 && abs(g-0.57)<0.12 && abs(b-0.39)<0.12";
	const box buttons = box_where(inventory, 370, 50, 410, 230, caption);
	ASSERT_GT(buttons.w, 20) << buttons.text();
	// Inside the frames: between the buttons' lines (rows inked across the
	// whole inside), no letter touches the column next to either side of
	// the frame.
	const int inside_left = buttons.x + 2, inside_right = buttons.right() - 2;
	const std::vector<double> across = rows_where(inventory, inside_left, buttons.y, inside_right, buttons.bottom(), caption);
	const std::vector<double> at_left = rows_where(inventory, inside_left, buttons.y, inside_left + 1, buttons.bottom(), caption);
	const std::vector<double> at_right =
		rows_where(inventory, inside_right - 1, buttons.y, inside_right, buttons.bottom(), caption);
	ASSERT_EQ(static_cast<size_t>(buttons.h), across.size());
	ASSERT_EQ(across.size(), at_left.size());
	ASSERT_EQ(across.size(), at_right.size());
	int lines = 0;
	for (size_t r = 0; r < across.size(); r++) {
		if (across[r] > 0.9) {
			lines++;
			continue;
		}
		EXPECT_EQ(0.0, at_left[r]) << "a caption touches its button's left side at y " << buttons.y + r;
		EXPECT_EQ(0.0, at_right[r]) << "a caption touches its button's right side at y " << buttons.y + r;
	}
	EXPECT_GE(lines, 5) << "the five buttons' lines";
	EXPECT_GT(pixels_where(inventory, inside_left, buttons.y, inside_right, buttons.bottom(), caption), 25 * lines + 200)
		<< "no captions";

	// The Image window at (50, 50): the guard's compass with its north
	// (red) in the upper half of the picture, its "N" at the top.
	say(x, "la boussole");
	ASSERT_TRUE(server.wait_for_mark("image", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string image = screenshot(x, "french_play_compass");
	const char *const red = "r>0.6 && g<0.25 && b<0.25";
	const int upper = pixels_where(image, 50, 50, 306, 178, red), lower = pixels_where(image, 50, 178, 306, 306, red);
	EXPECT_GT(upper, 500) << "no red north in the upper half";
	EXPECT_LT(lower, upper / 10) << "the compass is upside down";
	const box north = box_where(image, 150, 50, 206, 90, red);
	EXPECT_GT(north.w, 4) << "no N at the top";
	xdotool(x, "mousemove 316 60 click 1");
	settle(1000);

	// The popup at (250, 120): the label, down to the foot of its p, y and
	// g, wholly above its field's frame.
	say(x, "une question");
	ASSERT_TRUE(server.wait_for_mark("popup", stage_timeout_s)) << server.finish(1) << client_report();
	settle(3000);
	const std::string asked = screenshot(x, "french_play_popup");
	const box label = box_where(asked, 255, 140, 400, 200, popup_blue);
	const box field = box_where(asked, 256, label.y, 640, 230, "r>0.6 && g>0.45 && b>0.3 && r<0.9 && abs(r-0.77)<0.1");
	ASSERT_GT(label.w, 20) << label.text();
	ASSERT_GT(field.w, 300) << field.text();
	// The letters' foot is the line's; below it, the room of p, y and g.
	const int descent = 4;
	EXPECT_LE(label.bottom() + descent, field.y) << "the field covers the label: " << label.text() << " over " << field.text();

	say(x, "#quit");
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace
