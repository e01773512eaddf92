// The effect engine's drawing under Xvfb with Mesa: the quads an effect
// writes (read back from its buffer), the pixels of added and blended
// particles and of a light column, the shapes' meshes, the particle lights,
// and what happens at teardown and in a new GL context.
#include "eye_candy/eye_candy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

// The GL calls of the drawing are counted: the list goes before the
// counter's header.
#define COUNTED_EXTRA_CALLS                                                                                        \
	X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices),                   \
		(mode, count, type, indices))                                                                       \
	X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                      \
	X(void, glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                      \
	X(void, glEnableClientState, (GLenum cap), (cap))                                                           \
	X(void, glLightfv, (GLenum light, GLenum pname, const GLfloat *params), (light, pname, params))
// A macro's body is expanded where it is used, so DRAWING_GL_CALLS need not be defined yet at this
// point.
#define COUNTED_GL_CALLS DRAWING_GL_CALLS COUNTED_EXTRA_CALLS
#include "../../bench/gl_call_counter.h"
#include "base/cache.h"
#include "effect_screens.h"
#include "engine_fixture.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace
{

using ec::Vec3;
using ectest::TestEffect;
using ectest::TestParticle;

const int SIZE = 64;

// Fixture with a 64 x 64 view that spans -1 to 1 on both axes, so one unit is 32 pixels and the
// middle of the view is pixel (32, 32). With an identity modelview, world and eye coordinates are
// the same, which lets the tests compare places directly.
class Drawing : public ectest::EffectScreenTest<SIZE, SIZE, 11>
{
protected:
	// Sets the extension preconditions and the GL state that the pixel checks rely on. It is also
	// called by hand after a change of video mode, because a new context starts with default
	// state.
	void SetUp() override
	{
		EffectScreenTest::SetUp();
		// A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
		// has to be asked for here before GL is touched.
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(have_extension(arb_vertex_buffer_object));
		ASSERT_TRUE(have_extension(arb_multitexture));
		glViewport(0, 0, SIZE, SIZE);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(-1, 1, -1, 1, -10, 10);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glDisable(GL_DEPTH_TEST);
	}
	void TearDown() override
	{
		// The base tears down first, so that a GL error raised there fails the test too.
		EffectScreenTest::TearDown();
		EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
	}

	// The quads of an effect's buffer, read back.
	static std::vector<ec::ParticleVertex> quads_of(ec::Effect *e)
	{
		// A quad is four vertices: quad i starts at vertex 4 * i, and its opposite corners are 4 *
		// i and 4 * i + 2. An effect without quads returns early, before its buffer is bound.
		std::vector<ec::ParticleVertex> vertices(static_cast<size_t>(e->quad_count) * 4);
		if (vertices.empty())
			return vertices;
		e->vertex_buffer.bind(quorvane::hbt_vertex);
		QVglGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, vertices.size() * sizeof(ec::ParticleVertex),
			vertices.data());
		// While a buffer stays bound, GL takes vertex pointers as offsets into it, so the binding
		// is undone after the read.
		quorvane::HardwareBuffer::unbind(quorvane::hbt_vertex);
		return vertices;
	}

	static void clear_to(float grey)
	{
		glClearColor(grey, grey, grey, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	}

	// Reads the window back, saves it as a PNG for a person to look at, and returns the bytes,
	// three to a pixel, for the checks.
	static std::vector<unsigned char> screen(const char *name)
	{
		std::vector<unsigned char> rows = qvtest::read_rgb_rows(SIZE, SIZE);
		qvtest::save_rgb_png(rows.data(), SIZE, SIZE, qvtest::screen_path(name));
		return rows;
	}

	// Pixel (x, y) starts at byte (y * 64 + x) * 3: (1, 1) is byte 195. Red alone is enough where
	// the expected colour is a grey.
	static int red_at(const std::vector<unsigned char> &rows, int x, int y)
	{
		return rows[(static_cast<size_t>(y) * SIZE + x) * 3];
	}
};

TEST_F(Drawing, AParticleIsACameraFacingSquare)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	TestParticle *p = new TestParticle(e, Vec3(1, 2, 3));
	manager.push_back_particle(p);
	// Quads are built in the step from corner vectors that start_draw takes from the current view,
	// so a draw pass has to come before the step.
	manager.start_draw(); // identity modelview: right (1, 0, 0), up (0, 1, 0)
	manager.end_draw();
	EXPECT_FLOAT_EQ(0.2f, manager.corner_offset1.x);
	EXPECT_FLOAT_EQ(0.2f, manager.corner_offset1.y);
	EXPECT_FLOAT_EQ(-0.2f, manager.corner_offset2.y);
	ectest::step(manager);
	ASSERT_EQ(1, e->quad_count);
	const std::vector<ec::ParticleVertex> v = quads_of(e);
	// A particle of size 1 is drawn at size 0.2, and the corner vectors have components of 0.2, so
	// a corner lies 0.2 * 0.2 = 0.04 from the centre on each axis. The corners run anticlockwise
	// from the lower left.
	const float corners[4][2] = {{-0.04f, -0.04f}, {0.04f, -0.04f}, {0.04f, 0.04f}, {-0.04f, 0.04f}};
	const ec::AtlasCell &cell = ec::atlas_cells[13];
	const float us[4] = {cell.u_min, cell.u_max, cell.u_max, cell.u_min};
	const float vs[4] = {cell.v_min, cell.v_min, cell.v_max, cell.v_max};
	for (int i = 0; i < 4; i++) {
		EXPECT_NEAR(1 + corners[i][0], v[i].x, 1e-6f) << i;
		EXPECT_NEAR(2 + corners[i][1], v[i].y, 1e-6f) << i;
		EXPECT_FLOAT_EQ(3.0f, v[i].z) << i;
		EXPECT_FLOAT_EQ(us[i], v[i].u) << i;
		EXPECT_FLOAT_EQ(vs[i], v[i].v) << i;
		// The vertex does not hold the particle's burn itself: burn 1 is stored as 0.75, and burn
		// 0, set below, as 0.25.
		EXPECT_FLOAT_EQ(0.75f, v[i].burn) << i;
		EXPECT_FLOAT_EQ(1.0f, v[i].alpha) << i;
	}
	p->burn = 0.0f;
	ectest::step(manager);
	EXPECT_FLOAT_EQ(0.25f, quads_of(e)[0].burn);
}

// A corner whose guarded sum is not finite lies at the origin; the other
// corners of the same quad keep their places.
TEST_F(Drawing, ACornerThatOverflowsFallsBackToTheOrigin)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	// Drawn size 2e37, corner vectors 0.2 x that: + overflows at x, - not.
	TestParticle *p = new TestParticle(e, Vec3(FLT_MAX, 0, 0), Vec3(), 1e38f);
	p->mover = nullptr;
	manager.push_back_particle(p);
	manager.start_draw();
	manager.end_draw();
	ectest::step(manager);
	ASSERT_EQ(1, e->quad_count);
	const std::vector<ec::ParticleVertex> v = quads_of(e);
	// Corners 1 and 2 lie on the +x side, where FLT_MAX + 4e36 exceeds the float range. The whole
	// corner goes to the origin, y and z included, not just the x that overflowed.
	for (int i : {1, 2}) {
		EXPECT_EQ(0.0f, v[i].x) << i;
		EXPECT_EQ(0.0f, v[i].y) << i;
		EXPECT_EQ(0.0f, v[i].z) << i;
	}
	// The half width is 1e38 * 0.04 = 4e36. Neighbouring floats near FLT_MAX are about 2e31 apart,
	// so the tolerance of 1e32 is only a few float steps.
	for (int i : {0, 3}) {
		EXPECT_NEAR(FLT_MAX - 4e36f, v[i].x, 1e32f) << i;
		EXPECT_NEAR(i == 0 ? -4e36f : 4e36f, v[i].y, 1e32f) << i;
	}
	// The fallback replaces the place alone; the texture coordinates of the moved corners stay as
	// they were.
	const ec::AtlasCell &cell = ec::atlas_cells[13];
	EXPECT_FLOAT_EQ(cell.u_max, v[1].u);
	EXPECT_FLOAT_EQ(cell.v_max, v[2].v);
}

