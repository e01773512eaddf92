/*
 * Turns SDL events into edits of the map, moves of the camera and commands to the editor's
 * windows. HandleEvent refreshes the modifier flags, then sends keys to key_down and mouse events
 * to mouse_event. A mouse event passes the windows, the minimap and painting shortcuts and the
 * toolbar in that order, and a stage that consumes it keeps it from the later ones. What remains
 * goes to the handler of the current mode on a left press, or moves the selected item with the
 * pointer. The click counters, cur_mode, cur_tool and the selected_ variables are the state these
 * steps share, with -1 meaning no selection for most of them.
 */
#include "map_editor/events.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/checked_lock.h"
#include "map_editor/browser.h"
#include "map_editor/camera.h"
#include "map_editor/confirm_window.h"
#include "map_editor/edit_window.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/height_map_3d.h"
#include "map_editor/help_window.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/multi_select.h"
#include "map_editor/o3dow.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/particles_window.h"
#include "map_editor/picking.h"
#include "map_editor/replace_window.h"
#include "map_editor/scene.h"
#include "map_editor/shadows.h"
#include "map_editor/tile_map.h"
#include "map_editor/tile_painting.h"
#include "map_editor/window_manager.h"
#include "world/particles.h"

int mod_key_status = 0;
int shift_on = 0;
int ctrl_on = 0;
int alt_on = 0;
int mouse_x = 0;
int mouse_y = 0;
int mouse_delta_x = 0;
int mouse_delta_y = 0;
// The three click counters are 0 while the button is up, 1 for the press event itself and higher
// for later mouse events while it stays down. A press followed by two moves gives 1, 2, 3, so a
// test for 1 acts once per press and a test for nonzero acts throughout a drag.
int left_click = 0;
int right_click = 0;
int middle_click = 0;
uint8_t no_move_object = 0;
int undo_type = UNDO_TILE;
// A malloc'd byte copy owned here; undo_type tells which struct it holds.
void *undo_object = nullptr;
int undo_tile = -1;
uint8_t undo_tile_value = 0;

