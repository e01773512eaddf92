/*
 * Keeps the effect handles and obstruction records the game shares with the engine, and turns map
 * positions and actor bones into engine space. Ending an effect takes several steps: a recall only
 * sets a flag and force_idle, the engine acts on it in a later step, and ec_kind_of reports -1
 * once the handle is dead. Each obstruction record owns its engine obstruction, while the general
 * and fire lists borrow the pointers and are refilled around the camera by
 * ec_rebuild_obstruction_lists. Code that deletes a record must therefore also take its pointer
 * out of those lists.
 */
#include "effects/eye_candy_wrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/actors.h"
#include "effects/ec_handles.h"
#include "eye_candy/effect_wind.h"
#include "world/objects_3d.h"
#include "world/q3d.h"
#include "world/tiles.h"
#include "world/view_camera.h"
#ifndef MAP_EDITOR
#include "actors/cal3d_wrapper.h"
#include "actors/skeletons.h"
#include "world/scene.h"
#endif

// Options.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int use_lamp_halo = 0;
int light_columns_threshold = 5;
int max_idle_cycles_per_second = 40;

// Whole run. The handles are defined before the engine, so that at exit
// the engine goes first (its effects mark their handles dead) and the
// handles and obstructions still there are freed after it.
std::vector<ec_internal_reference *> references;
std::vector<ec::Obstruction *> general_obstructions_list;
std::vector<ec::Obstruction *> fire_obstructions_list;
std::vector<ec_object_obstruction *> object_obstructions;
std::vector<ec_actor_obstruction *> actor_obstructions;
ec_actor_obstruction self_actor = {nullptr, ec::Vec3(), nullptr};
namespace
{
// Defined after the vectors and before the engine: statics die in reverse order, so this
// destructor runs when the engine is gone but the vectors it walks still exist.
struct free_at_exit
{
	~free_at_exit();
} binding_exit;
} // namespace
ec::EyeCandy eye_candy;
// Engine clock in microseconds; 0 means that no step has run yet, which gives the next step a
// fixed first length.
uint64_t ec_cur_time = 0, ec_last_time = 0;
// Lets one step through even with use_eye_candy off, so that recalled effects can still end.
bool force_idle = false;


namespace
{

const float PLAYER_RADIUS = 0.45f;
const float ACTOR_RADIUS = 0.55f;
const float ACTOR_HEIGHT = 0.9f;
const float PLAYER_FORCE = 3.0f;
const float OBSTRUCTION_RANGE_SQUARED = 256.0f; // 16 units
const float DEGREES = 0.017453292f;

template <class T> void remove_first(std::vector<T> &list, T item)
{
	auto it = std::find(list.begin(), list.end(), item);
	if (it != list.end())
		list.erase(it);
}

} // namespace

free_at_exit::~free_at_exit()
{
	for (ec_internal_reference *ref : references)
		ec_free_reference(ref);
	references.clear();
	ec_clear_obstruction_list();
	delete self_actor.obstruction;
	self_actor.obstruction = nullptr;
}

void ec_free_reference(ec_internal_reference *ref)
{
	delete ref;
}

int ec_kind_of(const ec_internal_reference *ref)
{
	// The dead flag has to be tested before the effect is used: the engine destroys the effect and
	// only the flag tells.
	if (!ref || !ref->effect || ref->dead)
		return -1;
	return ref->effect->get_type();
}

// A negative kind counts effects of every kind. Recalled ones are left out even while they are
// still fading.
int ec_running_effects(int kind)
{
	int n = 0;
	for (const ec_internal_reference *ref : references) {
		const int k = ec_kind_of(ref);
		n += k >= 0 && !ref->effect->recall && (kind < 0 || k == kind);
	}
	return n;
}

// ------------------------------------------------------- start-up and GL

void ec_init()
{
	eye_candy.load_textures();
	ec_cur_time = 0;
	ec_last_time = 0;
	delete self_actor.obstruction;
	const float bottom = self_actor.centre.y;
	// The cylinder receives the address of self_actor.centre, which each rebuild of the lists sets
	// to the look-at point.
	self_actor.obstruction = new ec::CappedSimpleCylinderObstruction(&self_actor.centre, PLAYER_RADIUS,
		PLAYER_FORCE, bottom, bottom + ACTOR_HEIGHT);
}

