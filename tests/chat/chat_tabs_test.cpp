// The chat views drawn for real (Mesa under Xvfb): the tab bars of
// windowed_chat 1, the "Chat" window of mode 2, the Channel Selection and
// Channel Colors windows and the console with the input field. Lines sent
// by clicks and keys are checked byte for byte against our scripted server;
// leaving a channel by a tab's close box sends "#qc" once, with the number
// the tab was for. Screens are saved under build/screens/.
#include <cstring>
#include <string>
#include <vector>

#include <SDL_net.h>

#include "../gui/window_fixture.h"
#include "chat/channel_windows.h"
#include "chat/chat.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/ignore.h"
#include "chat/input_field.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "gui/text_field.h"
#include "hud/gamewin.h"
#include "world/scene.h"
#include "support/client_connection.h"

namespace
{
typedef std::vector<uint8_t> bytes;
using qvtest::announce_steps;
using wintest::draw_all;

std::string expect_text(uint8_t type, const std::string &text)
{
	return qvtest::expect_frame(qvtest::frame(type, bytes(text.begin(), text.end())));
}

std::string expect_bytes(uint8_t type, const bytes &payload)
{
	return qvtest::expect_frame(qvtest::frame(type, payload));
}

class ChatViews : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		static bool started = false;
		if (started)
			return;
		started = true;
		ASSERT_NO_FATAL_FAILURE(qvtest::start_client_network());
		init_chat_history();
		load_builtin_channel_names();
		init_chat_window_channels();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		forget_views();
		clear_chat_history();
		memset(active_channels, 0, sizeof(active_channels));
		active_channel_slot = 0;
		show_help_text = 1;
		clear_input_field();
		prime_window_ping();
	}
	// The first click in a window sends the server a ping, then none for a
	// while (the clock stands still here): that one goes before any
	// connection.
	static void prime_window_ping()
	{
		int w = create_window("ping", -1, 0, 700, 500, 50, 50, QVW_VISIBLE_AT_START);
		left_click_at(710, 510);
		destroy_window(w);
	}
	void TearDown() override
	{
		close_connection();
		forget_views();
		wintest::Gui::TearDown();
	}
	// Every window goes with the fixture's clearing: the views start anew.
	static void forget_views()
	{
		chat_win = tab_bar_win = tab_bar_win_2 = -1;
		console_root_win = channel_selection_win = channel_colors_win = -1;
		input_widget = NULL;
		reset_chat_views();
	}
	static std::vector<std::string> steps_with(std::initializer_list<std::string> more)
	{
		std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
		steps.insert(steps.end(), more);
		steps.push_back(R"({"expect_none_ms": 300})");
		return steps;
	}
	static void join(std::initializer_list<int32_t> numbers, uint8_t active = 0)
	{
		bytes payload;
		for (int32_t n : numbers)
			for (int i = 0; i < 4; i++)
				payload.push_back((uint8_t)(n >> (8 * i)));
		handle_active_channels(active, payload.data(), (int)numbers.size());
	}
	static void line(uint8_t channel, const char *text)
	{
		append_chat_text(channel, text, -1);
	}
	static const window_record *win(int id) { return get_window_record(id); }
	// A click on a tab-bar button, dx and dy from its top left corner.
	static int click_bar_tab(int bar, int index, int dx, int dy, bool right = false)
	{
		const int window = bar == 1 ? tab_bar_win : tab_bar_win_2;
		const widget_record *w = widget_find(window, (uint32_t)chat_tab_bar_button(bar, index));
		if (!w)
			return 0;
		const int x = win(window)->screen_x + w->x + (dx < 0 ? w->width + dx : dx);
		const int y = win(window)->screen_y + w->y + dy;
		return right ? right_click_at(x, y) : left_click_at(x, y);
	}
	static int bar_of_channel(uint8_t channel, int *index)
	{
		for (int bar = 1; bar <= 2; bar++)
			for (int i = 0; i < chat_tab_bar_count(bar); i++)
				if (chat_tab_bar_channel(bar, i) == channel) {
					*index = i;
					return bar;
				}
		return 0;
	}
	static const widget_record *button_of(uint8_t channel)
	{
		int index = 0;
		int bar = bar_of_channel(channel, &index);
		if (!bar)
			return NULL;
		return widget_find(bar == 1 ? tab_bar_win : tab_bar_win_2, (uint32_t)chat_tab_bar_button(bar, index));
	}
	static bool is_unread(const widget_record *w) { return w && w->r == 1.0f && w->g == 1.0f && w->b == 0.0f; }
	// The left edge of the chat window's tag of that slot, in the window.
	static int chat_tag_left(int index)
	{
		int left = 0;
		for (int i = 0; i < index; i++) {
			const char *label = i == 0 ? "All" : get_channel_info((uint8_t)chat_window_slot_channel(i))->name.c_str();
			int length = (int)(0.7f * get_string_width((const unsigned char *)label) * 11 / 12 + 10);
			left += i == 0 ? length : length + 20;
		}
		return left;
	}
};

