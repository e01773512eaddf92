// Picking by colour codes: the codes, the weighted 5 x 5 read-back with its
// corner and tie rules, the legacy pixel method and the two-frame cycle,
// all read back with glReadPixels from a real GL window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "actors/actors.h"
#include "client/main.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "support/gl_window.h"
#include "world/selection.h"

namespace
{

const int size = 64;

class SelectionTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvtest::open_gl_window(size, size));
		init_opengl_extensions();
	}
	void SetUp() override
	{
		window_width = window_height = size;
		mouse_x = 32, mouse_y = 32;
		use_new_selection = 1;
		read_mouse_now = 0;
		selection_pass_active = selection_pass_previous = 0;
		selection_candidates.clear();
		selected_kind = SELECTION_GROUND, selected_id = -1, selected_actor = NULL;
		glDisable(GL_SCISSOR_TEST);
		glClearColor(0, 0, 0, 0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	}
	void TearDown() override
	{
		for (actor *&a : actors_list)
			a = NULL;
	}
	// Fills window pixels (x, y) .. (x + w - 1, y + h - 1) (GL's bottom-up
	// rows) with candidate j's code.
	static void fill(int x, int y, int w, int h, int j)
	{
		uint8_t rgb[3];
		selection_colour(j, rgb);
		glEnable(GL_SCISSOR_TEST);
		glScissor(x, y, w, h);
		glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		glDisable(GL_SCISSOR_TEST);
	}
	// The block around the mouse (32, 32) starts at GL pixel (30, 30).
	static const int bx = 30, by = 30;
};

TEST_F(SelectionTest, ColourCodes)
{
	struct {
		int j;
		uint8_t r, g;
	} cases[] = {{0, 0, 0}, {1, 0, 2}, {127, 0, 254}, {128, 2, 0}, {130, 2, 4}, {16383, 254, 254}, {16384 + 130, 2, 4}};
	for (const auto &c : cases) {
		uint8_t rgb[3];
		selection_colour(c.j, rgb);
		EXPECT_EQ(c.r, rgb[0]) << c.j;
		EXPECT_EQ(c.g, rgb[1]) << c.j;
		EXPECT_EQ(127, rgb[2]) << c.j;
		if (c.j < SELECTION_CODES) {
			EXPECT_EQ(c.j, rgb[0] * 64 + rgb[1] / 2);
		}
	}
}

TEST_F(SelectionTest, CornersAloneDoNotPick)
{
	selection_candidates = {{SELECTION_OBJECT, 5}};
	for (int dx : {0, 4})
		for (int dy : {0, 4})
			fill(bx + dx, by + dy, 1, 1, 0);
	read_selection_pick();
	EXPECT_EQ(SELECTION_GROUND, selected_kind);
	EXPECT_EQ(-1, selected_id);

	// One pixel beside a corner does count.
	fill(bx + 1, by, 1, 1, 0);
	read_selection_pick();
	EXPECT_EQ(SELECTION_OBJECT, selected_kind);
	EXPECT_EQ(5, selected_id);
}

TEST_F(SelectionTest, TiesGoToTheFirstCollected)
{
	selection_candidates = {{SELECTION_OBJECT, 11}, {SELECTION_OBJECT, 22}};
	fill(bx, by, 2, 5, 1);
	fill(bx + 3, by, 2, 5, 0);
	read_selection_pick();
	EXPECT_EQ(11, selected_id);
	// The centre column outweighs the two outer ones.
	fill(bx + 2, by, 1, 5, 1);
	read_selection_pick();
	EXPECT_EQ(22, selected_id);
}

TEST_F(SelectionTest, CodesBeyondTheCandidatesAndOtherColoursAreIgnored)
{
	selection_candidates = {{SELECTION_OBJECT, 3}};
	fill(bx, by, 5, 5, 7); // no candidate 7
	read_selection_pick();
	EXPECT_EQ(SELECTION_GROUND, selected_kind);
	// Blue 127 but an odd green: not a code.
	glEnable(GL_SCISSOR_TEST);
	glScissor(bx, by, 5, 5);
	glClearColor(0, 1 / 255.0f, 127 / 255.0f, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	glDisable(GL_SCISSOR_TEST);
	read_selection_pick();
	EXPECT_EQ(SELECTION_GROUND, selected_kind);
}

TEST_F(SelectionTest, ActorsArePickedByTheirSlot)
{
	actor someone = actor();
	someone.actor_id = 77;
	actors_list[3] = &someone;
	selection_candidates = {{1, 4}, {1, 3}};
	fill(bx, by, 5, 5, 1);
	read_selection_pick();
	EXPECT_EQ(1, selected_kind);
	EXPECT_EQ(77, selected_id);
	EXPECT_EQ(&someone, selected_actor);
	// An emptied slot cannot become the pick.
	selected_kind = SELECTION_GROUND, selected_id = -1, selected_actor = NULL;
	fill(bx, by, 5, 5, 0);
	read_selection_pick();
	EXPECT_EQ(NULL, selected_actor);
	EXPECT_EQ(-1, selected_id);
}

TEST_F(SelectionTest, CollectedOneFrameReadBackTheNext)
{
	read_mouse_now = 1;
	update_selection();
	EXPECT_EQ(1, selection_pass_active);
	EXPECT_EQ(0, add_selection(4, SELECTION_OBJECT));
	add_selection(0, SELECTION_GROUND);
	add_selection(0, SELECTION_END);
	add_selection(2, 0);
	ASSERT_EQ(2u, selection_candidates.size());
	EXPECT_EQ(SELECTION_OBJECT, selection_candidates[0].type);

	read_mouse_now = 0;
	selected_kind = 0, selected_id = 99;
	update_selection();
	// Neither candidate exists any more: the ground is the pick.
	EXPECT_EQ(SELECTION_GROUND, selected_kind);
	EXPECT_EQ(-1, selected_id);
	EXPECT_TRUE(selection_candidates.empty());
	EXPECT_EQ(0, selection_pass_active);
	// The state the frame's drawing expects.
	GLint mode = 0;
	glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
	EXPECT_EQ(GL_MODULATE, mode);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
	EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	// Not collecting: add_selection keeps nothing.
	add_selection(1, SELECTION_OBJECT);
	EXPECT_TRUE(selection_candidates.empty());
}

TEST_F(SelectionTest, LegacyTakesTheLastCandidateThatChangedThePixel)
{
	use_new_selection = 0;
	read_mouse_now = 1;
	update_selection();
	EXPECT_EQ(SELECTION_GROUND, selected_kind);
	fill(0, 0, size, size, 3);
	EXPECT_EQ(1, add_selection(8, SELECTION_OBJECT));
	EXPECT_EQ(8, selected_id);
	EXPECT_EQ(0, add_selection(9, SELECTION_OBJECT)) << "the pixel did not change";
	EXPECT_EQ(8, selected_id);
	fill(0, 0, size, size, 40);
	EXPECT_EQ(0, add_selection(0, SELECTION_END)) << "the end marker never picks";
	fill(0, 0, size, size, 3);
	EXPECT_EQ(1, add_selection(0, SELECTION_GROUND));
	EXPECT_EQ(SELECTION_GROUND, selected_kind);
	read_mouse_now = 0;
	fill(0, 0, size, size, 50);
	EXPECT_EQ(0, add_selection(9, SELECTION_OBJECT)) << "not a picking frame";
}

} // namespace
