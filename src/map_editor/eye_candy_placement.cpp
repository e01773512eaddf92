/*
 * Keeps one effect being edited, current_effect, apart from the list of placed ones, and moves a
 * definition between the two along with its running handle. Confirming the dialog fills
 * current_effect and starts its preview, and a click then either places it through
 * eye_candy_add_effect or, for an outlined kind, edits its centre and points on the minimap.
 * Picking takes a definition back out of the list. Outline points are polar around the centre and
 * sorted by angle, and the insertion, dragging and drawing code all rely on that order. Saving and
 * loading turn list entries into map records and back.
 */
#include "map_editor/eye_candy_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <GL/gl.h>

#include "effects/effect_code.h"
#include "map_editor/effect_dialog.h"
#include "map_editor/events.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/tile_map.h"
#include "render/font.h"
#include "world/map_format.h"

std::vector<EffectDefinition> effects;
EffectDefinition current_effect;
int eye_candy_initialized = 0;
int eye_candy_confirmed = 0;
int eye_candy_ready_to_add = 0;
int last_ec_index = -2;

namespace
{

const float TWO_PI = 6.2831855f;
const float PI = 3.1415927f;
const char CODE_PREFIX[] = "ec://";
// Without the terminating zero, so the code characters follow the last slash directly.
const size_t CODE_PREFIX_LENGTH = 5;
const int PREVIEW_LOD = 10;
// How near (world units, in x and in y) a click must be to take the
// centre or a point: 3 tiles.
const float GRAB_DISTANCE = 9.0f;
const float SELECTOR_HALF = 0.15f;

// Exact comparison works because -1 is stored exactly. Both coordinates must be -1, so a centre at
// (-1, 5) still counts as placed.
bool placed(const ec::Vec3 &position)
{
	return !(position.x == -1.0f && position.y == -1.0f);
}

// Clearing the handle afterwards keeps a second call from releasing the same effect again. Call it
// on the definition that owns the handle, not on a copy.
void end_effect(EffectDefinition *d)
{
	ec_release_effect(d->reference);
	d->reference = nullptr;
}

// The effect a definition shows, as the map's code reader makes it.
ec_reference start_effect(const EffectDefinition &d)
{
	const float x = d.position.x, y = d.position.y, z = d.position.z;
	const float h = d.hue, s = d.saturation;
	// ec_bounds is a pointer to a range that is not const, while d is const here, hence the cast.
	ec_bounds bounds = const_cast<ec::SmoothPolygonBoundingRange *>(&d.bounds);
	switch (d.type) {
	case 0: return ec_create_campfire(x, y, z, h, s, PREVIEW_LOD, d.scale);
	case 1: return ec_create_cloud(x, y, z, h, s, d.density, bounds, PREVIEW_LOD);
	case 2: return ec_create_fireflies(x, y, z, h, s, d.density, d.scale, bounds);
	case 3: return ec_create_fountain(x, y, z, h, s, d.base_height, d.backlit, d.scale, PREVIEW_LOD);
	case 4: return ec_create_lamp(x, y, z, h, s, d.scale, PREVIEW_LOD);
	case 5: return ec_create_ongoing_magic_protection(x, y, z, h, s, PREVIEW_LOD, d.scale);
	case 6: return ec_create_ongoing_shield(x, y, z, h, s, PREVIEW_LOD, d.scale);
	case 7: return ec_create_ongoing_magic_immunity(x, y, z, h, s, PREVIEW_LOD, d.scale);
	case 8: return ec_create_ongoing_poison(x, y, z, h, s, PREVIEW_LOD, d.scale);
	case 9: return ec_create_smoke(x, y, z, h, s, d.density, PREVIEW_LOD);
	case 10: return ec_create_teleporter(x, y, z, h, s, d.scale, PREVIEW_LOD);
	case 11: return ec_create_wind_leaves(x, y, z, h, s, d.scale, d.density, bounds, 1.0f, 0.0f, 0.0f);
	case 12: return ec_create_wind_petals(x, y, z, h, s, d.scale, d.density, bounds, 1.0f, 0.0f, 0.0f);
	case 16: return ec_create_candle(x, y, z, h, s, d.scale, PREVIEW_LOD);
	default: return nullptr; // waterfall, bees, portal, no kind, unknown kinds
	}
}

// The preview again from the definition's own values (a picked effect
// keeps its values; the dialog's go in through change_eye_candy_effect).
void restart_preview()
{
	end_effect(&current_effect);
	current_effect.reference = ec_hold(start_effect(current_effect));
}

// The height of the walk cell under a map point (level x 0.2 - 2.2).
float ground_height(float x, float y)
{
	// Walk cells are half a unit wide, so x = 9 looks up cell 18.
	return get_tile_height(x * 2.0f, y * 2.0f);
}

// The minimap's scale and corner: s pixels a minimap pixel.
struct minimap_frame {
	int s, x0, y0;
};

minimap_frame frame()
{
	minimap_frame f;
	// At least 1, because s is a divisor here and in minimap_point, and a window under 256 pixels
	// would give 0. A window of 1024 by 768 gives s = 3, x0 = 384 / 3 = 128 and y0 = 30.
	f.s = std::max(1, std::min(window_width, window_height) / 256);
	f.x0 = (window_width / 2 - 128) / f.s;
	f.y0 = 10 * f.s;
	return f;
}

// Map units a minimap pixel, by the whole quotient 256 / map size (a map
// wider than 256 tiles, where it is 0, by the real quotient).
float tiles_a_pixel(int map_size)
{
	// A map of 64 tiles gives 4 minimap pixels a tile, one of 100 gives 2 (rounded down), and one
	// of 512 gives 0 here and so 0.5 below. map_size must be at least 1; minimap_point checks that
	// before it calls.
	const int whole = 256 / map_size;
	return whole > 0 ? static_cast<float>(whole) : 256.0f / map_size;
}

// The pixel of a map point on the minimap.
void minimap_pixel(const minimap_frame &f, float x, float y, float *px, float *py)
{
	*px = f.x0 + f.s * x / 3.0f * tiles_a_pixel(tile_map_size_x);
	*py = f.y0 + 256.0f * f.s - f.s * y / 3.0f * tiles_a_pixel(tile_map_size_y);
}

void minimap_vertex(const minimap_frame &f, float x, float y)
{
	float px, py;
	minimap_pixel(f, x, y, &px, &py);
	glVertex2f(px, py);
}

void minimap_square(const minimap_frame &f, float x, float y)
{
	float px, py;
	minimap_pixel(f, x, y, &px, &py);
	// The marker grows with the minimap: 4 minimap pixels a side at any scale.
	const float half = 2.0f * f.s;
	glBegin(GL_QUADS);
	glVertex2f(px - half, py - half);
	glVertex2f(px - half, py + half);
	glVertex2f(px + half, py + half);
	glVertex2f(px + half, py - half);
	glEnd();
}

// The inverse of angle_to: angle 0 lies towards +y and a quarter turn towards -x. The height is a
// filler, since callers use only x and y.
ec::Vec3 point_of(const ec::Vec3 &centre, const ec::SmoothPolygonElement &e)
{
	return ec::Vec3(centre.x - std::sin(e.angle) * e.radius, centre.y + std::cos(e.angle) * e.radius, 0.0f);
}

// The outline of one definition over the minimap, strong for the effect
// being edited (with its point and centre markers).
void draw_bound(const EffectDefinition &d, bool current)
{
	const minimap_frame f = frame();
	const std::vector<ec::SmoothPolygonElement> &p = d.bounds.vertices;
	const int n = static_cast<int>(p.size());
	glLineWidth(1.3f * f.s);
	// One point alone encloses nothing, so it shows only as a marker while it is being edited.
	if (n >= 2) {
		glColor4f(0.65f, 0.55f, 0.45f, current ? 0.7f : 0.25f);
		glBegin(GL_LINE_LOOP);
		// The walk starts between the last point and the first, as angle 0 lies there. With points
		// at 90 degrees (radius 10) and 270 degrees (radius 20), step 0 has a span of 180 and 90
		// of it done, so the radius is 15.
		int prev = n - 1, next = 0;
		bool wrapped = false;
		for (int step = 0; step < 360; step++) {
			const float a = step * PI / 180.0f;
			// Once past the last point, next is the first one again, whose angle is below a for
			// the rest of the circle. Without wrapped, the walk would go on advancing at every
			// step.
			if (a > p[next].angle && !wrapped) {
				prev = next;
				if (++next == n) {
					next = 0;
					wrapped = true;
				}
			}
			// Three cases: after the last point, the next angle lies a full turn on; between two
			// points, plain differences do; before the first point, both the next angle and a lie
			// a full turn after prev.
			float span, done;
			if (wrapped)
				span = p[next].angle + TWO_PI - p[prev].angle, done = a - p[prev].angle;
			else if (a > p[prev].angle)
				span = p[next].angle - p[prev].angle, done = a - p[prev].angle;
			else
				span = p[next].angle + TWO_PI - p[prev].angle, done = a + TWO_PI - p[prev].angle;
			// Two points at one angle: the later one's radius.
			const float fraction = span != 0.0f ? done / span : 0.0f;
			const float radius = p[next].radius * fraction + p[prev].radius * (1.0f - fraction);
			minimap_vertex(f, d.position.x - std::sin(a) * radius, d.position.y + std::cos(a) * radius);
		}
		glEnd();
	}
	if (current) {
		glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
		for (const ec::SmoothPolygonElement &e : p) {
			const ec::Vec3 at = point_of(d.position, e);
			minimap_square(f, at.x, at.y);
		}
		glColor4f(1.0f, 0.8f, 0.6f, 1.0f);
		minimap_square(f, d.position.x, d.position.y);
	}
	glLineWidth(1.0f);
}

// Goes behind points of equal angle: inserting 2 among 1, 2, 3 gives index 2. The index is handed
// back so that a drag keeps hold of the same point after it changes places.
void insert_sorted(std::vector<ec::SmoothPolygonElement> *points, const ec::SmoothPolygonElement &e, int *index)
{
	auto at = std::find_if(points->begin(), points->end(),
		[&e](const ec::SmoothPolygonElement &other) { return other.angle > e.angle; });
	*index = static_cast<int>(at - points->begin());
	points->insert(at, e);
}

// A cube 0.3 units wide. Each face has its own normal for the lighting, and its corners run
// counter-clockwise seen from outside, which is OpenGL's default front side.
void selector_cube(float x, float y, float z)
{
	const float h = SELECTOR_HALF;
	const float x0 = x - h, x1 = x + h, y0 = y - h, y1 = y + h, z0 = z - h, z1 = z + h;
	glBegin(GL_QUADS);
	glNormal3f(0, 0, 1);
	glVertex3f(x0, y0, z1); glVertex3f(x1, y0, z1); glVertex3f(x1, y1, z1); glVertex3f(x0, y1, z1);
	glNormal3f(0, 0, -1);
	glVertex3f(x0, y0, z0); glVertex3f(x0, y1, z0); glVertex3f(x1, y1, z0); glVertex3f(x1, y0, z0);
	glNormal3f(0, -1, 0);
	glVertex3f(x0, y0, z0); glVertex3f(x1, y0, z0); glVertex3f(x1, y0, z1); glVertex3f(x0, y0, z1);
	glNormal3f(0, 1, 0);
	glVertex3f(x0, y1, z0); glVertex3f(x0, y1, z1); glVertex3f(x1, y1, z1); glVertex3f(x1, y1, z0);
	glNormal3f(-1, 0, 0);
	glVertex3f(x0, y0, z0); glVertex3f(x0, y0, z1); glVertex3f(x0, y1, z1); glVertex3f(x0, y1, z0);
	glNormal3f(1, 0, 0);
	glVertex3f(x1, y0, z0); glVertex3f(x1, y1, z0); glVertex3f(x1, y1, z1); glVertex3f(x1, y0, z1);
	glEnd();
}

// The format must take exactly one floating-point value. Text beyond 63 characters is cut. Rows 0,
// 1 and 2 start 70, 53 and 36 pixels above the bottom of the window.
void info_line(int x, int row, const char *format, float value)
{
	char text[64];
	snprintf(text, sizeof(text), format, value);
	draw_string(x, window_height - 70 + row * 17, reinterpret_cast<const unsigned char *>(text), 1);
}

EffectCodeFields code_fields(const EffectDefinition &d)
{
	EffectCodeFields f;
	f.kind = d.type;
	for (const ec::SmoothPolygonElement &e : d.bounds.vertices)
		f.outline.push_back({e.angle, e.radius});
	f.hue = d.hue;
	f.saturation = d.saturation;
	f.scale = d.scale;
	f.density = d.density;
	f.base_height = d.base_height;
	f.angle = d.angle;
	f.flag = d.backlit;
	return f;
}

} // namespace

