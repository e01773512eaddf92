/*
 * Turns the triangles of a placed 3D object into levels in the map's grid of height cells, and
 * resets the cells under it. Adding and clearing both start with shape_of, which copies and turns
 * the vertices and finds the cell range; adding then lists the triangles with triangles_of and
 * hands each pair of cell and triangle to one of three methods. These move the triangle to its
 * place in the world, test it in plan against the cell and write through cell_at. All of them
 * share height_map and the tile map's size, and without a height map nothing is done.
 */
#include "map_editor/height_map_3d.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "map_editor/map_io.h"
#include "map_editor/tile_map.h"
#include "render/load_gl_extensions.h"

int calhm = 0;

namespace
{

// Side of a height cell in world units: x = 3.2 lies in cell 6, as 3.2 / 0.5 = 6.4.
const float CELL = 0.5f;
const float LEVEL_STEP = 0.2f;
const float LEVEL_OFFSET = 2.2f;
const int HIGHEST_LEVEL = 31;
// The level that height 0 gives in triangle_level: 2.2 / 0.2 = 11.
const uint8_t CLEARED_LEVEL = 11;
const float DEGREES_TO_RADIANS = 0.0174532925f;

int cells_x()
{
	return tile_map_size_x * CELLS_PER_TILE;
}

int cells_y()
{
	return tile_map_size_y * CELLS_PER_TILE;
}

// Null without a map or outside it, so writers must check or keep to a range already held to the
// map. Cells lie row by row: in a map 60 cells wide, (4, 2) is byte 2 * 60 + 4 = 124.
uint8_t *cell_at(int x, int y)
{
	if (!height_map || x < 0 || y < 0 || x >= cells_x() || y >= cells_y())
		return nullptr;
	return height_map + static_cast<size_t>(y) * cells_x() + x;
}

// The whole cell (toward zero) of a range end, held to 0 .. cells.
int cell_of(float v, int cells)
{
	if (v < 0.0f)
		return 0;
	// Compared before the cast, since turning a float beyond int's range into an int is undefined.
	// NaN must not get here; shape_of turns it away first.
	return v > cells ? cells : static_cast<int>(v);
}

// The mesh's vertex bytes: its own copy, or read back from its buffer.
const uint8_t *vertex_bytes(const q3d_object *mesh, std::vector<uint8_t> *buffer)
{
	// The pointer belongs to the mesh here and to the caller's buffer below, so the caller must
	// keep both alive while reading. Null means the vertices cannot be had either way.
	if (mesh->vertex_data)
		return static_cast<const uint8_t *>(mesh->vertex_data);
	if (!mesh->vertex_vbo || !QVglGetBufferSubDataARB)
		return nullptr;
	buffer->resize(static_cast<size_t>(mesh->vertex_count) * mesh->layout->stride);
	QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh->vertex_vbo);
	QVglGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(buffer->size()), buffer->data());
	// Unbound again, or later vertex pointers into plain memory would be taken as offsets into
	// this buffer.
	QVglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
	return buffer->data();
}

// Copied with memcpy because the list is plain bytes; 16-bit indices are widened. The caller must
// have checked i against index_count.
uint32_t mesh_index(const q3d_object *mesh, const std::vector<uint8_t> &indices, uint32_t i)
{
	if (mesh->index_type == GL_UNSIGNED_SHORT) {
		uint16_t v;
		memcpy(&v, indices.data() + i * 2, 2);
		return v;
	}
	uint32_t v;
	memcpy(&v, indices.data() + i * 4, 4);
	return v;
}

// Unlike vertex_bytes, this fills the buffer even when the mesh has its own copy, because
// mesh_index reads from the vector. The returned pointer serves triangles_of only as a sign of
// success.
const uint8_t *index_bytes(const q3d_object *mesh, std::vector<uint8_t> *buffer)
{
	const size_t width = mesh->index_type == GL_UNSIGNED_SHORT ? 2 : 4;
	const size_t size = static_cast<size_t>(mesh->index_count) * width;
	if (mesh->index_data) {
		const uint8_t *p = static_cast<const uint8_t *>(mesh->index_data);
		buffer->assign(p, p + size);
		return buffer->data();
	}
	if (!mesh->index_vbo || !QVglGetBufferSubDataARB)
		return nullptr;
	buffer->resize(size);
	QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->index_vbo);
	QVglGetBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(size), buffer->data());
	QVglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
	return buffer->data();
}

// The object's positions in object space, turned as it is drawn, and the
// cell range under them (ends excluded); false without a mesh.
struct object_shape {
	std::vector<hm_point> points;
	int x0, x1, y0, y1;
};

