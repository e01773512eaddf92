/*
 * Exercises the client's option table from registration to release. The fixture registers a fixed
 * set of options bound to plain variables, and the tests pass option text through check_var or
 * find_var, then look at the variable, the record's saved flag and the return value (1 for
 * applied, -1 for refused). The table, the bound variables and the callback counter are globals,
 * so the set-up registers the options again and the tear-down frees them. A derived fixture runs
 * the same table with logging switched on, to check what is written about refused input.
 */
#include <gtest/gtest.h>

#include <SDL_thread.h>
#include <cstdio>
#include <string>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "config/option_fixtures.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

using namespace test_options;

namespace
{

class OptionTable : public testing::Test
{
protected:
	void SetUp() override
	{
		// options_loaded() sets this flag, so it is cleared here to keep one test's result from
		// showing up in the next.
		options_set = 0;
		register_all();
	}
	void TearDown() override { free_vars(); }

	// check_var edits its text, as the console's and the ini reader's
	// buffers allow; string literals cannot be handed to it.
	int check(const std::string &text, int mode)
	{
		std::vector<char> buf(text.begin(), text.end());
		buf.push_back('\0');
		return check_var(buf.data(), mode);
	}
};

TEST_F(OptionTable, IniLineSetsTheOptionAndMarksItSaved)
{
	EXPECT_EQ(1, check("sit_lock= 1\n", INI_FILE_VAR));
	EXPECT_EQ(1, sit_lock);
	EXPECT_EQ(1, record("sit_lock")->saved);
	EXPECT_EQ(1, toggles);

	// The second identical line still returns 1, because the option was recognised; only the
	// callback is skipped, which is why toggles stays at 1.
	EXPECT_EQ(1, check("sit_lock= 1\n", INI_FILE_VAR));
	EXPECT_EQ(1, sit_lock);
	EXPECT_EQ(1, toggles) << "an unchanged value must not call the callback";
}

TEST_F(OptionTable, ConsoleExclamationMarkFlipsABooleanAndMarksItUnsaved)
{
	// The flag starts at 1 so that the 0 expected below can only come from the console change.
	record("sit_lock")->saved = 1;
	EXPECT_EQ(1, check("sit_lock !", IN_GAME_VAR));
	EXPECT_EQ(1, sit_lock);
	EXPECT_EQ(0, record("sit_lock")->saved);
	EXPECT_EQ(1, check("sit_lock !", IN_GAME_VAR));
	EXPECT_EQ(0, sit_lock);
}

TEST_F(OptionTable, ShortNameMatchesOnlyTheWholeToken)
{
	// "fs" is also the beginning of "fsaa", so this pair shows that the comparison runs over the
	// whole token, up to a blank, an "=" or the end of the text.
	int fs = find_var("fs", CMD_LINE_SHORT_VAR);
	int fsaa = find_var("fsaa 2", CMD_LINE_SHORT_VAR);
	ASSERT_GE(fs, 0);
	ASSERT_GE(fsaa, 0);
	EXPECT_STREQ("full_screen", our_vars.var[fs]->name);
	EXPECT_STREQ("anti_aliasing", our_vars.var[fsaa]->name);
	EXPECT_EQ(-1, find_var("f 1", CMD_LINE_SHORT_VAR));
	EXPECT_EQ(-1, find_var("fsa=1", CMD_LINE_SHORT_VAR));

	// If "fsaa 2" were taken for "fs", full_screen would change instead of anti_aliasing, so both
	// variables are checked.
	EXPECT_EQ(1, check("fsaa 2", CMD_LINE_SHORT_VAR));
	EXPECT_EQ(2, anti_aliasing);
	EXPECT_EQ(0, full_screen);
}

TEST_F(OptionTable, LookupIsExactAndCaseSensitive)
{
	struct {
		const char *text;
		int mode;
		const char *found; // null: no option
	} cases[] = {
		{"username=bob", INI_FILE_VAR, "username"},
		{"username\tbob", IN_GAME_VAR, "username"},
		{"Username=bob", INI_FILE_VAR, nullptr},
		{"user=bob", INI_FILE_VAR, nullptr},
		{"usernames=bob", INI_FILE_VAR, nullptr},
		{"username\n", INI_FILE_VAR, nullptr}, // the line end is part of the token
		{"u bob", CMD_LINE_SHORT_VAR, "username"},
		{"username bob", CMD_LINE_SHORT_VAR, nullptr},
		{"u bob", CMD_LINE_LONG_VAR, nullptr},
	};
	// find_var gives an index into our_vars.var, or a negative number when nothing matches; the
	// index is turned into a name so that the cases do not depend on registration order.
	for (const auto &c : cases) {
		int i = find_var(c.text, c.mode);
		const char *found = i < 0 ? nullptr : our_vars.var[i]->name;
		if (!c.found)
			EXPECT_EQ(nullptr, found) << c.text;
		else
			EXPECT_STREQ(c.found, found) << c.text;
	}
}

TEST_F(OptionTable, NameWithoutValueLeavesTheOptionAlone)
{
	// A known value is put in first, so that a line wrongly accepted as an empty value would show
	// as a cleared name. Blanks and repeated "=" signs count as separators: "username=  ==  " has
	// nothing left after them and returns -1.
	strcpy(username, "bob");
	for (const char *line : {"username=", "username=  ==  ", "username= \n", "username\r\n"}) {
		EXPECT_EQ(-1, check(line, INI_FILE_VAR)) << line;
		EXPECT_STREQ("bob", username);
		EXPECT_EQ(0, record("username")->saved);
	}
}

TEST_F(OptionTable, QuotedValuesKeepTheirBlanksUnquotedOnesLoseThem)
{
	// Between quotes the text is taken as it stands and whatever follows the closing quote is
	// dropped. Without quotes the blanks are removed and the rest is joined, so "1 0" becomes "10"
	// and is stored as the number 10.
	EXPECT_EQ(1, check("afk_message= \"gone  fishing \" trailing\n", IN_GAME_VAR));
	EXPECT_STREQ("gone  fishing ", afk_message);
	EXPECT_EQ(1, check("afk_message= gone  fishing \n", IN_GAME_VAR));
	EXPECT_STREQ("gonefishing", afk_message);
	EXPECT_EQ(1, check("mouse_limit = 1 0", IN_GAME_VAR));
	EXPECT_EQ(10, mouse_limit);
}

TEST_F(OptionTable, QuotedValueIsCutInTheCallersText)
{
	// check_var is called directly here, since the check() helper would hide the edit in its own
	// buffer. The closing quote is overwritten by a terminator, so a caller can't reuse the text
	// after a quoted value has been read.
	char text[] = "username=\"bob\" rest";
	EXPECT_EQ(1, check_var(text, IN_GAME_VAR));
	EXPECT_STREQ("username=\"bob", text);
	EXPECT_STREQ("bob", username);
}

TEST_F(OptionTable, UnterminatedQuoteEndsAtTheLineBreakWithAConsoleMessage)
{
	// The warning goes to the chat history, which has to be set up before the parser can add a
	// line to it.
	init_chat_history();
	EXPECT_EQ(1, check("afk_message= \"back soon\nnext", INI_FILE_VAR));
	EXPECT_STREQ("back soon", afk_message);
	ASSERT_GE(chat_history_last, 0);
	const text_entry &line = chat_history[chat_history_last];
	EXPECT_EQ(3, line.channel);
	// The stored line begins with the single byte 134 (127 + 7), built as a one-character string
	// so that it can be joined to the readable part.
	EXPECT_EQ(std::string(1, static_cast<char>(127 + 7)) + "Reached newline without an ending \" in afk_message",
		  line.text);

	// The end of the text closes a quote silently.
	int before = chat_history_last;
	EXPECT_EQ(1, check("afk_message=\"see you", CMD_LINE_LONG_VAR));
	EXPECT_STREQ("see you", afk_message);
	EXPECT_EQ(before, chat_history_last);
}

TEST_F(OptionTable, OversizeUnquotedValueIsRefusedFromEverySource)
{
	strcpy(username, "bob");
	// Both variables get values that differ from their defaults, so neither a partial write nor a
	// reset to the default would go unnoticed.
	mouse_limit = 7;
	std::string value(1000, '9');
	struct {
		std::string text;
		int mode;
	} cases[] = {
		{"username " + value, IN_GAME_VAR},
		{"username=" + value, CMD_LINE_LONG_VAR},
		{"u " + value, CMD_LINE_SHORT_VAR},
		{"username= " + value + "\n", INI_FILE_VAR},
		{"mouse_limit " + value, IN_GAME_VAR},
	};
	for (const auto &c : cases)
		EXPECT_EQ(-1, check(c.text, c.mode)) << c.text.substr(0, 12);
	EXPECT_STREQ("bob", username);
	EXPECT_EQ(7, mouse_limit);

	// 255 characters still fit; the callback then keeps its own maximum.
	EXPECT_EQ(1, check("afk_message " + std::string(255, 'a'), IN_GAME_VAR));
	// Two limits apply in turn: 255 characters pass the parser, then the callback keeps the first
	// 127. One character more, 256, is refused by the parser and never reaches the callback, so
	// the earlier text would remain.
	EXPECT_EQ(std::string(127, 'a'), afk_message);
	EXPECT_EQ(-1, check("afk_message " + std::string(256, 'b'), IN_GAME_VAR));
	// A quoted value is not gathered at all: only the callback's limit applies.
	EXPECT_EQ(1, check("afk_message \"" + std::string(1000, 'c') + "\"", IN_GAME_VAR));
	EXPECT_EQ(std::string(127, 'c'), afk_message);
}

TEST_F(OptionTable, CommandLineFormsSetTheOptionWithoutTouchingSaved)
{
	// The start-up code strips the dashes and joins "-u" with its argument.
	EXPECT_EQ(1, check("username=bob", CMD_LINE_LONG_VAR));
	EXPECT_STREQ("bob", username);
	EXPECT_EQ(1, check("lmouse 42", CMD_LINE_SHORT_VAR));
	EXPECT_EQ(42, mouse_limit);
	EXPECT_EQ(1, check("z=1.25", CMD_LINE_SHORT_VAR));
	EXPECT_FLOAT_EQ(1.25f, zoom);
	// The flag is checked from both sides: it stays 0 when it was 0, and further down it stays 1
	// when it was 1.
	EXPECT_EQ(0, record("username")->saved);
	record("mouse_limit")->saved = 1;
	EXPECT_EQ(1, check("mouse_limit=3", CMD_LINE_LONG_VAR));
	EXPECT_EQ(1, record("mouse_limit")->saved);
}

TEST_F(OptionTable, NumbersConvertLikeTheStandardLibrary)
{
	// Digits are read up to the first character that doesn't fit: "12abc" gives 12, "3.9" gives 3,
	// and "abc" gives 0 while still counting as a successful set.
	struct {
		const char *text;
		int expected;
	} cases[] = {
		{"mouse_limit 12abc", 12}, {"mouse_limit abc", 0}, {"mouse_limit -5", -5}, {"mouse_limit 3.9", 3}};
	for (const auto &c : cases) {
		EXPECT_EQ(1, check(c.text, IN_GAME_VAR));
		EXPECT_EQ(c.expected, mouse_limit) << c.text;
	}
	// A boolean is on for values above zero: 2 is stored as 1, and -1 turns it off again.
	EXPECT_EQ(1, check("sit_lock 2", IN_GAME_VAR));
	EXPECT_EQ(1, sit_lock);
	EXPECT_EQ(1, check("sit_lock -1", IN_GAME_VAR));
	EXPECT_EQ(0, sit_lock);
	EXPECT_EQ(1, check("float_fn 0.75x", IN_GAME_VAR));
	EXPECT_FLOAT_EQ(0.75f, float_fn);
}

TEST_F(OptionTable, IniOnlyTypesStayUnsavedWhenParsed)
{
	// The same kind of line marks sit_lock as saved, but these four types are applied without
	// touching their flag.
	for (const char *line : {"bool_ini= 0", "int_ini= 4", "string_ini= \"x\"", "float_ini= 0.2"})
		EXPECT_EQ(1, check(line, INI_FILE_VAR)) << line;
	EXPECT_EQ(0, bool_ini);
	EXPECT_EQ(4, int_ini);
	EXPECT_STREQ("x", string_ini);
	EXPECT_FLOAT_EQ(0.2f, float_ini);
	for (const char *name : {"bool_ini", "int_ini", "string_ini", "float_ini"})
		EXPECT_EQ(0, record(name)->saved) << name;
}

TEST_F(OptionTable, OptionsLoadedMarksAllButTheIniBooleanAndIntegerSaved)
{
	options_loaded();
	EXPECT_EQ(1, options_set);
	for (int i = 0; i < our_vars.no; i++) {
		option_type t = our_vars.var[i]->type;
		// The comparison groups as (boolean or integer ini type) ? 0 : 1, so the string and float
		// ini types are expected to be marked saved as well.
		EXPECT_EQ(t == OPT_BOOL_INI || t == OPT_INT_INI ? 0 : 1, our_vars.var[i]->saved) << our_vars.var[i]->name;
	}
}

TEST_F(OptionTable, NoneTypeTakesNoValue)
{
	EXPECT_EQ(-1, check("nothing 1", IN_GAME_VAR));
}

TEST_F(OptionTable, AddVarStoresDefaultsAndExtraValues)
{
	EXPECT_EQ(15, mouse_limit);
	EXPECT_FLOAT_EQ(0.7f, zoom);
	EXPECT_EQ(1, row_choice);
	EXPECT_EQ(1, bool_ini);

	// The float default is cut towards zero, so -2.7 becomes -2 and not -3. The trailing 0 and 1
	// are stored as bounds but don't clamp the default, which lies below them.
	int truncated = 0;
	add_var(OPT_INT, "truncated", "tr", &truncated, store_int, -2.7f, "T", "T", 0, 0, 1);
	EXPECT_EQ(-2, truncated);

	// For a string the default argument is the maximum length, not a value: 16 goes to len and the
	// text already in the buffer is kept. The array has one more element for the terminator.
	char name[17] = "keep";
	option_record *opt = add_var(OPT_STRING, "kept", "kp", name, store_string, 16, "Kept", "Its description", 2);
	ASSERT_NE(nullptr, opt);
	EXPECT_EQ(16, opt->len);
	EXPECT_STREQ("keep", name);
	EXPECT_EQ(0, opt->saved);
	EXPECT_EQ(4, opt->name_len);
	EXPECT_EQ(2, opt->short_name_len);
	EXPECT_EQ(2, opt->tab);
	EXPECT_STREQ("Kept", opt->display);
	EXPECT_STREQ("Its description", opt->description);
	EXPECT_EQ(0, record("mouse_limit")->len);

	// The extra arguments are queued in the order they were passed: lower bound, upper bound, then
	// step.
	queue_node *n = queue_front_node(record("zoom")->queue);
	for (float expected : {0.5f, 1.5f, 0.1f}) {
		ASSERT_NE(nullptr, n);
		EXPECT_FLOAT_EQ(expected, *static_cast<float *>(n->data));
		n = n->next;
	}
	EXPECT_EQ(nullptr, n);

	n = queue_front_node(record("mouse_limit")->queue);
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(1, *static_cast<int *>(n->data));
	ASSERT_NE(nullptr, n->next);
	EXPECT_EQ(2147483647, *static_cast<int *>(n->next->data));

	// For the function-bound types a node holds a pointer to a function pointer, hence the
	// dereference before the call. The step in the third node of float_fn is still a plain float.
	n = queue_front_node(record("int_fn")->queue);
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(1, (*static_cast<int_bound_func *>(n->next->data))());

	n = queue_front_node(record("float_fn")->queue);
	ASSERT_NE(nullptr, n);
	EXPECT_FLOAT_EQ(1.0f, (*static_cast<float_bound_func *>(n->next->data))());
	EXPECT_FLOAT_EQ(0.25f, *static_cast<float *>(n->next->next->data));

	// Options registered without extra values have no queue at all, so code that walks one must
	// allow for null.
	EXPECT_EQ(nullptr, record("sit_lock")->queue);
	EXPECT_EQ(nullptr, record("username")->queue);
}

TEST_F(OptionTable, MultiChoiceLabelsCanBeAppendedAtRunTime)
{
	// The new label goes to the end, so the indexes of the existing choices keep their meaning. An
	// unknown option name is ignored.
	add_multi_option("anti_aliasing", "8x");
	add_multi_option("no_such_option", "16x");
	std::vector<std::string> labels;
	for (queue_node *n = queue_front_node(record("anti_aliasing")->queue); n; n = n->next)
		labels.push_back(static_cast<const char *>(n->data));
	EXPECT_EQ((std::vector<std::string>{"Off", "2x", "4x", "8x"}), labels);
}

TEST_F(OptionTable, ToggleByNameAcceptsOnlyPlainBooleans)
{
	record("sit_lock")->saved = 1;
	EXPECT_EQ(1, toggle_OPT_BOOL_by_name("sit_lock"));
	EXPECT_EQ(1, sit_lock);
	EXPECT_EQ(0, record("sit_lock")->saved);

	// bool_ini is a boolean too, but of another type, so it is refused like the integer and the
	// missing name. The message is captured from stderr.
	for (const char *name : {"bool_ini", "mouse_limit", "missing"}) {
		testing::internal::CaptureStderr();
		EXPECT_EQ(0, toggle_OPT_BOOL_by_name(name));
		EXPECT_EQ(std::string("toggle_OPT_BOOL_by_name(): Invalid OPT_BOOL '") + name + "'\n",
			  testing::internal::GetCapturedStderr());
	}
	EXPECT_EQ(1, bool_ini);
}

TEST_F(OptionTable, CheckOptionVarReappliesTheCurrentValue)
{
	// The callback for a boolean flips the variable, so the value has to be inverted before the
	// call for it to end where it began: 1 to 0, then back to 1.
	sit_lock = 1;
	mouse_limit = 9;
	zoom = 1.1f;
	strcpy(username, "bob");
	// Reapplying a value must not mark the option as changed, so each record starts as saved and
	// is expected to stay so.
	for (int i = 0; i < our_vars.no; i++)
		our_vars.var[i]->saved = 1;
	for (const char *name : {"sit_lock", "mouse_limit", "zoom", "username", "nothing", "missing"})
		check_option_var(name);
	EXPECT_EQ(1, sit_lock);
	EXPECT_EQ(1, toggles) << "a boolean's callback runs once, flipping it back";
	EXPECT_EQ(9, mouse_limit);
	EXPECT_FLOAT_EQ(1.1f, zoom);
	EXPECT_STREQ("bob", username);
	for (int i = 0; i < our_vars.no; i++)
		EXPECT_EQ(1, our_vars.var[i]->saved);
	check_options(); // none of the graphics options exist here: only logged
}

TEST_F(OptionTable, SavedFlagAndDescriptionByName)
{
	record("zoom")->saved = 1;
	EXPECT_EQ(1, set_var_unsaved("zoom", INI_FILE_VAR));
	EXPECT_EQ(0, record("zoom")->saved);
	// The mode selects which name is compared: "z" is the short name, so it is found only in the
	// short command-line mode.
	EXPECT_EQ(0, set_var_unsaved("z", INI_FILE_VAR));
	record("zoom")->saved = 1;
	EXPECT_EQ(1, set_var_unsaved("z", CMD_LINE_SHORT_VAR));
	EXPECT_EQ(0, record("zoom")->saved);

	EXPECT_STREQ("Camera zoom", get_option_description("zoom", IN_GAME_VAR));
	// The pointers are compared, not the texts: the caller gets the record's own string, which
	// lasts only as long as the table.
	EXPECT_EQ(record("zoom")->description, get_option_description("zoom", IN_GAME_VAR));
	EXPECT_EQ(nullptr, get_option_description("zoomed", IN_GAME_VAR));
}

TEST_F(OptionTable, BoundFunctionsReturnTheirConstants)
{
	EXPECT_EQ(0, int_zero_func());
	EXPECT_EQ(1, int_one_func());
	EXPECT_EQ(0.0f, float_zero_func());
	EXPECT_EQ(1.0f, float_one_func());
}

TEST_F(OptionTable, FullTableRefusesMoreOptions)
{
	// Static because the records keep pointers to these integers until the tear-down, after the
	// body's local variables are gone.
	static int spare[MAX_OPTIONS];
	int room = MAX_OPTIONS - our_vars.no;
	for (int i = 0; i < room; i++)
		ASSERT_NE(nullptr, add_var(OPT_BOOL, "spare", "sp", &spare[i], flip, 0, "Spare", "Spare", 0));
	// A full table gives null instead of a record, so a caller has to check the result before
	// using it.
	EXPECT_EQ(nullptr, add_var(OPT_BOOL, "extra", "ex", &spare[0], flip, 0, "Extra", "Extra", 0));
	EXPECT_EQ(MAX_OPTIONS, our_vars.no);
	EXPECT_EQ(-1, find_var("extra", INI_FILE_VAR));
}

TEST_F(OptionTable, FreeVarsSkipsQueuesTheWindowAlreadyConsumed)
{
	// The options window destroys the bound queues it used and nulls them.
	for (const char *name : {"zoom", "mouse_limit", "float_fn", "int_fn"}) {
		// Destroying the queue without clearing the pointer would leave free_vars() to destroy it
		// a second time.
		queue_destroy(record(name)->queue);
		record(name)->queue = nullptr;
	}
	free_vars();
	EXPECT_EQ(0, our_vars.no);
	EXPECT_EQ(nullptr, our_vars.var[0]);
	register_all(); // for TearDown
}

TEST(OptionLabels, AddVarRegistersTheRecordsOwnLabelForTranslation)
{
	// The group has to exist before add_var runs, as the label is registered in it at that moment.
	// This is a plain test without the fixture, so the option added below is the only item.
	options_group = add_xml_group(XML_DISTRINGS, 1, "options");
	int flag = 0;
	option_record *opt = add_var(OPT_BOOL, "labelled", "lb", &flag, flip, 0, "Label", "What it does", 0);
	ASSERT_EQ(1, options_group[0].count);
	const xml_distringid *id = static_cast<const xml_distringid *>(options_group[0].items[0]);
	EXPECT_STREQ("labelled", id->id);
	const distring *target = static_cast<const distring *>(id->target);
	// The identifier points into the record itself, with display and description lined up as the
	// two fields of a distring. A translation written through it therefore shows in the option
	// table without any copying, and moving or resizing those members would break this.
	EXPECT_EQ(static_cast<const void *>(opt->display), target);
	EXPECT_EQ(opt->description, target->desc);
	free_xml_parser(XML_DISTRINGS, options_group, 1);
	// The group has just been freed; a pointer left here would make add_var in later tests
	// register into released memory.
	options_group = nullptr;
	free_vars();
}

// Log lines are checked through the log file, with the logging engine
// running for this test alone.
class OptionLog : public OptionTable
{
protected:
	void SetUp() override
	{
		// Logging opens before the options are registered and closes after they are freed, so
		// messages from either step still have a running engine.
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		OptionTable::SetUp();
	}
	void TearDown() override
	{
		OptionTable::TearDown();
		exit_logging();
	}
	std::string log_text() { return qvtest::take_main_log(); }
};

TEST_F(OptionLog, UnknownNameIsLoggedWithAPasswordValueMasked)
{
	// The table has no option of this name, so these lines take the unknown-name path. The name is
	// matched without regard to case, and the mask is eight asterisks although the value has seven
	// letters.
	EXPECT_EQ(-1, check("Password=hunter2", IN_GAME_VAR));
	EXPECT_EQ(-1, check("PASSWORD \"hunter3\"", INI_FILE_VAR));
	EXPECT_EQ(-1, check("colour=blue", IN_GAME_VAR));
	std::string log = log_text();
	EXPECT_EQ(std::string::npos, log.find("hunter")) << log;
	EXPECT_NE(std::string::npos, log.find("Can't find var 'Password=********', type 3")) << log;
	EXPECT_NE(std::string::npos, log.find("Can't find var 'colour=blue', type 3")) << log;
}

TEST_F(OptionLog, OversizeValueIsLoggedWithoutTheValue)
{
	// 300 characters are above the 255 an unquoted value may have. The first line has no matching
	// option and the second does, so the value is kept out of the log on both paths.
	EXPECT_EQ(-1, check("password " + std::string(300, 's'), IN_GAME_VAR));
	EXPECT_EQ(-1, check("mouse_limit " + std::string(300, '7'), IN_GAME_VAR));
	std::string log = log_text();
	EXPECT_EQ(std::string::npos, log.find("sss")) << log;
	EXPECT_NE(std::string::npos, log.find("'mouse_limit'")) << log;
}

} // namespace
