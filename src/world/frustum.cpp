/*
 * Turns the modelview and projection matrices into culling planes for the main, shadow and
 * reflection views and runs them through the bounding box tree to refresh each view's list. A view
 * is recalculated only while its list is marked update_needed. The main view has to come first:
 * the shadow pass reads its planes, and the reflection pass builds portals from the water tiles in
 * its list. set_current_frustum then selects which planes aabb_in_frustum tests single boxes
 * against. The reflection pass also leaves behind the water plane that
 * enable_reflection_clip_plane builds into the projection.
 */
#include "world/frustum.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "world/bbox_tree.h"
#include "render/gl_init.h"
#include "world/lights.h"
#include "world/tiles.h"

// Whole run.
frustum_plane main_frustum_planes[FRUSTUM_MAX_PLANES];
frustum_plane shadow_frustum_planes[FRUSTUM_MAX_PLANES];
frustum_plane reflection_frustum_planes[FRUSTUM_MAX_PLANES];
// Null means that no frustum is selected, and aabb_in_frustum then accepts every box.
const frustum_plane *current_frustum = nullptr;
uint32_t current_frustum_size = 0;
float far_reflection_plane = 100.0f;

// Per map.
reflection_portal *reflection_portals = nullptr;

// Per reflection pass.
double reflection_clip_plane[4];

namespace
{

const int MATRIX_SIZE = 16;
const float TILE_SIZE = 3.0f;
const uint32_t TILE_ID_SHIFT = 12;
const uint32_t TILE_ID_MASK = 0xFFF;

// Per map: how many portals `reflection_portals` has room for.
uint32_t reflection_portals_size = 0;

// A mask of -1 selects a box's maximum on that axis and 0 its minimum, which together name the
// corner farthest along the plane's normal.
int32_t sign_mask(float v)
{
	// Only values below zero select the minimum; -0.0 and NaN do not.
	return v < 0.0f ? 0 : -1;
}

// Points inside give a*x + b*y + c*z + d >= 0. Dividing d along with the normal makes that value a
// distance in world units, which the shift of the far reflection plane relies on. The normal must
// not be zero.
void set_plane(frustum_plane &p, float a, float b, float c, float d)
{
	float length = std::sqrt(a * a + b * b + c * c);
	p.a = a / length;
	p.b = b / length;
	p.c = c / length;
	p.d = d / length;
	p.mask_x = sign_mask(p.a);
	p.mask_y = sign_mask(p.b);
	p.mask_z = sign_mask(p.c);
}

// A plane through `point` with the given (not yet unit) normal.
void set_plane_through(frustum_plane &p, float nx, float ny, float nz, const float *point)
{
	float length = std::sqrt(nx * nx + ny * ny + nz * nz);
	p.a = nx / length;
	p.b = ny / length;
	p.c = nz / length;
	p.d = -(p.a * point[0] + p.b * point[1] + p.c * point[2]);
	p.mask_x = sign_mask(p.a);
	p.mask_y = sign_mask(p.b);
	p.mask_z = sign_mask(p.c);
}

// Reads whatever is loaded at the moment of the call, so the matrices of the view in question must
// be in place.
void read_gl_matrices(float *modelview, float *projection)
{
	glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
	glGetFloatv(GL_PROJECTION_MATRIX, projection);
}

// Only grows the array; a smaller count keeps the room already there.
void ensure_portal_room(uint32_t count)
{
	if (count > reflection_portals_size)
		resize_reflection_portals(count);
}

// The tile's rectangle, stretched outwards on the map's outer edges.
void portal_rectangle(uint32_t id, float *x0, float *x1, float *y0, float *y1)
{
	// The id holds the row above the low 12 bits and the column in them. Id 8195 is 2 * 4096 + 3,
	// so column 3 and row 2, covering x from 9 to 12 and y from 6 to 9 before any stretching.
	int tx = static_cast<int>(id & TILE_ID_MASK);
	int ty = static_cast<int>(id >> TILE_ID_SHIFT);
	*x0 = TILE_SIZE * tx;
	*x1 = *x0 + TILE_SIZE;
	*y0 = TILE_SIZE * ty;
	*y1 = *y0 + TILE_SIZE;
	if (tx == 0)
		*x0 -= water_tiles_extension;
	else if (tx == tile_map_size_x - 1)
		*x1 += water_tiles_extension;
	if (ty == 0)
		*y0 -= water_tiles_extension;
	else if (ty == tile_map_size_y - 1)
		*y1 += water_tiles_extension;
}

// The four planes through the eye and the edges of the tile's rectangle at
// the water surface; with the mirrored eye below the surface they face into
// the pyramid over the tile.
void build_portal(reflection_portal &portal, uint32_t id, const float *eye, float height)
{
	float x0, x1, y0, y1;
	portal_rectangle(id, &x0, &x1, &y0, &y1);
	// height is negative for an eye below the water. With the eye at y = 0 and z = -5, water at 0
	// and y1 = 3, the normal is (0, -5, 3) before scaling: the edge at y = 3 gives -15 + 15 = 0,
	// and y = 1 on the surface gives -5 + 15 = 10, inside.
	set_plane_through(portal.planes[0], 0.0f, height, y1 - eye[1], eye);
	set_plane_through(portal.planes[1], height, 0.0f, x1 - eye[0], eye);
	set_plane_through(portal.planes[2], 0.0f, -height, eye[1] - y0, eye);
	set_plane_through(portal.planes[3], -height, 0.0f, eye[0] - x0, eye);
}

uint32_t build_reflection_portals(const bbox_tree_data *tree, const float *modelview, float water_level)
{
	float inverse[MATRIX_SIZE];
	invert_matrix4(inverse, modelview);
	// invert_matrix4 writes row by row, so elements 3, 7 and 11 are the translation column of the
	// inverse view: the eye's position in the world.
	float eye[3] = {inverse[3] / inverse[15], inverse[7] / inverse[15], inverse[11] / inverse[15]};
	float height = eye[2] - water_level;
	const intersect_list &main = tree->lists[MAIN_LIST];
	// The water tiles occupy one contiguous range of the main list. An empty range gives 0 portals
	// and leaves the array as it is, possibly still null.
	uint32_t first = main.start[TYPE_REFLECTIV_WATER];
	uint32_t count = main.stop[TYPE_REFLECTIV_WATER] - first;
	// Dynamic water can stand in the list more than once, so the map's tile
	// count is not a bound.
	ensure_portal_room(count);
	for (uint32_t k = 0; k < count; k++)
		build_portal(reflection_portals[k], main.items[first + k].id, eye, height);
	return count;
}

} // namespace

