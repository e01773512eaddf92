/*
 * Keeps the editor's modes, tools, view switches and selections as plain globals and lets the
 * mouse change them through one table of toolbar buttons. check_interface_buttons finds the row
 * under a click and passes it to a left or right click helper; draw_toolbar and show_info_bulles
 * read the same table, so what is drawn, named and clicked agrees. get_world_x_y turns the mouse
 * position into the ground point that new lights and the height panel use, so it has to run before
 * them. The toolbar and the bottom panels work in window pixels, as set up by Enter2DMode.
 */
#include "map_editor/interface.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "map_editor/camera.h"
#include "map_editor/confirm_window.h"
#include "map_editor/events.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/help_window.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/multi_select.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/tile_painting.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/textures.h"

int cur_mode = MODE_3D;
int cur_tool = TOOL_SELECT;
int view_tile = 1;
int view_2d = 1;
int view_3d = 1;
int view_particles = 1;
int view_particle_handles = 1;
int view_eye_candy = 1;
int view_light = 1;
// The one view switch that starts off, so the height button is grey until its mode is chosen or a
// right click turns the layer on.
int view_height = 0;
int selected_3d_object = -1;
int selected_2d_object = -1;
int selected_particles_object = -1;
int selected_light = -1;
int selected_tile = 255;
int selected_height = -1;
// Both are stale until get_world_x_y has run for the current mouse and camera.
float scene_mouse_x = 0.0f;
float scene_mouse_y = 0.0f;