bool shape_of(const object3d *object, object_shape *shape)
{
	const q3d_object *mesh = object ? object->mesh : nullptr;
	if (!mesh || !mesh->layout)
		return false;
	std::vector<uint8_t> buffer;
	const uint8_t *bytes = mesh->vertex_count > 0 ? vertex_bytes(mesh, &buffer) : nullptr;
	// Unreadable vertices give no points, not a failure: the range then comes from the object's
	// position alone.
	shape->points.resize(bytes ? static_cast<size_t>(mesh->vertex_count) : 0);
	for (size_t i = 0; i < shape->points.size(); i++)
		memcpy(&shape->points[i], bytes + i * mesh->layout->stride + mesh->layout->position_offset, sizeof(hm_point));
	if (object->x_rot != 0.0f || object->y_rot != 0.0f || object->z_rot != 0.0f)
		rotatehm(object->x_rot * DEGREES_TO_RADIANS, object->y_rot * DEGREES_TO_RADIANS,
			object->z_rot * DEGREES_TO_RADIANS, shape->points.data(), static_cast<int>(shape->points.size()));
	// Starting from 0 keeps the object's own origin inside the rectangle, even when the mesh lies
	// to one side of it.
	float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
	for (const hm_point &p : shape->points) {
		min_x = fminf(min_x, p.x), max_x = fmaxf(max_x, p.x);
		min_y = fminf(min_y, p.y), max_y = fmaxf(max_y, p.y);
	}
	// The added 1 makes the end exclusive. An object at x = 10 reaching from -1 to 1.2 gives 18
	// and 23.4, so cells 18 to 22 on a map wide enough.
	const float x0 = (object->x + min_x) / CELL, x1 = (object->x + max_x) / CELL + 1;
	const float y0 = (object->y + min_y) / CELL, y1 = (object->y + max_y) / CELL + 1;
	// Only the cells inside the map: the rest of the range has no cell
	// (and a far or broken place no range at all).
	if (!(x0 <= x1 && y0 <= y1))
		return false;
	shape->x0 = cell_of(x0, cells_x()), shape->x1 = cell_of(x1, cells_x());
	shape->y0 = cell_of(y0, cells_y()), shape->y1 = cell_of(y1, cells_y());
	return true;
}

// Unrolls the index list into three points a triangle, material by material, still in object
// space. Empty when the mesh has no materials or its indices cannot be read.
std::vector<hm_point> triangles_of(const object3d *object, const object_shape &shape)
{
	const q3d_object *mesh = object->mesh;
	std::vector<hm_point> triangles;
	std::vector<uint8_t> indices;
	if (!mesh->materials || !index_bytes(mesh, &indices))
		return triangles;
	for (int m = 0; m < mesh->material_count; m++) {
		const q3d_material &material = mesh->materials[m];
		for (uint32_t t = 0; t < material.index_count / 3; t++)
			for (uint32_t k = 0; k < 3; k++) {
				const uint32_t at = material.index_start + t * 3 + k;
				if (at >= static_cast<uint32_t>(mesh->index_count))
					return triangles;
				const uint32_t v = mesh_index(mesh, indices, at);
				// A vertex number beyond the points becomes the object's origin, so that the
				// grouping by three holds.
				triangles.push_back(v < shape.points.size() ? shape.points[v] : hm_point{0, 0, 0});
			}
	}
	triangles.resize(triangles.size() / 3 * 3);
	return triangles;
}

// Only x and y are moved: the tests look at the plan, and triangle_level adds the object's z
// itself.
void world_corners(const hm_triangle t, float ox, float oy, hm_point w[3])
{
	for (int i = 0; i < 3; i++)
		w[i] = {t[i].x + ox, t[i].y + oy, t[i].z};
}

// 0.25 is half a cell: cell (3, 2) has its centre at (1.75, 1.25).
hm_point cell_centre(int x, int y)
{
	return {x * CELL + 0.25f, y * CELL + 0.25f, 0.0f};
}

// The last triangle written wins, even with a lower level, so the result depends on the order of
// the triangles; raise_level does not have that dependence.
void set_level(int x, int y, int level)
{
	uint8_t *cell = cell_at(x, y);
	if (cell && level >= 0)
		*cell = static_cast<uint8_t>(level);
}

void raise_level(int x, int y, int level)
{
	uint8_t *cell = cell_at(x, y);
	if (cell && level >= 0)
		change_heightmap(cell, static_cast<uint8_t>(level));
}

// Strict on all sides: a corner exactly on the border is left to edges_meet, where touching
// counts.
bool corner_inside_cell(const hm_point &p, int x, int y)
{
	return x * CELL < p.x && p.x < (x + 1) * CELL && y * CELL < p.y && p.y < (y + 1) * CELL;
}

