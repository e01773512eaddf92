/*
 * Checks how key bindings are named, read from key.ini, looked up and printed. The KeyTokens tests
 * call parse_key_token and key_name_crc32 directly, while the KeyBindings tests write a key.ini,
 * call read_key_bindings and then compare the global K_ variables. Those variables are shared by
 * the whole process and reached through the pointers in key_bindings, so the fixture puts the
 * start values back before a test runs. A binding is one number: modifier bits combined with a key
 * symbol or character, where 0 means unbound until read_key_bindings gives it a code of its own.
 */
#include <gtest/gtest.h>

#include <SDL_keysym.h>
#include <SDL_thread.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "config/keys.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

// The bindings as the program starts, taken before any test changes them.
std::vector<Uint32> snapshot_bindings()
{
	std::vector<Uint32> keys;
	// The values are copied through the pointers in table order, so index i here belongs to
	// key_bindings[i]. K_COUNTERS has two entries in the table and is therefore stored twice.
	for (const key_binding &binding : key_bindings)
		keys.push_back(*binding.key);
	return keys;
}

// Filled during static initialisation, before main can start a test.
const std::vector<Uint32> initial_bindings = snapshot_bindings();

struct symbol_case {
	const char *name;
	Uint32 value;
};

// Each name is the SDL constant without its SDLK_ prefix. The names are also pasted between single
// quotes into a shell command by the cksum test, so an entry must not contain a quote.
const symbol_case key_symbol_cases[] = {
	{"BACKSPACE", SDLK_BACKSPACE}, {"TAB", SDLK_TAB}, {"CLEAR", SDLK_CLEAR}, {"RETURN", SDLK_RETURN},
	{"PAUSE", SDLK_PAUSE}, {"ESCAPE", SDLK_ESCAPE}, {"SPACE", SDLK_SPACE}, {"DELETE", SDLK_DELETE},
	{"KP0", SDLK_KP0}, {"KP1", SDLK_KP1}, {"KP2", SDLK_KP2}, {"KP3", SDLK_KP3}, {"KP4", SDLK_KP4},
	{"KP5", SDLK_KP5}, {"KP6", SDLK_KP6}, {"KP7", SDLK_KP7}, {"KP8", SDLK_KP8}, {"KP9", SDLK_KP9},
	{"KP_PERIOD", SDLK_KP_PERIOD}, {"KP_DIVIDE", SDLK_KP_DIVIDE}, {"KP_MULTIPLY", SDLK_KP_MULTIPLY},
	{"KP_MINUS", SDLK_KP_MINUS}, {"KP_PLUS", SDLK_KP_PLUS}, {"KP_ENTER", SDLK_KP_ENTER},
	{"KP_EQUALS", SDLK_KP_EQUALS}, {"UP", SDLK_UP}, {"DOWN", SDLK_DOWN}, {"RIGHT", SDLK_RIGHT},
	{"LEFT", SDLK_LEFT}, {"INSERT", SDLK_INSERT}, {"HOME", SDLK_HOME}, {"END", SDLK_END},
	{"PAGEUP", SDLK_PAGEUP}, {"PAGEDOWN", SDLK_PAGEDOWN}, {"F1", SDLK_F1}, {"F2", SDLK_F2},
	{"F3", SDLK_F3}, {"F4", SDLK_F4}, {"F5", SDLK_F5}, {"F6", SDLK_F6}, {"F7", SDLK_F7},
	{"F8", SDLK_F8}, {"F9", SDLK_F9}, {"F10", SDLK_F10}, {"F11", SDLK_F11}, {"F12", SDLK_F12},
	{"F13", SDLK_F13}, {"F14", SDLK_F14}, {"F15", SDLK_F15}, {"NUMLOCK", SDLK_NUMLOCK},
	{"CAPSLOCK", SDLK_CAPSLOCK}, {"SCROLLOCK", SDLK_SCROLLOCK}, {"RSHIFT", SDLK_RSHIFT},
	{"LSHIFT", SDLK_LSHIFT}, {"RCTRL", SDLK_RCTRL}, {"LCTRL", SDLK_LCTRL}, {"RALT", SDLK_RALT},
	{"LALT", SDLK_LALT}, {"RMETA", SDLK_RMETA}, {"LMETA", SDLK_LMETA}, {"LSUPER", SDLK_LSUPER},
	{"RSUPER", SDLK_RSUPER}, {"MODE", SDLK_MODE}, {"COMPOSE", SDLK_COMPOSE}, {"HELP", SDLK_HELP},
	{"PRINT", SDLK_PRINT}, {"SYSREQ", SDLK_SYSREQ}, {"BREAK", SDLK_BREAK}, {"MENU", SDLK_MENU},
	{"POWER", SDLK_POWER}, {"EURO", SDLK_EURO}, {"UNDO", SDLK_UNDO},
};