namespace
{

const float PI_APPROX = 3.1415926f;
// Divides the table's texture pixels, so 255 gives coordinate 1.0; a button from u 64 to 96
// samples about 0.251 to 0.376.
const float IMAGE_SIZE = 255.0f;
const int BUTTON_SIZE = 32;
const int CHECKBOX_SIZE = 17;
const int PANEL_LINE = 17;
const int PANEL_COLUMN = 144;
const int PANEL_MARGIN = 2;

enum button_action {
	ACT_MODE,
	ACT_TOOL,
	ACT_MULTI,
	ACT_NEW_OBJECT,
	ACT_SAVE,
	ACT_OPEN,
	ACT_NEW_MAP,
	ACT_HELP
};

struct toolbar_button {
	int x_start, x_end;
	int u_start, u_end, v_start, v_end;
	const char *tooltip;
	button_action action;
	int value;     // the mode or tool
	// button_tint reads through this pointer for mode buttons, with eye candy and MODE_MAP handled
	// apart. Another mode row needs a flag here or a case there.
	int *view;     // the view flag a right click toggles, or null
	int *shift_view; // with shift held instead, or null
};

// Rows must not overlap in x, as toolbar_button_at takes the first match. The bar has gaps at 224
// to 231 and 424 to 431. A row ending beyond 560 also needs a larger TOOLBAR_RIGHT, where clicks
// and tooltips are cut off.
const toolbar_button buttons[] = {
	{0, 32, 64, 96, 0, 32, "Mode sol", ACT_MODE, MODE_TILE, &view_tile, nullptr},
	{32, 64, 32, 64, 0, 32, "Mode objet 2D", ACT_MODE, MODE_2D, &view_2d, nullptr},
	{64, 96, 0, 32, 0, 32, "Mode objet 3D", ACT_MODE, MODE_3D, &view_3d, nullptr},
	{96, 128, 192, 224, 32, 64, "Mode particule", ACT_MODE, MODE_PARTICLES, &view_particles,
		&view_particle_handles},
	{128, 160, 224, 255, 32, 64, "eye candy", ACT_MODE, MODE_EYE_CANDY, nullptr, nullptr},
	{160, 192, 96, 128, 0, 32, "Mode eclairage", ACT_MODE, MODE_LIGHT, &view_light, nullptr},
	{192, 224, 160, 192, 32, 64, "Mode nivelage", ACT_MODE, MODE_HEIGHT, &view_height, nullptr},
	{232, 264, 128, 160, 0, 32, "Int\xe9rieur/ext\xe9rieur", ACT_MODE, MODE_MAP, nullptr, nullptr},
	{264, 296, 0, 32, 32, 64, "Selection", ACT_TOOL, TOOL_SELECT, nullptr, nullptr},
	{296, 328, 32, 64, 64, 96, "Multi objets", ACT_MULTI, TOOL_MULTI, nullptr, nullptr},
	{328, 360, 32, 64, 32, 64, "Copie d'objet", ACT_TOOL, TOOL_CLONE, nullptr, nullptr},
	{360, 392, 224, 256, 0, 32, "Nouvel object", ACT_NEW_OBJECT, 0, nullptr, nullptr},
	{392, 424, 192, 224, 0, 32, "Suppression", ACT_TOOL, TOOL_KILL, nullptr, nullptr},
	{432, 464, 64, 96, 32, 64, "Sauvegarder", ACT_SAVE, 0, nullptr, nullptr},
	{464, 496, 96, 128, 32, 64, "Charger carte", ACT_OPEN, 0, nullptr, nullptr},
	{496, 528, 128, 160, 32, 64, "Nouvelle carte", ACT_NEW_MAP, 0, nullptr, nullptr},
	{528, 560, 0, 32, 64, 96, "Aide", ACT_HELP, 0, nullptr, nullptr},
};
const int BUTTON_COUNT = sizeof(buttons) / sizeof(buttons[0]);

float radians(float degrees)
{
	return degrees * PI_APPROX / 180.0f;
}

// The mode decides what is made or which list opens. Each open call is followed by
// forget_queued_events, so that input queued meanwhile is not taken for editing. MODE_MAP has
// nothing to create and ends in the default.
void new_object_by_mode()
{
	switch (cur_mode) {
	case MODE_3D:
		open_3d_obj();
		forget_queued_events();
		break;
	case MODE_2D:
		open_2d_obj();
		forget_queued_events();
		break;
	case MODE_PARTICLES:
		open_particles_obj();
		forget_queued_events();
		break;
	case MODE_EYE_CANDY:
		open_eye_candy_obj();
		forget_queued_events();
		break;
	case MODE_TILE:
		view_tiles_list = 1;
		display_tiles_list();
		cur_tool = TOOL_SELECT;
		// Drops the former choice, so no tile is painted until one is picked; the height case does
		// the same with -1.
		selected_tile = 255;
		break;
	case MODE_HEIGHT:
		display_heights_list();
		cur_tool = TOOL_SELECT;
		selected_height = -1;
		break;
	case MODE_LIGHT: {
		cur_tool = TOOL_SELECT;
		// An unlocked white light of intensity 1, at height 3 over the last computed ground point.
		const int slot = add_light(scene_mouse_x, scene_mouse_y, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
		// A full table gives no slot: nothing is selected then.
		selected_light = slot < MAX_LIGHTS ? slot : -1;
		break;
	}
	default:
		break;
	}
}

// Choosing a mode or a tool only stores its value: a mode change keeps the tool and the selections
// as they were.
void left_click_button(const toolbar_button &button)
{
	switch (button.action) {
	case ACT_MODE:
		cur_mode = button.value;
		break;
	case ACT_TOOL:
		cur_tool = button.value;
		break;
	case ACT_MULTI:
		cur_tool = button.value;
		reset_mult_obj();
		break;
	case ACT_NEW_OBJECT:
		new_object_by_mode();
		break;
	case ACT_SAVE:
		// Cleared first, so an earlier quit request is no longer set when save_map_file runs.
		quit_request = 0;
		save_map_file();
		forget_queued_events();
		break;
	case ACT_OPEN:
		open_map_file();
		forget_queued_events();
		break;
	case ACT_NEW_MAP:
		display_new_map_menu();
		break;
	case ACT_HELP:
		toggle_window(help_window_win);
		break;
	}
}

// Shift on a row without a shift_view falls back to the plain flag. On the particle button a right
// click toggles view_particles, and with shift view_particle_handles; a row with neither flag
// ignores the click.
void right_click_button(const toolbar_button &button)
{
	int *flag = shift_on && button.shift_view ? button.shift_view : button.view;
	if (flag)
		*flag = *flag ? 0 : 1;
}

// Cyan marks the current mode or tool, grey a mode whose layer is hidden, white the rest. Being
// current wins over being hidden. The colour applies to the vertices that follow, so this goes
// before the button's quad.
void button_tint(const toolbar_button &button)
{
	const float white[3] = {1.0f, 1.0f, 1.0f};
	const float cyan[3] = {0.0f, 1.0f, 1.0f};
	const float grey[3] = {0.3f, 0.3f, 0.3f};
	const float *tint = white;
	if (button.action == ACT_MODE && button.value != MODE_MAP) {
		// The eye candy row carries no flag, so its tint reads view_eye_candy directly; the other
		// rows that get here have a non-null view.
		const int *flag = button.value == MODE_EYE_CANDY ? &view_eye_candy : button.view;
		if (cur_mode == button.value)
			tint = cyan;
		else if (!*flag)
			tint = grey;
	} else if (button.action == ACT_MODE) {
		tint = cur_mode == MODE_MAP ? cyan : white;
	} else if (button.action == ACT_TOOL || button.action == ACT_MULTI) {
		tint = cur_tool == button.value ? cyan : white;
	}
	glColor3f(tint[0], tint[1], tint[2]);
}


// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC rejects it in this position on a definition.
void panel_line(int top, int column_x, int line, const char *format, ...) __attribute__((format(printf, 4, 5)));

void panel_line(int top, int column_x, int line, const char *format, ...)
{
	char text[128];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	draw_string(PANEL_MARGIN + column_x, top + PANEL_MARGIN + line * PANEL_LINE,
		reinterpret_cast<const unsigned char *>(text), 1);
}

const char *yes_no(int flag)
{
	return flag ? "Yes" : "No";
}

void position_lines(int top, float x, float y, float z)
{
	panel_line(top, 0, 0, "X Pos: %03.2f", x);
	panel_line(top, 0, 1, "Y Pos: %03.2f", y);
	panel_line(top, 0, 2, "Z Pos: %03.2f", z);
}

} // namespace

void panel_background(int top, int width, int height)
{
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	// The result is the source colour plus the scene times the source alpha: black at 0.5 halves
	// the scene. Any other colour here would be added at full strength.
	glBlendFunc(GL_ONE, GL_SRC_ALPHA);
	glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
	glBegin(GL_QUADS);
	glVertex2i(0, top);
	glVertex2i(0, top + height);
	glVertex2i(width, top + height);
	glVertex2i(width, top);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
}

// Needs a matching Leave2DMode, or the attribute and matrix stacks fill up. The two pushed groups
// cover the lighting and depth test switches; the viewport, blending and texturing are outside
// them, so changes to those persist afterwards.
void Enter2DMode()
{
	glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glViewport(0, 0, window_width, window_height);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	// Bottom is window_height and top is 0, which makes y grow downwards; z 0 lies on the near
	// plane and is still drawn.
	glOrtho(0.0, window_width, window_height, 0.0, 0.0, 1.0);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
}

// glPopMatrix works on the stack of the current matrix mode, so each pop needs its mode set first.
// Modelview mode is left selected, whatever was current before Enter2DMode.
void Leave2DMode()
{
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopAttrib();
}

// Emits just the four corners, clockwise on screen from the bottom left. The caller binds the
// texture and opens GL_QUADS, so many quads can share one batch.
void draw_2d_thing(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
	int y_end)
{
	glTexCoord2f(u_start, v_end);
	glVertex3i(x_start, y_end, 0);
	glTexCoord2f(u_start, v_start);
	glVertex3i(x_start, y_start, 0);
	glTexCoord2f(u_end, v_start);
	glVertex3i(x_end, y_start, 0);
	glTexCoord2f(u_end, v_end);
	glVertex3i(x_end, y_end, 0);
}

void draw_checkbox(int x, int y, int ticked)
{
	// glIsEnabled is not allowed between glBegin and glEnd, so neither is a call to this function.
	// Remembering the state keeps texturing off for a caller that had it off.
	const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_LINE_LOOP);
	glVertex2i(x, y);
	glVertex2i(x + CHECKBOX_SIZE, y);
	glVertex2i(x + CHECKBOX_SIZE, y + CHECKBOX_SIZE);
	glVertex2i(x, y + CHECKBOX_SIZE);
	glEnd();
	if (ticked) {
		glBegin(GL_LINES);
		glVertex2i(x, y);
		glVertex2i(x + CHECKBOX_SIZE, y + CHECKBOX_SIZE);
		glVertex2i(x + CHECKBOX_SIZE, y);
		glVertex2i(x, y + CHECKBOX_SIZE);
		glEnd();
	}
	if (textured)
		glEnable(GL_TEXTURE_2D);
}

