// Actors drawn for real: an SDL 1.2 OpenGL window under Xvfb with Mesa's
// software renderer, read back with glReadPixels; the screens a player
// would see are saved under build/screens/. A small harness stands in for
// the game window's display handler: a camera looking down on the actors,
// the 60-ms command pass and the per-frame motion.
#include "actors_fixture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "../render/font_fixture.h"
#include "actors/actor_banner.h"
#include "actors/actor_draw.h"
#include "actors/buffs.h"
#include "character/stats.h"
#include "gui/themes.h"
#include "render/load_gl_extensions.h"
#include "world/shadows.h"
#include "actors/cal3d_wrapper.h"
#include "base/misc.h"
#include "world/frustum.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "world/scene.h"

using namespace actortest;

namespace
{

const int WIDTH = 320, HEIGHT = 240;

struct frame
{
	std::vector<unsigned char> rows; // top row first, RGB
	const unsigned char *at(int x, int y) const { return &rows[(y * WIDTH + x) * 3]; }
	bool is_background(int x, int y) const
	{
		const unsigned char *p = at(x, y);
		return abs(p[0] - 128) < 6 && abs(p[1] - 128) < 6 && abs(p[2] - 128) < 6;
	}
	// The mean column of the pixels that are not background, -1 for none.
	double mean_column() const
	{
		double sum = 0;
		long n = 0;
		for (int y = 0; y < HEIGHT; y++)
			for (int x = 0; x < WIDTH; x++)
				if (!is_background(x, y)) {
					sum += x;
					n++;
				}
		return n ? sum / n : -1;
	}
	long drawn_pixels() const
	{
		long n = 0;
		for (int y = 0; y < HEIGHT; y++)
			for (int x = 0; x < WIDTH; x++)
				n += !is_background(x, y);
		return n;
	}
};

frame read_frame()
{
	glFinish();
	frame f;
	f.rows = qvtest::read_rgb_rows(WIDTH, HEIGHT);
	return f;
}

void save_screen(const frame &f, const std::string &name)
{
	EXPECT_EQ(0, qvtest::save_rgb_png(f.rows.data(), WIDTH, HEIGHT, qvtest::screen_path(name + ".png")));
}

class ActorDrawing : public ActorTest
{
protected:
	static void SetUpTestSuite()
	{
		ActorTest::SetUpTestSuite();
		window_ok = qvtest::open_gl_window(WIDTH, HEIGHT);
		if (!window_ok)
			return;
		init_texture_cache();
		load_demo_defs();
	}

	static void TearDownTestSuite()
	{
		if (window_ok)
			free_texture_cache();
		ActorTest::TearDownTestSuite();
	}

	void SetUp() override
	{
		ActorTest::SetUp();
		if (!window_ok)
			GTEST_SKIP() << "no OpenGL window";
		last_motion_time = cur_time;
		look_at(6.25f, 5.25f);
	}

	// A camera above and in front of (cx, cy), looking down on it at
	// height cz.
	void look_at(float cx, float cy, float cz = 0.8f)
	{
		glViewport(0, 0, WIDTH, HEIGHT);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		gluPerspective(40.0, static_cast<double>(WIDTH) / HEIGHT, 0.5, 40.0);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		gluLookAt(cx, cy - 4.0, 3.0, cx, cy, cz, 0, 0, 1);
		float modelview[16], projection[16], clip[16];
		glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
		glGetFloatv(GL_PROJECTION_MATRIX, projection);
		combine_clip_matrix(modelview, projection, clip);
		calculate_frustum_planes(main_frustum_planes, clip);
	}

	// The window point of a world point.
	static void project(double x, double y, double z, double *wx, double *wy)
	{
		GLdouble model[16], projection[16], wz;
		GLint viewport[4];
		glGetDoublev(GL_MODELVIEW_MATRIX, model);
		glGetDoublev(GL_PROJECTION_MATRIX, projection);
		glGetIntegerv(GL_VIEWPORT, viewport);
		gluProject(x, y, z, model, projection, viewport, wx, wy, &wz);
		*wy = HEIGHT - *wy; // top row first
	}

