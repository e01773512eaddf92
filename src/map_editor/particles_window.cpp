/*
 * Runs the particle editor's window: it draws the controls and a live preview of one definition,
 * and turns clicks into changes of it. The preview system points at the global def, so a changed
 * value reaches the running system without a copy. Drawing and clicking both go through
 * check_particle_sys_alive, which takes over a system selected in the map and makes a new preview
 * when the old one is gone. Draw and click routines use the same positions, so a control must be
 * moved in both. The handlers hold particles_list_mutex while they use the particle list.
 */
#include "map_editor/particles_window.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "map_editor/camera.h"
#include "map_editor/events.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/tile_map.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/particles.h"

// OpenGL factor numbers in the order the clicks step through them; get_blend_func_string gives
// their names. The lists differ because early OpenGL took DST_COLOR and SRC_ALPHA_SATURATE only as
// source factors, and the SRC_COLOR pair only as destination factors.
const int src_blend_funcs[BLEND_CYCLE] = {0, 1, 770, 771, 774, 776};
const int dst_blend_funcs[BLEND_CYCLE] = {0, 1, 768, 769, 770, 771};

int particles_window = -1;
int view_particles_window = 0;
particle_def def;
// The preview's slot in particles_list, or -1. The slot can pass to another system once the
// preview has ended, so read it through preview_system.
int part_sys = -1;
int preview_display_particle_handles = 0;
// Half the side of the square shown, in world units: 1.5 shows 3 by 3.
float preview_zoom = 1.5f;

namespace
{

const int WINDOW_X = 15;
const int WINDOW_Y = 50;
const int PREVIEW_SIZE = 298;
const float LINE_R = 0.77f, LINE_G = 0.57f, LINE_B = 0.39f;
const int MAX_SYSTEM_TYPE = 5;
const int MAX_WINDOW_TEXTURE = 7;
const int MAX_SOUND = 9;
const int COUNT_STEP = 50;
const float MAX_LIGHT_COLOUR = 5.0f;
const float PREVIEW_TILT = -75.0f;
const float PREVIEW_DEPTH = 40.0f;
const float GROUND_HALF = 3.0f;
const int CHECKBOX = 17;
// A 32 pixel square in window coordinates; the same numbers place the picture and test the click.
const int SAVE_LEFT = 10, SAVE_TOP = 380, SAVE_RIGHT = 42, SAVE_BOTTOM = 412;
const float SAVE_U0 = 64.0f / 255.0f, SAVE_U1 = 96.0f / 255.0f;
const float SAVE_V0 = 32.0f / 255.0f, SAVE_V1 = 64.0f / 255.0f;
// Indexed by preview_display_particle_handles, so the order must be that of the TAB_ constants.
const char *const tab_names[PREVIEW_TABS] = {"Texture", "Start position", "Constraint", "Start velocity",
	"Acceleration", "Lights", "Sound"};

// The tab page lies below the preview in two columns, the second starting at middle_x. Each
// column's buttons end at its right edge, and the rows are 20 pixels apart.
const int middle_x = previewx + (previewx2 - previewx) / 2;
const int page_title_y = sel_handle_bottom + 2;
const int page_row_y[3] = {sel_handle_bottom + 32, sel_handle_bottom + 52, sel_handle_bottom + 72};
const int left_button_x = middle_x - pm_width;
const int right_button_x = previewx2 - pm_width;
const int colour_rows[4] = {colorry, colorgy, colorby, coloray};

// Does nothing while the mutex does not exist. A failed lock is only reported, and the caller goes
// on.
void lock(const char *function, int line)
{
	if (particles_list_mutex && SDL_mutexP(particles_list_mutex) == -1)
		fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), __FILE__,
			function, line);
}

void unlock(const char *function, int line)
{
	if (particles_list_mutex && SDL_mutexV(particles_list_mutex) == -1)
		fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), __FILE__,
			function, line);
}

// The preview's record, or null. Comparing the def pointer tells the preview from a map system
// that now has the slot, so nothing here writes to a foreign system. The callers hold the list's
// mutex.
particle_sys *preview_system()
{
	if (part_sys < 0 || part_sys >= MAX_PARTICLE_SYSTEMS)
		return nullptr;
	particle_sys *system = particles_list[part_sys];
	return system && system->def == &def ? system : nullptr;
}

// Marks the system as finished but leaves its record in the list, since it is not freed here.
// Clearing part_sys makes the next check_particle_sys_alive build a new one.
void end_preview_system()
{
	if (particle_sys *system = preview_system()) {
		system->ttl = 0;
		system->live_count = 0;
	}
	part_sys = -1;
}

