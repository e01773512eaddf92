// The map's ambient effects as a player sees them, under Xvfb with Mesa:
// each effect stands at the middle of a dark (or, for smoke, light) view
// for two seconds of 20 ms steps; the screen is saved under build/screens/
// and must show the effect around where it stands and the background at
// the edges. The particles are drawn in the order of their addresses, so
// only the envelope of what is lit is compared.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "effect_screens.h"
#include "engine_fixture.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"

namespace
{

using ec::Vec3;

const int SIZE = 128;

struct scene_case {
	const char *screen;
	// The effect at *pos, made for the manager.
	std::function<ec::Effect *(ec::EyeCandy *, bool *, Vec3 *)> make;
	float background;
	// How far up the view the effect reaches: rows of the lit envelope
	// from the bottom, at least.
	int min_height;
};

class AmbientScreens : public ectest::EffectScreenTest<SIZE, SIZE, 21>
{
};

void look_at_the_effect()
{
	glViewport(0, 0, SIZE, SIZE);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-0.05, 0.05, -0.05, 0.05, 0.1, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0.0f, -0.6f, -2.5f);
}

TEST_F(AmbientScreens, EachEffectIsLitWhereItStandsAndTheEdgesKeepTheBackground)
{
	const scene_case cases[] = {
		{"ambient_campfire.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p) {
				return new ec::CampfireEffect(m, d, p, &ec::null_obstructions, 0.0f, 1.0f, 1.0f, 10);
			},
			0.05f, 12},
		{"ambient_candle.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p) { return new ec::CandleEffect(m, d, p, 0.0f, 1.0f, 0.7f, 10); },
			0.05f, 3},
		{"ambient_lamp_halo.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p) {
				return new ec::LampEffect(m, d, p, 0.0f, 1.0f, 1.6f, true, 10);
			},
			0.05f, 6},
		{"ambient_lamp.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p) {
				return new ec::LampEffect(m, d, p, 0.0f, 1.0f, 1.6f, false, 10);
			},
			0.05f, 6},
		{"ambient_fountain.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p) {
				return new ec::FountainEffect(m, d, p, 0.0f, 1.0f, false, -0.1f, 1.0f, 10);
			},
			0.05f, 12},
		{"ambient_smoke.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p) { return new ec::SmokeEffect(m, d, p, 0.0f, 1.0f, 1.0f, 10); },
			0.75f, 12},
	};
	std::vector<int> lit_widths;
	for (const scene_case &c : cases) {
		SCOPED_TRACE(c.screen);
		bool dead = false;
		Vec3 pos;
		{
			ec::EyeCandy manager;
			ASSERT_TRUE(manager.load_textures());
			look_at_the_effect();
			manager.push_back_effect(c.make(&manager, &dead, &pos));
			for (int i = 0; i < 100; i++) {
				manager.draw();
				ectest::step(manager, 20000);
			}
			const float g = c.background;
			glClearColor(g, g, g, 1);
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			manager.draw();
			glDisable(GL_FOG);
			const std::vector<unsigned char> rows = qvtest::read_rgb_rows(SIZE, SIZE);
			qvtest::save_rgb_png(rows.data(), SIZE, SIZE, qvtest::screen_path(c.screen));
			const int bg = static_cast<int>(std::lround(g * 255));
			// The lit envelope: pixels away from the background.
			const int lit = ectest::lit_pixels(rows, SIZE, bg, 0, 0, SIZE, SIZE);
			int lowest_row = SIZE, highest_row = -1, left = SIZE, right = -1;
			for (int y = 0; y < SIZE; y++)
				for (int x = 0; x < SIZE; x++) {
					if (!ectest::lit_pixels(rows, SIZE, bg, x, y, x + 1, y + 1))
						continue;
					lowest_row = std::min(lowest_row, y);
					highest_row = std::max(highest_row, y);
					left = std::min(left, x);
					right = std::max(right, x);
				}
			EXPECT_GT(lit, 10);
			lit_widths.push_back(right - left);
			EXPECT_GE(highest_row - lowest_row, c.min_height);
			// Around the middle column, where the effect stands.
			EXPECT_LT(left, SIZE / 2 + 4);
			EXPECT_GT(right, SIZE / 2 - 4);
			for (int corner : {0, SIZE - 1}) {
				const unsigned char *px = &rows[(static_cast<size_t>(SIZE - 1) * SIZE + corner) * 3];
				EXPECT_NEAR(bg, px[0], 2);
				EXPECT_NEAR(bg, px[2], 2);
			}
		}
		EXPECT_TRUE(dead);
	}
	// The halo spreads the lamp's light wider than the larger flame alone.
	ASSERT_EQ(6u, lit_widths.size());
	EXPECT_GT(lit_widths[2], lit_widths[3] * 3 / 2) << lit_widths[2] << " " << lit_widths[3];
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

} // namespace