// The quads follow the effect's particles in address order through deaths
// and births, births above and below the earlier particles alike.
TEST_F(Drawing, QuadsKeepTheParticlesOrderThroughDeathsAndBirths)
{
	ec::EyeCandy manager;
	manager.framerate = 0; // no culling
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	// Every particle gets its own x, counted up by one, so that a quad's centre tells which
	// particle it was built from.
	float next_x = 0.0f;
	auto push = [&](int n, uint64_t lifetime) {
		for (int i = 0; i < n; i++) {
			TestParticle *p = new TestParticle(e, Vec3(next_x++, 0, 0));
			p->lifetime = lifetime;
			manager.push_back_particle(p);
		}
	};
	push(40, 0);
	push(30, 15000);
	// Each frame checks the quads just built and then pushes more particles, so the next build has
	// to merge births with the deaths of that step.
	for (int frame = 0; frame < 8; frame++) {
		ectest::step(manager);
		std::vector<const ec::Particle *> order;
		for (auto &entry : e->particles)
			order.push_back(entry.first);
		ASSERT_TRUE(std::is_sorted(order.begin(), order.end())) << frame;
		const std::vector<ec::ParticleVertex> quads = quads_of(e);
		ASSERT_EQ(order.size() * 4, quads.size()) << frame;
		for (size_t i = 0; i < order.size(); i++) {
			// Vertices 0 and 2 are opposite corners, so their mean is the particle's place
			// whatever its size.
			const float centre = (quads[i * 4].x + quads[i * 4 + 2].x) / 2;
			ASSERT_NEAR(order[i]->pos.x, centre, 1e-3f) << "frame " << frame << ", quad " << i;
		}
		// Even frames push 12 and odd ones 5; frames 0, 3 and 6 push with lifetime 0, the others
		// with 25000, so short and long lived particles end up mixed in the order.
		push(frame % 2 ? 5 : 12, frame % 3 ? 25000 : 0);
	}
	EXPECT_LT(70u, e->particles.size());
}

