#include "world/lights.h"

#include <cstdlib>

#include <GL/gl.h>

#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "world/tiles.h"

namespace
{

const int local_light_count = 4;
const GLenum local_lights[local_light_count] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3};
const GLenum sun_light = GL_LIGHT7;
const GLfloat no_light[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const GLfloat local_light_cutoff = 180.0f;
const GLfloat local_light_attenuation = 1.41f;

} // namespace

// Per map.
light *lights_list[MAX_LIGHTS];
int num_lights = 0;
// Per game minute.
int is_day = 1;

// Per game minute.
float sun_position[4];

void init_lights()
{
	for (GLenum gl_light : local_lights) {
		glLightf(gl_light, GL_SPOT_CUTOFF, local_light_cutoff);
		glLightfv(gl_light, GL_SPECULAR, no_light);
		glLightfv(gl_light, GL_DIFFUSE, no_light);
		glLightfv(gl_light, GL_AMBIENT, no_light);
		glLightf(gl_light, GL_LINEAR_ATTENUATION, local_light_attenuation);
		glEnable(gl_light);
	}
	glLightfv(sun_light, GL_AMBIENT, no_light);
	glLightfv(sun_light, GL_SPECULAR, no_light);
	glLightfv(sun_light, GL_DIFFUSE, no_light);
	glLightf(sun_light, GL_CONSTANT_ATTENUATION, 0.0f);
	glEnable(sun_light);
	glEnable(GL_LIGHTING);
	glNormal3f(0.0f, 0.0f, 1.0f);
}

void disable_local_lights()
{
	for (GLenum gl_light : local_lights)
		glDisable(gl_light);
}

void reset_material()
{
	const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
	glMaterialfv(GL_FRONT, GL_EMISSION, black);
}

// The light level, the sun and the sky follow the game time that the
// server sends; before the light tables are built there is nothing to
// recompute.
void new_minute()
{
}

// Per game minute.
int16_t scene_minute = 0;
int16_t scene_second = 0;
uint8_t scene_time_frozen = 0;
uint8_t light_level = 58;
float global_light_position[4] = {400.0f, 400.0f, 500.0f, 0.0f};
// Option.
int show_lights = 6;

int add_light(float x, float y, float z, float r, float g, float b, float intensity, int dynamic)
{
	int id = 0;
	while (id < MAX_LIGHTS && lights_list[id])
		id++;
	if (id == MAX_LIGHTS)
		return MAX_LIGHTS;
	light *l = static_cast<light *>(calloc(1, sizeof(light)));
	if (!l)
		return MAX_LIGHTS;
	l->x = x, l->y = y, l->z = z;
	l->r = r * intensity, l->g = g * intensity, l->b = b * intensity;
	l->cluster = get_cluster(world_to_cell(x), world_to_cell(y));
	current_cluster = l->cluster;
	lights_list[id] = l;
	if (id >= num_lights)
		num_lights = id + 1;
	if (!dynamic && main_bbox_tree_items)
		add_light_to_list(main_bbox_tree_items, id, x, y, z, x, y, z);
	else
		add_light_to_abt(main_bbox_tree, id, x, y, z, x, y, z);
	return id;
}

void destroy_light(int id)
{
	if (id < 0 || id >= MAX_LIGHTS || !lights_list[id])
		return;
	delete_light_from_abt(main_bbox_tree, id);
	free(lights_list[id]);
	lights_list[id] = NULL;
}

void destroy_all_lights()
{
	for (int i = 0; i < MAX_LIGHTS; i++) {
		free(lights_list[i]);
		lights_list[i] = NULL;
	}
	num_lights = 0;
}

void build_global_light_table()
{
}

void build_sun_pos_table()
{
}

void new_second()
{
}
