// The GL frame services (render/misc_gl.h).
#include "render/misc_gl.h"

#ifndef MAP_EDITOR

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/console_sink.h"
#include "base/misc.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"
#include "render/gl_init.h"

// Options.
int gx_adjust = 0;
int gy_adjust = 0;

namespace
{

const int max_screenshots = 999;
const uint8_t screenshot_channel = 3;
const uint8_t path_color = 3;    // green 1
const uint8_t warning_color = 7; // red 2
// Radians in one degree: the arc functions take whole degrees, while sin and cos expect radians.
const double degrees = 3.14159265358979323846 / 180.0;

// Why the folder or a file cannot be used; logged with the path.
bool status_failed(const char *path, bool *exists)
{
	struct stat status;
	if (stat(path, &status) == 0) {
		*exists = true;
		return false;
	}
	*exists = false;
	// A missing path is a normal answer, with *exists false. Only other errors, such as a folder
	// that may not be searched, are logged and returned as a failure.
	if (errno == ENOENT)
		return false;
	LOG_ERROR("Error when checking file or directory %s (error code %d)\n", path, errno);
	return true;
}

// The next free screenshot file in the folder; false after a logged error.
bool next_screenshot_path(const char *folder, char *path, size_t size)
{
	// Takes the lowest unused number from 001 to 999, so a gap left by a deleted file is filled
	// first.
	for (int i = 1; i <= max_screenshots; i++) {
		// A length of size or more means that the path was cut; testing the cut name could hit a
		// different file.
		if (safe_snprintf(path, size, "%s/qvscreen%03d.png", folder, i) >= static_cast<int>(size)) {
			LOG_ERROR("Error when checking file or directory %s (error code %d)\n", path, ENAMETOOLONG);
			return false;
		}
		bool exists;
		if (status_failed(path, &exists))
			return false;
		if (!exists)
			return true;
	}
	// With all 999 names taken the unnumbered file is used without an existence test, so each
	// further screenshot overwrites the previous one.
	print_to_console(warning_color, screenshot_channel, max_screenshots_warning_str, -1);
	safe_snprintf(path, size, "%s/qvscreen.png", folder);
	return true;
}

bool make_screenshot_folder(char *folder, size_t size)
{
	// No separator is added before "screenshots": the configuration path has to end with its own.
	if (safe_snprintf(folder, size, "%sscreenshots", get_path_config()) >= static_cast<int>(size)) {
		LOG_ERROR("Unable to create directory \"%s\"\n", folder);
		return false;
	}
	bool exists;
	if (status_failed(folder, &exists))
		return false;
	// mkdir creates only the last level, so the configuration folder must exist already.
	if (!exists && mkdir(folder, 0755) != 0) {
		LOG_ERROR("Unable to create directory \"%s\"\n", folder);
		return false;
	}
	return true;
}

// The frame, top row first, as a 24-bit surface with red in the lowest byte.
SDL_Surface *read_frame(int width, int height)
{
	GLint alignment = 4;
	glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
	if (alignment < 1)
		alignment = 1;
	// OpenGL pads each row to the pack alignment. For a width of 1366 and an alignment of 4, 4098
	// bytes become 4100; a buffer sized without the padding would be overrun by glReadPixels.
	size_t stride = (static_cast<size_t>(width) * 3 + alignment - 1) / alignment * alignment;
	unsigned char *pixels = static_cast<unsigned char *>(malloc(stride * height));
	if (!pixels) {
		LOG_ERROR("Can't allocate %d bytes for a screenshot", static_cast<int>(stride * height));
		return NULL;
	}
	glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
	SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	if (surface) {
		// OpenGL delivers the bottom row first, so row 0 of the surface comes from the last row of
		// the buffer. Rows are copied one by one because the surface's pitch may differ from
		// stride.
		for (int row = 0; row < height; row++) {
			memcpy(static_cast<unsigned char *>(surface->pixels) + row * surface->pitch,
			       pixels + (height - 1 - row) * stride, static_cast<size_t>(width) * 3);
		}
	} else {
		LOG_ERROR("Can't create a surface for a screenshot: %s", SDL_GetError());
	}
	free(pixels);
	return surface;
}

// libpng requires that an error handler does not return. The jump lands in the setjmp branch of
// save_surface_png, which cleans up; a short write in png_write_callback arrives here too, through
// png_error.
void png_error_callback(png_structp png, png_const_charp message)
{
	LOG_ERROR("libpng: %s\n", message);
	png_longjmp(png, 1);
}

void png_warning_callback(png_structp, png_const_charp message)
{
	LOG_WARNING("libpng: %s\n", message);
}

void png_write_callback(png_structp png, png_bytep data, png_size_t length)
{
	FILE *stream = static_cast<FILE *>(png_get_io_ptr(png));
	// A short write is an error: the file would be cut.
	if (fwrite(data, 1, length, stream) != length)
		png_error(png, "write failed");
}

// Nothing is flushed here; the last buffered bytes go out when the stream is closed, which is why
// the callers in this file check fclose.
void png_flush_callback(png_structp)
{
}

// Angles run counterclockwise from the right: 0 is the rightmost point and 90 the top. The sine is
// subtracted because y grows downwards.
void arc_vertex(float cx, float cy, int radius, int angle)
{
	glVertex2f(cx + static_cast<float>(radius * cos(angle * degrees)),
		   cy - static_cast<float>(radius * sin(angle * degrees)));
}

// The arc's vertices; the angles strictly between start and end.
void arc_vertices(float cx, float cy, int radius, int step, int start, int end)
{
	// Both ends are left out: 90 to 180 in steps of 5 gives the 17 angles from 95 to 175. The sign
	// of step must match the direction from start to end, and a step of 0 emits nothing instead of
	// looping forever.
	if (step > 0) {
		for (int a = start + step; a < end; a += step)
			arc_vertex(cx, cy, radius, a);
	} else if (step < 0) {
		for (int a = start + step; a > end; a += step)
			arc_vertex(cx, cy, radius, a);
	}
}

// The two half circles sit width apart, so the whole shape is width + 2 * radius wide; the
// straight edges come from the primitive joining one arc to the next.
void pill_vertices(int x, int y, int width, int radius)
{
	draw_arc_vertices(x, y, radius, 10, 90, 270);
	draw_arc_vertices(x + width, y, radius, 10, -90, 90);
}

// Goes counterclockwise from the top left corner to the top right one, so the top edge is the only
// side not drawn between arcs. draw_box_with_title relies on this to leave room for the title.
void corner_vertices(int x, int y, int width, int height, int radius)
{
	draw_arc_vertices(x, y, radius, 5, 90, 180);
	draw_arc_vertices(x, y + height - 2 * radius, radius, 5, 180, 270);
	draw_arc_vertices(x + width - 2 * radius, y + height - 2 * radius, radius, 5, 270, 360);
	draw_arc_vertices(x + width - 2 * radius, y, radius, 5, 0, 90);
}

} // namespace

