// The walk cell under the mouse by the ray march: flat ground of a known
// height, rays from every side, rays along an axis, a vertical ray, and a
// ray that misses the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hud/interface.h"
#include "world/tiles.h"

namespace
{

class PickCell : public ::testing::Test
{
protected:
	void SetUp() override
	{
		tile_map_size_x = tile_map_size_y = 4; // 24 x 24 cells, 12 x 12 units
		height_map = static_cast<uint8_t *>(malloc(24 * 24));
		memset(height_map, 20, 24 * 24);
		ground = get_tile_height(0, 0);
	}
	void TearDown() override
	{
		free(height_map);
		height_map = nullptr;
		tile_map_size_x = tile_map_size_y = 0;
	}
	// A ray from (x, y, ground + up) towards the ground point (gx, gy).
	picking_ray ray_to(float x, float y, float up, float gx, float gy) const
	{
		picking_ray r{};
		r.origin_x = x, r.origin_y = y, r.origin_z = ground + up;
		float dx = gx - x, dy = gy - y, dz = -up;
		float l = sqrtf(dx * dx + dy * dy + dz * dz);
		r.dir_x = dx / l, r.dir_y = dy / l, r.dir_z = dz / l;
		r.length = 2 * l;
		return r;
	}
	float ground = 0.0f;
};

TEST_F(PickCell, RaysFromEverySideMeetTheGroundWhereTheyPoint)
{
	const struct {
		float x, y, up, gx, gy;
	} cases[] = {
		{1.0f, -3.0f, 3.0f, 3.1f, 4.6f},  // from the south, slanted
		{10.0f, 9.0f, 4.0f, 5.3f, 2.2f},  // from the north-east
		{2.0f, 5.6f, 2.0f, 8.4f, 5.6f},   // along the x axis
		{4.3f, 11.0f, 2.0f, 4.3f, 1.1f},  // along the y axis
		{6.2f, 6.7f, 3.0f, 6.2f, 6.7f},   // straight down
	};
	for (const auto &c : cases) {
		picking_ray ray = ray_to(c.x, c.y, c.up, c.gx, c.gy);
		short x = -1, y = -1;
		pick_cell_along(ray, &x, &y);
		EXPECT_NEAR(static_cast<int>(2 * c.gx), x, 1) << c.gx << "," << c.gy;
		EXPECT_NEAR(static_cast<int>(2 * c.gy), y, 1) << c.gx << "," << c.gy;
	}
}

TEST_F(PickCell, ARayOffTheMapGivesWhereItReachesHeightZero)
{
	picking_ray ray = ray_to(40.0f, 40.0f, 5.0f, 50.0f, 50.0f);
	short x = 0, y = 0;
	pick_cell_along(ray, &x, &y);
	float t = -ray.origin_z / ray.dir_z;
	EXPECT_NEAR(static_cast<int>(2 * (ray.origin_x + t * ray.dir_x)), x, 1);
	EXPECT_NEAR(static_cast<int>(2 * (ray.origin_y + t * ray.dir_y)), y, 1);
}

TEST_F(PickCell, TheBoxTestSeparatesOnEveryAxis)
{
	picking_ray down = ray_to(1.25f, 1.25f, 5.0f, 1.25f, 1.25f);
	EXPECT_TRUE(ray_hits_box(down, 1.0f, 1.0f, ground, 1.5f, 1.5f, ground));
	EXPECT_FALSE(ray_hits_box(down, 2.0f, 1.0f, ground, 2.5f, 1.5f, ground));
	picking_ray slant = ray_to(0.0f, 0.0f, 5.0f, 5.0f, 5.0f);
	EXPECT_TRUE(ray_hits_box(slant, 4.9f, 4.9f, ground - 0.1f, 5.1f, 5.1f, ground + 0.1f));
	EXPECT_FALSE(ray_hits_box(slant, 4.9f, 0.0f, ground - 0.1f, 5.1f, 0.2f, ground + 0.1f));
}

} // namespace