bool is_bounded_effect(int type)
{
	return type == 1 || type == 2 || type == 11 || type == 12;
}

ec::SmoothPolygonElement angle_to(float x1, float y1, float x2, float y2)
{
	// Swapping the arguments and negating x puts angle 0 at +y. From (0, 0), the point (-3, 0)
	// gives pi / 2, while (3, 0) gives -pi / 2, which the next step turns into 3 pi / 2.
	float angle = std::atan2(-(x2 - x1), y2 - y1);
	if (angle < 0.0f)
		angle += TWO_PI;
	if (angle >= TWO_PI) // a tiny negative angle rounds up to 2 pi
		angle = 0.0f;
	return ec::SmoothPolygonElement(angle, std::hypot(x2 - x1, y2 - y1));
}

bool find_bounds_index(float x, float y)
{
	const ec::Vec3 &centre = current_effect.position;
	if (!placed(centre)) {
		last_ec_index = -1;
		return false;
	}
	// The centre is tried before the points, so it wins where both are within reach.
	if (std::fabs(x - centre.x) < GRAB_DISTANCE && std::fabs(y - centre.y) < GRAB_DISTANCE) {
		last_ec_index = -1;
		return true;
	}
	const std::vector<ec::SmoothPolygonElement> &points = current_effect.bounds.vertices;
	// Where several points are within reach, the lowest index wins.
	for (size_t i = 0; i < points.size(); i++) {
		const ec::Vec3 at = point_of(centre, points[i]);
		if (std::fabs(x - at.x) < GRAB_DISTANCE && std::fabs(y - at.y) < GRAB_DISTANCE) {
			last_ec_index = static_cast<int>(i);
			return true;
		}
	}
	// The index is the number of points whose angle is not greater, the same rule as in
	// insert_sorted. With points at 1.0 and 3.0, a click at angle 2.0 gives 1 and one at 4.0 gives
	// 2, which appends.
	const float angle = angle_to(centre.x, centre.y, x, y).angle;
	size_t i = 0;
	while (i < points.size() && !(points[i].angle > angle))
		i++;
	last_ec_index = static_cast<int>(i);
	return false;
}