	static frame draw(int banners = 0)
	{
		glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LESS);
		glEnable(GL_TEXTURE_2D);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
		glDisable(GL_LIGHTING);
		glColor3f(1, 1, 1);
		draw_all_actors(banners, ACTOR_DRAW_NORMAL);
		glDisable(GL_LIGHTING);
		return read_frame();
	}

	actor *add_humanoid(int id, int x, int y, int facing = 0)
	{
		int slot = add_actor(add_new_actor_payload(id, x, y, 0, facing, 1, 0, 100, 60, 1, "Marche"));
		return slot >= 0 ? actors_list[slot] : nullptr;
	}

	static bool window_ok;
};

bool ActorDrawing::window_ok = false;

TEST_F(ActorDrawing, SkinnedActorIsDrawnAtItsProjectedPosition)
{
	actor *a = add_humanoid(80, 12, 10);
	ASSERT_NE(nullptr, a);
	own_actor = a;
	ASSERT_GT(a->texture_id, -1);
	frame f = draw();
	save_screen(f, "actor_humanoid");
	EXPECT_EQ(1, near_actors_count);
	double hx, hy, fx, fy;
	project(6.25, 5.25, 1.2, &hx, &hy); // the chest
	project(6.25, 5.25, 0.05, &fx, &fy);
	EXPECT_FALSE(f.is_background(static_cast<int>(hx), static_cast<int>(hy)));
	EXPECT_GT(f.drawn_pixels(), 500);
	// The figure stands around its cell: its columns centre on the chest.
	EXPECT_NEAR(hx, f.mean_column(), 8.0);
	// Nothing far to the side.
	EXPECT_TRUE(f.is_background(10, static_cast<int>(hy)));
	EXPECT_TRUE(f.is_background(WIDTH - 10, static_cast<int>(hy)));
	// The skin's colours, not white: the texture is bound.
	const unsigned char *p = f.at(static_cast<int>(hx), static_cast<int>(hy));
	EXPECT_LT(p[2], p[0]);
}

TEST_F(ActorDrawing, WalkingActorCrossesTheScreenOverFrames)
{
	look_at(6.75f, 5.25f);
	actor *a = add_humanoid(81, 10, 10, 90);
	own_actor = a;
	for (int i = 0; i < 6; i++)
		queue_actor_command(81, 22); // +x
	std::vector<double> columns;
	for (int step = 0; step <= 24; step++) {
		if (step % 1 == 0) {
			SDL_mutexP(actors_list_mutex);
			start_queued_actor_commands();
			SDL_mutexV(actors_list_mutex);
			update_actors_state();
		}
		advance_clock(60);
		advance_actor_motion();
		if (step % 8 == 0) {
			frame f = draw();
			save_screen(f, "actor_walk_" + std::to_string(step / 8));
			columns.push_back(f.mean_column());
			double ax, ay;
			project(a->pos_x + 0.25, a->pos_y + 0.25, 1.2, &ax, &ay);
			EXPECT_NEAR(ax, f.mean_column(), 10.0) << step;
		}
	}
	ASSERT_EQ(4u, columns.size());
	for (size_t i = 1; i < columns.size(); i++)
		EXPECT_GT(columns[i], columns[i - 1] + 5) << i;
	EXPECT_GT(a->tile_x, 12);
}

