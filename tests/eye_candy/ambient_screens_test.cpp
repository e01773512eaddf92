// The map's ambient effects as a player sees them, under Xvfb with Mesa:
// each effect stands at the middle of a dark (or, for smoke, light) view
// for two seconds of 20 ms steps; the screen is saved under build/screens/
// and must show the effect around where it stands and the background at
// the edges. The particles are drawn in the order of their addresses, so
// only the envelope of what is lit is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "effect_screens.h"
#include "engine_fixture.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_firefly.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_wind.h"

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

// Steps of 20 ms, each drawn, then the frame over a grey background, read
// back and saved under build/screens/.
std::vector<unsigned char> run_then_screen(ec::EyeCandy &manager, int steps, float grey, const char *screen)
{
	for (int i = 0; i < steps; i++) {
		manager.draw();
		ectest::step(manager, 20000);
	}
	return ectest::frame_screen(manager, SIZE, SIZE, grey, grey, grey, screen);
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
			const std::vector<unsigned char> rows = run_then_screen(manager, 100, c.background, c.screen);
			const int bg = static_cast<int>(std::lround(c.background * 255));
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

// The area effects seen from above: a round area over the left part of the
// view, near the viewer's centre; what the effect shows must lie over the
// area, and the right edge, beyond the area and a sprite's reach, keeps the
// background.
struct area_case {
	const char *screen;
	std::function<ec::Effect *(ec::EyeCandy *, bool *, Vec3 *, ec::BoundingRange *)> make;
	float background;
	// Half the width of the view: the area's radius is half that, its
	// centre 0.375 of it left of the middle.
	float half_width;
	// The least share of the pixels well inside the area that show it.
	float min_cover;
};

void look_down(float half_width)
{
	glViewport(0, 0, SIZE, SIZE);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(-half_width, half_width, -half_width, half_width, 0.1, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	// From 20 units up, looking down; engine -z (the map's north) is up.
	glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
	glTranslatef(0.0f, -20.0f, 0.0f);
}

TEST_F(AmbientScreens, AreaEffectsShowOverTheirAreaSeenFromAbove)
{
	const area_case cases[] = {
		{"ambient_fog.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p, ec::BoundingRange *r) {
				return new ec::CloudEffect(m, d, p, 0.0f, 1.0f, 2.0f, r, 10);
			},
			0.1f, 20.0f, 0.9f},
		{"ambient_fireflies.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p, ec::BoundingRange *r) {
				return new ec::FireflyEffect(m, d, p, nullptr, 0.0f, 1.0f, 3.0f, 4.0f, r);
			},
			0.05f, 4.0f, 0.02f},
		{"ambient_leaves.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p, ec::BoundingRange *r) {
				return new ec::WindEffect(m, d, p, nullptr, 0.0f, 1.0f, 12.0f, 4.0f, r, ec::WindEffect::LEAVES,
					Vec3(1.0f, 0.0f, -0.25f));
			},
			0.8f, 4.0f, 0.05f},
		{"ambient_petals.png",
			[](ec::EyeCandy *m, bool *d, Vec3 *p, ec::BoundingRange *r) {
				return new ec::WindEffect(m, d, p, nullptr, 0.0f, 1.0f, 12.0f, 2.0f, r, ec::WindEffect::PETALS,
					Vec3(1.0f, 0.0f, -0.25f));
			},
			0.1f, 4.0f, 0.05f},
	};
	for (const area_case &c : cases) {
		SCOPED_TRACE(c.screen);
		const float hw = c.half_width, radius = hw / 2, centre_x = -0.375f * hw;
		ec::SmoothPolygonBoundingRange area;
		for (int i = 0; i < 16; i++)
			area.vertices.emplace_back(i * static_cast<float>(M_PI) / 8.0f, radius);
		bool dead = false;
		Vec3 pos(centre_x, 0.0f, 0.0f);
		{
			ec::EyeCandy manager;
			ASSERT_TRUE(manager.load_textures());
			manager.set_center(Vec3());
			look_down(hw);
			manager.push_back_effect(c.make(&manager, &dead, &pos, &area));
			// Half a second: what the wind blew is still near its area.
			const std::vector<unsigned char> rows = run_then_screen(manager, 25, c.background, c.screen);
			const int bg = static_cast<int>(std::lround(c.background * 255));
			const auto away = [&](int col, int row) {
				const unsigned char *px = &rows[(static_cast<size_t>(row) * SIZE + col) * 3];
				return std::abs(px[0] - bg) + std::abs(px[1] - bg) + std::abs(px[2] - bg) > 24;
			};
			// Engine (x, z) at pixel (col, row), top row first: x to the
			// right, -z up.
			const float per_pixel = 2 * hw / SIZE;
			int inside = 0, shown = 0, stray = 0;
			for (int row = 0; row < SIZE; row++)
				for (int col = 0; col < SIZE; col++) {
					const float x = -hw + (col + 0.5f) * per_pixel, z = -hw + (row + 0.5f) * per_pixel;
					if ((x - centre_x) * (x - centre_x) + z * z < 0.49f * radius * radius) {
						inside++;
						shown += away(col, row) ? 1 : 0;
					} else if (col >= SIZE - 24) {
						stray += away(col, row) ? 1 : 0;
					}
				}
			EXPECT_GE(shown, static_cast<int>(c.min_cover * inside)) << shown << " of " << inside;
			EXPECT_EQ(0, stray);
		}
		EXPECT_TRUE(dead);
	}
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

} // namespace