// Every test starts from the built-in bindings; a key.ini is written into the
// data folder or the per-user base, both temporary.
class KeyBindings : public testing::Test
{
protected:
	// Runs once for the suite. The temporary home comes first, so the steps after it already see
	// that home instead of the user's own.
	static void SetUpTestSuite()
	{
		home = qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
		init_zip_archives();
	}

	void SetUp() override
	{
		// Writing through the table pointers resets the K_ globals themselves, undoing what an
		// earlier test's key.ini changed.
		for (size_t i = 0; i < initial_bindings.size(); i++)
			*key_bindings[i].key = initial_bindings[i];
		// The closing slash matters: write_data_key_ini appends "key.ini" directly to this string.
		data = work.file("data") + "/";
		qvtest::make_dirs(data);
		set_datadir(data.c_str());
	}

	// The home outlives a single test, and the per-user key.ini is found before the one in the
	// data folder. Left behind, it would hide the file of the next test. The data folder needs no
	// such step, as it lies in a TempDir made anew with each fixture object.
	void TearDown() override { remove((std::string(get_path_config_base()) + "key.ini").c_str()); }

	void write_data_key_ini(const std::string &content) { qvtest::write_file(data + "key.ini", content); }

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	static std::string home;
	qvtest::TempDir work;
	std::string data;
};

std::string KeyBindings::home;

TEST(KeyTokens, SingleCharactersAreLowerCasedAndEmptyIsZero)
{
	EXPECT_EQ(static_cast<Uint32>('q'), parse_key_token("q"));
	EXPECT_EQ(static_cast<Uint32>('q'), parse_key_token("Q"));
	EXPECT_EQ(static_cast<Uint32>(')'), parse_key_token(")"));
	// A byte above 127 must be taken as unsigned: sign extension of a negative char would give
	// 0xFFFFFFE9 instead of 0xE9.
	EXPECT_EQ(0xe9u, parse_key_token("\xe9"));
	EXPECT_EQ(0u, parse_key_token(""));
}

TEST(KeyTokens, EverySymbolNameGivesItsSdlValue)
{
	for (const symbol_case &c : key_symbol_cases)
		EXPECT_EQ(c.value, parse_key_token(c.name)) << c.name;
}

TEST(KeyTokens, SymbolNamesAreCaseSensitiveAndUnknownNamesGiveZero)
{
	EXPECT_EQ(0u, parse_key_token("f1"));
	EXPECT_EQ(0u, parse_key_token("Lctrl"));
	EXPECT_EQ(0u, parse_key_token("F16"));
	EXPECT_EQ(0u, parse_key_token("SHIFT"));
}

TEST(KeyTokens, NameCrcMatchesTheCatalogueCheckValue)
{
	// The catalogued MSB-first CRC with final inversion gives 0x765E7680 for
	// "123456789"; without the inversion it is the complement.
	EXPECT_EQ(0x89A1897Fu, key_name_crc32("123456789", 9));
	// No bytes leave the register at its start value, which is therefore 0.
	EXPECT_EQ(0u, key_name_crc32("", 0));
}