// A number of particles, the trail copies each of them has, and the buffer capacity expected, in
// quads.
struct capacity_case {
	int particles, blur, quads;
};

TEST_F(Drawing, BuffersGrowInSixteenQuadStepsAndNeverShrink)
{
	// The quads needed are particles * (blur + 1), rounded up to a multiple of 16: 16 fit exactly,
	// 17 need 32, and 6 particles with 2 copies each make 18 quads, so 32 again.
	const capacity_case cases[] = {{3, 0, 16}, {16, 0, 16}, {17, 0, 32}, {6, 2, 32}};
	for (const capacity_case &c : cases) {
		ec::EyeCandy manager;
		Vec3 pos;
		TestEffect *e = new TestEffect(&manager, nullptr, &pos);
		e->motion_blur_points = c.blur;
		manager.push_back_effect(e);
		ectest::push_particles(manager, e, c.particles);
		ectest::step(manager);
		// A quad takes 160 bytes, which is four vertices of 40 bytes.
		EXPECT_EQ(static_cast<uint64_t>(c.quads) * 160, e->vertex_buffer.get_size()) << c.particles;
		EXPECT_EQ(c.particles * (c.blur + 1), e->quad_count) << c.particles;
		// A lifetime of 1 lets the particles run out in the next step; the buffer must keep its
		// size although there is less to draw.
		for (ec::Particle *p : manager.particles)
			static_cast<TestParticle *>(p)->lifetime = 1;
		ectest::step(manager);
		EXPECT_EQ(static_cast<uint64_t>(c.quads) * 160, e->vertex_buffer.get_size()) << c.particles;
	}
}

TEST_F(Drawing, BoundedEffectsDrawOnlyParticlesNearTheCentre)
{
	// The radius is far larger than the distances used below, so it is not what leaves particles
	// out. The object is declared before the manager and so outlives it, as the effect keeps a
	// pointer to it.
	class Bounds : public ec::BoundingRange
	{
	public:
		float get_radius(float) const override { return 10000.0f; }
	} bounds;
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	e->bounds = &bounds;
	manager.push_back_effect(e);
	manager.push_back_particle(new TestParticle(e, Vec3(25, 0, 0)));
	manager.push_back_particle(new TestParticle(e, Vec3(0, 0, 23)));
	manager.push_back_particle(new TestParticle(e, Vec3(0, 25, 0)));
	ectest::step(manager);
	// The particles at 25 along x and along y are left out and the one at 23 along z is drawn, so
	// the limit lies between the two distances and height counts as well.
	ASSERT_EQ(1, e->quad_count);
	EXPECT_NEAR(23.0f, quads_of(e)[0].z, 1e-5f);
}

TEST_F(Drawing, TrailCopiesStartInvisibleAndFade)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	e->motion_blur_points = 2;
	e->motion_blur_fade_rate = 0.25f;
	manager.push_back_effect(e);
	TestParticle *p = new TestParticle(e, Vec3(), Vec3(1, 0, 0));
	manager.push_back_particle(p);
	// Half a second at speed 1 brings the particle to x = 0.5, and the second step brings it to 1.
	ectest::step(manager, 500000);
	std::vector<ec::ParticleVertex> v = quads_of(e);
	ASSERT_EQ(3, e->quad_count);
	EXPECT_FLOAT_EQ(1.0f, v[0].alpha);
	// Vertices 4 and 8 are the first corners of the two copies. At the first build there is no
	// earlier place to show, so both are written but invisible.
	EXPECT_FLOAT_EQ(0.0f, v[4].alpha);
	EXPECT_FLOAT_EQ(0.0f, v[8].alpha);
	ectest::step(manager, 500000);
	v = quads_of(e);
	// The copy of the last build, faded by 0.25 ^ 0.5 once, where it was.
	EXPECT_NEAR(0.5f, v[4].alpha, 1e-5f);
	EXPECT_NEAR(0.5f, (v[4].x + v[6].x) / 2, 1e-5f);
	EXPECT_NEAR(1.0f, (v[0].x + v[2].x) / 2, 1e-5f);
	EXPECT_FLOAT_EQ(0.0f, v[8].alpha);
}