TEST_F(ChatViews, TabBarsOpenTabsForChannelsOfTheirOwnAndMarkThemUnread)
{
	windowed_chat = 1;
	show_chat_tab_bars();
	ASSERT_GE(tab_bar_win, 0);
	ASSERT_EQ(3, chat_tab_count());
	EXPECT_EQ(CHAT_OPTIONS_TAB, chat_tab_bar_channel(1, 0));
	EXPECT_EQ(CHAT_HISTORY_TAB, chat_tab_bar_channel(1, 1));
	EXPECT_EQ(CHANNEL_FILTER_ALL, current_chat_channel);

	guild_chat_separate = 1;
	line(CHAT_GM, "guild hello");
	ASSERT_NE(nullptr, button_of(CHAT_GM));
	EXPECT_FALSE(is_unread(button_of(CHAT_GM))); // All is current
	line(CHAT_LOCAL, "local chat"); // shared: no tab
	EXPECT_EQ(4, chat_tab_count());

	// Another tab current: a new channel's tab turns unread.
	int index = 0;
	ASSERT_EQ(1, bar_of_channel(CHAT_GM, &index));
	select_chat_tab(index, 1);
	EXPECT_EQ(CHAT_GM, current_chat_channel);
	line(CHAT_COMBAT, "you hit the rat");
	EXPECT_TRUE(is_unread(button_of(CHAT_COMBAT)));
	// Selecting a tab clears the unread colour of every tab of the bar.
	ASSERT_EQ(1, bar_of_channel(CHAT_COMBAT, &index));
	select_chat_tab(2, 1);
	EXPECT_FALSE(is_unread(button_of(CHAT_COMBAT)));

	guild_chat_separate = 0;
	line(CHAT_GM, "guild again"); // no tab added for a shared channel
	EXPECT_EQ(5, chat_tab_count());
	guild_chat_separate = 1;
}

TEST_F(ChatViews, JoinedChannelTabsFollowTheServerInSlotOrder)
{
	windowed_chat = 1;
	show_chat_tab_bars();
	join({3, 5});
	const widget_record *market = button_of(CHAT_CHANNEL1);
	const widget_record *roleplay = button_of(CHAT_CHANNEL1 + 1);
	ASSERT_NE(nullptr, market);
	ASSERT_NE(nullptr, roleplay);
	// The numbers swap slots: each tab takes its number's new byte.
	join({5, 3});
	EXPECT_EQ(market, button_of(CHAT_CHANNEL1 + 1));
	EXPECT_EQ(roleplay, button_of(CHAT_CHANNEL1));
	// Left by the server: the tab closes, and the view goes back to All.
	int index = 0;
	ASSERT_EQ(1, bar_of_channel(CHAT_CHANNEL1 + 1, &index));
	select_chat_tab(index, 1);
	EXPECT_EQ(CHAT_CHANNEL1 + 1, current_chat_channel);
	join({5});
	EXPECT_EQ(nullptr, button_of(CHAT_CHANNEL1 + 1));
	EXPECT_EQ(4, chat_tab_count());
	EXPECT_EQ(CHANNEL_FILTER_ALL, current_chat_channel);
}