TEST_F(ActorDrawing, CullingClustersAndInvisibility)
{
	actor *a = add_humanoid(82, 12, 10);
	actor *behind = add_humanoid(83, 12, -30); // behind the camera
	actor *elsewhere = add_humanoid(84, 13, 10);
	own_actor = a;
	a->map_cluster = 2;
	elsewhere->map_cluster = 3;
	behind->map_cluster = 2;
	draw();
	ASSERT_EQ(1, near_actors_count);
	EXPECT_EQ(a, actors_list[near_actors[0].slot]);
	frame solid = draw();
	a->buffs = BUFF_INVISIBILITY;
	frame faint = draw();
	save_screen(faint, "actor_invisible");
	// Drawn at a quarter over the grey: much nearer to it than the solid one.
	auto distance_from_grey = [](const frame &f) {
		double sum = 0;
		for (size_t i = 0; i < f.rows.size(); i++)
			sum += abs(f.rows[i] - 128);
		return sum;
	};
	EXPECT_GT(faint.drawn_pixels(), 0);
	EXPECT_LT(distance_from_grey(faint), 0.6 * distance_from_grey(solid));
	// Not drawn at all in the reflection.
	memcpy(reflection_frustum_planes, main_frustum_planes, sizeof(main_frustum_planes));
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	draw_all_actors(0, ACTOR_DRAW_REFLECTION);
	frame reflected = read_frame();
	EXPECT_EQ(1, near_actors_count);
	EXPECT_EQ(0, reflected.drawn_pixels());
}

TEST_F(ActorDrawing, OversizedSubmeshesAreRefused)
{
	// A mesh above the skinning buffers, on the humanoid's skeleton.
	CalCoreMeshPtr dense = qvmodels::make_dense_mesh(MAX_SKINNED_VERTICES + 24);
	int mesh = actors_defs[1].core_model->addCoreMesh(dense.get());
	actor *a = add_humanoid(85, 12, 10);
	own_actor = a;
	attach_actor_mesh(a, mesh);
	int before = refused_submesh_count();
	frame f = draw();
	EXPECT_EQ(before + 1, refused_submesh_count());
	EXPECT_GT(f.drawn_pixels(), 500); // the body is still drawn
	EXPECT_NE(std::string::npos, logged().find("more than the 30000 and 50000 that can be drawn"));
	detach_actor_mesh(a, mesh);
}

TEST_F(ActorDrawing, HealthBarAndBubbleOverTheActor)
{
	fonttest::install_font(0, 10);
	actor *a = add_humanoid(86, 12, 10);
	own_actor = a;
	show_actor_names = 0;
	show_health_bars = 1;
	set_actor_overhead_text(a, "Bonjour, voyageur !");
	zoom_level = 1.5f;
	last_time = cur_time;
	frame f = draw(1);
	save_screen(f, "actor_banner_bubble");
	// The bar: green and red parts of 60/100 health above the head.
	double bx, by;
	project(6.25, 5.25, a->bbox_max[2] + 0.3, &bx, &by);
	bool green = false;
	for (int y = 0; y < by + 5 && y < HEIGHT; y++)
		for (int x = static_cast<int>(bx) - 40; x < bx + 40; x++) {
			const unsigned char *p = f.at(x, y);
			green = green || (p[1] > 150 && p[0] < 200 && p[2] < 60);
		}
	EXPECT_TRUE(green);
	// The bubble: white-ish pixels above the head.
	bool white = false;
	for (int y = 0; y < by; y++)
		for (int x = 0; x < WIDTH; x++) {
			const unsigned char *p = f.at(x, y);
			white = white || (p[0] > 200 && p[1] > 200 && p[2] > 200);
		}
	EXPECT_TRUE(white);
	show_actor_names = 1;
}

