/*
 * Finds the map thing under the mouse by redrawing the candidates in OpenGL selection mode, then
 * moves, copies or deletes it by table slot. Each picker counts the occupied slots near the
 * camera, sizes a hit buffer from that, and draws between begin_pick and end_pick; the name loaded
 * before each draw is the slot itself, so the nearest hit names it directly. Clones store the new
 * slot back in the selection globals. The cube of a particle system or light is both its marker
 * and its pickable shape.
 */
#include "map_editor/picking.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <GL/gl.h>

#include "base/checked_lock.h"
#include "map_editor/camera.h"
#include "map_editor/events.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "platform/random.h"

namespace
{

const float PI_APPROX = 3.1415926f;
const float HANDLE_HALF = 0.1f;
const float LIGHT_HALF = 0.2f;
const float LIGHT_COLOUR_SCALE = 5.0f;
// Four words per record hold only while the name stack carries exactly one name, as begin_pick
// sets it up.
const int HIT_WORDS = 4;
// Flat objects laid on each other alternate between these heights.
const float FLAT_LOW = 0.01f;
const float FLAT_HIGH = 0.02f;
const float STACK_STEP = 0.01f;
const float STACK_DROP = 0.04f;
const int STACK_CYCLE = 4;

// Counts, across calls, the ctrl-clones of 2D objects onto a crowded spot.
int stack_counter = 0;

float radians(float degrees)
{
	return degrees * PI_APPROX / 180.0f;
}

// A deleted object keeps its slot and stays non-null, so a null test alone would let it be drawn
// and picked.
bool live_3d(int id)
{
	return objects_list[id] && objects_list[id]->blended != OBJ_3D_DELETED && !objects_list[id]->placeholder &&
		objects_list[id]->mesh;
}

bool light_slot(int id)
{
	return id >= 0 && id < MAX_LIGHTS && lights_list[id];
}

// The selection pass around the mouse: the pick matrix on the projection,
// the camera's view on the model-view matrix, one name on the stack.
void begin_pick(std::vector<GLuint> *buffer, bool cull)
{
	// The buffer must be given before selection mode starts, and the caller must not resize or
	// free it until end_pick has read it.
	glSelectBuffer(static_cast<GLsizei>(buffer->size()), buffer->data());
	GLint viewport[4];
	GLfloat projection[16];
	glGetIntegerv(GL_VIEWPORT, viewport);
	glGetFloatv(GL_PROJECTION_MATRIX, projection);
	glRenderMode(GL_SELECT);
	glInitNames();
	// glLoadName fails on an empty name stack, so one entry is pushed for the pickers to
	// overwrite.
	glPushName(0);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	// gluPickMatrix of a 1 x 1 pixel box, written out.
	const float cx = static_cast<float>(mouse_x);
	// Mouse coordinates run downwards and viewport coordinates upwards: in a window 600 high,
	// mouse_y 100 becomes 500.
	const float cy = static_cast<float>(window_height - mouse_y);
	// With a viewport 800 wide at 0 and cx 600, the shift is -400 and the scale 800, so the
	// mouse's normalised x of 0.5 lands on 0.5 * 800 - 400 = 0, the centre of the clip volume.
	glTranslatef((viewport[2] - 2.0f * (cx - viewport[0])), (viewport[3] - 2.0f * (cy - viewport[1])), 0.0f);
	glScalef(static_cast<float>(viewport[2]), static_cast<float>(viewport[3]), 1.0f);
	glMultMatrixf(projection);
	glMatrixMode(GL_MODELVIEW);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	if (cull)
		glEnable(GL_CULL_FACE);
	glPushMatrix();
	glLoadIdentity();
	Move();
}

// Undoes begin_pick and must get the same cull value. Leaving selection mode is what yields the
// hit count, negative when the buffer was too small, which nearest_hit turns into -1.
int end_pick(const std::vector<GLuint> &buffer, bool cull)
{
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	if (cull)
		glDisable(GL_CULL_FACE);
	const int hits = glRenderMode(GL_RENDER);
	return nearest_hit(buffer.data(), hits);
}

void cube(float x, float y, float z, float half)
{
	const float x0 = x - half, x1 = x + half, y0 = y - half, y1 = y + half, z0 = z - half, z1 = z + half;
	glBegin(GL_QUADS);
	glVertex3f(x0, y0, z1); glVertex3f(x1, y0, z1); glVertex3f(x1, y1, z1); glVertex3f(x0, y1, z1);
	glVertex3f(x0, y0, z0); glVertex3f(x0, y1, z0); glVertex3f(x1, y1, z0); glVertex3f(x1, y0, z0);
	glVertex3f(x0, y0, z0); glVertex3f(x1, y0, z0); glVertex3f(x1, y0, z1); glVertex3f(x0, y0, z1);
	glVertex3f(x0, y1, z0); glVertex3f(x0, y1, z1); glVertex3f(x1, y1, z1); glVertex3f(x1, y1, z0);
	glVertex3f(x0, y0, z0); glVertex3f(x0, y0, z1); glVertex3f(x0, y1, z1); glVertex3f(x0, y1, z0);
	glVertex3f(x1, y0, z0); glVertex3f(x1, y1, z0); glVertex3f(x1, y1, z1); glVertex3f(x1, y0, z1);
	glEnd();
}

} // namespace

