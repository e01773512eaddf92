/*
 * Swaps one tile value, 2D definition, mesh or particle definition for another across the whole
 * map. A click on either "Select" goes through take_example, which stores the selection as a
 * number and, except for tiles, as a pointer to the shared record. "Replace!" then runs the
 * replacement loop of the current mode. Those loops compare pointers, so outside tile mode the
 * numbers serve only for display and as the "nothing chosen" mark. Numbers and pointers must
 * change together and belong to the current mode, which is why a mode change resets them all.
 */
#include "map_editor/replace_window.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <GL/gl.h>

#include "base/checked_lock.h"
#include "map_editor/interface.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "world/particle_defs.h"
#include "world/particles.h"
#include "world/q3d.h"

int mode = 1;
int oid = -1;
int nid = -1;
char cOid[REPLACE_NAME_SIZE];
char cNid[REPLACE_NAME_SIZE];
float new_object_red = 0.0f;
float new_object_green = 0.0f;
float new_object_blue = 0.0f;

int replace_window_win = -1;
int replace_window_x = 20, replace_window_y = 100, replace_window_x_len = 360, replace_window_y_len = 90;

namespace
{

// "Change" steps through these values in order and wraps after the last, so they must stay
// consecutive.
enum replace_mode { REPLACE_TILES = 1, REPLACE_2D = 2, REPLACE_3D = 3, REPLACE_PARTICLES = 4 };
const int NO_TILE_CHOSEN = 255;

// These values index the buttons table, so both must keep the same order.
enum { SELECT_OLD, SELECT_NEW, REPLACE, CHANGE_MODE, BUTTONS };
// Each row is x1, x2, y1, y2 inside the window: the first button spans x 245 to 320 and y 10 to
// 25.
const control_rect buttons[BUTTONS] = {{245, 320, 10, 25}, {245, 320, 30, 45}, {5, 100, 50, 70}, {245, 320, 50, 70}};
const struct {
	int x, y;
	const char *text;
} labels[BUTTONS] = {{250, 10, "Select"}, {250, 30, "Select"}, {10, 50, "Replace!"}, {250, 50, "Change"}};

// The shared records the numbers stand for (null for tiles).
const void *old_kind = nullptr;
// Pointers of a different type in each mode. The casts in the replace functions rely on the mode
// not having changed since the selection.
const void *new_kind = nullptr;

// Records outside their table (a full table, the particle window's own
// definition) in the order first seen: numbered after the table's slots.
std::vector<const void *> outsiders;

// The slot callback extracts the record pointer from a table entry, so one search serves tables of
// structs and tables of pointers. Callers pass a non-null kind, as null would match the first
// empty slot.
template <typename T, typename Slot>
int slot_number(const T *table, int size, const void *kind, Slot slot)
{
	for (int i = 0; i < size; i++)
		if (slot(table[i]) == kind)
			return i;
	// The outsiders list is shared by meshes, 2D definitions and particle definitions. If an
	// outside mesh was seen first, the first outside 2D definition gets MAX_OBJ_2D_DEF + 1, not
	// MAX_OBJ_2D_DEF.
	size_t k = 0;
	while (k < outsiders.size() && outsiders[k] != kind)
		k++;
	// Entries are only ever appended, so a number once given to an outside record stays the same
	// for the run.
	if (k == outsiders.size())
		outsiders.push_back(kind);
	return size + static_cast<int>(k);
}

int mesh_number(const q3d_object *mesh)
{
	return slot_number(q3d_cache, Q3D_TABLE_ENTRIES, mesh, [](const q3d_table_entry &e) { return e.mesh; });
}

int def_2d_number(const obj_2d_def *def)
{
	return slot_number(obj_2d_def_cache, MAX_OBJ_2D_DEF, def,
		[](const obj_2d_def_cache_entry &e) { return e.obj_def; });
}

int particle_def_number(const particle_def *def)
{
	return slot_number(defs_list, MAX_PARTICLE_DEFS, def, [](particle_def *d) { return d; });
}

// Cuts names to 79 characters plus the terminator. Every destination, including an object's own
// file_name, must hold REPLACE_NAME_SIZE bytes.
void copy_name(char *dest, const char *name)
{
	snprintf(dest, REPLACE_NAME_SIZE, "%s", name);
}

// Takes the current selection of the mode as a kind; false when there is
// none.
bool take_example(int *number, const void **kind, char *name, bool colour)
{
	// Each branch checks the slot range before indexing its list, and then that the slot is
	// filled. Without a usable selection the outputs keep their earlier values.
	if (mode == REPLACE_PARTICLES && selected_particles_object >= 0 &&
		selected_particles_object < MAX_PARTICLE_SYSTEMS) {
		CHECKED_LOCK(particles_list_mutex);
		const particle_sys *system = particles_list[selected_particles_object];
		if (system && system->def) {
			*kind = system->def;
			*number = particle_def_number(system->def);
		}
		CHECKED_UNLOCK(particles_list_mutex);
		return system != nullptr;
	}
	if (mode == REPLACE_3D && selected_3d_object >= 0 && selected_3d_object < MAX_OBJ_3D &&
		objects_list[selected_3d_object] && objects_list[selected_3d_object]->mesh) {
		const object3d *o = objects_list[selected_3d_object];
		*kind = o->mesh;
		*number = mesh_number(o->mesh);
		copy_name(name, o->file_name);
		// Only the "New" button asks for the colour, so picking the old kind leaves the
		// replacement colour alone.
		if (colour)
			new_object_red = o->r, new_object_green = o->g, new_object_blue = o->b;
		return true;
	}
	if (mode == REPLACE_2D && selected_2d_object >= 0 && selected_2d_object < MAX_OBJ_2D &&
		obj_2d_list[selected_2d_object] && obj_2d_list[selected_2d_object]->obj_def) {
		const obj_2d *o = obj_2d_list[selected_2d_object];
		*kind = o->obj_def;
		*number = def_2d_number(o->obj_def);
		copy_name(name, o->file_name);
		return true;
	}
	// Tiles have no shared record: the value itself, 0 to 254, is what replace_tiles matches.
	if (mode == REPLACE_TILES && selected_tile != NO_TILE_CHOSEN && selected_tile >= 0 && selected_tile < 256) {
		*kind = nullptr;
		*number = selected_tile;
		return true;
	}
	return false;
}

// Call with particles_list_mutex held, as replace_particles does. The count is capped at
// MAX_PARTICLES, the size of the particle array.
void restart_system(particle_sys *system, particle_def *def)
{
	system->def = def;
	const int count = def->particle_count < MAX_PARTICLES ? def->particle_count : MAX_PARTICLES;
	system->live_count = count;
	system->ttl = def->ttl;
	// Every slot is freed first, so no particle of the previous definition survives beyond the new
	// count.
	for (int i = 0; i < MAX_PARTICLES; i++)
		system->particles[i].free = 1;
	for (int i = 0; i < count; i++)
		create_particle(system, &system->particles[i]);
}

void replace_particles()
{
	CHECKED_LOCK(particles_list_mutex);
	particle_def *to = const_cast<particle_def *>(static_cast<const particle_def *>(new_kind));
	for (particle_sys *system : particles_list)
		if (system && system->def == old_kind)
			restart_system(system, to);
	CHECKED_UNLOCK(particles_list_mutex);
}

// Name and colour are overwritten along with the mesh. Choosing the same mesh as old and new
// therefore still gives all its objects the new example's name and colour.
void replace_meshes()
{
	q3d_object *to = const_cast<q3d_object *>(static_cast<const q3d_object *>(new_kind));
	for (object3d *o : objects_list)
		if (o && o->mesh == old_kind) {
			o->mesh = to;
			copy_name(o->file_name, cNid);
			o->r = new_object_red, o->g = new_object_green, o->b = new_object_blue;
		}
}

void replace_2d()
{
	obj_2d_def *to = const_cast<obj_2d_def *>(static_cast<const obj_2d_def *>(new_kind));
	for (obj_2d *o : obj_2d_list)
		if (o && o->obj_def == old_kind) {
			o->obj_def = to;
			copy_name(o->file_name, cNid);
		}
}

void replace_tiles()
{
	if (!tile_map)
		return;
	// Widened before multiplying so that the product is not computed in int.
	const size_t tiles = static_cast<size_t>(tile_map_size_x) * tile_map_size_y;
	for (size_t i = 0; i < tiles; i++)
		if (tile_map[i] == oid)
			tile_map[i] = static_cast<uint8_t>(nid);
}

void replace_all()
{
	// Protects the pointer modes as well: with nothing chosen, a null old_kind would match objects
	// without a mesh or definition, and a null new_kind would be written into objects or
	// dereferenced by restart_system.
	if (oid == -1 || nid == -1)
		return;
	switch (mode) {
	case REPLACE_PARTICLES: replace_particles(); break;
	case REPLACE_3D: replace_meshes(); break;
	case REPLACE_2D: replace_2d(); break;
	case REPLACE_TILES: replace_tiles(); break;
	default: break;
	}
}

} // namespace