void print_at(int x, int y, const char *format, ...) __attribute__((format(printf, 3, 4)));
void print_at(int x, int y, const char *format, ...)
{
	// Longer text is cut at 127 characters.
	char line[128];
	va_list args;
	va_start(args, format);
	vsnprintf(line, sizeof(line), format, args);
	va_end(args);
	draw_string(x, y, ui_text(line), 1);
}

void outline(int x1, int y1, int x2, int y2)
{
	glBegin(GL_LINE_LOOP);
	glVertex2i(x1, y1);
	glVertex2i(x2, y1);
	glVertex2i(x2, y2);
	glVertex2i(x1, y2);
	glEnd();
}

void filled(int x1, int y1, int x2, int y2, const float *colour)
{
	glColor4f(colour[0], colour[1], colour[2], 1.0f);
	glBegin(GL_QUADS);
	glVertex2i(x1, y1);
	glVertex2i(x2, y1);
	glVertex2i(x2, y2);
	glVertex2i(x1, y2);
	glEnd();
}

void draw_frames()
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(LINE_R, LINE_G, LINE_B);
	outline(blendx, blendy, blendx2, blendy3);
	glBegin(GL_LINES);
	glVertex2i(blendx, blendy2);
	glVertex2i(blendx2, blendy2);
	glEnd();
	outline(previewx, previewy, previewx2, previewy2);
	outline(previewx, previewy2, previewx2, sel_handle_bottom);
	const int top = coloray + 22, bottom = coloray + 38;
	// The two swatches show the minimum and maximum colour opaque: filled() ignores the fourth
	// value, the alpha.
	filled(colorx2 + 2, top, colorx3 - 2, bottom, def.colour_min);
	filled(colorx3 + 2, top, colorx4 - 2, bottom, def.colour_max);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
}

// The three rows of a tab page: two vectors of three, or one.
void draw_vector_page(const char *left_title, const float *left, const char *right_title, const float *right,
	const char *const names[3], const char *const right_names[3])
{
	print_at(previewx + 2, page_title_y, "%s", left_title);
	if (right_title)
		print_at(middle_x, page_title_y, "%s", right_title);
	for (int i = 0; i < 3; i++) {
		char format[16];
		// Builds the format for the row first: the name "x" gives "x: %.2f", which then prints the
		// number. The doubled percent sign survives this first step.
		snprintf(format, sizeof(format), "%s: %%.2f", names[i]);
		print_at(previewx + 2, page_row_y[i], format, left[i]);
		display_plus_minus(left_button_x, page_row_y[i] - 2);
		if (right) {
			snprintf(format, sizeof(format), "%s: %%.2f", right_names[i]);
			print_at(middle_x, page_row_y[i], format, right[i]);
			display_plus_minus(right_button_x, page_row_y[i] - 2);
		}
	}
}

void draw_texture_page()
{
	const int index = def.texture_index;
	// The index comes from the definition, which may have been copied from a map system, so it is
	// checked before it is used on the table; a texture slot below 0 is not drawn either.
	if (index >= 0 && index < MAX_PARTICLE_TEXTURES && particle_textures[index] >= 0) {
		glEnable(GL_BLEND);
		// The picture is multiplied by its alpha and nothing of the background is kept, so
		// transparent parts come out black.
		glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
		bind_texture(particle_textures[index]);
		const int x = middle_x - 30, y = sel_handle_bottom + 21;
		glBegin(GL_QUADS);
		draw_2d_thing(0.0f, 0.0f, 1.0f, 1.0f, x, y, x + 60, y + 60);
		glEnd();
		glDisable(GL_BLEND);
	}
	print_at(previewx + 2, page_title_y, "Texture: %d", index);
	display_plus_minus(right_button_x, page_row_y[0] - 2);
}

