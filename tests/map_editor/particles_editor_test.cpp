// The editor's particle systems and the particle definition writer: a
// definition written line by line as the reader takes it and read back the
// same, a failed write leaving the old file, and the editor's systems with
// their locked lights (none when the light table is full), stepped until
// they run out, and freed with the map.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "map_editor/lights.h"
#include "map_editor/map_io.h"
#include "map_editor/particle_hooks.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world/particle_defs.h"
#include "world/particles.h"

namespace
{

namespace fs = std::filesystem;

particle_def sample_def(const char *name)
{
	particle_def def;
	memset(&def, 0, sizeof(def));
	strcpy(def.file_name, name);
	def.kind = PARTICLE_FIRE;
	def.blend_src = 0x302, def.blend_dst = 1;
	def.particle_count = 12;
	def.ttl = 3;
	def.texture_index = 5;
	def.particle_size = 1.25f;
	def.random_kind = 1;
	const float start_min[3] = {-0.5f, -0.25f, 0}, start_max[3] = {0.5f, 0.25f, 0.1f};
	memcpy(def.start_min, start_min, sizeof(start_min));
	memcpy(def.start_max, start_max, sizeof(start_max));
	def.constraint_radius_sq = 4.0f;
	def.velocity_max[2] = 0.02f;
	def.colour_min[0] = 0.1f, def.colour_max[3] = 1.0f;
	def.acceleration_min[1] = -0.001f;
	def.colour_change_min[3] = -0.1f, def.colour_change_max[3] = -0.05f;
	def.use_light = 1;
	def.light_offset[2] = 1.5f;
	def.light_colour[0] = 0.75f;
	def.sound = 7;
	return def;
}

class EditorParticles : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_texture_cache();
		install_particle_hooks();
	}
	static void TearDownTestSuite() { free_texture_cache(); }

	void SetUp() override
	{
		set_datadir((data.path() + "/").c_str());
		qvtest::make_dirs(data.file("particles"));
		init_particles();
		new_map(4, 4);
	}
	void TearDown() override
	{
		destroy_map();
		end_particles();
	}

	qvtest::TempDir data;
};

TEST_F(EditorParticles, DefinitionIsWrittenAsItsLinesAndReadBackTheSame)
{
	const particle_def def = sample_def("./Particles\\Written.part");
	ASSERT_EQ(1, save_particle_def(&def));
	// The cleaned name under the data folder.
	const std::string text = qvtest::read_file(data.file("particles/written.part"));
	EXPECT_EQ("2\n4\n302,1\n12\n3\n5\n1.250000\n1\n-0.500000,-0.250000,0.000000\n0.500000,0.250000,0.100000\n"
		  "4.000000\n0.000000,0.000000,0.000000\n0.000000,0.000000,0.020000\n"
		  "0.100000,0.000000,0.000000,0.000000\n0.000000,0.000000,0.000000,1.000000\n"
		  "0.000000,-0.001000,0.000000\n0.000000,0.000000,0.000000\n"
		  "0.000000,0.000000,0.000000,-0.100000\n0.000000,0.000000,0.000000,-0.050000\n"
		  "1\n0.000000,0.000000,1.500000\n0.750000,0.000000,0.000000\n7\n",
		text);
	const particle_def *back = load_particle_def("./particles/written.part");
	ASSERT_NE(nullptr, back);
	// Every field after the name, to six decimals (these are exact).
	EXPECT_EQ(0, memcmp(reinterpret_cast<const char *>(&def) + sizeof(def.file_name),
			     reinterpret_cast<const char *>(back) + sizeof(back->file_name),
			     sizeof(def) - sizeof(def.file_name)));
}

TEST_F(EditorParticles, FailedWriteLeavesTheOldFile)
{
	qvtest::write_file(data.file("particles/old.part"), "old");
	fs::create_directories(data.file("particles/old.part.d"));
	qvtest::write_file(data.file("plain"), "a file");
	const particle_def in_a_file = sample_def("plain/x.part");
	EXPECT_EQ(0, save_particle_def(&in_a_file));
	const particle_def on_a_folder = sample_def("particles/old.part.d");
	EXPECT_EQ(0, save_particle_def(&on_a_folder));
	EXPECT_TRUE(fs::is_directory(data.file("particles/old.part.d")));
	const std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("\"plain/x.part\"")) << log;
	const particle_def replacing = sample_def("particles/old.part");
	EXPECT_EQ(1, save_particle_def(&replacing));
	EXPECT_EQ('2', qvtest::read_file(data.file("particles/old.part"))[0]);
	int entries = 0;
	for (const auto &entry : fs::directory_iterator(data.file("particles")))
		entries += entry.path().filename() != "";
	EXPECT_EQ(2, entries); // old.part and the folder, no temporary
}

TEST_F(EditorParticles, SystemsKeepLockedLightsRunOutAndGoWithTheMap)
{
	particle_def def = sample_def("./particles/own.part");
	const int first = create_particle_sys(&def, 1, 2, 0.5f);
	ASSERT_EQ(0, first);
	const int own = particles_list[first]->light;
	ASSERT_LE(0, own);
	ASSERT_NE(nullptr, lights_list[own]);
	EXPECT_EQ(1, lights_list[own]->locked);
	EXPECT_FLOAT_EQ(2.0f, lights_list[own]->z);
	EXPECT_FLOAT_EQ(0.75f, lights_list[own]->r);
	EXPECT_EQ(12, particles_list[first]->live_count);

	// A full light table: the system comes without a light.
	for (int i = 0; i < MAX_LIGHTS; i++) {
		if (!lights_list[i]) {
			ASSERT_GT(MAX_LIGHTS, add_light(0, 0, 0, 1, 1, 1, 1, 0));
		}
	}
	const int second = create_particle_sys(&def, 3, 3, 0);
	ASSERT_EQ(1, second);
	EXPECT_EQ(-1, particles_list[second]->light);

	// Steps until the lifetime is spent and every particle faded (alpha
	// falls by at least 0.05 a step), then the system goes with its light.
	for (int step = 0; step < 100 && particles_list[first]; step++)
		update_particles();
	EXPECT_EQ(nullptr, particles_list[first]);
	EXPECT_EQ(nullptr, lights_list[own]);
	particle_def forever = def;
	forever.ttl = -1;
	const int kept = create_particle_sys(&forever, 2, 2, 0);
	for (int step = 0; step < 100; step++)
		update_particles();
	EXPECT_NE(nullptr, particles_list[kept]);
	EXPECT_EQ(-1, create_particle_sys(nullptr, 0, 0, 0));
	EXPECT_EQ(-1, add_particle_sys("./particles/none.part", 0, 0, 0));

	destroy_map();
	for (const particle_sys *system : particles_list)
		EXPECT_EQ(nullptr, system);
	for (const light *l : lights_list)
		EXPECT_EQ(nullptr, l);
}

} // namespace
