#include "world/lights.h"

#include <GL/gl.h>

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

void build_global_light_table()
{
}

void build_sun_pos_table()
{
}

void new_second()
{
}
