// A quick-spell cast on a creature, played as a player plays it in the
// demo (tests/client/play_demo.h): Soin cast from the sigils window and put
// on the quick-spell bar, Bouclier and Poison cast from "Grimoire - Sorts"
// and the wolf killed, the guard talked to through all his answers, a heap
// beside him harvested, the floating messages of the "Magie" counters
// ticked, Soin cast from the bar, the bar flipped twice, Poison put on the
// bar from its picture in the book, its slot chosen with "Sort sur la
// cible", then the attack mode and a click on the wolf: the client casts Poison, the server
// asks for the target (SPELL_CAST 5) and the client attacks the wolf. Then
// Soin, in the slot before Poison, is removed: the wolf clicked again still
// gets Poison.
#include <gtest/gtest.h>

#include <string>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

// The frames the client sends, as the scripted server records them.
const char cast_soin[] = "27 04 00 02 01 03";
const char cast_bouclier[] = "27 04 00 02 15 05";
const char cast_poison[] = "27 04 00 02 04 17";
const char attack_wolf[] = "28 05 00 03 00 00 00";
const char touch_guard[] = "1c 05 00 02 00 00 00";

// Where the demo's actors stand at the start, in the view of 1024 x 768.
const int guard_x = 183, guard_y = 340;
const int wolf_x = 600, wolf_y = 590;
// The icon bar's attack icon, the seventh of 32 pixels.
const int attack_icon_x = 6 * 32 + 16, icon_y = 768 - 16;
// The sigils window's body from (10, 20); "Grimoire - Sorts" keeps its right
// edge (10 + 416) and is 281 wide: its grid of 33 pixels from (20, 10), a
// row per group (Soin and Bouclier, Teleportation, Poison), the chosen
// spell's picture at (20, 159).
const int book_left = 10, book_top = 20, book_right = 10 + 416;
const int list_left = book_right - 281;
// The quick-spell bar at (1024 - 64, 64): the pictures 4 pixels in, 31
// pixels apart.
const int bar_x = 1024 - 64 + 3 + 12, bar_y = 64 + 4 + 12;

int slot_y(int slot)
{
	return bar_y + (slot - 1) * 31;
}

class PlaySpellTarget : public qvtest::PlayDemo
{
protected:
	void click_at(const std::string &x, int px, int py, const std::string &how = "click 1")
	{
		xdotool(x, "mousemove " + std::to_string(px) + " " + std::to_string(py) + " " + how);
	}
	// The pointer rests there until the selection pass has seen it, then
	// clicks.
	void rest_and_click(const std::string &x, int px, int py)
	{
		xdotool(x, "mousemove " + std::to_string(px) + " " + std::to_string(py));
		ASSERT_TRUE(frames_drawn_after_now(25, stage_timeout_s)) << client_report();
		xdotool(x, "click 1");
	}
	// The slot's menu, its line `line` chosen: the line under the pointer
	// is marked as the menu draws, so a frame with the pointer there first.
	void choose_from_slot_menu(const std::string &x, int slot, int line)
	{
		click_at(x, bar_x, slot_y(slot), "click 3");
		ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s)) << client_report();
		click_at(x, bar_x - 60, slot_y(slot) + 8 + line * 17 + 9, "");
		ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s)) << client_report();
		xdotool(x, "click 1");
	}
};