TEST_F(ActorDrawing, TheThreeDemoActorsStandSideBySide)
{
	actor *human = add_humanoid(90, 11, 10);
	int wolf = add_actor(add_new_actor_payload(91, 13, 10, 0, 90, 2, 0, 0, 0, 0, "Loup"));
	int bird = add_actor(add_new_actor_payload(92, 15, 10, 0, 270, 3, 0, 0, 0, 0, "Pie"));
	ASSERT_GE(wolf, 0);
	ASSERT_GE(bird, 0);
	own_actor = human;
	frame f = draw();
	save_screen(f, "actors_demo_set");
	EXPECT_EQ(3, near_actors_count);
	struct Spot {
		double x, z;
	} spots[] = {{5.75, 1.2}, {6.75, 0.55}, {7.75, 0.32}};
	for (const Spot &s : spots) {
		double wx, wy;
		project(s.x, 5.25, s.z, &wx, &wy);
		EXPECT_FALSE(f.is_background(static_cast<int>(wx), static_cast<int>(wy))) << s.x;
	}
}

// The pixels where two frames differ by more than a little.
std::vector<std::pair<int, int>> changed_pixels(const frame &a, const frame &b)
{
	std::vector<std::pair<int, int>> out;
	for (int y = 0; y < HEIGHT; y++)
		for (int x = 0; x < WIDTH; x++) {
			const unsigned char *p = a.at(x, y), *q = b.at(x, y);
			if (abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) > 30)
				out.push_back({x, y});
		}
	return out;
}

bool is_blue(const unsigned char *p)
{
	return p[2] > 150 && p[0] < 130 && p[1] < 130;
}

bool is_green(const unsigned char *p)
{
	return p[1] > 150 && p[0] < 200 && p[2] < 60;
}

// Counts the pixels of a kind, and the lowest row (largest y, rows from
// the top) holding one.
struct pixel_census {
	long count = 0;
	int lowest_row = -1;
};

pixel_census census(const frame &f, bool (*kind)(const unsigned char *))
{
	pixel_census c;
	for (int y = 0; y < HEIGHT; y++)
		for (int x = 0; x < WIDTH; x++)
			if (kind(f.at(x, y))) {
				c.count++;
				c.lowest_row = y;
			}
	return c;
}

// The banners with the demo data's real fonts, the camera aimed above the
// head so that the rows over it stay in the picture.
class BannerDrawing : public ActorDrawing
{
protected:
	static void SetUpTestSuite()
	{
		ActorDrawing::SetUpTestSuite();
		if (!window_ok)
			return;
		init_opengl_extensions();
		my_strcp(datadir, QV_DATA_DIR "/");
		init_zip_archives();
		ASSERT_EQ(1, init_fonts());
		ASSERT_EQ(1, load_font_textures());
		// Textures load on first use, from the data folder: bind the
		// fonts' now, before each test points datadir at its models.
		for (int i = 0; i < FONTS_COUNT; i++) {
			if (set_font(i) == i) {
				EXPECT_NE(0u, get_texture_id(font_text)) << i;
			}
		}
		set_font(0);
	}

	static void TearDownTestSuite()
	{
		if (window_ok)
			cleanup_fonts();
		ActorDrawing::TearDownTestSuite();
	}

	void SetUp() override
	{
		ActorDrawing::SetUp();
		if (IsSkipped())
			return;
		look_at(6.25f, 5.25f, 2.4f);
		set_font(0);
		show_actor_names = 0;
		show_health_bars = 0;
		show_health_numbers = 0;
		view_mp = view_mana_bar = 0;
		use_alpha_banner = 0;
		use_shadow_mapping = 0;
		own_stats = player_stats();
		last_time = cur_time;
	}

	void TearDown() override
	{
		show_actor_names = 1;
		show_health_bars = 1;
		view_mp = view_mana_bar = 0;
		use_shadow_mapping = 0;
		static const float grey[3] = {0.8f, 0.8f, 0.8f};
		memcpy(theme_title_colour, grey, sizeof(grey));
		ActorDrawing::TearDown();
	}
};