// Both inputs are in OpenGL's column-major order, and in that order the result is projection times
// modelview. clip must not overlap either input, since it is written while they are still being
// read.
void combine_clip_matrix(const float *modelview, const float *projection, float *clip)
{
	const float *m = modelview;
	const float *p = projection;
	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			clip[i * 4 + j] = m[i * 4] * p[j] + m[i * 4 + 1] * p[4 + j] + m[i * 4 + 2] * p[8 + j]
				+ m[i * 4 + 3] * p[12 + j];
		}
	}
}

void calculate_frustum_planes(frustum_plane *planes, const float *clip)
{
	// Row r of the combined matrix is (clip[r], clip[4 + r], clip[8 + r],
	// clip[12 + r]); each plane is row 3 plus or minus one other row.
	const float *c = clip;
	// A point is visible when its clip x, y and z each lie between -w and w. Row 3 minus row 0 is
	// w - x >= 0, the right side; then follow left, bottom, top, far and near. The reflection pass
	// depends on the far plane having index 4.
	set_plane(planes[0], c[3] - c[0], c[7] - c[4], c[11] - c[8], c[15] - c[12]);
	set_plane(planes[1], c[3] + c[0], c[7] + c[4], c[11] + c[8], c[15] + c[12]);
	set_plane(planes[2], c[3] + c[1], c[7] + c[5], c[11] + c[9], c[15] + c[13]);
	set_plane(planes[3], c[3] - c[1], c[7] - c[5], c[11] - c[9], c[15] - c[13]);
	set_plane(planes[4], c[3] - c[2], c[7] - c[6], c[11] - c[10], c[15] - c[14]);
	set_plane(planes[5], c[3] + c[2], c[7] + c[6], c[11] + c[10], c[15] + c[14]);
}

