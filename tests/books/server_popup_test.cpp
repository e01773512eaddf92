// The server's question popups as the player meets them: DISPLAY_POPUP
// payloads read into windows (widths, groups, a second popup of an open id
// ignored, payloads cut short or with a bad option type discarded), the
// answers the clicks and "Send" give back as POPUP_REPLY bytes, the close
// box, and a popup with a name field and radio choices drawn.
#include <cstring>
#include <string>
#include <vector>

#include "books/server_popup_fixture.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "support/main_log.h"

namespace
{

typedef std::vector<uint8_t> bytes;

struct option {
	int type, id;
	std::string text;
	int value;
};

bytes popup(int id, const std::string &title, int width, const std::string &text, const std::vector<option> &options)
{
	bytes p = {static_cast<uint8_t>(id & 0xff), static_cast<uint8_t>(id >> 8), 0, static_cast<uint8_t>(title.size())};
	p.insert(p.end(), title.begin(), title.end());
	p.push_back(width & 0xff);
	p.push_back(width >> 8);
	p.push_back(static_cast<uint8_t>(text.size()));
	p.insert(p.end(), text.begin(), text.end());
	for (const option &o : options) {
		p.push_back(static_cast<uint8_t>(o.type));
		p.push_back(static_cast<uint8_t>(o.id));
		p.push_back(static_cast<uint8_t>(o.text.size()));
		p.insert(p.end(), o.text.begin(), o.text.end());
		if (o.type == 8 || o.type == 9)
			p.push_back(static_cast<uint8_t>(o.value));
	}
	return p;
}

using popuptest::display;

class Popups : public popuptest::ServerPopups
{
protected:
	static std::vector<hudtest::bytes> sent()
	{
		std::vector<hudtest::bytes> out;
		for (const hudtest::bytes &m : hudtest::sent_messages())
			if (m[0] != SERVER_PING)
				out.push_back(m);
		hudtest::start_sending();
		return out;
	}
	// A click on the n-th option's line: options start below the text.
	static void click_window(int win, int x, int y)
	{
		window_record *w = get_window_record(win);
		mouse_at(w->screen_x + x, w->screen_y + y);
		click_in_windows(w->screen_x + x, w->screen_y + y, QV_MOUSE_LEFT);
	}
	static widget_record *send_button(int win)
	{
		for (widget_record *w = get_window_record(win)->widgets; w; w = w->next)
			if (w->y > get_window_record(win)->height - 45)
				return w;
		return nullptr;
	}
};

TEST_F(Popups, ButtonsAnswerAtOnce)
{
	display(popup(7, "Question", 0, "", {{1, 1, "Choisis :", 0}, {8, 2, "Oui", 5}, {8, 2, "Non", 6}}));
	const int win = server_popup_window(7);
	ASSERT_GE(win, 0);
	EXPECT_EQ(400, get_window_record(win)->width);
	EXPECT_STREQ("Question", get_window_record(win)->name);
	EXPECT_EQ(nullptr, send_button(win));
	// A second popup with the same id is ignored.
	display(popup(7, "Autre", 300, "", {{1, 1, "x", 0}}));
	EXPECT_EQ(1, server_popup_count());
	// Option lines: the label at y 10 (14 high), "Oui" at 27, "Non" at 44.
	click_window(win, 30, 50);
	EXPECT_EQ((std::vector<hudtest::bytes>{{POPUP_REPLY, 7, 0, 2, 6}}), sent());
	EXPECT_EQ(0, server_popup_count());
	EXPECT_EQ(nullptr, get_window_record(win));
	display(popup(7, "Question", 250, "", {{8, 2, "Oui", 5}}));
	EXPECT_EQ(250, get_window_record(server_popup_window(7))->width);
}

TEST_F(Popups, SendWithATextAndChoices)
{
	display(popup(9, "Ton nom", 0, "Comment t'appelles-tu ?",
		      {{0, 1, "Nom :", 0}, {9, 2, "Guerrier", 1}, {9, 2, "Mage", 2}, {8, 3, "Vite", 4}}));
	const int win = server_popup_window(9);
	ASSERT_GE(win, 0);
	widget_record *send = send_button(win);
	ASSERT_NE(nullptr, send);
	// "Send" with an unanswered radio group does nothing.
	window_record *w = get_window_record(win);
	click_in_windows(w->screen_x + send->x + 5, w->screen_y + send->y + 5, QV_MOUSE_LEFT);
	EXPECT_TRUE(sent().empty());
	ASSERT_EQ(1, server_popup_count());
	// Type into the name field, choose "Mage".
	widget_record *field = nullptr;
	for (widget_record *x = w->widgets; x; x = x->next)
		if (x != send)
			field = x;
	ASSERT_NE(nullptr, field);
	char *buffer = static_cast<password_field *>(field->kind_data)->buffer;
	strcpy(buffer, "Aubin");
	// Body text 1 line (14), so options from y 24: name 24 (+14+3, the
	// field 4 lower than its label's line, +18 = 63), "Guerrier" 63, "Mage"
	// 80, "Vite" 97.
	click_window(win, 30, 84);
	wintest::draw_all();
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "server_popup"));
	click_in_windows(w->screen_x + send->x + 5, w->screen_y + send->y + 5, QV_MOUSE_LEFT);
	EXPECT_EQ((std::vector<hudtest::bytes>{{POPUP_REPLY, 9, 0, 1, 0, 5, 'A', 'u', 'b', 'i', 'n', 2, 2}}), sent());
	EXPECT_EQ(0, server_popup_count());
}