TEST_F(BannerDrawing, BuffIconsShowTheirSigilsAboveTheName)
{
	// The demo data's sigils, made by tools/make-data.
	std::string sigils = qvtest::read_file(QV_DATA_DIR "/textures/sigils.png");
	ASSERT_FALSE(sigils.empty());
	put("textures/sigils.png", sigils);
	show_actor_names = 1;
	actor *a = add_humanoid(95, 12, 10);
	own_actor = a;
	frame plain = draw(1);
	a->buffs = BUFF_SHIELD;
	frame one = draw(1);
	a->buffs = BUFF_SHIELD | BUFF_MAGIC_PROTECTION;
	frame two = draw(1);
	save_screen(two, "actor_buff_icons");
	std::vector<std::pair<int, int>> first = changed_pixels(plain, one), both = changed_pixels(plain, two);
	// One icon of 32 x 32 pixels, most of it opaque; two side by side.
	EXPECT_GT(first.size(), 400u);
	EXPECT_LT(first.size(), 1100u);
	EXPECT_NEAR(2.0, static_cast<double>(both.size()) / first.size(), 0.4);
	// Above the head, centred on the actor.
	double hx, hy;
	project(6.25, 5.25, a->bbox_max[2], &hx, &hy);
	double sum = 0;
	for (const auto &p : both) {
		EXPECT_LT(p.second, hy) << p.first;
		sum += p.first;
	}
	EXPECT_NEAR(hx, sum / both.size(), 6.0);
	// The sigils' colours, not a white square: the texture was found.
	long coloured = 0;
	for (const auto &p : first) {
		const unsigned char *c = one.at(p.first, p.second);
		coloured += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 60;
	}
	EXPECT_GT(coloured, static_cast<long>(first.size() / 2));
}

TEST_F(BannerDrawing, OwnManaRowFromThePlayersStats)
{
	actor *a = add_humanoid(96, 12, 10);
	own_actor = a;
	own_actor_id = 96;
	show_health_bars = 1;
	frame health_only = draw(1);
	view_mana_bar = 1;
	own_stats.ethereal_points.base = 80;
	own_stats.ethereal_points.cur = 80;
	frame full = draw(1);
	own_stats.ethereal_points.cur = 20;
	frame quarter = draw(1);
	own_stats.ethereal_points.cur = 0;
	frame empty = draw(1);
	own_stats.ethereal_points.base = 0; // no base: an empty bar, no division
	frame no_base = draw(1);
	save_screen(quarter, "actor_mana_bar");
	long full_blue = census(full, is_blue).count, quarter_blue = census(quarter, is_blue).count;
	EXPECT_EQ(0, census(health_only, is_blue).count);
	EXPECT_GT(full_blue, 60);
	EXPECT_NEAR(0.25, static_cast<double>(quarter_blue) / full_blue, 0.12);
	EXPECT_EQ(0, census(empty, is_blue).count);
	EXPECT_EQ(0, census(no_base, is_blue).count);
	// The mana row is the lowest: the health bar moves up one row.
	pixel_census green_alone = census(health_only, is_green), green_above = census(full, is_green);
	ASSERT_GT(green_alone.count, 0);
	EXPECT_NEAR(green_alone.lowest_row - 18, green_above.lowest_row, 2);
	EXPECT_GT(census(full, is_blue).lowest_row, green_above.lowest_row);
	// Another actor never shows the player's mana; nor a dead own actor.
	own_actor = add_humanoid(97, 20, 10);
	frame other = draw(1);
	EXPECT_EQ(0, census(other, is_blue).count);
	own_actor = a;
	a->dead = 1;
	own_stats.ethereal_points = {80, 80};
	EXPECT_FALSE(own_mana_row_shown(a));
	a->dead = 0;
	EXPECT_TRUE(own_mana_row_shown(a));
}

