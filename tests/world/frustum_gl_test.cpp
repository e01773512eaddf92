/*
 * Compares the GL-bound frustum functions with the pure matrix functions behind them. The fixture
 * loads a known modelview and projection into GL and hangs a small tree on main_bbox_tree, so the
 * code under test must read its matrices back from GL while the tests compute expectations from
 * the fixture's own copies. A current GL context is therefore needed before the matrices are
 * loaded.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "world/bbox_tree.h"
#include "world/frustum.h"
#include "support/gl_window.h"
#include "view_matrices.h"

using qvtest::matrix4;

namespace
{

// A tilted camera loaded into the GL matrices.
class FrustumGlTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		const float eye[3] = {10, -20, 15}, center[3] = {12, 10, 0}, up[3] = {0, 0, 1};
		modelview = qvtest::look_at_matrix(eye, center, up);
		projection = qvtest::perspective_matrix(50, 1.5f, 0.2f, 90);
		glMatrixMode(GL_PROJECTION);
		glLoadMatrixf(projection.data());
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(modelview.data());
		tree = build_bbox_tree();
		main_bbox_tree = tree;
		bbox_items *items = create_bbox_items(8);
		add_light_to_list(items, 1, 0, 0, 0, 1, 1, 1);
		init_bbox_tree(tree, items);
		free_bbox_items(items);
	}

	void TearDown() override
	{
		// The global is cleared along with the tree, so a later test cannot reach freed memory
		// through it.
		free_bbox_tree(tree);
		main_bbox_tree = nullptr;
	}

	matrix4 modelview, projection;
	bbox_tree_data *tree = nullptr;
};

} // namespace

TEST_F(FrustumGlTest, MainFrustumReadsTheModelviewAndProjection)
{
	calculate_main_frustum();
	frustum_plane expected[FRUSTUM_MAX_PLANES];
	float clip[16];
	combine_clip_matrix(modelview.data(), projection.data(), clip);
	calculate_frustum_planes(expected, clip);
	for (int i = 0; i < 6; i++) {
		EXPECT_FLOAT_EQ(expected[i].a, main_frustum_planes[i].a) << "plane " << i;
		EXPECT_FLOAT_EQ(expected[i].d, main_frustum_planes[i].d) << "plane " << i;
	}
	// The pass must mark list 0 as up to date and store mask 63, binary 111111, for planes 0 to 5.
	EXPECT_EQ(0u, tree->lists[0].update_needed);
	EXPECT_EQ(63u, tree->lists[0].plane_mask);
}

TEST_F(FrustumGlTest, ReflectionClipPlaneIsPushedAndPoppedOnTheProjectionStack)
{
	reflection_clip_plane[0] = 0;
	reflection_clip_plane[1] = 0;
	reflection_clip_plane[2] = 1;
	reflection_clip_plane[3] = 0.25;
	const float plane[4] = {0, 0, 1, 0.25f};
	float expected[16];
	oblique_clip_projection(modelview.data(), projection.data(), plane, expected);

	GLint depth_before = 0, depth_inside = 0, depth_after = 0, mode = 0;
	glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth_before);
	enable_reflection_clip_plane();
	glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth_inside);
	glGetIntegerv(GL_MATRIX_MODE, &mode);
	float loaded[16];
	glGetFloatv(GL_PROJECTION_MATRIX, loaded);
	disable_reflection_clip_plane();
	glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth_after);
	float restored[16];
	glGetFloatv(GL_PROJECTION_MATRIX, restored);

	// Enabling pushes one projection matrix and disabling pops it. The mode read in between must
	// be GL_MODELVIEW, so that drawing code can go on changing the modelview while the clip plane
	// is active.
	EXPECT_EQ(depth_before + 1, depth_inside);
	EXPECT_EQ(depth_before, depth_after);
	EXPECT_EQ(GL_MODELVIEW, mode);
	for (int i = 0; i < 16; i++) {
		EXPECT_FLOAT_EQ(expected[i], loaded[i]) << "element " << i;
		EXPECT_FLOAT_EQ(projection[i], restored[i]) << "element " << i;
	}
	EXPECT_EQ(GL_NO_ERROR, glGetError());
}
