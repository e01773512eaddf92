#include "world/reflection.h"

#include <cstddef>
#include <cstdlib>

#include "render/framebuffer.h"
#include "shader/shader.h"

namespace
{

const int water_quality_none = 0;
const int water_quality_plain = 1;
const int water_quality_shadowed = 2;

} // namespace

// Options.
int show_reflection = 1;
int water_shader_quality = 1;
// Per map: four (x, y) corners per visible water tile.
float *water_tile_list = NULL;
// Per context.
GLuint reflection_framebuffer = 0;
GLuint reflection_depth_buffer = 0;
GLuint reflection_texture = 0;

int check_water_shader_quality()
{
	if (get_water_shader(0, 1, 0, 0) != 0)
		return water_quality_shadowed;
	if (get_water_shader(0, 0, 0, 0) != 0)
		return water_quality_plain;
	return water_quality_none;
}

void free_reflection_framebuffer()
{
	free_color_framebuffer(&reflection_framebuffer, &reflection_depth_buffer, NULL, &reflection_texture);
}

void change_reflection_framebuffer_size(int width, int height)
{
	change_color_framebuffer_size(width, height, &reflection_framebuffer, &reflection_depth_buffer, NULL,
				      &reflection_texture);
}

void resize_water_tile_list(int n)
{
	free(water_tile_list);
	water_tile_list = static_cast<float *>(calloc(static_cast<size_t>(n > 0 ? n : 0) * 8 + 8, sizeof(float)));
}

void free_water_tile_list()
{
	free(water_tile_list);
	water_tile_list = NULL;
}
std::atomic<float> water_movement_u(0.0f);
std::atomic<float> water_movement_v(0.0f);
