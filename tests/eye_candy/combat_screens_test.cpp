// The effects of fights, weapons and work as a player sees them, under
// Xvfb with Mesa: each class with its variants side by side in a grid
// (5 impacts, 35 swords swinging, 2 staffs, 4 missiles, 5 auras, 8
// harvesting events, a bag dropped and one picked up, 6 breaths, 10
// mines) on a dark view, stepped in 20 ms steps while the weapons and
// missiles move; each screen is saved under build/screens/ and every
// variant must light the cell around its place.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <GL/glu.h>

#include "effect_screens.h"
#include "engine_fixture.h"
#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_mines.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_staff.h"
#include "eye_candy/effect_sword.h"

namespace
{

using ec::Vec3;

const int WIDTH = 640, HEIGHT = 320;
const int MOST_VARIANTS = 35;

// One variant's points: where it stands, and a second point that moves
// with it (a blade's tip, a breath's target, a harvest's second point).
struct variant_points {
	Vec3 place, pos, other;
};

struct screen_case {
	const char *screen;
	int variants, columns, steps;
	float spacing;
	std::function<ec::Effect *(ec::EyeCandy *, bool *, variant_points &, int)> make;
	// Moves the variant's points at step k (null: they stay).
	std::function<void(variant_points &, int)> move;
};

class CombatScreens : public ectest::EffectScreenTest<WIDTH, HEIGHT, 38>
{
};

// A view of the grid: columns x rows cells of spacing units, the first
// row at height 0 and the rows going back and up.
void look_at_the_grid(const screen_case &c, int rows)
{
	const float aspect = static_cast<float>(WIDTH) / HEIGHT;
	const float width = c.columns * c.spacing, height = rows * c.spacing;
	const float distance = std::max(width / aspect, height) * 1.1f;
	glViewport(0, 0, WIDTH, HEIGHT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-0.05 * aspect, 0.05 * aspect, -0.05, 0.05, 0.1, 200);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0.0f, -height * 0.5f + c.spacing * 0.3f, -distance);
}

Vec3 grid_place(const screen_case &c, int i)
{
	const int column = i % c.columns, row = i / c.columns;
	return Vec3((column - (c.columns - 1) * 0.5f) * c.spacing, row * c.spacing, 0.0f);
}

// The window rectangle of a variant's cell (reaching into the row above).
void cell_box(const screen_case &c, int i, int box[4])
{
	GLdouble model[16], projection[16];
	GLint viewport[4];
	glGetDoublev(GL_MODELVIEW_MATRIX, model);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
	const Vec3 p = grid_place(c, i);
	GLdouble lo[3], hi[3];
	// Up to 1.2 cells high: mines and harvests start above their place.
	gluProject(p.x - c.spacing * 0.5, p.y - c.spacing * 0.4, p.z, model, projection, viewport, &lo[0], &lo[1], &lo[2]);
	gluProject(p.x + c.spacing * 0.5, p.y + c.spacing * 1.2, p.z, model, projection, viewport, &hi[0], &hi[1], &hi[2]);
	// In rows from the top, as read back.
	box[0] = static_cast<int>(lo[0]);
	box[1] = HEIGHT - static_cast<int>(hi[1]);
	box[2] = static_cast<int>(hi[0]);
	box[3] = HEIGHT - static_cast<int>(lo[1]);
}

