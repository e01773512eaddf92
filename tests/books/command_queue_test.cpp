// The command queue: menu lines and commands parsed as tables, the wait
// time's floor, and the queue as a player meets it: commands run through
// the typed-line processor (a console command of the test records them),
// at least the wait time apart on the injected clock (also across its
// wrap), prompts asked in the input popup, Cancel dropping the queue, an
// invalid command reported and passed over, and the echo.
#include <cstring>
#include <string>
#include <vector>

#include <SDL/SDL.h>

#include "books/user_menus.h"
#include "chat/chat_history.h"
#include "chat/commands.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/window_fixture.h"
#include "platform/clock.h"
#include "support/console_lines.h"

namespace
{

// A menu line, the text it shows and the commands it must yield.
struct line_case {
	const char *line;
	const char *text; // null: the invalid-line text
	std::vector<std::string> commands;
};

// The piece before the first "||" is the text and the rest are commands. Spaces are kept, even a
// piece that is just one space, but empty pieces are dropped: "A||||B||" yields only "B". An empty
// text becomes "--", and a line without "||" is invalid and has no commands.
TEST(MenuLines, PiecesAsTheyStand)
{
	const line_case cases[] = {
		{"Sit||#sit", "Sit", {"#sit"}},
		{"Sit || #sit", "Sit ", {" #sit"}},
		{"A|| ||B", "A", {" ", "B"}},
		{"A||||B||", "A", {"B"}},
		{"||||", "--", {}},
		{"", "--", {}},
		{"Alone", nullptr, {}},
	};
	for (const line_case &c : cases) {
		Command_Line line(c.line);
		EXPECT_EQ(c.text ? std::string(c.text) : std::string(um_invalid_line_str), line.get_text()) << c.line;
		std::vector<std::string> commands;
		for (const Queued_Command &q : line.get_commands())
			commands.push_back(q.text_with({}));
		EXPECT_EQ(c.commands, commands) << c.line;
	}
}

// Segments are the text outside the angle brackets and prompts the names inside. Answers go in the
// order of the prompts, and runs is the joined text.
struct command_case {
	const char *command;
	bool invalid;
	std::vector<std::string> segments;
	std::vector<std::string> prompts;
	std::vector<std::string> answers;
	const char *runs;
};

// The text is joined by taking segments and answers in turn, a segment first. Empty segments are
// dropped, so "<Nom>bonjour" with "Ann" runs as "bonjourAnn". An unclosed "<" makes the whole
// command invalid and keeps it as one segment, and "<>" is invalid because nothing is left of it.
TEST(QueuedCommands, SegmentsPromptsAndWhatRuns)
{
	const command_case cases[] = {
		{"#sit", false, {"#sit"}, {}, {}, "#sit"},
		{"#give <Nom> 3", false, {"#give ", " 3"}, {"Nom"}, {"Bob"}, "#give Bob 3"},
		{"<Nom>bonjour", false, {"bonjour"}, {"Nom"}, {"Ann"}, "bonjourAnn"},
		{"<a><b>", false, {}, {"a", "b"}, {"x", "y"}, "xy"},
		{"x<>y", false, {"x", "y"}, {}, {}, "xy"},
		{"a<b", true, {"a<b"}, {}, {}, "a<b"},
		{"a<b>c<d", true, {"a<b>c<d"}, {}, {}, "a<b>c<d"},
		{"<>", true, {}, {}, {}, ""},
	};
	for (const command_case &c : cases) {
		Queued_Command q(c.command);
		EXPECT_EQ(c.invalid, q.is_invalid()) << c.command;
		EXPECT_EQ(c.segments, q.get_segments()) << c.command;
		EXPECT_EQ(c.prompts, q.get_prompts()) << c.command;
		EXPECT_EQ(c.runs, q.text_with(c.answers)) << c.command;
	}
}

// The value is unsigned, so 0xffffffff is a long wait and not -1. An argument without a number
// counts as 0 and is raised to 500.
TEST(WaitTime, NeverBelow500)
{
	const struct {
		uint32_t given, kept;
	} cases[] = {{200, 500}, {0, 500}, {500, 500}, {501, 501}, {0xffffffffu, 0xffffffffu}};
	for (const auto &c : cases) {
		set_user_menu_wait_time(c.given);
		EXPECT_EQ(c.kept, user_menu_wait_time) << c.given;
	}
	char number[] = " 750";
	cmd_user_menu_wait_time(number, 4);
	EXPECT_EQ(750u, user_menu_wait_time);
	char nothing[] = "";
	cmd_user_menu_wait_time(nothing, 0);
	EXPECT_EQ(500u, user_menu_wait_time);
}

// Stands in for the clock, so time passes just when a test changes it.
uint32_t fake_now = 0;
uint32_t fake_ticks()
{
	return fake_now;
}

std::vector<std::string> spied;
// Records what follows the command's name, without the leading spaces. Spaces further in are kept,
// so they show up in comparisons.
int spy(char *text, int)
{
	std::string t = text ? text : "";
	while (!t.empty() && t[0] == ' ')
		t.erase(0, 1);
	spied.push_back(t);
	return 1;
}

class Queue : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_chat_history();
		register_console_command("espion", spy);
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		// The clock source is global, and TearDown has to put the real one back for later tests.
		qv_set_tick_source(fake_ticks);
		fake_now = 10000;
		spied.clear();
		set_user_menu_wait_time(500);
	}
	void TearDown() override
	{
		qv_set_tick_source(nullptr);
		wintest::Gui::TearDown();
	}
	// The Command_Line dies at the end of this statement, so the queue has to work from copies of
	// its commands.
	static void queue_line(Command_Queue &q, const std::string &line) { Command_Line(line).add_to_queue(&q); }
	// Calls the popup's key handler directly, so the popup window must already exist.
	static int key(Command_Queue &q, uint32_t code, uint32_t unicode)
	{
		window_record *win = get_window_record(q.popup().window_id);
		return win->on_keypress(win, 10, 40, code, unicode);
	}
	static void answer(Command_Queue &q, const std::string &text)
	{
		for (char c : text)
			key(q, static_cast<unsigned char>(c), static_cast<unsigned char>(c));
		key(q, SDLK_RETURN, 13);
	}
	// The id is tested first, so that a popup not yet created is not looked up.
	static bool asking(const Command_Queue &q)
	{
		return q.popup().window_id >= 0 && get_show_window(q.popup().window_id);
	}
};

