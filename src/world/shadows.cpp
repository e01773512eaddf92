#include "world/shadows.h"

#include "render/framebuffer.h"
#include "world/lights.h"

// Options.
int shadows_on = 0;
int use_shadow_mapping = 0;
int clouds_shadows = 1;
int shadow_map_size_index = 3;
// Whole run.
int ground_detail_text = -1;
int shadow_map_size = 1024;
// Per context.
GLuint depth_map_id = 0;
GLuint shadow_framebuffer = 0;

void free_shadow_framebuffer()
{
	free_depth_framebuffer(&shadow_framebuffer, &depth_map_id);
}

void change_shadow_framebuffer_size()
{
	change_depth_framebuffer_size(shadow_map_size, shadow_map_size, &shadow_framebuffer, &depth_map_id);
}

// Per game second: flattens the scene onto the ground plane z = 0 along the
// sun's direction (column-major, for glMultMatrixf).
float shadow_projection_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void calc_shadow_matrix()
{
	const float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
	const float *l = sun_position;
	float dot = plane[0] * l[0] + plane[1] * l[1] + plane[2] * l[2] + plane[3] * l[3];
	for (int column = 0; column < 4; column++)
		for (int row = 0; row < 4; row++)
			shadow_projection_matrix[column * 4 + row] = (row == column ? dot : 0.0f) - l[row] * plane[column];
}
