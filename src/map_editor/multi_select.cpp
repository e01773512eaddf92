/*
 * Keeps a fixed table of object slots, with -1 for a hole, and moves selected_3d_object through
 * it. reset_mult_obj has to run before the first use: the table starts as zeros, which read as
 * slot 0 and not as holes. Entries can outlive their objects, so they are checked before use, and
 * transform_all_obj turns the dead ones into holes.
 */
#include "map_editor/multi_select.h"

#include "base/qvloggingwrapper.h"
#include "map_editor/events.h"
#include "map_editor/interface.h"
#include "map_editor/objects_3d.h"
#include "map_editor/picking.h"

int mult_objects[MAX_MULT_OBJECTS];

namespace
{

const float COLOUR_STEP = 0.05f;

bool live(int entry)
{
	return entry >= 0 && entry < MAX_OBJ_3D && objects_list[entry] != nullptr;
}

int position_of(int id)
{
	// Finds the first match only, so an object entered twice is stepped from its first entry.
	// Asked for -1 it finds the first hole.
	for (int i = 0; i < MAX_MULT_OBJECTS; i++)
		if (mult_objects[i] == id)
			return i;
	return -1;
}

void select_entry(int i)
{
	// A hole or dead entry leaves the selection alone, so stepping does not jump gaps: in 5, -1, 9
	// the next after 5 is still 5.
	if (i >= 0 && i < MAX_MULT_OBJECTS && live(mult_objects[i]))
		selected_3d_object = mult_objects[i];
}

bool may_step()
{
	// With the multi-object tool and nothing selected, the step starts from the first hole: in 5,
	// 7, -1 the previous entry selects 7.
	return selected_3d_object != -1 || cur_tool == TOOL_MULTI;
}

void step_colour(float *c)
{
	if (!alt_on && *c < 1.0f)
		*c += COLOUR_STEP;
	else if (alt_on && *c > 0.0f)
		*c -= COLOUR_STEP;
}

void flip(uint8_t *flag)
{
	*flag = *flag ? 0 : 1;
}

// The key's effect on one member; false for a key the group ignores.
bool transform(int entry, int key)
{
	// The caller must have checked that this entry is live; the slot is used as an index
	// unchecked.
	object3d *o = objects_list[mult_objects[entry]];
	const float move = shift_on ? 0.01f : 0.1f;
	const float signed_move = alt_on ? -move : move;
	// Shift turns by 1 degree and wins over ctrl's 10; with neither, the turning keys count as
	// handled but change nothing.
	const float turn = (shift_on || ctrl_on) ? (shift_on ? 1.0f : 10.0f) : 0.0f;
	switch (key) {
	case SDLK_x: o->x += signed_move; break;
	case SDLK_y: o->y += signed_move; break;
	case SDLK_z: o->z += signed_move; break;
	case SDLK_BACKSPACE:
	case SDLK_INSERT: o->z += move; break;
	case SDLK_DELETE: o->z -= move; break;
	case SDLK_KP1: step_colour(&o->r); break;
	case SDLK_KP2: step_colour(&o->g); break;
	case SDLK_KP3: step_colour(&o->b); break;
	case SDLK_UP: o->x_rot -= turn; break;
	case SDLK_DOWN: o->x_rot += turn; break;
	case SDLK_RIGHT: o->z_rot += turn; break;
	case SDLK_LEFT: o->z_rot -= turn; break;
	case SDLK_PAGEUP: o->y_rot -= turn; break;
	case SDLK_PAGEDOWN: o->y_rot += turn; break;
	case SDLK_b: flip(&o->blended); break;
	case SDLK_l: flip(&o->self_lit); break;
	case SDLK_s:
		kill_3d_object(mult_objects[entry]);
		mult_objects[entry] = -1;
		break;
	default: return false;
	}
	return true;
}

} // namespace

void reset_mult_obj()
{
	for (int &entry : mult_objects)
		entry = -1;
	selected_3d_object = -1;
}

void add_mult_obj()
{
	if (selected_3d_object == -1)
		return;
	const int hole = position_of(-1);
	if (hole < 0) {
		LOG_ERROR("Too many mult_objects!\n");
		return;
	}
	mult_objects[hole] = selected_3d_object;
}

int remove_mult_obj()
{
	const int p = position_of(selected_3d_object);
	// The test for -1 is needed because position_of would take a hole for a member.
	if (selected_3d_object == -1 || p < 0)
		return 0;
	mult_objects[p] = -1;
	selected_3d_object = -1;
	for (int i = 0; i < MAX_MULT_OBJECTS && selected_3d_object == -1; i++)
		select_entry(i);
	return 1;
}

void previous_mult_obj()
{
	if (!may_step())
		return;
	const int p = position_of(selected_3d_object);
	if (p >= 0)
		select_entry(p == 0 ? p : p - 1);
}

void next_mult_obj()
{
	if (!may_step())
		return;
	const int p = position_of(selected_3d_object);
	if (p >= 0)
		select_entry(p == MAX_MULT_OBJECTS - 1 ? p : p + 1);
}

void transform_all_obj(const SDL_KeyboardEvent *key)
{
	if (cur_tool != TOOL_MULTI || !key)
		return;
	for (int i = 0; i < MAX_MULT_OBJECTS; i++) {
		if (mult_objects[i] == -1)
			continue;
		if (!live(mult_objects[i])) {
			mult_objects[i] = -1;
			continue;
		}
		// Whether a key is ignored depends on the key alone, so the first refusal ends the loop
		// for all members.
		if (!transform(i, key->keysym.sym))
			return;
	}
}