int nearest_hit(const uint32_t *records, int hit_count)
{
	int winner = -1;
	uint32_t least = UINT_MAX;
	for (int i = 0; i < hit_count; i++) {
		const uint32_t *record = records + i * HIT_WORDS;
		if (record[1] < least) {
			least = record[1];
			winner = static_cast<int>(record[3]);
		}
	}
	return winner;
}

void get_3d_object_under_mouse()
{
	selected_3d_object = -1;
	int count = 0;
	for (int i = 0; i < MAX_OBJ_3D; i++)
		if (live_3d(i) && near_camera(objects_list[i]->x, objects_list[i]->y))
			count++;
	// Room for a hit on every effect selector too.
	if (cur_mode == MODE_EYE_CANDY)
		count += get_eye_candy_count() + 1;
	// glLoadName closes the record of the name before it, so each slot adds at most one. The count
	// must use the same test as the drawing loop, or the buffer could overflow and the pick would
	// fail.
	std::vector<GLuint> buffer(static_cast<size_t>(count + 1) * HIT_WORDS);
	begin_pick(&buffer, true);
	glEnableClientState(GL_VERTEX_ARRAY);
	for (int i = 0; i < MAX_OBJ_3D; i++)
		if (live_3d(i) && near_camera(objects_list[i]->x, objects_list[i]->y)) {
			glLoadName(static_cast<GLuint>(i));
			draw_3d_object(objects_list[i]);
		}
	if (cur_mode == MODE_EYE_CANDY)
		draw_eye_candy_selectors();
	glDisableClientState(GL_VERTEX_ARRAY);
	selected_3d_object = end_pick(buffer, true);
}

void get_2d_object_under_mouse()
{
	selected_2d_object = -1;
	int count = 0;
	for (int i = 0; i < MAX_OBJ_2D; i++)
		if (obj_2d_list[i] && near_camera(obj_2d_list[i]->x, obj_2d_list[i]->y))
			count++;
	if (count == 0)
		return;
	std::vector<GLuint> buffer(static_cast<size_t>(count + 1) * HIT_WORDS);
	begin_pick(&buffer, false);
	for (int i = 0; i < MAX_OBJ_2D; i++)
		if (obj_2d_list[i] && near_camera(obj_2d_list[i]->x, obj_2d_list[i]->y)) {
			glLoadName(static_cast<GLuint>(i));
			draw_2d_object(obj_2d_list[i]);
		}
	selected_2d_object = end_pick(buffer, false);
}

void get_particles_object_under_mouse()
{
	selected_particles_object = -1;
	// Held from the count to the last draw, so that no system can appear or vanish between sizing
	// the buffer and filling it.
	CHECKED_LOCK(particles_list_mutex);
	int count = 0;
	for (int i = 0; i < MAX_PARTICLE_SYSTEMS; i++)
		if (particles_list[i] && near_camera(particles_list[i]->x, particles_list[i]->y))
			count++;
	if (count == 0) {
		CHECKED_UNLOCK(particles_list_mutex);
		return;
	}
	std::vector<GLuint> buffer(static_cast<size_t>(count + 1) * HIT_WORDS);
	begin_pick(&buffer, false);
	glDisable(GL_TEXTURE_2D);
	for (int i = 0; i < MAX_PARTICLE_SYSTEMS; i++)
		if (particles_list[i] && near_camera(particles_list[i]->x, particles_list[i]->y)) {
			glLoadName(static_cast<GLuint>(i));
			draw_particle_handle(particles_list[i]);
		}
	glEnable(GL_TEXTURE_2D);
	CHECKED_UNLOCK(particles_list_mutex);
	selected_particles_object = end_pick(buffer, false);
}