TEST_F(Popups, BadPayloadsShowNothing)
{
	qvtest::take_main_log();
	bytes bad_type = popup(3, "T", 0, "", {{1, 1, "a", 0}});
	bad_type.insert(bad_type.end(), {2, 1, 0});
	display(bad_type);
	bytes cut = popup(4, "T", 0, "", {{8, 1, "abc", 1}});
	cut.pop_back();
	display(cut);
	bytes only_type = popup(5, "T", 0, "", {});
	only_type.push_back(1);
	display(only_type);
	bytes long_title = popup(6, "Titre", 0, "", {});
	long_title[3] = 200;
	display(long_title);
	EXPECT_EQ(0, server_popup_count());
	const std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("CAUTION: invalid popup option type received (2)"));
	EXPECT_NE(std::string::npos, log.find("assertion size >= 1 failed"));
	EXPECT_NE(std::string::npos, log.find("assertion size >= 2 failed"));
	EXPECT_NE(std::string::npos, log.find("assertion size >= stringsize failed"));
}

TEST_F(Popups, TheCloseBoxAnswersNothing)
{
	display(popup(11, "Q", 0, "", {{9, 1, "a", 1}}));
	window_record *w = get_window_record(server_popup_window(11));
	ASSERT_NE(nullptr, w);
	click_in_windows(w->screen_x + w->width - 5, w->screen_y + 5, QV_MOUSE_LEFT);
	EXPECT_EQ(0, server_popup_count());
	EXPECT_TRUE(sent().empty());
}

TEST_F(Popups, ARepliesStayWithin8192Bytes)
{
	std::vector<option> inputs;
	for (int i = 0; i < 40; i++)
		inputs.push_back({0, i, "champ", 0});
	display(popup(12, "Q", 0, "", inputs));
	window_record *w = get_window_record(server_popup_window(12));
	ASSERT_NE(nullptr, w);
	for (widget_record *x = w->widgets; x; x = x->next)
		if (x->kind_data && x->ops == &password_field_ops)
			memset(static_cast<password_field *>(x->kind_data)->buffer, 'x', 255);
	widget_record *send = send_button(w->slot);
	ASSERT_NE(nullptr, send);
	click_in_windows(w->screen_x + send->x + 5, w->screen_y + send->y + 5, QV_MOUSE_LEFT);
	std::vector<hudtest::bytes> m = sent();
	ASSERT_EQ(1u, m.size());
	// 3 bytes, then 31 entries of 258 fit: 8001; the 32nd would pass 8192.
	EXPECT_EQ(3u + 31u * 258u, m[0].size());
}

} // namespace