void draw_tab_page()
{
	static const char *const xyz[3] = {"x", "y", "z"};
	static const char *const rgb[3] = {"r", "g", "b"};
	switch (preview_display_particle_handles) {
	case TAB_TEXTURE: draw_texture_page(); break;
	case TAB_START_POSITION: draw_vector_page("Min", def.start_min, "Max", def.start_max, xyz, xyz); break;
	case TAB_START_VELOCITY: draw_vector_page("Min", def.velocity_min, "Max", def.velocity_max, xyz, xyz); break;
	case TAB_ACCELERATION:
		draw_vector_page("Min", def.acceleration_min, "Max", def.acceleration_max, xyz, xyz);
		break;
	case TAB_CONSTRAINT:
		// A negative square means no constraint. Otherwise the stored value is the square: 0.25 is
		// shown as a radius of 0.500.
		if (def.constraint_radius_sq < 0.0f) {
			print_at(previewx + 2, page_row_y[0], "No radius constraint");
		} else {
			print_at(previewx + 2, page_row_y[0], "Actual radius: %.3f", sqrtf(def.constraint_radius_sq));
			print_at(previewx + 2, page_row_y[1], "Squared radius: %.3f", def.constraint_radius_sq);
		}
		display_plus_minus(left_button_x, page_row_y[2] - 2);
		break;
	case TAB_LIGHTS:
		print_at(previewx + 2, sel_handle_bottom + 4, "Use lights: ");
		draw_checkbox(previewx + 130, sel_handle_bottom + 4, def.use_light);
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_vector_page("", def.light_offset, "", def.light_colour, xyz, rgb);
		break;
	case TAB_SOUND:
		print_at(previewx + 2, page_row_y[0], "Sound number: %d", def.sound);
		display_plus_minus(left_button_x, page_row_y[1] - 2);
		break;
	default: break;
	}
}

// Draws one table of four rows. The second table is the same one moved down by
// color_change_offset, and click_colours adds the same offset.
void draw_colour_table(int offset, const float *lo, const float *hi, const char *const names[4])
{
	for (int i = 0; i < 4; i++) {
		const int y = colour_rows[i] + offset;
		draw_string(colorx, y + 2, ui_text(names[i]), 1);
		print_at(colorx2 + 12, y + 2, "%.2f", lo[i]);
		print_at(colorx3 + 12, y + 2, "%.2f", hi[i]);
		display_plus_minus(colorx3 - pm_width, y);
		display_plus_minus(colorx4 - pm_width, y);
	}
}

void draw_texts()
{
	print_at(systypex + 2, systypey + 2, "System type: %i", def.kind);
	display_plus_minus(systypex2, systypey);
	draw_string(blendx + 2, blendy - 18, ui_text("Blend modes"), 1);
	print_at(blendx + 2, blendy + 2, "S: %s", get_blend_func_string(def.blend_src));
	print_at(blendx + 2, blendy2 + 2, "D: %s", get_blend_func_string(def.blend_dst));
	print_at(particlenox + 2, particlenoy + 2, "#particles: %i", def.particle_count);
	display_plus_minus(particlenox2, particlenoy);
	print_at(ttlx + 2, ttly + 2, "TTL: %i", def.ttl);
	display_plus_minus(ttlx2, ttly);
	print_at(randx + 2, randy + 2, "RND: %i", def.random_kind);
	display_plus_minus(randx2, randy);
	print_at(sizex + 2, sizey + 2, "Particle size: %.1f", def.particle_size);
	display_plus_minus(sizex2, sizey);
	draw_string(colorx2 + 12, colory + 2, ui_text("min"), 1);
	draw_string(colorx3 + 12, colory + 2, ui_text("max"), 1);
	static const char *const rgba[4] = {"R", "G", "B", "A"};
	static const char *const drgba[4] = {"dR", "dG", "dB", "dA"};
	draw_colour_table(0, def.colour_min, def.colour_max, rgba);
	draw_colour_table(color_change_offset, def.colour_change_min, def.colour_change_max, drgba);
	print_at(previewx + 2, previewy2 + 2, "Display: %s", tab_names[preview_display_particle_handles]);
	draw_tab_page();
	const particle_sys *system = preview_system();
	// Shows the running system's own countdown and live particles, not the definition's values;
	// both are 0 without a preview.
	print_at(10, 450, "System info: TTL==%i, #particles==%i", system ? system->ttl : 0,
		system ? system->live_count : 0);
	bind_texture(buttons_text);
	glBegin(GL_QUADS);
	draw_2d_thing(SAVE_U0, SAVE_V0, SAVE_U1, SAVE_V1, SAVE_LEFT, SAVE_TOP, SAVE_RIGHT, SAVE_BOTTOM);
	glEnd();
}

void box_guide(float z)
{
	glBegin(GL_LINE_LOOP);
	glVertex3f(def.start_min[0], def.start_min[1], z);
	glVertex3f(def.start_max[0], def.start_min[1], z);
	glVertex3f(def.start_max[0], def.start_max[1], z);
	glVertex3f(def.start_min[0], def.start_max[1], z);
	glEnd();
}