// Tries the four cell sides against the three triangle sides; the remainder by 3 joins the last
// corner back to the first.
bool edges_meet(const hm_point w[3], int x, int y)
{
	const hm_point ll = {x * CELL, y * CELL, 0}, lr = {(x + 1) * CELL, y * CELL, 0};
	const hm_point ul = {x * CELL, (y + 1) * CELL, 0}, ur = {(x + 1) * CELL, (y + 1) * CELL, 0};
	const hm_point cell_edges[4][2] = {{ll, lr}, {ll, ul}, {ur, lr}, {ur, ul}};
	for (const auto &e : cell_edges)
		for (int i = 0; i < 3; i++)
			if (TestLines(e[0], e[1], w[i], w[(i + 1) % 3]))
				return true;
	return false;
}

} // namespace

// Corners at z 0.3, 0.5 and 0.7 with oz = 0 give (0.5 + 2.2) / 0.2 = 13.5, so level 13; with oz =
// -3 the sum is negative and the result -1. The test is written negated so that NaN also ends as
// -1.
int triangle_level(const hm_triangle t, float oz)
{
	const float steps = ((t[0].z + t[1].z + t[2].z) / 3 + oz + LEVEL_OFFSET) / LEVEL_STEP;
	// Below the lowest level: no level at all (not "not walkable").
	if (!(steps >= 0.0f))
		return -1;
	if (steps > HIGHEST_LEVEL)
		return HIGHEST_LEVEL;
	const int level = static_cast<int>(steps);
	return level > HIGHEST_LEVEL ? HIGHEST_LEVEL : level;
}

void method1(const hm_triangle t, float ox, float oy, float oz, int x, int y)
{
	hm_point w[3];
	world_corners(t, ox, oy, w);
	if (TriangleTest(cell_centre(x, y), w[0], w[1], w[2]))
		set_level(x, y, triangle_level(t, oz));
}

void method2(const hm_triangle t, float ox, float oy, float oz, int x, int y)
{
	hm_point w[3];
	world_corners(t, ox, oy, w);
	const hm_point points[3] = {cell_centre(x, y), {x * CELL, y * CELL, 0}, {x * CELL + 0.25f, y * CELL, 0}};
	for (const hm_point &p : points)
		if (TriangleTest(p, w[0], w[1], w[2])) {
			// One hit is enough, since the triangle has a single level for all its sample points.
			set_level(x, y, triangle_level(t, oz));
			return;
		}
}

// Each test catches what the others miss: a corner inside finds a triangle smaller than the cell,
// the centre finds one that covers the cell, and the edges find one that crosses it or stands
// upright. Several hits do no harm, as the level is the same and only raises.
void method3(const hm_triangle t, float ox, float oy, float oz, int x, int y)
{
	hm_point w[3];
	world_corners(t, ox, oy, w);
	const int level = triangle_level(t, oz);
	for (const hm_point &corner : w)
		if (corner_inside_cell(corner, x, y)) {
			raise_level(x, y, level);
			break;
		}
	if (TriangleTest(cell_centre(x, y), w[0], w[1], w[2]))
		raise_level(x, y, level);
	if (edges_meet(w, x, y))
		raise_level(x, y, level);
}

void add_q3d_heightmap(const object3d *object, int method)
{
	object_shape shape;
	if (!height_map || !shape_of(object, &shape))
		return;
	void (*write)(const hm_triangle, float, float, float, int, int) =
		method == 1 ? method1 : method == 2 ? method2 : method3;
	const std::vector<hm_point> triangles = triangles_of(object, shape);
	// Tests every triangle against every cell of the rectangle, so the work grows with the product
	// of the two.
	for (int x = shape.x0; x < shape.x1; x++)
		for (int y = shape.y0; y < shape.y1; y++)
			for (size_t t = 0; t < triangles.size(); t += 3)
				write(&triangles[t], object->x, object->y, object->z, x, y);
}

void clear_q3d_heightmap(const object3d *object)
{
	object_shape shape;
	if (!height_map || !shape_of(object, &shape))
		return;
	// Resets the whole rectangle, including cells the object never touched and those raised by a
	// neighbour. No null check is needed: height_map was tested and shape_of held the range to the
	// map.
	for (int x = shape.x0; x < shape.x1; x++)
		for (int y = shape.y0; y < shape.y1; y++)
			*cell_at(x, y) = CLEARED_LEVEL;
}

// Computes the point's three area shares in x and y; z is ignored. Dividing by the signed double
// area d makes the winding irrelevant. For a (0, 0), b (2, 0), c (0, 2) and p (0.5, 0.5), d is 4
// and the shares are 0.5, 0.25 and 0.25: inside. A share of 0 means p is on an edge, which counts
// as outside.
int TriangleTest(hm_point p, hm_point a, hm_point b, hm_point c)
{
	const float d = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
	if (d == 0.0f)
		return 0;
	const float u = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / d;
	const float v = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / d;
	const float w = ((a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y)) / d;
	return u > 0.0f && v > 0.0f && w > 0.0f;
}