TEST_F(ChatViews, TabBarCloseBoxLeavesTheChannelOnceAndShowsAll)
{
	qvtest::ScriptedServer server(steps_with({
		expect_bytes(SET_ACTIVE_CHANNEL, {CHAT_CHANNEL1 + 1}),
		expect_text(RAW_TEXT, "#qc 5"),
	}));
	qvtest::connect_client(server);
	windowed_chat = 1;
	show_chat_tab_bars();
	show_chat_window(); // the other view holds the channel's tab too
	move_window(chat_win, -1, 0, 0, 300);
	join({3, 5});
	add_chat_window_tab(0, CHAT_CHANNEL1 + 1);
	ASSERT_GE(chat_window_slot_of(CHAT_CHANNEL1 + 1), 0);
	int index = 0;
	ASSERT_EQ(1, bar_of_channel(CHAT_CHANNEL1 + 1, &index));
	select_chat_tab(index, 1);
	// The close box: x from width - 9 to width - 4, y 2 to 7.
	EXPECT_EQ(1, click_bar_tab(1, index, -6, 4));
	EXPECT_EQ(nullptr, button_of(CHAT_CHANNEL1 + 1));
	EXPECT_LT(chat_window_slot_of(CHAT_CHANNEL1 + 1), 0);
	EXPECT_EQ(CHANNEL_FILTER_ALL, current_chat_channel);
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(ChatViews, ChatWindowCloseBoxLeavesTheChannelTheTabWasFor)
{
	qvtest::ScriptedServer server(steps_with({expect_text(RAW_TEXT, "#qc 4")}));
	qvtest::connect_client(server);
	windowed_chat = 2;
	show_chat_window();
	ASSERT_GE(chat_win, 0);
	join({4, 6});
	const int all_before = chat_window_slot_count(0);
	line(CHAT_CHANNEL1, "gen chat line");
	const int slot = chat_window_slot_of(CHAT_CHANNEL1);
	ASSERT_EQ(1, slot);

	EXPECT_EQ(1, chat_window_slot_count(slot));
	EXPECT_EQ(all_before + 1, chat_window_slot_count(0));
	// The server closing channel 6 closes its tab and sends nothing.
	join({4});
	EXPECT_LT(chat_window_slot_of(CHAT_CHANNEL1 + 1), 0);
	// The player's close box on the tag of slot 1.
	draw_all();
	const window_record *w = win(chat_win);
	EXPECT_EQ(1, left_click_at(w->screen_x + 4 + chat_tag_left(1) + 8, w->screen_y + 4 + 10));
	EXPECT_LT(chat_window_slot_of(CHAT_CHANNEL1), 0);
	EXPECT_EQ(0, chat_window_current_slot());
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(ChatViews, ChatWindowLayoutMakesRoomOnSmallHeights)
{
	windowed_chat = 2;
	show_chat_window();
	ASSERT_NE(nullptr, input_widget);
	EXPECT_EQ(chat_win, input_widget->owner_window);
	// The window's least height (made at text size 1), and a roomy one.
	struct {
		float size;
		int height;
		int text_height, input_height, input_y;
	} cases[] = {
		{1.0f, 174, 98, 44, 126}, // the second rule: one line more
		{0.8f, 174, 94, 48, 122},
		{1.0f, 400, 306, 62, 334},
	};
	for (const auto &c : cases) {
		chat_text_size = c.size;
		resize_window(chat_win, 536, c.height);
		EXPECT_EQ(c.text_height, widget_get_height(chat_window_slot_window(0), 21)) << c.height;
		EXPECT_EQ(c.input_height, input_widget->height) << c.height;
		EXPECT_EQ(c.input_y, input_widget->y) << c.height;
	}
	chat_text_size = 1.0f;
}

TEST_F(ChatViews, ChannelSelectionJoinsTheChannelClicked)
{
	qvtest::ScriptedServer server(steps_with({expect_text(RAW_TEXT, "#jc 3")}));
	qvtest::connect_client(server);
	windowed_chat = 1;
	show_chat_tab_bars();
	EXPECT_EQ(1, click_bar_tab(1, 0, 5, 5)); // Options
	ASSERT_GE(channel_selection_win, 0);
	const window_record *w = win(channel_selection_win);
	mouse_at(w->screen_x + 10, w->screen_y + 30);
	draw_all();
	// Row 1 is Market; a click right of its name joins nothing.
	left_click_at(w->screen_x + 150, w->screen_y + 30);
	left_click_at(w->screen_x + 10, w->screen_y + 30);
	mouse_at(w->screen_x + 10, w->screen_y + 30);
	draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "chat_channel_selection").empty());
	// The pointer below the window hides it.
	mouse_at(w->screen_x + 10, w->screen_y + w->height + 20);
	draw_all();
	EXPECT_FALSE(get_show_window(channel_selection_win));
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(ChatViews, ChannelColorsWindowSetsAndDeletesAColour)
{
	for (channel_color &c : channel_colors)
		c = {0, -1};
	channel_colors_loaded = 0;
	open_channel_color_window(0);
	EXPECT_LT(channel_colors_win, 0);
	open_channel_color_window(42);
	ASSERT_GE(channel_colors_win, 0);
	draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "chat_channel_colors").empty());
	const window_record *w = win(channel_colors_win);
	auto click_widget = [&](uint32_t id) {
		const widget_record *b = widget_find(channel_colors_win, id);
		return left_click_at(w->screen_x + b->x + 5, w->screen_y + b->y + 5);
	};
	click_widget(101); // Set without a colour: nothing
	EXPECT_TRUE(get_show_window(channel_colors_win));
	click_widget(11); // blue2
	EXPECT_EQ(11, channel_color_window_choice());
	click_widget(101);
	EXPECT_FALSE(get_show_window(channel_colors_win));
	EXPECT_EQ(42u, channel_colors[0].nr);
	EXPECT_EQ(11, channel_colors[0].color);
	EXPECT_EQ(1, channel_colors_loaded);
	EXPECT_EQ(0u, channel_color_window_number());
	// Again for the same channel: the same entry takes the new colour.
	open_channel_color_window(42);
	click_widget(3);
	click_widget(101);
	EXPECT_EQ(3, channel_colors[0].color);
	EXPECT_EQ(0u, channel_colors[1].nr);
	open_channel_color_window(42);
	click_widget(102);
	EXPECT_EQ(0u, channel_colors[0].nr);
	EXPECT_EQ(-1, channel_colors[0].color);

	// A full table refuses a new channel and the window stays open.
	for (int i = 0; i < MAX_CHANNEL_COLORS; i++)
		channel_colors[i] = {(uint32_t)(100 + i), 1};
	open_channel_color_window(7);
	click_widget(5);
	click_widget(101);
	EXPECT_TRUE(get_show_window(channel_colors_win));
	const text_entry &e = chat_history[chat_history_last];
	EXPECT_EQ("You reached the maximum numbers of channel colors.", std::string(e.text + 1, e.len - 1));
	EXPECT_EQ(14, (uint8_t)e.text[0] - 127);
	for (channel_color &c : channel_colors)
		c = {0, -1};
}