TEST_F(Drawing, BadValuesWriteNoQuadAndShorterTrailsDoNotOverrun)
{
	ec::EyeCandy manager;
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	// Size, alpha and burn are each tried with both values, which makes six bad particles; the
	// good one pushed after them must still get its quad.
	const float bad[] = {NAN, INFINITY};
	for (float f : bad) {
		TestParticle *sized = new TestParticle(e, pos);
		sized->size = f;
		TestParticle *faded = new TestParticle(e, pos);
		faded->alpha = f;
		TestParticle *burnt = new TestParticle(e, pos);
		burnt->burn = f;
		manager.push_back_particle(sized);
		manager.push_back_particle(faded);
		manager.push_back_particle(burnt);
	}
	TestParticle *good = new TestParticle(e, pos);
	manager.push_back_particle(good);
	ectest::step(manager);
	EXPECT_EQ(1, e->quad_count);
	// Particles born without a trail after the effect gained one draw no
	// copies; those born with a longer one draw only the effect's number.
	e->motion_blur_points = 3;
	TestParticle *trailed = new TestParticle(e, pos);
	manager.push_back_particle(trailed);
	// The number is lowered after the birth, so the trail and the effect disagree. The lesser
	// counts: min(0, 1) = 0 copies for the first particle and min(3, 1) = 1 for this one, 1 + 2
	// quads in all.
	e->motion_blur_points = 1;
	ectest::step(manager);
	EXPECT_EQ(1 + 2, e->quad_count);
}

TEST_F(Drawing, BurnOneAddsAndBurnZeroBlends)
{
	ec::EyeCandy manager;
	ASSERT_TRUE(manager.load_textures());
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	// Two half-transparent white glows side by side, each 1.2 wide.
	TestParticle *added = new TestParticle(e, Vec3(-0.5f, 0, 0), Vec3(), 15);
	// The places -0.5 and 0.5 fall on pixel columns 16 and 48, a quarter and three quarters of the
	// width, where the colours are read below.
	TestParticle *blended = new TestParticle(e, Vec3(0.5f, 0, 0), Vec3(), 15);
	added->cell = blended->cell = 0;
	added->alpha = blended->alpha = 0.5f;
	blended->burn = 0.0f;
	manager.push_back_particle(added);
	manager.push_back_particle(blended);
	manager.draw(); // the billboard corners of this view, for the build
	ectest::step(manager);
	// The first draw has already put pixels in the window; they must go before the frame that is
	// measured.
	clear_to(0.5f);
	manager.draw();
	const std::vector<unsigned char> rows = screen("eye_candy_burn.png");
	// Added: 0.5 + 0.5 of white; blended: half white over half grey.
	EXPECT_NEAR(255, red_at(rows, SIZE / 4, SIZE / 2), 8);
	// 0.5 * 1 + 0.5 * 0.5 = 0.75, which is 191 of 255. The pixel near the corner lies outside both
	// glows and keeps the grey of 128.
	EXPECT_NEAR(191, red_at(rows, 3 * SIZE / 4, SIZE / 2), 12);
	EXPECT_NEAR(128, red_at(rows, 1, 1), 2);
	// The draw pass must leave blending off and lighting on for whatever is drawn after it.
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(Drawing, OpenTubeMeshes)
{
	ec::EyeCandy manager;
	// Requested sides, expected vertices, expected facets. Half of the vertices belong to each
	// end, so an odd request is rounded up: 7 gives 8, and 1 gives 2.
	const int sides[][3] = {{8, 8, 8}, {7, 8, 8}, {1, 2, 2}, {12, 12, 12}};
	for (const auto &c : sides) {
		ec::CaplessCylinder tube(&manager, Vec3(), Vec3(0, 2, 0), Vec3(1, 1, 1), 1, 1, c[0]);
		EXPECT_EQ(c[1], tube.vertex_count) << c[0];
		EXPECT_EQ(c[2], tube.facet_count) << c[0];
		EXPECT_EQ(static_cast<size_t>(c[1]) * 6, tube.mesh_vertices.size());
		for (uint16_t index : tube.mesh_indices)
			EXPECT_LT(index, tube.vertex_count);
	}
	ec::CaplessCylinder tube(&manager, Vec3(), Vec3(0, 2, 0), Vec3(1, 1, 1), 1, 1, 8);
	// The mesh is built around the tube's middle: pos is (0, 1, 0), and the ends at y = 0 and y =
	// 2 become -1 and 1 in the mesh.
	EXPECT_FLOAT_EQ(1.0f, tube.pos.y);
	const std::vector<float> &m = tube.mesh_vertices;
	EXPECT_NEAR(0.0f, m[0], 1e-6f);
	EXPECT_NEAR(1.0f, m[1], 1e-6f);
	EXPECT_NEAR(-1.0f, m[2], 1e-6f);
	// The two ends are turned against each other by half a step: with four vertices to an end that
	// is 45 degrees, whose sine is 0.7071068.
	EXPECT_NEAR(0.7071068f, m[12], 1e-6f);
	EXPECT_NEAR(-1.0f, m[13], 1e-6f);
	EXPECT_NEAR(-0.7071068f, m[14], 1e-6f);
	const uint16_t first_pairs[] = {0, 4, 5, 5, 1, 0};
	// The last two triangles close the tube by going back to vertices 4 and 0. They start at index
	// 18, as 8 facets have 24 indices.
	const uint16_t last_pair[] = {3, 7, 4, 4, 0, 3};
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(first_pairs[i], tube.mesh_indices[i]);
		EXPECT_EQ(last_pair[i], tube.mesh_indices[18 + i]);
	}
	// The buffers hold the same bytes.
	std::vector<float> stored(m.size());
	tube.vertex_buffer.bind(quorvane::hbt_vertex);
	QVglGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, stored.size() * sizeof(float), stored.data());
	quorvane::HardwareBuffer::unbind(quorvane::hbt_vertex);
	EXPECT_EQ(0, memcmp(stored.data(), m.data(), stored.size() * sizeof(float)));
}