void get_world_x_y()
{
	const float aspect = static_cast<float>(window_width) / static_cast<float>(window_height);
	// Pixel to view plane: in a window 800 wide, mouse_x 400 gives 0, and the two edges give minus
	// and plus zoom_level * aspect.
	const float tx = mouse_x * aspect * 2.0f * zoom_level / window_width - zoom_level * aspect;
	// Flipped to grow upwards, then stretched because the tilted ground looks foreshortened: at 60
	// degrees the cosine is 0.5, so one view unit covers two on the ground. The tilt must stay off
	// 90 degrees, where the cosine reaches zero.
	const float ty = ((window_height - mouse_y) * 2.0f * zoom_level / window_height - zoom_level) /
		std::cos(radians(rx));
	const float a = radians(rz);
	// Turns the offset by the camera's heading and takes off the camera translation, so the
	// window's centre maps to (-camera_x, -camera_y).
	scene_mouse_x = tx * std::cos(a) + ty * std::sin(a) - camera_x;
	scene_mouse_y = ty * std::cos(a) - tx * std::sin(a) - camera_y;
	if (cur_mode == MODE_EYE_CANDY && !minimap_on)
		update_eye_candy_position(scene_mouse_x, scene_mouse_y);
}

// Ranges are half-open: x 31 is button 0, x 32 is button 1, and x 228 falls in a gap.
int toolbar_button_at(int x)
{
	for (int i = 0; i < BUTTON_COUNT; i++)
		if (x >= buttons[i].x_start && x < buttons[i].x_end)
			return i;
	return -1;
}