namespace
{

const float PI_APPROX = 3.1415926f;
const float TILT_LIMIT = -180.0f;
const int CAMERA_DRAG_TICKS = 40;
const float CAMERA_DRAG_DIVISOR = 220.0f;
const int DAY_MINUTE = 60;
const int LAST_MINUTE = 300;
const float F12_ZOOM = 3.75f;
const float ZOOM_STEP = 0.25f;
const float ZOOM_CTRL_STEP = 2.5f;
const float ZOOM_MIN = 1.0f;
const int MAX_HEIGHT_LEVEL = 41;
// The level the kill tool writes into a height cell.
const uint8_t RESET_HEIGHT = 11;
const int TILE_OFFSET_STEP = 64;
const int TILE_OFFSET_LAST = 191;
// In selected_tile this means that no tile is being painted. Picking up a cell that holds 255
// therefore leaves nothing selected.
const int NO_TILE_SELECTED = 255;

// The buttons held, as the press and release events told.
bool left_held = false;
bool right_held = false;
bool middle_held = false;

float radians(float degrees)
{
	return degrees * PI_APPROX / 180.0f;
}

void read_modifiers()
{
	mod_key_status = SDL_GetModState();
	shift_on = (mod_key_status & KMOD_SHIFT) != 0;
	ctrl_on = (mod_key_status & KMOD_CTRL) != 0;
	alt_on = (mod_key_status & KMOD_ALT) != 0;
}

// Copies the record byte by byte, so T must be a plain struct, and pointers inside it are shared
// with the original. It has to run before the kill call, while the list still holds the record.
template <typename T>
void keep_for_undo(int kind, const T &record)
{
	free(undo_object);
	T *copy = static_cast<T *>(malloc(sizeof(T)));
	// If the allocation fails, undo_object becomes null and the kill goes ahead without a record.
	if (copy)
		memcpy(copy, &record, sizeof(T));
	undo_object = copy;
	undo_type = kind;
}

bool valid_3d(int id)
{
	return id >= 0 && id < MAX_OBJ_3D && objects_list[id];
}

bool valid_2d(int id)
{
	return id >= 0 && id < MAX_OBJ_2D && obj_2d_list[id];
}

// Free here means not locked: nothing is released. Locked lights fail the test, so the tools that
// use it leave them alone.
bool free_light(int id)
{
	return id >= 0 && id < MAX_LIGHTS && lights_list[id] && !lights_list[id]->locked;
}

// Where the system is read or changed after this test, the mutex has to be held across both, or
// the slot could be emptied in between.
bool valid_particles(int id)
{
	return id >= 0 && id < MAX_PARTICLE_SYSTEMS && particles_list[id];
}

void toggle(int *flag)
{
	*flag = *flag ? 0 : 1;
}

// With one of these three values selected, paint_tile also clears the height map under the painted
// cell.
bool is_ground_free_tile(int value)
{
	return value == 0 || value == 20 || value == 21;
}

// A negative handle means the window was not created yet: the first call creates it, later ones
// toggle it. Escape and the SDL quit event both come here, and neither ends the program at this
// point.
void toggle_confirm_window()
{
	quit_request = 1;
	if (confirm_window_win < 0)
		display_confirm_window();
	else
		toggle_window(confirm_window_win);
}

// ---- keyboard ----

void set_grid_colour(float r, float g, float b)
{
	gcr = r, gcg = g, gcb = b;
}

void control_keys(SDLKey key)
{
	switch (key) {
	case SDLK_1: set_grid_colour(1, 1, 1); break;
	case SDLK_2: set_grid_colour(1, 0, 0); break;
	case SDLK_3: set_grid_colour(0, 1, 0); break;
	case SDLK_4: set_grid_colour(0, 0, 1); break;
	case SDLK_5: set_grid_colour(0, 0, 0); break;
	case SDLK_b: toggle_window(browser_win); break;
	case SDLK_e: toggle_window(edit_window_win); break;
	// With calhm on, press_3d keeps the height map in step as objects are picked up, put down or
	// killed.
	case SDLK_h: toggle(&calhm); break;
	case SDLK_o: toggle_window(help_window_win); break;
	case SDLK_p: toggle_particles_window(); break;
	case SDLK_r: toggle_window(replace_window_win); break;
	case SDLK_w: toggle_window(o3dow_win); break;
	case SDLK_z: undo(); break;
	default: break;
	}
}

void plain_keys(SDLKey key)
{
	switch (key) {
	case SDLK_TAB: toggle(&heights_3d); break;
	case SDLK_ESCAPE: toggle_confirm_window(); break;
	// Pins the selected 3D object: carry_selection stops moving it, and the x, y, z and s keys
	// start to act on it. A right click releases the pin.
	case SDLK_SPACE: no_move_object = cur_mode == MODE_3D ? 1 : 0; break;
	case SDLK_c:
		if (cur_tool == TOOL_MULTI)
			previous_mult_obj();
		break;
	case SDLK_v:
		if (cur_tool == TOOL_MULTI)
			next_mult_obj();
		break;
	case SDLK_d: game_minute = DAY_MINUTE; break;
	case SDLK_n: game_minute = 0; break;
	case SDLK_g: toggle(&view_grid); break;
	// Any tilt other than -180 goes to -180 first, and the next press goes to 0. The exact
	// comparison works because the same constant was assigned.
	case SDLK_o: rx = rx == TILT_LIMIT ? 0.0f : TILT_LIMIT; break;
	// The keypad signs serve two purposes: they scroll the tile list while it is open and move the
	// grid otherwise.
	case SDLK_KP_MINUS:
		if (!view_tiles_list)
			grid_height -= 0.1f;
		else if (tile_offset > 0)
			tile_offset -= TILE_OFFSET_STEP;
		break;
	case SDLK_KP_PLUS:
		if (!view_tiles_list)
			grid_height += 0.1f;
		else if (tile_offset <= TILE_OFFSET_LAST)
			tile_offset += TILE_OFFSET_STEP;
		break;
	// The minute runs in a ring from 0 to 300: F1 goes from 300 to 0, F2 from 0 to 300.
	case SDLK_F1: game_minute = game_minute >= LAST_MINUTE ? 0 : game_minute + 1; break;
	case SDLK_F2: game_minute = game_minute <= 0 ? LAST_MINUTE : game_minute - 1; break;
	case SDLK_F12:
		// As in zoomin and zoomout, window_resize follows the change of zoom_level.
		zoom_level = F12_ZOOM;
		window_resize();
		break;
	default: break;
	}
}

// Raise (+1) or lower (-1) what the mode has selected.
void raise_selection(int direction)
{
	// One press moves the selection by 0.1, or 0.01 with shift. Heights are whole levels and
	// ignore this step.
	const float step = (shift_on ? 0.01f : 0.1f) * direction;
	if (cur_mode == MODE_3D && valid_3d(selected_3d_object)) {
		objects_list[selected_3d_object]->z += step;
	} else if (cur_mode == MODE_2D && valid_2d(selected_2d_object)) {
		obj_2d_list[selected_2d_object]->z += step;
	} else if (cur_mode == MODE_LIGHT && free_light(selected_light)) {
		lights_list[selected_light]->z += step;
	} else if (cur_mode == MODE_PARTICLES) {
		CHECKED_LOCK(particles_list_mutex);
		if (valid_particles(selected_particles_object)) {
			particle_sys *system = particles_list[selected_particles_object];
			system->z += step;
			// The light a system carries moves by the same step, so its distance from the system
			// stays the same. The index is checked against the light list before use.
			if (system->def && system->def->use_light && system->light >= 0 && system->light < MAX_LIGHTS &&
				lights_list[system->light])
				lights_list[system->light]->z += step;
		}
		CHECKED_UNLOCK(particles_list_mutex);
		if (view_particles_window)
			particles_win_move_preview(step);
	} else if (cur_mode == MODE_HEIGHT && selected_height != -1) {
		// Keeps the level within 0 to 41. Lowering stops at 0, so it cannot run into -1, the mark
		// for no selection.
		if (direction > 0 && selected_height < MAX_HEIGHT_LEVEL)
			selected_height++;
		else if (direction < 0 && selected_height > 0)
			selected_height--;
	} else if (cur_mode == MODE_EYE_CANDY && eye_candy_confirmed) {
		eye_candy_adjust_z(step);
	}
}

void move_target(float angle_degrees, float sign)
{
	// At angle 0 the target moves by 1 along y, at 90 degrees by 1 along x. Callers pass rz for
	// forward and back and rz + 90 for sideways, so movement follows the view.
	const float a = radians(angle_degrees);
	mx += sign * std::sin(a);
	my += sign * std::cos(a);
}

// x_rot (Up, Down) or z_rot (Right, Left) of a rotated object.
bool rotate_selected(SDLKey key, float angle)
{
	// Point at the angles of whichever object is selected, so that one switch serves both kinds.
	float *x_rot = nullptr, *z_rot = nullptr;
	if (cur_mode == MODE_3D && cur_tool == TOOL_SELECT && valid_3d(selected_3d_object)) {
		x_rot = &objects_list[selected_3d_object]->x_rot;
		z_rot = &objects_list[selected_3d_object]->z_rot;
	} else if (cur_mode == MODE_2D && valid_2d(selected_2d_object)) {
		x_rot = &obj_2d_list[selected_2d_object]->x_rot;
		z_rot = &obj_2d_list[selected_2d_object]->z_rot;
	} else {
		// Tells arrow_key that there is nothing to rotate, and the arrows then turn the camera
		// instead.
		return false;
	}
	switch (key) {
	case SDLK_UP: *x_rot -= angle; break;
	case SDLK_DOWN: *x_rot += angle; break;
	case SDLK_RIGHT: *z_rot += angle; break;
	// The remaining key is Left: any_modifier_keys passes no other than the four arrows.
	default: *z_rot -= angle; break;
	}
	return true;
}

void arrow_key(SDLKey key, float angle)
{
	if (ctrl_on) {
		if (rotate_selected(key, angle))
			return;
		switch (key) {
		case SDLK_UP: rx += 10.0f; break;
		case SDLK_DOWN: rx -= 10.0f; break;
		case SDLK_RIGHT: rz -= 10.0f; break;
		default: rz += 10.0f; break;
		}
		return;
	}
	// Shift without ctrl is ignored for the arrows. Together with ctrl it makes the object's turn
	// finer, 1 degree instead of 10.
	if (shift_on)
		return;
	switch (key) {
	case SDLK_UP: move_target(rz, 1.0f); break;
	case SDLK_DOWN: move_target(rz, -1.0f); break;
	case SDLK_RIGHT: move_target(rz + 90.0f, 1.0f); break;
	default: move_target(rz + 90.0f, -1.0f); break;
	}
}

void page_key(int direction, float angle)
{
	// With shift or ctrl the key never zooms, even when no object is selected. Ctrl with Page Up
	// has direction -1 and turns the object by -10 degrees.
	if (shift_on || ctrl_on) {
		if (cur_mode == MODE_3D && cur_tool == TOOL_SELECT && valid_3d(selected_3d_object))
			objects_list[selected_3d_object]->y_rot += direction * angle;
		return;
	}
	if (direction < 0)
		view_particles_window ? particles_win_zoomin() : zoomin();
	else
		view_particles_window ? particles_win_zoomout() : zoomout();
}

void any_modifier_keys(SDLKey key)
{
	// These keys run in addition to control_keys or plain_keys. The key sets do not overlap, so
	// one press is not handled twice; a key added here must keep it so.
	const float angle = shift_on ? 1.0f : 10.0f;
	switch (key) {
	case SDLK_BACKSPACE:
	case SDLK_INSERT: raise_selection(1); break;
	case SDLK_DELETE: raise_selection(-1); break;
	case SDLK_UP:
	case SDLK_DOWN:
	case SDLK_RIGHT:
	case SDLK_LEFT: arrow_key(key, angle); break;
	case SDLK_HOME: rz += shift_on ? 1.0f : 20.0f; break;
	case SDLK_END: rz -= shift_on ? 1.0f : 20.0f; break;
	case SDLK_PAGEUP: page_key(-1, angle); break;
	case SDLK_PAGEDOWN: page_key(1, angle); break;
	default: break;
	}
}

void nudge_colour(float *value, int lower, float step, float low, float high)
{
	// The step is refused once the value is at or beyond the bound in that direction.
	if (!lower && *value < high)
		*value += step;
	else if (lower && *value > low)
		*value -= step;
}

// 1, 2, 3 as red, green, blue.
float *colour_of(int ch, float *r, float *g, float *b)
{
	// Null for other characters, which lets callers use the result as the condition of an else-if
	// chain.
	return ch == '1' ? r : ch == '2' ? g : ch == '3' ? b : nullptr;
}

void nudge_3d_axis(object3d *o, int axis)
{
	// Shift makes the step fine, alt reverses it: alt and shift together give -0.01.
	float step = shift_on ? 0.01f : 0.5f;
	if (alt_on)
		step = -step;
	(axis == 0 ? o->x : axis == 1 ? o->y : o->z) += step;
}

void character_keys(const SDL_KeyboardEvent &key, int ch)
{
	// The blocks below are not exclusive: one character is offered to each of them in turn.
	// Characters outside ASCII arrive as 0 and match no shortcut.
	if ((ch == 's' || ch == 'S') && alt_on)
		toggle(&shadows_on);
	const bool pinned_3d = cur_mode == MODE_3D && no_move_object && valid_3d(selected_3d_object);
	if (ch == 's' && pinned_3d)
		kill_3d_object(selected_3d_object);
	// The slot is tested again because the kill just above may have emptied it.
	if (cur_tool == TOOL_SELECT && pinned_3d && valid_3d(selected_3d_object)) {
		if (ch == 'x' || ch == 'X')
			nudge_3d_axis(objects_list[selected_3d_object], 0);
		else if (ch == 'y' || ch == 'Y')
			nudge_3d_axis(objects_list[selected_3d_object], 1);
		else if (ch == 'z' || ch == 'Z')
			nudge_3d_axis(objects_list[selected_3d_object], 2);
	}
	if (cur_mode == MODE_3D && cur_tool == TOOL_MULTI)
		transform_all_obj(&key);
	// Keys 1, 2 and 3 raise red, green and blue, and alt lowers them. The same scheme serves
	// lights and the ambient colour below, with other steps and bounds.
	if (cur_tool != TOOL_MULTI && cur_mode == MODE_3D && valid_3d(selected_3d_object)) {
		object3d *o = objects_list[selected_3d_object];
		if (ch == 'b')
			o->blended = o->blended ? 0 : 1;
		else if (ch == 'l')
			o->self_lit = o->self_lit ? 0 : 1;
		else if (float *c = colour_of(ch, &o->r, &o->g, &o->b))
			nudge_colour(c, alt_on, 0.05f, 0.0f, 1.0f);
	}
	if (cur_mode == MODE_LIGHT && free_light(selected_light)) {
		light *l = lights_list[selected_light];
		if (float *c = colour_of(ch, &l->r, &l->g, &l->b))
			nudge_colour(c, alt_on, 0.1f, 0.0f, 5.0f);
	}
	if (cur_mode == MODE_MAP) {
		if (float *c = colour_of(ch, &ambient_r, &ambient_g, &ambient_b))
			nudge_colour(c, alt_on, 0.02f, -0.05f, 1.0f);
		else if (ch == 'd' || ch == 'D')
			dungeon = dungeon ? 0 : 1;
	}
	// m opens and closes the minimap, while q can only close it.
	if (ch == 'm' || (ch == 'q' && minimap_on)) {
		if (cur_mode == MODE_EYE_CANDY && eye_candy_ready_to_add == 1) {
			eye_candy_ready_to_add = 2;
			change_eye_candy_effect();
		}
		toggle(&minimap_on);
		map_has_changed = minimap_on;
	}
}

void key_down(const SDL_KeyboardEvent &key)
{
	const SDLKey sym = key.keysym.sym;
	if (ctrl_on && !shift_on && !alt_on)
		control_keys(sym);
	if (!ctrl_on && !shift_on && !alt_on)
		plain_keys(sym);
	any_modifier_keys(sym);
	// Characters follow the keyboard layout, not the key symbol.
	const int ch = key.keysym.unicode < 128 ? key.keysym.unicode : 0;
	character_keys(key, ch);
}

// ---- mouse ----

void update_buttons(const SDL_Event &event)
{
	const bool press = event.type == SDL_MOUSEBUTTONDOWN;
	const bool release = event.type == SDL_MOUSEBUTTONUP;
	// Motion events get button 0, which matches none of the tests below.
	const int button = press || release ? event.button.button : 0;
	if (press && button == SDL_BUTTON_LEFT)
		left_held = true;
	if (press && button == SDL_BUTTON_RIGHT)
		right_held = true;
	if (press && button == SDL_BUTTON_MIDDLE)
		middle_held = true;
	// Ends a window drag when the button comes up, provided the press was counted.
	if (release && button == SDL_BUTTON_LEFT) {
		left_held = false;
		if (left_click) {
			end_drag_windows();
			left_click = 0;
			last_ec_index = -2;
		}
	}
	if (release && button == SDL_BUTTON_RIGHT)
		right_held = false;
	if (release && button == SDL_BUTTON_MIDDLE)
		middle_held = false;
	// Runs after the held flags are settled, so the press event itself counts as 1 and the release
	// as 0. Wheel and motion events raise the count too while a button is down.
	left_click = left_held ? left_click + 1 : 0;
	right_click = right_held ? right_click + 1 : 0;
	middle_click = middle_held ? middle_click + 1 : 0;
}

void paint_tile(int tile, int value)
{
	tile_map[tile] = static_cast<uint8_t>(value);
	if (is_ground_free_tile(selected_tile))
		kill_height_map_at_texture_tile(tile);
}

void paint_height_brush()
{
	// Both modifiers have to be tested before either alone. Without modifiers one cell is written
	// directly. Callers have already checked that a level is selected and that the pointer is on
	// the map.
	if (alt_on && ctrl_on)
		draw_big_height_tile(5);
	else if (alt_on)
		draw_big_height_tile(3);
	else if (ctrl_on)
		draw_big_height_tile(1);
	else
		height_map[height_cell_at(scene_mouse_x, scene_mouse_y)] = static_cast<uint8_t>(selected_height);
}

// What a mouse event does before the toolbar sees it: shift+ctrl+click
// keeps the pointer's place, clicks on the minimap move the view or place
// and delete effect points, and the tile and height tools paint, erase or
// brush the cell under the pointer; true when the event ends there.
bool scene_shortcuts()
{
	// Guards the cell writes below: tile_at and height_cell_at do no range check of their own.
	const bool inside = tile_map && point_in_map(scene_mouse_x, scene_mouse_y);
	// Height mode is left out because there ctrl and shift take part in choosing how the brush
	// works.
	if (shift_on && ctrl_on && left_click == 1 && cur_mode != MODE_HEIGHT) {
		mx = scene_mouse_x;
		my = scene_mouse_y;
		return true;
	}
	// A left press ends here whenever the minimap is open, so the scene behind it is not edited.
	if (minimap_on && left_click == 1) {
		if (cur_mode == MODE_EYE_CANDY && eye_candy_ready_to_add)
			add_eye_candy_point();
		else
			check_mouse_minimap();
		return true;
	}
	if (minimap_on && right_click) {
		if (cur_mode == MODE_TILE) {
			draw_mouse_minimap();
			return true;
		}
		if (cur_mode == MODE_EYE_CANDY) {
			delete_eye_candy_point();
			return true;
		}
	}
	// The counter is tested for nonzero, not for 1, so holding the button paints a trail of cells.
	if (left_click && cur_mode == MODE_TILE && cur_tool == TOOL_SELECT && selected_tile != NO_TILE_SELECTED &&
		inside) {
		paint_tile(tile_at(scene_mouse_x, scene_mouse_y), selected_tile);
		return true;
	}
	if (left_click && shift_on && cur_mode == MODE_TILE && cur_tool == TOOL_KILL && inside) {
		paint_tile(tile_at(scene_mouse_x, scene_mouse_y), NO_TILE);
		return true;
	}
	if (left_click && shift_on && cur_mode == MODE_HEIGHT && cur_tool == TOOL_KILL && inside) {
		height_map[height_cell_at(scene_mouse_x, scene_mouse_y)] = RESET_HEIGHT;
		return true;
	}
	// The press itself is left to press_height, where shift may turn it into a flood fill. Only
	// the later events of a drag paint here, and the event goes on afterwards.
	if (left_click > 1 && cur_mode == MODE_HEIGHT && cur_tool == TOOL_SELECT && selected_height != -1 && inside)
		paint_height_brush();
	return false;
}

void right_press()
{
	if (cur_tool == TOOL_SELECT && cur_mode == MODE_TILE && selected_tile != NO_TILE_SELECTED)
		selected_tile = NO_TILE_SELECTED;
	if (cur_tool == TOOL_SELECT && cur_mode == MODE_HEIGHT && selected_height != -1)
		selected_height = -1;
	if (cur_tool == TOOL_SELECT && cur_mode == MODE_2D && valid_2d(selected_2d_object))
		kill_2d_object(selected_2d_object);
	// A pinned object is spared here. The block below then releases the pin and clears the
	// selection, so the first right click unpins and does not delete.
	if (cur_tool == TOOL_SELECT && cur_mode == MODE_3D && valid_3d(selected_3d_object) && !no_move_object)
		kill_3d_object(selected_3d_object);
	if (no_move_object || cur_tool == TOOL_MULTI) {
		no_move_object = 0;
		reset_mult_obj();
		selected_3d_object = -1;
	}
	if (cur_tool == TOOL_SELECT && cur_mode == MODE_EYE_CANDY) {
		get_3d_object_under_mouse();
		// Picking reports effects through the same variable as 3D objects, with values from
		// EYE_CANDY_SELECTOR_BASE up. Such a value is no index into objects_list, hence the reset
		// to -1 once it is used.
		if (selected_3d_object >= EYE_CANDY_SELECTOR_BASE) {
			select_eye_candy_effect(selected_3d_object);
			kill_eye_candy_effect();
			selected_3d_object = -1;
		}
	}
	if (cur_tool == TOOL_SELECT && cur_mode == MODE_PARTICLES && valid_particles(selected_particles_object))
		kill_particles_object(selected_particles_object);
	if (cur_mode == MODE_TILE && view_tiles_list) {
		view_tiles_list = 0;
		cur_tool = TOOL_SELECT;
		selected_tile = 0;
	}
}

// The left press of the 3D mode; true when the event ends.
bool press_3d()
{
	if (cur_tool == TOOL_MULTI) {
		get_3d_object_under_mouse();
		if (valid_3d(selected_3d_object)) {
			// A click toggles membership: when there was nothing to remove, the object is added.
			if (!remove_mult_obj())
				add_mult_obj();
		}
		return true;
	}
	// While the pin is on, a click picks an object without putting one down.
	if (no_move_object) {
		get_3d_object_under_mouse();
		return true;
	}
	if (cur_tool == TOOL_KILL) {
		get_3d_object_under_mouse();
		if (valid_3d(selected_3d_object)) {
			object3d *o = objects_list[selected_3d_object];
			// The undo copy and the height map clearing both need the object, so they come before
			// the kill.
			keep_for_undo(UNDO_3D, *o);
			if (calhm)
				clear_q3d_heightmap(o);
			kill_3d_object(selected_3d_object);
		}
		return true;
	}
	if (cur_tool == TOOL_CLONE) {
		get_3d_object_under_mouse();
		if (valid_3d(selected_3d_object))
			clone_3d_object(selected_3d_object);
		return true;
	}
	// The second click of a move: the first picked the object up, this one puts it down by
	// clearing the selection. With ctrl it is cloned instead, and the selection is not cleared
	// here.
	if (cur_tool == TOOL_SELECT && valid_3d(selected_3d_object)) {
		apply_random_placement(selected_3d_object);
		if (ctrl_on) {
			clone_3d_object(selected_3d_object);
		} else {
			if (calhm)
				add_q3d_heightmap(objects_list[selected_3d_object], 3);
			selected_3d_object = -1;
		}
		return false;
	}
	get_3d_object_under_mouse();
	if (valid_3d(selected_3d_object)) {
		// Takes the object out of the height map while it is being carried; putting it down adds
		// it again at the new place.
		if (calhm)
			clear_q3d_heightmap(objects_list[selected_3d_object]);
		// Ctrl picks for the edit window instead of for moving: the object is copied to o3t and
		// deselected so that the pointer does not carry it.
		if (ctrl_on) {
			ew_selected_object = selected_3d_object;
			ew_object_type = 0;
			o3t = *objects_list[selected_3d_object];
			selected_3d_object = -1;
		}
	}
	return false;
}

bool press_2d()
{
	if (cur_tool == TOOL_KILL) {
		get_2d_object_under_mouse();
		if (valid_2d(selected_2d_object)) {
			keep_for_undo(UNDO_2D, *obj_2d_list[selected_2d_object]);
			kill_2d_object(selected_2d_object);
		}
		return true;
	}
	if (cur_tool == TOOL_CLONE) {
		get_2d_object_under_mouse();
		if (valid_2d(selected_2d_object))
			clone_2d_object(selected_2d_object);
		return true;
	}
	// Unlike in 3D mode, a click with an object selected clones it, and the selection is not
	// cleared here. A right click kills the selected object.
	if (cur_tool == TOOL_SELECT && valid_2d(selected_2d_object)) {
		clone_2d_object(selected_2d_object);
		return false;
	}
	get_2d_object_under_mouse();
	// The counterpart of ctrl in press_3d: the object goes to the edit window and is not carried.
	if (alt_on && valid_2d(selected_2d_object)) {
		ew_selected_object = selected_2d_object;
		ew_object_type = 1;
		o2t = *obj_2d_list[selected_2d_object];
		selected_2d_object = -1;
	}
	return false;
}

bool press_particles()
{
	if (cur_tool == TOOL_KILL) {
		get_particles_object_under_mouse();
		// The lock covers the test and the copy together, and is released before the kill call.
		CHECKED_LOCK(particles_list_mutex);
		if (valid_particles(selected_particles_object))
			keep_for_undo(UNDO_PARTICLES, *particles_list[selected_particles_object]);
		CHECKED_UNLOCK(particles_list_mutex);
		if (selected_particles_object >= 0)
			kill_particles_object(selected_particles_object);
		return true;
	}
	if (cur_tool == TOOL_CLONE) {
		get_particles_object_under_mouse();
		if (selected_particles_object >= 0)
			clone_particles_object(selected_particles_object);
		cur_tool = TOOL_SELECT;
		return true;
	}
	// The second click puts the system down where it is.
	if (cur_tool == TOOL_SELECT && selected_particles_object != -1) {
		selected_particles_object = -1;
		return false;
	}
	get_particles_object_under_mouse();
	if (alt_on)
		selected_particles_object = -1;
	return false;
}

bool press_light()
{
	if (cur_tool == TOOL_KILL) {
		get_light_under_mouse();
		if (free_light(selected_light)) {
			keep_for_undo(UNDO_LIGHT, *lights_list[selected_light]);
			kill_light(selected_light);
		}
		return true;
	}
	if (cur_tool == TOOL_CLONE) {
		get_light_under_mouse();
		if (free_light(selected_light))
			clone_light(selected_light);
		return true;
	}
	// Presses alternate: one picks a light up, the next lets it go.
	if (cur_tool == TOOL_SELECT && selected_light != -1)
		selected_light = -1;
	else
		get_light_under_mouse();
	return false;
}

bool press_tile()
{
	if (!tile_map || !point_in_map(scene_mouse_x, scene_mouse_y))
		return false;
	const int tile = tile_at(scene_mouse_x, scene_mouse_y);
	if (cur_tool == TOOL_KILL) {
		undo_type = UNDO_TILE;
		undo_tile = tile;
		// The old value has to be read before the next line overwrites it.
		undo_tile_value = tile_map[tile];
		tile_map[tile] = NO_TILE;
		return true;
	}
	if (cur_tool == TOOL_CLONE) {
		// Works as a pipette: the cell's value becomes the brush, and the tool goes back to select
		// so that the next click paints.
		selected_tile = tile_map[tile];
		cur_tool = TOOL_SELECT;
		return true;
	}
	if (cur_tool == TOOL_SELECT && selected_tile != NO_TILE_SELECTED)
		paint_tile(tile, selected_tile);
	return false;
}

bool press_height()
{
	if (!height_map || !point_in_map(scene_mouse_x, scene_mouse_y))
		return false;
	const int cell = height_cell_at(scene_mouse_x, scene_mouse_y);
	if (cur_tool == TOOL_KILL) {
		height_map[cell] = RESET_HEIGHT;
		return true;
	}
	if (cur_tool == TOOL_CLONE) {
		selected_height = height_map[cell];
		cur_tool = TOOL_SELECT;
		return true;
	}
	if (cur_tool == TOOL_SELECT && selected_height != -1) {
		// Shift alone fills an area; with alt or ctrl added the brush is used.
		if (shift_on && !alt_on && !ctrl_on)
			map_floodfill();
		else
			paint_height_brush();
	}
	return false;
}

void press_eye_candy()
{
	get_3d_object_under_mouse();
	if (selected_3d_object >= EYE_CANDY_SELECTOR_BASE) {
		select_eye_candy_effect(selected_3d_object);
		selected_3d_object = -1;
	}
}

// True means the mode used the press up and mouse_event ends there. Effect presses always let the
// event go on.
bool left_press_by_mode()
{
	switch (cur_mode) {
	case MODE_3D: return press_3d();
	case MODE_2D: return press_2d();
	case MODE_PARTICLES: return press_particles();
	case MODE_LIGHT: return press_light();
	case MODE_TILE: return press_tile();
	case MODE_HEIGHT: return press_height();
	case MODE_EYE_CANDY: press_eye_candy(); return false;
	default: return false;
	}
}

void carry_selection()
{
	// Reached by mouse events other than a left press, plain motion included, so a selected item
	// follows the pointer without a button held.
	if (cur_mode == MODE_3D && cur_tool == TOOL_SELECT && valid_3d(selected_3d_object) && !no_move_object)
		move_3d_object(selected_3d_object);
	else if (cur_mode == MODE_2D && cur_tool == TOOL_SELECT && valid_2d(selected_2d_object))
		move_2d_object(selected_2d_object);
	else if (cur_mode == MODE_PARTICLES && cur_tool == TOOL_SELECT && !view_particles_window &&
		selected_particles_object >= 0)
		move_particles_object(selected_particles_object);
	else if (cur_mode == MODE_LIGHT && cur_tool == TOOL_SELECT && free_light(selected_light))
		move_light(selected_light);
	else
		move_tile_a_tile = cur_mode == MODE_TILE && cur_tool == TOOL_SELECT && selected_tile != NO_TILE_SELECTED;
	move_tile_a_height = cur_mode == MODE_HEIGHT && cur_tool == TOOL_SELECT && selected_height != -1;
}

// True when the event ends before the windows' drag.
bool mouse_event(const SDL_Event &event)
{
	// SDL 1.2 reports each wheel notch as a button press. While the particles window is shown it
	// gets the zoom instead of the scene.
	if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_WHEELUP)
		view_particles_window ? particles_win_zoomin() : zoomin();
	if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_WHEELDOWN)
		view_particles_window ? particles_win_zoomout() : zoomout();
	if (event.type == SDL_MOUSEMOTION) {
		mouse_x = event.motion.x;
		mouse_y = event.motion.y;
		mouse_delta_x = event.motion.xrel;
		mouse_delta_y = event.motion.yrel;
	}
	// Has to follow the pointer update above, and to precede the painting and picking below, which
	// use the scene position.
	get_world_x_y();
	if (middle_click) {
		// The speed is proportional to the last movement: 22 pixels give a tenth of
		// normal_camera_rotation_speed, kept for 40 ticks. The counter is still that of the
		// previous event here, so the middle press itself does not turn the view.
		camera_rotation_speed = mouse_delta_x * normal_camera_rotation_speed / CAMERA_DRAG_DIVISOR;
		camera_rotation_frames = CAMERA_DRAG_TICKS;
		camera_tilt_speed = mouse_delta_y * normal_camera_rotation_speed / CAMERA_DRAG_DIVISOR;
		camera_tilt_frames = CAMERA_DRAG_TICKS;
	}
	update_buttons(event);
	// Windows lie above the scene, so they are offered a new left or right press first. Held
	// buttons are not offered again.
	if ((left_click == 1 || right_click == 1) && click_in_windows(mouse_x, mouse_y, 1))
		return true;
	if (scene_shortcuts())
		return true;
	// Every event with the button held places one: a drag leaves a trail.
	if (!minimap_on && (mouse_x > 479 || mouse_y > 31) && left_click && cur_mode == MODE_EYE_CANDY)
		eye_candy_add_effect();
	// A result of 1 keeps the event from the mode's tools, but a right press is handled either
	// way.
	const int toolbar = check_interface_buttons();
	if (right_click == 1)
		right_press();
	if (toolbar != 1) {
		if (left_click == 1) {
			if (left_press_by_mode())
				return true;
		} else {
			carry_selection();
		}
	}
	return false;
}

} // namespace