void calculate_main_frustum()
{
	// Tested before the matrices are read back from OpenGL, to spare that when nothing changed.
	// The variant taking matrices tests again because it can be called directly.
	if (!main_bbox_tree || !main_bbox_tree->lists[MAIN_LIST].update_needed)
		return;
	float modelview[MATRIX_SIZE], projection[MATRIX_SIZE];
	read_gl_matrices(modelview, projection);
	calculate_main_frustum_from(modelview, projection);
}

void calculate_main_frustum_from(const float *modelview, const float *projection)
{
	bbox_tree_data *tree = main_bbox_tree;
	if (!tree || !tree->lists[MAIN_LIST].update_needed)
		return;
	float clip[MATRIX_SIZE];
	combine_clip_matrix(modelview, projection, clip);
	calculate_frustum_planes(main_frustum_planes, clip);
	// The tree functions are given no list, so cur_list has to name the one to fill; the caller's
	// choice is put back afterwards.
	uint32_t saved = tree->cur_list;
	tree->cur_list = MAIN_LIST;
	set_frustum(tree, main_frustum_planes, VIEW_FRUSTUM_MASK);
	check_bbox_tree(tree);
	tree->cur_list = saved;
}

void calculate_shadow_frustum()
{
	if (!main_bbox_tree || !main_bbox_tree->lists[SHADOW_LIST].update_needed)
		return;
	float modelview[MATRIX_SIZE], projection[MATRIX_SIZE];
	read_gl_matrices(modelview, projection);
	calculate_shadow_frustum_from(modelview, projection);
}

void calculate_shadow_frustum_from(const float *modelview, const float *projection)
{
	bbox_tree_data *tree = main_bbox_tree;
	if (!tree || !tree->lists[SHADOW_LIST].update_needed)
		return;
	float clip[MATRIX_SIZE];
	combine_clip_matrix(modelview, projection, clip);
	calculate_frustum_planes(shadow_frustum_planes, clip);
	uint32_t saved = tree->cur_list;
	tree->cur_list = SHADOW_LIST;
	set_frustum(tree, shadow_frustum_planes, VIEW_FRUSTUM_MASK);
	// The main planes are used as they stand, so they must already belong to the current view.
	check_bbox_tree_shadow(tree, shadow_frustum_planes, VIEW_FRUSTUM_MASK, main_frustum_planes,
		VIEW_FRUSTUM_MASK, sun_position);
	tree->cur_list = saved;
}

void calculate_reflection_frustum(float water_level)
{
	if (!main_bbox_tree || !main_bbox_tree->lists[REFLECTION_LIST].update_needed)
		return;
	float modelview[MATRIX_SIZE], projection[MATRIX_SIZE];
	read_gl_matrices(modelview, projection);
	calculate_reflection_frustum_from(modelview, projection, water_level);
}

void calculate_reflection_frustum_from(const float *modelview, const float *projection, float water_level)
{
	bbox_tree_data *tree = main_bbox_tree;
	if (!tree || !tree->lists[REFLECTION_LIST].update_needed)
		return;
	float clip[MATRIX_SIZE];
	combine_clip_matrix(modelview, projection, clip);
	uint32_t saved = tree->cur_list;
	tree->cur_list = REFLECTION_LIST;
	calculate_frustum_planes(reflection_frustum_planes, clip);

	// Only what lies at or above the water can be reflected.
	frustum_plane &surface = reflection_frustum_planes[6];
	// Inside means z - water_level >= 0, and the masks pick the top of a box. With water at 2, a
	// box reaching up to 1.5 is dropped and one reaching 2.5 is kept.
	surface.a = 0.0f;
	surface.b = 0.0f;
	surface.c = 1.0f;
	surface.d = -water_level;
	surface.mask_x = surface.mask_y = surface.mask_z = -1;

	frustum_plane &far_side = reflection_frustum_planes[4];
	// The plane already has a unit normal pointing back towards the eye, so the sum of squares is
	// 1 and the plane moves closer by the difference. With far_plane at 500 and the default of
	// 100, it moves 400 units.
	far_side.d -= (far_plane - far_reflection_plane)
		* (far_side.a * far_side.a + far_side.b * far_side.b + far_side.c * far_side.c);

	// Kept for enable_reflection_clip_plane. When this function returns early, the values of the
	// last full calculation remain.
	reflection_clip_plane[0] = 0.0;
	reflection_clip_plane[1] = 0.0;
	reflection_clip_plane[2] = 1.0;
	reflection_clip_plane[3] = -water_level;

	set_frustum(tree, reflection_frustum_planes, REFLECTION_FRUSTUM_MASK);
	check_bbox_tree(tree);

	tree->cur_list = MAIN_LIST;
	uint32_t portals = build_reflection_portals(tree, modelview, water_level);
	// Back to the reflection list, so that the portals narrow down what was just collected there
	// and not the main list.
	tree->cur_list = REFLECTION_LIST;
	reflection_portal_check(tree, reflection_portals, portals);
	tree->cur_list = saved;
}