int ec_load_textures()
{
	return eye_candy.load_textures() ? 1 : 0;
}

void ec_add_light(GLenum light)
{
	eye_candy.add_light(light);
}

// ---------------------------------------------------------------- handles

ec_reference ec_create_generic()
{
	ec_internal_reference *ref = new ec_internal_reference();
	references.push_back(ref);
	return ref;
}

void ec_recall_effect(ec_reference ref)
{
	force_idle = true;
	if (ref && ref->effect && !ref->dead)
		ref->effect->recall = true;
}

// Returns its argument so that a creator's result can be held in the same expression; null passes
// through.
ec_reference ec_hold(ec_reference ref)
{
	if (ref)
		ref->held = true;
	return ref;
}

void ec_release_effect(ec_reference ref)
{
	if (!ref)
		return;
	// The recall comes before the hold is dropped, because afterwards the sweep may free the
	// handle and the owner must not touch it again.
	ec_recall_effect(ref);
	ref->held = false;
}

bool ec_effect_alive(ec_reference ref)
{
	return ec_kind_of(ref) >= 0;
}

void ec_delete_reference(ec_reference ref)
{
	force_idle = true;
	if (!ref)
		return;
	// Taken off the list first, or a later sweep would visit freed memory. The effect itself isn't
	// ended here, and a running one still points into the handle, so such a handle should be
	// recalled instead.
	remove_first(references, ref);
	ec_free_reference(ref);
}

void ec_set_position(ec_reference ref, float x, float y, float z)
{
	// Map (10, 20, 3) becomes engine (10, 3, -20). The handle must not be null.
	ref->position = ec_engine_point(x, y, z);
}

void ec_set_position2(ec_reference ref, float x, float y, float z)
{
	ref->position2 = ec_engine_point(x, y, z);
}

void ec_add_target(ec_reference ref, float x, float y, float z)
{
	// Growing the vector can move its storage, which would break pointers into it;
	// ec_change_target writes in place instead.
	ref->targets.push_back(ec_engine_point(x, y, z));
}

int ec_change_target(ec_reference ref, int index, float x, float y, float z)
{
	// The sign is tested before the cast, which would turn -1 into a huge index. With three
	// targets, 0 to 2 are accepted.
	if (index < 0 || static_cast<size_t>(index) >= ref->targets.size())
		return 0;
	ref->targets[index] = ec_engine_point(x, y, z);
	return 1;
}

ec_bounds ec_create_bounds_list()
{
	return new ec::SmoothPolygonBoundingRange();
}

void ec_add_smooth_polygon_bound(ec_bounds bounds, float angle, float radius)
{
	static_cast<ec::SmoothPolygonBoundingRange *>(bounds)->vertices.emplace_back(angle, radius);
}

void ec_free_bounds_list(ec_bounds bounds)
{
	// The cast back is needed: deleting through the opaque void pointer would not run the
	// destructor.
	delete static_cast<ec::SmoothPolygonBoundingRange *>(bounds);
}

ec_effects ec_create_effects_list()
{
	return new std::vector<ec::Effect *>();
}

void ec_add_effect(ec_effects list, ec_reference ref)
{
	// Stores the plain effect pointer, not the handle: the list owns nothing and doesn't notice
	// when the effect ends.
	static_cast<std::vector<ec::Effect *> *>(list)->push_back(ref->effect);
}

void ec_free_effects_list(ec_effects list)
{
	delete static_cast<std::vector<ec::Effect *> *>(list);
}

void ec_add_wind_effect_list(ec_reference ref, ec_effects list)
{
	// The kind check makes the cast to WindEffect valid and also turns away null and dead handles.
	if (ec_kind_of(ref) != ec::EC_WIND)
		return;
	static_cast<ec::WindEffect *>(ref->effect)->set_pass_off(*static_cast<std::vector<ec::Effect *> *>(list));
}

// ------------------------------------------------ heights, bones, range