int point_in_map(float x, float y)
{
	// A tile is 3 units wide and the edges are excluded: on a map 10 tiles wide, x must lie above
	// 0 and below 30.
	return x > 0.0f && x < tile_map_size_x * 3.0f && y > 0.0f && y < tile_map_size_y * 3.0f;
}

int tile_at(float x, float y)
{
	// Row times width plus column, with fractions cut off. On a map 10 tiles wide, x 7.5 and y 4
	// give row 1 and column 2, cell 12. The point must have passed point_in_map.
	return static_cast<int>(y) / 3 * tile_map_size_x + static_cast<int>(x) / 3;
}

int height_cell_at(float x, float y)
{
	// Height cells are half a unit wide: x 7.5 and y 4 give column 15 of row 8, a row being
	// tile_map_size_x * CELLS_PER_TILE cells long.
	return static_cast<int>(y * 2) * tile_map_size_x * CELLS_PER_TILE + static_cast<int>(x * 2);
}

void zoomin()
{
	zoom_level -= ctrl_on ? ZOOM_CTRL_STEP : ZOOM_STEP;
	// A large ctrl step stops at the limit: 2.0 less 2.5 becomes 1.0.
	if (zoom_level < ZOOM_MIN)
		zoom_level = ZOOM_MIN;
	window_resize();
}

