// The calculator: precedence, parentheses, the k suffix and the memory,
// the errors, and the level and experience conversions at the ends of the
// experience table.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "chat/calc.h"
#include "chat/chat.h"
#include "hud/stats_bar.h"

namespace
{

// The calculator's memory and the chat history outlive a single test, so a test that reads m first
// evaluates an expression of its own.
class Calculator : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		init_chat_history();
		compute_exp_level_table();
	}
	static void TearDownTestSuite()
	{
		free_chat_history();
	}
	// Runs the command on a writable copy, since the handler takes a plain char pointer, then
	// reads back the newest history entry. The return value must be 1 even when the line reports
	// an error.
	static std::string printed(const char *argument)
	{
		std::string text = argument;
		EXPECT_EQ(1, cmd_calc(&text[0], (int)text.size()));
		const text_entry &e = chat_history[chat_history_last];
		// The first byte is the colour code, compared unsigned because codes above 127 are
		// negative in a signed char; the text returned starts after it.
		EXPECT_EQ(127 + chat_color::orange1, (uint8_t)e.text[0]);
		return std::string(e.text + 1, e.len - 1);
	}
};

TEST_F(Calculator, ExperienceTableFollowsItsGrowth)
{
	EXPECT_EQ(0u, exp_lev[0]);
	EXPECT_EQ(140u, exp_lev[1]);
	EXPECT_EQ(196u, exp_lev[2]);
	EXPECT_EQ(2881u, exp_lev[10]);
	EXPECT_EQ(2063709481u, exp_lev[179]);
}

TEST_F(Calculator, PrintsTheResultOrTheError)
{
	// The order of the rows matters: m+1 gives 1501 only because the row before it left 1500 in
	// the memory.
	struct {
		const char *argument;
		const char *line;
	} cases[] = {
		{" 2+3*4", " 2+3*4 = 14"},
		{" (2+3)*4", " (2+3)*4 = 20"},
		{" 7/2", " 7/2 = 3.50"},
		{" 10%4", " 10%4 = 2"},
		{" 10-2-3", " 10-2-3 = 5"},
		{" 2*3+4*5", " 2*3+4*5 = 26"},
		{" 1.5k", " 1.5k = 1500"},
		{" m+1", " m+1 = 1501"},
		{" 1/0", " 1/0 = Division par z\xe9ro"},
		{" 5%0", " 5%0 = Division par z\xe9ro"},
		{" -5", " -5 = Erreur de syntaxe"},
		{" 2*", " 2* = Erreur de syntaxe"},
		{" 2?", " 2? = Erreur de syntaxe"},
		{" ", "  = Erreur de syntaxe"},
		{" L 180", " L 180 = Mauvais argument pour L"},
		{" L 0", " L 0 = 0"},
		{" L 1", " L 1 = 140"},
		{" L 179", " L 179 = 2063709481"},
		{" X 0", " X 0 = 0"},
		{" X 140", " X 140 = 1"},
		{" X 2063709482", " X 2063709482 = Mauvais argument pour X"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.line, printed(c.argument)) << c.argument;
}

TEST_F(Calculator, LevelsBetweenEntriesAreInterpolated)
{
	double halfway = calc_evaluate("L 10.5");
	EXPECT_EQ(0, calc_take_error());
	// Halfway between two levels is the lower entry plus half the gap to the next.
	EXPECT_DOUBLE_EQ(exp_lev[10] + 0.5 * ((double)exp_lev[11] - exp_lev[10]), halfway);
	EXPECT_NEAR(10.5, calc_evaluate("X (L 10.5)"), 1e-9);
	EXPECT_EQ(0, calc_take_error());
}

TEST_F(Calculator, ErrorsKeepTheMemoryAndLongExpressionsRunOutOfStack)
{
	calc_evaluate("41+1");
	calc_evaluate("1/0");
	EXPECT_EQ(CALC_DIVISION_BY_ZERO, calc_take_error());
	// Taking the error clears it, so a second call returns 0.
	EXPECT_EQ(0, calc_take_error());
	// The failed division left 42 in the memory, hence 43.
	EXPECT_DOUBLE_EQ(43, calc_evaluate("m+1"));
	// The stack runs out before the missing closing parentheses can count as a syntax error.
	std::string deep(300, '(');
	deep += "1";
	EXPECT_EQ(0, calc_evaluate(deep.c_str()));
	EXPECT_EQ(CALC_MEMORY, calc_take_error());
	// Partial sums are folded as they are read, so 400 additions fit where 300 open parentheses do
	// not.
	std::string sum = "1";
	for (int i = 0; i < 400; i++)
		sum += "+1";
	EXPECT_DOUBLE_EQ(401, calc_evaluate(sum.c_str()));
	EXPECT_EQ(0, calc_take_error());
}

} // namespace
