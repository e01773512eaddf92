// The client's services on the GL frame: numbered PNG screenshots in
// "<per-server folder>screenshots/", PNG writing of a surface, and the
// outline shapes (arcs, pill buttons, titled boxes) of the interface. Main
// thread, which owns the GL context.
#ifndef QV_RENDER_MISC_GL_H
#define QV_RENDER_MISC_GL_H

#ifndef MAP_EDITOR
#include <cstdio>

#include <SDL/SDL.h>

// Options: fine adjustment of the interface's text and line positions, in
// pixels.
extern int gx_adjust;
extern int gy_adjust;

// Saves the frame as the next free "qvscreen%03d.png" (1 to 999, then
// "qvscreen.png" again and again) and prints its path in the chat.
void take_screenshot();
// Writes a surface whose bytes are in R, G, B (and A, when it has an alpha
// mask) order as an 8-bit PNG; 0, or -1 with SDL's error text set.
int save_surface_png(SDL_Surface *surface, FILE *stream);
int save_surface_png_file(SDL_Surface *surface, const char *path);

// Emits into the open line or polygon batch the vertices of the arc around
// (x + radius, y + radius) at start + step, start + 2 step, ... strictly
// before end (degrees, y downwards); a radius of 0 emits (x, y) alone.
void draw_arc_vertices(int x, int y, int radius, int step, int start, int end);
void draw_circle_vertices(int x, int y, int radius, int step);
// A pill from (x, y) to (x + width + 2 r, y + 2 r), r = lines x 15 x zoom,
// outlined in r, g, b (unless r < 0), filled in the fill colour when
// filled, with the label (may be null) centred.
void draw_rounded_button(const char *label, float zoom, int x, int y, int width, int lines, float r, float g,
			 float b, int filled, float fill_r, float fill_g, float fill_b, float fill_a);
// A box outline whose top edge is broken by the title (may be null).
void draw_box_with_title(const char *title, int x, int y, int width, int height, int radius);
#endif

#endif
