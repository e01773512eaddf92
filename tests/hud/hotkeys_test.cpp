// The hot keys against the key bindings: display toggles and the health
// cycle, keys matched by their typed character, the seat and turn messages,
// the HUD switch, typing into the input line and its limit, the keypad
// characters, the bounded buffer editor, and hiding and restoring the game
// windows with a pinned minimap.
#include <algorithm>
#include <string>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "books/dialogues.h"
#include "chat/afk.h"
#include "chat/buddy.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "client/main.h"
#include "client/protocol.h"
#include "gui/window_fixture.h"
#include "hud/gamewin.h"
#include "hud/hotkeys.h"
#include "hud/hud_support.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "world/camera.h"
#include "world/tiles.h"
#include "items/items.h"
#include "items/storage.h"
#include "sound/sound.h"
#include "support/console_lines.h"

namespace
{

using hudtest::bytes;

class HotKeys : public wintest::Gui
{
protected:
	void SetUp() override
	{
		Gui::SetUp();
		hudtest::start_sending();
		init_chat_history();
		game_window_id = -1;
		create_game_root_window(wintest::screen_width, wintest::screen_height);
		own_actor = nullptr;
		clear_input_field();
		action_mode = ACTION_WALK;
	}
	void TearDown() override
	{
		clear_input_field();
		items_win = buddy_win = minimap_win = -1;
		hidden_windows = 0;
		pin_minimap = 0;
		hudtest::stop_sending();
		game_window_id = -1;
		Gui::TearDown();
	}
	int press(uint32_t key, uint32_t unicode = 0)
	{
		return game_keypress_handler(get_window_record(game_window_id), 0, 0, key, unicode);
	}
};

TEST_F(HotKeys, TheHealthKeyCyclesNumbersWordsAndOff)
{
	show_health_numbers = health_as_numbers = 0;
	struct {
		int numbers, as_numbers;
	} steps[] = {{1, 1}, {1, 0}, {0, 0}, {1, 1}};
	for (const auto &s : steps) {
		EXPECT_EQ(1, press(K_VIEWHP));
		EXPECT_EQ(s.numbers, show_health_numbers);
		EXPECT_EQ(s.as_numbers, health_as_numbers);
	}
}

TEST_F(HotKeys, DisplayKeysToggleTheirFlags)
{
	struct {
		uint32_t *key;
		int *flag;
	} cases[] = {{&K_HEALTHBAR, &show_health_bars},
		     {&K_VIEWNAMES, &show_actor_names},
		     {&K_VIEWTEXTASOVERTEXT, &show_speech_bubbles}};
	for (const auto &c : cases) {
		int before = *c.flag;
		EXPECT_EQ(1, press(*c.key));
		EXPECT_EQ(!before, *c.flag);
		press(*c.key);
		EXPECT_EQ(before, *c.flag);
	}
}

TEST_F(HotKeys, TheMusicKeysOpenTheWindowAndShowTheMapsMusicAreas)
{
	show_playlist_zones = 0;
	EXPECT_EQ(1, press(K_VOIR_MUSIQUE_CARTE, 'z'));
	EXPECT_EQ(1, show_playlist_zones);
	press(K_VOIR_MUSIQUE_CARTE, 'z');
	EXPECT_EQ(0, show_playlist_zones);
	enable_music = 0;
	press(K_FENETRE_MUSIQUE);
	EXPECT_EQ(-1, music_win);
	EXPECT_EQ("Il faut activer la musique pour afficher cette fen\xeatre.", qvtest::last_console_line());
	enable_music = 1;
	press(K_FENETRE_MUSIQUE);
	ASSERT_GE(music_win, 0);
	EXPECT_TRUE(get_show_window(music_win));
	EXPECT_STREQ("Musique", get_window_record(music_win)->name);
	press(K_FENETRE_MUSIQUE);
	EXPECT_FALSE(get_show_window(music_win)) << "the key toggles it";
	destroy_window(music_win);
	music_win = -1;
	enable_music = 0;
}

TEST_F(HotKeys, TheWalkKeyMatchesByTheTypedCharacterOnly)
{
	action_mode = ACTION_LOOK;
	// ctrl with the key that types a "w" on this layout (ctrl-w gives 0x17).
	EXPECT_EQ(1, press(KEY_MOD_CTRL | ';', 0x17));
	EXPECT_EQ(ACTION_WALK, action_mode);
	action_mode = ACTION_LOOK;
	press(K_WALK, 0);
	EXPECT_EQ(ACTION_LOOK, action_mode) << "the key code alone does not match";
	EXPECT_EQ(1, press(K_USE));
	EXPECT_EQ(ACTION_USE, action_mode);
}

TEST_F(HotKeys, SitAndTurnKeysSendTheirMessages)
{
	EXPECT_EQ(1, press(K_SIT));
	actor me{};
	me.seated = 1;
	own_actor = &me;
	hudtest::fake_ticks() += 5000;
	last_sit_request = 0;
	press(K_SIT);
	hudtest::fake_ticks() += 5000;
	press(K_TURNLEFT);
	EXPECT_EQ((std::vector<bytes>{{SIT_DOWN, 1}, {SIT_DOWN, 0}, {TURN_LEFT}}), hudtest::sent_messages());
}

TEST_F(HotKeys, F6SwitchesTheHudOffAndOn)
{
	hud_width = 64;
	hud_bottom_height = 49;
	EXPECT_EQ(1, press(SDLK_F6));
	EXPECT_EQ(0, hud_width);
	EXPECT_EQ(0, hud_bottom_height);
	press(SDLK_F6);
	EXPECT_EQ(64, hud_width);
	EXPECT_EQ(49, hud_bottom_height);
}

// The game window's field wraps a long line with soft breaks ('\r') in
// input_line: the limit and the checks are on the characters typed.
std::string typed_text()
{
	std::string text(input_line.text ? input_line.text : "", input_line.len);
	text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
	return text;
}

TEST_F(HotKeys, TypingFillsTheInputLineUpTo160Characters)
{
	for (int i = 0; i < 160; i++)
		EXPECT_EQ(1, press('a' + i % 26, 'a' + i % 26));
	EXPECT_EQ(160u, typed_text().size());
	EXPECT_EQ(160, typed_line_length());
	EXPECT_EQ(1, press('x', 'x'));
	EXPECT_EQ(160u, typed_text().size()) << "the 161st character is dropped";
	EXPECT_EQ('a' + 159 % 26, typed_text()[159]);
	press(SDLK_BACKSPACE, 8);
	EXPECT_EQ(159u, typed_text().size());
	// The keypad's digits type their characters.
	press(SDLK_KP7, SDLK_KP7);
	EXPECT_EQ('7', typed_text()[159]);
}

TEST_F(HotKeys, KeypadSymbolsGiveTheirCharacters)
{
	struct {
		uint32_t sym, c;
	} cases[] = {{271, '\r'}, {10, '\r'}, {256, '0'}, {265, '9'}, {266, '.'}, {267, '/'},
		     {268, '*'},  {269, '-'},  {270, '+'}, {272, '='}, {300, 300}, {'a', 'a'}};
	for (const auto &c : cases)
		EXPECT_EQ(c.c, keypad_key_to_char(c.sym)) << c.sym;
}

TEST_F(HotKeys, TheBufferEditorKeepsRoomForTheTerminator)
{
	char buffer[10] = "";
	for (int i = 0; i < 12; i++)
		EXPECT_EQ(1, edit_text_buffer_key(buffer, sizeof(buffer), 'k'));
	EXPECT_STREQ("kkkkkkkkk", buffer);
	EXPECT_EQ(0, edit_text_buffer_key(buffer, sizeof(buffer), 5)) << "not a character of the font";
	EXPECT_EQ(1, edit_text_buffer_key(buffer, sizeof(buffer), 8));
	EXPECT_STREQ("kkkkkkkk", buffer);
	char empty[4] = "";
	EXPECT_EQ(1, edit_text_buffer_key(empty, sizeof(empty), 8));
	EXPECT_STREQ("", empty);
}

// A key number or a character beyond ISO-8859-1 is no character of ours:
// its low byte ("0" for shift, "R" for U+0152) is never typed.
TEST_F(HotKeys, TheBufferEditorRefusesValuesBeyondOneByte)
{
	const uint32_t keys[] = {SDLK_LSHIFT, SDLK_CAPSLOCK, SDLK_MODE, SDLK_RALT, 0x152, 0x20ac};
	char buffer[10] = "";
	for (uint32_t key : keys) {
		EXPECT_EQ(0, edit_text_buffer_key(buffer, sizeof(buffer), key)) << key;
		EXPECT_STREQ("", buffer) << key;
	}
}

TEST_F(HotKeys, HideAllRestoresExactlyTheWindowsThatWereOpenAndLeavesAPinnedMinimap)
{
	items_win = create_window("inv", game_window_id, 0, 10, 10, 100, 100, QVW_HAS_TITLE);
	buddy_win = create_window("buddy", game_window_id, 0, 200, 10, 100, 100, QVW_HAS_TITLE);
	minimap_win = create_window("minimap", game_window_id, 0, 400, 10, 100, 100, QVW_HAS_TITLE);
	show_window(game_window_id);
	show_window(items_win);
	hide_window(buddy_win);
	show_window(minimap_win);
	pin_minimap = 1;
	EXPECT_EQ(1, press(K_HIDEWINS));
	EXPECT_EQ(0, get_show_window(items_win));
	EXPECT_EQ(1, get_show_window(minimap_win)) << "pinned";
	press(K_HIDEWINS);
	EXPECT_EQ(1, get_show_window(items_win));
	EXPECT_EQ(0, get_show_window(buddy_win)) << "it was not open";
	EXPECT_EQ(1, get_show_window(minimap_win));
}

// The storage window follows the key only while it is the view-only
// quest storage; an open real storage stays open.
TEST_F(HotKeys, HideAllTakesTheStorageOnlyWhileItIsTheQuestStorage)
{
	const int saved_storage = storage_win, saved_view_only = storage_view_only;
	storage_win = create_window("storage", game_window_id, 0, 10, 10, 300, 200, QVW_HAS_TITLE);
	items_win = create_window("inv", game_window_id, 0, 320, 10, 100, 100, QVW_HAS_TITLE);
	show_window(game_window_id);
	show_window(items_win);
	show_window(storage_win);
	storage_view_only = 0;
	press(K_HIDEWINS);
	EXPECT_EQ(0, get_show_window(items_win));
	EXPECT_EQ(1, get_show_window(storage_win)) << "a real storage was hidden";
	hide_window(storage_win);
	press(K_HIDEWINS);
	EXPECT_EQ(1, get_show_window(items_win));
	EXPECT_EQ(0, get_show_window(storage_win)) << "a real storage was brought back";
	storage_view_only = 1;
	show_window(storage_win);
	press(K_HIDEWINS);
	EXPECT_EQ(0, get_show_window(storage_win)) << "the quest storage stayed";
	EXPECT_EQ(0, get_show_window(items_win));
	press(K_HIDEWINS);
	EXPECT_EQ(1, get_show_window(storage_win)) << "the quest storage was not brought back";
	EXPECT_EQ(1, get_show_window(items_win));
	storage_win = saved_storage;
	storage_view_only = saved_view_only;
}

// An open dialogue alone is enough for the key to hide; it is never
// brought back by the next press.
TEST_F(HotKeys, HideAllHidesTheDialogueWithoutRestoringIt)
{
	const int saved_dialogue = dialogue_win;
	dialogue_win = create_window("dialogue", game_window_id, 0, 10, 10, 300, 100, QVW_HAS_TITLE);
	items_win = create_window("inv", game_window_id, 0, 10, 200, 100, 100, QVW_HAS_TITLE);
	show_window(game_window_id);
	hide_window(items_win);
	show_window(dialogue_win);
	press(K_HIDEWINS);
	EXPECT_EQ(0, get_show_window(dialogue_win));
	press(K_HIDEWINS);
	EXPECT_EQ(0, get_show_window(dialogue_win)) << "restored";
	EXPECT_EQ(0, get_show_window(items_win));
	dialogue_win = saved_dialogue;
}

// Each switch of the first-person view, in and out, counts as a camera
// change.
TEST_F(HotKeys, TheFirstPersonKeyCountsACameraChangeEachWay)
{
	const int saved = first_person;
	first_person = 0;
	const int before = camera_change_count;
	press(K_FIRST_PERSON);
	EXPECT_EQ(1, first_person);
	EXPECT_EQ(before + 1, camera_change_count);
	press(K_FIRST_PERSON);
	EXPECT_EQ(0, first_person);
	EXPECT_EQ(before + 2, camera_change_count);
	first_person = saved;
	set_projection_matrix();
}

TEST_F(HotKeys, QuitKeysAreHandledEverywhere)
{
	quit_requested = 0;
	EXPECT_EQ(1, check_quit_or_fullscreen_key(K_QUIT));
	EXPECT_EQ(1, quit_requested);
	quit_requested = 0;
	EXPECT_EQ(0, check_quit_or_fullscreen_key('q'));
	EXPECT_EQ(0, quit_requested);
}

} // namespace

