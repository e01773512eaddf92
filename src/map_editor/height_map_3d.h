// The walkable heights under 3D objects: with the switch on (control and
// h), dropping an object raises the height cells its triangles touch to
// the triangles' levels, and lifting or deleting one resets its bounding
// rectangle to the ground level. The mesh is read, never changed: its
// positions are copied and turned as the object is drawn (about y, then
// x, then z).
//
// Cells of an object's rectangle outside the height map are skipped, and
// a triangle below the lowest level writes nothing.
//
// Main thread.
#ifndef QV_MAP_EDITOR_HEIGHT_MAP_3D_H
#define QV_MAP_EDITOR_HEIGHT_MAP_3D_H

#include <cstdint>

#include "map_editor/objects_3d.h"

extern int calhm;

struct hm_point {
	float x = 0, y = 0, z = 0;
};
typedef hm_point hm_triangle[3];

// Writes the levels of the object's triangles: method 1 and 2 overwrite
// cells under a triangle's centre (2 also under the cell's corner and the
// middle of its lower edge), any other method raises every cell a
// triangle touches (the one in use: 3).
void add_q3d_heightmap(const object3d *object, int method);
// Every cell of the object's bounding rectangle becomes the ground level.
void clear_q3d_heightmap(const object3d *object);

// One cell (x, y) for one triangle in object space (turned, not moved),
// on an object at (ox, oy, oz).
void method1(const hm_triangle t, float ox, float oy, float oz, int x, int y);
void method2(const hm_triangle t, float ox, float oy, float oz, int x, int y);
void method3(const hm_triangle t, float ox, float oy, float oz, int x, int y);
// The level a triangle gives: trunc((mean z + oz + 2.2) / 0.2), at most 31;
// negative below the lowest level.
int triangle_level(const hm_triangle t, float oz);

// 1 when p lies strictly inside the triangle (never for a flat one).
int TriangleTest(hm_point p, hm_point a, hm_point b, hm_point c);
// 1 counter-clockwise, 2 clockwise, 3 on one line.
int ccw(hm_point a, hm_point b, hm_point c);
// 1 when c lies on the segment from a to b, ends included.
int between(hm_point a, hm_point b, hm_point c);
// 1 when the segments p1p2 and p3p4 meet (touching counts).
int TestLines(hm_point p1, hm_point p2, hm_point p3, hm_point p4);
// The cell takes the level only when it holds less.
void change_heightmap(uint8_t *cell, uint8_t level);

// 4 x 4 row-major matrices, positions as row vectors.
void CreateIdentityMatrix(float m[16]);
void CreateRotationMatrix(float m[16], float x_angle, float y_angle, float z_angle);
void MulMatrix(const float a[16], const float b[16], float result[16]);
void VecMulMatrix(const float v[3], const float m[16], float result[3]);
// Turns the positions in place (radians).
void rotatehm(float x_angle, float y_angle, float z_angle, hm_point *points, int count);

#endif