bool minimap_point(int px, int py, float *x, float *y)
{
	if (tile_map_size_x < 1 || tile_map_size_y < 1)
		return false;
	const minimap_frame f = frame();
	if (px < f.x0 || px > f.x0 + 256 * f.s || py < f.y0 || py > f.y0 + 256 * f.s)
		return false;
	// Undoes minimap_pixel; y is flipped because window pixels count downwards. On a map of 64
	// tiles, the middle of the frame has fx = fy = 128, and 128 * 3 / 4 = 96 units, which is tile
	// 32.
	const float fx = static_cast<float>(px - f.x0) / f.s;
	const float fy = 256.0f - static_cast<float>(py - f.y0) / f.s;
	*x = fx * 3.0f / tiles_a_pixel(tile_map_size_x);
	*y = fy * 3.0f / tiles_a_pixel(tile_map_size_y);
	return true;
}

void change_eye_candy_effect()
{
	if (!eye_candy_initialized)
		return;
	EffectDialogValues v;
	// When the dialog cannot be read, the definition keeps its values and only the preview starts
	// again.
	if (read_eye_candy_dialog(&v)) {
		current_effect.type = v.kind;
		current_effect.hue = v.hue;
		current_effect.saturation = v.saturation;
		current_effect.scale = v.scale;
		current_effect.density = v.density;
		current_effect.base_height = static_cast<float>(v.base_height);
		current_effect.backlit = 0;
		// If the old characters stayed, serialize_eye_candy_effect would write them instead of the
		// values just set.
		current_effect.kept_code.clear();
		show_eye_candy_rows(v.kind);
	}
	restart_preview();
}

