#include "world/shadows.h"

#include "render/framebuffer.h"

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

void calc_shadow_matrix()
{
}
