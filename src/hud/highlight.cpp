/*
 * Keeps a fixed pool of timed markers and draws the live ones as four chevrons around a cell
 * centre. Placing a marker only fills a slot in the shared array; the display pass does the
 * ageing, the expiry and the drawing in one loop. Height, spread and opacity all derive from the
 * time a marker has left.
 */
#include "hud/highlight.h"

#include <GL/gl.h>

#include "client/main.h"
#include "world/tiles.h"

// Whole run.
highlight_marker highlight_markers[HIGHLIGHT_MARKER_COUNT];

namespace
{

// How high above the ground a fresh marker floats.
const float start_height = 0.3f;
// The chevron's arm ends, from the cell centre.
const float arm_far = 1.0f / 6.0f;
const float arm_near = 1.0f / 12.0f;

void set_marker_colour(int type, float alpha)
{
	switch (type) {
	case HIGHLIGHT_TYPE_WALK_DESTINATION:
		glColor4f(0.0f, 1.0f, 0.0f, alpha);
		break;
	case HIGHLIGHT_TYPE_SPELL_TARGET:
		glColor4f(0.0f, 0.0f, 1.0f, alpha);
		break;
	case HIGHLIGHT_TYPE_ATTACK_TARGET:
		glColor4f(1.0f, 0.0f, 0.0f, alpha);
		break;
	case HIGHLIGHT_TYPE_LOCK:
		glColor4f(1.0f, 1.0f, 0.0f, alpha);
		break;
	case HIGHLIGHT_TYPE_TOO_FAR:
		glColor4f(1.0f, 0.5f, 0.0f, alpha);
		break;
	default:
		break; // the colour already set stays
	}
}

// One chevron in the corner (sx, sy) (each +1 or -1) pointing at the centre.
void draw_chevron(float cx, float cy, float z, float spread, float sx, float sy)
{
	float g = spread;
	glBegin(GL_POLYGON);
	glVertex3f(cx + sx * (arm_far + g), cy + sy * (arm_far + g), z);
	glVertex3f(cx + sx * (arm_near + g), cy + sy * (arm_far + g), z);
	glVertex3f(cx + sx * g, cy + sy * g, z);
	glVertex3f(cx + sx * (arm_far + g), cy + sy * (arm_near + g), z);
	glEnd();
}

void draw_highlight_marker(const highlight_marker &marker)
{
	// The fraction is 1 at placement and falls towards 0. With 250 ms left it is 0.5: the marker
	// floats 0.15 above the ground, the chevrons sit 0.0625 out and alpha is 0.5.
	float f = static_cast<float>(marker.time_left) / HIGHLIGHT_MARKER_LIFE;
	// Walk cells are half a unit wide, so cell 7 spans 3.5 to 4.0 and its centre is 3.75.
	float cx = marker.x * 0.5f + 0.25f;
	float cy = marker.y * 0.5f + 0.25f;
	float z = get_tile_height(marker.x, marker.y) + start_height * f;
	float spread = f * f / 4.0f;
	set_marker_colour(marker.type, f);
	draw_chevron(cx, cy, z, spread, -1.0f, -1.0f);
	draw_chevron(cx, cy, z, spread, 1.0f, -1.0f);
	draw_chevron(cx, cy, z, spread, 1.0f, 1.0f);
	draw_chevron(cx, cy, z, spread, -1.0f, 1.0f);
}

} // namespace

void add_highlight_marker(short x, short y, int type)
{
	// The same cell is searched for before a free slot, so one cell does not fill two slots.
	highlight_marker *slot = nullptr;
	for (highlight_marker &m : highlight_markers)
		if (m.active && m.x == x && m.y == y) {
			slot = &m;
			break;
		}
	if (!slot)
		for (highlight_marker &m : highlight_markers)
			if (!m.active) {
				slot = &m;
				break;
			}
	if (!slot)
		return;
	slot->x = x;
	slot->y = y;
	slot->type = type;
	slot->time_left = HIGHLIGHT_MARKER_LIFE;
	slot->active = 1;
}

void display_highlight_markers()
{
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glEnable(GL_ALPHA_TEST);
	int32_t elapsed = static_cast<int32_t>(cur_time - last_time);
	for (highlight_marker &m : highlight_markers) {
		if (!m.active)
			continue;
		// Ageing comes before drawing, so an expired marker is not drawn with a zero or negative
		// alpha.
		m.time_left -= elapsed;
		if (m.time_left <= 0) {
			m.active = 0;
			continue;
		}
		draw_highlight_marker(m);
	}
	glDisable(GL_ALPHA_TEST);
	glEnable(GL_LIGHTING);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
}
