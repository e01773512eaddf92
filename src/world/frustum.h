// View frustums as world-space clip planes, and the box tests that cull every
// drawing pass. A point is inside plane (a, b, c, d) when a*x + b*y + c*z + d
// >= 0; every plane is normalised and carries the sign masks that pick, from
// a box, the corner furthest along its normal, so a box test costs two corner
// evaluations per plane.
//
// Three plane sets feed the three visibility lists of the scene's tree: the
// main view (6 planes, mask 63), the sun's view while the shadow map is drawn
// (6, mask 63) and the mirrored view of reflective water (6 plus the water
// surface, mask 127). A set is recomputed only when its list is marked for
// update. The calculate_* routines read the current GL matrices; their *_from
// forms take the matrices as arguments and need no GL context. Matrices are
// 16 floats in GL's column order (element i*4 + j is column i, row j).
//
// Main thread only (the GL context's thread); nothing here is locked.
#ifndef QV_WORLD_FRUSTUM_H
#define QV_WORLD_FRUSTUM_H

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

const int FRUSTUM_MAX_PLANES = 16;
const int VIEW_FRUSTUM_PLANES = 6;
const int REFLECTION_FRUSTUM_PLANES = 7;
const uint32_t VIEW_FRUSTUM_MASK = 63;
const uint32_t REFLECTION_FRUSTUM_MASK = 127;
// The bits of a plane mask that name a plane of a set.
const uint32_t FRUSTUM_PLANES_BITS = (1u << FRUSTUM_MAX_PLANES) - 1;
const int PORTAL_PLANES = 4;

// Results of the box tests.
const int FRUSTUM_OUTSIDE = 0;
const int FRUSTUM_INSIDE = 1;
const int FRUSTUM_INTERSECT = 2;

// One clip plane. Each mask is -1 when its normal component is not negative
// (the box's maximum lies furthest along the normal on that axis), else 0.
struct frustum_plane
{
	float a, b, c, d;
	int32_t mask_x, mask_y, mask_z;
};

// The part of space seen through one reflective water tile.
struct reflection_portal
{
	frustum_plane planes[PORTAL_PLANES];
};

// An axis-aligned box.
struct aabbox
{
	float min[3];
	float max[3];
};

// Whole run: the plane sets, rewritten when their list is marked for update.
extern frustum_plane main_frustum_planes[FRUSTUM_MAX_PLANES];
extern frustum_plane shadow_frustum_planes[FRUSTUM_MAX_PLANES];
extern frustum_plane reflection_frustum_planes[FRUSTUM_MAX_PLANES];

// Whole run: the set `aabb_in_frustum` tests against (null: none) and its
// number of planes.
extern const frustum_plane *current_frustum;
extern uint32_t current_frustum_size;

// Per map: one portal per water tile, sized by the map loader.
extern reflection_portal *reflection_portals;

// Per reflection pass: the water surface (0, 0, 1, -water level).
extern double reflection_clip_plane[4];

// Option: how far reflections are drawn (the view's own far distance is
// `far_plane`); the reflection far plane moves in by the difference.
extern float far_reflection_plane;

// The combined matrix projection x modelview, in column order.
void combine_clip_matrix(const float *modelview, const float *projection, float *clip);

// Fills planes 0 to 5 (right, left, bottom, top, far, near) from a combined
// matrix.
void calculate_frustum_planes(frustum_plane *planes, const float *clip);

// Recompute the main view's planes and visibility list when that list is
// marked for update.
void calculate_main_frustum();
void calculate_main_frustum_from(const float *modelview, const float *projection);

// Likewise for the sun's view, with the sun's matrices loaded; the main set
// must be current for the frame.
void calculate_shadow_frustum();
void calculate_shadow_frustum_from(const float *modelview, const float *projection);

// Likewise for the mirrored view at water level `water_level`, after the main
// view of the frame: the list keeps what lies above the water, within the
// reflection distance, and seen through a reflective water tile of the main
// view.
void calculate_reflection_frustum(float water_level);
void calculate_reflection_frustum_from(const float *modelview, const float *projection, float water_level);