TEST_F(ChatViews, ChatWindowWithTabsIsDrawn)
{
	windowed_chat = 2;
	show_chat_window();
	join({3, 5}, 0);
	line(CHAT_LOCAL, "Bonjour a tous");
	line(CHAT_CHANNEL1, "[Market] Vends epee longue");
	line(CHAT_CHANNEL1 + 1, "[Roleplay] Le soleil se couche");
	line(CHAT_COMBAT, "Vous frappez le rat");
	input_field_set_text("Salut");
	switch_chat_channel(chat_window_slot_window(chat_window_slot_of(CHAT_CHANNEL1)), 0);
	EXPECT_EQ(CHAT_CHANNEL1, current_chat_window_channel());
	draw_all(0.2f);
	wintest::frame f = wintest::read_frame();
	// The window's border and text are drawn over the grey.
	const window_record *w = win(chat_win);
	int lit = 0;
	for (int y = w->screen_y; y < w->screen_y + w->height; y++)
		for (int x = w->screen_x; x < w->screen_x + w->width; x++)
			lit += f.at(x, y)[0] > 150;
	EXPECT_GT(lit, 200);
	EXPECT_FALSE(wintest::save_screen(f, "chat_window_tabs").empty());
}

TEST_F(ChatViews, ConsoleTakesTypedKeysAndSendsTheLine)
{
	qvtest::ScriptedServer server(steps_with({expect_text(RAW_TEXT, "bonjour")}));
	qvtest::connect_client(server);
	windowed_chat = 1;
	create_console_window(wintest::screen_width, wintest::screen_height);
	ASSERT_GE(console_root_win, 0);
	ASSERT_NE(nullptr, input_widget);
	EXPECT_EQ(console_root_win, input_widget->owner_window);
	EXPECT_EQ(7u, input_widget->widget_flags & 0x1ff);
	show_window(console_root_win);
	for (int i = 0; i < 30; i++)
		line(CHAT_SERVER, ("Ligne " + std::to_string(i)).c_str());
	for (const char *c = "bonjour"; *c; c++)
		keypress_in_window(console_root_win, 10, 10, (uint32_t)*c, (uint32_t)*c);
	EXPECT_STREQ("bonjour", input_line.text);
	draw_all();
	// The newest line is drawn: the view starts where the text field's
	// whole lines end with it.
	const widget_record *text = widget_find(console_root_win, console_out_id);
	ASSERT_NE(nullptr, text);
	EXPECT_EQ((text->height - 1) / 18, console_visible_lines);
	EXPECT_EQ(console_visible_lines, text_field_of(const_cast<widget_record *>(text))->visible_lines);
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "chat_console").empty());
	// Page Up scrolls back; Enter sends the line and empties the field.
	keypress_in_window(console_root_win, 10, 10, SDLK_PAGEUP, 0);
	EXPECT_GT(console_scroll, 0);
	keypress_in_window(console_root_win, 10, 10, SDLK_RETURN, '\r');
	EXPECT_EQ(0, input_line.len);
	// Esc clears what was typed.
	keypress_in_window(console_root_win, 10, 10, 'x', 'x');
	keypress_in_window(console_root_win, 10, 10, SDLK_ESCAPE, 27);
	EXPECT_EQ(0, input_line.len);
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace

namespace
{
// Space is the font's first glyph (number 0): a line with blanks keeps
// them, in the console as in the game window.
TEST_F(ChatViews, TypedLinesKeepTheirSpaces)
{
	create_console_window(wintest::screen_width, wintest::screen_height);
	ASSERT_NE(nullptr, input_widget);
	show_window(console_root_win);
	for (const char *typed : {"#alias 5 Salut $1", "  deux  blancs ", "#5 Paul"}) {
		clear_input_field();
		for (const char *c = typed; *c; c++)
			keypress_in_window(console_root_win, 10, 10, (uint32_t)*c, (uint32_t)*c);
		EXPECT_STREQ(typed, input_line.text);
	}
	clear_input_field();
}

TEST_F(ChatViews, InputFieldHidesInTheGameWindowUntilTypedInto)
{
	windowed_chat = 1;
	create_console_window(wintest::screen_width, wintest::screen_height);
	ASSERT_NE(nullptr, input_widget);
	const int saved_game_window = game_window_id;
	game_window_id = create_window("Game", -1, 0, 0, 0, wintest::screen_width, wintest::screen_height,
				       QVW_VISIBLE_AT_START);
	attach_input_field(game_window_id);
	ASSERT_EQ(game_window_id, input_widget->owner_window);
	EXPECT_EQ(390u, input_widget->widget_flags);
	EXPECT_EQ(wintest::screen_width - 64, input_widget->width);
	EXPECT_EQ(wintest::screen_height - input_widget->height - 49, input_widget->y);
	// A typed character shows the field; Esc hides it again.
	EXPECT_EQ(1, handle_input_key('a', 'a'));
	EXPECT_EQ(0u, input_widget->widget_flags & (WIDGET_HIDDEN | WIDGET_INACTIVE));
	EXPECT_STREQ("a", input_line.text);
	EXPECT_EQ(1, handle_input_key(SDLK_ESCAPE, 27));
	EXPECT_EQ(390u, input_widget->widget_flags);
	EXPECT_EQ(0, input_line.len);
	// "//" puts in the last private message's sender.
	strcpy(last_pm_sender, "Aldric");
	handle_input_key('/', '/');
	handle_input_key('/', '/');
	EXPECT_STREQ("/Aldric ", input_line.text);
	EXPECT_EQ(8, input_cursor);
	// The console takes the field back when it is drawn.
	clear_input_field();
	hide_window(game_window_id);
	show_window(console_root_win);
	draw_all();
	EXPECT_EQ(console_root_win, input_widget->owner_window);
	EXPECT_EQ(7u, input_widget->widget_flags & 0x1ff);
	last_pm_sender[0] = '\0';
	game_window_id = saved_game_window;
}
} // namespace