int display_replace_window_handler(window_record *win)
{
	// Texturing is off for the plain outlines and on again before the text is drawn.
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	for (const control_rect &r : buttons) {
		glBegin(GL_LINE_LOOP);
		glVertex2i(r.x1, r.y1);
		glVertex2i(r.x2, r.y1);
		glVertex2i(r.x2, r.y2);
		glVertex2i(r.x1, r.y2);
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
	char line[100];
	snprintf(line, sizeof(line), "Original: %d", oid);
	draw_string(10, 10, ui_text(line), 1);
	snprintf(line, sizeof(line), "New: %d", nid);
	draw_string(10, 30, ui_text(line), 1);
	snprintf(line, sizeof(line), "Mode: %d", mode);
	draw_string(130, 50, ui_text(line), 1);
	for (const auto &l : labels)
		draw_string(l.x, l.y, ui_text(l.text), 1);
	draw_string(win->len_x - 16, 2, ui_text("X"), 1);
	return 1;
}

int check_replace_window_interface(window_record *, int x, int y, uint32_t)
{
	if (in_control(buttons[SELECT_OLD], x, y))
		take_example(&oid, &old_kind, cOid, false);
	else if (in_control(buttons[SELECT_NEW], x, y))
		take_example(&nid, &new_kind, cNid, true);
	else if (in_control(buttons[REPLACE], x, y))
		replace_all();
	else if (in_control(buttons[CHANGE_MODE], x, y)) {
		// Mode 4 wraps to 1. The selections are dropped because their pointers are of the old
		// mode's type.
		mode = mode >= REPLACE_PARTICLES ? REPLACE_TILES : mode + 1;
		oid = nid = -1;
		old_kind = new_kind = nullptr;
	}
	return 1;
}

void display_replace_window()
{
	// The window is created and its handlers set on the first call only; later calls show the same
	// window again and bring it to selection.
	if (replace_window_win >= 0) {
		show_window(replace_window_win);
		select_window(replace_window_win);
	} else {
		replace_window_win = create_window("Remplacement d'objet", 0, 0, replace_window_x, replace_window_y,
			replace_window_x_len, replace_window_y_len, ELW_WIN_DEFAULT);
		set_window_handler(replace_window_win, ELW_HANDLER_DISPLAY, display_replace_window_handler);
		set_window_handler(replace_window_win, ELW_HANDLER_CLICK, check_replace_window_interface);
	}
	display_window(replace_window_win);
}
