// The buddy list: the server's BUDDY_EVENT frames and the order they leave
// the table in (whole names, never prefixes; removals leave no hole; all
// 100 buddies shown), the log-on and log-off notices and their delays (the
// calendar clock injected), buddy requests from server lines; and the
// window drawn for real (Mesa under Xvfb, read back) with its clicks and
// dialogs sending their commands to our scripted server.
#include <cstring>
#include <string>
#include <vector>

#include <SDL_net.h>
#include <gtest/gtest.h>

#include "gui/window_fixture.h"

#include "base/queue.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "chat/server_text.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/input_widgets.h"
#include "platform/clock.h"
#include "support/client_connection.h"
#include "support/console_lines.h"

namespace
{

typedef std::vector<uint8_t> bytes;
using qvtest::frame;

time_t fake_now = 1000000;
time_t fake_time()
{
	return fake_now;
}

std::vector<std::string> listed()
{
	std::vector<std::string> out;
	for (int i = 0; i < buddy_count; i++)
		out.push_back(std::string(buddy_table[i].name) + ":" + std::to_string(buddy_table[i].state));
	return out;
}

void buddy_event(uint8_t event, uint8_t state_or_first, const std::string &rest)
{
	bytes payload = {event, state_or_first};
	payload.insert(payload.end(), rest.begin(), rest.end());
	bytes f = frame(BUDDY_EVENT, payload);
	dispatch_server_message(f.data(), (int)f.size());
}

void add(const std::string &name, uint8_t state)
{
	buddy_event(1, state, name);
}

void remove_named(const std::string &name)
{
	buddy_event(0, (uint8_t)name[0], name.substr(1));
}

class Buddies : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		load_translatables();
		init_chat_history();
		ASSERT_NO_FATAL_FAILURE(qvtest::start_client_network());
		qv_set_time_source(fake_time);
	}
	static void TearDownTestSuite()
	{
		close_connection();
		qv_set_time_source(nullptr);
		free_chat_history();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		buddy_win = buddy_add_win = buddy_change_win = -1;
		buddy_log_notice = 1;
		fake_now = 1000000;
		init_buddy_list();
		while (void *name = queue_pop(buddy_requests))
			free(name);
	}
};

TEST_F(Buddies, EventsKeepTheTableSortedAndMatchWholeNames)
{
	add("Bobby", 2);
	add("Bob", 254);
	add("Carla", 0);
	add("alice", 2);
	EXPECT_EQ((std::vector<std::string>{"Carla:0", "alice:2", "Bobby:2", "Bob:254"}), listed());
	// Bob comes online: Bobby is not touched, and nobody moves yet.
	add("bob", 2);
	EXPECT_EQ((std::vector<std::string>{"Carla:0", "alice:2", "Bobby:2", "Bob:2"}), listed());
	add("Dan", 1);
	EXPECT_EQ((std::vector<std::string>{"Carla:0", "Dan:1", "alice:2", "Bob:2", "Bobby:2"}), listed());
	// Removing Bob leaves Bobby, and no hole before the last buddy.
	remove_named("Bob");
	EXPECT_EQ((std::vector<std::string>{"Carla:0", "Dan:1", "alice:2", "Bobby:2"}), listed());
	remove_named("Nobody");
	remove_named("Bo");
	EXPECT_EQ(4, buddy_count);
	// Payloads of two bytes and unknown events are dropped.
	bytes short_frame = frame(BUDDY_EVENT, {1, 2});
	dispatch_server_message(short_frame.data(), (int)short_frame.size());
	buddy_event(7, 2, "Zed");
	// States other than the five colours and offline are dropped.
	add("Ivy", 255);
	add("Ivy", 5);
	EXPECT_EQ(4, buddy_count);
	// A name longer than a slot is cut.
	add(std::string(40, 'Z'), 3);
	EXPECT_EQ(std::string(31, 'Z') + ":3", listed().back());
}

TEST_F(Buddies, AllHundredBuddiesAreCountedAndTheNextIsDropped)
{
	for (int i = 0; i < MAX_BUDDIES + 1; i++)
		add("B" + std::to_string(1000 + i), 2);
	EXPECT_EQ(MAX_BUDDIES, buddy_count);
	EXPECT_EQ("B1099:2", listed().back());
}