TEST_F(BannerDrawing, TitleInTheThemesColour)
{
	show_actor_names = 1;
	actor *a = add_humanoid(98, 12, 10);
	own_actor = a;
	strcpy(a->actor_title, "Gardien");
	const float red[3] = {1.0f, 0.1f, 0.1f}, green[3] = {0.1f, 1.0f, 0.1f};
	memcpy(theme_title_colour, red, sizeof(red));
	frame in_red = draw(1);
	memcpy(theme_title_colour, green, sizeof(green));
	frame in_green = draw(1);
	save_screen(in_green, "actor_title_theme");
	std::vector<std::pair<int, int>> title = changed_pixels(in_red, in_green);
	ASSERT_GT(title.size(), 100u); // readable glyphs, not a few pixels
	for (const auto &p : title) {
		const unsigned char *r = in_red.at(p.first, p.second), *g = in_green.at(p.first, p.second);
		EXPECT_GT(r[0], r[1]);
		EXPECT_GT(g[1], g[0]);
	}
	// A title "0" means none: nothing of that colour.
	strcpy(a->actor_title, "0");
	frame zero = draw(1);
	a->actor_title[0] = '\0';
	frame untitled = draw(1);
	EXPECT_TRUE(changed_pixels(zero, untitled).empty());
	EXPECT_FALSE(changed_pixels(zero, in_green).empty());
}

// The box around a set of pixels.
struct pixel_box {
	int left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
	int width() const { return right - left + 1; }
	int height() const { return bottom - top + 1; }
	double centre() const { return 0.5 * (left + right); }
};

