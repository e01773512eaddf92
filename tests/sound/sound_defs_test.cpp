// Sound definitions: the configuration's elements and their refusals, the
// includes (accepted at the top, refused elsewhere and outside the data
// tree), the capacities, the server sound table and the warning list.
#include "sound_fixture.h"

namespace
{

// Each test writes a configuration, calls load() and compares the global sound tables and the log
// with what the elements should give. No test here opens a device, so the data files need to exist
// but are never decoded.
class SoundDefsTest : public soundtest::SoundTest
{
protected:
	void SetUp() override
	{
		// The base set-up runs first because it clears the sound tables and sound_config_loaded;
		// without it the indices and counts expected below would depend on earlier tests.
		SoundTest::SetUp();
		put_data("sound/a.ogg", "not decoded here");
		put_data("sound/b.ogg", "not decoded here");
	}

	// Builds a sound with a single variant whose main stage is sound/a.ogg. The extra elements
	// land after the variant but still inside the sound element.
	static std::string plain(const std::string &name, const std::string &extra = "")
	{
		return sound(name, soundtest::variant("sound/a.ogg") + extra);
	}

	void expect_logged(const std::string &text)
	{
		// A substring search, so callers can give just the telling part of a line. As an EXPECT it
		// lets the test go on to its other checks.
		EXPECT_NE(std::string::npos, logged_here().find(text)) << "missing log line: " << text << "\nlog:\n" << logged_here();
	}
};

TEST_F(SoundDefsTest, PropertiesAreReadAndFaultyValuesKeepTheirDefaults)
{
	struct row {
		const char *element;
		const char *logged; // "" when accepted
	} rows[] = {
		{"<stereo>1</stereo>", ""},
		{"<stereo>2</stereo>", ": stereo = 2 in 'S'"},
		{"<distance>0</distance>", ": distance = 0.000000 in 'S'"},
		{"<positional>3</positional>", ": positional = 3 in 'S'"},
		{"<loops>-1</loops>", ": loops = -1 in 'S'"},
		{"<priority>-2</priority>", ": priority = -2 in 'S'"},
		{"<time_of_day_flags>10000</time_of_day_flags>", ": time_of_the_day_flags = 0x10000 in 'S'"},
		{"<type>thunder</type>", ": Unknown type 'thunder' for sound 'S'"},
		{"<volume>2</volume>", ": Unknown attribute 'volume' for sound 'S'"},
	};
	for (const row &r : rows) {
		// The mark moves for every row, so that a message from an earlier row cannot satisfy a
		// later one.
		log_start = qvtest::mark_log(log_folder());
		config(plain("S", r.element));
		load();
		// One type after each of the nine loads shows two things: a load replaces the definitions
		// instead of adding to them, and a refused property does not cost the sound its entry.
		ASSERT_EQ(1, num_sound_types) << r.element;
		const sound_type &t = sound_type_data[0];
		if (*r.logged) {
			expect_logged(std::string("Error loading sound configuration") + r.logged);
			// All the defaults are checked for each refused row, so a faulty value may neither be
			// stored nor disturb a neighbouring property. The row 10000 is read as hexadecimal,
			// 65536, one above the largest mask 0xffff.
			EXPECT_EQ(0, t.stereo);
			EXPECT_FLOAT_EQ(100.0f, t.distance);
			EXPECT_EQ(1, t.positional);
			EXPECT_EQ(1, t.loops);
			EXPECT_EQ(5, t.priority);
			EXPECT_EQ(0xffff, t.time_of_day_flags);
			EXPECT_EQ(SOUND_KIND_ENVIRONMENTAL, t.type);
		} else {
			EXPECT_EQ("", errors_here()) << r.element;
			EXPECT_EQ(1, t.stereo);
		}
	}
}

TEST_F(SoundDefsTest, TimeMasksAreHexadecimalWithOrWithoutPrefix)
{
	config(plain("A", "<time_of_day_flags>0x0fff</time_of_day_flags>") +
	       plain("B", "<time_of_day_flags>fff</time_of_day_flags><type>Walking</type><distance>12.5</distance>"));
	load();
	ASSERT_EQ(2, num_sound_types);
	EXPECT_EQ(0x0fff, sound_type_data[0].time_of_day_flags);
	// The text fff has no prefix and still gives 4095, the same as 0x0fff.
	EXPECT_EQ(0x0fff, sound_type_data[1].time_of_day_flags);
	EXPECT_EQ(SOUND_KIND_WALKING, sound_type_data[1].type) << "kind texts ignore case";
	EXPECT_FLOAT_EQ(12.5f, sound_type_data[1].distance);
}

TEST_F(SoundDefsTest, TheTwoHundredAndFirstSoundIsRefused)
{
	std::string elements;
	// The <= makes 201 elements, s0 to s200, so exactly one finds no free place.
	for (int i = 0; i <= MAX_SOUND_TYPES; i++)
		elements += plain("s" + std::to_string(i));
	config(elements);
	load();
	EXPECT_EQ(MAX_SOUND_TYPES, num_sound_types);
	expect_logged("Error loading sound configuration: Maximum number of sounds (200) reached!");
	// Types are stored in the order of the file, so the number in the name is also the index. The
	// capital S checks that the lookup ignores case.
	EXPECT_EQ(199, find_sound_type("S199"));
	EXPECT_EQ(-1, find_sound_type("s200"));
	EXPECT_EQ(1, num_sound_files) << "every variant shares the one file entry";
}

TEST_F(SoundDefsTest, AMissingMainFileDropsTheTypeAndFreesItsIndex)
{
	// Gone stands first and would take index 0. Next is expected at 0, which shows that the
	// dropped type gives its index back, and the effect that names Gone must not end up pointing
	// at Next.
	config(sound("Gone", soundtest::variant("sound/missing.ogg")) + plain("Next") +
	       "<effect><id>3</id><sound>Gone</sound></effect>");
	load();
	EXPECT_EQ(1, num_sound_types);
	EXPECT_EQ(0, find_sound_type("Next"));
	EXPECT_EQ(-1, find_sound_type("Gone"));
	expect_logged("Main stage file does not exist! sound/missing.ogg");
	expect_logged("We do not have a main stage file so this variant for sound type 'Gone' is disabled");
	expect_logged("No sound variants defined! This sound type is disabled: Gone");
	expect_logged("Unknown sound Gone for effect 3");
	EXPECT_EQ(-1, get_effect_sound(3));
}

TEST_F(SoundDefsTest, VariantStagesAndGains)
{
	put_data("sound/B.OGG", "another spelling on disk");
	// The first variant has a second main stage and a gain of 0, both refused without losing the
	// variant. The second has an intro alone and is dropped. The third is valid.
	config(sound("V", "<variant><main_sound>sound/a.ogg</main_sound><main_sound>sound/b.ogg</main_sound>"
			  "<gain>0</gain></variant>"
			  "<variant><intro_sound>sound/b.ogg</intro_sound><gain>0.5</gain></variant>"
			  "<variant><main_sound>sound/B.OGG</main_sound><gain>0.25</gain></variant>"));
	load();
	ASSERT_EQ(1, num_sound_types);
	const sound_type &t = sound_type_data[0];
	ASSERT_EQ(2, t.num_variants) << "the variant without main stage is dropped";
	EXPECT_STREQ("sound/a.ogg", sound_files[t.variants[0].main].file_name) << "the first file is kept";
	EXPECT_FLOAT_EQ(1.0f, t.variants[0].gain);
	expect_logged("Main stage file already set!");
	expect_logged("Invalid gain = 0 in 'V'");
	expect_logged("Main stage not defined! A sound variant for this type is disabled: V");
	// The third variant of the file sits at index 1, because the dropped one leaves no gap.
	EXPECT_FLOAT_EQ(0.25f, t.variants[1].gain);
	// sound/a.ogg is one entry; sound/b.ogg and sound/B.OGG share the other, even though both
	// spellings were written to disk.
	EXPECT_EQ(2, num_sound_files) << "file names are shared without regard to case";
	// Index 1 is also where the dropped variant would have stood, so its intro must not show
	// through in the variant that follows it.
	EXPECT_EQ(-1, t.variants[1].intro);
}

TEST_F(SoundDefsTest, BackgroundDefaultsConflictOnlyWhenTheirHoursMeet)
{
	auto bg = [](const char *flags, int map_type) {
		return std::string("<background><sound>Wind</sound><map_type>") + std::to_string(map_type) +
		       "</map_type><time_of_day_flags>" + flags + "</time_of_day_flags></background>";
	};
	// 0x00f and 0x0f0 share no bit, so both stay. 0x010 & 0x0f0 is 0x010, so the third entry
	// conflicts within map type 0, while the same mask is accepted for map type 1. That leaves
	// three of the four.
	config(plain("Wind") + "<defaults>" + bg("0x00f", 0) + bg("0x0f0", 0) + bg("0x010", 0) + bg("0x010", 1) +
	       "<crowd>Nobody</crowd><walking>wind</walking></defaults>");
	load();
	ASSERT_EQ(3, num_background_defaults);
	EXPECT_EQ(0x0f0, background_defaults[1].time_of_day_flags);
	EXPECT_EQ(1, background_defaults[2].map_type);
	// Index 3 is one past the last valid entry; the refused element may leave nothing behind
	// there.
	EXPECT_EQ(-1, background_defaults[3].sound) << "the refused entry is cleared";
	expect_logged("invalid/conflicting background defaults found!");
	expect_logged("Unknown sound Nobody for crowd default");
	EXPECT_EQ(-1, crowd_default_sound);
	// The walking default is written as wind and still finds Wind at index 0.
	EXPECT_EQ(0, walking_default_sound);
}

TEST_F(SoundDefsTest, ItemTileParticleAndSpellTables)
{
	std::string tiles;
	// Gives 0,1,...,30, which is 31 numbers, one more than the 30 that are kept.
	for (int i = 0; i < 31; i++)
		tiles += (i ? "," : "") + std::to_string(i);
	std::string actors;
	for (int i = 0; i < 6; i++)
		actors += "<actor_types sound=\"Step\">type" + std::to_string(i) + "</actor_types>";
	// The order of the first three sounds fixes the indices used below: Step is 0, Use is 1 and "3
	// on 7" is 2.
	config(plain("Step") + plain("Use") + plain("3 on 7") +
	       "<item><image_ids>100,2,123456</image_ids><sound>Use</sound></item>"
	       "<tile_type><tiles>" + tiles + "</tiles>" + actors + "<default>Step</default></tile_type>"
	       "<particle><file>fire_big</file><sound>step</sound></particle>"
	       "<spell_effect id=\"4\">Use</spell_effect><spell_effect id=\"10\">Use</spell_effect>"
	       "<spell_effect>Use</spell_effect><bogus/>");
	load();
	const item_sound &item = item_sound_defs[0];
	ASSERT_EQ(2, item.num_image_ids);
	EXPECT_EQ(100, item.image_ids[0]);
	EXPECT_EQ(2, item.image_ids[1]);
	expect_logged("Invalid image id defined for item sound: 12345...");
	EXPECT_EQ(1, get_item_use_sound(2));
	// 123456 is too long and is logged cut to 12345; the cut number must not have been stored as
	// an image id.
	EXPECT_EQ(-1, get_item_use_sound(12345));
	// Using one item on another is looked up through a sound named after both ids, here "3 on 7",
	// which has index 2.
	EXPECT_EQ(2, get_item_use_with_sound(3, 7));
	const tile_type_sound &t = tile_type_sound_defs[0];
	EXPECT_EQ(30, t.num_tile_types);
	expect_logged("Too many tile types defined for tile type sound: 0,1,2");
	EXPECT_EQ(5, t.num_actor_entries) << "the sixth actor entry is refused";
	expect_logged("Too many actor types defined for tile type sound");
	// The folder and the extension are taken off and the rest is compared without regard to case.
	// Together they have 12 + 5 = 17 characters; the next path has 15, so cutting it the same way
	// would give a negative length.
	EXPECT_EQ(0, get_particle_sound("./particles/FIRE_big.part"));
	EXPECT_EQ(-1, get_particle_sound("./particles/.pa")) << "shorter than folder and extension";
	EXPECT_EQ(-1, get_particle_sound(""));
	EXPECT_EQ(1, spell_sounds[4]);
	expect_logged("Unknown spell effect ID 10 for spell effect sound");
	// The element without an id attribute is reported as ID -1.
	expect_logged("Unknown spell effect ID -1 for spell effect sound");
	expect_logged("Unknown element found: bogus");
}

TEST_F(SoundDefsTest, EffectIdsBeyondAnIntNameNoEffect)
{
	// Ids are read as floating-point numbers. 8.9e38 is beyond even a float, nan has no integer
	// value and -3e9 lies below the lowest int, so all three must be refused before the
	// conversion, whose result would be undefined. 7.6 is cut to 7.
	config(plain("Use") + "<effect><id>8.9e38</id><sound>Use</sound></effect>"
			      "<effect><id>nan</id><sound>Use</sound></effect>"
			      "<effect><id>-3e9</id><sound>Use</sound></effect>"
			      "<effect><id>7.6</id><sound>Use</sound></effect>");
	load();
	expect_logged("Invalid effect id 8.9e38");
	expect_logged("Invalid effect id nan");
	expect_logged("Invalid effect id -3e9");
	EXPECT_EQ(0, get_effect_sound(7));
	// 0 and the lowest int are likely results of such a conversion, so neither may have gained an
	// effect. The lowest int is written as a subtraction because 2147483648 does not fit an int.
	EXPECT_EQ(-1, get_effect_sound(0));
	EXPECT_EQ(-1, get_effect_sound(-2147483647 - 1));
}

TEST_F(SoundDefsTest, ServerSoundsAreFoundByNameWhateverTheirCase)
{
	config(plain("rain") + plain("THUNDER3") + plain("FireBig"));
	load();
	// The position in sound_server_ids is the server's number and the value is the index of the
	// type: rain is server sound 0, THUNDER3 is 6 and FireBig is 9.
	EXPECT_EQ(0, sound_server_ids[0]);
	EXPECT_EQ(1, sound_server_ids[6]);
	EXPECT_EQ(2, sound_server_ids[9]);
	// Server sounds without a definition must read -1, since 0 would play the first type, rain.
	for (int i : {1, 2, 3, 4, 5, 7, 8})
		EXPECT_EQ(-1, sound_server_ids[i]) << i;
}

TEST_F(SoundDefsTest, AnIncludeAtTheTopIsReadAndRefusedElsewhereOrOutside)
{
	put_data("sound/more.xml", plain("Included"));
	// The file exists and holds a valid sound, so its absence from the table comes from the
	// refusal and not from a failed read.
	put_data("outside.xml", plain("Outside"));
	std::string doctype = "<!DOCTYPE sound_config [\n"
			      "<!ENTITY more SYSTEM \"more.xml\">\n"
			      "<!ENTITY abs SYSTEM \"" + data_path + "outside.xml\">\n"
			      "<!ENTITY up SYSTEM \"../outside.xml\">\n"
			      "<!ENTITY net SYSTEM \"http://127.0.0.1:1/x.xml\">\n"
			      "]>\n";
	// The entity more is used three times: at the top, inside a sound and inside a map. The first
	// use gives Included index 0 and Nested follows at 1; a count of 2 shows that the other uses
	// added nothing.
	config("&more;&abs;&up;&net;" + sound("Nested", soundtest::variant("sound/a.ogg") + "&more;") +
	       "<map id=\"1\">&more;</map>", doctype);
	load();
	EXPECT_EQ(0, find_sound_type("Included"));
	EXPECT_EQ(1, find_sound_type("Nested"));
	EXPECT_EQ(2, num_sound_types);
	EXPECT_EQ(-1, find_sound_type("Outside"));
	expect_logged("Include refused: " + data_path + "outside.xml");
	expect_logged("Include refused: ../outside.xml");
	expect_logged("Include refused: http://127.0.0.1:1/x.xml");
	expect_logged("Include not allowed in sound def");
	expect_logged("Include not allowed in map sound def");
}

TEST_F(SoundDefsTest, AFileThatCannotBeReadLeavesTheDefinitions)
{
	config(plain("Kept"));
	load();
	ASSERT_EQ(1, num_sound_types);
	// Three ways to fail: XML that is not well formed, a root element in the wrong case, and no
	// file at all.
	struct row {
		const char *content; // null: no file
		const char *logged;
	} rows[] = {
		{"<sound_config><unclosed></sound_config>", "Error opening sound configuration file: sound/sound_config.xml"},
		{"<Sound_Config/>", "Invalid root element 'Sound_Config' in 'sound/sound_config.xml'"},
		{nullptr, "Error opening sound configuration file: sound/sound_config.xml"},
	};
	for (const row &r : rows) {
		log_start = qvtest::mark_log(log_folder());
		// Without the removal the last row, which writes nothing, would find the file of the row
		// before.
		remove((data_path + "sound/sound_config.xml").c_str());
		if (r.content)
			put_data("sound/sound_config.xml", r.content);
		load();
		expect_logged(r.logged);
		EXPECT_EQ(0, find_sound_type("Kept")) << r.logged;
	}
}

TEST_F(SoundDefsTest, NothingIsReadWhileTheSystemIsDisabled)
{
	config(plain("A"));
	disable_sound = 1;
	load();
	EXPECT_EQ(0, num_sound_types);
	// The flag must stay 0 after the skipped load, because it tells that the definitions still
	// have to be read.
	EXPECT_EQ(0, sound_config_loaded);
	disable_sound = 0;
	load();
	EXPECT_EQ(1, num_sound_types);
	EXPECT_EQ(1, sound_config_loaded);
}

TEST_F(SoundDefsTest, WarningLinesNeedNoBlanksAndRepeatsAreIgnored)
{
	// The list lies in the configuration folder, not among the game data, and is read by the same
	// load().
	qvtest::write_file(std::string(get_path_config()) + "sound_warnings.txt",
			   "# comment\r\n\nalert1=help\nother = HELP\nnobody = x\nno equals sign\r\nalert1 =   trailing  \n");
	config(plain("alert1") + plain("other"));
	load();
	// Of the lines with an equals sign, alert1=help and the last one count. HELP repeats help in
	// another case although it names another sound, and nobody is no known sound. A sound may have
	// several texts, as alert1 does.
	ASSERT_EQ(2, num_sound_warnings);
	EXPECT_STREQ("help", sound_warnings[0].text);
	EXPECT_EQ(0, sound_warnings[0].sound);
	EXPECT_STREQ("trailing  ", sound_warnings[1].text) << "trailing blanks of the text are kept";
	expect_logged("Sound not found for sound warning: nobody = x");
	expect_logged("Invalid sound warning declared: no equals sign. Expected format 'sound = string'.");
	// Deleted so that the load() of a later test does not pick up these warnings.
	remove((std::string(get_path_config()) + "sound_warnings.txt").c_str());
}

TEST_F(SoundDefsTest, TheWarningListHoldsFifty)
{
	std::string lines;
	// Every line has its own text, because a repeated one would be ignored and the list would
	// never fill. Of the 52, two find no place.
	for (int i = 0; i < 52; i++)
		lines += "w = text" + std::to_string(i) + "\n";
	qvtest::write_file(std::string(get_path_config()) + "sound_warnings.txt", lines);
	config(plain("w"));
	load();
	EXPECT_EQ(MAX_SOUND_WARNINGS, num_sound_warnings);
	expect_logged("Sound warning list is full. 50 warnings loaded.");
	remove((std::string(get_path_config()) + "sound_warnings.txt").c_str());
}

} // namespace