void take_screenshot()
{
	int width = window_width;
	int height = window_height;
	char folder[QV_MAX_PATH];
	char path[QV_MAX_PATH];
	if (!make_screenshot_folder(folder, sizeof(folder)))
		return;
	if (!next_screenshot_path(folder, path, sizeof(path)))
		return;
	print_to_console(path_color, screenshot_channel, path, -1);

	SDL_Surface *surface = read_frame(width, height);
	if (!surface)
		return;
	FILE *file = my_fopen(path, "wb");
	if (file) {
		if (save_surface_png(surface, file) != 0)
			LOG_ERROR("%s: %s", path, SDL_GetError());
		if (fclose(file) != 0)
			LOG_ERROR("Error writing the PNG file %s", path);
	}
	SDL_FreeSurface(surface);
}

// Returns 0, or -1 with the SDL error set. The caller keeps both the surface and the stream, which
// stays open. Rows are passed to libpng as they lie in memory, so pixels must be 8-bit R, G, B,
// followed by A when the surface has an alpha mask.
int save_surface_png(SDL_Surface *surface, FILE *stream)
{
	if (!surface || !stream) {
		SDL_SetError("Error writing the PNG file");
		return -1;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, png_error_callback,
						  png_warning_callback);
	if (!png) {
		SDL_SetError("Couldn't allocate memory for PNG file");
		return -1;
	}
	png_infop info = png_create_info_struct(png);
	if (!info) {
		SDL_SetError("Couldn't create image information for PNG file");
		png_destroy_write_struct(&png, NULL);
		return -1;
	}
	// Volatile: changed after setjmp and read after a longjmp.
	png_bytep *volatile rows = NULL;
	// Any libpng error after this point comes back here with a nonzero value. rows may still be
	// null then, which free accepts.
	if (setjmp(png_jmpbuf(png))) {
		SDL_SetError("Error writing the PNG file");
		free(rows);
		png_destroy_write_struct(&png, &info);
		return -1;
	}
	png_set_write_fn(png, stream, png_write_callback, png_flush_callback);
	int color_type = surface->format->Amask ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
	png_set_IHDR(png, info, surface->w, surface->h, 8, color_type, PNG_INTERLACE_NONE,
		     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	png_set_packing(png);
	rows = static_cast<png_bytep *>(malloc(sizeof(png_bytep) * surface->h));
	if (!rows) {
		SDL_SetError("Couldn't allocate PNG row pointers");
		png_destroy_write_struct(&png, &info);
		return -1;
	}
	// The table only points into the surface, using pitch to step over row padding; freeing it
	// later leaves the pixels alone.
	for (int i = 0; i < surface->h; i++)
		rows[i] = static_cast<png_bytep>(surface->pixels) + i * surface->pitch;
	png_write_image(png, rows);
	png_write_end(png, info);
	free(rows);
	png_destroy_write_struct(&png, &info);
	return 0;
}

int save_surface_png_file(SDL_Surface *surface, const char *path)
{
	FILE *file = my_fopen(path, "wb");
	if (!file)
		return -1;
	int result = save_surface_png(surface, file);
	if (fclose(file) != 0)
		result = -1;
	return result;
}

// x and y are the top left corner of the square around the full circle, not its centre. Must be
// called between glBegin and glEnd.
void draw_arc_vertices(int x, int y, int radius, int step, int start, int end)
{
	// The option offsets are added here for every arc, so callers pass coordinates without them.
	x += gx_adjust;
	y += gy_adjust;
	// A zero radius gives one vertex per arc, which turns the rounded corners of a box into plain
	// ones.
	if (radius == 0) {
		glVertex2i(x, y);
		return;
	}
	arc_vertices(static_cast<float>(x + radius), static_cast<float>(y + radius), radius, step, start, end);
}

// A step of 30 gives 11 vertices, from 30 to 330 degrees; the primitive opened by the caller has
// to join the last to the first.
void draw_circle_vertices(int x, int y, int radius, int step)
{
	draw_arc_vertices(x, y, radius, step, 0, 360);
}

void draw_rounded_button(const char *label, float zoom, int x, int y, int width, int lines, float r, float g,
			 float b, int filled, float fill_r, float fill_g, float fill_b, float fill_a)
{
	const unsigned char *text = reinterpret_cast<const unsigned char *>(label);
	// One line at zoom 1 gives a radius of 15, so a button of width 100 covers 130 by 30. A text
	// width of 48 shrinks to 44, which puts the label at x + 15 + 28.
	int radius = static_cast<int>(lines * 15 * zoom);
	int label_x = 0;
	if (text)
		label_x = static_cast<int>(x + radius + (width - get_string_width(text) * zoom * 11 / 12) * 0.5f);

	glDisable(GL_TEXTURE_2D);
	// A negative r keeps the current colour, and a negative fill_r does the same for the inside.
	if (r >= 0.0f)
		glColor3f(r, g, b);
	glBegin(GL_LINE_LOOP);
	pill_vertices(x, y, width, radius);
	glEnd();
	if (filled) {
		if (fill_r >= 0.0f)
			glColor4f(fill_r, fill_g, fill_b, fill_a);
		glBegin(GL_POLYGON);
		// Moving by 1 and shrinking the radius by 1 keeps the arc centres in place, so the fill
		// lies one unit inside the outline.
		pill_vertices(x + 1, y + 1, width, radius - 1);
		glEnd();
		glEnable(GL_TEXTURE_2D);
		if (r >= 0.0f)
			glColor3f(r, g, b);
	} else {
		glEnable(GL_TEXTURE_2D);
	}
	if (text)
		draw_string_zoomed(label_x + gx_adjust, static_cast<int>(y + radius * 0.5f + gy_adjust), text, lines, zoom);
}

void draw_box_with_title(const char *title, int x, int y, int width, int height, int radius)
{
	const unsigned char *text = reinterpret_cast<const unsigned char *>(title);
	int gap = 0;
	if (text) {
		// Half the top edge left over beside the title, with 5 units of air on each side of it.
		// For width 200 and a text width of 120 the title takes 80, so gap is 55, the text starts
		// at x + 60 and the line resumes at x + 145.
		gap = static_cast<int>((width - 10 - get_string_width(text) * 8.0f / 12.0f) * 0.5f);
		draw_string_small(x + gap + 5, y - 6, text, 1);
	}
	glDisable(GL_TEXTURE_2D);
	// An open strip from the right end of the title round the box to the left end would close over
	// it as a loop; here it starts left of the title and stops right of it.
	if (text && gap > 0) {
		glBegin(GL_LINE_STRIP);
		glVertex2i(x + gap, y);
		corner_vertices(x, y, width, height, radius);
		glVertex2i(x + width - gap, y);
		glEnd();
	} else if (text && gap < 0) {
		glBegin(GL_LINE_STRIP);
		glVertex2i(x + gap, y);
		draw_arc_vertices(x + radius, y + height - radius, radius, 5, 180, 270);
		draw_arc_vertices(x + width - 2 * radius, y + height - radius, radius, 5, 270, 360);
		glVertex2i(x + width - gap, y);
		glEnd();
	} else {
		// Without a title, or when the gap is exactly 0, the outline is closed along the top.
		glBegin(GL_LINE_LOOP);
		corner_vertices(x, y, width, height, radius);
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
}

#endif
