/*
 * Checks the callbacks that run when an option changes: they clamp or refuse a value, store it and
 * update the state that depends on it. Most tests call a callback directly; others register the
 * option with add_var and pass a line through check_var, as the ini file, command line and console
 * do. The outcome is read from the globals and from the newest console line. SetUp resets the
 * graphics globals, and gl_extensions_loaded decides much of the rest: at 0 the hardware is
 * unknown and a request is taken as given, at 1 it is checked against extensions, gl_version and
 * texture_units.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "books/books.h"
#include "chat/afk.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "client/main.h"
#include "config/option_callbacks.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/special_effects.h"
#include "fsaa/fsaa.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/quickbar.h"
#include "items/storage.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "character/spells.h"
#include "support/gl_window.h"
#include "support/test_support.h"
#include "world/camera.h"
#include "world/reflection.h"
#include "world/shadows.h"
#include "world/skybox.h"
#include "world/weather.h"

namespace
{

// Colour numbers as coloured() expects them: it adds 127, so green2 gives the byte 137 at the
// start of a console line.
const uint8_t red1 = 0;
const uint8_t red2 = 7;
const uint8_t yellow2 = 9;
const uint8_t green2 = 10;

// Bits of the antialiasing modes 0, 2, 4 and 8.
const uint32_t modes_0_2_4_8 = 277;
// gl_version indexes.
const int gl_1_1 = 0;
const int gl_1_3 = 2;
const int gl_1_5 = 4;
const int gl_2_0 = 5;

// Shifts a 64-bit one, so extension numbers above 31 give a valid mask too.
uint64_t bit(int n)
{
	return uint64_t(1) << n;
}

// Counts the calls of a boolean callback registered for an option that
// other callbacks must change directly.
int counted_toggles;
// Flips the option like an ordinary boolean callback. The counter tells a test whether a change
// went through the callback or was written to the variable directly.
void counted_flip(int *var)
{
	*var = !*var;
	counted_toggles++;
}

// Puts the globals the callbacks read into a known state and offers short ways to read the console
// and the option table. Options are registered by the tests that need them, so record() finds
// nothing before add_var.
class OptionCallbacks : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// Done before a callback can print, because the tests compare the messages word for word.
		init_translatables();
		install_full_screen_listener();
	}

	void SetUp() override
	{
		clear_console();
		// Unknown hardware is the starting point. A test that expects a capability check sets this
		// to 1 itself.
		gl_extensions_loaded = 0;
		extensions = 0;
		gl_version = gl_1_1;
		texture_units = 1;
		bpp = 32;
		video_mode_set = 0;
		full_screen = 0;
		window_width = 1280;
		window_height = 1024;
		use_frame_buffer = 0;
		use_shadow_mapping = 0;
		shadows_on = 0;
		show_reflection = 0;
		depth_map_id = 0;
		options_set = 0;
		counted_toggles = 0;
	}

	void TearDown() override
	{
		// Drops the options a test registered, so the next one starts with an empty table.
		free_vars();
		free_chat_history();
	}

	static void clear_console()
	{
		// Lines printed before a user name is known go to the connection log.
		qvtest::use_temporary_home();
		// Freeing and setting up the history again brings the count of lines() back to 0, so a
		// line found later must come from the call under test.
		free_chat_history();
		init_chat_history();
	}

	// chat_history_last is the index of the newest line and -1 when there is none.
	int lines() const { return chat_history_last + 1; }

	// The newest console line: its colour code, then the text.
	std::string last_line() const
	{
		if (chat_history_last < 0)
			return "";
		return chat_history[chat_history_last].text;
	}

	static std::string coloured(uint8_t colour, const char *text)
	{
		// The sum can exceed 127, the limit of a signed char, hence the cast.
		return std::string(1, static_cast<char>(127 + colour)) + text;
	}

	int check(const std::string &text, int mode)
	{
		// check_var takes a writable buffer, so the text is copied and given its own terminator.
		std::vector<char> buf(text.begin(), text.end());
		buf.push_back('\0');
		return check_var(buf.data(), mode);
	}

	static option_record *record(const char *name)
	{
		// Gives null for an option that is not registered. The callers use the result unchecked
		// and must have added the option first.
		int i = find_var(name, INI_FILE_VAR);
		return i < 0 ? nullptr : our_vars.var[i];
	}
};

// ---- shadow map ----

TEST_F(OptionCallbacks, ShadowMapSizeTakesAnIndexOrOneOfTheSizes)
{
	// A listed size is turned into its index, 768 into 2, and a small number is an index already,
	// 5 meaning 1536. Out of range, 12 ends at the last entry, while -3, 300 and 5000 end at the
	// first.
	struct {
		int value;
		int index;
		int size;
	} cases[] = {
		{1024, 3, 1024}, {5000, 0, 256}, {256, 0, 256}, {4096, 9, 4096}, {768, 2, 768},
		{5, 5, 1536},    {12, 9, 4096},  {-3, 0, 256},  {300, 0, 256},
	};
	for (const auto &c : cases) {
		// Starts at -1, which is no index, to show that the callback writes the corrected index
		// back.
		int option = -1;
		change_shadow_map_size(&option, c.value);
		EXPECT_EQ(c.index, option) << c.value;
		EXPECT_EQ(c.size, shadow_map_size) << c.value;
	}
	EXPECT_EQ(0, lines()) << "shadow mapping is off: nothing is reduced";
}

TEST_F(OptionCallbacks, ShadowMapWithoutNonPowerOfTwoTexturesFallsToThePowerBelow)
{
	gl_extensions_loaded = 1;
	use_shadow_mapping = 1;
	// Larger than the requested 1536, so the window is not what reduces the size and only the
	// power of two rule is left.
	window_width = window_height = 2000;
	int option = 0;
	change_shadow_map_size(&option, 1536);
	EXPECT_EQ(1024, shadow_map_size);
	EXPECT_EQ(3, option);
	EXPECT_EQ(coloured(yellow2, "Shadow map size not supported! Shadow map size reduced to 1024!"), last_line());

	// The extension, or GL 2.0, allows any size of the list.
	for (bool npot : {true, false}) {
		clear_console();
		// One pass has the extension on GL 1.1, the other GL 2.0 without the extension, so either
		// has to be enough alone.
		extensions = npot ? bit(arb_texture_non_power_of_two) : 0;
		gl_version = npot ? gl_1_1 : gl_2_0;
		change_shadow_map_size(&option, 1536);
		EXPECT_EQ(1536, shadow_map_size);
		EXPECT_EQ(5, option);
		EXPECT_EQ(0, lines());
	}
}

TEST_F(OptionCallbacks, ShadowMapWithoutFrameBuffersFitsTheWindow)
{
	gl_extensions_loaded = 1;
	use_shadow_mapping = 1;
	// Allows sizes that are no power of two, which leaves the window as the only limit.
	extensions = bit(arb_texture_non_power_of_two);
	window_width = 800;
	window_height = 600;
	int option = 0;
	// Index 9 asks for 4096. The shorter window side is 600, so 768 is still too large and 512,
	// index 1, is the largest that fits.
	change_shadow_map_size(&option, 9);
	EXPECT_EQ(512, shadow_map_size);
	EXPECT_EQ(1, option);
	EXPECT_EQ(coloured(yellow2, "Shadow map size not supported! Shadow map size reduced to 512!"), last_line());

	window_width = window_height = 100;
	change_shadow_map_size(&option, 3);
	EXPECT_EQ(256, shadow_map_size) << "the list stops at its smallest size";
	EXPECT_EQ(0, option);
}

TEST_F(OptionCallbacks, ShadowMapSizeAcceptsANullVariable)
{
	// Without a variable to write the index to, the size itself still changes: index 7 is 2048.
	change_shadow_map_size(nullptr, 7);
	EXPECT_EQ(2048, shadow_map_size);
}

// ---- antialiasing ----

TEST_F(OptionCallbacks, AntialiasingChoiceCountsTheSupportedModes)
{
	// 277 is 256 + 16 + 4 + 1, so bits 0, 2, 4 and 8 are set. The choice counts set bits from the
	// lowest: choice 2 is the third one, 4 samples. Choice 5 ends at the last mode and -2 at the
	// first.
	fsaa_modes = modes_0_2_4_8;
	struct {
		int choice;
		uint32_t samples;
		int stored;
	} cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 4, 2}, {3, 8, 3}, {5, 8, 3}, {-2, 0, 0}};
	for (const auto &c : cases) {
		clear_console();
		int option = -1;
		change_fsaa(&option, c.choice);
		EXPECT_EQ(c.samples, fsaa_samples) << c.choice;
		EXPECT_EQ(c.stored, option) << c.choice;
		EXPECT_EQ(coloured(green2, "Video change will take effect at next restart."), last_line());
	}
}

TEST_F(OptionCallbacks, AntialiasingWithoutSupportedModesStaysOff)
{
	// With no bit set there is no mode to count to, so a choice of 2 falls back to 0.
	fsaa_modes = 0;
	int option = -1;
	change_fsaa(&option, 2);
	EXPECT_EQ(0u, fsaa_samples);
	EXPECT_EQ(0, option);
}

// ---- plain limits ----

TEST_F(OptionCallbacks, EffectFrameRatesStayApart)
{
	// A minimum that reaches the maximum is put one below it: 50 against 45 becomes 44. A maximum
	// under the minimum goes one above: 10 against 15 becomes 16. The lowest values are 0 for the
	// minimum and 1 for the maximum, and an opposite limit of 0 does not restrict.
	struct {
		bool set_min;
		float value;
		float other;
		float stored;
	} cases[] = {
		{true, 50, 45, 44},  {true, 10, 45, 10}, {true, -1, 45, 0}, {true, 50, 0, 50},
		{false, 10, 15, 16}, {false, 0.5f, 15, 1}, {false, 60, 15, 60}, {false, 5, 0, 5},
	};
	for (const auto &c : cases) {
		// A copy, because the callback takes a pointer to the value and the cases are const.
		float value = c.value;
		if (c.set_min) {
			max_ec_framerate = c.other;
			change_min_ec_framerate(&min_ec_framerate, &value);
			EXPECT_FLOAT_EQ(c.stored, min_ec_framerate) << c.value << " with max " << c.other;
		} else {
			min_ec_framerate = c.other;
			change_max_ec_framerate(&max_ec_framerate, &value);
			EXPECT_FLOAT_EQ(c.stored, max_ec_framerate) << c.value << " with min " << c.other;
		}
	}
}

TEST_F(OptionCallbacks, QuickBarSizesAreClamped)
{
	// Item slots run from 1 to 36 and spell slots from 1 to 20.
	struct {
		bool items;
		int value;
		int stored;
	} cases[] = {{true, 40, 36}, {true, 37, 36}, {true, 0, 1}, {true, -5, 1}, {true, 12, 12},
		     {false, 0, 1},  {false, 21, 20}, {false, 7, 7}, {false, -1, 1}};
	for (const auto &c : cases) {
		int option = -1;
		if (c.items)
			change_quickitems_size(&option, c.value);
		else
			change_quickspells_size(&option, c.value);
		EXPECT_EQ(c.stored, option) << (c.items ? "items " : "spells ") << c.value;
	}
}

TEST_F(OptionCallbacks, QuickBarsThatExistAreResized)
{
	// The size callbacks resize a bar only when its window exists, so both are created first.
	quickbar_win = create_window("Quickbar", -1, 0, 0, 0, 30, 180, 0);
	quickspell_win = create_window("Quickspell", -1, 0, 0, 0, 30, 180, 0);
	// Bar 1 holds five spells: three of them are shown.
	quickspell records[5] = {};
	for (int i = 0; i < 5; i++)
		quickspell_bars[0][i] = &records[i];
	// 40 is clamped to 36 before the height is worked out. With 8 gaps that makes 1116 + 24 + 1 =
	// 1141 pixels.
	change_quickitems_size(&quickitems_size, 40);
	change_quickspells_size(&quickspells_size, 3);
	// 36 slots of 31 pixels, a 3-pixel gap after every 4 but the last, a 1-pixel margin.
	EXPECT_EQ(31 * 36 + 3 * 8 + 1, get_window_record(quickbar_win)->height);
	EXPECT_EQ(3 * (QUICKSPELL_SLOT_SIZE + 1) + 1, get_window_record(quickspell_win)->height);
	// The records live on this function's stack, so the global bar must let go of them before the
	// test returns.
	for (int i = 0; i < 5; i++)
		quickspell_bars[0][i] = nullptr;
	destroy_window(quickbar_win);
	destroy_window(quickspell_win);
	// Marks both bars as absent again, or later calls would try to resize destroyed windows.
	quickbar_win = quickspell_win = -1;
}

TEST_F(OptionCallbacks, TextSizesHaveALowerLimitWrittenBack)
{
	// About 0.056, so a typed 0.01 is raised to it just like zero and negative sizes.
	const float least = 1.0f / 18.0f;
	for (float typed : {0.01f, -1.0f, 0.0f}) {
		float value = typed;
		change_chat_text_size(&chat_text_size, &value);
		EXPECT_FLOAT_EQ(least, chat_text_size) << typed;
		EXPECT_FLOAT_EQ(least, value) << "the caller sees the corrected value";
	}
	float value = 1.5f;
	change_chat_text_size(&chat_text_size, &value);
	EXPECT_FLOAT_EQ(1.5f, chat_text_size);

	// Cleared first, so the 1 checked below can only come from this change.
	book_reload = 0;
	value = 0.01f;
	change_book_text_size(&book_text_size, &value);
	EXPECT_FLOAT_EQ(least, book_text_size);
	EXPECT_FLOAT_EQ(least, value);
	EXPECT_EQ(1, book_reload) << "cached books are laid out again";
}

TEST_F(OptionCallbacks, LabelTextSizesStopAtTwoOthersDoNot)
{
	float other = 0.0f;
	// The callback knows the label sizes by the address of the variable. The same 3.0 is cut to
	// 2.0 for these two and kept for the local one.
	for (float *var : {&name_text_size, &taille_titre_texte, &other}) {
		float value = 3.0f;
		change_float(var, &value);
		float expected = var == &other ? 3.0f : 2.0f;
		EXPECT_FLOAT_EQ(expected, *var);
		EXPECT_FLOAT_EQ(expected, value);
	}
}

TEST_F(OptionCallbacks, NegativeValuesAreIgnoredWhereTheyMeanNothing)
{
	int option = 5;
	// change_int drops negative numbers and keeps the old value, but 0 is accepted.
	// change_signed_int is for options where a negative number has a meaning.
	change_int(&option, -1);
	EXPECT_EQ(5, option);
	change_int(&option, 0);
	EXPECT_EQ(0, option);
	change_signed_int(&option, -3);
	EXPECT_EQ(-3, option);

	float note = 0.8f;
	float value = -0.5f;
	change_note_text_size(&note, &value);
	EXPECT_FLOAT_EQ(0.8f, note);

	int font = 2;
	change_chat_font(&font, -1);
	EXPECT_EQ(2, font);
}

TEST_F(OptionCallbacks, VolumeOutsideZeroToOneStoresZero)
{
	struct {
		float value;
		float stored;
	} cases[] = {{1.5f, 0.0f}, {0.5f, 0.5f}, {-0.1f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
	for (const auto &c : cases) {
		// Starts at a value that is neither 0 nor one of the inputs, so an ignored call would
		// show. 1.5 is not cut to 1 but stored as 0, which is silence.
		float gain = 0.7f;
		float value = c.value;
		change_gain(&gain, &value);
		EXPECT_FLOAT_EQ(c.stored, gain) << c.value;
	}
}

TEST_F(OptionCallbacks, ParticlePercentageOutsideTheRangeDisablesParticles)
{
	int option = 50;
	change_particles_percentage(&option, 100);
	EXPECT_EQ(100, option);
	EXPECT_EQ(0, lines());
	for (int value : {0, 150, -4}) {
		clear_console();
		// Reset in each round, otherwise the 0 of the round before would make the check pass.
		option = 50;
		change_particles_percentage(&option, value);
		EXPECT_EQ(0, option) << value;
		EXPECT_EQ(coloured(green2, "Particles completely disabled!"), last_line());
	}
}

TEST_F(OptionCallbacks, MinutesBecomeMilliseconds)
{
	int minutes = 0;
	// 10 minutes are 10 * 60000 = 600000 milliseconds. INT_MAX minutes do not fit 32 bits after
	// this multiplication, so the interval stops at the largest value.
	change_save_delay(&minutes, 10);
	EXPECT_EQ(10, minutes);
	EXPECT_EQ(600000u, auto_save_interval);
	change_save_delay(&minutes, INT_MAX);
	EXPECT_EQ(UINT32_MAX, auto_save_interval) << "a huge delay saturates instead of wrapping";

	change_afk_time(&minutes, 3);
	EXPECT_EQ(3, minutes);
	EXPECT_EQ(180000u, auto_afk_interval);
	// A negative time becomes 0 in the option as well as in the interval.
	change_afk_time(&minutes, -3);
	EXPECT_EQ(0, minutes);
	EXPECT_EQ(0u, auto_afk_interval);
}

TEST_F(OptionCallbacks, TiltOptionsClampTheCurrentTilt)
{
	min_tilt_angle = 30;
	// rx is the tilt with its sign reversed. A maximum of 100 therefore moves -140 up to -100, and
	// a minimum of 45 moves -35 down to -45.
	rx = -140;
	float value = 100;
	change_tilt_angle(&max_tilt_angle, &value);
	EXPECT_FLOAT_EQ(-100, rx);
	value = 45;
	rx = -35;
	change_tilt_angle(&min_tilt_angle, &value);
	EXPECT_FLOAT_EQ(-45, rx);
}

TEST_F(OptionCallbacks, InputLineShadeFollowsTheChoice)
{
	int option = 0;
	change_dark_channeltext(&option, 1);
	EXPECT_FLOAT_EQ(0.6f, input_line.r);
	EXPECT_FLOAT_EQ(0.6f, input_line.b);
	change_dark_channeltext(&option, 2);
	EXPECT_FLOAT_EQ(0.16f, input_line.g);
	// 7 is no known shade: the number is stored, but the colour set by shade 2 stays.
	change_dark_channeltext(&option, 7);
	EXPECT_EQ(7, option);
	EXPECT_FLOAT_EQ(0.16f, input_line.g) << "an unknown shade leaves the colour";
}

TEST_F(OptionCallbacks, StringsAreBoundedAndMayBeTheirOwnSource)
{
	char buf[8] = "";
	// The length leaves out the terminator: 5 keeps "abcde" and uses 6 bytes of the buffer.
	change_string(buf, "abcdefghij", 5);
	EXPECT_STREQ("abcde", buf);
	// Source and target are the same buffer here, so the copy must cope with overlap.
	change_string(buf, buf, 5);
	EXPECT_STREQ("abcde", buf);

	char dir[8] = "";
	change_dir_name(dir, "data", 5);
	EXPECT_STREQ("data/", dir);
	// The slash is added after the cut: 5 letters, the slash and the terminator take 7 bytes. A
	// name that already ends in a slash gets no second one.
	change_dir_name(dir, "abcdefgh", 5);
	EXPECT_STREQ("abcde/", dir) << "the buffer holds len + 2";
	change_dir_name(dir, "data/", 5);
	EXPECT_STREQ("data/", dir);
	change_dir_name(dir, "", 5);
	EXPECT_STREQ("", dir) << "an empty name does not become the root folder";
}

// ---- graphics capabilities ----

TEST_F(OptionCallbacks, CapabilityOptionsAreRefusedOnlyOnceTheExtensionsAreKnown)
{
	// Each row names the least hardware that allows its option; cloud shadows need only a second
	// texture unit, eye candy also GL 1.5.
	struct {
		const char *name;
		bool_option_func func;
		uint64_t extensions;
		int units;
		int version;
		const char *refusal; // null: silent
		uint8_t colour;
	} cases[] = {
		{"point particles", change_point_particles, bit(arb_point_sprite), 1, gl_1_1, "Point Particles disabled.",
		 green2},
		{"vertex buffers", change_vertex_buffers, bit(arb_vertex_buffer_object), 1, gl_1_1, nullptr, 0},
		{"compiled arrays", change_compiled_vertex_array, bit(ext_compiled_vertex_array), 1, gl_1_1,
		 "Compiled Vertex Arrays disabled.", green2},
		{"cloud shadows", change_clouds_shadows, 0, 2, gl_1_1, nullptr, 0},
		{"eye candy", change_eye_candy, 0, 2, gl_1_5, nullptr, 0},
		{"new selection", change_new_selection, bit(arb_texture_env_combine), 2, gl_1_1, nullptr, 0},
		{"shadow mapping", change_shadow_mapping, bit(arb_shadow) | bit(arb_texture_env_combine), 3, gl_1_1,
		 "Shadowmapping disabled (need newer hardware)", red1},
		{"frame buffers", change_frame_buffer, bit(ext_framebuffer_object), 1, gl_1_1,
		 "Framebuffer disabled (need newer driver)", red1},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		int option = 0;

		// Unknown hardware: taken as given.
		gl_extensions_loaded = 0;
		// The callbacks flip the variable, so the calls depend on one another: this one sets 1,
		// the next turns it off, the third tries to turn it on again and is refused.
		c.func(&option);
		EXPECT_EQ(1, option);

		// Known and lacking: refused.
		gl_extensions_loaded = 1;
		extensions = 0;
		texture_units = 1;
		gl_version = gl_1_1;
		c.func(&option);
		EXPECT_EQ(0, option) << "turning off always works";
		// Empties the console after the switch-off, so the line checked next belongs to the
		// refusal, or its absence to a silent one.
		clear_console();
		c.func(&option);
		EXPECT_EQ(0, option);
		if (c.refusal)
			EXPECT_EQ(coloured(c.colour, c.refusal), last_line());
		else
			EXPECT_EQ(0, lines());

		// Known and present.
		extensions = c.extensions;
		texture_units = c.units;
		gl_version = c.version;
		c.func(&option);
		EXPECT_EQ(1, option);
		c.func(&option);
		EXPECT_EQ(0, option);
	}
}

TEST_F(OptionCallbacks, NewSelectionNeedsA32BitDepth)
{
	gl_extensions_loaded = 1;
	// Texture combining is part of GL 1.3, so no extension bit is needed and the colour depth
	// alone decides.
	gl_version = gl_1_3;
	texture_units = 2;
	bpp = 16;
	int option = 0;
	change_new_selection(&option);
	EXPECT_EQ(0, option);
	bpp = 32;
	change_new_selection(&option);
	EXPECT_EQ(1, option);
}

TEST_F(OptionCallbacks, ShadowsDecideShadowMapping)
{
	gl_extensions_loaded = 1;
	// Shadows do not depend on shadow mapping: without the hardware they are switched on, and only
	// the mapping is refused with a message.
	change_shadows(&shadows_on);
	EXPECT_EQ(1, shadows_on);
	EXPECT_EQ(0, use_shadow_mapping);
	EXPECT_EQ(coloured(red1, "Shadowmapping disabled (need newer hardware)"), last_line());

	// Switches the shadows off, so that the next call turns them on with the hardware in place.
	change_shadows(&shadows_on);
	extensions = bit(arb_shadow) | bit(arb_texture_env_combine);
	texture_units = 4;
	change_shadows(&shadows_on);
	EXPECT_EQ(1, use_shadow_mapping);
	change_shadows(&shadows_on);
	EXPECT_EQ(0, shadows_on);
	EXPECT_EQ(0, use_shadow_mapping) << "no shadows, no shadow map";
}

TEST_F(OptionCallbacks, FrameBufferFromTheIniFileIsRefusedOnceTheExtensionsAreKnown)
{
	add_var(OPT_BOOL, "use_frame_buffer", "fb", &use_frame_buffer, change_frame_buffer, 0, "Frame Buffer",
		"Off-screen targets", 6);
	// The ini file is read before a GL context exists, so the value is stored unchecked.
	EXPECT_EQ(1, check("use_frame_buffer= 1", INI_FILE_VAR));
	EXPECT_EQ(1, use_frame_buffer) << "the hardware is not known yet";
	EXPECT_EQ(0, lines());

	gl_extensions_loaded = 1;
	// Tests the stored value again now that the extensions are known, and takes it back with the
	// message the player would get when switching it on.
	check_option_var("use_frame_buffer");
	EXPECT_EQ(0, use_frame_buffer);
	EXPECT_EQ(coloured(red1, "Framebuffer disabled (need newer driver)"), last_line());
}

TEST_F(OptionCallbacks, WaterShaderQualityIsClampedToTheHardware)
{
	int option = 0;
	change_water_shader_quality(&option, 2);
	EXPECT_EQ(2, option) << "taken as given until the extensions are known";
	// The maximum follows the same rule as the option: 2 while the hardware is unknown, 0 once it
	// is known that no shader exists.
	EXPECT_EQ(2, get_max_water_shader_quality());

	gl_extensions_loaded = 1; // and no water shader was built
	change_water_shader_quality(&option, 2);
	EXPECT_EQ(0, option);
	EXPECT_EQ(0, get_max_water_shader_quality());
	change_water_shader_quality(&option, -4);
	EXPECT_EQ(0, option);
}

TEST_F(OptionCallbacks, PoorManSwitchesTheListedOptionsOffAndRestoresNone)
{
	// Registered with the counting callback and marked as saved, so the test can see both whether
	// the callback ran and whether the option would be written to the ini file.
	add_var(OPT_BOOL, "show_reflection", "refl", &show_reflection, counted_flip, 1, "Reflections", "Water", 7);
	record("show_reflection")->saved = 1;
	show_reflection = shadows_on = clouds_shadows = use_shadow_mapping = special_effects = use_eye_candy = 1;
	use_fog = show_weather = use_frame_buffer = 1;
	skybox_show_sky = skybox_show_clouds = skybox_show_sun = skybox_show_moons = skybox_show_stars = 1;
	small_actor_texture_cache = 0;
	poor_man = 0;

	change_poor_man(&poor_man);
	EXPECT_EQ(1, poor_man);
	for (int v : {show_reflection, shadows_on, clouds_shadows, use_shadow_mapping, special_effects, use_eye_candy,
		      use_fog, show_weather, use_frame_buffer, skybox_show_clouds, skybox_show_sun, skybox_show_moons,
		      skybox_show_stars})
		EXPECT_EQ(0, v);
	EXPECT_EQ(1, skybox_show_sky) << "not on the list";
	EXPECT_EQ(4, cached_actor_texture_slots);
	EXPECT_EQ(0, counted_toggles) << "switched off directly, not through their callbacks";
	EXPECT_EQ(1, record("show_reflection")->saved) << "the ini file keeps the player's choice";

	change_poor_man(&poor_man);
	EXPECT_EQ(0, poor_man);
	// The earlier values are not remembered, so switching poor_man off leaves these options off.
	// The texture slots are worked out afresh and return to 32.
	EXPECT_EQ(0, show_reflection);
	EXPECT_EQ(0, use_frame_buffer);
	EXPECT_EQ(32, cached_actor_texture_slots);
}

TEST_F(OptionCallbacks, ActorSkinSlotsFollowBothCacheOptions)
{
	struct {
		int poor;
		int small;
		int slots;
	} cases[] = {{0, 0, 32}, {0, 1, 16}, {1, 0, 4}, {1, 1, 1}};
	for (const auto &c : cases) {
		poor_man = c.poor;
		// Set to the opposite of the wanted value because the callback flips it before it works
		// out the slots.
		small_actor_texture_cache = !c.small;
		change_small_actor_texture_cache(&small_actor_texture_cache);
		EXPECT_EQ(c.slots, cached_actor_texture_slots) << c.poor << c.small;
	}
	poor_man = small_actor_texture_cache = 0;
	// The two options were reset directly, which does not touch the slot count, so it is worked
	// out again for the tests that follow.
	update_cached_actor_texture_slots();
}

// ---- video mode ----

TEST_F(OptionCallbacks, VideoModeIsBoundedBeforeAndAfterTheVideoStarts)
{
	add_var(OPT_MULTI_LIST, "video_mode", "vid", &video_mode, change_video_mode, 4, "Video Mode", "Size", 6,
		"User", static_cast<const char *>(nullptr));
	const std::string restart = coloured(green2, "Video change will take effect at next restart.");
	const std::string invalid = coloured(red2, "Stop playing with the configuration file and select valid modes!");
	// 30 is the last mode and 0 the user's own size. Mode 0 together with full screen is stored
	// while the video has not started but refused afterwards. A refusal keeps the 4 set before the
	// call.
	struct {
		int started;
		int full;
		int value;
		int stored;
		bool refused;
	} cases[] = {
		// From the ini file: stored as given, but only inside the table.
		{0, 0, 31, 4, true}, {0, 0, -1, 4, true}, {0, 0, 1000, 4, true}, {0, 1, 0, 0, false},
		{0, 0, 30, 30, false},
		// From the console after start-up.
		{1, 0, 31, 4, true}, {1, 1, 0, 4, true}, {1, 0, 0, 0, false}, {1, 1, 30, 30, false},
		{1, 0, -2, 4, true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "started " << c.started << " full " << c.full << " value " << c.value);
		clear_console();
		video_mode = 4;
		video_mode_set = c.started;
		full_screen = c.full;
		// Marked as saved, so that only an accepted change after start-up can clear it.
		record("video_mode")->saved = 1;
		change_video_mode(&video_mode, c.value);
		EXPECT_EQ(c.stored, video_mode);
		if (c.refused) {
			EXPECT_EQ(invalid, last_line());
			EXPECT_EQ(1, record("video_mode")->saved);
		} else if (c.started) {
			EXPECT_EQ(restart, last_line());
			EXPECT_EQ(0, record("video_mode")->saved);
		} else {
			EXPECT_EQ(0, lines());
		}
	}
}

TEST_F(OptionCallbacks, IniLineBeyondTheVideoModeTableIsRefused)
{
	add_var(OPT_MULTI_LIST, "video_mode", "vid", &video_mode, change_video_mode, 4, "Video Mode", "Size", 6,
		"User", static_cast<const char *>(nullptr));
	// check_var still returns 1, as the line itself was understood. The refusal shows in the
	// value, which stays 4.
	EXPECT_EQ(1, check("video_mode= 31", INI_FILE_VAR));
	EXPECT_EQ(4, video_mode);
	EXPECT_EQ(1, check("video_mode= 0", INI_FILE_VAR));
	EXPECT_EQ(0, video_mode);
}

TEST_F(OptionCallbacks, VideoModeByNumber)
{
	add_var(OPT_MULTI_LIST, "video_mode", "vid", &video_mode, change_video_mode, 4, "Video Mode", "Size", 6,
		"User", static_cast<const char *>(nullptr));
	// Here mode 0 is refused in full screen even before the video starts, unlike with
	// change_video_mode.
	struct {
		int number;
		int full;
		int stored;
	} cases[] = {{0, 1, 4}, {0, 0, 0}, {30, 1, 30}, {31, 0, 4}, {-1, 0, 4}};
	for (const auto &c : cases) {
		video_mode = 4;
		set_video_mode_by_number(c.number, c.full);
		EXPECT_EQ(c.stored, video_mode) << c.number << " " << c.full;
	}
}

TEST_F(OptionCallbacks, FullScreenWaitsForTheVideo)
{
	add_var(OPT_BOOL, "full_screen", "fs", &full_screen, change_full_screen, 0, "Full Screen", "Whole", 6);
	// Before the video starts the flag simply flips. Once it runs, the same call also tells the
	// player about the restart and marks the option for saving.
	change_full_screen(&full_screen);
	EXPECT_EQ(1, full_screen);
	EXPECT_EQ(0, lines());

	video_mode_set = 1;
	record("full_screen")->saved = 1;
	change_full_screen(&full_screen);
	EXPECT_EQ(0, full_screen);
	EXPECT_EQ(0, record("full_screen")->saved);
	EXPECT_EQ(coloured(green2, "Video change will take effect at next restart."), last_line());
}

// ---- language ----

TEST_F(OptionCallbacks, LanguageChangeIsBoundedByTheOption)
{
	add_var(OPT_STRING, "language", "lang", lang, change_string, 8, "Language", "Texts", 4);
	strcpy(lang, "en");
	// The limit is the length given to add_var: of 16 letters the first 8 remain.
	change_language("abcdefghijklmnop");
	EXPECT_STREQ("abcdefgh", lang);
	EXPECT_EQ(0, record("language")->saved);

	// Marked as saved first, so the 0 below shows that the second change cleared it.
	record("language")->saved = 1;
	change_language("fr");
	EXPECT_STREQ("fr", lang);
	EXPECT_EQ(0, record("language")->saved);
}

TEST_F(OptionCallbacks, LanguageChangeWithoutTheOptionStaysInsideTheBuffer)
{
	strcpy(lang, "en");
	// No option is registered, so there is no option length to go by and the size of lang itself
	// is the limit.
	change_language("a-very-long-language-code");
	EXPECT_EQ(sizeof(lang) - 1, strlen(lang));
	EXPECT_EQ(0, strncmp("a-very-long", lang, strlen(lang)));
	// lang is a global that the fixture does not reset.
	strcpy(lang, "en");
}

// ---- programs and links ----

TEST_F(OptionCallbacks, ProgramOptionsRefuseTheConsole)
{
	// One byte more than the length registered below, for the terminator.
	char browser_buf[71] = "";
	char link_buf[129] = "";
	add_var(OPT_STRING, "browser", "b", browser_buf, change_program_string, 70, "Browser", "Program", 4);
	add_var(OPT_STRING, "logo_link", "logolink", link_buf, change_program_string, 128, "Logo Link", "Link", 1);

	EXPECT_EQ(1, check("browser= \"firefox --new-window\"", INI_FILE_VAR));
	EXPECT_STREQ("firefox --new-window", browser_buf);
	EXPECT_EQ(1, check("logo_link= https://example.org/", CMD_LINE_LONG_VAR));
	EXPECT_STREQ("https://example.org/", link_buf);
	EXPECT_EQ(1, check("b= lynx", CMD_LINE_SHORT_VAR));
	EXPECT_STREQ("lynx", browser_buf);

	for (const char *line : {"browser= /tmp/evil", "logo_link= file:///tmp/evil"}) {
		clear_console();
		// The callback gets no word of where a value comes from as an argument. It tells the
		// console by check_var_mode, which check_var sets for the time of the call.
		check(line, IN_GAME_VAR);
		EXPECT_EQ(coloured(red1, "This option names a program or a link: change it in the options window or in "
					 "the ini file."),
			  last_line());
	}
	EXPECT_STREQ("lynx", browser_buf);
	EXPECT_STREQ("https://example.org/", link_buf);
	EXPECT_EQ(-1, check_var_mode) << "the source is forgotten once applied";

	// The options window calls the callback itself.
	change_program_string(browser_buf, "chromium", 70);
	// Outside check_var the mode is -1, so a direct call is not mistaken for the console and is
	// accepted.
	EXPECT_STREQ("chromium", browser_buf);
}

// ---- view and camera ----

TEST_F(OptionCallbacks, IsometricAndExtendedCameraExcludeEachOther)
{
	isometric = 0;
	extended_cam = 0;
	toggle_extended_cam(&extended_cam);
	EXPECT_EQ(1, extended_cam);
	change_isometric(&isometric);
	EXPECT_EQ(1, isometric);
	EXPECT_EQ(1, extended_cam) << "the projection and the camera wait for the video";
	// The first call turns the extended camera off, the second turns it on again, after which the
	// isometric view is off.
	toggle_extended_cam(&extended_cam);
	toggle_extended_cam(&extended_cam);
	EXPECT_EQ(0, isometric);
	// The fixture does not reset these two, so they are set by hand for the tests that follow.
	isometric = 1;
	extended_cam = 0;
}

TEST_F(OptionCallbacks, FollowCameraKeepsItsAngles)
{
	follow_cam = 0;
	follow_cam_angle = 10;
	follow_cam_last_angle = 0;
	follow_cam_hold_angle = 5;
	rz = 90;
	// Switching on moves the held angle by the change since the last angle: 5 + (10 - 0) = 15.
	// Switching off takes the current rotation rz instead, 90.
	toggle_follow_cam(&follow_cam);
	EXPECT_EQ(1, follow_cam);
	EXPECT_FLOAT_EQ(10, follow_cam_last_angle);
	EXPECT_FLOAT_EQ(15, follow_cam_hold_angle);
	toggle_follow_cam(&follow_cam);
	EXPECT_EQ(0, follow_cam);
	EXPECT_FLOAT_EQ(90, follow_cam_hold_angle);

	fol_cam_behind = 0;
	toggle_follow_cam_behind(&fol_cam_behind);
	EXPECT_FLOAT_EQ(-90, follow_cam_last_angle);
	toggle_follow_cam_behind(&fol_cam_behind);
	EXPECT_FLOAT_EQ(10, follow_cam_last_angle);
	EXPECT_FLOAT_EQ(100, follow_cam_hold_angle);
}

// ---- windows ----

TEST_F(OptionCallbacks, WindowsOnTopLeaveAndRejoinTheGameWindow)
{
	game_window_id = create_window("Game", -1, 0, 0, 0, 1280, 1024, 0);
	// The game window lies at 0, 0, so the storage window has the same coordinates inside its
	// parent and on the screen. This makes a jump during the change of parent easy to spot.
	storage_win = create_window("Storage", game_window_id, 0, 100, 50, 200, 200, 0);
	show_window(game_window_id);
	show_window(storage_win);
	int on_top = 0;

	change_windows_on_top(&on_top);
	EXPECT_EQ(1, on_top);
	const window_record *storage = get_window_record(storage_win);
	EXPECT_EQ(-1, storage->parent_id);
	EXPECT_EQ(100, storage->screen_x);
	EXPECT_EQ(50, storage->screen_y);
	EXPECT_EQ(1, storage->shown);

	// Hiding the game window tells the two states apart: a top-level window stays visible, a child
	// disappears with it.
	hide_window(game_window_id);
	EXPECT_EQ(1, get_show_window(storage_win)) << "a top-level window stays with the game window hidden";
	change_windows_on_top(&on_top);
	EXPECT_EQ(0, on_top);
	EXPECT_EQ(game_window_id, storage->parent_id);
	EXPECT_EQ(100, storage->screen_x);
	EXPECT_EQ(0, get_show_window(storage_win)) << "hidden with the game window";

	// The child is destroyed before its parent, while both ids are still valid.
	destroy_window(storage_win);
	destroy_window(game_window_id);
	storage_win = game_window_id = -1;
}

// ---- with a GL context ----

TEST_F(OptionCallbacks, ShadowMapIsBuiltWithinTheRenderBufferLimit)
{
	if (!qvtest::open_gl_window())
		GTEST_SKIP() << "no OpenGL window";
	// Fills extensions and the GL entry points from the real context. The frame buffer calls below
	// need them.
	init_opengl_extensions();
	if (!have_extension(ext_framebuffer_object))
		GTEST_SKIP() << "no frame buffer objects";
	gl_extensions_loaded = 1;
	use_shadow_mapping = 1;
	use_frame_buffer = 1;
	GLint limit = 0;
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &limit);
	// A lower limit would reduce the requested size and make the values expected below wrong.
	if (limit < 1024)
		GTEST_SKIP() << "render buffers below 1024 pixels";

	int option = 0;
	change_shadow_map_size(&option, 1024);
	EXPECT_EQ(1024, shadow_map_size);
	EXPECT_EQ(3, option);
	EXPECT_NE(0u, shadow_framebuffer);
	EXPECT_NE(0u, depth_map_id);

	// Without frame buffers the shadow map goes with its frame buffer.
	change_frame_buffer(&use_frame_buffer);
	change_shadow_map_size(&option, 512);
	EXPECT_EQ(0u, shadow_framebuffer);
	EXPECT_EQ(0u, depth_map_id);
	gl_extensions_loaded = 0;
	extensions = 0;
}

TEST_F(OptionCallbacks, HudBarsComeAndGoTogether)
{
	if (!qvtest::open_gl_window())
		GTEST_SKIP() << "no OpenGL window";
	// Sizes as they are with the bars shown. The test relies on the bars being on at this point:
	// the first call takes both sizes to 0 and the second brings them back.
	hud_width = 64;
	hud_bottom_height = 49;
	change_affichage_barres(&affichage_barres);
	EXPECT_EQ(0, hud_width);
	EXPECT_EQ(0, hud_bottom_height);
	change_affichage_barres(&affichage_barres);
	EXPECT_EQ(64, hud_width);
	EXPECT_EQ(49, hud_bottom_height);
}

} // namespace
