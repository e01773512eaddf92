// The GL frame services of misc on Mesa's software renderer under Xvfb:
// numbered PNG screenshots checked with ImageMagick, the PNG writer, the
// mouse ray, and the outline shapes captured in GL feedback mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "base/misc.h"
#include "render/misc_gl.h"
#include "world/mouse_ray.h"
#include "chat/chat_history.h"
#include "client/events.h"
#include "client/main.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "io/qvpathwrapper.h"
#include "render/font_fixture.h"
#include "render/gl_init.h"
#include "world/scene.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace
{

const int width = 202; // rows of 606 bytes: the pack alignment matters
const int height = 120;

// Fixture that opens one window per suite and gives each test a fresh chat history, a pixel-exact
// projection and no screenshot folder.
class MiscGl : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvtest::open_gl_window(width, height));
		qvtest::use_temporary_home();
		init_translatables();
		// The tested code reads the window size from these globals, so they must match the window
		// just opened.
		window_width = width;
		window_height = height;
	}
	static void TearDownTestSuite() { trtest::release_all(); }

	void SetUp() override
	{
		init_chat_history();
		// Shapes are shifted by these globals; a value left by one test would move the next test's
		// vertices.
		gx_adjust = gy_adjust = 0;
		glViewport(0, 0, width, height);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		// Bottom is height and top is 0, so one unit is one pixel and y grows downwards, as in the
		// interface code.
		glOrtho(0, width, height, 0, -1, 1);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glDisable(GL_TEXTURE_2D);
		folder = std::string(get_path_config()) + "screenshots";
		// Numbering looks for files already there, so leftovers would change the number a test
		// expects.
		qvtest::run("rm -rf '" + folder + "'");
	}
	void TearDown() override
	{
		free_chat_history();
		// glGetError also clears the error, so a failure is charged to the test that caused it.
		EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
	}

	// Numbers are padded to three digits: 2 gives qvscreen002.png.
	std::string shot(int number) const
	{
		char name[32];
		safe_snprintf(name, sizeof(name), "/qvscreen%03d.png", number);
		return folder + name;
	}
	// An empty file is enough to occupy a number. The folder is made here because SetUp removes
	// it.
	void touch(const std::string &path) const
	{
		qvtest::make_dirs(folder);
		qvtest::write_file(path, "");
	}
	// A frame worth comparing: coloured bands and a gradient quad.
	static void draw_scene()
	{
		glClearColor(0.1f, 0.2f, 0.3f, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glBegin(GL_QUADS);
		glColor3f(1, 0, 0);
		glVertex2i(10, 10);
		glColor3f(0, 1, 0);
		glVertex2i(10, 100);
		glColor3f(0, 0, 1);
		glVertex2i(150, 100);
		glColor3f(1, 1, 1);
		glVertex2i(150, 10);
		glEnd();
	}
	// The frame as ImageMagick's rgb: output, top row first.
	static std::string frame_rgb()
	{
		std::vector<unsigned char> bottom_up(width * height * 3);
		// Rows must be packed without gaps. With an alignment of 4, each 606-byte row would take
		// 608 bytes and glReadPixels would write past the end of the buffer.
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
		std::string rows;
		// GL returns the bottom row first, so the rows are appended from last to first.
		for (int y = height - 1; y >= 0; y--)
			rows.append(reinterpret_cast<const char *>(&bottom_up[y * width * 3]), width * 3);
		return rows;
	}
	static std::string chat_line(int i)
	{
		return chat_history[i].text ? std::string(chat_history[i].text) : std::string();
	}

	std::string folder;
};

TEST_F(MiscGl, screenshot_takes_the_first_free_number)
{
	touch(shot(1));
	touch(shot(3));
	draw_scene();
	take_screenshot();
	ASSERT_TRUE(qvtest::path_exists(shot(2)));
	// Still empty, so the file that already had number 3 was not overwritten.
	EXPECT_EQ("", qvtest::read_file(shot(3)));
	// 0x82 is 130, the colour byte 127 + 3.
	EXPECT_EQ("\x82" + shot(2), chat_line(0)); // green 1 on channel 3
	EXPECT_EQ(3, chat_history[0].channel);

	// Numbers 1 to 4 are now all taken, so the next free one is 5.
	touch(shot(4));
	take_screenshot();
	EXPECT_TRUE(qvtest::path_exists(shot(5)));
}

