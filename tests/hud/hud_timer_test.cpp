// The HUD timer: count-down with its warning at 0:00, the stop-watch's wrap,
// the wheel's steps and limits, typed start times, the mode switch with and
// without keep-state, and the clicks' sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/asc.h"
#include "hud/hud_timer.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "text/translate.h"

namespace
{

// Exercises hud_timer_state without drawing it: the tests feed it ticks, clicks and typed start
// times, then read it back as text such as "C1:30" and as a list of sounds. The timer reports
// sounds through the callback given to its constructor, and record_sound appends them to the list
// kept here, which SetUp empties before each test. The last two tests reach further, into the
// global timer's row on the HUD and the translated mode names, which they have to restore.
std::vector<std::string> &sounds()
{
	static std::vector<std::string> played;
	return played;
}

// The callback receives a name and no object, so it can't reach the fixture and records into the
// shared list instead.
void record_sound(const char *name)
{
	sounds().push_back(name);
}

const uint32_t wheel_up = 0x01000000u, wheel_down = 0x00800000u, left = 0x04000000u, middle = 0x08000000u,
	       right = 0x10000000u, alt = 0x20000000u, ctrl = 0x40000000u, shift = 0x80000000u;

// GoogleTest builds a new fixture for each test, so each starts with a fresh, stopped count-down
// at 90 seconds, shown as "C1:30".
class HudTimer : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { init_translatables(); }
	void SetUp() override { sounds().clear(); }
	// One second: two half-second ticks.
	void second()
	{
		timer.tick();
		timer.tick();
	}
	std::string shown() const
	{
		char text[16];
		timer.format(text, sizeof(text));
		return text;
	}
	hud_timer_state timer{record_sound};
};

TEST_F(HudTimer, ACountDownWarnsAtZeroAndRestsThere)
{
	timer.set_start("3");
	timer.toggle_running();
	std::vector<std::string> seen;
	// Two seconds more than the start value: the text must stay at 0:00, the alert must sound once
	// and not once per second, and the timer still counts as running.
	for (int i = 0; i < 5; i++) {
		second();
		seen.push_back(shown());
	}
	EXPECT_EQ((std::vector<std::string>{"C0:02", "C0:01", "C0:00", "C0:00", "C0:00"}), seen);
	EXPECT_EQ(std::vector<std::string>{"alert1"}, sounds());
	EXPECT_TRUE(timer.is_running());
}

TEST_F(HudTimer, AStopWatchWrapsAfterNineFiftyNine)
{
	timer.switch_mode();
	EXPECT_EQ("S0:00", shown());
	timer.toggle_running();
	// 599 seconds are 9 * 60 + 59, the highest value shown; one more goes back to 0.
	for (int i = 0; i < 599; i++)
		second();
	EXPECT_EQ("S9:59", shown());
	second();
	EXPECT_EQ("S0:00", shown());
}

TEST_F(HudTimer, TheWheelMovesTheStartByItsStepWithinTheLimits)
{
	// Wheel up lowers the start and wheel down raises it, by 5 plain, 30 with alt and 1 with ctrl,
	// which wins when both are held. Results stay within 0 to 599: 20 - 30 gives 0 and 597 + 5
	// gives 599.
	struct {
		uint32_t flags;
		int start, expected;
	} cases[] = {{wheel_up | alt, 20, 0},   {wheel_down | alt, 20, 50}, {wheel_up | ctrl, 20, 19},
		     {wheel_down | ctrl, 20, 21}, {wheel_up, 20, 15},         {wheel_down, 597, 599},
		     {wheel_up | ctrl | alt, 20, 19}};
	for (const auto &c : cases) {
		timer.set_start(std::to_string(c.start).c_str());
		// Starts the timer, so that the stop checked below is the wheel's doing. It is a toggle
		// and relies on the previous case having left the timer stopped.
		timer.toggle_running();
		timer.click(c.flags);
		EXPECT_EQ(c.expected, timer.start_value()) << c.flags;
		EXPECT_EQ(c.expected, timer.value());
		EXPECT_FALSE(timer.is_running()) << "the wheel stops the timer";
	}
	timer.switch_mode();
	timer.click(wheel_up);
	EXPECT_EQ(0, timer.value()) << "the stop-watch ignores the wheel";
}

