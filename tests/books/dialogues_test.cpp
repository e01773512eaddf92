// The NPC dialogue as the player meets it: the responses read from the
// server's list (cut texts, a record past the payload, the 41st ignored),
// their two layouts, answering by click and by key, the history and
// "[repeat]", the close notice by the server's port, the copied text, the
// map mark of the name menu, and the window drawn with its portrait.
#include <cstring>
#include <string>
#include <vector>

#include "books/dialogues.h"
#include "chat/commands.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "gui/qvwindows.h"
#include "gui/window_fixture.h"
#include "hud/hud_support.h"
#include "render/textures.h"
#include "support/test_support.h"
#include "world/mapmarks.h"

namespace
{

typedef std::vector<uint8_t> bytes;

struct response {
	std::string text;
	uint32_t id;
	uint16_t npc;
};

bytes response_list(const std::vector<response> &responses)
{
	bytes p;
	for (const response &r : responses) {
		const int n = static_cast<int>(r.text.size()) + 1;
		p.push_back(n & 0xff);
		p.push_back(n >> 8);
		p.insert(p.end(), r.text.begin(), r.text.end());
		p.push_back(0);
		for (int i = 0; i < 4; i++)
			p.push_back((r.id >> (8 * i)) & 0xff);
		p.push_back(r.npc & 0xff);
		p.push_back(r.npc >> 8);
	}
	return p;
}

void read_list(const bytes &p)
{
	read_npc_responses(p.data(), static_cast<int>(p.size()));
}

hudtest::bytes answer(uint16_t npc, uint32_t id)
{
	return {RESPOND_TO_NPC,
		static_cast<uint8_t>(npc & 0xff),
		static_cast<uint8_t>(npc >> 8),
		static_cast<uint8_t>(id & 0xff),
		static_cast<uint8_t>((id >> 8) & 0xff),
		static_cast<uint8_t>((id >> 16) & 0xff),
		static_cast<uint8_t>(id >> 24)};
}

class Dialogue : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		hudtest::start_sending();
		dialogue_win = -1;
		dialogue_npc_id = -1;
		memset(&dialogue_answers, 0, sizeof(dialogue_answers));
		use_keypress_dialog_boxes = use_full_dialogue_window = 0;
		dialogue_copy_excludes_responses = dialogue_copy_excludes_newlines = 0;
		safe_strncpy(npc_name, "Garde Aubin", sizeof(npc_name));
		safe_strncpy(dialogue_string, "\x85" "Bonjour, voyageur.\nQue veux-tu ?", sizeof(dialogue_string));
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		wintest::Gui::TearDown();
	}
	// What the dialogue sent (the window manager's keep-alive left out).
	static std::vector<hudtest::bytes> sent()
	{
		std::vector<hudtest::bytes> out;
		for (const hudtest::bytes &m : hudtest::sent_messages())
			if (m[0] != SERVER_PING)
				out.push_back(m);
		hudtest::start_sending();
		return out;
	}
	static void open_with(const std::vector<response> &responses)
	{
		show_dialogue_window();
		read_list(response_list(responses));
		wintest::draw_all();
	}
	// A click at window coordinates, after the pointer was moved there.
	static int click_at(int x, int y, uint32_t flags = QV_MOUSE_LEFT)
	{
		window_record *w = get_window_record(dialogue_win);
		mouseover_window(dialogue_win, w->screen_x + x, w->screen_y + y);
		return click_in_windows(w->screen_x + x, w->screen_y + y, flags);
	}
	static int key(uint32_t k, uint32_t unicode, int x = 10, int y = 10)
	{
		window_record *w = get_window_record(dialogue_win);
		return w->on_keypress(w, x, y, k, unicode);
	}
};