void get_light_under_mouse()
{
	selected_light = -1;
	int count = 0;
	for (int i = 0; i < MAX_LIGHTS; i++)
		if (lights_list[i] && near_camera(lights_list[i]->x, lights_list[i]->y))
			count++;
	if (count == 0)
		return;
	std::vector<GLuint> buffer(static_cast<size_t>(count + 1) * HIT_WORDS);
	begin_pick(&buffer, false);
	for (int i = 0; i < MAX_LIGHTS; i++)
		if (lights_list[i] && near_camera(lights_list[i]->x, lights_list[i]->y)) {
			glLoadName(static_cast<GLuint>(i));
			draw_light_source(lights_list[i]);
		}
	selected_light = end_pick(buffer, false);
}

void move_3d_object(int id)
{
	if (id < 0 || id >= MAX_OBJ_3D || !objects_list[id])
		return;
	object3d *o = objects_list[id];
	const float aspect = static_cast<float>(window_width) / static_cast<float>(window_height);
	// Maps the mouse to view units around the window's centre: in an 800 x 600 window at
	// zoom_level 3, mouse_x 0 gives -4, 400 gives 0 and 800 gives 4.
	const float tx = mouse_x * aspect * 2.0f * zoom_level / window_width - zoom_level * aspect;
	const float ty0 = (window_height - mouse_y) * 2.0f * zoom_level / window_height - zoom_level;
	// The object's own height shifts it on screen, so that share is taken out before the tilt is
	// undone. With rx -60, z 1 and ty0 1 this is (1 - 0.866) / 0.5, about 0.27.
	const float ty = (ty0 - o->z * std::cos(radians(rx + 90.0f))) / std::cos(radians(rx));
	const float a = radians(rz);
	// Turns the point back by the camera's heading; camera_x and camera_y hold the negated view
	// position, hence the subtraction.
	o->x = tx * std::cos(a) + ty * std::sin(a) - camera_x;
	o->y = ty * std::cos(a) - tx * std::sin(a) - camera_y;
}

void move_2d_object(int id)
{
	if (id < 0 || id >= MAX_OBJ_2D || !obj_2d_list[id])
		return;
	obj_2d_list[id]->x = scene_mouse_x;
	obj_2d_list[id]->y = scene_mouse_y;
}

void move_light(int id)
{
	if (!light_slot(id))
		return;
	lights_list[id]->x = scene_mouse_x;
	lights_list[id]->y = scene_mouse_y;
}

void move_particles_object(int id)
{
	if (id < 0 || id >= MAX_PARTICLE_SYSTEMS)
		return;
	CHECKED_LOCK(particles_list_mutex);
	particle_sys *system = particles_list[id];
	if (system) {
		system->x = scene_mouse_x;
		system->y = scene_mouse_y;
		// A system that uses a light takes it along; move_light ignores an index with no light
		// behind it.
		if (system->def && system->def->use_light)
			move_light(system->light);
	} else if (id == selected_particles_object) {
		selected_particles_object = -1;
	}
	CHECKED_UNLOCK(particles_list_mutex);
}

int clone_3d_object(int id)
{
	if (id < 0 || id >= MAX_OBJ_3D || !objects_list[id])
		return -1;
	const object3d &source = *objects_list[id];
	// A copy of a flat object swaps between 0.01 and 0.02, so it does not share its source's plane
	// and flicker; other heights are kept.
	float z = source.z;
	if (z == FLAT_LOW)
		z = FLAT_HIGH;
	else if (z == FLAT_HIGH)
		z = FLAT_LOW;
	selected_3d_object = add_q3d(source.file_name, scene_mouse_x, scene_mouse_y, z, source.x_rot, source.y_rot,
		source.z_rot, source.self_lit, source.blended, source.r, source.g, source.b);
	cur_tool = TOOL_SELECT;
	return selected_3d_object;
}

int clone_2d_object(int id)
{
	if (id < 0 || id >= MAX_OBJ_2D || !obj_2d_list[id])
		return -1;
	const obj_2d &source = *obj_2d_list[id];
	float z = source.z;
	float z_rot = source.z_rot;
	if (ctrl_on) {
		int crowd = 0;
		for (int i = 0; i < MAX_OBJ_2D; i++) {
			if (!obj_2d_list[i])
				continue;
			// Differences are truncated to whole units, so an object 1.9 away along one axis still
			// counts, while one 1.9 away on both gives 2 and does not.
			const int dx = static_cast<int>(obj_2d_list[i]->x - scene_mouse_x);
			const int dy = static_cast<int>(obj_2d_list[i]->y - scene_mouse_y);
			if (dx * dx + dy * dy <= 1)
				crowd++;
		}
		if (crowd > 1) {
			stack_counter = (stack_counter + 1) % STACK_CYCLE;
			// Three clones rise by 0.01 and the fourth drops by 0.04. Cloning each new copy in
			// turn from 0.02, with the counter at 0, gives 0.03, 0.04, 0.05, then 0.01, which is
			// also the floor. The counter is shared by all spots and never reset.
			z = stack_counter ? source.z + STACK_STEP : source.z - STACK_DROP;
			if (z < FLAT_LOW)
				z = FLAT_LOW;
		}
		z_rot = static_cast<float>(qv_rand() % 360);
	}
	selected_2d_object = add_2d_obj(source.file_name, scene_mouse_x, scene_mouse_y, z, source.x_rot, 0.0f, z_rot);
	cur_tool = TOOL_SELECT;
	return selected_2d_object;
}