void remove_current_eye_candy_effect()
{
	end_effect(&current_effect);
}

void confirm_eye_candy_effect()
{
	eye_candy_confirmed = 1;
	change_eye_candy_effect();
	hide_eye_candy_window();
	if (is_bounded_effect(current_effect.type)) {
		// An unplaced centre makes the next minimap click set the centre rather than a point,
		// provided there are no points yet.
		current_effect.position = ec::Vec3(-1.0f, -1.0f, 0.0f);
		if (current_effect.reference)
			ec_set_position(current_effect.reference, -1.0f, -1.0f, 0.0f);
		minimap_on = 1;
		map_has_changed = 1;
	}
	eye_candy_ready_to_add = 1;
}

void update_eye_candy_position(float x, float y)
{
	// While the minimap is open, the mouse works on the outline there, so its place in the scene
	// must not move the effect.
	if (minimap_on)
		return;
	// Points are stored relative to the centre, so following the mouse would drag a finished
	// outline along.
	if (is_bounded_effect(current_effect.type) && current_effect.bounds.vertices.size() > 1)
		return;
	current_effect.position.x = x;
	current_effect.position.y = y;
	if (current_effect.reference)
		ec_set_position(current_effect.reference, x, y, current_effect.position.z);
}

void add_eye_candy_point()
{
	float x, y;
	if (!minimap_point(mouse_x, mouse_y, &x, &y))
		return;
	std::vector<ec::SmoothPolygonElement> &points = current_effect.bounds.vertices;
	// A held button moves what the press took hold of: last_ec_index is set on the press and read
	// again on each later event. Moving the centre carries the whole outline with it, since the
	// points are polar.
	if (left_click > 1) {
		if (last_ec_index == -1) {
			current_effect.position = ec::Vec3(x, y, ground_height(x, y));
		} else if (last_ec_index >= 0 && last_ec_index < static_cast<int>(points.size())) {
			// The new angle may belong elsewhere in the order, so the point is taken out and
			// sorted in again. insert_sorted updates last_ec_index for the next drag event.
			points.erase(points.begin() + last_ec_index);
			const ec::Vec3 &c = current_effect.position;
			insert_sorted(&points, angle_to(c.x, c.y, x, y), &last_ec_index);
		}
	} else if (!find_bounds_index(x, y)) {
		// The first click sets the centre. find_bounds_index has left last_ec_index at -1, so
		// holding the button goes on moving that centre.
		if (points.empty() && !placed(current_effect.position)) {
			current_effect.position = ec::Vec3(x, y, ground_height(x, y));
		} else if (static_cast<int>(points.size()) < EYE_CANDY_MAX_POINTS) {
			const ec::Vec3 &c = current_effect.position;
			// last_ec_index is -1 while there is no centre, and the clamp keeps that from pointing
			// before the first element. After a normal insertion it is the new point's index, so a
			// drag can follow at once.
			const int at = std::max(0, std::min(last_ec_index, static_cast<int>(points.size())));
			points.insert(points.begin() + at, angle_to(c.x, c.y, x, y));
		}
	}
	restart_preview();
}