TEST_F(Drawing, CappedCylinderAndSphereMeshes)
{
	ec::EyeCandy manager;
	ec::Cylinder cylinder(&manager, Vec3(), Vec3(0, 2, 0), Vec3(1, 1, 1), 1, 1, 8);
	// Two vertices more than the open tube of 8 sides has, while facet_count stays at 8.
	EXPECT_EQ(10, cylinder.vertex_count);
	EXPECT_EQ(8, cylinder.facet_count);
	for (uint16_t index : cylinder.mesh_indices)
		EXPECT_LT(index, 10);
	// The sphere starts as 8 facets on 6 vertices, and each refinement splits a facet into four
	// until the request is met: 9 gives 32 and 33 gives 128. A split facet adds three vertices
	// that it does not share with its neighbours, so 6 grows by 8 * 3 to 30 and then by 32 * 3 to
	// 126.
	const int facets[][3] = {{8, 6, 8}, {1, 6, 8}, {9, 30, 32}, {32, 30, 32}, {33, 6 + 24 + 96, 128}};
	for (const auto &c : facets) {
		ec::Sphere sphere(&manager, Vec3(), Vec3(1, 1, 1), 1, 2.0f, c[0]);
		EXPECT_EQ(c[1], sphere.vertex_count) << c[0];
		EXPECT_EQ(c[2], sphere.facet_count) << c[0];
		for (int i = 0; i < sphere.vertex_count; i++) {
			const Vec3 p(sphere.mesh_vertices[i * 3], sphere.mesh_vertices[i * 3 + 1], sphere.mesh_vertices[i * 3 + 2]);
			// Vertices added by a refinement must be moved out to the radius too, not left on the
			// flat facet.
			ASSERT_NEAR(2.0f, p.magnitude(), 1e-5f) << c[0] << " " << i;
		}
	}
}