const unsigned char *u(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

pixel_box box_of(const std::vector<std::pair<int, int>> &pixels)
{
	pixel_box b;
	for (const auto &p : pixels) {
		b.left = std::min(b.left, p.first);
		b.right = std::max(b.right, p.first);
		b.top = std::min(b.top, p.second);
		b.bottom = std::max(b.bottom, p.second);
	}
	return b;
}

// The banner's texts are measured at 12 x name_text_size times their zoom:
// the glyphs drawn must be that large, not a few pixels, and centred on the
// actor.
TEST_F(BannerDrawing, NameIsDrawnAtTheSizeItIsMeasuredIn)
{
	actor *a = add_humanoid(99, 12, 10);
	own_actor = a;
	strcpy(a->actor_name, "Marcel");
	double hx, hy;
	project(6.25, 5.25, a->bbox_max[2], &hx, &hy);
	const float old_size = name_text_size;
	for (float size : {1.0f, 1.5f}) {
		name_text_size = size;
		show_actor_names = 0;
		frame plain = draw(1);
		show_actor_names = 1;
		frame named = draw(1);
		if (size == 1.0f)
			save_screen(named, "actor_banner_name");
		set_font(name_font);
		const float measured = get_string_width(u("Marcel")) * 1.2f * size;
		set_font(0);
		pixel_box name = box_of(changed_pixels(plain, named));
		ASSERT_GT(name.width(), 0) << size;
		// The ink spans the measured width, less the side bearings.
		EXPECT_GT(name.width(), 0.8 * measured) << size;
		EXPECT_LT(name.width(), 1.1 * measured) << size;
		// Capitals of a line 1.7 x 12 x size high.
		const double line = 1.7 * 12 * size;
		EXPECT_GT(name.height(), 0.45 * line) << size;
		EXPECT_LT(name.height(), 1.1 * line) << size;
		EXPECT_NEAR(hx, name.centre(), 3.0) << size;
		EXPECT_LT(name.bottom, hy) << size;
	}
	name_text_size = old_size;
}

TEST_F(BannerDrawing, HealthNumbersAndTitleAreReadable)
{
	actor *a = add_humanoid(100, 12, 10);
	own_actor = a;
	double hx, hy;
	project(6.25, 5.25, a->bbox_max[2], &hx, &hy);
	// The health text alone ends at the right end of its row: centred.
	frame bare = draw(1);
	show_health_numbers = 1;
	health_as_numbers = 1;
	frame numbers = draw(1);
	save_screen(numbers, "actor_health_numbers");
	pixel_box row = box_of(changed_pixels(bare, numbers));
	const float measured = get_string_width(u("60/100")) * name_text_size;
	EXPECT_GT(row.width(), 0.8 * measured);
	EXPECT_LT(row.width(), 1.1 * measured);
	EXPECT_GT(row.height(), 0.45 * 1.5 * 12 * name_text_size);
	EXPECT_NEAR(hx, row.centre(), 3.0);
	show_health_numbers = 0;
	health_as_numbers = 0;
	// The title, above the name, in the theme's font at its own size.
	show_actor_names = 1;
	frame untitled = draw(1);
	strcpy(a->actor_title, "Gardien");
	frame titled = draw(1);
	a->actor_title[0] = '\0';
	set_font(theme_title_font);
	const float title_width = get_string_width(u("Gardien")) * 1.2f * taille_titre_texte;
	set_font(0);
	pixel_box title = box_of(changed_pixels(untitled, titled));
	EXPECT_GT(title.width(), 0.8 * title_width);
	EXPECT_LT(title.width(), 1.1 * title_width);
	EXPECT_GT(title.height(), 0.45 * 1.7 * 12 * taille_titre_texte);
	EXPECT_NEAR(hx, title.centre(), 3.0);
}

// The damage number, floating or fixed, is as wide as its zoom says and
// centred on the actor.
TEST_F(BannerDrawing, DamageNumberIsCentredOverTheActor)
{
	actor *a = add_humanoid(101, 12, 10);
	own_actor = a;
	double hx, hy;
	project(6.25, 5.25, a->bbox_max[2], &hx, &hy);
	const int old_floating = use_floating_messages;
	struct Case {
		int floating;
		float zoom_x; // of the glyphs, before 12 x name_text_size
	} cases[] = {{0, 1.7f}, {1, 0.14f * 10.0f * powf(0.5f * 40 / 1000.0f + 1.0f, 4.0f)}};
	for (const Case &c : cases) {
		use_floating_messages = c.floating;
		a->damage_ms = 0;
		frame bare = draw(1);
		a->damage = 40;
		a->damage_ms = 2000;
		a->damage_time = cur_time;
		frame hit = draw(1);
		if (c.floating)
			save_screen(hit, "actor_damage_number");
		pixel_box number = box_of(changed_pixels(bare, hit));
		const float measured = get_string_width(u("40")) * c.zoom_x * name_text_size;
		EXPECT_GT(number.width(), 0.8 * measured) << c.floating;
		EXPECT_LT(number.width(), 1.2 * measured) << c.floating;
		EXPECT_NEAR(hx, number.centre(), 3.0) << c.floating;
	}
	a->damage_ms = 0;
	use_floating_messages = old_floating;
}

TEST_F(BannerDrawing, ShadowMapUnitIsOffForTheBannersAndRestoredAfter)
{
	init_opengl_extensions();
	if (!QVglActiveTexture || get_texture_units() < 3)
		GTEST_SKIP() << "fewer than three texture units";
	actor *a = add_humanoid(99, 12, 10);
	own_actor = a;
	show_health_bars = 1;
	frame plain = draw(1);
	// A black texture on the shadow map's unit, with coordinates generated.
	GLuint black;
	unsigned char texel[4] = {0, 0, 0, 255};
	QVglActiveTexture(GL_TEXTURE2);
	glGenTextures(1, &black);
	glBindTexture(GL_TEXTURE_2D, black);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_TEXTURE_GEN_S);
	QVglActiveTexture(GL_TEXTURE0);
	use_shadow_mapping = 0;
	frame darkened = draw(1);
	use_shadow_mapping = 1;
	frame shadowed = draw(1);
	// Unit 2 darkens everything until the banner pass switches it off.
	EXPECT_EQ(0, census(darkened, is_green).count);
	EXPECT_GT(census(shadowed, is_green).count, 0);
	long plain_green = census(plain, is_green).count;
	EXPECT_NEAR(plain_green, census(shadowed, is_green).count, plain_green / 10 + 4);
	// Afterwards the shadow map's unit is as it was, unit 0 active again.
	GLint active = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	EXPECT_EQ(GL_TEXTURE0, active);
	QVglActiveTexture(GL_TEXTURE2);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_2D);
	glDeleteTextures(1, &black);
	QVglActiveTexture(GL_TEXTURE0);
	EXPECT_EQ(-1, last_texture);
}