float clamp_to(float v, float lo, float hi)
{
	return v < lo ? lo : (v > hi ? hi : v);
}

// Draws the circle with 13 points, from 0 to 6 radians in steps of 0.5; the line loop closes the
// short gap up to a full turn. Each point is clamped to the start box, so the outline is flattened
// where the circle reaches past it.
void circle_guide(float z)
{
	const float r = sqrtf(def.constraint_radius_sq);
	glBegin(GL_LINE_LOOP);
	for (float a = 0.0f; a <= 6.0f; a += 0.5f)
		glVertex3f(clamp_to(r * cosf(a), def.start_min[0], def.start_max[0]),
			clamp_to(r * sinf(a), def.start_min[1], def.start_max[1]), z);
	glEnd();
}

void draw_guides(const particle_sys *system)
{
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glEnable(GL_COLOR_LOGIC_OP);
	// Exclusive-or with white inverts what is below, so the guides show on bright and dark
	// particles alike.
	glLogicOp(GL_XOR);
	glColor3f(1.0f, 1.0f, 1.0f);
	glPointSize(2.0f);
	glPushMatrix();
	glTranslatef(system->x, system->y, system->z);
	switch (preview_display_particle_handles) {
	case TAB_START_POSITION:
	case TAB_CONSTRAINT:
		// With a radius in force the circle shows the start area, otherwise the plain box; each is
		// drawn at the lowest and the highest start height.
		if (def.constraint_radius_sq > 0.0001f) {
			circle_guide(def.start_min[2]);
			circle_guide(def.start_max[2]);
		} else {
			box_guide(def.start_min[2]);
			box_guide(def.start_max[2]);
		}
		break;
	case TAB_START_VELOCITY:
	case TAB_ACCELERATION: {
		const float *lo = preview_display_particle_handles == TAB_START_VELOCITY ? def.velocity_min
											: def.acceleration_min;
		const float *hi = preview_display_particle_handles == TAB_START_VELOCITY ? def.velocity_max
											: def.acceleration_max;
		// The vectors are drawn ten times as long, as the values are small: 0.02 becomes 0.2
		// units. The shift of 0.1 to either side keeps the minimum and maximum lines apart when
		// they are equal.
		draw_velocity(-0.1f, 0.0f, 0.0f, lo[0] * 10.0f - 0.1f, lo[1] * 10.0f, lo[2] * 10.0f);
		draw_velocity(0.1f, 0.0f, 0.0f, hi[0] * 10.0f + 0.1f, hi[1] * 10.0f, hi[2] * 10.0f);
		break;
	}
	case TAB_LIGHTS:
		glBegin(GL_LINES);
		glVertex3f(0.0f, 0.0f, 0.0f);
		glVertex3f(def.light_offset[0], def.light_offset[1], def.light_offset[2]);
		glEnd();
		break;
	default: break;
	}
	glPopMatrix();
	glDisable(GL_COLOR_LOGIC_OP);
	glEnable(GL_TEXTURE_2D);
}

// A 6 by 6 ground at height 0 centred under the system, drawn as two strips. Texture coordinates
// are distances from its corner, 0 to 3 and 3 to 6, so the strips join without a seam.
void draw_preview_ground(const particle_sys *system)
{
	bind_texture(tile_list[1]);
	glColor3f(1.0f, 1.0f, 1.0f);
	const float x0 = system->x - GROUND_HALF, x1 = system->x, x2 = system->x + GROUND_HALF;
	const float y0 = system->y - GROUND_HALF, y1 = system->y + GROUND_HALF;
	for (int strip = 0; strip < 2; strip++) {
		const float a = strip ? x1 : x0, b = strip ? x2 : x1;
		glBegin(GL_TRIANGLE_STRIP);
		glTexCoord2f(a - x0, 0.0f);
		glVertex3f(a, y0, 0.0f);
		glTexCoord2f(b - x0, 0.0f);
		glVertex3f(b, y0, 0.0f);
		glTexCoord2f(a - x0, 6.0f);
		glVertex3f(a, y1, 0.0f);
		glTexCoord2f(b - x0, 6.0f);
		glVertex3f(b, y1, 0.0f);
		glEnd();
	}
}