namespace
{
TEST_F(ChatViews, TabsOverflowIntoASecondBarAndComeBackWhenRoomIsMade)
{
	windowed_chat = 1;
	const int saved_width = window_width;
	window_width = hud_width + 330; // Options, History, All and about two more
	show_chat_tab_bars();
	const uint8_t channels[] = {CHAT_COMBAT, CHAT_SERVER, CHAT_MOD, CHAT_DEV, CHAT_COORD};
	for (uint8_t c : channels)
		ASSERT_GE(add_chat_tab(c), 0) << (int)c;
	ASSERT_GE(tab_bar_win_2, 0);
	const int first = chat_tab_bar_count(1), second = chat_tab_bar_count(2);
	EXPECT_EQ(8, first + second);
	EXPECT_GT(second, 0);
	draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "chat_tab_bars").empty());
	// Removing a first-bar tab brings the second bar's first tab up.
	const int moved = chat_tab_bar_channel(2, 0);
	remove_chat_tab((uint8_t)chat_tab_bar_channel(1, 3), 1);
	EXPECT_EQ(moved, chat_tab_bar_channel(1, first - 1));
	EXPECT_EQ(second - 1, chat_tab_bar_count(2));
	// Twelve tabs at most between the two bars.
	const uint8_t more[] = {CHAT_LOCAL, CHAT_GM, CHAT_CHANNEL1, CHAT_CHANNEL1 + 1, CHAT_CHANNEL1 + 2, CHAT_CHANNEL1 + 3};
	active_channels[0] = 1;
	active_channels[1] = 3;
	active_channels[2] = 4;
	active_channels[3] = 5;
	int refused = 0;
	for (uint8_t c : more)
		refused += add_chat_tab(c) < 0;
	EXPECT_EQ(12, chat_tab_count());
	EXPECT_EQ(1, refused);
	// Emptying the second bar closes its window.
	while (chat_tab_bar_count(2) > 0)
		remove_chat_tab((uint8_t)chat_tab_bar_channel(2, 0), 2);
	EXPECT_EQ(-1, tab_bar_win_2);
	window_width = saved_width;
}
} // namespace

namespace
{
// The chat-tab keys move the selection over the channel tabs with
// wrap-around (Options and History are left out) and the active joined
// channel follows to the server; in mode 2 they go through the chat
// window's tabs; in mode 0 they are not taken.
TEST_F(ChatViews, ChatTabKeysMoveTheSelectionAndTheActiveChannelFollows)
{
	qvtest::ScriptedServer server(steps_with({
		expect_bytes(SET_ACTIVE_CHANNEL, {CHAT_CHANNEL1}),
		expect_bytes(SET_ACTIVE_CHANNEL, {CHAT_CHANNEL1 + 1}),
		expect_bytes(SET_ACTIVE_CHANNEL, {CHAT_CHANNEL1 + 1}),
		expect_bytes(SET_ACTIVE_CHANNEL, {CHAT_CHANNEL1}),
	}));
	qvtest::connect_client(server);
	windowed_chat = 1;
	show_chat_tab_bars();
	join({3, 5});
	ASSERT_EQ(CHANNEL_FILTER_ALL, current_chat_channel);
	struct {
		uint32_t key;
		int channel;
	} presses[] = {
		{K_NEXT_CHAT_TAB, CHAT_CHANNEL1},      {K_NEXT_CHAT_TAB, CHAT_CHANNEL1 + 1},
		{K_NEXT_CHAT_TAB, CHANNEL_FILTER_ALL}, {K_PREV_CHAT_TAB, CHAT_CHANNEL1 + 1},
		{K_PREV_CHAT_TAB, CHAT_CHANNEL1},
	};
	for (const auto &p : presses) {
		EXPECT_EQ(1, handle_root_hotkeys(p.key, 0));
		EXPECT_EQ(p.channel, current_chat_channel);
	}
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());

	windowed_chat = 2;
	show_chat_window();
	ASSERT_GE(add_chat_window_tab(0, CHAT_CHANNEL1 + 1), 1);
	switch_chat_channel(chat_window_slot_window(0), 0);
	EXPECT_EQ(1, handle_root_hotkeys(K_NEXT_CHAT_TAB, 0));
	EXPECT_NE(CHANNEL_FILTER_ALL, current_chat_window_channel());
	EXPECT_EQ(1, handle_root_hotkeys(K_PREV_CHAT_TAB, 0));
	EXPECT_EQ(CHANNEL_FILTER_ALL, current_chat_window_channel());
	EXPECT_EQ(1, handle_root_hotkeys(K_PREV_CHAT_TAB, 0));
	EXPECT_NE(CHANNEL_FILTER_ALL, current_chat_window_channel());