TEST_F(MiscGl, screenshot_is_a_png_of_the_frame)
{
	draw_scene();
	std::string expected = frame_rgb();
	// frame_rgb leaves the alignment at 1, which would hide a row-size mistake: at 4, rows are
	// padded from 606 to 608 bytes.
	glPixelStorei(GL_PACK_ALIGNMENT, 4); // the writer sizes rows for it
	take_screenshot();
	const std::string path = shot(1);
	ASSERT_TRUE(qvtest::path_exists(path));
	EXPECT_EQ("PNG 202x120 8\n", qvtest::run_output("identify -format '%m %wx%h %z\\n' '" + path + "'"));
	std::string pixels = qvtest::run_output("convert '" + path + "' -depth 8 rgb:-");
	ASSERT_EQ(expected.size(), pixels.size());
	// Compared inside EXPECT_TRUE so that a failure does not print 72720 bytes of pixels.
	EXPECT_TRUE(expected == pixels);
}

TEST_F(MiscGl, after_999_screenshots_the_last_name_is_used_again)
{
	for (int i = 1; i <= 999; i++)
		touch(shot(i));
	draw_scene();
	take_screenshot();
	// The second shot shows that the unnumbered name is written again rather than refused. Each
	// shot adds two chat lines, the warning and then the path, which gives the four lines checked
	// below.
	take_screenshot();
	const std::string last = folder + "/qvscreen.png";
	EXPECT_EQ("PNG\n", qvtest::run_output("identify -format '%m\\n' '" + last + "'"));
	EXPECT_EQ(std::string("\x86") + max_screenshots_warning_str, chat_line(0)); // red 2
	EXPECT_EQ("\x82" + last, chat_line(1));
	EXPECT_EQ(chat_line(0), chat_line(2));
	EXPECT_EQ(chat_line(1), chat_line(3));
}

TEST_F(MiscGl, surfaces_with_an_alpha_mask_are_written_with_alpha)
{
	// On a little-endian machine these masks put the bytes in memory as red, green, blue, alpha,
	// the order of the array below.
	SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 32, 0x000000ff, 0x0000ff00, 0x00ff0000,
						    0xff000000);
	ASSERT_NE(nullptr, surface);
	const unsigned char pixels[2][12] = {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0},
					     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
	for (int y = 0; y < 2; y++)
		memcpy(static_cast<unsigned char *>(surface->pixels) + y * surface->pitch, pixels[y], 12);
	qvtest::TempDir dir;
	const std::string path = dir.file("alpha.png");
	EXPECT_EQ(0, save_surface_png_file(surface, path.c_str()));
	SDL_FreeSurface(surface);
	EXPECT_EQ("3x2 srgba\n", qvtest::run_output("identify -format '%wx%h %[channels]\\n' '" + path + "'"));
	std::string rgba = qvtest::run_output("convert '" + path + "' -depth 8 rgba:-");
	// Getting 1, 2, 3 back beside an alpha of 4 shows that colours are stored without being
	// multiplied by alpha.
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(pixels), 24), rgba);
}

TEST_F(MiscGl, a_failed_png_write_is_reported)
{
	SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	ASSERT_NE(nullptr, surface);
	// Opening /dev/full succeeds but each write to it fails, as on a full disk.
	FILE *full = fopen("/dev/full", "wb");
	ASSERT_NE(nullptr, full);
	// With buffering, the failure could stay hidden until fclose, after the function has already
	// returned its result.
	setvbuf(full, NULL, _IONBF, 0);
	EXPECT_EQ(-1, save_surface_png(surface, full));
	EXPECT_STREQ("Error writing the PNG file", SDL_GetError());
	fclose(full);
	EXPECT_EQ(-1, save_surface_png_file(surface, "/nonexistent-folder/x.png"));
	SDL_FreeSurface(surface);
}