TEST_F(HudTimer, TypedStartTimesAreClamped)
{
	timer.set_start("1000");
	EXPECT_EQ(599, timer.start_value());
	timer.set_start("-5");
	EXPECT_EQ(0, timer.start_value());
	timer.set_start("");
	EXPECT_EQ(0, timer.start_value());
	timer.set_start("42");
	EXPECT_EQ("C0:42", shown());
	// Past the int range: the top, not the low 32 bits (0 here).
	timer.set_start("4294967296");
	EXPECT_EQ(599, timer.start_value());
}

TEST_F(HudTimer, SwitchingModesWithAndWithoutKeepState)
{
	// Without keep-state the switch drops the run: the count-down stood at 89, yet the stop-watch
	// begins at 0, stopped, and switching back gives 90 again.
	timer.toggle_running();
	second();
	timer.switch_mode();
	EXPECT_FALSE(timer.is_running());
	EXPECT_EQ("S0:00", shown());
	timer.switch_mode();
	EXPECT_EQ("C1:30", shown()) << "back to the start value";

	// With keep-state the value and the running flag carry over: 90 counts down to 89, the
	// stop-watch takes over at 1:29 and counts up to 90, and switching back makes that 90 the
	// start.
	timer.keep_state = 1;
	timer.toggle_running();
	second();
	timer.switch_mode();
	EXPECT_TRUE(timer.is_running());
	EXPECT_EQ("S1:29", shown());
	second();
	timer.switch_mode();
	EXPECT_EQ(90, timer.start_value()) << "the value becomes the new start";
	EXPECT_EQ("C1:30", shown());
}

TEST_F(HudTimer, ClicksStartStopResetAndSwitchWithTheirSounds)
{
	timer.click(left);
	EXPECT_TRUE(timer.is_running());
	second();
	timer.click(middle);
	EXPECT_EQ(90, timer.value());
	EXPECT_TRUE(timer.is_running()) << "a reset keeps it running";
	timer.click(left | shift);
	EXPECT_FALSE(timer.is_countdown());
	timer.click(right);
	// The sounds are compared as one list, so their order over the whole sequence is checked too.
	EXPECT_EQ((std::vector<std::string>{"Button Click", "Button Click", "Window Close", "Button Click"}), sounds());
}

TEST_F(HudTimer, AHiddenTimerTakesNoRow)
{
	view_hud_timer = 0;
	EXPECT_EQ(0, draw_hud_timer(nullptr, 40));
	EXPECT_EQ(hud_timer_state::no_menu, hud_timer.menu_id);
	// The same y is accepted once the timer is visible, so here it is the flag alone that refuses
	// it.
	EXPECT_FALSE(hud_timer_mouse_in_row(nullptr, 30));
	view_hud_timer = 1;
	EXPECT_TRUE(hud_timer_mouse_in_row(nullptr, 30));
	EXPECT_FALSE(hud_timer_mouse_in_row(nullptr, 22));
}

// In French too the letter tells the modes apart: it is the first of each
// mode's name in the data tree's texts (both once "C").
TEST_F(HudTimer, TheFrenchModesShowDifferentLetters)
{
	// Copies, because load_translatables overwrites these global texts.
	const std::string countdown = countdown_str, stopwatch = stopwatch_str;
	init_crc_tables();
	xml_register_qv_input_callbacks();
	set_datadir(QV_SOURCE_DIR "/data/");
	init_zip_archives();
	// The language has to be chosen before the texts are loaded.
	my_strcp(lang, "fr");
	load_translatables();
	const std::string french_countdown = countdown_str;
	const std::string countdown_shown = shown();
	timer.switch_mode();
	const std::string stopwatch_shown = shown();
	// Put back before the first ASSERT: a failing one returns at once and would leave the French
	// names to later tests.
	my_strcp(countdown_str, countdown.c_str());
	my_strcp(stopwatch_str, stopwatch.c_str());
	clear_zip_archives();

	// Had the files not been read, the old names would remain, and their C and S differ anyway;
	// the letter check below would pass without testing French.
	ASSERT_NE(french_countdown, countdown) << "the French texts were not read";
	ASSERT_FALSE(countdown_shown.empty());
	ASSERT_FALSE(stopwatch_shown.empty());
	EXPECT_NE(countdown_shown[0], stopwatch_shown[0]) << countdown_shown << " " << stopwatch_shown;
	EXPECT_EQ("1:30", countdown_shown.substr(1));
	EXPECT_EQ("0:00", stopwatch_shown.substr(1));
}

} // namespace
