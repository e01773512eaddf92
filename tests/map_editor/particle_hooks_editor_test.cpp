// The editor's particle hooks come from its start-up, not from the loading
// of a library: a static link (the fuzz build, QV_SHARED_MODULES=OFF)
// leaves out a module that nothing calls, and its systems would silently
// get no light. Until the start-up installs them the shared particle
// systems have no light table; after it, a system with a light gets one of
// the editor's locked lights.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/logging.h"
#include "map_editor/lights.h"
#include "map_editor/map_io.h"
#include "map_editor/particle_hooks.h"
#include "render/textures.h"
#include "support/test_support.h"
#include "world/particle_defs.h"
#include "world/particles.h"

namespace
{

particle_def lit_fire()
{
	particle_def def;
	memset(&def, 0, sizeof(def));
	strcpy(def.file_name, "./particles/lit.part");
	def.kind = PARTICLE_FIRE;
	def.blend_src = 0x302, def.blend_dst = 1;
	def.particle_count = 4;
	def.ttl = 3;
	def.particle_size = 1.0f;
	def.use_light = 1;
	def.light_colour[0] = 0.5f;
	return def;
}

TEST(EditorParticleHooks, TheStartUpGivesTheSystemsTheirLights)
{
	qvtest::use_temporary_home();
	quorvane::init_logging("log");
	init_texture_cache();
	init_particles();
	new_map(4, 4);
	particle_def def = lit_fire();
	const int before = create_particle_sys(&def, 1, 1, 0.0f);
	ASSERT_LE(0, before);
	EXPECT_EQ(-1, particles_list[before]->light) << "hooks installed before the start-up asked for them";

	install_particle_hooks();
	const int after = create_particle_sys(&def, 2, 2, 0.0f);
	ASSERT_LE(0, after);
	const int light = particles_list[after]->light;
	ASSERT_LE(0, light);
	ASSERT_NE(nullptr, lights_list[light]);
	EXPECT_EQ(1, lights_list[light]->locked);
	destroy_map();
	end_particles();
	free_texture_cache();
}

} // namespace