TEST_F(MiscGl, mouse_ray_runs_from_the_near_to_the_far_plane_under_the_mouse)
{
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// The near plane is at 1 and the far plane at 11, so the ray through the centre starts at z =
	// -1, points along -z and is 10 long.
	glFrustum(-1, 1, -1, 1, 1, 11);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	mouse_x = width / 2;
	mouse_y = height / 2;
	picking_ray ray = {};
	compute_mouse_ray(&ray);
	EXPECT_NEAR(0.0f, ray.origin_x, 1e-4);
	EXPECT_NEAR(0.0f, ray.origin_y, 1e-4);
	EXPECT_NEAR(-1.0f, ray.origin_z, 1e-4);
	EXPECT_NEAR(0.0f, ray.dir_x, 1e-4);
	EXPECT_NEAR(-1.0f, ray.dir_z, 1e-4);
	EXPECT_NEAR(10.0f, ray.length, 1e-3);

	// The top-left corner: y of the window counts from the top.
	mouse_x = 0;
	mouse_y = 0;
	compute_mouse_ray(&ray);
	// The near plane spans -1 to 1 both ways, so the top-left pixel corner maps to x = -1, y = 1.
	// The direction is still of unit length; the longer path to the far corner shows up in the
	// length instead.
	EXPECT_NEAR(-1.0f, ray.origin_x, 1e-4);
	EXPECT_NEAR(1.0f, ray.origin_y, 1e-4);
	float length = sqrtf(ray.dir_x * ray.dir_x + ray.dir_y * ray.dir_y + ray.dir_z * ray.dir_z);
	EXPECT_NEAR(1.0f, length, 1e-5);

	// Zeroed so that the next check can tell that update_mouse_ray leaves the shared ray untouched
	// while picking is off.
	mouse_ray = {};
	use_ray_picking = 0;
	update_mouse_ray();
	EXPECT_EQ(0.0f, mouse_ray.length);
	use_ray_picking = 1;
	update_mouse_ray();
	EXPECT_NEAR(ray.length, mouse_ray.length, 1e-4);
	use_ray_picking = 0;
}

// Vertices the shapes send, caught in feedback mode (window coordinates,
// y from the top).
struct point {
	float x, y;
};

// Adds feedback capture to the fixture: GL returns the transformed primitives as numbers instead
// of drawing them. capture() is for helpers that send bare vertices and need a glBegin around
// them; capture_all() is for shapes that open their own primitives.
class Shapes : public MiscGl
{
protected:
	// The vertices of the batch mode's primitives, in order.
	template <typename Draw>
	std::vector<std::vector<point>> capture(GLenum mode, Draw draw)
	{
		std::vector<GLfloat> buffer(16384);
		// The buffer has to be set before entering feedback mode; GL refuses the call once inside
		// it.
		glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
		glRenderMode(GL_FEEDBACK);
		glBegin(mode);
		draw();
		glEnd();
		// Leaving feedback mode returns the number of values written, or a negative number if the
		// buffer was too small. In that case primitives() returns nothing and the size checks
		// fail.
		int values = glRenderMode(GL_RENDER);
		return primitives(buffer, values);
	}
	template <typename Draw>
	std::vector<std::vector<point>> capture_all(Draw draw)
	{
		std::vector<GLfloat> buffer(16384);
		glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
		glRenderMode(GL_FEEDBACK);
		draw();
		int values = glRenderMode(GL_RENDER);
		return primitives(buffer, values);
	}
	// Walks the stream of tokens: a point carries one vertex, a line two, and a polygon gives its
	// own count first. Each vertex is two floats in GL_2D, and y is flipped to count from the top.
	static std::vector<std::vector<point>> primitives(const std::vector<GLfloat> &buffer, int values)
	{
		std::vector<std::vector<point>> result;
		for (int i = 0; i < values;) {
			int token = static_cast<int>(buffer[i++]);
			int count = 0;
			if (token == GL_POINT_TOKEN)
				count = 1;
			else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
				count = 2;
			else if (token == GL_POLYGON_TOKEN)
				count = static_cast<int>(buffer[i++]);
			else if (token == GL_PASS_THROUGH_TOKEN)
				i++;
			std::vector<point> vertices;
			for (int k = 0; k < count; k++, i += 2)
				vertices.push_back({buffer[i], height - buffer[i + 1]});
			if (count)
				result.push_back(vertices);
		}
		return result;
	}
	static std::vector<point> flatten(const std::vector<std::vector<point>> &primitives)
	{
		std::vector<point> all;
		for (const auto &p : primitives)
			all.insert(all.end(), p.begin(), p.end());
		return all;
	}
	// The line segments' first points: the vertices of a strip or loop.
	static std::vector<point> line_starts(const std::vector<std::vector<point>> &lines)
	{
		std::vector<point> starts;
		for (const auto &line : lines)
			starts.push_back(line[0]);
		return starts;
	}
};

