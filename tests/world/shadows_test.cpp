// The sun's shadow matrices: the flattening projection of the stencil
// shadows and the light frustum of the shadow map.
#include <gtest/gtest.h>

#include <cmath>

#include "render/gl_init.h"
#include "world/lights.h"
#include "world/shadows.h"

namespace
{

TEST(ShadowMatrices, FlatteningFollowsTheSunOntoTheGround)
{
	use_shadow_mapping = 0;
	// The sun 45 degrees up in the east: a point 2 units up lands 2 units
	// west of its foot.
	sun_position[0] = sqrtf(0.5f), sun_position[1] = 0, sun_position[2] = sqrtf(0.5f), sun_position[3] = 0;
	calc_shadow_matrix();
	const float *m = shadow_projection_matrix;
	const float p[4] = {5, 3, 2, 1};
	float out[4];
	for (int row = 0; row < 4; row++)
		out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row] * p[3];
	EXPECT_NEAR(3.0f, out[0] / out[3], 1e-5);
	EXPECT_NEAR(3.0f, out[1] / out[3], 1e-5);
	EXPECT_NEAR(0.0f, out[2] / out[3], 1e-5);
}

TEST(ShadowMatrices, LightFrustumStraightOverhead)
{
	use_shadow_mapping = 1;
	window_width = 1024, window_height = 768;
	global_light_position[0] = 0, global_light_position[1] = 0, global_light_position[2] = 5,
	global_light_position[3] = 0;
	calc_shadow_matrix();
	double a = 1024.0 / 768.0, w = sqrt(a * a + 900.0);
	EXPECT_NEAR(w, light_frustum.half_width, 1e-9);
	EXPECT_NEAR(30.0, light_frustum.top, 1e-9);
	EXPECT_NEAR(-w, light_frustum.bottom, 1e-9);
	EXPECT_NEAR(-30.0, light_frustum.near_plane, 1e-9);
	EXPECT_NEAR(3.75, light_frustum.far_plane, 1e-9);
	// The texture matrix maps the ground under the camera into the map's
	// middle.
	const double *t = shadow_texture_matrix;
	double s = t[12] / t[15], u = t[13] / t[15];
	EXPECT_NEAR(0.5, s, 1e-9);
	EXPECT_GT(u, 0.0);
	EXPECT_LT(u, 1.0);
	use_shadow_mapping = 0;
}

} // namespace