// The first command runs at once. Nothing runs in the same tick or 499 later; at 500 the wait is
// over.
TEST_F(Queue, CommandsRunAtLeastTheWaitTimeApart)
{
	Command_Queue q;
	queue_line(q, "Deux||#espion un||#espion deux");
	q.process(false);
	EXPECT_EQ(std::vector<std::string>({"un"}), spied);
	q.process(false);
	fake_now += 499;
	q.process(false);
	EXPECT_EQ(1u, spied.size());
	fake_now += 1;
	q.process(false);
	EXPECT_EQ(std::vector<std::string>({"un", "deux"}), spied);
	EXPECT_EQ(0u, q.size());
}

// The unsigned distance from 0xffffff00 to 10 is just 266, less than the wait of 500. The command
// still runs, because a tick below that of the last run counts as passed.
TEST_F(Queue, ATickAfterTheClockWrappedCountsAsPassed)
{
	Command_Queue q;
	fake_now = 0xffffff00u;
	queue_line(q, "Deux||#espion un||#espion deux");
	q.process(false);
	ASSERT_EQ(1u, spied.size());
	fake_now = 10; // wrapped: below the last run's tick
	q.process(false);
	EXPECT_EQ(2u, spied.size());
}

// One prompt is asked at a time: each process call opens the popup for the next unanswered one,
// and the command runs in the call after the last answer.
TEST_F(Queue, PromptsAreAskedInThePopupBeforeTheCommandRuns)
{
	Command_Queue q;
	queue_line(q, "Donner||#espion <Nom> puis <Objet>");
	q.process(false);
	EXPECT_TRUE(spied.empty());
	ASSERT_TRUE(asking(q));
	EXPECT_EQ(300, q.popup().width);
	EXPECT_EQ(156, q.popup().height);
	EXPECT_STREQ("Nom", static_cast<const char *>(
				    widget_find(q.popup().window_id, static_cast<uint32_t>(q.popup().prompt_widget))->kind_data));
	wintest::draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "command_queue_prompt").empty());
	answer(q, "Bob");
	EXPECT_FALSE(asking(q));
	q.process(false);
	ASSERT_TRUE(asking(q));
	EXPECT_STREQ("Objet", static_cast<const char *>(
				      widget_find(q.popup().window_id, static_cast<uint32_t>(q.popup().prompt_widget))->kind_data));
	// The spaces before the answer are gone from the command as run. The spy cannot have removed
	// them, as it strips just the start of the whole text.
	answer(q, "  une pomme");
	q.process(false);
	EXPECT_EQ(std::vector<std::string>({"Bob puis une pomme"}), spied);
	EXPECT_EQ(0u, q.size());
}

// Escape drops the second command too, although it has no prompt. The clock is moved past the wait
// to show that nothing is merely delayed.
TEST_F(Queue, CancelWhileAskingDropsTheWholeQueue)
{
	Command_Queue q;
	queue_line(q, "Deux||#espion <Nom>||#espion deux");
	q.process(false);
	ASSERT_TRUE(asking(q));
	key(q, SDLK_ESCAPE, 27);
	EXPECT_FALSE(asking(q));
	EXPECT_EQ(0u, q.size());
	fake_now += 1000;
	q.process(false);
	EXPECT_TRUE(spied.empty());
}

// The unclosed "<" makes the first command invalid. It is reported in colour 0 and leaves the
// queue, and the next one runs once the wait time has gone by.
TEST_F(Queue, InvalidCommandIsReportedAndTheNextGoesOn)
{
	Command_Queue q;
	queue_line(q, "Faux||#espion <oups||#espion ensuite");
	q.process(false);
	EXPECT_TRUE(spied.empty());
	int colour = -1;
	EXPECT_EQ("Invalid command text", qvtest::last_console_line(&colour));
	EXPECT_EQ(0, colour);
	fake_now += 500;
	q.process(false);
	EXPECT_EQ(std::vector<std::string>({"ensuite"}), spied);
}

// With true, one call empties the queue without any wait and prints the commands with their
// prompts unfilled, so no popup is needed.
TEST_F(Queue, EchoOnlyPrintsAndDropsWithoutRunning)
{
	Command_Queue q;
	queue_line(q, "Deux||#espion <Nom> fin||#espion deux");
	q.process(true);
	EXPECT_EQ(0u, q.size());
	EXPECT_TRUE(spied.empty());
	EXPECT_EQ("#espion <Nom> fin", qvtest::console_line(1));
	EXPECT_EQ("#espion deux", qvtest::console_line(0));
}

} // namespace