TEST_F(Shapes, an_arc_leaves_out_its_start_and_end_angles)
{
	// The position is the top-left corner of the circle's box, so the centre is 40 + 30, 20 + 30.
	// Steps of 10 strictly between 90 and 270 run from 100 to 260, which is 17 vertices.
	std::vector<point> points = flatten(capture(GL_POINTS, [] { draw_arc_vertices(40, 20, 30, 10, 90, 270); }));
	ASSERT_EQ(17u, points.size());
	const float cx = 70, cy = 50;
	for (int i = 0; i < 17; i++) {
		double a = (100 + 10 * i) * M_PI / 180;
		EXPECT_NEAR(cx + 30 * cos(a), points[i].x, 1e-3) << i;
		// Angles run anticlockwise on the screen; the minus is there because y grows downwards.
		EXPECT_NEAR(cy - 30 * sin(a), points[i].y, 1e-3) << i;
	}

	// A negative step walks backwards with the same count. A step past the end, a step of zero or
	// equal angles send nothing, and a zero radius collapses to a single vertex.
	const struct {
		int radius, step, start, end;
		size_t count;
	} cases[] = {{30, -10, 270, 90, 17}, {30, 10, 0, 360, 35}, {30, 100, 0, 90, 0}, {30, 0, 0, 90, 0},
		     {30, 10, 90, 90, 0}, {0, 10, 90, 270, 1}};
	for (const auto &c : cases) {
		size_t count = flatten(capture(GL_POINTS, [&] {
				       draw_arc_vertices(40, 20, c.radius, c.step, c.start, c.end);
			       })).size();
		EXPECT_EQ(c.count, count) << c.radius << " " << c.step << " " << c.start << " " << c.end;
	}
}

TEST_F(Shapes, arcs_follow_the_position_adjustment)
{
	gx_adjust = 2;
	gy_adjust = -1;
	// With radius 0 the one vertex is the position itself, so 40 + 2 and 20 - 1 show the shift
	// directly.
	std::vector<point> points = flatten(capture(GL_POINTS, [] { draw_arc_vertices(40, 20, 0, 10, 0, 90); }));
	ASSERT_EQ(1u, points.size());
	EXPECT_FLOAT_EQ(42.0f, points[0].x);
	EXPECT_FLOAT_EQ(19.0f, points[0].y);
	points = flatten(capture(GL_POINTS, [] { draw_circle_vertices(40, 20, 10, 90); }));
	// Steps of 90 leave out the start of the circle, so the vertices are at 90, 180 and 270
	// degrees.
	ASSERT_EQ(3u, points.size());
	EXPECT_NEAR(52.0f, points[0].x, 1e-3); // 90 degrees: the top of the circle
	EXPECT_NEAR(19.0f, points[0].y, 1e-3);
}