	windowed_chat = 0;
	EXPECT_EQ(0, handle_root_hotkeys(K_NEXT_CHAT_TAB, 0));
}

// Up over the input line brings back the lines sent before, Down the
// newer ones and, past the newest, what was being typed.
TEST_F(ChatViews, UpAndDownOverTheInputLineRecallTheLinesSent)
{
	qvtest::ScriptedServer server(steps_with({expect_text(RAW_TEXT, "premier"), expect_text(RAW_TEXT, "second"),
						  expect_text(RAW_TEXT, "premier")}));
	qvtest::connect_client(server);
	create_console_window(wintest::screen_width, wintest::screen_height);
	ASSERT_NE(nullptr, input_widget);
	show_window(console_root_win);
	draw_all();
	auto type = [](const char *text) {
		for (const char *c = text; *c; c++)
			keypress_in_window(console_root_win, 10, 10, (uint32_t)*c, (uint32_t)*c);
	};
	// The pointer over the input line: its keys go to the field first.
	const int fx = input_widget->x + 20, fy = input_widget->y + input_widget->height / 2;
	auto key = [&](uint32_t sym) { keypress_in_window(console_root_win, fx, fy, sym, 0); };
	type("premier\r");
	type("second\r");
	type("brouillon");
	key(SDLK_UP);
	EXPECT_STREQ("second", input_line.text);
	key(SDLK_UP);
	EXPECT_STREQ("premier", input_line.text);
	key(SDLK_DOWN);
	EXPECT_STREQ("second", input_line.text);
	key(SDLK_DOWN);
	EXPECT_STREQ("brouillon", input_line.text);
	key(SDLK_DOWN); // past the newest: nothing changes
	EXPECT_STREQ("brouillon", input_line.text);
	// The pointer elsewhere: Up is the console's (it scrolls).
	keypress_in_window(console_root_win, 10, 10, SDLK_UP, 0);
	EXPECT_STREQ("brouillon", input_line.text);
	clear_input_field();
	key(SDLK_UP);
	key(SDLK_UP);
	ASSERT_STREQ("premier", input_line.text);
	keypress_in_window(console_root_win, 10, 10, SDLK_RETURN, '\r');
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

// A console frame stands in for the game view: the frame statistics
// start again and the loop sleeps 20 ms after it.
TEST_F(ChatViews, AConsoleFrameRestartsTheFrameCountAndAsksForTheSleep)
{
	create_console_window(wintest::screen_width, wintest::screen_height);
	show_window(console_root_win);
	frame_count = 37;
	post_swap_delay = 0;
	cur_time = 5000;
	draw_all();
	EXPECT_EQ(0, frame_count);
	EXPECT_EQ(6000u, next_fps_time);
	EXPECT_EQ(20, post_swap_delay);
	post_swap_delay = 0;
}
} // namespace

namespace
{
// "glinfo": four lines, the card, the vendor, the version and the
// extensions of the GL context, each in its own colour.
TEST_F(ChatViews, GlinfoPrintsTheFourLinesOfTheContext)
{
	cmd_glinfo("", 0);
	const struct {
		const char *label;
		int colour;
	} rows[] = {{"Video card: ", 7}, {"Vendor ID: ", 16}, {"OpenGL Version: ", 9}, {"Supported extensions: ", 6}};
	for (int i = 0; i < 4; i++) {
		const text_entry &e = chat_history[chat_history_last - 3 + i];
		ASSERT_GT(e.len, 1);
		EXPECT_EQ(127 + rows[i].colour, (unsigned char)e.text[0]) << i;
		EXPECT_EQ(0, std::string(e.text + 1, e.len - 1).compare(0, strlen(rows[i].label), rows[i].label)) << i;
	}
	const text_entry &ext = chat_history[chat_history_last];
	EXPECT_NE(std::string::npos, std::string(ext.text, ext.len).find("GL_ARB_multitexture"));
}
} // namespace