// Multiplies in the same layout as combine_clip_matrix, with m1 in the place of the modelview
// matrix, but sums in double and narrows only the result. cur_list is left as the caller set it.
void calculate_light_frustum_planes(const double *m1, const double *m2)
{
	float clip[MATRIX_SIZE];
	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			double sum = 0.0;
			for (int k = 0; k < 4; k++)
				sum += m1[i * 4 + k] * m2[k * 4 + j];
			clip[i * 4 + j] = static_cast<float>(sum);
		}
	}
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	// Six planes are filled in below; the rest of the array would otherwise hold indeterminate
	// values.
	std::memset(planes, 0, sizeof(planes));
	calculate_frustum_planes(planes, clip);
	set_frustum(main_bbox_tree, planes, VIEW_FRUSTUM_MASK);
}

// Stores a pointer to the plane array and no copy, so later recalculations of the selected view
// take effect without another call.
void set_current_frustum(unsigned int which)
{
	switch (which) {
	case MAIN_LIST:
		current_frustum = main_frustum_planes;
		current_frustum_size = VIEW_FRUSTUM_PLANES;
		break;
	case SHADOW_LIST:
		current_frustum = shadow_frustum_planes;
		current_frustum_size = VIEW_FRUSTUM_PLANES;
		break;
	case REFLECTION_LIST:
		current_frustum = reflection_frustum_planes;
		current_frustum_size = REFLECTION_FRUSTUM_PLANES;
		break;
	default:
		current_frustum = nullptr;
		current_frustum_size = 0;
		break;
	}
}

int aabb_in_frustum(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z)
{
	if (!current_frustum)
		return 1;
	for (uint32_t i = 0; i < current_frustum_size; i++) {
		const frustum_plane &p = current_frustum[i];
		// Tests only the corner farthest along the normal: if that one is behind the plane, the
		// whole box is. For x <= 10 (a = -1, d = 10) a box from 11 to 12 gives -11 < -10 and is
		// rejected, while one from 9 to 12 gives -9 and stays. A box near a frustum corner can
		// pass without being visible.
		float x = p.mask_x ? max_x : min_x;
		float y = p.mask_y ? max_y : min_y;
		float z = p.mask_z ? max_z : min_z;
		if (-p.d > p.a * x + p.b * y + p.c * z)
			return 0;
	}
	return 1;
}