float ec_get_z(actor *a)
{
	if (!a)
		return 0.0f;
	return get_tile_height(a->tile_x, a->tile_y);
}

float ec_get_z2(int x, int y)
{
	return get_tile_height(x, y);
}

#ifndef MAP_EDITOR
int ec_body_part_bone(actor *a, int part)
{
	return get_actor_bone_id(a, part);
}

// Takes the bone's point in the actor's own space, turns and moves it into the world, then swaps
// to engine axes. The offset is added last, so it follows the engine's axes and doesn't turn with
// the actor or bone.
void ec_get_bone_position_offset(ec::Vec3 *out, actor *a, int bone, const ec::Vec3 *offset)
{
	float matrix[9];
	get_actor_rotation_matrix(a, matrix);
	const float zero[3] = {0.0f, 0.0f, 0.0f};
	float local[3] = {0.0f, 0.0f, 0.0f};
	get_actor_bone_position(a, bone, zero, local);
	float world[3];
	transform_point_by_actor(a, local, matrix, world);
	*out = ec_engine_point(world[0], world[1], world[2]);
	if (offset)
		*out = ec::Vec3(out->x + offset->x, out->y + offset->y, out->z + offset->z);
}

namespace
{
// A point along a bone (in the bone's own frame), in engine space.
ec::Vec3 bone_frame_point(actor *a, int part, float along)
{
	float matrix[9];
	get_actor_rotation_matrix(a, matrix);
	// The offset goes in with the bone lookup, so the point turns with the bone; this is how a
	// weapon's tip follows the hand.
	const float offset[3] = {0.0f, along, 0.0f};
	float local[3] = {0.0f, 0.0f, 0.0f};
	get_actor_bone_position(a, get_actor_bone_id(a, part), offset, local);
	float world[3];
	transform_point_by_actor(a, local, matrix, world);
	return ec_engine_point(world[0], world[1], world[2]);
}

// The bone points of a skeleton, sized by its bone count.
std::vector<float> skeleton_points(actor *a)
{
	CalSkeleton *skeleton = a->calmodel ? a->calmodel->getSkeleton() : nullptr;
	const int bones = skeleton ? CalSkeleton_GetBonesNumber(skeleton) : 0;
	// Three floats a bone, so 20 bones need 60. The buffer must have its full size before
	// getBonePoints fills it; the count that call returns then sets the final length.
	std::vector<float> points(static_cast<size_t>(std::max(bones, 0)) * 3);
	if (bones > 0)
		points.resize(static_cast<size_t>(skeleton->getBonePoints(points.data())) * 3);
	return points;
}
} // namespace

void ec_get_staff_position(actor *a, ec::Vec3 *out)
{
	*out = bone_frame_point(a, 9, 0.45f);
}

void ec_get_sword_positions(actor *a, ec::Vec3 *start, ec::Vec3 *end)
{
	*start = bone_frame_point(a, 8, 0.1f);
	*end = bone_frame_point(a, 8, 0.6f);
}

void ec_get_skeleton_point_position(ec::Vec3 *out, actor *a, int bone, const ec::Vec3 *offset)
{
	const std::vector<float> points = skeleton_points(a);
	// A bone out of range, or an actor without a skeleton, leaves *out as it was, so the caller
	// should set it beforehand.
	if (bone < 0 || static_cast<size_t>(bone) >= points.size() / 3)
		return;
	const float *p = &points[static_cast<size_t>(bone) * 3];
	const ec::Vec3 o = offset ? *offset : ec::Vec3();
	const float x = p[0] + o.x, y = p[1] + o.z, z = p[2] - o.y;
	// Turns about z, then x, then y. With rot_z 180 and the others 0 nothing turns: point (0.1,
	// 0.2, 1.5) ends at x pos_x + 0.35, height ground + 1.5 and z -(pos_y + 0.45).
	const float ax = a->rot_x * DEGREES, ay = a->rot_y * DEGREES, az = (180.0f - a->rot_z) * DEGREES;
	const float ra = x * cosf(az) - y * sinf(az), rb = x * sinf(az) + y * cosf(az);
	const float rc = rb * cosf(ax) - z * sinf(ax), rd = rb * sinf(ax) + z * cosf(ax);
	const float rf = rd * sinf(ay) + ra * cosf(ay), re = rd * cosf(ay) - ra * sinf(ay);
	*out = ec::Vec3(rf + static_cast<float>(a->pos_x) + 0.25f, ec_get_z(a) + re,
		-(rc + static_cast<float>(a->pos_y) + 0.25f));
}
#else
// The editor has no skeletons: every bone sits at the actor's position.
int ec_body_part_bone(actor *, int)
{
	return -1;
}