TEST_F(Shapes, a_rounded_button_is_a_pill_around_its_label)
{
	fonttest::install_font(0, 12);
	// Catches the label's quads while the feedback buffer catches the outline; it has to exist
	// before the button is drawn.
	fonttest::Recorder label;
	auto lines = capture_all([] { draw_rounded_button("ok", 1.0f, 20, 10, 60, 1, 1, 1, 1, 0, 0, 0, 0, 0); });
	std::vector<point> loop = line_starts(lines);
	ASSERT_EQ(34u, loop.size()); // two half circles of 17 vertices
	float left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
	for (const point &p : loop) {
		left = std::min(left, p.x);
		right = std::max(right, p.x);
		top = std::min(top, p.y);
		bottom = std::max(bottom, p.y);
	}
	// The button is 30 high, so each end adds 15 to the 60 in the middle. The tolerance is needed
	// because the arcs omit their end angles: the highest vertex is about 0.23 below the true top.
	EXPECT_NEAR(20.0f, left, 0.5);
	EXPECT_NEAR(20 + 60 + 30, right, 0.5);
	EXPECT_NEAR(10.0f, top, 0.5);
	EXPECT_NEAR(10 + 30, bottom, 0.5);
	// "ok" is 22 pixels wide: centred in the 60 between the half circles.
	ASSERT_EQ(2u, label.quads.size());
	// 35 is where the middle part begins, and centring adds 19, so with the 2 taken off the first
	// letter starts at 52.
	EXPECT_FLOAT_EQ(20 + 15 + (60 - 22) / 2 - 2, label.quads[0].corners[0].x);
	EXPECT_FLOAT_EQ(10 + 7, label.quads[0].corners[0].y);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
	// Drawing leaves texturing enabled, so it is switched off before the next capture.
	glDisable(GL_TEXTURE_2D);

	auto filled = capture_all([] { draw_rounded_button(nullptr, 1.0f, 20, 10, 60, 1, 1, 1, 1, 1, 0, 0, 1, 1); });
	EXPECT_GT(filled.size(), 34u); // the loop's lines and the fill
	glDisable(GL_TEXTURE_2D);
	cleanup_fonts();
}

TEST_F(Shapes, a_box_breaks_its_top_edge_for_the_title)
{
	fonttest::install_font(0, 12);
	fonttest::Recorder title;
	// "Title" is 60 wide, 40 at the small size: gap (150 - 10 - 40) / 2.
	auto strip = capture_all([] { draw_box_with_title("Title", 20, 30, 150, 60, 0); });
	// The strip starts at the left end of the gap, runs round the box and stops at the right end.
	// The gap goes from 20 + 50 = 70 to 170 - 50 = 120.
	std::vector<point> vertices = line_starts(strip);
	// An open strip of six vertices has five lines, so the end of the last line is added by hand.
	vertices.push_back(strip.back()[1]);
	const point expected[] = {{70, 30}, {20, 30}, {20, 90}, {170, 90}, {170, 30}, {120, 30}};
	ASSERT_EQ(6u, vertices.size());
	for (int i = 0; i < 6; i++) {
		EXPECT_FLOAT_EQ(expected[i].x, vertices[i].x) << i;
		EXPECT_FLOAT_EQ(expected[i].y, vertices[i].y) << i;
	}
	ASSERT_EQ(5u, title.quads.size());
	EXPECT_FLOAT_EQ(20 + 50 + 5 - 1, title.quads[0].corners[0].x);
	EXPECT_FLOAT_EQ(30 - 6, title.quads[0].corners[0].y);
	glDisable(GL_TEXTURE_2D);

	// Without a title: a closed rectangle.
	auto loop = capture_all([] { draw_box_with_title(nullptr, 20, 30, 150, 60, 0); });
	// Four lines for four corners means the top edge is unbroken and the outline closes on itself.
	ASSERT_EQ(4u, loop.size());
	const point corners[] = {{20, 30}, {20, 90}, {170, 90}, {170, 30}};
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(corners[i].x, loop[i][0].x) << i;
		EXPECT_FLOAT_EQ(corners[i].y, loop[i][0].y) << i;
	}
	glDisable(GL_TEXTURE_2D);
	cleanup_fonts();
}

} // namespace