void delete_eye_candy_point()
{
	float x, y;
	if (!minimap_point(mouse_x, mouse_y, &x, &y) || !find_bounds_index(x, y))
		return;
	std::vector<ec::SmoothPolygonElement> &points = current_effect.bounds.vertices;
	if (last_ec_index >= 0) {
		points.erase(points.begin() + last_ec_index);
		return;
	}
	// The centre: the outlined effect is given up.
	end_effect(&current_effect);
	current_effect = EffectDefinition();
	// Comes after the reset: with the handle gone and the centre unplaced, it finds nothing to
	// keep. Called earlier, it would have added the outlined effect to the list instead of
	// dropping it.
	eye_candy_done_adding_effect();
	cur_mode = MODE_TILE;
	minimap_on = 0;
}

void eye_candy_add_effect()
{
	if (!eye_candy_initialized || !eye_candy_ready_to_add)
		return;
	// Nothing to place without a kind, nor before a centre.
	if (current_effect.type < 0 || !placed(current_effect.position))
		return;
	// The copy in the list takes over the handle, so it is cleared here before anything can
	// release it through current_effect.
	effects.push_back(current_effect);
	current_effect.reference = nullptr;
	// Kinds without an outline get a fresh preview with the same values, so further clicks place
	// more of them.
	if (!is_bounded_effect(current_effect.type)) {
		current_effect.reference = ec_hold(start_effect(current_effect));
		return;
	}
	// An outlined effect is placed once, without a new preview. Type 0 makes current_effect count
	// as a kind without an outline from here on.
	current_effect.type = 0;
	cur_mode = MODE_TILE;
}