TEST_F(Drawing, PackedTubesCarryTheirColourBytes)
{
	ec::EyeCandy manager;
	std::vector<ec::CaplessCylinders::CaplessCylinderItem> items;
	items.emplace_back(Vec3(), Vec3(0, 1, 0), Vec3(1, 0.5f, 0), 0.25f, 1.0f, 8);
	// Three sides are rounded up to four, so this tube adds 4 vertices and 4 facets to the first
	// one's 8 and 8.
	items.emplace_back(Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 0, 1), 1.0f, 0.5f, 3);
	ec::CaplessCylinders tubes(&manager, items);
	EXPECT_EQ(8 + 4, tubes.vertex_count);
	EXPECT_EQ(12, tubes.facet_count);
	// The colour follows six floats, 24 bytes, in each packed vertex. Channels are rounded to the
	// nearest byte: 0.5 gives 128, and the alpha of 0.25 gives 64.
	const unsigned char *first = &tubes.mesh_vertices[24];
	EXPECT_EQ(255, first[0]);
	EXPECT_EQ(128, first[1]);
	EXPECT_EQ(0, first[2]);
	EXPECT_EQ(64, first[3]);
	// The second tube's triangles start at its own first vertex.
	EXPECT_EQ(8, tubes.mesh_indices[24]);
	for (uint16_t index : tubes.mesh_indices)
		EXPECT_LT(index, 12);
	// An empty list is allowed and makes a shape without vertices.
	ec::CaplessCylinders none(&manager, {});
	EXPECT_EQ(0, none.vertex_count);
}

// An effect that draws a light column in its draw.
class ColumnEffect : public TestEffect
{
public:
	ColumnEffect(ec::EyeCandy *_base, Vec3 *_pos) : TestEffect(_base, nullptr, _pos, ec::EC_SELFMAGIC)
	{
		std::vector<ec::CaplessCylinders::CaplessCylinderItem> items;
		items.emplace_back(Vec3(0, -0.8f, 0), Vec3(0, 0.8f, 0), Vec3(0.2f, 0.6f, 1.0f), 1.0f, 0.3f, 16);
		column = new ec::CaplessCylinders(base, items);
	}
	// The effect owns its column; a test that swaps in another shape has to delete the old one
	// first.
	~ColumnEffect() override { delete column; }
	void draw(const uint64_t) override { column->draw(1.0f); }

	ec::CaplessCylinders *column;
};

TEST_F(Drawing, LightColumnIsDrawnAndNothingWithShapesOff)
{
	ec::EyeCandy manager;
	ASSERT_TRUE(manager.load_textures());
	Vec3 pos;
	ColumnEffect *e = new ColumnEffect(&manager, &pos);
	manager.push_back_effect(e);
	ectest::step(manager);
	clear_to(0.0f);
	manager.draw();
	const std::vector<unsigned char> rows = screen("eye_candy_column.png");
	// The middle pixel starts at byte (32 * 64 + 32) * 3 = 6240.
	const unsigned char *middle = &rows[(SIZE / 2 * SIZE + SIZE / 2) * 3];
	// The front and back of the tube are both added over black: twice the
	// colour (0.2, 0.6, 1), clamped.
	EXPECT_NEAR(102, middle[0], 4);
	EXPECT_EQ(255, middle[1]);
	EXPECT_EQ(255, middle[2]);
	// The column's radius of 0.3 reaches about 10 pixels to either side of column 32, so x = 2
	// must stay black.
	EXPECT_EQ(0, red_at(rows, 2, SIZE / 2));

	manager.draw_shapes = false;
	// gl_calls goes up only for the calls in the counted list. One count is taken around the
	// packed column's draw and the mesh build, the other around the single tube's draw.
	const uint64_t before = gl_calls;
	e->column->draw(1.0f);
	ec::CaplessCylinder tube(&manager, Vec3(), Vec3(0, 1, 0), Vec3(1, 1, 1), 1, 1, 8);
	const uint64_t after_build = gl_calls;
	tube.draw();
	EXPECT_EQ(after_build, gl_calls);
	EXPECT_EQ(before, after_build); // building a mesh counts no drawing call either
}