// Draws the scene through the editor's own camera globals, which it borrows and puts back. Without
// a preview system it returns before it has changed anything. A new exit further down would have
// to restore the camera, both matrices and the 2D mode.
void display_particles_window_preview(const window_record *win)
{
	particle_sys *system = preview_system();
	if (!system)
		return;
	const float saved_camera[3] = {camera_x, camera_y, camera_z};
	const float saved_rx = rx;
	const int saved_view = view_particles;
	// The camera globals hold the negated position, so this looks straight at the system.
	camera_x = -system->x;
	camera_y = -system->y;
	camera_z = -system->z;
	rx = PREVIEW_TILT;
	// Forced on so that the preview shows its particles even when the editor's view has them
	// switched off.
	view_particles = 1;
	Leave2DMode();
	const int gl_x = win->cur_x + previewx + 1;
	// OpenGL counts y from the bottom of the window, the interface from the top. The lower edge is
	// therefore turned round, with one pixel left for the frame.
	const int gl_y = window_height - (win->cur_y + previewy2 - 1);
	glViewport(gl_x, gl_y, PREVIEW_SIZE, PREVIEW_SIZE);
	glScissor(gl_x, gl_y, PREVIEW_SIZE, PREVIEW_SIZE);
	// glClear ignores the viewport; without the scissor box it would wipe the whole editor window.
	glEnable(GL_SCISSOR_TEST);
	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glOrtho(-preview_zoom, preview_zoom, -preview_zoom, preview_zoom, -PREVIEW_DEPTH, PREVIEW_DEPTH);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	Move();
	// Keeps the light and the depth test set below from leaking into the 2D drawing. The scissor
	// test was on when this was saved, so the pop leaves it on and it is switched off separately.
	glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
	if (def.use_light) {
		draw_dungeon_light();
		const GLfloat position[4] = {def.light_offset[0], def.light_offset[1], def.light_offset[2], 1.0f};
		const GLfloat diffuse[4] = {def.light_colour[0], def.light_colour[1], def.light_colour[2], 1.0f};
		glLightfv(GL_LIGHT0, GL_POSITION, position);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
		glEnable(GL_LIGHT0);
	}
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_TEXTURE_2D);
	draw_preview_ground(system);
	display_particles();
	draw_guides(system);
	glPopAttrib();
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glDisable(GL_SCISSOR_TEST);
	glViewport(0, 0, window_width, window_height);
	camera_x = saved_camera[0];
	camera_y = saved_camera[1];
	camera_z = saved_camera[2];
	rx = saved_rx;
	view_particles = saved_view;
	Enter2DMode();
	// Moves the origin back to the window's corner, as draw_texts still has to draw in window
	// coordinates.
	glTranslatef(static_cast<float>(win->cur_x), static_cast<float>(win->cur_y), 0.0f);
}

// The step of the colour and vector buttons by the modifiers.
float value_step(uint32_t flags)
{
	// Ctrl is tested first, so it wins when both keys are down.
	if (flags & ELW_CTRL)
		return 1.0f;
	if (flags & ELW_SHIFT)
		return 0.1f;
	return 0.01f;
}

// +s on the plus half, -s on the minus half; true when the button was hit.
bool step_value(int x, int y, int mx, int my, float *value, float s)
{
	const int hit = check_plus_minus_hit(x, y, mx, my);
	if (hit == 1)
		*value += s;
	else if (hit == 2)
		*value -= s;
	return hit != 0;
}

// Steps by 50 and stops at the ends: 20 less 50 gives 0, and a plus near the top gives
// MAX_PARTICLES.
void click_count(int hit)
{
	if (hit == 1 && def.particle_count < MAX_PARTICLES) {
		const int old = def.particle_count < 0 ? 0 : def.particle_count;
		def.particle_count += COUNT_STEP;
		if (def.particle_count > MAX_PARTICLES)
			def.particle_count = MAX_PARTICLES;
		// The slots above the old count may hold leftovers; marking them free lets the larger
		// count start with empty ones.
		if (particle_sys *system = preview_system())
			for (int i = old; i < MAX_PARTICLES; i++)
				system->particles[i].free = 1;
	} else if (hit == 2 && def.particle_count > 0) {
		// The count stops at 0: the .part reader refuses a negative one.
		def.particle_count -= COUNT_STEP;
		if (def.particle_count < 0)
			def.particle_count = 0;
	}
}

// Never steps onto 0, the value end_preview_system uses to finish a system: plus goes from -1 to
// 1, minus from 2 to 1 and then to -1. A change also restarts the running system's countdown; a
// click that changes nothing returns before that.
void click_ttl(int hit)
{
	if (hit == 1)
		def.ttl = def.ttl < 1 ? 1 : def.ttl + 1;
	else if (hit == 2 && (def.ttl == 0 || def.ttl == 1))
		def.ttl = -1;
	else if (hit == 2 && def.ttl > 1)
		def.ttl--;
	else
		return;
	if (particle_sys *system = preview_system())
		system->ttl = def.ttl;
}