TEST(KeyTokens, NameCrcAgreesWithCksum)
{
	// cksum runs the same CRC over the bytes followed by their length (low
	// byte first) and inverts the result.
	std::string command;
	// One shell run handles the whole table. cksum prints a checksum and a byte count per name, in
	// table order, which is the order the second loop reads them in.
	for (const symbol_case &c : key_symbol_cases)
		command += std::string("printf '%s' '") + c.name + "' | cksum; ";
	std::istringstream out(qvtest::run_output(command));
	for (const symbol_case &c : key_symbol_cases) {
		unsigned long expected = 0;
		unsigned long length = 0;
		// Stops the test when the output runs short, for example because the command could not be
		// run, rather than comparing against zeros.
		ASSERT_TRUE(out >> expected >> length) << c.name;
		std::string bytes = c.name;
		// Appends the length the way cksum does. "F1" has 2 bytes, so the single byte 0x02 is
		// added; a second length byte would only appear from 256 characters on.
		for (size_t n = bytes.size(); n != 0; n >>= 8)
			bytes += static_cast<char>(n & 0xFF);
		// key_name_crc32 leaves out the final inversion, so it is applied here before comparing.
		EXPECT_EQ(static_cast<Uint32>(expected), ~key_name_crc32(bytes.data(), bytes.size())) << c.name;
	}
}

TEST(KeyTable, HoldsNinetyOneNamedEntriesWithCountersTwice)
{
	// An assertion that ends the test, because the checks below index the table up to entry 90.
	ASSERT_EQ(91u, sizeof(key_bindings) / sizeof(key_bindings[0]));
	EXPECT_STREQ("#K_QUIT", key_bindings[0].name);
	EXPECT_EQ(&K_QUIT, key_bindings[0].key);
	EXPECT_STREQ("#K_COUNTERS", key_bindings[85].name);
	EXPECT_STREQ("#K_COUNTERS", key_bindings[88].name);
	EXPECT_EQ(&K_COUNTERS, key_bindings[85].key);
	EXPECT_EQ(&K_COUNTERS, key_bindings[88].key);
	EXPECT_STREQ("#K_FENETRE_MUSIQUE", key_bindings[90].name);
	EXPECT_EQ(&K_FENETRE_MUSIQUE, key_bindings[90].key);
}

TEST_F(KeyBindings, BuiltInDefaults)
{
	// Holds pointers, so the values compared are those the globals have after SetUp. K_COUNTERS is
	// the entry without a built-in key, hence its 0.
	const struct {
		const Uint32 *key;
		Uint32 expected;
	} cases[] = {
		{&K_QUIT, KEY_MOD_ALT | 'x'},
		{&K_CAMERAUP, SDLK_UP},
		{&K_ZOOMOUT, SDLK_PAGEDOWN},
		{&K_STATS, KEY_MOD_CTRL | 'a'},
		{&K_MAP, SDLK_TAB},
		{&K_FROTATERIGHT, KEY_MOD_SHIFT | SDLK_RIGHT},
		{&K_BROWSERWIN, KEY_MOD_CTRL | SDLK_F2},
		{&K_ITEM10, KEY_MOD_CTRL | '0'},
		{&K_ITEM11, KEY_MOD_CTRL | ')'},
		{&K_AFK, KEY_MOD_CTRL | KEY_MOD_ALT | 'a'},
		{&K_SPELL12, KEY_MOD_ALT | '='},
		{&K_TABCOMPLETE, KEY_MOD_CTRL | SDLK_SPACE},
		{&K_PASTE_ALT, KEY_MOD_SHIFT | SDLK_INSERT},
		{&K_COUNTERS, 0},
		{&K_FENETRE_MUSIQUE, KEY_MOD_ALT | 'm'},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.expected, *c.key);
}

TEST_F(KeyBindings, WithoutFileOnlyCountersIsNumbered)
{
	read_key_bindings();
	EXPECT_EQ(KEY_FIRST_UNBOUND_CODE, K_COUNTERS);
	for (size_t i = 0; i < initial_bindings.size(); i++) {
		// Compared by address, which skips both table entries of K_COUNTERS.
		if (key_bindings[i].key != &K_COUNTERS) {
			EXPECT_EQ(initial_bindings[i], *key_bindings[i].key) << key_bindings[i].name;
		}
	}
}

