// The effect binding drawn for real (Xvfb and Mesa): a map's campfire and
// fountain codes and a level-up glow on an actor, stepped and drawn as the
// game window does each frame; and with eye candy off, the sparks of
// special effect 4 drawn after the scene for their 1.5 s. The screens are
// saved under build/screens/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actors/actors.h"
#include "client/main.h"
#include "effects/effect_handles_support.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/special_effects.h"
#include "eye_candy/effect_screens.h"
#include "hud/gamewin.h"
#include "world/scene.h"

namespace
{

const int SIZE = 192;
const int GREY = 13; // 0.05 of 255

class BindingScreens : public ectest::EffectScreenTest<SIZE, SIZE, 7>
{
protected:
	void SetUp() override
	{
		EffectScreenTest::SetUp();
		use_eye_candy = 1;
		average_fps = 60.0f;
		// Looking at map (0, 2.5) from its south.
		camera_x = 0.0f;
		camera_y = -2.5f;
		camera_z = 0.0f;
		ec_init();
		me = actor();
		me.actor_id = 5;
		me.scale = 1.0f;
		actors_list[0] = &me;
		actors_count = 1;
	}
	void TearDown() override
	{
		ec_actor_delete(&me);
		ectest_handles::clear_all_effects();
		actors_list[0] = nullptr;
		actors_count = 0;
		EffectScreenTest::TearDown();
	}

	// The view: from map (0, -back, up) towards the north, world z up.
	static void look_north(float back = 0.0f, float up = 0.6f)
	{
		glViewport(0, 0, SIZE, SIZE);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glFrustum(-0.05, 0.05, -0.05, 0.05, 0.1, 100);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
		glTranslatef(0.0f, back, -up);
	}

	static std::vector<unsigned char> screen(const char *name)
	{
		std::vector<unsigned char> rows = qvtest::read_rgb_rows(SIZE, SIZE);
		qvtest::save_rgb_png(rows.data(), SIZE, SIZE, qvtest::screen_path(name));
		return rows;
	}

	static void clear()
	{
		glClearColor(GREY / 255.0f, GREY / 255.0f, GREY / 255.0f, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	}

	static std::string map_code(const std::string &arguments)
	{
		std::string out = qvtest::run_output(QV_EC_CODE " " + arguments);
		return out.substr(5, 72);
	}

	actor me;
};

TEST_F(BindingScreens, MapCodesAndAGlowShowWhereTheyStand)
{
	ASSERT_NE(nullptr, ec_create_effect_from_map_code(map_code("kind=0 saturation=1 a=1").c_str(), -0.6f, 2.5f, 0.0f, 10));
	ASSERT_NE(nullptr,
		ec_create_effect_from_map_code(map_code("kind=3 saturation=1 a=1 base_height=0").c_str(), 0.6f, 2.5f, 0.0f, 10));
	me.pos_x = -0.25f; // its feet at map x 0
	me.pos_y = 2.25f;
	ASSERT_NE(nullptr, ec_create_glow_type3(&me, 10));
	std::vector<unsigned char> rows;
	for (int frame = 0; frame < 120; frame++) {
		look_north();
		clear();
		ec_idle();
		ec_draw();
		ectest::fake_usec() += 20000;
	}
	rows = screen("binding_map_effects.png");
	const int third = SIZE / 3;
	EXPECT_GT(ectest::lit_pixels(rows, SIZE, GREY, 0, 0, third, SIZE), 20) << "the campfire, left";
	EXPECT_GT(ectest::lit_pixels(rows, SIZE, GREY, third, 0, 2 * third, SIZE), 20) << "the glow, middle";
	EXPECT_GT(ectest::lit_pixels(rows, SIZE, GREY, 2 * third, 0, SIZE, SIZE), 20) << "the fountain, right";
	EXPECT_EQ(0, ectest::lit_pixels(rows, SIZE, GREY, 0, 0, SIZE, 8)) << "the sky row stays clear";
}

TEST_F(BindingScreens, SparksOfCodeFourRiseAndFadeOverFourteenFrames)
{
	use_eye_candy = 0;
	memset(sfx_markers, 0, sizeof(sfx_markers));
	me.pos_x = -0.25f;
	me.pos_y = 2.25f;
	cur_time = 5000;
	// The state the engine's drawing may leave behind in this window.
	glDisable(GL_FOG);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glDepthMask(GL_TRUE);
	glBindTexture(GL_TEXTURE_2D, 0);
	const uint8_t caster[] = {5, 0};
	handle_special_effect(4, caster, sizeof(caster));
	int drawn = 0;
	std::vector<int> lit;
	for (int frame = 0; frame < 20; frame++) {
		look_north(2.5f, 1.2f); // the sparks rise 2 units
		clear();
		cur_time += 100;
		display_special_effects(1);
		std::vector<unsigned char> rows = frame == 4 ? screen("binding_sparks.png") : qvtest::read_rgb_rows(SIZE, SIZE);
		lit.push_back(ectest::lit_pixels(rows, SIZE, GREY, 0, 0, SIZE, SIZE));
		drawn += lit.back() > 0;
	}
	EXPECT_EQ(14, drawn);
	EXPECT_GT(lit[4], 50);
	EXPECT_EQ(0, lit[14]) << "gone after 1.5 s";
	glEnable(GL_TEXTURE_2D);
}

} // namespace