int ccw(hm_point a, hm_point b, hm_point c)
{
	// Widened before subtracting, so that float rounding does not turn a slight bend into a
	// straight line.
	const double v = (static_cast<double>(a.y) - b.y) * (static_cast<double>(c.x) - b.x) -
		(static_cast<double>(c.y) - b.y) * (static_cast<double>(a.x) - b.x);
	return v > 0 ? 1 : v < 0 ? 2 : 3;
}

int between(hm_point a, hm_point b, hm_point c)
{
	if (ccw(a, b, c) != 3)
		return 0;
	const double cx = c.x - a.x, cy = c.y - a.y, bx = b.x - a.x, by = b.y - a.y;
	// The first test rejects a point behind a, the second one beyond b. From (0, 0) to (4, 0), the
	// point (3, 0) passes with 12 >= 0 and 16 >= 9, while (5, 0) fails on 16 >= 25.
	return cx * bx + cy * by >= 0 && bx * bx + by * by >= cx * cx + cy * cy;
}

int TestLines(hm_point p1, hm_point p2, hm_point p3, hm_point p4)
{
	// A side without length has no direction: ccw would answer 3 for any point.
	if (p3.x == p4.x && p3.y == p4.y)
		return 0;
	const int o1 = ccw(p1, p2, p3), o2 = ccw(p1, p2, p4), o3 = ccw(p3, p4, p1), o4 = ccw(p3, p4, p2);
	// With no three points on one line, the segments cross exactly when each has its ends on
	// opposite sides of the other.
	if (o1 != 3 && o2 != 3 && o3 != 3 && o4 != 3)
		return ((o1 == 1) != (o2 == 1)) && ((o3 == 1) != (o4 == 1));
	// Some end lies on the other's line, so they meet only if an end falls within the other
	// segment.
	return between(p1, p2, p3) || between(p1, p2, p4) || between(p3, p4, p1) || between(p3, p4, p2);
}

void change_heightmap(uint8_t *cell, uint8_t level)
{
	if (*cell < level)
		*cell = level;
}

void CreateIdentityMatrix(float m[16])
{
	// Multiples of 5 are the diagonal: 0, 5, 10 and 15.
	for (int i = 0; i < 16; i++)
		m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void MulMatrix(const float a[16], const float b[16], float result[16])
{
	// Gathered apart, so result may be one of the inputs; CreateRotationMatrix multiplies into m
	// that way.
	float r[16];
	for (int row = 0; row < 4; row++)
		for (int col = 0; col < 4; col++) {
			float s = 0;
			for (int k = 0; k < 4; k++)
				s += a[row * 4 + k] * b[k * 4 + col];
			r[row * 4 + col] = s;
		}
	memcpy(result, r, sizeof(r));
}

void CreateRotationMatrix(float m[16], float x_angle, float y_angle, float z_angle)
{
	float rx[16], ry[16], rz[16];
	CreateIdentityMatrix(rx);
	CreateIdentityMatrix(ry);
	CreateIdentityMatrix(rz);
	rx[5] = cosf(x_angle), rx[6] = sinf(x_angle), rx[9] = -sinf(x_angle), rx[10] = cosf(x_angle);
	ry[0] = cosf(y_angle), ry[2] = -sinf(y_angle), ry[8] = sinf(y_angle), ry[10] = cosf(y_angle);
	rz[0] = cosf(z_angle), rz[1] = sinf(z_angle), rz[4] = -sinf(z_angle), rz[5] = cosf(z_angle);
	CreateIdentityMatrix(m);
	// With row vectors the leftmost factor acts first, so this order is the turning order;
	// swapping calls would turn the mesh differently from the drawn object.
	MulMatrix(m, ry, m);
	MulMatrix(m, rx, m);
	MulMatrix(m, rz, m);
}

void VecMulMatrix(const float v[3], const float m[16], float result[3])
{
	// The position counts as having a fourth component of 1, so m[12] to m[14] would shift it;
	// they are 0 in a pure rotation. All three sums are finished before result is written, so it
	// may be v itself.
	const float x = v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + m[12];
	const float y = v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + m[13];
	const float z = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + m[14];
	result[0] = x, result[1] = y, result[2] = z;
}

void rotatehm(float x_angle, float y_angle, float z_angle, hm_point *points, int count)
{
	float m[16];
	CreateRotationMatrix(m, x_angle, y_angle, z_angle);
	for (int i = 0; i < count; i++) {
		float v[3] = {points[i].x, points[i].y, points[i].z}, r[3];
		VecMulMatrix(v, m, r);
		points[i] = {r[0], r[1], r[2]};
	}
}
