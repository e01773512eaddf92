#include "hud/interface.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "world/mouse_ray.h"
#include "client/events.h"
#include "hud/hud.h"
#include "render/gl_init.h"
#include "world/tiles.h"

namespace
{

GLdouble saved_modelview[16];
GLdouble saved_projection[16];
GLint saved_viewport[4];
bool view_saved = false;
// The ground's depth under the mouse in the last frame, and its pixel
// (window coordinates, y up).
GLfloat ground_depth = 1.0f;
int ground_depth_x = -1, ground_depth_y = -1;

const float STILL = 0.000001f;

int clamp_int(int v, int low, int high)
{
	return v < low ? low : v > high ? high : v;
}

// Walk cell of a world coordinate, kept within a range every cast can
// hold (NaN counts as far below).
int cell_of(float v)
{
	float cell = 2.0f * v;
	if (!(cell > -2.0f))
		return -2;
	return cell < 2.0e6f ? static_cast<int>(cell) : 2000000;
}

float height_at(int x, int y)
{
	return get_tile_height(static_cast<float>(x), static_cast<float>(y));
}

// The four flat cells of the 2 x 2 block at corner (cx, cy); the height of
// the first the ray passes, in `hit`.
int block_hit(const picking_ray &ray, int cx, int cy, float *hit)
{
	float h00 = height_at(cx, cy), h10 = height_at(cx + 1, cy);
	float h01 = height_at(cx, cy + 1), h11 = height_at(cx + 1, cy + 1);
	float bx = cx / 2.0f, by = cy / 2.0f;
	float low = std::min(std::min(h00, h10), std::min(h01, h11));
	float high = std::max(std::max(h00, h10), std::max(h01, h11));
	// The block's box reaches down and up to whole units around its cells,
	// so that it holds every cell box (truncating would cut off fractions).
	if (!ray_hits_box(ray, bx, by, floorf(low), bx + 1.0f, by + 1.0f, ceilf(high)))
		return 0;
	const struct {
		float x, y, h;
	} cells[4] = {{bx, by, h00}, {bx + 0.5f, by, h10}, {bx, by + 0.5f, h01}, {bx + 0.5f, by + 0.5f, h11}};
	for (const auto &c : cells)
		if (ray_hits_box(ray, c.x, c.y, c.h, c.x + 0.5f, c.y + 0.5f, c.h)) {
			*hit = c.h;
			return 1;
		}
	return 0;
}

// The pixel under the mouse in window coordinates (y up): its depth and its
// unprojection must name the same pixel, the saved viewport placing the
// view above the HUD bar.
int mouse_pixel_row()
{
	return window_height - 1 - mouse_y;
}

} // namespace

void save_view_matrices()
{
	glGetDoublev(GL_MODELVIEW_MATRIX, saved_modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, saved_projection);
	glGetIntegerv(GL_VIEWPORT, saved_viewport);
	view_saved = true;
}

int ray_hits_box(const picking_ray &ray, float x1, float y1, float z1, float x2, float y2, float z2)
{
	float tx = x1 - ray.origin_x, ty = y1 - ray.origin_y, tz = z1 - ray.origin_z;
	float ex = x2 - x1, ey = y2 - y1, ez = z2 - z1;
	float dx = fabsf(ray.dir_x), dy = fabsf(ray.dir_y), dz = fabsf(ray.dir_z), l = ray.length;
	return fabsf(tx) <= ex + l * dx && fabsf(ty) <= ey + l * dy && fabsf(tz) <= ez + l * dz &&
	       fabsf(ty * ray.dir_z - tz * ray.dir_y) <= ey * dz + ez * dy &&
	       fabsf(tz * ray.dir_x - tx * ray.dir_z) <= ez * dx + ex * dz &&
	       fabsf(tx * ray.dir_y - ty * ray.dir_x) <= ex * dy + ey * dx;
}