TEST_F(PlaySpellTarget, PoisonFromTheBarChosenForATargetIsCastOnTheWolf)
{
	qvtest::PrivateDisplay display;
	ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
	qvtest::ScriptedServer server(qvtest::scenario_file, demo_scenario(), 600);
	ASSERT_NE(0, server.port());
	write_server_list(server.port(), "Scripted demo server");
	const std::string &x = display.name();
	pid_t client = start_counted(x);
	ASSERT_TRUE(log_in(server, x)) << server.finish(1) << client_report();
	screenshot(x, "play_spell_start");

	// Soin from the sigils window, then its picture onto the bar.
	xdotool(x, "mousemove 600 500 key ctrl+s");
	click_at(x, book_left + 50, book_top + 16);
	click_at(x, book_left + 116, book_top + 16);
	click_at(x, book_left + 258, book_top + 186);
	ASSERT_TRUE(server.await_received(cast_soin)) << client_report();
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	click_at(x, book_left + 366, book_top + 128);
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_soin_on_bar");

	// "Grimoire - Sorts": Bouclier and Poison cast by double clicks.
	click_at(x, book_right - 10, book_top + 50);
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	click_at(x, list_left + 20 + 33 + 16, book_top + 10 + 16, "click --repeat 2 --delay 120 1");
	ASSERT_TRUE(server.await_received(cast_bouclier)) << client_report();
	click_at(x, list_left + 20 + 16, book_top + 10 + 2 * 33 + 16, "click --repeat 2 --delay 120 1");
	ASSERT_TRUE(server.await_received(cast_poison)) << client_report();
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_poison_cast");
	// The wolf killed.
	rest_and_click(x, wolf_x, wolf_y);
	ASSERT_TRUE(server.await_received(attack_wolf)) << client_report();
	// The book closed: it would lie over the guard's answers.
	xdotool(x, "mousemove 600 500 key ctrl+s");

	// The guard through all his answers.
	rest_and_click(x, guard_x, guard_y);
	ASSERT_TRUE(server.await_received(touch_guard)) << client_report();
	ASSERT_TRUE(frames_drawn_after_now(5, stage_timeout_s));
	screenshot(x, "play_spell_guard");
	struct {
		int x, y, id;
	} answers[] = {{300, 159, 5}, {497, 144, 3}, {310, 144, 2}, {70, 144, 1}, {437, 159, 6}, {70, 159, 4}};
	for (const auto &a : answers) {
		click_at(x, a.x, a.y);
		ASSERT_TRUE(server.await_received("1d 07 00 02 00 0" + std::to_string(a.id) + " 00 00 00")) << client_report();
		ASSERT_TRUE(frames_drawn_after_now(5, stage_timeout_s));
		screenshot(x, "play_spell_answer_" + std::to_string(a.id));
		// The announcement's "OK", the compass picture's close box.
		if (a.id == 5)
			click_at(x, 472, 363);
		if (a.id == 3)
			click_at(x, 316, 59);
		// The books' "[X]", the question's window.
		if (a.id == 2)
			click_at(x, 235, 650);
		if (a.id == 1)
			click_at(x, 475, 650);
		if (a.id == 4)
			click_at(x, 639, 129);
	}

	// Marked (a map mark), the heap beside him harvested.
	xdotool(x, "mousemove 600 500");
	xdotool(x, "type '#mark Garde'");
	xdotool(x, "key Return");
	// The walk mode (the first icon): the harvest cursor over the heap.
	click_at(x, 16, icon_y);
	rest_and_click(x, 260, 390);
	ASSERT_TRUE(server.await_received("15")) << client_report();
	ASSERT_TRUE(frames_drawn_after_now(5, stage_timeout_s));
	screenshot(x, "play_spell_harvest");

	// The counters tab of the statistics window (its icon the nineteenth),
	// "Magie" chosen, its floating messages ticked in the table's menu.
	click_at(x, 18 * 32 + 16, icon_y);
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	click_at(x, 262, 35);
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_counters");
	click_at(x, 65, 49 + 2 + 25 * 11 + 10);
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	click_at(x, 300, 150, "click 3");
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_counters_menu");
	click_at(x, 340, 150 + 62, "");
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	xdotool(x, "click 1");
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_counters_magie");
	// The window's close box.
	click_at(x, 580, 25);

	// Soin from the bar, the bar flipped twice (shift and the right button).
	click_at(x, bar_x, slot_y(1));
	ASSERT_TRUE(server.await_received(cast_soin, 2)) << client_report();
	for (int flip = 0; flip < 2; flip++) {
		xdotool(x, "mousemove " + std::to_string(bar_x) + " " + std::to_string(slot_y(1)) + " keydown shift");
		xdotool(x, "click 3");
		xdotool(x, "keyup shift");
		ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
		screenshot(x, "play_spell_flip_" + std::to_string(flip));
	}

	// Poison onto the bar from its picture in the book, its slot chosen for
	// the next target.
	xdotool(x, "mousemove 600 500 key ctrl+s");
	click_at(x, list_left + 20 + 16, book_top + 10 + 2 * 33 + 16);
	click_at(x, list_left + 36, book_top + 175, "click 3");
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	xdotool(x, "mousemove 600 500 key ctrl+s");
	screenshot(x, "play_spell_poison_on_bar");
	choose_from_slot_menu(x, 2, 5);
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_slot_chosen");

	// The attack mode, the wolf: Poison cast, the wolf named as its target.
	click_at(x, attack_icon_x, icon_y);
	rest_and_click(x, wolf_x, wolf_y);
	ASSERT_TRUE(server.await_received(cast_poison, 2)) << client_report();
	ASSERT_TRUE(server.await_received(attack_wolf, 2)) << client_report();
	ASSERT_TRUE(frames_drawn_after_now(5, stage_timeout_s));
	screenshot(x, "play_spell_wolf_targeted");

	// Soin, before Poison on the bar, removed (shift and a click): the
	// choice follows Poison to the first slot, and the wolf clicked again
	// gets Poison again.
	xdotool(x, "mousemove " + std::to_string(bar_x) + " " + std::to_string(slot_y(1)) + " keydown shift");
	xdotool(x, "click 1");
	xdotool(x, "keyup shift");
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_spell_soin_removed");
	click_at(x, attack_icon_x, icon_y);
	rest_and_click(x, wolf_x, wolf_y);
	ASSERT_TRUE(server.await_received(cast_poison, 3)) << "the chosen spell was lost with the slot before it" << client_report();
	ASSERT_TRUE(server.await_received(attack_wolf, 3)) << client_report();

	quit(x);
	EXPECT_EQ("scenario passed", server.finish(stage_timeout_s));
	EXPECT_EQ(0, wait_for(client, stage_timeout_s)) << child_stderr();
}

} // namespace
