// The spell effects as a player sees them, under Xvfb with Mesa: every
// variant of a class stands in its own cell of a grid over a dark
// background and is stepped in 20 ms steps to a moment where it shows; the
// screen is saved under build/screens/ and every cell must be lit around
// where its effect stands. Flat effects (summoning patterns) are seen from
// above, the others from the front, a little from above.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect_screens.h"
#include "engine_fixture.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/effect_teleporter.h"
#include "support/gl_window.h"

namespace
{

using ec::TargetMagicEffect;
using ec::Vec3;

const int SIZE = 480;

// Where one variant stands: its place, and two more points (targets) it
// may use.
struct cell_places {
	Vec3 where, first, second;
};

typedef std::function<ec::Effect *(ec::EyeCandy *, bool *, int, cell_places &)> variant_maker;

struct grid_screen {
	const char *screen;
	int variants;
	int columns;
	float cell;
	// Seen from above (rows run into the distance) or from the front
	// (rows stacked upwards).
	bool flat;
	int steps;
	variant_maker make;
	// Lit pixels a cell needs at least.
	int min_lit;
};

class SpellScreens : public ectest::EffectScreenTest<SIZE, SIZE, 21>
{
protected:
	void TearDown() override
	{
		EffectScreenTest::TearDown();
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
	}

	void shoot(const grid_screen &g);
};

void SpellScreens::shoot(const grid_screen &g)
{
	SCOPED_TRACE(g.screen);
	const int rows = (g.variants + g.columns - 1) / g.columns;
	const float width = g.columns * g.cell, height = rows * g.cell;
	const float half = std::max(width, height) / 2.0f;
	std::vector<cell_places> places(static_cast<size_t>(g.variants));
	std::unique_ptr<bool[]> dead(new bool[static_cast<size_t>(g.variants)]());
	for (int i = 0; i < g.variants; i++) {
		const float x = (i % g.columns + 0.5f) * g.cell - width / 2.0f;
		const float r = (i / g.columns + 0.5f) * g.cell - height / 2.0f;
		// The first row at the top of the screen.
		places[i].where = g.flat ? Vec3(x, 0.0f, r) : Vec3(x, -r - g.cell * 0.3f, 0.0f);
	}
	std::vector<unsigned char> rows_read;
	std::vector<std::pair<double, double>> on_screen;
	{
		ec::EyeCandy manager(60000);
		ASSERT_TRUE(manager.load_textures());
		manager.set_center(Vec3());
		manager.set_camera(g.flat ? Vec3(0, 30, 5) : Vec3(0, 5, 30));
		glViewport(0, 0, SIZE, SIZE);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(-half, half, -half, half, -500, 500);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glRotatef(g.flat ? 75.0f : 15.0f, 1.0f, 0.0f, 0.0f);
		for (int i = 0; i < g.variants; i++)
			manager.push_back_effect(g.make(&manager, &dead[i], i, places[i]));
		for (int i = 0; i < g.steps; i++) {
			manager.draw();
			ectest::step(manager, 20000);
		}
		rows_read = ectest::frame_screen(manager, SIZE, SIZE, 0.02f, 0.02f, 0.04f, g.screen);
		GLdouble model[16], projection[16];
		GLint view[4];
		glGetDoublev(GL_MODELVIEW_MATRIX, model);
		glGetDoublev(GL_PROJECTION_MATRIX, projection);
		glGetIntegerv(GL_VIEWPORT, view);
		for (const cell_places &p : places) {
			GLdouble wx, wy, wz;
			gluProject(p.where.x, p.where.y, p.where.z, model, projection, view, &wx, &wy, &wz);
			on_screen.emplace_back(wx, wy);
		}
	}
	const int reach = static_cast<int>(g.cell / (2.0f * half) * SIZE * 0.5f);
	for (int i = 0; i < g.variants; i++) {
		int lit = 0;
		const int cx = static_cast<int>(on_screen[i].first), cy = static_cast<int>(on_screen[i].second);
		for (int y = std::max(cy - reach, 0); y < std::min(cy + reach, SIZE); y++)
			for (int x = std::max(cx - reach, 0); x < std::min(cx + reach, SIZE); x++) {
				const unsigned char *px = &rows_read[(static_cast<size_t>(y) * SIZE + x) * 3];
				lit += px[0] + px[1] + px[2] > 90 ? 1 : 0;
			}
		EXPECT_GE(lit, g.min_lit) << "variant " << i;
	}
	// The manager deleted every effect when it went.
	for (int i = 0; i < g.variants; i++)
		EXPECT_TRUE(dead[i]) << i;
}

TEST_F(SpellScreens, EightTargetMagicsFlyFromCasterToTarget)
{
	const grid_screen g = {"spell_target_magic.png", 8, 4, 4.0f, false, 52,
		[](ec::EyeCandy *m, bool *d, int i, cell_places &p) -> ec::Effect * {
			p.first = p.where + Vec3(1.2f, 0.0f, 0.0f);
			p.second = p.where + Vec3(1.2f, 0.0f, 0.8f);
			p.where.x -= 0.6f;
			const auto type = static_cast<TargetMagicEffect::TargetMagicType>(i);
			if (type == TargetMagicEffect::HEAL_SUMMONED || type == TargetMagicEffect::SMITE_SUMMONED)
				return new TargetMagicEffect(m, d, &p.where, std::vector<Vec3 *>{&p.first, &p.second}, type,
					&ec::null_obstructions, 10);
			return new TargetMagicEffect(m, d, &p.where, &p.first, type, &ec::null_obstructions, 10);
		},
		15};
	shoot(g);
}

TEST_F(SpellScreens, TwentyThreeGlows)
{
	const grid_screen g = {"spell_glows.png", 23, 6, 3.0f, false, 30,
		[](ec::EyeCandy *m, bool *d, int i, cell_places &p) -> ec::Effect * {
			return new ec::GlowEffect(m, d, &p.where, static_cast<ec::GlowEffect::GlowType>(i), 10);
		},
		// The level-up sparks are small and few at any moment.
		6};
	shoot(g);
}

TEST_F(SpellScreens, ElevenSelfMagicsWithThePortalColumn)
{
	const grid_screen g = {"spell_self_magic.png", 11, 4, 3.5f, false, 25,
		[](ec::EyeCandy *m, bool *d, int i, cell_places &p) -> ec::Effect * {
			return new ec::SelfMagicEffect(m, d, &p.where, static_cast<ec::SelfMagicEffect::SelfMagicType>(i), 10);
		},
		15};
	shoot(g);
}

TEST_F(SpellScreens, ThirtySixSummoningPatterns)
{
	const grid_screen g = {"spell_summons.png", 36, 6, 3.0f, true, 30,
		[](ec::EyeCandy *m, bool *d, int i, cell_places &p) -> ec::Effect * {
			return new ec::SummonEffect(m, d, &p.where, static_cast<ec::SummonEffect::SummonType>(i), 10);
		},
		15};
	shoot(g);
}

TEST_F(SpellScreens, ATeleporterColumnWithItsSparkles)
{
	const grid_screen g = {"spell_teleporter.png", 1, 1, 8.0f, false, 100,
		[](ec::EyeCandy *m, bool *d, int, cell_places &p) -> ec::Effect * {
			p.where.y -= 2.0f;
			return new ec::TeleporterEffect(m, d, &p.where, 0.1f, 8.0f, 1.0f, 10);
		},
		200};
	shoot(g);
}

} // namespace