void eye_candy_done_adding_effect()
{
	eye_candy_ready_to_add = 0;
	if (current_effect.reference) {
		// An outlined effect is kept once its centre is set.
		if (is_bounded_effect(current_effect.type) && placed(current_effect.position)) {
			effects.push_back(current_effect);
			current_effect.reference = nullptr;
		} else {
			// Any other preview is released, and its definition does not enter the list.
			end_effect(&current_effect);
		}
	}
	current_effect.reference = nullptr;
	// Only the outline and the centre are reset; kind, colour and the other values stay in
	// current_effect.
	current_effect.bounds.vertices.clear();
	current_effect.position = ec::Vec3(-1.0f, -1.0f, 0.0f);
}

void eye_candy_adjust_z(float delta)
{
	current_effect.position.z += delta;
	restart_preview();
}

void select_eye_candy_effect(int name)
{
	// Name 15001 gives index 0, and 15000 gives -1, which is turned away below.
	const int index = name - EYE_CANDY_SELECTOR_BASE - 1;
	if (index < 0 || index >= static_cast<int>(effects.size()))
		return; // 15000, the effect being edited, or a stale name
	// The assignment overwrites the handle, so the old preview must be released first. What was
	// being edited is not put back into the list.
	end_effect(&current_effect);
	current_effect = effects[index];
	// Later effects move down one index, so selector names drawn before this no longer match until
	// the cubes are drawn again.
	effects.erase(effects.begin() + index); // its handle goes with it
	eye_candy_ready_to_add = 1;
}

// A picked effect has already left the list, so releasing it here deletes it. The cleared flag
// also hides its cube and its outline.
void kill_eye_candy_effect()
{
	end_effect(&current_effect);
	eye_candy_ready_to_add = 0;
}

int get_eye_candy_count()
{
	return static_cast<int>(effects.size());
}

void destroy_all_eye_candy()
{
	// Clearing the vector releases no handles, so each effect is ended first. The effect being
	// edited is left alone.
	for (EffectDefinition &d : effects)
		end_effect(&d);
	effects.clear();
}

void draw_eye_candy_selectors()
{
	glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_LIGHTING);
	glEnable(GL_COLOR_MATERIAL);
	glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
	glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
	if (eye_candy_ready_to_add) {
		// Names count only in the picking pass, where the caller must already have a name on the
		// stack for this to replace. select_eye_candy_effect turns them back into indices.
		glLoadName(EYE_CANDY_SELECTOR_BASE);
		selector_cube(current_effect.position.x, current_effect.position.y, current_effect.position.z);
	}
	for (size_t i = 0; i < effects.size(); i++) {
		glLoadName(static_cast<GLuint>(EYE_CANDY_SELECTOR_BASE + 1 + i));
		selector_cube(effects[i].position.x, effects[i].position.y, effects[i].position.z);
	}
	glPopAttrib();
}

void draw_eye_candy_obj_info()
{
	if (cur_mode != MODE_EYE_CANDY || !eye_candy_confirmed)
		return;
	const EffectDefinition &d = current_effect;
	panel_background(window_height - 72, 600, 70);
	info_line(2, 0, "X Pos: %03.2f", d.position.x);
	info_line(2, 1, "Y Pos: %03.2f", d.position.y);
	info_line(2, 2, "Z Pos: %03.2f", d.position.z);
	info_line(182, 0, "Angle   : %03.2f", d.angle);
	info_line(182, 1, "Density : %03.2f", d.density);
	info_line(182, 2, "Scale   : %03.2f", d.scale);
	info_line(386, 0, "Hue       : %03.2f", d.hue);
	info_line(386, 1, "Saturation: %03.2f", d.saturation);
	info_line(386, 2, "Height    : %03.2f", d.base_height);
}

void draw_bounds_on_minimap()
{
	// The texture and blend switches are put back as they were found. The blend function stays as
	// set below, and the colour ends up white.
	const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
	const GLboolean blended = glIsEnabled(GL_BLEND);
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	for (const EffectDefinition &d : effects)
		draw_bound(d, false);
	if (eye_candy_ready_to_add)
		draw_bound(current_effect, true);
	if (textured)
		glEnable(GL_TEXTURE_2D);
	if (!blended)
		glDisable(GL_BLEND);
	glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void serialize_eye_candy_effect(int index, map_particle_record *record)
{
	// Cleared first, so an index out of range leaves an all-zero record and the fields not set
	// below are zero.
	memset(record, 0, sizeof(*record));
	if (index < 0 || index >= static_cast<int>(effects.size()))
		return;
	const EffectDefinition &d = effects[index];
	memcpy(record->file_name, CODE_PREFIX, CODE_PREFIX_LENGTH);
	// Packing the values again could change a loaded record, so its own characters are preferred
	// when all of them are there.
	if (d.kept_code.size() == static_cast<size_t>(EFFECT_CODE_CHARS)) {
		memcpy(record->file_name + CODE_PREFIX_LENGTH, d.kept_code.data(), EFFECT_CODE_CHARS);
	} else {
		unsigned char bytes[EFFECT_CODE_BYTES];
		pack_effect_code_fields(code_fields(d), bytes);
		encode_effect_code(bytes, record->file_name + CODE_PREFIX_LENGTH);
	}
	record->x = d.position.x;
	record->y = d.position.y;
	record->z = d.position.z;
}

void deserialize_eye_candy_effect(const map_particle_record &record)
{
	static_assert(sizeof(record.file_name) >= CODE_PREFIX_LENGTH + EFFECT_CODE_CHARS, "the code fits the name");
	// The prefix is skipped without being compared, so the caller must pass only records that
	// start with it.
	const char *code = record.file_name + CODE_PREFIX_LENGTH;
	unsigned char bytes[EFFECT_CODE_BYTES];
	decode_effect_code(code, bytes);
	const EffectCodeFields f = unpack_effect_code_fields(bytes);
	EffectDefinition d;
	d.type = f.kind;
	for (const EffectCodePoint &p : f.outline)
		d.bounds.vertices.emplace_back(p.angle, p.radius);
	d.hue = f.hue;
	d.saturation = f.saturation;
	d.scale = f.scale;
	d.density = f.density;
	d.base_height = f.base_height;
	d.angle = f.angle;
	d.backlit = f.flag;
	d.position = ec::Vec3(record.x, record.y, record.z);
	// Copied by count, since the characters need not end in a zero.
	d.kept_code.assign(code, EFFECT_CODE_CHARS);
	d.reference = ec_hold(start_effect(d));
	// Kinds that start_effect does not know are added too, so that saving writes them back. The
	// list entry now owns the handle; the local d goes away without releasing it.
	effects.push_back(std::move(d));
}