// Multiplies two matrices of doubles as modelview (m1) and projection (m2)
// and stores the six planes with mask 63 into the main tree's current list.
void calculate_light_frustum_planes(const double *m1, const double *m2);

// 0 main, 1 shadow, 2 reflection set; any other value selects none.
void set_current_frustum(unsigned int which);

// 1 unless a set is selected and the box lies wholly outside one of its
// planes.
int aabb_in_frustum(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z);

// dst = inverse of src, stored transposed: read row by row it is the inverse
// of src read column by column, so the eye of a modelview is (dst[3], dst[7],
// dst[11]) / dst[15]. A singular src gives non-finite values.
void invert_matrix4(float *dst, const float *src);

// The projection whose near plane is `plane` (a world plane, 4 floats), for
// the given matrices.
void oblique_clip_projection(const float *modelview, const float *projection, const float *plane,
	float *new_projection);

// Push and pop a projection whose near plane is `reflection_clip_plane`,
// around the drawing of the mirrored scene.
void enable_reflection_clip_plane();
void disable_reflection_clip_plane();

// Room for n portals (the map's number of water tiles).
void resize_reflection_portals(uint32_t n);

// Box (min, max) against the planes enabled in `mask` (bit i: plane i, bits
// visited upwards up to the highest set one): FRUSTUM_OUTSIDE, FRUSTUM_INSIDE,
// or FRUSTUM_INTERSECT with the cutting planes in *out_mask. A box touching a
// plane is not outside it. Inline: every query runs them once per node and
// once per item of the nodes it cuts.
inline float frustum_positive_corner(const frustum_plane &p, const float *min, const float *max)
{
	float x = p.mask_x ? max[0] : min[0];
	float y = p.mask_y ? max[1] : min[1];
	float z = p.mask_z ? max[2] : min[2];
	return p.a * x + p.b * y + p.c * z + p.d;
}

inline float frustum_negative_corner(const frustum_plane &p, const float *min, const float *max)
{
	float x = p.mask_x ? min[0] : max[0];
	float y = p.mask_y ? min[1] : max[1];
	float z = p.mask_z ? min[2] : max[2];
	return p.a * x + p.b * y + p.c * z + p.d;
}

#ifdef __SSE2__
// With SSE2 the box tests with both corners work on one plane at a time as
// vectors (x, y, z, 0), the corners picked by the sign masks as bit masks
// and the sums added in the order of the scalar ones, so the values and
// results are the same to the bit.

// (v[0], v[1], v[2], 0), reading three floats only.
inline __m128 frustum_load3(const float *v)
{
	__m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(v));
	return _mm_movelh_ps(xy, _mm_load_ss(v + 2));
}

// One plane as vectors: (a, b, c, d), the three sign masks (and 0), d.
struct frustum_vector_plane
{
	__m128 abcd;
	__m128 masks;
	__m128 d;
};

inline frustum_vector_plane frustum_vectors(const frustum_plane &p)
{
	frustum_vector_plane v;
	v.abcd = _mm_loadu_ps(&p.a);
	__m128i xy = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&p.mask_x));
	v.masks = _mm_castsi128_ps(_mm_unpacklo_epi64(xy, _mm_cvtsi32_si128(p.mask_z)));
	v.d = _mm_shuffle_ps(v.abcd, v.abcd, _MM_SHUFFLE(3, 3, 3, 3));
	return v;
}

// Bit 0 of the result is set when the positive corner is outside the plane,
// bit 1 when the negative one is.
inline int frustum_corners_outside(const frustum_vector_plane &p, __m128 min, __m128 max, __m128 min_xor_max)
{
	__m128 positive = _mm_or_ps(_mm_and_ps(p.masks, max), _mm_andnot_ps(p.masks, min));
	__m128 negative = _mm_xor_ps(positive, min_xor_max);
	__m128 terms_p = _mm_mul_ps(p.abcd, positive);
	__m128 terms_n = _mm_mul_ps(p.abcd, negative);
	__m128 xy = _mm_unpacklo_ps(terms_p, terms_n);
	__m128 sums = _mm_add_ps(xy, _mm_movehl_ps(xy, xy));
	sums = _mm_add_ps(sums, _mm_unpackhi_ps(terms_p, terms_n));
	sums = _mm_add_ps(sums, p.d);
	return _mm_movemask_ps(_mm_cmplt_ps(sums, _mm_setzero_ps())) & 3;
}