void ec_get_bone_position_offset(ec::Vec3 *out, actor *a, int, const ec::Vec3 *offset)
{
	*out = ec_engine_point(static_cast<float>(a->pos_x), static_cast<float>(a->pos_y), ec_get_z(a));
	if (offset)
		*out = ec::Vec3(out->x + offset->x, out->y + offset->y, out->z + offset->z);
}

void ec_get_staff_position(actor *a, ec::Vec3 *out)
{
	ec_get_bone_position_offset(out, a, -1, nullptr);
}

void ec_get_sword_positions(actor *a, ec::Vec3 *start, ec::Vec3 *end)
{
	// Both ends coincide here, so the sword has no length.
	ec_get_bone_position_offset(start, a, -1, nullptr);
	*end = *start;
}

// Leaves the output untouched.
void ec_get_skeleton_point_position(ec::Vec3 *, actor *, int, const ec::Vec3 *) {}
#endif

void ec_get_bone_position(ec::Vec3 *out, actor *a, int bone)
{
	ec_get_bone_position_offset(out, a, bone, nullptr);
}

ec::Vec3 ec_look_at_point()
{
	// The camera variables hold the negated map point: -50, -30, -1 stands for map (50, 30, 1),
	// which is engine (50, 1, -30).
	return ec::Vec3(-camera_x, -camera_z, camera_y);
}

int ec_in_range(float x, float y, float z, uint64_t duration)
{
	const ec::Vec3 centre = ec_look_at_point();
	const float dx = x - centre.x, dy = z - centre.y, dz = -y - centre.z;
	// Without a finite distance the effect counts as in range; the comparison below would be false
	// for NaN and reject it.
	if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz))
		return 1;
	// A duration of 2500000 gives a radius of 18.5 units. Squares are compared, which saves the
	// root.
	const float r = 16.0f + static_cast<float>(duration / 1000000.0);
	return dx * dx + dy * dy + dz * dz < r * r ? 1 : 0;
}

// ------------------------------------------------------- ending effects

namespace
{
template <class Test> void recall_where(Test test)
{
	force_idle = true;
	ec_sweep([&](ec_internal_reference *ref) {
		// Tests run only on handles with an effect, so they may read it without a check of their
		// own.
		if (ref->effect && test(ref))
			ref->effect->recall = true;
	});
}
} // namespace

void ec_delete_all_effects()
{
	recall_where([](ec_internal_reference *) { return true; });
}

void ec_delete_effect_type(int type)
{
	recall_where([type](ec_internal_reference *ref) { return ref->effect->get_type() == type; });
}

void ec_delete_effect_loc(float x, float y)
{
	// Exact float comparison, so the caller must pass the very coordinates used at creation.
	// Engine z is minus map y, hence the sign.
	recall_where([x, y](ec_internal_reference *ref) { return ref->position.x == x && ref->position.z == -y; });
}

void ec_delete_effect_loc_type(float x, float y, int type)
{
	recall_where([x, y, type](ec_internal_reference *ref) {
		return ref->position.x == x && ref->position.z == -y && ref->effect->get_type() == type;
	});
}

void ec_remove_weapon(actor *a)
{
	force_idle = true;
	ec_sweep([a](ec_internal_reference *ref) {
		if (!ref->effect || ref->caster != a)
			return;
		const int kind = ref->effect->get_type();
		if (kind != ec::EC_SWORD && kind != ec::EC_STAFF)
			return;
		ref->effect->recall = true;
		// Clearing both actors stops the per-frame anchor updates, so the recalled weapon effect
		// ends where it last was.
		ref->caster = nullptr;
		ref->target = nullptr;
	});
}