TEST_F(Drawing, LightsFollowGlowingParticlesOrGoOut)
{
	ec::EyeCandy manager;
	ASSERT_TRUE(manager.load_textures());
	manager.add_light(GL_LIGHT6);
	// Filled with ones, so that the 0 expected below can only come from GL.
	GLfloat specular[4] = {1, 1, 1, 1};
	glGetLightfv(GL_LIGHT6, GL_SPECULAR, specular);
	EXPECT_EQ(0.0f, specular[0]);
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	TestParticle *dim = new TestParticle(e, Vec3(1, 0, 0));
	dim->light_level = 0.00003f;
	manager.push_back_particle(dim);
	TestParticle *bright = new TestParticle(e, Vec3(0, 2, 0));
	bright->light_level = 0.5f;
	bright->color[0] = 0.5f;
	manager.push_back_particle(bright);
	// The dim particle is entered by hand as the light's present holder, so the draw has something
	// to replace.
	manager.light_particles.push_back(std::make_pair(dim, 0.0f));
	ectest::step(manager, 50000);
	manager.draw();
	// The dim particle lost its light to the bright one, which fades in.
	ASSERT_EQ(1u, manager.light_particles.size());
	EXPECT_EQ(bright, manager.light_particles[0].first);
	EXPECT_TRUE(glIsEnabled(GL_LIGHT6));
	// GL returns light positions in eye coordinates, which equal the particle's place here because
	// the modelview is the identity. A fourth component of 1 makes it a light at a point rather
	// than a direction.
	GLfloat position[4];
	glGetLightfv(GL_LIGHT6, GL_POSITION, position);
	EXPECT_FLOAT_EQ(2.0f, position[1]);
	EXPECT_FLOAT_EQ(1.0f, position[3]);
	EXPECT_FLOAT_EQ(0.5f, manager.light_particles[0].second);

	// A level of 0.00008 is not enough for a new pick: after 40 tries the
	// light stays as it was.
	bright->light_level = 0.00004f;
	dim->light_level = 0.00008f;
	manager.draw();
	EXPECT_TRUE(glIsEnabled(GL_LIGHT6));
	EXPECT_EQ(0.0f, manager.light_particles[0].second);

	// With lights switched off, a draw must also put out a light that an earlier draw turned on.
	manager.use_lights = false;
	manager.draw();
	EXPECT_FALSE(glIsEnabled(GL_LIGHT6));
	manager.teardown();
}

TEST_F(Drawing, NoGlCallAfterTeardown)
{
	// Made with new, so that the destructor can be run at a chosen moment, after teardown, with
	// the GL calls counted around it.
	ec::EyeCandy *manager = new ec::EyeCandy;
	ASSERT_TRUE(manager->load_textures());
	manager->add_light(GL_LIGHT5);
	Vec3 pos;
	bool dead = false;
	manager->push_back_effect(new ColumnEffect(manager, &pos));
	TestEffect *e = new TestEffect(manager, &dead, &pos);
	manager->push_back_effect(e);
	ectest::push_particles(*manager, e, 10);
	ectest::step(*manager);
	manager->draw();
	// Teardown, not the destructor, ends the effects, sets their dead flags and puts the lights
	// out, while the context is still there.
	manager->teardown();
	EXPECT_TRUE(dead);
	EXPECT_FALSE(glIsEnabled(GL_LIGHT5));
	const uint64_t before = gl_calls;
	delete manager;
	EXPECT_EQ(before, gl_calls);
}