// Both limits can be reached. A value beyond one of them, as a loaded definition may hold, is not
// pulled in but can still be stepped back.
void click_counter(int hit, int *value, int top, int bottom)
{
	if (hit == 1 && *value < top)
		(*value)++;
	else if (hit == 2 && *value > bottom)
		(*value)--;
}

void click_vectors(int mx, int my, float *left, float *right, float s)
{
	for (int i = 0; i < 3; i++) {
		step_value(left_button_x, page_row_y[i] - 2, mx, my, &left[i], s);
		step_value(right_button_x, page_row_y[i] - 2, mx, my, &right[i], s);
	}
}

void click_light_colour(int mx, int my, float s)
{
	for (int i = 0; i < 3; i++) {
		const int hit = check_plus_minus_hit(right_button_x, page_row_y[i] - 2, mx, my);
		float &c = def.light_colour[i];
		// A step that would pass a limit is refused, not shortened: 4.5 stays 4.5 with a step of
		// 1, and a smaller step is needed to get nearer to 5.
		if (hit == 1 && c + s <= MAX_LIGHT_COLOUR)
			c += s;
		else if (hit == 2 && c - s >= 0.0f)
			c -= s;
	}
}

void click_tab_page(int mx, int my, float s)
{
	switch (preview_display_particle_handles) {
	case TAB_TEXTURE:
		click_counter(check_plus_minus_hit(right_button_x, page_row_y[0] - 2, mx, my), &def.texture_index,
			MAX_WINDOW_TEXTURE, 0);
		break;
	case TAB_START_POSITION: click_vectors(mx, my, def.start_min, def.start_max, s); break;
	case TAB_START_VELOCITY: click_vectors(mx, my, def.velocity_min, def.velocity_max, s); break;
	case TAB_ACCELERATION: click_vectors(mx, my, def.acceleration_min, def.acceleration_max, s); break;
	case TAB_CONSTRAINT: {
		const int hit = check_plus_minus_hit(left_button_x, page_row_y[2] - 2, mx, my);
		// The square moves by 0.01 whatever the modifiers. Plus takes -1 to 0.011, then to 0.021;
		// minus takes 0.011 to about 0.001 and then to -1, which switches the constraint off.
		float &r = def.constraint_radius_sq;
		if (hit == 1)
			r = r < 0.01f ? 0.011f : r + 0.01f;
		else if (hit == 2)
			r = r > 0.01f ? r - 0.01f : -1.0f;
		break;
	}
	case TAB_LIGHTS:
		for (int i = 0; i < 3; i++)
			step_value(left_button_x, page_row_y[i] - 2, mx, my, &def.light_offset[i], s);
		click_light_colour(mx, my, s);
		// The box drawn by draw_tab_page, 17 pixels with its edges included.
		if (mx >= previewx + 130 && mx <= previewx + 130 + CHECKBOX && my >= sel_handle_bottom + 4 &&
			my <= sel_handle_bottom + 4 + CHECKBOX)
			def.use_light = !def.use_light;
		break;
	case TAB_SOUND:
		click_counter(check_plus_minus_hit(left_button_x, page_row_y[1] - 2, mx, my), &def.sound, MAX_SOUND, -1);
		break;
	default: break;
	}
}

void click_colours(int mx, int my, float s)
{
	for (int i = 0; i < 4; i++) {
		step_value(colorx3 - pm_width, colour_rows[i], mx, my, &def.colour_min[i], s);
		step_value(colorx4 - pm_width, colour_rows[i], mx, my, &def.colour_max[i], s);
		const int y = colour_rows[i] + color_change_offset;
		step_value(colorx3 - pm_width, y, mx, my, &def.colour_change_min[i], s);
		step_value(colorx4 - pm_width, y, mx, my, &def.colour_change_max[i], s);
	}
}

