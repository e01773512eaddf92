// The 2D mode every window is drawn in, and the textured-quad helpers, on
// Mesa's software renderer: pixel coordinates from the top-left corner, the
// 3D viewport beside the HUD bars afterwards, a texture over the whole
// client window the right way up.
#include "gui/window_fixture.h"

namespace
{

using wintest::frame;
using wintest::Gui;

TEST_F(Gui, TwoDModeCountsPixelsFromTheTopLeftAndLeavingRestoresTheViewport)
{
	glViewport(0, 0, 10, 10);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	Enter2DMode();
	glDisable(GL_TEXTURE_2D);
	glColor3f(1, 0, 0);
	glBegin(GL_QUADS);
	glVertex2i(10, 20);
	glVertex2i(30, 20);
	glVertex2i(30, 40);
	glVertex2i(10, 40);
	glEnd();
	Leave2DMode();
	frame f = wintest::read_frame();
	EXPECT_TRUE(f.is(10, 20, 255, 0, 0)) << f.describe(10, 20);
	EXPECT_TRUE(f.is(29, 39, 255, 0, 0)) << f.describe(29, 39);
	EXPECT_TRUE(f.is(30, 40, 0, 0, 0)) << f.describe(30, 40);
	EXPECT_TRUE(f.is(9, 20, 0, 0, 0)) << f.describe(9, 20);

	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(0, viewport[0]);
	EXPECT_EQ(hud_bottom_height, viewport[1]);
	EXPECT_EQ(wintest::screen_width - hud_width, viewport[2]);
	EXPECT_EQ(wintest::screen_height - hud_bottom_height, viewport[3]);
	EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(Gui, AFullScreenTextureLiesTheRightWayUp)
{
	// Top half red, bottom half blue, drawn over the whole window.
	qvtest::TempDir dir;
	SDL_Surface *pic = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	ASSERT_NE(nullptr, pic);
	for (int y = 0; y < 64; y++)
		for (int x = 0; x < 64; x++) {
			unsigned char *p = static_cast<unsigned char *>(pic->pixels) + y * pic->pitch + x * 3;
			p[0] = y < 32 ? 255 : 0;
			p[1] = 0;
			p[2] = y < 32 ? 0 : 255;
		}
	ASSERT_EQ(0, save_surface_png_file(pic, dir.file("halves.png").c_str()));
	SDL_FreeSurface(pic);
	char saved[sizeof(datadir)];
	safe_strncpy(saved, datadir, sizeof(saved));
	set_datadir((dir.path() + "/").c_str());
	int texture = load_texture_cached("halves.png", TEXTURE_INTERFACE);

	Enter2DMode();
	glEnable(GL_TEXTURE_2D);
	draw_fullscreen_texture(texture);
	Leave2DMode();
	set_datadir(saved);
	frame f = wintest::read_frame();
	EXPECT_TRUE(f.is(5, 5, 255, 0, 0)) << f.describe(5, 5);
	EXPECT_TRUE(f.is(wintest::screen_width - 5, wintest::screen_height - 5, 0, 0, 255))
		<< f.describe(wintest::screen_width - 5, wintest::screen_height - 5);
}

} // namespace