void zoomout()
{
	zoom_level += ctrl_on ? ZOOM_CTRL_STEP : ZOOM_STEP;
	window_resize();
}

void forget_queued_events()
{
	SDL_Event event;
	// The events are discarded, press and release among them, so the held flags have to be read
	// anew from SDL below.
	while (SDL_PollEvent(&event)) {
	}
	const Uint8 buttons = SDL_GetMouseState(nullptr, nullptr);
	left_held = buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
	right_held = buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
	middle_held = buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE);
	// Keeps a button that is still down from looking like a fresh press. The next mouse event
	// counts on to 3 if it is held, or drops to 0 if not.
	left_click = 2;
}

// Clears both the copied record and the tile index, which leaves undo with nothing to do.
void forget_undo()
{
	free(undo_object);
	undo_object = nullptr;
	undo_tile = -1;
}

void undo()
{
	if (undo_object) {
		bool restored = true;
		switch (undo_type) {
		case UNDO_2D: {
			// Objects are not put back into their old slot: a new one is added from the recorded
			// file name, position and angles.
			const obj_2d *o = static_cast<const obj_2d *>(undo_object);
			add_2d_obj(o->file_name, o->x, o->y, o->z, o->x_rot, o->y_rot, o->z_rot);
			break;
		}
		case UNDO_3D: {
			const object3d *o = static_cast<const object3d *>(undo_object);
			add_q3d(o->file_name, o->x, o->y, o->z, o->x_rot, o->y_rot, o->z_rot, o->self_lit, o->blended, o->r,
				o->g, o->b);
			break;
		}
		case UNDO_LIGHT: {
			const light *l = static_cast<const light *>(undo_object);
			add_light(l->x, l->y, l->z, l->r, l->g, l->b, 1.0f, l->locked);
			break;
		}
		case UNDO_PARTICLES: {
			const particle_sys *s = static_cast<const particle_sys *>(undo_object);
			// The lock is held from the creation until ttl is set, so that other holders of the
			// mutex do not see the system half restored. A negative slot means that none was
			// created.
			CHECKED_LOCK(particles_list_mutex);
			const int slot = create_particle_sys(s->def, s->x, s->y, s->z);
			// Back as it was placed: it lives until deleted.
			if (slot >= 0)
				particles_list[slot]->ttl = -1;
			CHECKED_UNLOCK(particles_list_mutex);
			break;
		}
		default:
			restored = false;
			break;
		}
		if (restored) {
			// The record is used up, so a second undo does not add a second copy.
			free(undo_object);
			undo_object = nullptr;
		}
		return;
	}
	// The index is checked against the current map size, since it was recorded earlier.
	if (undo_tile != -1 && undo_type == UNDO_TILE && tile_map && undo_tile < tile_map_size_x * tile_map_size_y) {
		tile_map[undo_tile] = undo_tile_value;
		undo_tile = -1;
	}
}

int HandleEvent(SDL_Event *event)
{
	// Both refreshes come before the switch because the handlers read these flags and do not ask
	// for them again.
	read_modifiers();
	view_particles_window = particles_window >= 0 && get_show_window(particles_window) > 0;
	switch (event->type) {
	case SDL_KEYDOWN:
		key_down(event->key);
		break;
	case SDL_QUIT:
		toggle_confirm_window();
		break;
	case SDL_VIDEORESIZE:
		// The new size is stored first, so that handle_window_resize can work with it.
		window_width = event->resize.w;
		window_height = event->resize.h;
		handle_window_resize();
		break;
	case SDL_USEREVENT:
		// The tick's work is done here, in turn with the other events, when the timer's user event
		// comes out of the queue.
		if (event->user.code == TIMER_EVENT_CODE)
			timer_tick();
		break;
	case SDL_MOUSEMOTION:
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		if (mouse_event(*event))
			return 0;
		break;
	default:
		break;
	}
	// Dragging starts with the event after the press. Mouse events that mouse_event used up have
	// already returned above.
	if (left_click > 1)
		drag_windows(mouse_x, mouse_y, mouse_delta_x, mouse_delta_y);
	return 0;
}