TEST_F(Dialogue, ResponsesReadAndLaidOut)
{
	const std::string long_text(300, 'r');
	bytes p = response_list({{"Oui", 1, 2}, {long_text, 2, 2}, {"Non", 3, 2}});
	// A fourth record whose length runs past the payload ends the list.
	p.push_back(50);
	p.push_back(0);
	p.push_back('x');
	read_list(p);
	EXPECT_STREQ("Oui", dialogue_responses[0].text);
	EXPECT_EQ(199u, strlen(dialogue_responses[1].text));
	EXPECT_EQ(2u, dialogue_responses[1].response_id);
	EXPECT_EQ(3u, dialogue_responses[2].response_id);
	EXPECT_EQ(2, dialogue_responses[2].npc_id);
	EXPECT_EQ(0, dialogue_responses[3].in_use);
	// Layouts of 8-pixel characters: "Oui" takes 4 with its terminator.
	EXPECT_EQ(0, dialogue_responses[0].numbered.x);
	EXPECT_EQ(8 * 7, dialogue_responses[0].numbered.width);
	EXPECT_EQ(8 * 4, dialogue_responses[0].plain.width);
	// The long one does not fit after it: a row of its own.
	EXPECT_EQ(15, dialogue_responses[1].plain.y);
	EXPECT_EQ(0, dialogue_responses[1].plain.x);
	EXPECT_EQ(30, dialogue_responses[2].plain.y);

	std::vector<response> many;
	for (int i = 0; i < 41; i++)
		many.push_back({"a", static_cast<uint32_t>(i), 2});
	read_list(response_list(many));
	int used = 0;
	for (const npc_response &r : dialogue_responses)
		used += r.in_use;
	EXPECT_EQ(40, used);
	// Responses 37 to 40 have no key: "a" and a terminator, 16 pixels.
	EXPECT_EQ(8 * 5, dialogue_responses[35].numbered.width);
	EXPECT_EQ(8 * 2, dialogue_responses[36].numbered.width);
}

TEST_F(Dialogue, TheCloseNoticeHangsOnThePort)
{
	struct {
		unsigned port;
		int wanted;
	} ports[] = {{3000, 1}, {1500, 1}, {1000, 1}, {3999, 1}, {2000, 0}, {2999, 0}, {4999, 0}, {999, 0}, {0, 0}};
	for (const auto &p : ports)
		EXPECT_EQ(p.wanted, dialogue_close_notice_wanted(p.port)) << p.port;
}

TEST_F(Dialogue, AnsweringClosingAndTheHistory)
{
	open_with({{"Bonjour", 10, 2}, {"Au revoir", 11, 2}});
	window_record *w = get_window_record(dialogue_win);
	ASSERT_NE(nullptr, w);
	EXPECT_STREQ("Dialogue", w->name);
	EXPECT_EQ(638, w->width);
	// "Bonjour" in the plain layout at (0, 0): its box from x 5, y 120.
	click_at(20, 125);
	EXPECT_EQ((std::vector<hudtest::bytes>{answer(2, 10)}), sent());
	EXPECT_EQ(1, dialogue_answers.active);
	click_at(8 * 10 + 20, 125);
	click_at(20, 125);
	EXPECT_EQ((std::vector<hudtest::bytes>{answer(2, 11), answer(2, 10)}), sent());
	// Already in the history: not added again, but "[repeat]" sends it.
	EXPECT_EQ(1, dialogue_answers.newest);
	EXPECT_EQ(10u, dialogue_answers.entries[dialogue_answers.current].response_id);
	const int copy_width = get_string_width(reinterpret_cast<const unsigned char *>(dialog_copy_str)) * 8 / 12;
	click_at(copy_width + 25, w->height - 8);
	EXPECT_EQ((std::vector<hudtest::bytes>{answer(2, 10)}), sent());
	// Another NPC's list clears the history.
	read_list(response_list({{"Oui", 1, 5}}));
	EXPECT_EQ(0, dialogue_answers.active);
	// "[close]" with the port deciding the notice.
	const unsigned saved_port = server_port;
	const int close_width = get_string_width(reinterpret_cast<const unsigned char *>(close_str)) * 8 / 12;
	server_port = 3000;
	click_at(w->width - close_width, w->height - 8);
	EXPECT_EQ(0, get_show_window(dialogue_win));
	// The notice names the NPC first answered in this window.
	EXPECT_EQ((std::vector<hudtest::bytes>{answer(2, 2147483647u)}), sent());
	EXPECT_EQ(-1, dialogue_npc_id);
	show_dialogue_window();
	server_port = 2000;
	click_at(w->width - close_width, w->height - 8);
	EXPECT_TRUE(sent().empty());
	server_port = saved_port;
}