TEST_F(KeyBindings, FileOverridesBindings)
{
	// The lines vary one thing at a time: left and right modifiers mean the same, the modifier may
	// follow the key, the last of two keys wins, the binding name ignores case, blanks may come
	// first, a later # starts a comment, and the last line needs no line break.
	write_data_key_ini("#K_QUIT = LCTRL q\n"
			   "#K_MAP = RALT LSHIFT x\r\n"
			   "#K_SIT = x RALT\n"
			   "#K_LOOK = a b\n"
			   "#K_stats = F4\n"
			   "\t  #K_SIGILS = LALT s # comment LCTRL\n"
			   "#K_ITEMS = LCTRL F9 #LSHIFT\n"
			   "#K_COUNTERS = RCTRL RSHIFT KP_ENTER\n"
			   "#K_RULES  =  F10");
	read_key_bindings();
	EXPECT_EQ(KEY_MOD_CTRL | 'q', K_QUIT);
	EXPECT_EQ(KEY_MOD_ALT | KEY_MOD_SHIFT | 'x', K_MAP);
	EXPECT_EQ(KEY_MOD_ALT | 'x', K_SIT);
	EXPECT_EQ(static_cast<Uint32>('b'), K_LOOK);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F4), K_STATS);
	EXPECT_EQ(KEY_MOD_ALT | 's', K_SIGILS);
	EXPECT_EQ(KEY_MOD_CTRL | SDLK_F9, K_ITEMS);
	EXPECT_EQ(KEY_MOD_CTRL | KEY_MOD_SHIFT | SDLK_KP_ENTER, K_COUNTERS);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F10), K_RULES);
	// A binding name is matched whole: the K_QUIT line does not reach K_QUIT_ALT.
	EXPECT_EQ(KEY_MOD_ALT | 'x', K_QUIT_ALT);
}

TEST_F(KeyBindings, MalformedLinesAndUnknownNamesAreIgnored)
{
	// A binding line needs its leading #, a blank on both sides of the equals sign, a known name
	// and a key. A line that fails one of these changes nothing, so the built-in values are
	// expected below.
	write_data_key_ini("#K_HELP= F6\n"
			   "#K_NOTEPAD=F6\n"
			   "#K_ = F6\n"
			   "K_BUDDY = F6\n"
			   "#K_SCREENSHOT =\n"
			   "#K_NOSUCHBINDING = F7\n"
			   "; #K_WALK = F6\n");
	read_key_bindings();
	EXPECT_EQ(KEY_MOD_CTRL | 'h', K_HELP);
	EXPECT_EQ(KEY_MOD_CTRL | 'n', K_NOTEPAD);
	EXPECT_EQ(KEY_MOD_CTRL | 'b', K_BUDDY);
	EXPECT_EQ(KEY_MOD_CTRL | 'p', K_SCREENSHOT);
	EXPECT_EQ(KEY_MOD_CTRL | 'w', K_WALK);
	EXPECT_EQ(KEY_FIRST_UNBOUND_CODE, K_COUNTERS);
}

TEST_F(KeyBindings, UnknownKeyNameLeavesZeroThatIsRenumberedInTableOrder)
{
	// f1 is not a key name (they are upper case): the console binding becomes
	// 0 and is numbered before the counters, which come later in the table.
	// With a modifier the key part alone is lost.
	write_data_key_ini("#K_CONSOLE = f1\n"
			   "#K_SHADOWS = LALT f3\n");
	read_key_bindings();
	EXPECT_EQ(KEY_FIRST_UNBOUND_CODE, K_CONSOLE);
	EXPECT_EQ(KEY_FIRST_UNBOUND_CODE + 1, K_COUNTERS);
	// Not 0, since the modifier bit remains, so this binding is not given a code for unbound keys.
	EXPECT_EQ(KEY_MOD_ALT, K_SHADOWS);
}

TEST_F(KeyBindings, PerUserBaseIsSearchedBeforeTheDataFolder)
{
	write_data_key_ini("#K_QUIT = F11\n#K_WALK = F12\n");
	qvtest::write_file(std::string(get_path_config_base()) + "key.ini", "#K_QUIT = LCTRL F5\n");
	read_key_bindings();
	EXPECT_EQ(KEY_MOD_CTRL | SDLK_F5, K_QUIT);
	// The files are not merged: once the per-user file is found, the F12 for K_WALK in the data
	// folder has no effect.
	EXPECT_EQ(KEY_MOD_CTRL | 'w', K_WALK);
}

