#include "gui/alpha_border.h"

#ifndef MAP_EDITOR

#include <GL/gl.h>

#include "gui/qvwindows.h"
#include "render/textures.h"

namespace
{

const char *const alpha_border_file = "textures/alphaborder.dds";
const float side_width = 8.0f;
const float bottom_height = 16.0f;
// The corner pieces reach this far down the sides.
const float corner_height = 16.0f;

// Whole run: the texture's handle once registered.
int alpha_border_texture = -1;

struct border_vertex {
	float u, v;
	float x, y;
};

void draw_quad(const border_vertex (&quad)[4])
{
	for (const border_vertex &corner : quad) {
		glTexCoord2f(corner.u, corner.v);
		glVertex2f(corner.x, corner.y);
	}
}

} // namespace

void draw_window_alphaborder(const window_record *win)
{
	if (!win)
		return;
	if (alpha_border_texture < 0) {
		int handle = load_texture_cached(alpha_border_file, TEXTURE_PICTURE);
		if (handle < 0 || handle >= TEXTURE_HANDLES_MAX)
			return;
		alpha_border_texture = handle;
	}
	const float w = static_cast<float>(win->width);
	const float h = static_cast<float>(win->height);
	const float s = side_width;
	const float b = bottom_height;
	const float c = corner_height;

	glColor3f(win->background_colour[0], win->background_colour[1], win->background_colour[2]);
	glBegin(GL_LINE_LOOP);
	glVertex2f(0.0f, 0.0f);
	glVertex2f(w, 0.0f);
	glVertex2f(w, h);
	glVertex2f(0.0f, h);
	glEnd();

	// The texture's alpha darkens what is drawn; its colour is not added.
	glEnable(GL_BLEND);
	glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_TEXTURE_2D);
	bind_texture(alpha_border_texture);
	const border_vertex quads[9][4] = {
		// left of the top-left corner
		{{1, 1, -s, 0}, {1, 0.5f, 0, 0}, {0.5f, 0.5f, 0, c}, {0.5f, 1, -s, c}},
		// left edge
		{{0.5f, 1, -s, c}, {0.5f, 0.5f, 0, c}, {0.1f, 0.5f, 0, h}, {0.1f, 1, -s, h}},
		// bottom-left corner, outside
		{{0.5f, 1, -s, h}, {0.5f, 0.5f, 0, h}, {1, 0.5f, 0, h + b}, {1, 1, -s, h + b}},
		// bottom-left corner, below the window
		{{0.5f, 0.5f, 0, h}, {0.5f, 0, s, h}, {1, 0, s, h + b}, {1, 0.5f, 0, h + b}},
		// bottom edge
		{{0.1f, 0, s, h}, {0.5f, 0, w - s, h}, {0.5f, 1, w - s, h + b}, {0.1f, 1, s, h + b}},
		// bottom-right corner, below the window
		{{0.5f, 0, w - s, h}, {0.5f, 0.5f, w, h}, {1, 0.5f, w, h + b}, {1, 0, w - s, h + b}},
		// bottom-right corner, outside
		{{0.5f, 0.5f, w, h}, {0.5f, 1, w + s, h}, {1, 1, w + s, h + b}, {1, 0.5f, w, h + b}},
		// right edge
		{{0.1f, 0.5f, w, c}, {0.1f, 1, w + s, c}, {0.5f, 1, w + s, h}, {0.5f, 0.5f, w, h}},
		// right of the top-right corner
		{{1, 0.5f, w, 0}, {1, 1, w + s, 0}, {0.5f, 1, w + s, c}, {0.5f, 0.5f, w, c}},
	};
	glBegin(GL_QUADS);
	for (const auto &quad : quads)
		draw_quad(quad);
	glEnd();
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_BLEND);
}

#endif
