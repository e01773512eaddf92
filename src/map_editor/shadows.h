// The editor's shadows: flat projections of the 3D objects onto the ground
// plane z = 0, marked in the stencil buffer (the window has 8 stencil
// bits) and darkened with a translucent quad over the window. By day every
// object casts its shadow away from the sun; at night and in dungeons each
// object casts shadows from its one or two nearest lights within 8 units.
//
// The shadowed scene draws the ground objects (the flat ones, below 0.5
// units high, which shadows fall on) before the shadows and every other
// object after them, so that each object is drawn once. Shadows need the
// object's mesh to have normals, z above -0.2 and the object within 20
// cells; the shadowed passes draw objects within 25 cells. Main thread.
#ifndef QV_MAP_EDITOR_SHADOWS_H
#define QV_MAP_EDITOR_SHADOWS_H

#include <GL/gl.h>

struct object3d;

const int SHADOW_CELLS = 20;
const int SHADOWED_PASS_CELLS = 25;
const float NIGHT_SHADOW_REACH = 8.0f;
// Objects whose mesh is at most this high are ground objects.
const float GROUND_OBJECT_HEIGHT = 0.5f;

// Whether shadows are drawn (alt and s).
extern int shadows_on;
// The receiving plane (z = 0) and the planar shadow matrix of fLightPos
// (lights.h) onto it, column-major.
extern GLfloat fPlane[4];
extern GLfloat fDestMat[16];

// Rebuilds fDestMat from fLightPos and fPlane.
void SetShadowMatrix();
// The alpha of the darkening quad by day (GL clamps it to 1.0: no
// darkening from index 34 on).
float sun_shadow_alpha(int level);
// Whether the object casts a shadow at all, and is a ground object.
int casts_shadow(const object3d *object);
int is_ground_object(const object3d *object);
// The nearest and second nearest light slots within 8 units of (x, y),
// -1 for none.
void nearest_lights(float x, float y, int *nearest, int *second);

void draw_3d_object_shadow(object3d *object);
void display_shadows();
void display_night_shadows(int pass);
void display_3d_ground_objects();
void display_3d_non_ground_objects();
void draw_sun_shadowed_scene();
void draw_night_shadowed_scene();

#endif
