// Small file services: opening a stdio file or a gzip stream with the
// failure logged, testing for a file in its ".gz" or plain form, a temporary
// file that goes away when closed, and a bounded case-insensitive comparison
// of part of a text. The ".gz" form of a name is always tried first. No
// shared state: any thread may call them.
//
// The client also has the services that work on the GL frame: numbered PNG
// screenshots in "<per-server folder>screenshots/", PNG writing of a
// surface, the mouse picking ray, and the outline shapes (arcs, pill
// buttons, titled boxes) of the interface. Those belong to the main thread,
// which owns the GL context.
#ifndef QV_BASE_MISC_H
#define QV_BASE_MISC_H

#include <cstdio>
#include <zlib.h>

// file_exists of path + ".gz", then of path (1, 0 or -1).
int gzfile_exists(const char *path);
// fopen that logs a failure.
FILE *my_fopen(const char *path, const char *mode);
// gzopen of path + ".gz", else of path; a failure is logged.
gzFile my_gzopen(const char *path, const char *mode);
// A new binary read-write file that is deleted when closed, or null.
FILE *open_temp_file();
// Compares `count` bytes of text (of length len) at offset, a negative
// offset counting from the end, with other, ignoring ASCII case: 0 when
// equal, the difference otherwise; -1 also when the range lies outside text.
int substring_compare(const char *text, int len, int offset, const char *other, int count);

#ifndef MAP_EDITOR
#include <SDL/SDL.h>

struct picking_ray;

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

// Recomputes mouse_ray (world/scene.h) when the selection picks by ray.
void update_mouse_ray();
void compute_mouse_ray(picking_ray *ray);
// The same ray through those matrices and viewport (OpenGL's order); 0 and
// the ray unchanged when they cannot be inverted.
int compute_mouse_ray_in(const double modelview[16], const double projection[16], const int viewport[4],
			 picking_ray *ray);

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
