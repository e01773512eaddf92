// The map file reader: the layout checks of the header and every section
// against the real size, then every record decoded from the checked view.
#include "fuzz_support.h"

#include "world/map_io.h"

// Keeps the decoded values alive, so that every read really happens.
volatile uint32_t decoded_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	map_file_view view;
	if (parse_map_file(data, size, "fuzz.qvm", &view) != MAP_PARSE_OK)
		return 0;
	uint32_t sum = 0;
	size_t tiles = static_cast<size_t>(view.width) * view.height;
	sum += view.tiles[tiles - 1] + view.heights[tiles * 36 - 1];
	if (view.clusters)
		sum += view.clusters[tiles * 72 - 1];
	for (int i = 0; i < view.obj_3d_count; i++)
		sum += map_obj_3d_at(view, i).blended;
	for (int i = 0; i < view.obj_2d_count; i++)
		sum += static_cast<uint8_t>(map_obj_2d_at(view, i).file_name[0]);
	for (int i = 0; i < view.light_count; i++)
		sum += map_light_at(view, i).x > 0.0f;
	for (int i = 0; i < view.particle_count; i++)
		sum += static_cast<uint8_t>(map_particle_at(view, i).file_name[79]);
	decoded_sink = sum;
	return 0;
}
