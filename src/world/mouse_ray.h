// The picking ray under the mouse: from the near to the far plane through
// the mouse position of the event handler (client/events.h), for the
// selection by ray and the walk cell under the mouse. Main thread, with the
// GL context.
#ifndef QV_WORLD_MOUSE_RAY_H
#define QV_WORLD_MOUSE_RAY_H

#include "world/scene.h"

// Recomputes mouse_ray (world/scene.h) when the selection picks by ray.
void update_mouse_ray();
void compute_mouse_ray(picking_ray *ray);
// The same ray through those matrices and viewport (OpenGL's order); 0 and
// the ray unchanged when they cannot be inverted.
int compute_mouse_ray_in(const double modelview[16], const double projection[16], const int viewport[4],
			 picking_ray *ray);

#endif