TEST_F(Dialogue, KeysOnlyOverThePortraitUnlessAnywhere)
{
	open_with({{"Un", 1, 2}, {"Deux", 2, 2}});
	EXPECT_EQ(0, key('1', '1'));
	use_keypress_dialog_boxes = 1;
	EXPECT_EQ(0, key('1', '1', 200, 100));
	EXPECT_EQ(1, key('2', '2', 10, 10));
	EXPECT_EQ((std::vector<hudtest::bytes>{answer(2, 2)}), sent());
	EXPECT_EQ(0, key('3', '3', 10, 10)); // a free slot
	EXPECT_EQ(0, key('1' | KEY_MOD_CTRL, '1', 10, 10));
	use_full_dialogue_window = 1;
	EXPECT_EQ(1, key('1', '1', 300, 100));
	EXPECT_EQ((std::vector<hudtest::bytes>{answer(2, 1)}), sent());
	// Escape hides the window.
	EXPECT_EQ(1, key(27, 27));
	EXPECT_EQ(0, get_show_window(dialogue_win));
}

TEST_F(Dialogue, TheCopiedText)
{
	read_list(response_list({{"Oui", 1, 2}, {"Non", 2, 2}}));
	char text[3072];
	build_dialogue_copy(text, sizeof(text));
	EXPECT_STREQ("Bonjour, voyageur.\nQue veux-tu ?\n\n1) Oui\n2) Non\n", text);
	dialogue_copy_excludes_responses = 1;
	dialogue_copy_excludes_newlines = 1;
	build_dialogue_copy(text, sizeof(text));
	EXPECT_STREQ("Bonjour, voyageur.Que veux-tu ?", text);
}

TEST_F(Dialogue, TheWindowDrawn)
{
	npc_portrait = 8;
	open_with({{"Qui es-tu ?", 1, 2}, {"Je cherche la biblioth\xe8que.", 2, 2}, {"Adieu", 3, 2}});
	window_record *w = get_window_record(dialogue_win);
	mouseover_window(dialogue_win, w->screen_x + 20, w->screen_y + 125);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "dialogue"));
	// The cyan frame of the portrait, and the hovered response in orange.
	bool cyan = false, orange = false;
	for (int x = w->screen_x + 63; x <= w->screen_x + 68; x++)
		cyan = cyan || f.is(x, w->screen_y + 30, 0, 255, 255, 40);
	for (int y = w->screen_y + 120; y < w->screen_y + 135; y++)
		for (int x = w->screen_x + 5; x < w->screen_x + 60; x++)
			orange = orange || f.is(x, y, 255, 128, 0, 40);
	EXPECT_TRUE(cyan);
	EXPECT_TRUE(orange);
}

// The data's portrait sheet, as ImageMagick reads it: a 256 x 256 PNG of
// 4 x 4 different faces; in the dialogue the guard's portrait (number 8:
// column 0, row 2) fills the frame, a steel helmet above the face.
TEST_F(Dialogue, TheGuardsPortraitFromTheDataSheet)
{
	const std::string sheet = QV_DATA_DIR "/textures/portraits1.png";
	EXPECT_EQ("PNG 256x256", qvtest::run_output("identify -format '%m %wx%h' " + sheet));
	// Every cell differs from the next one (mean colours of the cells).
	std::string previous;
	for (int n = 0; n < 16; n++) {
		const std::string crop = "64x64+" + std::to_string(n % 4 * 64) + "+" + std::to_string(n / 4 * 64);
		const std::string mean = qvtest::run_output("convert " + sheet + " -crop " + crop +
							    " +repage -scale 1x1! -format '%[pixel:p{0,0}]' info:");
		EXPECT_NE(previous, mean) << "portrait " << n;
		previous = mean;
	}
	portraits_tex[1] = load_texture_cached("textures/portraits1.png", TEXTURE_INTERFACE);
	ASSERT_NE(0, portraits_tex[1]);
	npc_portrait = 8;
	open_with({{"Qui es-tu ?", 1, 2}});
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	portraits_tex[1] = 0;
	EXPECT_NE("", wintest::save_screen(f, "dialogue_portrait"));
	window_record *w = get_window_record(dialogue_win);
	const int x = w->screen_x, y = w->screen_y;
	// Helmet steel at the top, skin in the middle, the background's hue at
	// the corners (not the window's own fill).
	EXPECT_TRUE(f.is(x + 33, y + 20, 150, 156, 166, 24)) << f.describe(x + 33, y + 20);
	EXPECT_TRUE(f.is(x + 22, y + 36, 224, 178, 140, 24)) << f.describe(x + 22, y + 36);
	EXPECT_GT(wintest::count_colour(f, x + 1, y + 1, x + 65, y + 65, 224, 178, 140, 24), 400);
}

} // namespace
