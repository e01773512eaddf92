/*
 * Tests the frustum mathematics without a GL context, from plane extraction up to the culling of
 * reflections. Matrices from the view helpers are combined into a clip matrix, planes are taken
 * from it, and boxes or points are then held against those planes; a point is inside a plane when
 * its value there is not negative. The later fixture runs the passes in their required order:
 * build the tree, compute the main list, then derive the reflection list from the water found in
 * it. Tree tests share main_bbox_tree and the map and far plane globals, which they set before
 * use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "view_matrices.h"
#include "world/tiles.h"

using qvtest::matrix4;

namespace
{

// One row of the analytic table: two matrices and the six planes worked out by hand from the same
// bounds.
struct plane_case
{
	const char *name;
	matrix4 modelview;
	matrix4 projection;
	// Expected planes in extraction order (right, left, bottom, top, far,
	// near), not yet normalised.
	float expected[6][4];
};

// Divides the hand-written plane by the length of its normal before comparing, d included, so the
// table can hold plain row sums. For (-1, 0, -2, 0) the length is the square root of 5 and a
// becomes about -0.447. The masks follow the sign: 0 for a negative component, -1 for zero or
// more, so this plane has mask_x 0 and mask_y -1.
void expect_plane(const frustum_plane &p, const float *expected, const char *name, int index)
{
	float length = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);
	SCOPED_TRACE(testing::Message() << name << " plane " << index);
	EXPECT_NEAR(expected[0] / length, p.a, 1e-5);
	EXPECT_NEAR(expected[1] / length, p.b, 1e-5);
	EXPECT_NEAR(expected[2] / length, p.c, 1e-5);
	EXPECT_NEAR(expected[3] / length, p.d, 1e-4);
	EXPECT_EQ(p.a < 0 ? 0 : -1, p.mask_x);
	EXPECT_EQ(p.b < 0 ? 0 : -1, p.mask_y);
	EXPECT_EQ(p.c < 0 ? 0 : -1, p.mask_z);
}

// Takes the same two steps as the production path, combine then extract, and fills planes 0 to 5
// for matrices that were never loaded into GL.
void planes_from(const matrix4 &modelview, const matrix4 &projection, frustum_plane *planes)
{
	float clip[16];
	combine_clip_matrix(modelview.data(), projection.data(), clip);
	calculate_frustum_planes(planes, clip);
}

// For a normalised plane this is the signed distance in world units: positive inside, 0 on the
// plane, negative outside.
float plane_value(const frustum_plane &p, float x, float y, float z)
{
	return p.a * x + p.b * y + p.c * z + p.d;
}

} // namespace

// The bounds are uneven on purpose of the check: with l = -1 and r = 2, a swapped left and right
// or a lost sign changes the numbers. In the perspective row the right plane is -x - 2z >= 0,
// which is 0 at the near corner x = 2, z = -1.
TEST(FrustumPlanes, KnownFrustumsGiveTheAnalyticPlanes)
{
	const float l = -1, r = 2, b = -0.5f, t = 1.5f, n = 1, f = 10;
	std::vector<plane_case> cases = {
		{"perspective", qvtest::identity_matrix(), qvtest::frustum_matrix(l, r, b, t, n, f),
			{{-n, 0, -r, 0}, {n, 0, l, 0}, {0, n, b, 0}, {0, -n, -t, 0}, {0, 0, 1, f}, {0, 0, -1, -n}}},
		{"orthographic", qvtest::identity_matrix(), qvtest::ortho_matrix(l, r, b, t, n, f),
			{{-1, 0, 0, r}, {1, 0, 0, -l}, {0, 1, 0, -b}, {0, -1, 0, t}, {0, 0, 1, f}, {0, 0, -1, -n}}},
		// The camera stands at (5, 7, 0): world planes move with it.
		{"moved orthographic", qvtest::translation_matrix(-5, -7, 0), qvtest::ortho_matrix(l, r, b, t, n, f),
			{{-1, 0, 0, r + 5}, {1, 0, 0, -l - 5}, {0, 1, 0, -b - 7}, {0, -1, 0, t + 7}, {0, 0, 1, f},
				{0, 0, -1, -n}}},
	};
	for (const plane_case &c : cases) {
		frustum_plane planes[FRUSTUM_MAX_PLANES];
		planes_from(c.modelview, c.projection, planes);
		for (int i = 0; i < 6; i++)
			expect_plane(planes[i], c.expected[i], c.name, i);
	}
}

// Goes the other way round from the table test: corners of the clip cube are carried back to world
// space through the inverse and must land on the extracted planes.
TEST(FrustumPlanes, CornersOfATiltedViewLieOnTheirThreePlanes)
{
	const float eye[3] = {20, -5, 12}, center[3] = {24, 30, 0}, up[3] = {0, 0, 1};
	matrix4 modelview = qvtest::look_at_matrix(eye, center, up);
	matrix4 projection = qvtest::perspective_matrix(60, 1.25f, 0.5f, 80);
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	planes_from(modelview, projection, planes);

	float clip[16], inverse[16];
	combine_clip_matrix(modelview.data(), projection.data(), clip);
	invert_matrix4(inverse, clip);
	for (int corner = 0; corner < 8; corner++) {
		// The three bits of corner pick the sign of x, y and z. Corner 5, binary 101, is (1, -1,
		// 1): right, bottom, far, so it must lie on planes 0, 2 and 4.
		float ndc[4] = {corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f, 1.0f};
		float world[4];
		// The inverse is laid out row by row, unlike the column order of the GL matrices, hence
		// row * 4 + k.
		for (int row = 0; row < 4; row++) {
			world[row] = 0;
			for (int k = 0; k < 4; k++)
				world[row] += inverse[row * 4 + k] * ndc[k];
		}
		// The inverse of a perspective matrix gives homogeneous coordinates; without the division
		// by w the point would not be in world units.
		float x = world[0] / world[3], y = world[1] / world[3], z = world[2] / world[3];
		// Each corner lies on the right or left, top or bottom, far or near
		// plane, and inside the other three.
		int on[3] = {corner & 1 ? 0 : 1, corner & 2 ? 3 : 2, corner & 4 ? 4 : 5};
		for (int i = 0; i < 6; i++) {
			float v = plane_value(planes[i], x, y, z);
			bool lies_on = i == on[0] || i == on[1] || i == on[2];
			if (lies_on)
				EXPECT_NEAR(0.0f, v, 2e-3) << "corner " << corner << " plane " << i;
			else
				EXPECT_GT(v, 0.0f) << "corner " << corner << " plane " << i;
		}
	}
	// Halfway to the centre is about 18.6 units from the eye, between the near distance 0.5 and
	// the far distance 80, so it must be strictly inside the six planes.
	float ahead[3] = {eye[0] + (center[0] - eye[0]) * 0.5f, eye[1] + (center[1] - eye[1]) * 0.5f,
		eye[2] + (center[2] - eye[2]) * 0.5f};
	for (int i = 0; i < 6; i++)
		EXPECT_GT(plane_value(planes[i], ahead[0], ahead[1], ahead[2]), 0.0f);
}

TEST(FrustumPlanes, NegativeZeroAndNaNComponentsSelectTheMaximum)
{
	float clip[16] = {0};
	// Plane 0 is row 3 minus row 0: -0.0 - 0.0 stays -0.0 on every axis.
	clip[3] = clip[7] = clip[11] = -0.0f;
	clip[15] = 1.0f;
	// Element 1 is row 1 of column 0, so the NaN reaches the x component of the planes built from
	// row 1.
	clip[1] = std::numeric_limits<float>::quiet_NaN();
	frustum_plane planes[FRUSTUM_MAX_PLANES];
	calculate_frustum_planes(planes, clip);
	// (-0, -0, -0) normalises to NaN; plane 2 (row 3 + row 1) has a NaN a.
	EXPECT_EQ(-1, planes[0].mask_x);
	// A comparison of NaN with 0 is false, so the component counts as not negative and the mask
	// stays -1.
	EXPECT_EQ(-1, planes[0].mask_y);
	EXPECT_EQ(-1, planes[0].mask_z);
	EXPECT_TRUE(std::isnan(planes[2].a));
	EXPECT_EQ(-1, planes[2].mask_x);

	frustum_plane negative_zero[FRUSTUM_MAX_PLANES];
	float tilted[16] = {0};
	// Plane 0: a = 0 - 1 < 0, b = -0.0 - 0 = -0.0, c = 0.
	tilted[0] = 1.0f;
	// Element 7 is row 3 of column 1. The normal (-1, -0.0, 0) has length 1, so normalising leaves
	// the negative zero in b intact.
	tilted[7] = -0.0f;
	tilted[15] = 1.0f;
	calculate_frustum_planes(negative_zero, tilted);
	EXPECT_EQ(0, negative_zero[0].mask_x);
	// The sign bit is set but -0.0 < 0 is false, so mask_y must be -1. A mask copied from the sign
	// bit would fail here.
	EXPECT_TRUE(std::signbit(negative_zero[0].b));
	EXPECT_EQ(-1, negative_zero[0].mask_y);
}

TEST(FrustumBoxTests, TouchingPlaneIsNotOutsideAndFlushNegativeCornerIsInside)
{
	frustum_plane planes[FRUSTUM_MAX_PLANES] = {};
	planes[0] = qvtest::make_plane(1, 0, 0, -2); // x >= 2
	const uint32_t mask = 1;
	uint32_t out = 99;

	float touch_min[3] = {0, 0, 0}, touch_max[3] = {2, 1, 1};
	// The corner farthest along the normal has x = 2 and gives 2 - 2 = 0, which does not reject;
	// the nearest has x = 0 and gives -2, so the plane cuts the box and bit 0 is set.
	EXPECT_EQ(FRUSTUM_INTERSECT, check_aabb_in_frustum(touch_min, touch_max, planes, mask, &out));
	EXPECT_EQ(1u, out);
	// This variant asks just whether a plane rejects the box. It answers FRUSTUM_INTERSECT for
	// what is not outside, even for a box that is fully inside, so callers cannot use it to detect
	// containment.
	EXPECT_EQ(FRUSTUM_INTERSECT, check_aabb_outside_frustum(touch_min, touch_max, planes, mask));

	float flush_min[3] = {2, 0, 0}, flush_max[3] = {3, 1, 1};
	// The nearest corner gives 2 - 2 = 0, which is not negative, so the plane does not cut and out
	// is written back to 0.
	EXPECT_EQ(FRUSTUM_INSIDE, check_aabb_in_frustum(flush_min, flush_max, planes, mask, &out));
	EXPECT_EQ(0u, out);
	EXPECT_EQ(FRUSTUM_INSIDE, check_aabb_in_frustum_no_out_mask(flush_min, flush_max, planes, mask));

	// The farthest corner gives 1.999 - 2, just below 0, which is enough to reject.
	float away_min[3] = {-3, 0, 0}, away_max[3] = {1.999f, 1, 1};
	EXPECT_EQ(FRUSTUM_OUTSIDE, check_aabb_in_frustum(away_min, away_max, planes, mask, &out));
	EXPECT_EQ(FRUSTUM_OUTSIDE, check_aabb_outside_frustum(away_min, away_max, planes, mask));
	EXPECT_EQ(FRUSTUM_OUTSIDE, check_aabb_in_frustum_no_out_mask(away_min, away_max, planes, mask));

	// With mask 0 nothing is tested.
	EXPECT_EQ(FRUSTUM_INSIDE, check_aabb_in_frustum(away_min, away_max, planes, 0, &out));
	EXPECT_EQ(0u, out);
}

TEST(FrustumBoxTests, OutMaskNamesOnlyTheCuttingPlanes)
{
	frustum_plane planes[FRUSTUM_MAX_PLANES] = {};
	planes[0] = qvtest::make_plane(1, 0, 0, 0);   // x >= 0
	planes[1] = qvtest::make_plane(-1, 0, 0, 10); // x <= 10
	planes[3] = qvtest::make_plane(0, 1, 0, 0);   // y >= 0, plane 2 left out of the mask
	planes[2] = qvtest::make_plane(0, 0, 1, 100); // z >= -100
	float min[3] = {5, -1, 0}, max[3] = {12, 1, 1};
	uint32_t out = 0;
	// Mask 0xB selects planes 0, 1 and 3. Plane 1 gives -12 + 10 = -2 at the far side of the box
	// and plane 3 gives -1 at its lower side, so both cut; plane 0 is cleared by x = 5. The out
	// mask is 2 + 8 = 10, the planes a child box would still need testing against.
	EXPECT_EQ(FRUSTUM_INTERSECT, check_aabb_in_frustum(min, max, planes, 0xB, &out));
	EXPECT_EQ((1u << 1) | (1u << 3), out);
	// Mask bits beyond the sixteen planes are ignored.
	EXPECT_EQ(FRUSTUM_INTERSECT, check_aabb_in_frustum(min, max, planes, 0xB | 0xFFFF0000u, &out));
	EXPECT_EQ((1u << 1) | (1u << 3), out);
}

TEST(FrustumBoxTests, BoxTestsAgreeWithTheCornerRuleForAnyBoxAndMask)
{
	// Random planes (some with zero, negative zero or not-a-number
	// components) and random boxes (some inverted, some touching): each test
	// must give what the two corner evaluations per plane written out give,
	// plane by plane in bit order.
	std::mt19937 rng(1717);
	// The constant seed repeats the same sequence on each run of a given build, so the round
	// number in a failure message is enough to find the case again.
	std::uniform_real_distribution<float> unit(-1, 1);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// Three draws in ten give a special value, which makes planes with several of them common over
	// the 4000 rounds.
	auto component = [&]() {
		switch (rng() % 10) {
		case 0: return 0.0f;
		case 1: return -0.0f;
		case 2: return nan;
		default: return unit(rng);
		}
	};
	for (int round = 0; round < 4000; round++) {
		frustum_plane planes[FRUSTUM_MAX_PLANES];
		for (frustum_plane &p : planes) {
			p = qvtest::make_plane(component(), component(), component(), 3 * unit(rng));
			// About one plane in eight has its x and z masks drawn separately, while mask_y keeps
			// what make_plane gave.
			if (rng() % 8 == 0) {
				// Masks that the signs do not give: only the masks choose.
				p.mask_x = -static_cast<int32_t>(rng() % 2);
				// Negating 0 or 1 gives 0 or -1, that is, no bits or all bits set, the two forms a
				// mask takes.
				p.mask_z = -static_cast<int32_t>(rng() % 2);
			}
		}
		float min[3], max[3];
		for (int a = 0; a < 3; a++) {
			min[a] = 2 * unit(rng);
			// About a sixth of the extents are inverted by 0.5 and a sixth of the rest are flat;
			// the others measure 0 to 4.
			max[a] = rng() % 6 == 0 ? min[a] - 0.5f : (rng() % 6 == 0 ? min[a] : min[a] + 2 * unit(rng) + 2);
		}
		// Half the masks keep to the six ordinary frustum planes, the other half may select among
		// all sixteen.
		uint32_t mask = static_cast<uint32_t>(rng()) & (rng() % 2 ? 0x3Fu : 0xFFFFu);
		int expected = FRUSTUM_INSIDE;
		// The test without out mask stops at the first plane that rejects
		// or cuts.
		int first_verdict = FRUSTUM_INSIDE;
		uint32_t expected_cut = 0;
		// The reference stops at the first rejecting plane, since nothing later can change that
		// verdict.
		for (int i = 0; i < FRUSTUM_MAX_PLANES && expected != FRUSTUM_OUTSIDE; i++) {
			if (!(mask & (1u << i)))
				continue;
			const frustum_plane &p = planes[i];
			// p is the corner farthest along the normal, n the one opposite. A nonzero mask takes
			// max for p and min for n, so a positive normal component meets the larger coordinate.
			float px = p.mask_x ? max[0] : min[0], py = p.mask_y ? max[1] : min[1], pz = p.mask_z ? max[2] : min[2];
			float nx = p.mask_x ? min[0] : max[0], ny = p.mask_y ? min[1] : max[1], nz = p.mask_z ? min[2] : max[2];
			int verdict = FRUSTUM_INSIDE;
			// If p is outside, the whole box is; if just n is outside, the plane cuts it. A sum
			// that is NaN fails both comparisons and leaves the box inside that plane.
			if (p.a * px + p.b * py + p.c * pz + p.d < 0)
				verdict = FRUSTUM_OUTSIDE;
			else if (p.a * nx + p.b * ny + p.c * nz + p.d < 0)
				verdict = FRUSTUM_INTERSECT;
			if (first_verdict == FRUSTUM_INSIDE)
				first_verdict = verdict;
			if (verdict == FRUSTUM_INTERSECT)
				expected_cut |= 1u << i;
			// A later inside verdict must not undo an earlier cut, while a rejection still
			// replaces it.
			if (verdict != FRUSTUM_INSIDE)
				expected = verdict;
		}
		SCOPED_TRACE(testing::Message() << "round " << round);
		bool outside = expected == FRUSTUM_OUTSIDE;
		uint32_t out = 0xDEAD;
		ASSERT_EQ(expected, check_aabb_in_frustum(min, max, planes, mask, &out));
		// The out mask is compared just for boxes that were not rejected; after a rejection its
		// content is left open, so callers must not rely on it.
		if (!outside) {
			ASSERT_EQ(expected_cut, out);
		}
		ASSERT_EQ(outside ? FRUSTUM_OUTSIDE : FRUSTUM_INTERSECT, check_aabb_outside_frustum(min, max, planes, mask));
		// This variant can differ from the full test: if plane 0 cuts and plane 1 rejects, it
		// answers FRUSTUM_INTERSECT where the full test answers FRUSTUM_OUTSIDE.
		ASSERT_EQ(first_verdict, check_aabb_in_frustum_no_out_mask(min, max, planes, mask));
#ifdef __SSE2__
		// The vector version takes planes converted beforehand and must agree with the scalar one
		// in verdict and cut mask, including for the NaN planes and the odd masks.
		frustum_vector_plane vectors[FRUSTUM_MAX_PLANES];
		for (int i = 0; i < FRUSTUM_MAX_PLANES; i++)
			vectors[i] = frustum_vectors(planes[i]);
		out = 0xDEAD;
		ASSERT_EQ(expected, check_aabb_in_vector_frustum(min, max, vectors, mask, &out));
		if (!outside) {
			ASSERT_EQ(expected_cut, out);
		}
#endif
	}
}

TEST(FrustumBoxTests, CurrentSetDecidesAabbInFrustum)
{
	// With near 0 and far 10 the view looks down -z, so it holds z from -10 to 0 and the boxes at
	// z -2 to -1 lie within that depth.
	planes_from(qvtest::identity_matrix(), qvtest::ortho_matrix(0, 10, 0, 10, 0, 10), main_frustum_planes);
	set_current_frustum(0);
	EXPECT_EQ(1, aabb_in_frustum(1, 1, -2, 2, 2, -1));
	EXPECT_EQ(0, aabb_in_frustum(20, 1, -2, 21, 2, -1));
	// A box touching the right plane exactly is inside.
	EXPECT_EQ(1, aabb_in_frustum(10, 1, -2, 11, 2, -1));
	// Set 3 selects no planes. With a null current_frustum nothing is culled, so the box rejected
	// under set 0 is now accepted.
	set_current_frustum(3);
	EXPECT_EQ(nullptr, current_frustum);
	EXPECT_EQ(1, aabb_in_frustum(20, 1, -2, 21, 2, -1));
	// The reflection set has a seventh plane, the water surface at index 6, on top of the usual
	// six.
	set_current_frustum(2);
	EXPECT_EQ(7u, current_frustum_size);
	set_current_frustum(1);
	EXPECT_EQ(shadow_frustum_planes, current_frustum);
	EXPECT_EQ(6u, current_frustum_size);
}

// A portal has four side planes and a box passes if at least one portal does not reject it. The
// box between them fails both: x = 2 gives -2 + 1 < 0 in portal 0 and x = 3 gives 3 - 5 < 0 in
// portal 1.
TEST(FrustumPortals, BoxNeedsOnePortalThatDoesNotRejectIt)
{
	std::vector<reflection_portal> portals(2);
	// Portal 0: 0 <= x <= 1, 0 <= y <= 1; portal 1: 5 <= x <= 6, same y.
	for (int i = 0; i < 2; i++) {
		float x0 = i * 5.0f;
		portals[i].planes[0] = qvtest::make_plane(1, 0, 0, -x0);
		portals[i].planes[1] = qvtest::make_plane(-1, 0, 0, x0 + 1);
		portals[i].planes[2] = qvtest::make_plane(0, 1, 0, 0);
		portals[i].planes[3] = qvtest::make_plane(0, -1, 0, 1);
	}
	float in_second_min[3] = {5.5f, 0.5f, 0}, in_second_max[3] = {5.6f, 0.6f, 1};
	float between_min[3] = {2, 0.5f, 0}, between_max[3] = {3, 0.6f, 1};
	EXPECT_EQ(1, check_aabb_inside_portals(in_second_min, in_second_max, portals.data(), 2));
	EXPECT_EQ(0, check_aabb_inside_portals(between_min, between_max, portals.data(), 2));
	// The count limits the search: with 1 the matching second portal is not looked at, and with 0
	// there is nothing to pass through.
	EXPECT_EQ(0, check_aabb_inside_portals(in_second_min, in_second_max, portals.data(), 1));
	EXPECT_EQ(0, check_aabb_inside_portals(in_second_min, in_second_max, portals.data(), 0));
}

TEST(FrustumMatrix, InverseTimesMatrixIsIdentityForRandomMatrices)
{
	std::mt19937 rng(20240611);
	std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
	for (int trial = 0; trial < 500; trial++) {
		// After the shift below, a diagonal entry is at least 3 in size while the other three in
		// its row add up to at most 3, which keeps the random matrices away from singular ones.
		float m[16];
		for (float &v : m)
			v = entry(rng);
		// A dominant diagonal keeps the matrix well conditioned.
		for (int i = 0; i < 4; i++)
			m[i * 4 + i] += (entry(rng) < 0 ? -4.0f : 4.0f);
		float inv[16];
		invert_matrix4(inv, m);
		for (int r = 0; r < 4; r++) {
			for (int c = 0; c < 4; c++) {
				// inv read row by row times m read column by column.
				double s = 0;
				// m is in column order, so m[c * 4 + k] is row k of column c. Summing in double
				// keeps the check's own rounding out of the 1e-5 tolerance.
				for (int k = 0; k < 4; k++)
					s += static_cast<double>(inv[r * 4 + k]) * m[c * 4 + k];
				ASSERT_NEAR(r == c ? 1.0 : 0.0, s, 1e-5) << "trial " << trial << " at " << r << "," << c;
			}
		}
	}
}

TEST(FrustumMatrix, InverseOfModelviewGivesTheEye)
{
	const float eye[3] = {31, -7, 14}, center[3] = {30, 20, 0}, up[3] = {0, 0, 1};
	matrix4 modelview = qvtest::look_at_matrix(eye, center, up);
	float inv[16];
	invert_matrix4(inv, modelview.data());
	// The eye is the point the modelview sends to the origin, so the inverse applied to (0, 0, 0,
	// 1) returns it. In row order that is the fourth column, elements 3, 7, 11 and 15.
	EXPECT_NEAR(eye[0], inv[3] / inv[15], 1e-4);
	EXPECT_NEAR(eye[1], inv[7] / inv[15], 1e-4);
	EXPECT_NEAR(eye[2], inv[11] / inv[15], 1e-4);
}

// The second group of four is twice the first, so the determinant is 0. The function has to let
// this show as an infinity or NaN in the result, which a caller can test for.
TEST(FrustumMatrix, SingularMatrixGivesNonFiniteValues)
{
	float m[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 1};
	float inv[16];
	invert_matrix4(inv, m);
	bool any_non_finite = false;
	for (float v : inv)
		any_non_finite = any_non_finite || !std::isfinite(v);
	EXPECT_TRUE(any_non_finite);
}

TEST(FrustumClipPlane, ObliqueProjectionPutsTheNearPlaneOnTheGivenPlane)
{
	matrix4 modelview = qvtest::identity_matrix();
	matrix4 projection = qvtest::perspective_matrix(60, 1.0f, 0.1f, 100);
	// Everything nearer than z = -5 must be clipped: the plane -z - 5 >= 0.
	const float plane[4] = {0, 0, -1, -5};
	float oblique[16];
	oblique_clip_projection(modelview.data(), projection.data(), plane, oblique);
	// Just the third row, elements 2, 6, 10 and 14, may change. Rows 0, 1 and 3 must be bit for
	// bit the same, or the picture would shift on screen instead of being clipped.
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(projection[4 * i], oblique[4 * i]);
		EXPECT_EQ(projection[4 * i + 1], oblique[4 * i + 1]);
		EXPECT_EQ(projection[4 * i + 3], oblique[4 * i + 3]);
	}
	// Computes depth by hand from rows 2 and 3; -1 is the near limit, so smaller values are
	// clipped.
	auto ndc_z = [&](float x, float y, float z) {
		float clip_z = oblique[2] * x + oblique[6] * y + oblique[10] * z + oblique[14];
		float clip_w = oblique[3] * x + oblique[7] * y + oblique[11] * z + oblique[15];
		return clip_z / clip_w;
	};
	EXPECT_NEAR(-1.0f, ndc_z(0, 0, -5), 1e-4);
	// A second point away from the axis shows that the whole plane maps to -1, not just its
	// centre.
	EXPECT_NEAR(-1.0f, ndc_z(1, -1, -5), 1e-4);
	EXPECT_LT(ndc_z(0, 0, -4), -1.0f);
	float beyond = ndc_z(0, 0, -20);
	EXPECT_GT(beyond, -1.0f);
	EXPECT_LE(beyond, 1.0f);
}

TEST(FrustumLight, LightPlanesGoIntoTheCurrentListWithMask63)
{
	bbox_tree_data *tree = build_bbox_tree();
	main_bbox_tree = tree;
	// The planes go to whichever list is current, so it must be chosen before the call. List 0
	// keeps mask 0, which shows that the call did not write there.
	tree->cur_list = 1;
	matrix4 modelview = qvtest::translation_matrix(-3, 2, -40);
	matrix4 projection = qvtest::ortho_matrix(-10, 10, -10, 10, 1, 90);
	// The light function takes double matrices, while the expected planes come from the float
	// path, hence a tolerance instead of equality.
	double m1[16], m2[16];
	for (int i = 0; i < 16; i++) {
		m1[i] = modelview[i];
		m2[i] = projection[i];
	}
	calculate_light_frustum_planes(m1, m2);
	frustum_plane expected[FRUSTUM_MAX_PLANES];
	planes_from(modelview, projection, expected);
	EXPECT_EQ(63u, tree->lists[1].plane_mask);
	EXPECT_EQ(0u, tree->lists[0].plane_mask);
	for (int i = 0; i < 6; i++) {
		EXPECT_NEAR(expected[i].a, tree->lists[1].planes[i].a, 1e-6);
		EXPECT_NEAR(expected[i].d, tree->lists[1].planes[i].d, 1e-5);
	}
	free_bbox_tree(tree);
	main_bbox_tree = nullptr;
}

namespace
{

const uint32_t MAP_TILES = 10;

// The row goes above bit 12 and the column into the low 12 bits, so x must stay below 4096. Tile
// (5, 5) becomes 5 * 4096 + 5 = 20485.
uint32_t tile_id(uint32_t x, uint32_t y)
{
	return (y << 12) | x;
}

// A small lake map seen from the south; the reflection pass mirrors the
// camera at the water surface (z = 0).
class ReflectionFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		tile_map_size_x = MAP_TILES;
		tile_map_size_y = MAP_TILES;
		current_cluster = 0;
		// Equal far distances leave the reflection's far plane where the projection puts it; a
		// test that wants it nearer lowers far_reflection_plane.
		far_plane = 100.0f;
		far_reflection_plane = 100.0f;
		tree = build_bbox_tree();
		main_bbox_tree = tree;
		items = create_bbox_items(16);
		const float eye[3] = {15, -10, 10}, center[3] = {15, 15, 0}, up[3] = {0, 0, 1};
		modelview = qvtest::look_at_matrix(eye, center, up);
		projection = qvtest::perspective_matrix(60, 4.0f / 3.0f, 0.1f, 100);
		mirror = identity_mirror();
		// The mirror is applied to world points first and the view after it, which puts the eye
		// (15, -10, 10) at (15, -10, -10).
		mirrored_modelview = qvtest::multiply(modelview, mirror);
	}

	void TearDown() override
	{
		free_bbox_items(items);
		free_bbox_tree(tree);
		main_bbox_tree = nullptr;
	}

	// Negates z and so leaves points on the water surface z = 0 where they are.
	static matrix4 identity_mirror()
	{
		matrix4 m = qvtest::identity_matrix();
		m[10] = -1.0f;
		return m;
	}

	void add_object(uint32_t id, float x0, float y0, float z0, float x1, float y1, float z1)
	{
		add_3dobject_to_list(items, id << 12, x0, y0, z0, x1, y1, z1, 0, 0, 0, 0, 1);
	}

	// The order matters: the main pass needs a built tree, and the reflection pass takes its water
	// from the list the main pass fills.
	void build_and_run_main()
	{
		init_bbox_tree(tree, items);
		calculate_main_frustum_from(modelview.data(), projection.data());
	}

	// Searches the start to stop range of each type in list 2. Reflective water is skipped because
	// its id holds a tile row above bit 12: tile (5, 5) would otherwise pass for object 5.
	bool reflected(uint32_t object)
	{
		const intersect_list &list = tree->lists[2];
		for (uint32_t t = 0; t < TYPES_COUNT; t++) {
			for (uint32_t i = list.start[t]; i < list.stop[t]; i++) {
				if (list.items[i].type != TYPE_REFLECTIV_WATER && (list.items[i].id >> 12) == object)
					return true;
			}
		}
		return false;
	}

	bbox_tree_data *tree = nullptr;
	bbox_items *items = nullptr;
	matrix4 modelview, projection, mirror, mirrored_modelview;
};

} // namespace

TEST_F(ReflectionFixture, OnlyWhatIsSeenThroughReflectiveWaterAboveTheSurfaceIsKept)
{
	add_water_to_list(items, tile_id(5, 5), 15, 15, 0, 18, 18, 0, 0, 1);
	add_object(1, 16, 18, 0.8f, 17, 19, 1.2f);   // above the tile, in its pyramid
	add_object(2, 27, 18, 0.8f, 28, 19, 1.2f);   // in view, beside the pyramid
	add_object(3, 16, 18, -2.0f, 17, 19, -1.0f); // under water
	build_and_run_main();
	// Without water in the main list there would be no portal, and the checks for absent objects
	// would pass for the wrong reason.
	ASSERT_GT(tree->lists[0].stop[TYPE_REFLECTIV_WATER], tree->lists[0].start[TYPE_REFLECTIV_WATER]);

	// From the mirrored eye the tile's pyramid at z = 1 spans x 15 to 18.3 and y 17.5 to 20.8.
	// Object 1 lies in it, object 2 starts at x = 27, and object 3 is below the surface plane.
	calculate_reflection_frustum_from(mirrored_modelview.data(), projection.data(), 0.0f);
	EXPECT_EQ(0u, tree->lists[2].update_needed);
	// The pass fills list 2 but must leave list 0 current for the code that runs afterwards.
	EXPECT_EQ(0u, tree->cur_list);
	EXPECT_TRUE(reflected(1));
	EXPECT_FALSE(reflected(2));
	EXPECT_FALSE(reflected(3));
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(0.0, reflection_clip_plane[i] - (i == 2 ? 1.0 : 0.0));
}

TEST_F(ReflectionFixture, NoReflectiveWaterInViewEmptiesTheReflectionList)
{
	add_water_to_list(items, tile_id(5, 5), 15, 15, 0, 18, 18, 0, 0, 0);
	add_object(1, 16, 18, 0.8f, 17, 19, 1.2f);
	build_and_run_main();
	calculate_reflection_frustum_from(mirrored_modelview.data(), projection.data(), 0.0f);
	const intersect_list &list = tree->lists[2];
	// count is not the number of visible items: it stays above 0 while the ranges are emptied, so
	// readers must go by start and stop.
	EXPECT_GT(list.count, 0u);
	for (uint32_t t = 0; t < TYPES_COUNT; t++) {
		EXPECT_EQ(0u, list.start[t]);
		EXPECT_EQ(0u, list.stop[t]);
	}
}

TEST_F(ReflectionFixture, ReflectionFarPlaneMovesInByTheDistanceDifference)
{
	add_object(1, 16, 18, 0.8f, 17, 19, 1.2f);
	build_and_run_main();
	frustum_plane view[FRUSTUM_MAX_PLANES];
	planes_from(mirrored_modelview, projection, view);

	calculate_reflection_frustum_from(mirrored_modelview.data(), projection.data(), 0.0f);
	EXPECT_FLOAT_EQ(view[4].d, reflection_frustum_planes[4].d);

	far_reflection_plane = 60.0f;
	// The first call left the reflection list marked as up to date, so the lists are marked again
	// before the new distance is tried.
	set_all_intersect_update_needed(tree);
	calculate_reflection_frustum_from(mirrored_modelview.data(), projection.data(), 0.0f);
	// The planes are normalised, so d moves in world units: 100 - 60 = 40 less, with the normal
	// unchanged.
	EXPECT_NEAR(view[4].d - 40.0f, reflection_frustum_planes[4].d, 1e-4);
	EXPECT_FLOAT_EQ(view[4].a, reflection_frustum_planes[4].a);
	const frustum_plane &surface = reflection_frustum_planes[6];
	EXPECT_EQ(1.0f, surface.c);
	EXPECT_EQ(0.0f, surface.d);
	EXPECT_EQ(-1, surface.mask_x);
}

// A tile covers 3 units, so tile 5 spans 15 to 18. Tiles on the border reach 200 units outwards,
// as tile 9 does with 27 to 230. On a map one tile wide the low side wins: tile 0 spans -200 to 3
// and is not stretched to the right.
TEST_F(ReflectionFixture, PortalsPassThroughTheEyeAndStretchOnTheMapEdges)
{
	struct edge_case
	{
		uint32_t map_x, map_y, tile_x, tile_y;
		float x0, x1, y0, y1;
	};
	const float e = 200.0f;
	const edge_case cases[] = {
		{10, 10, 5, 5, 15, 18, 15, 18},
		{10, 10, 0, 5, -e, 3, 15, 18},
		{10, 10, 9, 5, 27, 30 + e, 15, 18},
		{1, 10, 0, 5, -e, 3, 15, 18},
		{10, 10, 5, 0, 15, 18, -e, 3},
		{10, 10, 5, 9, 15, 18, 27, 30 + e},
		{10, 1, 5, 0, 15, 18, -e, 3},
	};
	const float mirrored_eye[3] = {15, -10, -10};
	for (const edge_case &c : cases) {
		SCOPED_TRACE(testing::Message() << "map " << c.map_x << "x" << c.map_y << " tile " << c.tile_x << ","
										<< c.tile_y);
		// The cases share one tree and one item list, so both are emptied or the previous tile
		// would add a second portal.
		clear_bbox_tree(tree);
		items->count = 0;
		tile_map_size_x = c.map_x;
		tile_map_size_y = c.map_y;
		// The box covers the whole 30 by 30 map to keep the water in view for each case. The
		// portal must come from the tile number in the id, not from this box.
		add_water_to_list(items, tile_id(c.tile_x, c.tile_y), 0, 0, 0, 30, 30, 0, 0, 1);
		init_bbox_tree(tree, items);
		calculate_main_frustum_from(modelview.data(), projection.data());
		// Exactly one visible tile makes reflection_portals[0] the portal of this case.
		ASSERT_EQ(1u, tree->lists[0].stop[TYPE_REFLECTIV_WATER] - tree->lists[0].start[TYPE_REFLECTIV_WATER]);
		calculate_reflection_frustum_from(mirrored_modelview.data(), projection.data(), 0.0f);

		const reflection_portal &portal = reflection_portals[0];
		for (const frustum_plane &p : portal.planes)
			EXPECT_NEAR(0.0f, plane_value(p, mirrored_eye[0], mirrored_eye[1], mirrored_eye[2]), 1e-3);
		// Plane 0 holds the edge y = y1, 1 x = x1, 2 y = y0, 3 x = x0.
		EXPECT_NEAR(0.0f, plane_value(portal.planes[0], 16, c.y1, 0), 1e-3);
		EXPECT_NEAR(0.0f, plane_value(portal.planes[1], c.x1, 16, 0), 1e-3);
		EXPECT_NEAR(0.0f, plane_value(portal.planes[2], 16, c.y0, 0), 1e-3);
		EXPECT_NEAR(0.0f, plane_value(portal.planes[3], c.x0, 16, 0), 1e-3);
		// The middle of the rectangle just above the water is inside.
		float mx = (c.x0 + c.x1) / 2, my = (c.y0 + c.y1) / 2;
		// Passing through the eye and the edge does not fix which side a plane faces; a point
		// inside the rectangle does.
		for (const frustum_plane &p : portal.planes)
			EXPECT_GT(plane_value(p, mx, my, 0.01f), 0.0f);
	}
}

TEST_F(ReflectionFixture, MoreReflectiveWaterInViewThanPortalsGrowsThePortalArray)
{
	// Room for a single portal, so the tiles added later exceed it.
	resize_reflection_portals(1);
	add_water_to_list(items, tile_id(5, 5), 15, 15, 0, 18, 18, 0, 0, 1);
	add_object(1, 16, 18, 0.8f, 17, 19, 1.2f);
	build_and_run_main();
	// Dynamic water in view: the main list now holds more reflective tiles
	// than the map loader made room for.
	for (uint32_t x = 3; x < 8; x++)
		add_water_to_abt(tree, tile_id(x, 6), 3.0f * x, 18, 0, 3.0f * x + 3, 21, 0, 0, 1);
	// The main pass is repeated so that list 0 picks up the five tiles added straight to the tree.
	calculate_main_frustum_from(modelview.data(), projection.data());
	uint32_t in_view = tree->lists[0].stop[TYPE_REFLECTIV_WATER] - tree->lists[0].start[TYPE_REFLECTIV_WATER];
	ASSERT_GT(in_view, 1u);
	calculate_reflection_frustum_from(mirrored_modelview.data(), projection.data(), 0.0f);
	// The object over the first tile must still be found, so the portals have to be usable after
	// the array has grown.
	EXPECT_TRUE(reflected(1));
}
