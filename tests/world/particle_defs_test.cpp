// Particle definition files: the 22 and 23 line forms, the version refusal,
// the texture index kept inside the textures, a count below 0 read as none,
// scaling and capping of the count, short files, the start box pulled into its disc, and the cache's names.
#include <gtest/gtest.h>

#include "world/particle_defs.h"
#include "world/particles.h"
#include "atmosphere_fixture.h"

namespace
{

// Each test starts with an empty defs_list and a percentage of 100, so an unscaled particle count
// is the number written in the file.
class ParticleDefsTest : public guitest::DataFileTest
{
protected:
	void SetUp() override
	{
		DataFileTest::SetUp();
		// Definitions are cached by name, and nearly all tests load the same name. An entry left
		// over from an earlier test would be returned in place of the file just written.
		destroy_all_particle_defs();
		particles_percentage = 100;
	}
	void TearDown() override { destroy_all_particle_defs(); }

	// Writes the text to a fixed path, then loads it under the given name. A second call without
	// clearing the cache would find the first definition again.
	particle_def *load(const atmospheretest::part_file &file, const char *name = "./particles/test.part", int lines = 0)
	{
		put_data("particles/test.part", file.text(lines));
		return load_particle_def(name);
	}

	// Counts the slots in use, which shows whether a refused load left an entry behind.
	static int used_entries()
	{
		int n = 0;
		for (particle_def *def : defs_list)
			n += def != nullptr;
		return n;
	}
};

TEST_F(ParticleDefsTest, AllLinesAreReadInTheirFields)
{
	atmospheretest::part_file file;
	file.line[2] = "5";
	// The blend factors are read as hexadecimal, so the text 302 becomes 0x302, not decimal 302.
	file.line[3] = "302,303";
	file.line[9] = "-0.5,-0.25,0.1";
	file.line[15] = "0.9,0.8,0.7,0.6";
	file.line[20] = "1";
	file.line[22] = "0.5,0.25,1.0";
	particle_def *def = load(file);
	ASSERT_NE(nullptr, def);
	EXPECT_EQ(5, def->kind);
	EXPECT_EQ(0x302, def->blend_src);
	EXPECT_EQ(0x303, def->blend_dst);
	EXPECT_EQ(100, def->particle_count);
	EXPECT_EQ(-1, def->ttl);
	EXPECT_FLOAT_EQ(-0.25f, def->start_min[1]);
	EXPECT_FLOAT_EQ(0.6f, def->colour_max[3]);
	EXPECT_EQ(1, def->use_light);
	EXPECT_FLOAT_EQ(0.25f, def->light_colour[1]);
	EXPECT_EQ(-1, def->sound) << "22 lines: no sound";
	EXPECT_EQ("", errors_here());
}

TEST_F(ParticleDefsTest, TheTwentyThirdLineIsTheSound)
{
	atmospheretest::part_file file;
	file.line[23] = "7";
	particle_def *def = load(file);
	ASSERT_NE(nullptr, def);
	EXPECT_EQ(7, def->sound);
}

// A refused file returns null and fills no slot, so the next round reads its own file although the
// name is the same.
TEST_F(ParticleDefsTest, OtherVersionsAreRefusedWithoutUsingAnEntry)
{
	for (const char *version : {"1", "3", "x"}) {
		atmospheretest::part_file file;
		file.line[1] = version;
		EXPECT_EQ(nullptr, load(file)) << version;
		EXPECT_EQ(0, used_entries()) << version;
	}
	std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("version (1) doesn't match file reader version (2)!"));
	EXPECT_NE(std::string::npos, errors.find("version (0) doesn't match")) << "nothing readable reads as 0";
}

TEST_F(ParticleDefsTest, TextureIndexIsKeptInsideTheTexturesAndANegativeCountIsNoParticles)
{
	// One line of a good file is replaced by value. The index is clamped to the nearer end, so 16
	// and 400 give 15 and -1 gives 0, while a negative count becomes 0.
	struct row {
		int line;
		const char *value;
		int texture, count;
	} rows[] = {
		{6, "15", 15, 100}, {6, "16", 15, 100}, {6, "-1", 0, 100}, {6, "400", 15, 100},
		{4, "0", 0, 0},     {4, "-5", 0, 0},    {4, "-50", 0, 0},
	};
	for (const row &r : rows) {
		// Without this the second row would get the first row's definition from the cache.
		destroy_all_particle_defs();
		atmospheretest::part_file file;
		file.line[r.line] = r.value;
		particle_def *def = load(file);
		ASSERT_NE(nullptr, def) << "line " << r.line << " = " << r.value;
		EXPECT_EQ(r.texture, def->texture_index) << "line " << r.line << " = " << r.value;
		EXPECT_EQ(r.count, def->particle_count) << "line " << r.line << " = " << r.value;
		EXPECT_EQ(1, used_entries());
	}
	const std::string errors = errors_here();
	EXPECT_NE(std::string::npos, errors.find("names texture 16, outside 0..15: texture 15 used"));
	EXPECT_NE(std::string::npos, errors.find("names texture -1, outside 0..15: texture 0 used"));
	EXPECT_EQ(std::string::npos, errors.find("particle count")) << "a count below 0 is the editor's own";
}