// The layout changes on the way: src is read by columns and dst written by rows, so callers index
// the result as row * 4 + column. src is copied first, so dst may be the same array. A singular
// matrix makes the determinant zero and yields no usable numbers.
void invert_matrix4(float *dst, const float *src)
{
	// m[r][c] is row r, column c of src read column by column.
	double m[4][4];
	for (int r = 0; r < 4; r++) {
		for (int c = 0; c < 4; c++)
			m[r][c] = src[c * 4 + r];
	}
	// 2x2 minors of the top two rows and of the bottom two rows.
	double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
	double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
	double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
	double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
	double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
	double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
	double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
	double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
	double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
	double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
	double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
	double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
	double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
	double inv = 1.0 / det;

	double r[4][4];
	r[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
	r[0][1] = -m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3;
	r[0][2] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
	r[0][3] = -m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3;
	r[1][0] = -m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1;
	r[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
	r[1][2] = -m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1;
	r[1][3] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
	r[2][0] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
	r[2][1] = -m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0;
	r[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
	r[2][3] = -m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0;
	r[3][0] = -m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0;
	r[3][1] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
	r[3][2] = -m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0;
	r[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;

	// Row by row: dst[row * 4 + column].
	for (int row = 0; row < 4; row++) {
		for (int c = 0; c < 4; c++)
			dst[row * 4 + c] = static_cast<float>(r[row][c] * inv);
	}
}

void oblique_clip_projection(const float *modelview, const float *projection, const float *plane,
	float *new_projection)
{
	float clip[MATRIX_SIZE], d[MATRIX_SIZE];
	combine_clip_matrix(modelview, projection, clip);
	invert_matrix4(d, clip);
	// The world plane in clip space: p0*d[j] + p1*d[4 + j] + p2*d[8 + j] +
	// p3*d[12 + j].
	float q[4];
	// A plane is carried over by the inverse matrix, not by the matrix that moves points, which is
	// why clip was inverted.
	for (int j = 0; j < 4; j++)
		q[j] = plane[0] * d[j] + plane[1] * d[4 + j] + plane[2] * d[8 + j] + plane[3] * d[12 + j];
	// The plane must not have a zero z component in clip space, because everything is divided by
	// it.
	float s = std::fabs(q[2]);
	float x = q[0] / s;
	float y = q[1] / s;
	float z = q[2] / s;
	// With the 1 subtracted, the new depth is the scaled plane value minus w, so the near test
	// depth >= -w becomes plane value >= 0.
	float w = q[3] / s - 1.0f;
	// Flipping all four signs makes the depth w minus the scaled plane value, so that the far test
	// depth <= w does the clipping at the plane.
	if (z < 0.0f) {
		x = -x;
		y = -y;
		z = -z;
		w = -w;
	}
	const float *p = projection;
	for (int i = 0; i < 4; i++) {
		new_projection[4 * i] = p[4 * i];
		new_projection[4 * i + 1] = p[4 * i + 1];
		// Only the depth row is replaced. Screen positions and perspective stay as they were, but
		// depth values differ from those drawn with the ordinary projection.
		new_projection[4 * i + 2] = x * p[4 * i] + y * p[4 * i + 1] + z * p[4 * i + 2] + w * p[4 * i + 3];
		new_projection[4 * i + 3] = p[4 * i + 3];
	}
}

// The plane is in world coordinates, so the modelview matrix of the reflected view must be loaded
// at the time of the call. The previous projection stays on the matrix stack until
// disable_reflection_clip_plane pops it, so the two calls must be paired.
void enable_reflection_clip_plane()
{
	float modelview[MATRIX_SIZE], projection[MATRIX_SIZE], oblique[MATRIX_SIZE];
	read_gl_matrices(modelview, projection);
	float plane[4];
	for (int i = 0; i < 4; i++)
		plane[i] = static_cast<float>(reflection_clip_plane[i]);
	oblique_clip_projection(modelview, projection, plane, oblique);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadMatrixf(oblique);
	glMatrixMode(GL_MODELVIEW);
}

void disable_reflection_clip_plane()
{
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
}

void resize_reflection_portals(uint32_t n)
{
	// Room for one element is kept even for n = 0, because realloc with size zero may free the
	// block. The array can move, so pointers into it do not survive this call.
	reflection_portals = static_cast<reflection_portal *>(
		std::realloc(reflection_portals, (n > 0 ? n : 1) * sizeof(reflection_portal)));
	reflection_portals_size = n;
}

int check_aabb_inside_portals(const float *min, const float *max, const reflection_portal *portals,
	uint32_t count)
{
	for (uint32_t i = 0; i < count; i++) {
		// The mask sets one bit for each portal plane, so all of them are tested. A box that
		// merely touches a portal counts as visible, one portal is enough, and with no portals the
		// answer is 0.
		if (check_aabb_outside_frustum(min, max, portals[i].planes, (1u << PORTAL_PLANES) - 1) != FRUSTUM_OUTSIDE)
			return 1;
	}
	return 0;
}