void ec_actor_delete(actor *a)
{
	force_idle = true;
	ec_sweep([a](ec_internal_reference *ref) {
		// Either role ends the whole effect, and both pointers are cleared even if only one actor
		// leaves. An actor that is just one of several targets only empties its slot, and the
		// effect goes on.
		if (ref->caster == a || ref->target == a) {
			if (ref->effect)
				ref->effect->recall = true;
			ref->caster = nullptr;
			ref->target = nullptr;
		}
		for (actor *&t : ref->target_actors)
			if (t == a)
				t = nullptr;
	});
	auto it = std::find_if(actor_obstructions.begin(), actor_obstructions.end(),
		[a](const ec_actor_obstruction *o) { return o->a == a; });
	if (it == actor_obstructions.end())
		return;
	// The general list borrows this pointer, so it must let go before the delete. Actors never
	// enter the fire list.
	remove_first<ec::Obstruction *>(general_obstructions_list, (*it)->obstruction);
	delete (*it)->obstruction;
	delete *it;
	actor_obstructions.erase(it);
}

// ---------------------------------------------------------- obstructions

bool ec_is_fire_object_name(const char *name)
{
	const size_t length = strlen(name);
	// Compares at a fixed offset; the length test keeps it from reading past the end of a short
	// name. In "./misc_objects/cookpot" the folder starts at 2 and "cook" at 15, so it matches.
	auto at = [name, length](size_t position, const char *prefix) {
		return position <= length && strncmp(name + position, prefix, strlen(prefix)) == 0;
	};
	if (at(2, "misc_ob"))
		return at(15, "cook") || at(15, "pot_") || at(15, "cauld");
	if (at(2, "struc"))
		return at(13, "chimn") || at(13, "forge");
	return at(2, "trees/fire");
}

namespace
{
void compute_rotation_terms(const object3d *object, float terms[12])
{
	// Three angles followed by their opposites, each stored as sine then cosine. Map z is the
	// engine's y axis and map y its negative z axis, hence the order x, z, -y. The box gets
	// pointers to all twelve values, so their order must match its constructor call.
	const float angles[6] = {object->x_rot, object->z_rot, -object->y_rot, -object->x_rot, -object->z_rot,
		object->y_rot};
	for (int i = 0; i < 6; i++) {
		terms[2 * i] = sinf(angles[i] * DEGREES);
		terms[2 * i + 1] = cosf(angles[i] * DEGREES);
	}
}

bool near_look_at(const ec::Vec3 &centre, const ec::Vec3 &look_at)
{
	const float d = (centre.x - look_at.x) * (centre.x - look_at.x) +
		(centre.y - look_at.y) * (centre.y - look_at.y) + (centre.z - look_at.z) * (centre.z - look_at.z);
	// Exactly 16 units away is still near, and so is a NaN distance, which a plain <= would
	// reject.
	return !(d > OBSTRUCTION_RANGE_SQUARED);
}
} // namespace

void ec_add_object_obstruction(object3d *object, q3d_object *mesh, float force)
{
	// A mesh flat in any direction has no volume to push against and gets no record.
	if (mesh->min_x == mesh->max_x || mesh->min_y == mesh->max_y || mesh->min_z == mesh->max_z)
		return;
	ec_object_obstruction *record = new ec_object_obstruction();
	record->object = object;
	record->mesh = mesh;
	// Centre and rotation live in the record because the box keeps working through their
	// addresses. Records are therefore allocated singly, and growth of the vector moves only
	// pointers to them.
	record->centre = ec_engine_point(object->x_pos, object->y_pos, object->z_pos);
	compute_rotation_terms(object, record->rotation);
	record->fire = ec_is_fire_object_name(object->file_name);
	float *r = record->rotation;
	// Negating y swaps its ends: a mesh from y -1 to 3 spans engine z -3 to 1.
	record->obstruction = new ec::BoxObstruction(ec::Vec3(mesh->min_x, mesh->min_z, -mesh->max_y),
		ec::Vec3(mesh->max_x, mesh->max_z, -mesh->min_y), &record->centre, &r[0], &r[1], &r[2], &r[3], &r[4],
		&r[5], &r[6], &r[7], &r[8], &r[9], &r[10], &r[11], force);
	// Takes effect only with the next rebuild, which puts near obstructions into the lists the
	// engine works from.
	object_obstructions.push_back(record);
}

