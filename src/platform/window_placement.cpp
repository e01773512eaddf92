/*
 * Finds a display, reads the usable area from the root window and clamps the caller's size to it.
 * When SDL already has a window, that window is moved and its frame is subtracted as well. One
 * x_connection object spans the whole call, because it holds SDL's display lock or owns the
 * connection the other functions use.
 */
#include "platform/window_placement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

namespace
{

struct work_area {
	int x, y, width, height;
};

// The X display and window of the SDL window when there is one, else a
// connection of our own to $DISPLAY.
class x_connection
{
public:
	x_connection()
	{
		SDL_SysWMinfo info;
		// SDL_GetWMInfo needs the caller's version filled in first, and fails if it does not suit
		// the library.
		SDL_VERSION(&info.version);
		if (SDL_GetVideoSurface() && SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11) {
			display_ = info.info.x11.display;
			window_ = info.info.x11.wmwindow;
			unlock_ = info.info.x11.unlock_func;
			// Held until the destructor, so the X calls made on SDL's display meanwhile do not mix
			// with SDL's own.
			info.info.x11.lock_func();
			return;
		}
		display_ = XOpenDisplay(NULL);
		own_display_ = display_ != NULL;
	}
	~x_connection()
	{
		// After a failed XOpenDisplay neither branch applies, and there is nothing to release.
		if (own_display_)
			XCloseDisplay(display_);
		else if (unlock_)
			unlock_();
	}
	x_connection(const x_connection &) = delete;
	x_connection &operator=(const x_connection &) = delete;

	Display *display() const { return display_; }
	Window window() const { return window_; }

private:
	Display *display_ = NULL;
	Window window_ = 0;
	bool own_display_ = false;
	void (*unlock_)() = NULL;
};

// Reads `count` 32-bit cardinals of a window property; false when missing.
bool read_cardinals(Display *display, Window window, const char *name, long *values, unsigned long count)
{
	// True asks for an existing atom only: a name that no client has registered gives None, and
	// the property counts as missing.
	Atom property = XInternAtom(display, name, True);
	if (property == None)
		return false;
	Atom type;
	int format;
	unsigned long items, bytes_after;
	unsigned char *data = NULL;
	if (XGetWindowProperty(display, window, property, 0, count, False, XA_CARDINAL, &type, &format, &items,
			       &bytes_after, &data) != Success)
		return false;
	bool found = data && format == 32 && items >= count;
	if (found) {
		// Xlib hands out 32-bit items as an array of long, even where long has 64 bits, so the
		// data must not be read as int.
		const long *cardinals = reinterpret_cast<const long *>(data);
		for (unsigned long i = 0; i < count; i++)
			values[i] = cardinals[i];
	}
	if (data)
		XFree(data);
	return found;
}

work_area get_work_area(Display *display)
{
	int screen = DefaultScreen(display);
	work_area area = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
	long desktop[4];
	// A missing or empty work area leaves the full screen size in force.
	if (read_cardinals(display, RootWindow(display, screen), "_NET_WORKAREA", desktop, 4) && desktop[2] > 0 &&
	    desktop[3] > 0) {
		area.x = static_cast<int>(desktop[0]);
		area.y = static_cast<int>(desktop[1]);
		area.width = static_cast<int>(desktop[2]);
		area.height = static_cast<int>(desktop[3]);
	}
	return area;
}

void keep_window_in_area(Display *display, Window window, const work_area &area)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes))
		return;
	int x, y;
	Window child;
	// The attributes give a position relative to the parent, which may be the window manager's
	// frame; this gives the one on the root window.
	XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
	// How far the right edge passes the area's: a window 300 wide at x 1800 in an area from 0 to
	// 1920 has an excess of 180 and moves to 1620.
	int excess_x = x + attributes.width - (area.x + area.width);
	int excess_y = y + attributes.height - (area.y + area.height);
	if (excess_x <= 0 && excess_y <= 0)
		return;
	// A negative excess is free room; left in, it would push the window right when only its height
	// is too large.
	if (excess_x < 0)
		excess_x = 0;
	if (excess_y < 0)
		excess_y = 0;
	XMoveWindow(display, window, x - excess_x, y - excess_y);
	XFlush(display);
}

} // namespace

void fit_window_to_work_area(int *width, int *height)
{
	x_connection x;
	if (!x.display())
		return;
	work_area area = get_work_area(x.display());
	if (*width > area.width)
		*width = area.width;
	if (*height > area.height)
		*height = area.height;
	if (!x.window())
		return;
	keep_window_in_area(x.display(), x.window(), area);
	// left, right, top, bottom
	long frame[4];
	// Subtracted after the clamp, so that window and frame fit together: 1920 x 1080 with a frame
	// of 1, 1, 24, 1 becomes 1918 x 1055.
	if (read_cardinals(x.display(), x.window(), "_NET_FRAME_EXTENTS", frame, 4)) {
		*width -= static_cast<int>(frame[0] + frame[1]);
		*height -= static_cast<int>(frame[2] + frame[3]);
	}
}