void click_controls(int mx, int my, float s)
{
	click_counter(check_plus_minus_hit(systypex2, systypey, mx, my), &def.kind, MAX_SYSTEM_TYPE, 0);
	// The frame's own lines do not count. The upper row steps the source factor; the lower one,
	// with the dividing line, steps the destination factor.
	if (mx > blendx && mx < blendx2 && my > blendy && my < blendy3) {
		if (my < blendy2)
			def.blend_src = get_next_src_blend_func(def.blend_src);
		else
			def.blend_dst = get_next_dst_blend_func(def.blend_dst);
	}
	click_count(check_plus_minus_hit(particlenox2, particlenoy, mx, my));
	click_ttl(check_plus_minus_hit(ttlx2, ttly, mx, my));
	const int random_hit = check_plus_minus_hit(randx2, randy, mx, my);
	// A switch, not a counter: plus sets 1 and minus sets 0.
	if (random_hit)
		def.random_kind = random_hit == 1 ? 1 : 0;
	const int size_hit = check_plus_minus_hit(sizex2, sizey, mx, my);
	if (size_hit == 1)
		def.particle_size += 0.1f;
	else if (size_hit == 2 && def.particle_size > 0.1f)
		def.particle_size -= 0.1f;
	click_colours(mx, my, s);
	// Only the page in front is tested, as the pages share the same button positions.
	click_tab_page(mx, my, s);
}

} // namespace

// The memset gives velocity, acceleration, light and texture index their zeros; the lines below
// set only what must differ. Blend factors of 1 and 1 add the particles to the picture, and the
// radius of -1 means no constraint.
void reset_def()
{
	memset(&def, 0, sizeof(def));
	def.kind = PARTICLE_FIRE;
	def.blend_src = 1;
	def.blend_dst = 1;
	def.particle_count = 600;
	def.ttl = -1;
	def.particle_size = 1.0f;
	for (int i = 0; i < 3; i++) {
		def.start_min[i] = -0.5f;
		def.start_max[i] = 0.5f;
	}
	def.constraint_radius_sq = -1.0f;
	for (int i = 0; i < 4; i++) {
		def.colour_min[i] = def.colour_max[i] = 1.0f;
		def.colour_change_min[i] = def.colour_change_max[i] = -0.02f;
	}
	def.sound = -1;
}

void create_particles_window()
{
	// A second call must not reach reset_def, which would throw away the definition being edited.
	if (particles_window >= 0)
		return;
	particles_window = create_window("Particules", 0, 0, WINDOW_X, WINDOW_Y, PARTICLES_WINDOW_WIDTH,
		PARTICLES_WINDOW_HEIGHT, ELW_WIN_DEFAULT);
	set_window_handler(particles_window, ELW_HANDLER_DISPLAY, display_particles_window_handler);
	set_window_handler(particles_window, ELW_HANDLER_CLICK, check_particles_window_interface);
	reset_def();
}

// Takes the lock itself. The preview ends whether the window opens or closes, so an opened window
// starts with a new system at its first drawing. The flag is read back from the window rather than
// flipped, so it cannot drift from what is shown.
void toggle_particles_window()
{
	lock(__func__, __LINE__);
	end_preview_system();
	unlock(__func__, __LINE__);
	if (particles_window >= 0)
		toggle_window(particles_window);
	view_particles_window = particles_window >= 0 && get_show_window(particles_window) > 0;
}

// The caller holds the mutex. Call this before using preview_system, which may still return null
// afterwards if no system could be made.
void check_particle_sys_alive()
{
	if (selected_particles_object >= 0 && selected_particles_object < MAX_PARTICLE_SYSTEMS &&
		particles_list[selected_particles_object] && particles_list[selected_particles_object]->def) {
		// The definition is copied, so edits here leave the map's system alone. The selection is
		// then cleared, otherwise each drawing would copy it again and undo the user's changes.
		// Ending the old preview makes the new one start from the copied values.
		def = *particles_list[selected_particles_object]->def;
		selected_particles_object = -1;
		end_preview_system();
	}
	// The address of def is passed on purpose: preview_system recognises its system by that
	// pointer.
	if (!preview_system())
		part_sys = create_particle_sys(&def, PREVIEW_X, PREVIEW_Y, PREVIEW_Z);
}

void display_plus_minus(int x, int y)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(LINE_R, LINE_G, LINE_B);
	outline(x, y, x + pm_width, y + pm_height);
	glBegin(GL_LINES);
	glVertex2i(x + pm_width / 2, y);
	glVertex2i(x + pm_width / 2, y + pm_height);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string(x + 2, y, ui_text("+ -"), 1);
}

// Returns 1 on the plus half, 2 on the minus half and 0 outside. The middle column belongs to
// minus, and the outer edges count as hits.
int check_plus_minus_hit(int x, int y, int mx, int my)
{
	if (my < y || my > y + pm_height)
		return 0;
	if (mx >= x && mx < x + pm_width / 2)
		return 1;
	if (mx >= x + pm_width / 2 && mx <= x + pm_width)
		return 2;
	return 0;
}