void clone_particles_object(int id)
{
	if (id < 0 || id >= MAX_PARTICLE_SYSTEMS)
		return;
	CHECKED_LOCK(particles_list_mutex);
	if (particles_list[id]) {
		const int copy = create_particle_sys(particles_list[id]->def, scene_mouse_x, scene_mouse_y,
			particles_list[id]->z);
		// A placed system lives until it is deleted, as loaded ones do.
		if (copy >= 0)
			particles_list[copy]->ttl = -1;
		selected_particles_object = copy;
	}
	CHECKED_UNLOCK(particles_list_mutex);
}

void clone_light(int id)
{
	if (!light_slot(id))
		return;
	const light &source = *lights_list[id];
	const int slot = add_light(scene_mouse_x, scene_mouse_y, source.z, source.r, source.g, source.b, 1.0f,
		source.locked);
	// A full table gives no slot.
	selected_light = slot < MAX_LIGHTS ? slot : -1;
	cur_tool = TOOL_SELECT;
}

// Only the mark is set, so live_3d skips the object from then on. The selection is cleared even
// for an id out of range.
void kill_3d_object(int id)
{
	if (id >= 0 && id < MAX_OBJ_3D && objects_list[id])
		objects_list[id]->blended = OBJ_3D_DELETED;
	selected_3d_object = -1;
}

void kill_2d_object(int id)
{
	destroy_2d_object(id);
	selected_2d_object = -1;
}

void kill_light(int id)
{
	if (light_slot(id)) {
		// Entries are released with free, so they must come from malloc or its kin; the loops here
		// take a non-null slot as live.
		free(lights_list[id]);
		lights_list[id] = nullptr;
	}
	selected_light = -1;
}

void kill_particles_object(int id)
{
	if (id < 0 || id >= MAX_PARTICLE_SYSTEMS || !particles_list[id])
		return;
	CHECKED_LOCK(particles_list_mutex);
	particle_sys *system = particles_list[id];
	if (system) {
		// Only a real slot of the light table is freed.
		if (system->def && system->def->use_light && light_slot(system->light)) {
			free(lights_list[system->light]);
			lights_list[system->light] = nullptr;
		}
		free(system);
		particles_list[id] = nullptr;
	}
	selected_particles_object = -1;
	CHECKED_UNLOCK(particles_list_mutex);
}

// The caller holds particles_list_mutex and has texturing off; only colour and position are sent
// here.
void draw_particle_handle(const particle_sys *system)
{
	glColor3f(0.0f, 0.1f, 0.1f);
	cube(system->x, system->y, system->z, HANDLE_HALF);
}

void display_particle_handles()
{
	glDisable(GL_TEXTURE_2D);
	CHECKED_LOCK(particles_list_mutex);
	for (int i = 0; i < MAX_PARTICLE_SYSTEMS; i++)
		if (particles_list[i])
			draw_particle_handle(particles_list[i]);
	CHECKED_UNLOCK(particles_list_mutex);
	glEnable(GL_TEXTURE_2D);
}

void draw_light_source(const light *source)
{
	glDisable(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	glColor3f(source->r / LIGHT_COLOUR_SCALE, source->g / LIGHT_COLOUR_SCALE, source->b / LIGHT_COLOUR_SCALE);
	cube(source->x, source->y, source->z, LIGHT_HALF);
	// Both are switched on whatever they were before, so a caller that wants them off must set
	// that again afterwards.
	glEnable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
}

void visualise_lights()
{
	glPushMatrix();
	glLoadIdentity();
	Move();
	for (int i = 0; i < MAX_LIGHTS; i++)
		if (lights_list[i] && near_camera(lights_list[i]->x, lights_list[i]->y))
			draw_light_source(lights_list[i]);
	glPopMatrix();
}