void ec_add_actor_obstruction(actor *a, float force)
{
	ec_actor_obstruction *record = new ec_actor_obstruction();
	record->a = a;
	record->centre = ec::Vec3(static_cast<float>(a->pos_x) + 0.25f, ec_get_z(a),
		-(static_cast<float>(a->pos_y) + 0.25f));
	const float bottom = record->centre.y;
	record->obstruction = new ec::CappedSimpleCylinderObstruction(&record->centre, ACTOR_RADIUS, force, bottom,
		bottom + ACTOR_HEIGHT);
	actor_obstructions.push_back(record);
}

namespace
{
template <class Match> void remove_object_obstruction(Match match)
{
	auto it = std::find_if(object_obstructions.begin(), object_obstructions.end(), match);
	if (it == object_obstructions.end())
		return;
	ec::Obstruction *o = (*it)->obstruction;
	// Both lists drop the pointer before it is deleted; an obstruction out of range is in neither,
	// which remove_first accepts.
	remove_first(general_obstructions_list, o);
	remove_first(fire_obstructions_list, o);
	delete (*it)->obstruction;
	delete *it;
	object_obstructions.erase(it);
}
} // namespace

void ec_remove_obstruction_by_object3d(object3d *object)
{
	remove_object_obstruction([object](const ec_object_obstruction *o) { return o->object == object; });
}

void ec_remove_obstruction_by_q3d_object(q3d_object *mesh)
{
	remove_object_obstruction([mesh](const ec_object_obstruction *o) { return o->mesh == mesh; });
}

void ec_clear_obstruction_list()
{
	for (ec_object_obstruction *o : object_obstructions) {
		delete o->obstruction;
		delete o;
	}
	object_obstructions.clear();
	for (ec_actor_obstruction *o : actor_obstructions) {
		delete o->obstruction;
		delete o;
	}
	actor_obstructions.clear();
	// Also drops the player's obstruction from the list without deleting it; the next rebuild puts
	// it back.
	general_obstructions_list.clear();
	fire_obstructions_list.clear();
}

void ec_rebuild_obstruction_lists()
{
	general_obstructions_list.clear();
	fire_obstructions_list.clear();
	const ec::Vec3 look_at = ec_look_at_point();
	for (ec_object_obstruction *o : object_obstructions) {
		// Read afresh because the object may have moved; the box sees the change through the
		// address it was given. So the object must still exist for as long as its record does.
		o->centre = ec_engine_point(o->object->x_pos, o->object->y_pos, o->object->z_pos);
		if (!near_look_at(o->centre, look_at))
			continue;
		compute_rotation_terms(o->object, o->rotation);
		general_obstructions_list.push_back(o->obstruction);
		if (o->fire)
			fire_obstructions_list.push_back(o->obstruction);
	}
	for (ec_actor_obstruction *o : actor_obstructions) {
		o->centre = ec::Vec3(static_cast<float>(o->a->pos_x), ec_get_z(o->a), -static_cast<float>(o->a->pos_y));
		if (!near_look_at(o->centre, look_at))
			continue;
		// Moves from the cell's corner to its middle, after the range test. Engine z falls since
		// it is minus map y: position (40, 30) gives x 40.25 and z -30.25.
		o->centre = ec::Vec3(o->centre.x + 0.25f, o->centre.y + 0.25f, o->centre.z - 0.25f);
		general_obstructions_list.push_back(o->obstruction);
	}
	self_actor.centre = look_at;
	// Null before ec_init and after ec_destroy_all_effects. The player needs no range test, as its
	// centre is the look-at point itself.
	if (self_actor.obstruction)
		general_obstructions_list.push_back(self_actor.obstruction);
}