namespace
{
// F6 takes a fixed vertical quick-item bar on the HUD column up to the
// top with the HUD and back down; a bar the player dragged elsewhere
// stays where it is.
TEST_F(HotKeys, F6MovesAFixedQuickBarWithTheHud)
{
	hud_width = 64;
	hud_bottom_height = 49;
	quickbar_draggable = 0;
	quickbar_orientation = 1;
	quickbar_offset_right = 33;
	quickbar_top = 64;
	press(SDLK_F6);
	EXPECT_EQ(0, quickbar_top);
	press(SDLK_F6);
	EXPECT_EQ(64, quickbar_top);
	quickbar_top = 300;
	press(SDLK_F6);
	EXPECT_EQ(300, quickbar_top);
	press(SDLK_F6);
	quickbar_top = 64;
}

// Ctrl-alt-a goes away and comes back; Home steps the player forward (a
// MOVE_TO to the next cell it faces); Escape lets go of the quick-bar
// slot being moved.
TEST_F(HotKeys, AwayStepForwardAndEscapeKeys)
{
	afk_state = 0;
	EXPECT_EQ(1, press(K_AFK));
	EXPECT_NE(0, afk_state);
	EXPECT_EQ(1, press(K_AFK));
	EXPECT_EQ(0, afk_state);

	tile_map_size_x = tile_map_size_y = 10;
	actor me{};
	me.tile_x = 20;
	me.tile_y = 30;
	me.rot_z = 0.0f;
	own_actor = &me;
	hudtest::fake_ticks() += 5000;
	hudtest::sent_messages();
	clear_tcp_out();
	EXPECT_EQ(1, press(K_ADVANCE));
	std::vector<bytes> sent = hudtest::sent_messages();
	ASSERT_FALSE(sent.empty());
	EXPECT_EQ(MOVE_TO, sent.back()[0]);
	own_actor = nullptr;

	quickbar_dragged_slot = 3;
	EXPECT_EQ(1, press(SDLK_ESCAPE, 27));
	EXPECT_EQ(-1, quickbar_dragged_slot);
}
} // namespace