// The same test as check_aabb_in_frustum against planes made into vectors
// once, for a caller that tests many boxes against one set.
inline int check_aabb_in_vector_frustum(const float *min, const float *max, const frustum_vector_plane *planes,
	uint32_t mask, uint32_t *out_mask)
{
	__m128 lo = frustum_load3(min);
	__m128 hi = frustum_load3(max);
	__m128 lo_xor_hi = _mm_xor_ps(lo, hi);
	uint32_t cut = 0;
	for (uint32_t left = mask & FRUSTUM_PLANES_BITS; left != 0; left &= left - 1) {
		int i = __builtin_ctz(left);
		int outside = frustum_corners_outside(planes[i], lo, hi, lo_xor_hi);
		if (outside & 1)
			return FRUSTUM_OUTSIDE;
		cut |= static_cast<uint32_t>(outside >> 1) << i;
	}
	*out_mask = cut;
	return cut ? FRUSTUM_INTERSECT : FRUSTUM_INSIDE;
}
#endif

inline int check_aabb_in_frustum(const float *min, const float *max, const frustum_plane *planes, uint32_t mask,
	uint32_t *out_mask)
{
	uint32_t cut = 0;
#ifdef __SSE2__
	__m128 lo = frustum_load3(min);
	__m128 hi = frustum_load3(max);
	__m128 lo_xor_hi = _mm_xor_ps(lo, hi);
	for (uint32_t left = mask & FRUSTUM_PLANES_BITS; left != 0; left &= left - 1) {
		int i = __builtin_ctz(left);
		int outside = frustum_corners_outside(frustum_vectors(planes[i]), lo, hi, lo_xor_hi);
		if (outside & 1)
			return FRUSTUM_OUTSIDE;
		cut |= static_cast<uint32_t>(outside >> 1) << i;
	}
#else
	for (uint32_t left = mask & FRUSTUM_PLANES_BITS; left != 0; left &= left - 1) {
		int i = __builtin_ctz(left);
		if (frustum_positive_corner(planes[i], min, max) < 0.0f)
			return FRUSTUM_OUTSIDE;
		if (frustum_negative_corner(planes[i], min, max) < 0.0f)
			cut |= 1u << i;
	}
#endif
	*out_mask = cut;
	return cut ? FRUSTUM_INTERSECT : FRUSTUM_INSIDE;
}

inline int check_aabb_in_frustum_no_out_mask(const float *min, const float *max, const frustum_plane *planes,
	uint32_t mask)
{
	for (int i = 0; i < FRUSTUM_MAX_PLANES && (mask >> i) != 0; i++) {
		if (!(mask & (1u << i)))
			continue;
		if (frustum_positive_corner(planes[i], min, max) < 0.0f)
			return FRUSTUM_OUTSIDE;
		if (frustum_negative_corner(planes[i], min, max) < 0.0f)
			return FRUSTUM_INTERSECT;
	}
	return FRUSTUM_INSIDE;
}

// FRUSTUM_OUTSIDE when one enabled plane rejects the box, else
// FRUSTUM_INTERSECT.
inline int check_aabb_outside_frustum(const float *min, const float *max, const frustum_plane *planes,
	uint32_t mask)
{
	for (int i = 0; i < FRUSTUM_MAX_PLANES && (mask >> i) != 0; i++) {
		if ((mask & (1u << i)) && frustum_positive_corner(planes[i], min, max) < 0.0f)
			return FRUSTUM_OUTSIDE;
	}
	return FRUSTUM_INTERSECT;
}

// 1 when at least one of the portals does not reject the box, else 0.
int check_aabb_inside_portals(const float *min, const float *max, const reflection_portal *portals,
	uint32_t count);

#endif