TEST_F(ParticleDefsTest, CountIsScaledByThePercentageThenCapped)
{
	// 2000 at 50 percent is 1000, and 3000 at 100 percent is cut to 2000 with a message. 3 at 25
	// percent is 0.75, which is cut down to 0 without a message.
	struct row {
		int percentage;
		const char *count;
		int expected;
		bool overrun;
	} rows[] = {{50, "2000", 1000, false}, {100, "3000", 2000, true}, {25, "3", 0, false}};
	for (const row &r : rows) {
		destroy_all_particle_defs();
		particles_percentage = r.percentage;
		atmospheretest::part_file file;
		file.line[4] = r.count;
		// The error text keeps growing over the rows. Only the part added by this load is
		// searched, or the message of the 3000 row would be found again in the row after it.
		size_t before = errors_here().size();
		particle_def *def = load(file);
		ASSERT_NE(nullptr, def);
		EXPECT_EQ(r.expected, def->particle_count) << r.count << " at " << r.percentage;
		bool logged = errors_here().substr(before).find("tries to define 3000 particles, when 2000 is the maximum!") !=
			      std::string::npos;
		EXPECT_EQ(r.overrun, logged);
	}
}

TEST_F(ParticleDefsTest, ShortFileKeepsZeroFieldsAndNamesTheFailingLine)
{
	atmospheretest::part_file file;
	file.line[12] = "0.5,0.5";
	particle_def *def = load(file);
	ASSERT_NE(nullptr, def) << "a partly read definition is used";
	EXPECT_FLOAT_EQ(0.1f, def->start_max[0]) << "lines before the fault are read";
	EXPECT_FLOAT_EQ(0.0f, def->velocity_min[0]);
	EXPECT_FLOAT_EQ(0.0f, def->colour_min[0]);
	EXPECT_FLOAT_EQ(0.0f, def->acceleration_max[2]);
	EXPECT_EQ(0, def->use_light);
	EXPECT_EQ(-1, def->sound);
	EXPECT_NE(std::string::npos, errors_here().find("load_particle_def(): fscanf error file=[./particles/test.part] line 12"));
}

TEST_F(ParticleDefsTest, FaultsInTheLightLinesAreNotReported)
{
	atmospheretest::part_file file;
	particle_def *def = load(file, "./particles/test.part", 20);
	ASSERT_NE(nullptr, def);
	EXPECT_EQ("", errors_here());
}

TEST_F(ParticleDefsTest, StartBoxOutsideTheDiscIsPulledIn)
{
	atmospheretest::part_file file;
	file.line[11] = "1.0";
	// The box runs from x 2 to 3, wholly outside a disc of radius 1, so no start point could
	// satisfy both.
	file.line[9] = "2.0,-0.1,0.0";
	file.line[10] = "3.0,0.1,0.0";
	particle_def *def = load(file);
	ASSERT_NE(nullptr, def);
	EXPECT_FLOAT_EQ(0.9f, def->start_min[0]);
	EXPECT_NE(std::string::npos, errors_here().find("contained strange position/constraint values. Tried to fix."));
	float corner = def->start_max[0] * def->start_max[0] + def->start_max[1] * def->start_max[1];
	EXPECT_LE(corner, 1.0f) << "the far corner lies in the disc";
}

// Comparing pointers proves that the cached entry itself comes back, not a second copy with equal
// contents. part_strcmp gives 0 for a match and 1 for a difference, whichever name is longer or
// sorts first.
TEST_F(ParticleDefsTest, SlashesOfEitherKindAndCapitalsFindTheSameEntry)
{
	atmospheretest::part_file file;
	put_data("particles/test.part", file.text());
	particle_def *first = load_particle_def("./particles/test.part");
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(first, load_particle_def(".\\particles\\test.part"));
	EXPECT_EQ(first, load_particle_def("./Particles/TEST.part"));
	EXPECT_EQ(1, used_entries());
	EXPECT_EQ(0, part_strcmp("a/b", "a\\b"));
	EXPECT_EQ(0, part_strcmp("a/b", "axb")) << "a slash on one side matches anything";
	EXPECT_EQ(1, part_strcmp("a/b", "a/bc"));
	EXPECT_EQ(1, part_strcmp("abc", "abd"));
}

// The failed open must not leave a half-made slot in the cache.
TEST_F(ParticleDefsTest, MissingFileIsReportedAndTakesNoEntry)
{
	EXPECT_EQ(nullptr, load_particle_def("./particles/none.part"));
	EXPECT_EQ(0, used_entries());
	EXPECT_NE(std::string::npos, errors_here().find("Can't open file \"./particles/none.part\""));
}

} // namespace