TEST_F(Drawing, AFireBesideALightColumnAsAPlayerSeesIt)
{
	// A larger view for the picture: 64 x 64 of the window, scaled up by
	// the camera; flames, sparks and smoke over a dark ground, and a column.
	ec::EyeCandy manager;
	ASSERT_TRUE(manager.load_textures());
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// The half width equals the near distance, so the view opens 90 degrees. At the distance of
	// 3.2 the fire at x = -0.8 falls near pixel column 23 and the column at x = 1 near 41, which
	// is why the counts below split the picture at 32.
	glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(-0.1f, -1.2f, -3.2f);
	Vec3 fire_pos(-0.8f, 0, 0), column_pos(1, 0, 0);
	TestEffect *fire = new TestEffect(&manager, nullptr, &fire_pos, ec::EC_CAMPFIRE);
	manager.push_back_effect(fire);
	for (int i = 0; i < 120; i++) {
		const float h = ec::math_cache.randfloat(2.0f);
		TestParticle *p = new TestParticle(fire, fire_pos + Vec3(ec::math_cache.randfloat(0.6f) - 0.3f, h, 0),
			Vec3(), 6.0f + ec::math_cache.randfloat(4.0f));
		const bool smoke = h > 1.3f;
		p->cell = smoke ? 13 : 3 + ec::math_cache.randint(3);
		// Smoke blends over what is behind it, and flames add their light to it.
		p->burn = smoke ? 0.0f : 1.0f;
		p->color[0] = smoke ? 0.4f : 1.0f;
		// Green falls from 0.8 at the ground to 0.3 at height 1.3, so the flames go from yellow to
		// red as they rise; at 0.65 it is 0.55.
		p->color[1] = smoke ? 0.4f : 0.3f + 0.5f * (1 - h / 1.3f);
		p->color[2] = smoke ? 0.4f : 0.1f;
		p->alpha = smoke ? 0.4f : 0.7f;
		manager.push_back_particle(p);
	}
	ColumnEffect *column = new ColumnEffect(&manager, &column_pos);
	// ColumnEffect's destructor deletes only the shape it holds at the end, so the one from the
	// constructor is freed before it is replaced.
	delete column->column;
	std::vector<ec::CaplessCylinders::CaplessCylinderItem> items;
	// Two tubes on one axis: a wide blue one of radius 0.25 around a thin, paler one of radius
	// 0.1, whose light adds up in the middle.
	items.emplace_back(Vec3(1, 0, 0), Vec3(1, 2.5f, 0), Vec3(0.3f, 0.5f, 1.0f), 0.5f, 0.25f, 12);
	items.emplace_back(Vec3(1, 0, 0), Vec3(1, 2.5f, 0), Vec3(0.8f, 0.9f, 1.0f), 0.4f, 0.1f, 8);
	column->column = new ec::CaplessCylinders(&manager, items);
	manager.push_back_effect(column);
	manager.draw();
	ectest::step(manager);
	clear_to(0.05f);
	// The draw pass leaves lighting on, and with lighting or texturing active the ground would not
	// show its plain glColor3f colour.
	glDisable(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_FOG); // the draw pass turns the scene's fog back on
	glColor3f(0.25f, 0.35f, 0.15f);
	glBegin(GL_QUADS); // the ground
	glVertex3f(-4, 0, -4);
	glVertex3f(4, 0, -4);
	glVertex3f(4, 0, 4);
	glVertex3f(-4, 0, 4);
	glEnd();
	// Drawn after the ground, so that smoke and flames mix with it.
	manager.draw();
	const std::vector<unsigned char> rows = screen("eye_candy_scene.png");
	// The fire's flames left of the middle are bright and warm, the column
	// right of it cool; the corners stay dark.
	int warm = 0, cool = 0;
	for (int y = 0; y < SIZE; y++)
		for (int x = 0; x < SIZE; x++) {
			const unsigned char *px = &rows[(static_cast<size_t>(y) * SIZE + x) * 3];
			// Both the level and the distance between red and blue are tested, so that neither
			// grey smoke nor the near white core of the column counts as warm.
			if (x < SIZE / 2 && px[0] > 200 && px[0] > px[2] + 60)
				warm++;
			if (x > SIZE / 2 && px[2] > 150 && px[2] > px[0] + 30)
				cool++;
		}
	EXPECT_GT(warm, 20);
	EXPECT_GT(cool, 20);
	EXPECT_LT(red_at(rows, 0, 0), 40);
	glDisable(GL_FOG);
	// Puts back the projection that SetUp made.
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(-1, 1, -1, 1, -10, 10);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

TEST_F(Drawing, NewVideoModeBetweenFramesRenewsTheBuffers)
{
	ec::EyeCandy manager;
	ASSERT_TRUE(manager.load_textures());
	Vec3 pos;
	TestEffect *e = new TestEffect(&manager, nullptr, &pos);
	manager.push_back_effect(e);
	TestParticle *p = new TestParticle(e, Vec3(), Vec3(), 15);
	p->cell = 0;
	manager.push_back_particle(p);
	ColumnEffect *column = new ColumnEffect(&manager, &pos);
	manager.push_back_effect(column);
	manager.draw();
	ectest::step(manager);
	clear_to(0.0f);
	manager.draw();
	const std::vector<unsigned char> before = screen("eye_candy_before_mode.png");

	// What the client does on a new video mode: a new window and context,
	// the texture cache emptied, the engine's textures registered again.
	ASSERT_NE(nullptr, SDL_SetVideoMode(SIZE, SIZE, 0, SDL_OPENGL));
	// The entry points are looked up again for the new context before any buffer call is made in
	// it.
	init_opengl_extensions();
	unload_texture_cache();
	ASSERT_TRUE(manager.load_textures());
	// Loading the textures again must also make the effect give up its old buffer, whose name
	// means nothing in the new context; size 0 makes the next step create and fill a new one.
	EXPECT_EQ(0u, e->vertex_buffer.get_size());
	// Brings back the viewport, projection and depth state, which the new context does not
	// inherit.
	SetUp();
	ectest::step(manager);
	clear_to(0.0f);
	manager.draw();
	const std::vector<unsigned char> after = screen("eye_candy_after_mode.png");
	EXPECT_GT(red_at(after, SIZE / 2, SIZE / 2), 200);
	// The frames may differ by 2 of 255 per channel. The light column crosses the middle of the
	// view, so its mesh buffers must have been renewed as well as the particle quads.
	for (size_t i = 0; i < before.size(); i++)
		ASSERT_NEAR(before[i], after[i], 2) << i;
}

} // namespace
