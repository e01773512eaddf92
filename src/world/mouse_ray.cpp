/*
 * Unprojects the mouse position at depth 0 and depth 1 with the matrices current at the call, so
 * it must run while the scene's are loaded, and turns the two points into an origin, a unit
 * direction and a length.
 */
#include "world/mouse_ray.h"

#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "client/events.h"
#include "render/gl_init.h"

void update_mouse_ray()
{
	if (use_ray_picking)
		compute_mouse_ray(&mouse_ray);
}

void compute_mouse_ray(picking_ray *ray)
{
	if (!ray)
		return;
	GLdouble projection[16];
	GLdouble modelview[16];
	GLint viewport[4];
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
	glGetIntegerv(GL_VIEWPORT, viewport);
	compute_mouse_ray_in(modelview, projection, viewport, ray);
}

int compute_mouse_ray_in(const double modelview[16], const double projection[16], const int viewport[4],
			 picking_ray *ray)
{
	if (!ray)
		return 0;
	GLdouble near_x, near_y, near_z, far_x, far_y, far_z;
	GLdouble win_x = mouse_x;
	// OpenGL counts window rows from the bottom, the mouse from the top: at height 600, mouse_y
	// 100 becomes 500.
	GLdouble win_y = window_height - mouse_y;
	if (gluUnProject(win_x, win_y, 0.0, modelview, projection, viewport, &near_x, &near_y, &near_z) != GL_TRUE ||
	    gluUnProject(win_x, win_y, 1.0, modelview, projection, viewport, &far_x, &far_y, &far_z) != GL_TRUE)
		return 0; // a singular matrix: the ray stays as it was
	double dx = far_x - near_x;
	double dy = far_y - near_y;
	double dz = far_z - near_z;
	double length = sqrt(dx * dx + dy * dy + dz * dz);
	// Guards the divisions below; the ray is written only after every check has passed.
	if (length <= 0.0)
		return 0;
	ray->origin_x = static_cast<float>(near_x);
	ray->origin_y = static_cast<float>(near_y);
	ray->origin_z = static_cast<float>(near_z);
	ray->dir_x = static_cast<float>(dx / length);
	ray->dir_y = static_cast<float>(dy / length);
	ray->dir_z = static_cast<float>(dz / length);
	ray->length = static_cast<float>(length);
	return 1;
}