void pick_cell_along(const picking_ray &ray, short *x, short *y)
{
	const int width = 6 * tile_map_size_x, height = 6 * tile_map_size_y;
	float h0 = std::min(std::max(ray.origin_z, PICK_GROUND_LOW), PICK_GROUND_HIGH);
	float sx = ray.origin_x, sy = ray.origin_y;
	if (h0 != ray.origin_z && ray.dir_z != 0.0f) {
		sx += ray.dir_x * (h0 - ray.origin_z) / ray.dir_z;
		sy += ray.dir_y * (h0 - ray.origin_z) / ray.dir_z;
	}
	int moves_x = fabsf(ray.dir_x) >= STILL, moves_y = fabsf(ray.dir_y) >= STILL;
	float step_x = ray.dir_x < 0 ? -1.0f : 1.0f, step_y = ray.dir_y < 0 ? -1.0f : 1.0f;
	float ex = sx + ray.dir_x * ray.length, ey = sy + ray.dir_y * ray.length;
	// The cells the segment spans, the last one included: a ray that stays
	// within one column or row still has blocks to test.
	int x_lo = clamp_int(std::min(cell_of(sx), cell_of(ex)), 0, width - 1);
	int x_hi = clamp_int(std::max(cell_of(sx), cell_of(ex)) + 1, 1, width);
	int y_lo = clamp_int(std::min(cell_of(sy), cell_of(ey)), 0, height - 1);
	int y_hi = clamp_int(std::max(cell_of(sy), cell_of(ey)) + 1, 1, height);
	int cx = std::min(std::max(cell_of(sx), x_lo), x_hi - 1);
	int cy = std::min(std::max(cell_of(sy), y_lo), y_hi - 1);
	float h = 0.0f;
	// Each step moves one block of 2 x 2 cells, so the march ends within
	// the range's blocks.
	for (int steps = 0; steps <= width + height + 2; steps++) {
		if (cx < x_lo || cy < y_lo || cx >= x_hi || cy >= y_hi)
			break;
		if (block_hit(ray, cx, cy, &h))
			break;
		if (!moves_x && !moves_y)
			break;
		if (!moves_x) {
			cy += 2 * static_cast<int>(step_y);
		} else if (!moves_y) {
			cx += 2 * static_cast<int>(step_x);
		} else {
			float tx = ((cx / 2.0f + step_x) - sx) / ray.dir_x;
			float ty = ((cy / 2.0f + step_y) - sy) / ray.dir_y;
			float t;
			if (ty <= tx) {
				cy += 2 * static_cast<int>(step_y);
				t = ty;
			} else {
				cx += 2 * static_cast<int>(step_x);
				t = tx;
			}
			sx += ray.dir_x * t;
			sy += ray.dir_y * t;
		}
	}
	float t = ray.dir_z != 0.0f ? (h - ray.origin_z) / ray.dir_z : 0.0f;
	*x = static_cast<short>(world_to_cell(ray.origin_x + t * ray.dir_x));
	*y = static_cast<short>(world_to_cell(ray.origin_y + t * ray.dir_y));
}

void pick_cell_by_ray(short *x, short *y)
{
	// A click comes between frames, when the matrices in force are the 2D
	// screen's: the ray goes through the view the frame saved.
	if (!view_saved || !compute_mouse_ray_in(saved_modelview, saved_projection, saved_viewport, &mouse_ray))
		compute_mouse_ray(&mouse_ray);
	pick_cell_along(mouse_ray, x, y);
}

void read_ground_depth_under_mouse()
{
	ground_depth_x = mouse_x;
	ground_depth_y = mouse_pixel_row();
	ground_depth = 1.0f;
	glReadPixels(ground_depth_x, ground_depth_y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &ground_depth);
}

void pick_cell_by_depth(short *x, short *y)
{
	const int pixel_y = mouse_pixel_row();
	GLfloat depth = ground_depth;
	// The mouse moved after the last frame: its depth is not known yet.
	if (mouse_x != ground_depth_x || pixel_y != ground_depth_y) {
		pick_cell_by_ray(x, y);
		return;
	}
	if (ati_click_workaround && bpp == 32)
		depth *= 256.0f;
	// Nothing drawn there (the far plane): the ray finds the ground.
	if (!(depth < 1.0f)) {
		pick_cell_by_ray(x, y);
		return;
	}
	GLdouble wx = 0, wy = 0, wz = 0;
	if (gluUnProject(mouse_x + 0.5, pixel_y + 0.5, depth, saved_modelview, saved_projection, saved_viewport, &wx,
			 &wy, &wz) != GL_TRUE) {
		pick_cell_by_ray(x, y);
		return;
	}
	*x = static_cast<short>(world_to_cell(static_cast<float>(wx)));
	*y = static_cast<short>(world_to_cell(static_cast<float>(wy)));
}
