// Shared by the world tests: logging into a temporary per-user folder, a GL
// window with the extensions, the cache system, and per test a fresh data
// folder (searched by the file system), a started texture cache and mesh
// cache, and an empty world. Maps, meshes and 2D definitions are made with
// the data writers of tools/ (world_writers.h), compressed copies with the
// real gzip and xz.
#ifndef QV_TESTS_WORLD_WORLD_FIXTURE_H
#define QV_TESTS_WORLD_WORLD_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "base/asc.h"
#include "base/cache.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "text/translate.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "world/bbox_tree.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/lights_only_map.h"
#include "support/main_log.h"
#include "support/test_support.h"
#include "world/map.h"
#include "world/q3d.h"
#include "world_writers.h"

namespace worldtest
{

using qvtest::count_of;

// A one-material box mesh of the given size; options as in the file.
inline qvdata::mesh_description box_mesh(float size = 1.0f, const std::string &texture = "box.png")
{
	qvdata::mesh_description mesh;
	qvdata::add_box(&mesh, -size / 2, -size / 2, 0, size / 2, size / 2, size);
	qvdata::mesh_material m;
	m.texture = texture;
	m.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(m);
	qvdata::finish_mesh(&mesh);
	return mesh;
}

using qvtest::lights_only_map;

class WorldTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		set_log_level(4);
		init_crc_tables();
		ASSERT_TRUE(qvtest::open_gl_window());
		init_opengl_extensions();
		cache_system_init(16);
		// The translatable texts start with their English defaults.
		init_translatables();
	}

	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		cur_time = 1;
		init_texture_cache();
		init_q3d_cache();
		if (!main_bbox_tree)
			main_bbox_tree = build_bbox_tree();
		quit_requested = 0;
		map_season = 0;
	}

	void TearDown() override
	{
		unload_map();
		free_q3d_cache();
		free_texture_cache();
		clear_zip_archives();
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	static int logged_count(const std::string &text) { return count_of(logged(), text); }

	// Full path of a data file, its folders made.
	std::string data_file(const std::string &name) const
	{
		std::string path = data.file(name);
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		return path;
	}

	void put(const std::string &name, const std::string &bytes) const
	{
		ASSERT_TRUE(qvdata::save_file(data_file(name), bytes)) << name;
	}

	void put_mesh(const std::string &name, const qvdata::mesh_description &mesh) const
	{
		put(name, qvdata::write_q3d(mesh));
	}

	void put_map(const std::string &name, const qvdata::map_description &map) const
	{
		put(name, qvdata::write_map(map));
	}

	qvtest::TempDir data;
};

} // namespace worldtest

#endif