int check_interface_buttons()
{
	// Comes before the click and area tests, so it acts wherever the mouse is. Any non-zero
	// left_click counts here, while the toolbar below reacts to the value 1 only.
	if (minimap_on && cur_mode == MODE_EYE_CANDY && eye_candy_confirmed) {
		if (left_click)
			add_eye_candy_point();
		else
			last_ec_index = -2;
	}
	if (left_click != 1 && right_click != 1)
		return -1;
	if (mouse_x >= TOOLBAR_RIGHT || mouse_y >= TOOLBAR_BOTTOM)
		return -1;
	const int hit = toolbar_button_at(mouse_x);
	if (left_click == 1) {
		// Called for a left click anywhere on the bar, gaps included, and before the button can
		// change the mode.
		eye_candy_done_adding_effect();
		if (hit >= 0)
			left_click_button(buttons[hit]);
	} else if (hit >= 0) {
		right_click_button(buttons[hit]);
	}
	return 1;
}

void draw_toolbar()
{
	bind_texture(buttons_text);
	// One batch for the whole bar: the colour may change between glBegin and glEnd but the texture
	// binding may not, so it is bound beforehand.
	glBegin(GL_QUADS);
	for (const toolbar_button &button : buttons) {
		button_tint(button);
		draw_2d_thing(button.u_start / IMAGE_SIZE, button.v_start / IMAGE_SIZE, button.u_end / IMAGE_SIZE,
			button.v_end / IMAGE_SIZE, button.x_start, 0, button.x_end, BUTTON_SIZE);
	}
	glEnd();
	// Otherwise the last button's tint would colour whatever is drawn next.
	glColor3f(1.0f, 1.0f, 1.0f);
}

void show_info_bulles()
{
	if (mouse_x >= TOOLBAR_RIGHT || mouse_y >= TOOLBAR_BOTTOM || mouse_x < 0 || mouse_y < 0)
		return;
	const int hit = toolbar_button_at(mouse_x);
	if (hit < 0)
		return;
	draw_string_small(buttons[hit].x_start, BUTTON_SIZE, reinterpret_cast<const unsigned char *>(buttons[hit].tooltip),
		1);
}