TEST_F(Buddies, NoticesWaitAfterStartUpAndAfterAChangeButNotForStateChanges)
{
	int before = chat_history_last;
	fake_now += 14;
	add("Early", 2);
	EXPECT_EQ(before, chat_history_last) << "no notice in the first 15 s";
	add("Early", 254);
	int colour = -1;
	EXPECT_EQ("Early has logged off.", qvtest::last_console_line(&colour));
	EXPECT_EQ(3, colour);
	add("Early", 1);
	EXPECT_EQ("Early has logged on.", qvtest::last_console_line());
	fake_now += 1;
	add("Later", 4);
	EXPECT_EQ("Later has logged on.", qvtest::last_console_line());
	remove_named("Later");
	EXPECT_EQ("Later has logged off.", qvtest::last_console_line());
	// Long names: the notice is cut to 40 characters.
	add(std::string(30, 'N'), 2);
	EXPECT_EQ(std::string(30, 'N') + " has logge", qvtest::last_console_line());
	buddy_log_notice = 0;
	before = chat_history_last;
	add("Quiet", 2);
	add("Quiet", 254);
	EXPECT_EQ(before, chat_history_last);
}

TEST_F(Buddies, NoticeTranslationsMustKeepTheNameLengthAndName)
{
	// The texts loader keeps a translation only with the default's
	// conversions: the notice always gets the length and the name.
	EXPECT_EQ(1, same_format_conversions("%.*s has logged on.", "%.*s s'est connect\xe9."));
	EXPECT_EQ(0, same_format_conversions("%.*s has logged on.", "%s s'est connect\xe9."));
	EXPECT_EQ(0, same_format_conversions("%.*s has logged off.", "%.*s %s"));
	EXPECT_EQ(0, same_format_conversions("%s wants to add you to his/her buddy list.", "%n"));
}

TEST_F(Buddies, NamesAreKnownByTheirWholeFirstWord)
{
	add("Bob", 2);
	add("Eve", 254);
	struct {
		const char *text;
		int known;
	} cases[] = {
		{"Bob", 1}, {"\x83\x84" "bob [GUILD]", 1}, {"Eve", 1}, {"Bobby", 0},
		{"Bo", 0},  {"Bob's", 0},              {" Bob", 0}, {"", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.known, buddy_list_has_name(c.text)) << c.text;
}

TEST_F(Buddies, RequestLinesAreQueuedUntilAccepted)
{
	const char *lines[] = {
		"\x82" "Eve wants to add you on his/her buddy list",
		"\x82" "Finn wants to add you on his/her buddy list",
		"\x82" "Gus wants to add you on his/her buddy list!",
		"\x81" "Hal wants to add you on his/her buddy list",
	};
	for (const char *line : lines) {
		std::string text = line;
		text.resize(text.size() + 32);
		filter_server_text(&text[0], (int)strlen(line), (int)text.size(), CHAT_SERVER);
	}
	std::vector<std::string> queued;
	for (queue_node *n = queue_front_node(buddy_requests); n; n = n->next)
		queued.push_back(static_cast<char *>(n->data));
	EXPECT_EQ((std::vector<std::string>{"Eve", "Finn"}), queued);
	std::string accept = " eve";
	EXPECT_EQ(0, cmd_accept_buddy(&accept[0], (int)accept.size())) << "the line goes on to the server";
	char *left = static_cast<char *>(queue_pop(buddy_requests));
	ASSERT_NE(nullptr, left);
	EXPECT_STREQ("Finn", left);
	free(left);
}

// Some pixel of the row band [y, y + 8) from x is near the colour.
bool band_has_colour(const wintest::frame &f, int x, int y, int r, int g, int b)
{
	for (int yy = y; yy < y + 8; yy++)
		for (int xx = x; xx < x + 60; xx++)
			if (f.is(xx, yy, r, g, b, 40))
				return true;
	return false;
}

TEST_F(Buddies, TheWindowShowsEachBuddyInItsColour)
{
	add("Carla", 0);
	add("Red", 1);
	add("Green", 2);
	add("Blue", 3);
	add("Yellow", 4);
	add("Gone", 254);
	queue_buddy_request("Eve");
	show_buddy_window();
	ASSERT_GE(buddy_win, 0);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "buddy_window"));
	const window_record *win = get_window_record(buddy_win);
	ASSERT_NE(nullptr, win);
	int x = win->screen_x + 2, y = win->screen_y + 2;
	const int colours[][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {64, 128, 255}, {255, 255, 0},
				  {128, 140, 153}};
	for (int i = 0; i < 6; i++)
		EXPECT_TRUE(band_has_colour(f, x, y + 10 * i, colours[i][0], colours[i][1], colours[i][2]))
			<< "line " << i;
	// The requests box: a green frame along the top right.
	int box_y = win->screen_y + 16;
	bool frame_drawn = false;
	for (int xx = win->screen_x + win->width / 3 + 12; xx < win->screen_x + win->width - 22; xx++)
		frame_drawn |= f.is(xx, box_y, 77, 255, 77, 40);
	EXPECT_TRUE(frame_drawn);

	// Resizing: at least 64 pixels high, the width kept.
	resize_window(buddy_win, 300, 40);
	EXPECT_EQ(150, get_window_record(buddy_win)->width);
	EXPECT_EQ(64, get_window_record(buddy_win)->height);
	// The window toggles.
	show_buddy_window();
	EXPECT_EQ(0, get_show_window(buddy_win));
	show_buddy_window();
	EXPECT_NE(0, get_show_window(buddy_win));
}