TEST_F(KeyBindings, OverlongLinesAreDroppedWhole)
{
	// The tail of a line too long for the line buffer must not be read as a
	// line of its own; the line after it still counts.
	std::string overlong = "#K_WALK = LALT j" + std::string(600, ' ') + "#K_QUIT = LCTRL k\n";
	// Padded to 511 characters before the line break, a length that must still be accepted, with a
	// plain line feed here and with a carriage return as well in exact_crlf.
	std::string exact = "#K_USE = F7";
	exact += std::string(511 - exact.size(), ' ');
	std::string exact_crlf = "#K_HELP = F8";
	exact_crlf += std::string(511 - exact_crlf.size(), ' ');
	std::string long_token = "#K_SIT = " + std::string(150, 'A') + "\n";
	std::string long_comment = "#K_BUDDY = F9 # " + std::string(200, 'x') + "\n";
	// The explicit length of 20 keeps the zero byte and the text after it in the string. The key
	// before the zero byte still counts.
	write_data_key_ini(overlong + exact + "\n" + exact_crlf + "\r\n" + long_token + long_comment
			   + "#K_LOOK = F6\n" + std::string(2000, '#') + "\n" + std::string("#K_ESCAPE = F3\0 junk", 20)
			   + "\n#K_RULES = F2\n");
	read_key_bindings();
	EXPECT_EQ(KEY_MOD_CTRL | 'w', K_WALK);
	EXPECT_EQ(KEY_MOD_ALT | 'x', K_QUIT);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F7), K_USE);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F8), K_HELP);
	// The 150-letter token is no key, and the line leaves the built-in value instead of storing 0.
	EXPECT_EQ(KEY_MOD_ALT | 's', K_SIT);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F9), K_BUDDY);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F6), K_LOOK);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F3), K_ESCAPE);
	EXPECT_EQ(static_cast<Uint32>(SDLK_F2), K_RULES);
}

TEST_F(KeyBindings, LookupByNameIgnoresCase)
{
	write_data_key_ini("#K_COUNTERS = F8\n");
	read_key_bindings();
	EXPECT_EQ(KEY_MOD_ALT | 'x', get_key_value("#K_QUIT"));
	EXPECT_EQ(KEY_MOD_CTRL | SDLK_PAGEUP, get_key_value("#k_prev_chat_tab"));
	EXPECT_EQ(static_cast<Uint32>(SDLK_F8), get_key_value("#K_COUNTERS"));
	// The # is part of the name. A name that is not found gives 0, the same value as an unbound
	// key.
	EXPECT_EQ(0u, get_key_value("K_QUIT"));
	EXPECT_EQ(0u, get_key_value("#K_NOSUCHBINDING"));
}

TEST_F(KeyBindings, EmptyLookupNameIsLoggedAsError)
{
	EXPECT_EQ(0u, get_key_value(nullptr));
	EXPECT_EQ(0u, get_key_value(""));
	EXPECT_NE(std::string::npos, logged().find("get_key_value() empty name")) << logged();
}

TEST(KeyText, OneModifierPrefixAndTheLowByte)
{
	// With several modifiers only one prefix is printed: ctrl comes before alt, and alt before
	// shift. SDLK_F1 is 282, or 0x11A, so its text is the single byte 0x1A.
	const struct {
		Uint32 key;
		const char *expected;
	} cases[] = {
		{KEY_MOD_CTRL | KEY_MOD_ALT | 'a', "ctrl-a"},
		{KEY_MOD_CTRL | KEY_MOD_SHIFT | 'c', "ctrl-c"},
		{KEY_MOD_ALT | KEY_MOD_SHIFT | 'x', "alt-x"},
		{KEY_MOD_SHIFT | 'q', "shift-q"},
		{'z', "z"},
		{KEY_MOD_ALT | ')', "alt-)"},
		// Keys without a character print their key symbol's low byte.
		{KEY_MOD_CTRL | SDLK_F2, "ctrl-\x1b"},
		{SDLK_F1, "\x1a"},
	};
	for (const auto &c : cases) {
		char buffer[16];
		EXPECT_STREQ(c.expected, key_to_text(c.key, buffer, sizeof(buffer))) << c.key;
	}
}

TEST(KeyText, ShortBufferIsCutAndTerminated)
{
	char buffer[8] = "xxxxxxx";
	// The size counts the terminator: 4 leaves room for "shi" and the zero byte. The x at index 4
	// shows that nothing was written past the given size.
	EXPECT_EQ(buffer, key_to_text(KEY_MOD_SHIFT | 'q', buffer, 4));
	EXPECT_STREQ("shi", buffer);
	EXPECT_EQ('x', buffer[4]);
}

} // namespace