void draw_3d_obj_info()
{
	// The index may be -1 or name an emptied slot, so range and pointer are both tested before the
	// dereference; the 2D and light panels do the same.
	if (cur_mode != MODE_3D || selected_3d_object < 0 || selected_3d_object >= MAX_OBJ_3D ||
		!objects_list[selected_3d_object])
		return;
	const object3d &o = *objects_list[selected_3d_object];
	const int top = window_height - 72;
	panel_background(top, 600, 70);
	position_lines(top, o.x, o.y, o.z);
	panel_line(top, 0, 3, "FN: %s", o.file_name);
	panel_line(top, PANEL_COLUMN, 0, "X Rot: %03.2f", o.x_rot);
	panel_line(top, PANEL_COLUMN, 1, "Z Rot: %03.2f", o.z_rot);
	panel_line(top, PANEL_COLUMN, 2, "Y Rot: %03.2f", o.y_rot);
	panel_line(top, 2 * PANEL_COLUMN, 0, "Red  : %03.2f", o.r);
	panel_line(top, 2 * PANEL_COLUMN, 1, "Green: %03.2f", o.g);
	panel_line(top, 2 * PANEL_COLUMN, 2, "Blue : %03.2f", o.b);
	panel_line(top, 3 * PANEL_COLUMN, 0, "[B]lended : %s", yes_no(o.blended));
	panel_line(top, 3 * PANEL_COLUMN, 1, "Self [L]it: %s", yes_no(o.self_lit));
	panel_line(top, 3 * PANEL_COLUMN, 2, "Object ID: %i", selected_3d_object);
}

void draw_2d_obj_info()
{
	if (cur_mode != MODE_2D || selected_2d_object < 0 || selected_2d_object >= MAX_OBJ_2D ||
		!obj_2d_list[selected_2d_object])
		return;
	const obj_2d &o = *obj_2d_list[selected_2d_object];
	const int top = window_height - 72;
	panel_background(top, 600, 70);
	position_lines(top, o.x, o.y, o.z);
	panel_line(top, 0, 3, "FN: %s", o.file_name);
	panel_line(top, PANEL_COLUMN, 0, "X Rot: %03.2f", o.x_rot);
	panel_line(top, PANEL_COLUMN, 1, "Z Rot: %03.2f", o.z_rot);
	panel_line(top, PANEL_COLUMN, 2, "Object ID: %i", selected_2d_object);
}

void draw_light_info()
{
	if (cur_mode != MODE_LIGHT || selected_light < 0 || selected_light >= MAX_LIGHTS || !lights_list[selected_light])
		return;
	const light &l = *lights_list[selected_light];
	const int top = window_height - 72;
	panel_background(top, 400, 70);
	position_lines(top, l.x, l.y, l.z);
	// For a light made by add_light these values already include its intensity.
	panel_line(top, PANEL_COLUMN, 0, "R: %03.2f", l.r);
	panel_line(top, PANEL_COLUMN, 1, "G: %03.2f", l.g);
	panel_line(top, PANEL_COLUMN, 2, "B: %03.2f", l.b);
	panel_line(top, PANEL_COLUMN + 96, 0, "Light ID: %i", selected_light);
}

void draw_height_info()
{
	if (cur_mode != MODE_HEIGHT || selected_height == -1)
		return;
	const int top = window_height - 62;
	panel_background(top, 200, 60);
	// Counted in half units and cut towards zero: a scene x of 10.7 gives 21.4 and shows 21.
	panel_line(top, 0, 0, "X Pos: %i", static_cast<int>(scene_mouse_x * 2));
	panel_line(top, 0, 1, "Y Pos: %i", static_cast<int>(scene_mouse_y * 2));
	// Each level is a step of 0.2 and level 11 is height 0, so level 0 shows -2.20.
	panel_line(top, 0, 2, "Z Pos: %03.2f", selected_height * 0.2f - 2.2f);
}

void display_map_settings()
{
	if (cur_mode != MODE_MAP)
		return;
	const int top = window_height - 62;
	panel_background(top, 250, 170);
	// The ambient colour that draw_dungeon_light applies.
	panel_line(top, 0, 0, "R: %03.2f", ambient_r);
	panel_line(top, 0, 1, "G: %03.2f", ambient_g);
	panel_line(top, 0, 2, "B: %03.2f", ambient_b);
	panel_line(top, 90, 0, "[D]ungeon: %s", yes_no(dungeon));
}