// ------------------------------------------------ banner rules, no drawing

TEST(Banner, HealthLevelsByRatio)
{
	struct Case {
		float ratio;
		const char *word;
	} cases[] = {{0.0f, "Mort"}, {0.03f, "Mourant"}, {0.2f, "Souffrant"}, {0.3f, "Entaill\xe9"},
		     {0.94f, "Pantelant"}, {0.95f, "Indemne"}, {1.0f, "Indemne"}};
	for (const Case &c : cases)
		EXPECT_STREQ(c.word, health_levels[health_level_of(c.ratio)].word) << c.ratio;
	float colour[4];
	health_colour(1.0f, 1.0f, 0.5f, colour);
	EXPECT_FLOAT_EQ(0.0f, colour[0]);
	EXPECT_FLOAT_EQ(1.0f, colour[1]);
	EXPECT_FLOAT_EQ(0.5f, colour[3]);
	health_colour(0.0f, 0.5f, 1.0f, colour);
	EXPECT_FLOAT_EQ(0.5f, colour[0]);
	EXPECT_FLOAT_EQ(0.0f, colour[1]);
}

TEST(Banner, InvalidLevelFromTheServerIsCorrected)
{
	actor a{};
	a.cur_health = 9;
	EXPECT_FLOAT_EQ(1.0f, actor_health_ratio(&a));
	EXPECT_EQ(6, a.cur_health);
	a.cur_health = 2;
	EXPECT_FLOAT_EQ(0.15f, actor_health_ratio(&a));
	a.max_health = 200;
	a.cur_health = 50;
	EXPECT_FLOAT_EQ(0.25f, actor_health_ratio(&a));
}

TEST(Banner, BubbleTextSplitsIntoThreeLines)
{
	std::string sixty(60, 'a');
	std::string words;
	for (int i = 0; i < 30; i++)
		words += "mot" + std::to_string(i) + " ";
	struct Case {
		std::string text;
		std::vector<std::string> lines;
	} cases[] = {
		{sixty, {sixty}},
		{sixty + "b", {sixty, "b"}},
		{sixty + " suite", {sixty, "suite"}},
		{std::string(200, 'x'), {std::string(60, 'x'), std::string(60, 'x'), std::string(60, 'x')}},
		{"court", {"court"}},
	};
	char lines[3][BUBBLE_LINE_LENGTH + 1];
	for (const Case &c : cases) {
		int n = split_bubble_text(c.text.c_str(), lines);
		ASSERT_EQ(c.lines.size(), static_cast<size_t>(n)) << c.text;
		for (int i = 0; i < n; i++)
			EXPECT_EQ(c.lines[i], lines[i]);
	}
	int n = split_bubble_text(words.c_str(), lines);
	EXPECT_EQ(3, n);
	for (int i = 0; i < n; i++)
		EXPECT_LE(strlen(lines[i]), 60u);
	for (int i = 0; i < 2; i++)
		EXPECT_NE(' ', lines[i][strlen(lines[i]) - 1]); // broken at a space
	EXPECT_EQ(0, split_bubble_text("", lines));
}

TEST(Banner, FloatingNumberBouncesToRest)
{
	EXPECT_FLOAT_EQ(50.0f, floating_number_rise(0));
	for (int t : {500, 950, 1355, 1720})
		EXPECT_NEAR(0.0f, floating_number_rise(t), 1e-3) << t;
	EXPECT_GT(floating_number_rise(700), 0.0f);
}

} // namespace
