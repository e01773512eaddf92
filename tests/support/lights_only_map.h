// A map a hostile server can send: 2 x 1 tiles, all holes (255), zero
// heights, and one static item, a black light, whose box is empty (min
// above max) so that no view ever lists it. 238 bytes, made with the
// data writers of tools/.
#ifndef QV_TESTS_SUPPORT_LIGHTS_ONLY_MAP_H
#define QV_TESTS_SUPPORT_LIGHTS_ONLY_MAP_H

#include "world_writers.h"

namespace qvtest
{

inline qvdata::map_description lights_only_map()
{
	qvdata::map_description map;
	map.width = 2, map.height = 1;
	map.tiles.assign(2, 255);
	map.heights.assign(2 * 36, 0);
	qvdata::map_light black;
	black.x = 3, black.y = 1.5f, black.z = 1;
	black.r = black.g = black.b = 0;
	map.lights = {black};
	return map;
}

} // namespace qvtest

#endif
