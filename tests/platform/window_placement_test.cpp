// Under Xvfb there is no window manager: the work area is the whole screen
// and windows have no frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/window_placement.h"
#include "support/sdl_video.h"

namespace
{

class WorkArea : public ::testing::Test
{
protected:
	// The expected screen size is read over a separate X connection, not through the function
	// under test. That connection is closed before the test body starts.
	void SetUp() override
	{
		ASSERT_EQ(0, qvtest::start_sdl_video()) << SDL_GetError();
		Display *display = XOpenDisplay(NULL);
		ASSERT_NE(nullptr, display);
		screen_width = DisplayWidth(display, DefaultScreen(display));
		screen_height = DisplayHeight(display, DefaultScreen(display));
		XCloseDisplay(display);
	}
	void TearDown() override { qvtest::stop_sdl_video(); }

	// The SDL window's position on the screen.
	void window_position(int *x, int *y)
	{
		SDL_SysWMinfo info;
		// SDL_GetWMInfo needs the version filled in beforehand; it answers 1 only on success.
		SDL_VERSION(&info.version);
		ASSERT_GT(SDL_GetWMInfo(&info), 0);
		Display *display = info.info.x11.display;
		// SDL shares this display connection, so Xlib calls on it go between lock_func and
		// unlock_func.
		info.info.x11.lock_func();
		XSync(display, False);
		Window child;
		XTranslateCoordinates(display, info.info.x11.wmwindow, DefaultRootWindow(display), 0, 0, x, y, &child);
		info.info.x11.unlock_func();
	}
	void move_window(int x, int y)
	{
		SDL_SysWMinfo info;
		SDL_VERSION(&info.version);
		ASSERT_GT(SDL_GetWMInfo(&info), 0);
		info.info.x11.lock_func();
		XMoveWindow(info.info.x11.display, info.info.x11.wmwindow, x, y);
		// XMoveWindow only queues the request; XSync waits until the server has handled it, so the
		// next step meets the moved window.
		XSync(info.info.x11.display, False);
		info.info.x11.unlock_func();
	}

	int screen_width = 0;
	int screen_height = 0;
};

TEST_F(WorkArea, SizeIsClampedToTheScreen)
{
	int width = screen_width + 500, height = screen_height + 1;
	fit_window_to_work_area(&width, &height);
	EXPECT_EQ(screen_width, width);
	EXPECT_EQ(screen_height, height);

	width = 300;
	height = 200;
	fit_window_to_work_area(&width, &height);
	EXPECT_EQ(300, width);
	EXPECT_EQ(200, height);
}

TEST_F(WorkArea, WindowPastTheEdgesIsMovedBackInside)
{
	ASSERT_NE(nullptr, SDL_SetVideoMode(400, 300, 0, SDL_OPENGL)) << SDL_GetError();
	// On a 1024 by 768 screen this puts the corner at 924,718, leaving 300 columns and 250 rows
	// outside. The expected corner is then 624,468, with the size unchanged.
	move_window(screen_width - 100, screen_height - 50);

	int width = 400, height = 300;
	fit_window_to_work_area(&width, &height);

	// If window_position stops early at its assertion, the -1 values remain and the checks below
	// fail.
	int x = -1, y = -1;
	window_position(&x, &y);
	EXPECT_EQ(screen_width - 400, x);
	EXPECT_EQ(screen_height - 300, y);
	EXPECT_EQ(400, width);
	EXPECT_EQ(300, height);
}

TEST_F(WorkArea, WindowInsideStaysWhereItIs)
{
	ASSERT_NE(nullptr, SDL_SetVideoMode(200, 100, 0, SDL_OPENGL)) << SDL_GetError();
	move_window(10, 20);
	int width = 200, height = 100;
	fit_window_to_work_area(&width, &height);
	int x = -1, y = -1;
	window_position(&x, &y);
	EXPECT_EQ(10, x);
	EXPECT_EQ(20, y);
}

TEST(NoDisplay, SizeIsLeftAsItIs)
{
	const char *display = getenv("DISPLAY");
	// Copied before unsetenv, since the pointer from getenv need not stay valid once the
	// environment changes.
	std::string saved = display ? display : "";
	unsetenv("DISPLAY");
	int width = 5000, height = 4000;
	fit_window_to_work_area(&width, &height);
	if (display)
		setenv("DISPLAY", saved.c_str(), 1);
	EXPECT_EQ(5000, width);
	EXPECT_EQ(4000, height);
}

} // namespace