const char *get_blend_func_string(int factor)
{
	switch (factor) {
	case GL_ZERO: return "ZERO";
	case GL_ONE: return "ONE";
	case GL_SRC_COLOR: return "SRC_COLOR";
	case GL_ONE_MINUS_SRC_COLOR: return "ONE_MINUS_SRC_COLOR";
	case GL_SRC_ALPHA: return "SRC_ALPHA";
	case GL_ONE_MINUS_SRC_ALPHA: return "ONE_MINUS_SRC_ALPHA";
	case GL_DST_COLOR: return "DST_COLOR";
	case GL_SRC_ALPHA_SATURATE: return "SRC_ALPHA_SATURATE";
	default: return "error";
	}
}

namespace
{

// The last factor leads back to the first: in the source list 1 gives 770 and 776 gives 0. A
// factor that is not in the list, as a loaded definition may hold, starts the cycle at its first
// entry.
int next_in_cycle(const int *cycle, int factor)
{
	for (int i = 0; i < BLEND_CYCLE; i++)
		if (cycle[i] == factor)
			return cycle[(i + 1) % BLEND_CYCLE];
	return cycle[0];
}

} // namespace

int get_next_src_blend_func(int factor)
{
	return next_in_cycle(src_blend_funcs, factor);
}

int get_next_dst_blend_func(int factor)
{
	return next_in_cycle(dst_blend_funcs, factor);
}

// A red line with a point at its end, so the tip shows the direction; the point's size is the one
// draw_guides has set. Leaves the colour white.
void draw_velocity(float x1, float y1, float z1, float x2, float y2, float z2)
{
	glColor3f(1.0f, 0.0f, 0.0f);
	glBegin(GL_LINES);
	glVertex3f(x1, y1, z1);
	glVertex3f(x2, y2, z2);
	glEnd();
	glBegin(GL_POINTS);
	glVertex3f(x2, y2, z2);
	glEnd();
	glColor3f(1.0f, 1.0f, 1.0f);
}

// Moves only the running preview, not the definition, so a new preview starts again at PREVIEW_Z.
void particles_win_move_preview(float z_step)
{
	lock(__func__, __LINE__);
	check_particle_sys_alive();
	if (particle_sys *system = preview_system())
		system->z += z_step;
	unlock(__func__, __LINE__);
}

void particles_win_zoomin()
{
	preview_zoom -= ctrl_on ? 2.5f : 0.25f;
	// The limit keeps the projection valid: from 1.5 a step of 2.5 would give -1, which would turn
	// the picture over.
	if (preview_zoom < 1.0f)
		preview_zoom = 1.0f;
}

void particles_win_zoomout()
{
	preview_zoom += ctrl_on ? 2.5f : 0.25f;
}

void set_and_draw_particle_lights()
{
}

// The order matters: the preview clears its own rectangle and leaves 2D mode for a while, and the
// texts need the 2D state it sets up again. The lock is held throughout, so the system checked
// first is still the one drawn.
int display_particles_window_handler(window_record *win)
{
	lock("display_particles_window_handler", __LINE__);
	draw_frames();
	check_particle_sys_alive();
	display_particles_window_preview(win);
	draw_texts();
	unlock("display_particles_window_handler", __LINE__);
	return 1;
}

int check_particles_window_interface(window_record *win, int mx, int my, uint32_t flags)
{
	// Handled before the lock and before check_particle_sys_alive, which would otherwise make a
	// new preview for a window about to close.
	if (mx > win->len_x - CLOSE_BOX_SIZE && my < CLOSE_BOX_SIZE) {
		toggle_particles_window();
		return 1;
	}
	lock("check_particles_window_interface", __LINE__);
	check_particle_sys_alive();
	click_controls(mx, my, value_step(flags));
	// Done after the controls, since a click may have changed either the radius or the start box.
	if (def.constraint_radius_sq > 0.0f)
		fit_start_box(&def);
	// A click on the strip under the preview shows the next tab, and the last leads back to the
	// first.
	if (mx > previewx && mx < previewx2 && my > previewy2 && my < sel_handle_bottom)
		preview_display_particle_handles = (preview_display_particle_handles + 1) % PREVIEW_TABS;
	if (mx >= SAVE_LEFT && mx <= SAVE_RIGHT && my >= SAVE_TOP && my <= SAVE_BOTTOM)
		save_particle_def_file();
	unlock("check_particles_window_interface", __LINE__);
	return 1;
}