TEST_F(Buddies, ClicksAndDialogsSendTheirCommands)
{
	auto raw = [](const std::string &text) {
		bytes payload(text.begin(), text.end());
		return qvtest::expect_frame(frame(RAW_TEXT, payload));
	};
	qvtest::ScriptedServer server({
		R"({"expect": "0a0f00 3200 4b00 01 09 05 00 7f000001 {port_be}"})",
		R"({"expect": "090100"})",
		R"({"expect": "0e0100"})",
		// Clicks in windows ping the server now and then.
		R"({"ignore": [60]})",
		raw("#del_buddy Bob"),
		raw("#change_buddy Carla 3"),
		raw("#accept_buddy Eve"),
		raw("#add_buddy Eve"),
		raw("#accept_buddy Bob"),
		raw("#add_buddy Zed"),
		R"({"expect_none_ms": 300})",
	});
	qvtest::connect_client(server);
	add("Carla", 0);
	add("Bob", 2);
	add("Gone", 254);
	show_buddy_window();
	const window_record *win = get_window_record(buddy_win);
	ASSERT_NE(nullptr, win);
	int x = win->screen_x + 10, y0 = win->screen_y + 5;
	// A left click on Bob (line 1): a private message to him is begun.
	left_click_at(x, y0 + 10);
	EXPECT_EQ("/Bob ", std::string(input_line.text, input_line.len));
	clear_input_field();
	// The offline buddy takes no click.
	right_click_at(x, y0 + 20);
	EXPECT_EQ(-1, buddy_change_win);
	// Ctrl and right click: deleted at once.
	mouse_at(x, y0 + 10);
	click_in_windows(x, y0 + 10, QV_MOUSE_RIGHT | KEY_MOD_CTRL);
	// A right click opens the change dialog on the buddy's colour.
	right_click_at(x, y0);
	ASSERT_GE(buddy_change_win, 0);
	EXPECT_EQ(0, multiselect_get_selected(buddy_change_win, 1));
	multiselect_set_selected(buddy_change_win, 1, 3);
	fake_now += 100;
	widget_record *change = widget_find(buddy_change_win, 4);
	ASSERT_NE(nullptr, change);
	widget_dispatch_click(change, 1, 1, QV_MOUSE_LEFT);
	EXPECT_EQ(-1, buddy_change_win);
	EXPECT_EQ(fake_now, buddy_notice_time);

	// Requests: one from a stranger (with the "add" box), one from a buddy
	// (a shorter dialog without it).
	queue_buddy_request("Eve");
	queue_buddy_request("Bob");
	left_click_at(win->screen_x + win->width - 25, win->screen_y + 5);
	EXPECT_TRUE(queue_isempty(buddy_requests));
	std::vector<int> dialogs;
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record *w = get_window_record(i);
		if (w && strcmp(w->name, buddy_accept_str) == 0)
			dialogs.push_back(i);
	}
	ASSERT_EQ(2u, dialogs.size());
	EXPECT_EQ(130, get_window_record(dialogs[0])->height);
	EXPECT_EQ(110, get_window_record(dialogs[1])->height);
	EXPECT_EQ(nullptr, widget_find(dialogs[1], 100));
	wintest::draw_all(0.2f);
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "buddy_request"));
	checkbox_set_checked(dialogs[0], 100, 1);
	widget_dispatch_click(widget_find(dialogs[0], 101), 1, 1, QV_MOUSE_LEFT);
	widget_dispatch_click(widget_find(dialogs[1], 101), 1, 1, QV_MOUSE_LEFT);
	EXPECT_EQ(nullptr, get_window_record(dialogs[0]));

	// The add dialog: an empty name sends nothing, Enter sends the name.
	widget_dispatch_click(widget_find(buddy_win, 2), 1, 1, QV_MOUSE_LEFT);
	ASSERT_GE(buddy_add_win, 0);
	widget_dispatch_click(widget_find(buddy_add_win, 2), 1, 1, QV_MOUSE_LEFT);
	EXPECT_NE(0, get_show_window(buddy_add_win));
	widget_record *field = widget_find(buddy_add_win, 1);
	ASSERT_NE(nullptr, field);
	for (char c : std::string("Zed"))
		widget_dispatch_key(field, 1, 1, (uint32_t)c, (uint32_t)c);
	widget_dispatch_key(field, 1, 1, SDLK_RETURN, 13);
	EXPECT_EQ(0, get_show_window(buddy_add_win));
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace
