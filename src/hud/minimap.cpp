/*
 * Draws the round map window and turns mouse and key input on it into walks and zoom steps. Cells
 * are first placed on a square of minimap_size pixels that holds the whole map; matrices then
 * centre, enlarge and turn it, so the picture, the dots and the marks agree. Opening sets the
 * window's id before the textures are loaded, as loading does nothing without it. The mouseover
 * handler sets title_hovered, which the next display call uses and clears. Positions are relative
 * to own_actor, so without it no map is drawn and no cell is found.
 */
#include "hud/minimap.h"

#include <cmath>
#include <cstring>

#include <GL/gl.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "chat/buddy.h"
#include "client/events.h"
#include "text/translate.h"
#include "gui/cursors.h"
#include "gui/named_colours.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/image_loading.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/pathfinder.h"
#include "world/scene.h"
#include "world/tiles.h"

// Whole run.
int minimap_win = -1;
float minimap_scale = 0.7f;
int minimap_win_x = 5;
int minimap_win_y = 20;
int minimap_size = 179;
float minimap_zoom = 48.0f;
// Options.
int rotate_minimap = 1;
int pin_minimap = 0;
int minimap_lancement = 0;

namespace
{

// Edge of the minimap window at scale 1, in pixels.
const int minimap_base_size = 256;
const int TITLE_HEIGHT = 16;
const float ZOOM_STEP = 8.0f;
const float ZOOM_MIN = 24.0f, ZOOM_OPEN_MIN = 48.0f, ZOOM_MAX = 144.0f;

int map_picture = -1;
int compass_picture = -1;
int title_hovered = 0;

float half()
{
	return minimap_size / 2.0f;
}

int load_picture(const char *base)
{
	char found[256];
	if (!check_image_name(base, sizeof(found), found))
		return -1;
	return load_texture_cached(found, TEXTURE_PICTURE);
}

void disk(float radius)
{
	glBegin(GL_POLYGON);
	for (int a = 0; a < 360; a += 10) {
		float r = a * static_cast<float>(M_PI) / 180.0f;
		glVertex2f(half() + radius * cosf(r), half() + radius * sinf(r));
	}
	glEnd();
}

// The map's walk-cell size on the picture square of minimap_size.
float map_scale_x()
{
	// A tile is six walk cells wide, so a map 64 tiles wide has 384 cells, and at size 192 a cell
	// is half a pixel. An empty map gives 0 instead of a division by zero.
	return tile_map_size_x > 0 ? minimap_size / (6.0f * tile_map_size_x) : 0.0f;
}
float map_scale_y()
{
	return tile_map_size_y > 0 ? minimap_size / (6.0f * tile_map_size_y) : 0.0f;
}
// Walk cells per pixel of the disk over those of the picture square.
float zoom_factor()
{
	// The disk spans 2 * minimap_zoom cells, the square the whole map: at zoom 48 on 384 cells
	// this is 96 / 384 = 0.25, which shows the picture four times enlarged.
	return tile_map_size_x > 0 ? 2.0f * minimap_zoom / (6.0f * tile_map_size_x) : 1.0f;
}

// Cell y grows upwards but window y downwards, so cell y 0 lies on the square's bottom edge.
void cell_on_picture(float x, float y, float *px, float *py)
{
	*px = x * map_scale_x();
	*py = minimap_size - y * map_scale_y();
}

// Centre of the disk, turned with the camera, scaled by the zoom, the own
// cell at the centre: the picture square's coordinates from here on.
void push_map_transform()
{
	float ox, oy;
	cell_on_picture(static_cast<float>(own_actor->tile_x), static_cast<float>(own_actor->tile_y), &ox, &oy);
	// The calls act on a point in reverse order: the own cell goes to the origin, the picture is
	// enlarged and turned around it, then moved to the disk's centre. The caller pops this matrix.
	glPushMatrix();
	glTranslatef(half(), half(), 0.0f);
	if (rotate_minimap)
		glRotatef(-rz, 0.0f, 0.0f, 1.0f);
	float g = zoom_factor();
	glScalef(1.0f / g, 1.0f / g, 1.0f);
	glTranslatef(-ox, -oy, 0.0f);
}

// The picture through the disk: the disk's points are given as texture
// coordinates, which the texture matrix takes back to the picture (the
// inverse of the map transform, then the square's size to 0..1); beyond
// the map's edges the border is black.
void draw_map_in_disk()
{
	float ox, oy;
	cell_on_picture(static_cast<float>(own_actor->tile_x), static_cast<float>(own_actor->tile_y), &ox, &oy);
	float g = zoom_factor();
	glEnable(GL_TEXTURE_2D);
	bind_texture(map_picture);
	const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, black);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glLoadIdentity();
	glScalef(1.0f / minimap_size, 1.0f / minimap_size, 1.0f);
	// The last translation below takes the disk's centre to (0, 0), and this one takes it on to
	// (ox, oy), the own cell's spot. The turn is +rz, opposite to push_map_transform, because this
	// matrix leads from the disk to the picture.
	glTranslatef(ox, oy, 0.0f);
	glScalef(g, g, 1.0f);
	if (rotate_minimap)
		glRotatef(rz, 0.0f, 0.0f, 1.0f);
	glTranslatef(-half(), -half(), 0.0f);
	glColor3f(1.0f, 1.0f, 1.0f);
	glBegin(GL_POLYGON);
	for (int a = 0; a < 360; a += 10) {
		float r = a * static_cast<float>(M_PI) / 180.0f;
		float x = half() + half() * cosf(r), y = half() + half() * sinf(r);
		glTexCoord2f(x, y);
		glVertex2f(x, y);
	}
	glEnd();
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	// Wrap modes stay with the texture object, so the border clamping is taken off again for its
	// next use.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The first matching test wins: a buddy whose name starts with a colour code still gets the buddy
// colour, and the dead colour is reached only by actors that are not enhanced and have no colour
// code.
void actor_colour(const actor *a)
{
	if (a->kind_of_actor == 2) {
		use_named_colour("minimap.npc");
	} else if (a == own_actor) {
		use_named_colour("minimap.yourself");
	} else if (a->is_enhanced && (a->kind_of_actor == 4 || a->kind_of_actor == 5)) {
		use_named_colour("minimap.pkable");
	} else if (a->is_enhanced && buddy_list_has_name(a->actor_name)) {
		use_named_colour("minimap.buddy");
	} else if (is_color_code(static_cast<unsigned char>(a->actor_name[0]))) {
		const text_color &c = colors_list[static_cast<unsigned char>(a->actor_name[0]) - COLOR_CODE_FIRST][0];
		glColor3ub(c.r, c.g, c.b);
	} else if (a->is_enhanced) {
		if (a->kind_of_actor == 6)
			glColor3f(0.5f, 0.0f, 1.0f);
		else if (a->kind_of_actor == 1)
			use_named_colour("minimap.otherplayer");
		else
			glColor3f(0.5f, 0.5f, 0.5f);
	} else if (a->dead) {
		use_named_colour("minimap.deadcreature");
	} else {
		use_named_colour("minimap.creature");
	}
}

void draw_x(float x, float y, float size)
{
	glBegin(GL_LINES);
	glVertex2f(x - size, y - size);
	glVertex2f(x + size, y + size);
	glVertex2f(x + size, y - size);
	glVertex2f(x - size, y + size);
	glEnd();
}

// Compares squared distances in picture units. The limit lies 15 screen pixels inside the disk's
// edge, so that whole dots and crosses stay within it: at size 179 and factor 0.25 it is 0.25 *
// (89.5 - 15) = 18.6.
int within_view(float x, float y, float ox, float oy)
{
	float limit = zoom_factor() * (half() - 15.0f);
	return (x - ox) * (x - ox) + (y - oy) * (y - oy) <= limit * limit;
}

// Runs under push_map_transform, whose 1 / g scaling also stretches lengths, so offsets and cross
// sizes meant in screen pixels are multiplied by g. The point size is not, since glPointSize
// counts pixels whatever the matrix.
void draw_dots()
{
	float g = zoom_factor();
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_POINT_SMOOTH);
	glPointSize(8.0f);
	for (int i = 0; i < actors_count; i++) {
		const actor *a = actors_list[i];
		if (!a || a->actor_id == -1)
			continue;
		float x, y, ox, oy;
		cell_on_picture(static_cast<float>(a->tile_x), static_cast<float>(a->tile_y), &x, &y);
		cell_on_picture(static_cast<float>(own_actor->tile_x), static_cast<float>(own_actor->tile_y), &ox, &oy);
		if (!within_view(x, y, ox, oy))
			continue;
		glColor3f(0.0f, 0.0f, 0.0f);
		glBegin(GL_POINTS);
		glVertex2f(x + 2 * g, y + 2 * g);
		glEnd();
		actor_colour(a);
		glBegin(GL_POINTS);
		glVertex2f(x, y);
		glEnd();
	}
	glDisable(GL_POINT_SMOOTH);
	glPointSize(1.0f);
	float ox, oy;
	cell_on_picture(static_cast<float>(own_actor->tile_x), static_cast<float>(own_actor->tile_y), &ox, &oy);
	if (path_walking && path_goal) {
		float x, y;
		cell_on_picture(static_cast<float>(path_goal->x), static_cast<float>(path_goal->y), &x, &y);
		if (within_view(x, y, ox, oy)) {
			glColor3f(1.0f, 0.0f, 1.0f);
			draw_x(x, y, 6 * g);
		}
	}
	use_named_colour("minimap.servermark");
	for (int i = 0; i < map_mark_count; i++) {
		if (!map_marks[i].server || map_marks[i].x < 0)
			continue;
		float x, y;
		cell_on_picture(static_cast<float>(map_marks[i].x), static_cast<float>(map_marks[i].y), &x, &y);
		if (within_view(x, y, ox, oy))
			draw_x(x, y, 4 * g);
	}
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
}

void draw_compass()
{
	if (compass_picture < 0)
		return;
	float s = half();
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(compass_picture);
	glPushMatrix();
	glTranslatef(half(), half(), 0.0f);
	if (rotate_minimap)
		glRotatef(-rz, 0.0f, 0.0f, 1.0f);
	// The quarter turn, the mirror and the swapped texture coordinates cancel out: corner (-s, s)
	// with texture (0, 1) stays where it is, and (s, s) with (0, 0) lands at the top left, (-s,
	// -s).
	glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
	glScalef(1.0f, -1.0f, 1.0f);
	glBegin(GL_QUADS);
	glTexCoord2f(0.0f, 1.0f);
	glVertex2f(-s, s);
	glTexCoord2f(0.0f, 0.0f);
	glVertex2f(s, s);
	glTexCoord2f(1.0f, 0.0f);
	glVertex2f(s, -s);
	glTexCoord2f(1.0f, 1.0f);
	glVertex2f(-s, -s);
	glEnd();
	glPopMatrix();
	glDisable(GL_BLEND);
}

// Drawn in window coordinates, before the display handler shifts down to the disk. The click
// handler tests the same box, mid + 31 to mid + 47, for closing, so both must change together.
void draw_title(const window_record *win)
{
	int mid = win->width / 2;
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.156f, 0.078f, 0.0f);
	glRecti(mid - 32, 0, mid + 32, TITLE_HEIGHT);
	glRecti(mid + 31, 0, mid + 47, TITLE_HEIGHT);
	glColor3fv(win->border_colour);
	glBegin(GL_LINE_LOOP);
	glVertex2i(mid + 31, 0);
	glVertex2i(mid + 47, 0);
	glVertex2i(mid + 47, TITLE_HEIGHT);
	glVertex2i(mid + 31, TITLE_HEIGHT);
	glEnd();
	glLineWidth(2.0f);
	glBegin(GL_LINES);
	glVertex2i(mid + 34, 3);
	glVertex2i(mid + 44, 13);
	glVertex2i(mid + 44, 3);
	glVertex2i(mid + 34, 13);
	glEnd();
	glLineWidth(1.0f);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
}

int inside_disk(int mx, int my)
{
	float v = mx - half(), w = (my - TITLE_HEIGHT) - half();
	return v * v + w * w <= half() * half();
}

void zoom_by(float step)
{
	minimap_zoom += step;
	if (minimap_zoom < ZOOM_MIN)
		minimap_zoom = ZOOM_MIN;
	if (minimap_zoom > ZOOM_MAX)
		minimap_zoom = ZOOM_MAX;
}

} // namespace

void load_minimap_textures()
{
	if (minimap_win < 0)
		return;
	char base[MAP_NAME_SIZE];
	safe_strncpy(base, map_file_name, sizeof(base));
	base[get_file_name_len(base)] = '\0';
	map_picture = base[0] ? load_picture(base) : -1;
	if (map_picture < 0)
		map_picture = load_texture_cached("./textures/console.bmp", TEXTURE_PICTURE);
	compass_picture = load_picture("./textures/compass");
}

void open_minimap_window()
{
	minimap_size = static_cast<int>(minimap_base_size * minimap_scale);
	// The wheel goes down to 24, but a value under 48 does not survive opening the window again.
	if (minimap_zoom < ZOOM_OPEN_MIN)
		minimap_zoom = ZOOM_OPEN_MIN;
	if (minimap_zoom > ZOOM_MAX)
		minimap_zoom = ZOOM_MAX;
	if (minimap_win >= 0) {
		show_window(minimap_win);
		raise_window(minimap_win, 0, 0);
		return;
	}
	int parent = windows_on_top ? -1 : game_window_id;
	minimap_win = create_window(w_minimap_str, parent, 0, minimap_win_x, minimap_win_y, minimap_size,
				    minimap_size + TITLE_HEIGHT,
				    QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE | QVW_PASS_CLICKS |
					    QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION);
	set_window_handler(minimap_win, QVW_ON_DISPLAY, minimap_display_handler);
	set_window_handler(minimap_win, QVW_ON_CLICK, minimap_click_handler);
	set_window_handler(minimap_win, QVW_ON_MOUSEOVER, minimap_mouseover_handler);
	set_window_handler(minimap_win, QVW_ON_KEY, minimap_key_handler);
	load_minimap_textures();
	show_window(minimap_win);
}

// The point is taken relative to the disk's centre, turned back by the camera angle and scaled to
// cells. With size 179, zoom 48, no turn and the own actor at x 100, mx 134 gives 100 - 48 + 134 *
// 96 / 179 = 123.9, cut to 123. On a return of 0, x and y are not written.
int minimap_point_to_cell(int mx, int my, int *x, int *y)
{
	if (!own_actor || !inside_disk(mx, my))
		return 0;
	float s = static_cast<float>(minimap_size);
	float p = mx - s / 2, q = (s + TITLE_HEIGHT - my) - s / 2;
	if (rotate_minimap) {
		float theta = -rz * static_cast<float>(M_PI) / 180.0f;
		float turned_p = p * cosf(theta) - q * sinf(theta);
		q = p * sinf(theta) + q * cosf(theta);
		p = turned_p;
	}
	float z = minimap_zoom;
	*x = static_cast<int>(own_actor->tile_x - z + (s / 2 + p) * 2 * z / s);
	*y = static_cast<int>(own_actor->tile_y - z + (s / 2 + q) * 2 * z / s);
	return 1;
}

int minimap_display_handler(window_record *win)
{
	// A window with its left edge 49 pixels or less from the right is pulled back: at width 1024
	// and size 179, from screen x 975 on it moves to 845.
	if (win->screen_x >= window_width - 49)
		move_window(win->slot, win->parent_id, 0, window_width - minimap_size, win->y);
	if (win->screen_y >= window_height - 49)
		move_window(win->slot, win->parent_id, 0, win->x, window_height - minimap_size);
	if (title_hovered) {
		draw_title(win);
		title_hovered = 0;
	}
	glPushMatrix();
	glTranslatef(0.0f, static_cast<float>(TITLE_HEIGHT), 0.0f);
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	if (map_picture < 0) {
		disk(half());
		draw_compass();
		glPopMatrix();
		return 1;
	}
	if (!own_actor) {
		glPopMatrix();
		glEnable(GL_TEXTURE_2D);
		return 1;
	}
	disk(half());
	draw_map_in_disk();
	// This pushes a second matrix, popped right after the dots, so the compass is drawn over them
	// in plain disk coordinates.
	push_map_transform();
	draw_dots();
	glPopMatrix();
	draw_compass();
	glPopMatrix();
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int minimap_mouseover_handler(window_record *win, int mx, int my)
{
	int mid = win->width / 2;
	// The strip's area reaches 32 pixels down to cover the gap above the round edge: at size 179
	// the disk begins about 29 pixels down at mid + 47. The strip so stays while the mouse moves
	// up to it.
	if (inside_disk(mx, my) || (mx >= mid - 31 && mx <= mid + 47 && my >= 0 && my <= 2 * TITLE_HEIGHT)) {
		requested_cursor = CURSOR_ARROW;
		title_hovered = 1;
		return 1;
	}
	return 0;
}

int minimap_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	int mid = win->width / 2;
	if (flags & QV_MOUSE_LEFT) {
		if (mx >= mid + 31 && mx <= mid + 47 && my <= TITLE_HEIGHT) {
			hide_window(minimap_win);
			return 1;
		}
		if (my < TITLE_HEIGHT)
			return mx >= mid - 31 && mx <= mid + 31;
		if (!inside_disk(mx, my))
			return 0;
		int x, y;
		if (minimap_point_to_cell(mx, my, &x, &y))
			find_path(x, y);
		return 1;
	}
	if ((flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN)) && inside_disk(mx, my)) {
		// Wheel up lowers minimap_zoom, so fewer cells fill the disk and the map looks larger.
		zoom_by(flags & QV_MOUSE_WHEEL_UP ? -ZOOM_STEP : ZOOM_STEP);
		return 1;
	}
	return 0;
}

int minimap_key_handler(window_record *, int mx, int my, uint32_t key, uint32_t)
{
	if (!inside_disk(mx, my))
		return 0;
	uint32_t plain = key & 0xffff;
	if (plain == SDLK_KP_MINUS || plain == SDLK_PAGEDOWN) {
		zoom_by(ZOOM_STEP);
		return 1;
	}
	if (plain == SDLK_KP_PLUS || plain == SDLK_PAGEUP) {
		zoom_by(-ZOOM_STEP);
		return 1;
	}
	return 0;
}
