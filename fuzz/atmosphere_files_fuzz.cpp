// The atmosphere's data files: the sky definitions, the weather types and a
// particle definition, each read from the fuzzer's bytes as the client
// reads them (through the file system, from the data folder).
#include "fuzz_support.h"

#include "io/xmlcallbacks.h"
#include "render/textures.h"
#include "world/particle_defs.h"
#include "world/sky_defs.h"
#include "world/weather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool started = [] {
		const std::string &folder = qvfuzz::private_folders();
		mkdir((folder + "skybox").c_str(), 0700);
		mkdir((folder + "particles").c_str(), 0700);
		xml_register_qv_input_callbacks();
		init_texture_cache();
		return true;
	}();
	(void)started;

	qvfuzz::put_data_file("skybox/skybox_defs.xml", data, size);
	skybox_clear_defs();
	skybox_read_defs("skybox/skybox_defs.xml");
	for (skybox_color_table &table : skybox_tables)
		skybox_build_color_table(table);

	qvfuzz::put_data_file("weather.xml", data, size);
	lightning_defs_count = 0;
	weather_read_defs("./weather.xml");

	qvfuzz::put_data_file("particles/fuzz.part", data, size);
	load_particle_def("./particles/fuzz.part");
	destroy_all_particle_defs();
	return 0;
}
