// The server text filter: lines of ignored players dropped (never server
// lines), the warning when the player writes to one, the recolouring by
// channel, the help-request watch, the repeated "too far" line kept to one
// in 5 s (through the injectable clock), the location answer, and the
// channel colour file with its size check.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "chat_fixture.h"

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/server_text.h"
#include "text/translate.h"
#include "gui/themes.h"
#include "hud/highlight.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace
{

uint32_t fake_now = 0;
uint32_t fake_clock()
{
	return fake_now;
}

class ServerText : public ChatFixture
{
protected:
	static void SetUpTestSuite()
	{
		ChatFixture::SetUpTestSuite();
		qv_set_tick_source(fake_clock);
	}
	static void TearDownTestSuite()
	{
		qv_set_tick_source(nullptr);
		ChatFixture::TearDownTestSuite();
	}
	void SetUp() override
	{
		ignore_count = 0;
		for (ignore_slot &s : ignore_table)
			s.used = 0;
		load_all_filters();
	}
	// The line as it would be printed, "" when dropped.
	static std::string filtered(const std::string &line, uint8_t channel)
	{
		char buffer[512];
		memcpy(buffer, line.c_str(), line.size() + 1);
		int n = filter_server_text(buffer, (int)line.size(), sizeof(buffer), channel);
		return n > 0 ? std::string(buffer, (size_t)n) : std::string();
	}
};

TEST_F(ServerText, IgnoredSendersAreDroppedButServerLinesStay)
{
	add_ignored_name("Pest", 0, '0');
	EXPECT_EQ("", filtered("\x85Pest: hello", CHAT_LOCAL));
	EXPECT_EQ("", filtered("\x88[PM from Pest: hi]", CHAT_PERSONAL));
	EXPECT_EQ("\x82Pest logged in", filtered("\x82Pest logged in", CHAT_SERVER));
	EXPECT_EQ("\x85" "Friend: hello", filtered("\x85" "Friend: hello", CHAT_LOCAL));
	EXPECT_EQ("", filtered("", CHAT_LOCAL));
}

TEST_F(ServerText, WritingToAnIgnoredPlayerWarns)
{
	add_ignored_name("Pest", 0, '1');
	int before = chat_history_last;
	// The echo of the player's own message names the recipient.
	std::string echo = filtered("\x88[PM to Pest: are you there]", CHAT_PERSONAL);
	EXPECT_EQ((char)(127 + theme_palette_mp), echo[0]);
	EXPECT_EQ(before + 1, chat_history_last);
	EXPECT_EQ("Warning: Pest is on your #ignore list", last_line());
}

TEST_F(ServerText, LinesAreRecolouredForTheirChannel)
{
	struct {
		std::string line;
		uint8_t channel;
		int colour;
	} cases[] = {
		{"\x85[PM from Ann: hi]", CHAT_PERSONAL, theme_palette_mp},
		{"\x85#Mg news", CHAT_GM, theme_palette_mg},
		{"\x85#GM from Ann: x", CHAT_GM, theme_palette_ig},
		{"\x83" "Mod: x", CHAT_MOD, theme_palette_mod},
		{"\x85" "Mod: x", CHAT_MOD, 0x85 - 127},
		{"\x85" "Dev: x", CHAT_DEV, theme_palette_dev},
		{"\x85" "Coord: x", CHAT_COORD, theme_palette_coord},
		{"\x84[Ann]: x", CHAT_CHANNEL1, 0x84 - 127},
	};
	for (const auto &c : cases)
		EXPECT_EQ(127 + c.colour, (uint8_t)filtered(c.line, c.channel)[0]) << c.line;
}

TEST_F(ServerText, HelpRequestEndsTheLocalHelp)
{
	local_help_enabled = 1;
	filtered("\x85#help", CHAT_LOCAL);
	EXPECT_EQ(1, local_help_enabled);
	filtered("\x85\x86#HELP REQUEST please", CHAT_LOCAL);
	EXPECT_EQ(0, local_help_enabled);
	local_help_enabled = 1;
	filtered("\x85#Mod Chat hi", CHAT_MOD);
	EXPECT_EQ(0, local_help_enabled);
}

TEST_F(ServerText, TooFarIsShownOnceInFiveSeconds)
{
	const std::string line = "\x82Tu es trop loin ! Rapproche-toi !";
	fake_now = 100000;
	EXPECT_EQ(line, filtered(line, CHAT_SERVER));
	fake_now += 3000;
	EXPECT_EQ("", filtered(line, CHAT_SERVER));
	fake_now += 3000;
	EXPECT_EQ(line, filtered(line, CHAT_SERVER));
}

// Every "too far" line puts the orange marker at the player's cell, also
// the repeat that is not printed; without an own actor there is none.
TEST_F(ServerText, TooFarPutsTheMarkerAtThePlayersCellEachTime)
{
	const std::string line = "\x82Tu es trop loin ! Rapproche-toi !";
	memset(highlight_markers, 0, sizeof(highlight_markers));
	own_actor = nullptr;
	fake_now = 500000;
	EXPECT_EQ(line, filtered(line, CHAT_SERVER));
	for (const highlight_marker &m : highlight_markers)
		EXPECT_EQ(0, m.active) << "no own actor, no marker";

	actor me{};
	me.tile_x = 41;
	me.tile_y = 17;
	own_actor = &me;
	struct {
		uint32_t after_ms;
		int tile_x, tile_y;
		bool printed;
	} steps[] = {{6000, 41, 17, true}, {2000, 44, 18, false}, {6000, 44, 18, true}};
	for (const auto &step : steps) {
		fake_now += step.after_ms;
		me.tile_x = step.tile_x;
		me.tile_y = step.tile_y;
		memset(highlight_markers, 0, sizeof(highlight_markers));
		EXPECT_EQ(step.printed ? line : "", filtered(line, CHAT_SERVER));
		int markers = 0;
		for (const highlight_marker &m : highlight_markers) {
			if (!m.active)
				continue;
			markers++;
			EXPECT_EQ(step.tile_x, m.x);
			EXPECT_EQ(step.tile_y, m.y);
			EXPECT_EQ(HIGHLIGHT_TYPE_TOO_FAR, m.type);
			EXPECT_EQ(HIGHLIGHT_MARKER_LIFE, m.time_left);
		}
		EXPECT_EQ(1, markers) << step.tile_x;
	}
	// Another server line leaves the markers alone.
	memset(highlight_markers, 0, sizeof(highlight_markers));
	filtered("\x82Tu es dans Ville [12,34]", CHAT_SERVER);
	for (const highlight_marker &m : highlight_markers)
		EXPECT_EQ(0, m.active);
	own_actor = nullptr;
}

// A local line "Name: text" opening with code 133 becomes the bubble of the
// first actor of that name (its name cut at the first non-name byte), with
// the bubbles switched on, on channel 0 only.
TEST_F(ServerText, LocalLinesBecomeTheSpeakersBubble)
{
	init_actors_list();
	actor wolf{}, guard{}, guard_again{};
	safe_strncpy(wolf.actor_name, "Loup", sizeof(wolf.actor_name));
	safe_strncpy(guard.actor_name, "Garde \x8fMilice", sizeof(guard.actor_name));
	safe_strncpy(guard_again.actor_name, "Garde", sizeof(guard_again.actor_name));
	actor *table[] = {&wolf, &guard, &guard_again};
	struct {
		const char *line;
		uint8_t channel;
		int bubbles;
		const char *wolf_text, *guard_text;
	} cases[] = {
		{"\x85Loup: \x85Grrr!", CHAT_LOCAL, 1, "\x85Grrr!", ""},
		{"\x85[Garde]: \x85Halte", CHAT_LOCAL, 1, "", "\x85Halte"},
		{"\x85Loup: \x85Grrr!", CHAT_LOCAL, 0, "", ""},
		{"\x85Loup: \x85Grrr!", CHAT_PERSONAL, 1, "", ""},
		{"\x82Loup: \x85Grrr!", CHAT_LOCAL, 1, "", ""},
		{"\x85Loup: no colour code", CHAT_LOCAL, 1, "", ""},
		{"\x85Lou: \x85Grrr!", CHAT_LOCAL, 1, "", ""},
	};
	for (const auto &c : cases) {
		for (actor *a : table)
			a->overhead_text[0] = '\0';
		for (int i = 0; i < 3; i++)
			actors_list[i] = table[i];
		actors_count = 3;
		show_speech_bubbles = c.bubbles;
		show_chat_as_overhead_text(c.line, (int)strlen(c.line), c.channel);
		EXPECT_STREQ(c.wolf_text, wolf.overhead_text) << c.line;
		EXPECT_STREQ(c.guard_text, guard.overhead_text) << c.line;
		EXPECT_STREQ("", guard_again.overhead_text) << c.line;
	}
	// A spoken text of 1024 bytes or more makes no bubble.
	std::string long_line = std::string("\x85Loup: \x85") + std::string(1023, 'a');
	wolf.overhead_text[0] = '\0';
	show_speech_bubbles = 1;
	show_chat_as_overhead_text(long_line.c_str(), (int)long_line.size(), CHAT_LOCAL);
	EXPECT_STREQ("", wolf.overhead_text);
	show_speech_bubbles = 0;
	init_actors_list();
}

TEST_F(ServerText, LocationAnswerIsUsedUp)
{
	location_request = 0;
	const std::string line = "\x82Tu es dans Ville [12,34]";
	EXPECT_EQ(line, filtered(line, CHAT_SERVER));
	location_request = 1;
	EXPECT_EQ("", filtered(line, CHAT_SERVER));
	EXPECT_EQ(0, location_request);
}

TEST_F(ServerText, ChannelColourFileRoundTripAndSizeCheck)
{
	strcpy(login_name, "AeLis");
	const std::string path = std::string(get_path_config()) + "channel_colors_aelis.dat";
	channel_colors_loaded = 0;
	qvtest::write_file(path, std::string(513, '\0'));
	load_channel_colors();
	EXPECT_EQ(0, channel_colors_loaded);
	save_channel_colors(); // nothing: the rejected file stays
	EXPECT_EQ(513u, qvtest::read_file(path).size());
	ASSERT_EQ(1, set_channel_color(42, 10));
	ASSERT_EQ(1, set_channel_color(42, 4)); // the same entry
	ASSERT_EQ(1, set_channel_color(7, 3));
	save_channel_colors();
	std::string file = qvtest::read_file(path);
	ASSERT_EQ(512u, file.size());
	EXPECT_EQ(std::string("\x2a\0\0\0\x04\0\0\0\x07\0\0\0\x03\0\0\0", 16), file.substr(0, 16));
	EXPECT_EQ(std::string("\0\0\0\0\xff\xff\xff\xff", 8), file.substr(16, 8));
	memset(channel_colors, 0, sizeof(channel_colors));
	channel_colors_loaded = 0;
	load_channel_colors();
	EXPECT_EQ(1, channel_colors_loaded);
	EXPECT_EQ(42u, channel_colors[0].nr);
	EXPECT_EQ(4, channel_colors[0].color);
	EXPECT_EQ(-1, channel_colors[2].color);
	std::string none;
	cmd_channel_colors(&none[0], 0);
	EXPECT_EQ("Canal 7", last_line());
	EXPECT_EQ(127 + 3, (uint8_t)chat_history[chat_history_last].text[0]);
	EXPECT_EQ(1, set_channel_color(42, -1));
	EXPECT_EQ(0u, channel_colors[0].nr);
}

} // namespace