std::vector<screen_case> screen_cases()
{
	using ec::EyeCandy;
	auto swing = [](variant_points &v, int k) {
		const float a = 1.2f * std::sin(k * 0.25f);
		v.pos = v.place;
		v.other = v.place + Vec3(0.35f * std::sin(a), 0.35f * std::cos(a), 0.0f);
	};
	return {
		{"combat_impacts.png", 5, 5, 4, 1.5f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				return new ec::ImpactEffect(m, d, &v.pos, Vec3(0.3f, -1, 0),
					static_cast<ec::ImpactEffect::ImpactType>(i), 10, 2.5f);
			},
			nullptr},
		{"combat_swords.png", 35, 7, 40, 0.5f,
			[swing](EyeCandy *m, bool *d, variant_points &v, int i) {
				swing(v, 0);
				return new ec::SwordEffect(m, d, &v.pos, &v.other, static_cast<ec::SwordEffect::SwordType>(i), 10);
			},
			swing},
		{"combat_staffs.png", 2, 2, 60, 1.0f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place + Vec3(0, 0.4f, 0);
				return new ec::StaffEffect(m, d, &v.pos, static_cast<ec::StaffEffect::StaffType>(i), 10);
			},
			[](variant_points &v, int k) {
				v.pos = v.place + Vec3(0.3f * std::cos(k * 0.3f), 0.4f + 0.2f * std::sin(k * 0.3f), 0);
			}},
		{"combat_missiles.png", 4, 4, 30, 1.2f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place + Vec3(-0.5f, 0.3f, 0);
				return new ec::MissileEffect(m, d, &v.pos, static_cast<ec::MissileEffect::MissileType>(i), 10, 2);
			},
			[](variant_points &v, int k) { v.pos = v.place + Vec3(-0.5f + k * 0.033f, 0.3f + 0.01f * k, 0); }},
		{"combat_auras.png", 5, 5, 60, 1.2f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place;
				return new ec::OngoingEffect(m, d, &v.pos, 1.0f, 1.0f, static_cast<ec::OngoingEffect::OngoingType>(i),
					10, 1.0f, 4);
			},
			nullptr},
		{"combat_harvesting.png", 8, 8, 15, 1.5f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place;
				v.other = v.place + Vec3(0.0f, 0.8f, 0.0f);
				if (i == 7)
					return new ec::HarvestingEffect(m, d, &v.pos, &v.other,
						static_cast<ec::HarvestingEffect::HarvestingType>(i), 10);
				// The falling rocks start higher: their place is raised
				// so that they pass through the cell.
				if (i == ec::HarvestingEffect::CAVERN_WALL)
					v.pos.y -= 7.0f;
				return new ec::HarvestingEffect(m, d, &v.pos, static_cast<ec::HarvestingEffect::HarvestingType>(i),
					10);
			},
			nullptr},
		{"combat_bags.png", 2, 2, 10, 1.0f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place;
				return new ec::BagEffect(m, d, &v.pos, i == 1, 10);
			},
			nullptr},
		{"combat_breaths.png", 6, 6, 15, 1.5f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place + Vec3(-0.5f, 0.3f, 0);
				v.other = v.place + Vec3(-0.2f, 0.35f, 0);
				return new ec::BreathEffect(m, d, &v.pos, &v.other, nullptr,
					static_cast<ec::BreathEffect::BreathType>(i), 10, 0.5f);
			},
			nullptr},
		{"combat_mines.png", 10, 10, 12, 1.5f,
			[](EyeCandy *m, bool *d, variant_points &v, int i) {
				v.pos = v.place;
				return new ec::MineEffect(m, d, &v.pos, static_cast<ec::MineEffect::MineType>(i), 10);
			},
			nullptr},
	};
}

TEST_F(CombatScreens, EveryVariantLightsItsCellOnADarkView)
{
	const int bg = 13; // 0.05 of 255
	for (const screen_case &c : screen_cases()) {
		SCOPED_TRACE(c.screen);
		ASSERT_LE(c.variants, MOST_VARIANTS);
		const int rows = (c.variants + c.columns - 1) / c.columns;
		variant_points points[MOST_VARIANTS];
		bool dead[MOST_VARIANTS] = {};
		{
			ec::EyeCandy manager(30000);
			ASSERT_TRUE(manager.load_textures());
			look_at_the_grid(c, rows);
			manager.set_center(Vec3(0, 0, 0));
			for (int i = 0; i < c.variants; i++) {
				points[i].place = points[i].pos = points[i].other = grid_place(c, i);
				manager.push_back_effect(c.make(&manager, &dead[i], points[i], i));
			}
			for (int k = 1; k <= c.steps; k++) {
				manager.draw();
				if (c.move)
					for (int i = 0; i < c.variants; i++)
						c.move(points[i], k);
				ectest::step(manager, 20000);
			}
			const float grey = bg / 255.0f;
			const std::vector<unsigned char> screen =
				ectest::frame_screen(manager, WIDTH, HEIGHT, grey, grey, grey, c.screen);
			for (int i = 0; i < c.variants; i++) {
				int box[4];
				cell_box(c, i, box);
				EXPECT_GE(ectest::lit_pixels(screen, WIDTH, bg, box[0], box[1], box[2], box[3]), 4) << "variant " << i;
			}
			// The corners keep the background.
			EXPECT_EQ(0, ectest::lit_pixels(screen, WIDTH, bg, 0, HEIGHT - 2, 2, HEIGHT));
		}
		for (int i = 0; i < c.variants; i++)
			EXPECT_TRUE(dead[i]);
	}
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

} // namespace
