// The inside of the effect binding: the one engine instance, the effect
// handles and the obstruction tables. Only the binding's own modules and its
// tests include this; the rest of the client holds opaque ec_reference
// handles (effects/eye_candy_wrapper.h). Main thread only.
//
// An effect keeps pointers into its handle (the dead flag, the anchors, the
// target list), so handles are allocated one by one and never move while
// their effect lives. Every walk over `references` is the sweep: a handle
// whose effect is dead is freed on the spot and the walk stays at that
// index; only live handles are tested and the walk then goes on. A handle
// held by an owner outside the binding (an actor's aura, an editor
// definition: ec_hold) is never freed under it: dead, it stays in the list
// unvisited until the owner lets go (ec_release_effect).
#ifndef QV_EFFECTS_EC_HANDLES_H
#define QV_EFFECTS_EC_HANDLES_H

#include <cstdint>
#include <vector>

#include "effects/eye_candy_wrapper.h"
#include "eye_candy/eye_candy.h"

struct actor;
struct object3d;
struct q3d_object;

struct ec_internal_reference
{
	ec::Effect *effect = nullptr; // owned by the engine once pushed
	ec::Vec3 position;	       // engine space; the effect reads it every step
	ec::Vec3 position2;	       // blade end, target, prevailing wind
	actor *caster = nullptr;       // drives `position` every frame
	actor *target = nullptr;       // drives `position2` every frame
	std::vector<actor *> target_actors; // drive `targets` one to one
	std::vector<ec::Vec3> targets;	    // never grows after the launch
	ec::SmoothPolygonBoundingRange bounds;
	bool dead = false; // set by the effect's destructor
	bool held = false; // kept by an owner until ec_release_effect
	int caster_bone = -1; // -1: the kind's default bone
	int target_bone = -1; // -1: body part 3
};

// Whole run: the engine, and the handles in creation order.
extern ec::EyeCandy eye_candy;
extern std::vector<ec_internal_reference *> references;
// Whole run: engine step times (microseconds), 0 after ec_init; set by
// whatever recalls or frees effects so that the next ec_idle cleans up.
extern uint64_t ec_cur_time, ec_last_time;
extern bool force_idle;

// The sweep: frees the dead handles nobody holds and calls visit for every
// live one in order.
template <class Visit> void ec_sweep(Visit visit);
void ec_free_reference(ec_internal_reference *ref);

// One compacting pass: the live handles move down over the freed ones in
// their order, as if each freed handle were taken out on the spot. Handles
// a visit adds at the end are visited in the same pass; a visit never
// takes a handle out of the list.
template <class Visit> void ec_sweep(Visit visit)
{
	size_t kept = 0;
	for (size_t i = 0; i < references.size(); i++) {
		ec_internal_reference *ref = references[i];
		if (ref->dead && !ref->held) {
			ec_free_reference(ref);
			continue;
		}
		references[kept++] = ref;
		if (!ref->dead)
			visit(ref);
	}
	references.resize(kept);
}

// The kind (ec::EffectEnum) of a handle's effect: -1 for a null handle, a
// dead effect or a handle without effect.
int ec_kind_of(const ec_internal_reference *ref);

// How many effects run and are not recalled: of one kind, or (-1) all.
int ec_running_effects(int kind = -1);

// Obstructions near the camera, rebuilt by the heartbeat; campfires read
// the fire list, the other effects that avoid things the general list.
extern std::vector<ec::Obstruction *> general_obstructions_list;
extern std::vector<ec::Obstruction *> fire_obstructions_list;

struct ec_object_obstruction
{
	object3d *object;
	q3d_object *mesh;
	ec::Vec3 centre;
	// sin and cos of: x, z, -y, -x, -z and y rotation.
	float rotation[12];
	bool fire;
	ec::BoxObstruction *obstruction;
};

struct ec_actor_obstruction
{
	actor *a;
	ec::Vec3 centre;
	ec::CappedSimpleCylinderObstruction *obstruction;
};

// Per map (object records) and per actor; the player's record lives for
// the whole run from ec_init to ec_destroy_all_effects.
extern std::vector<ec_object_obstruction *> object_obstructions;
extern std::vector<ec_actor_obstruction *> actor_obstructions;
extern ec_actor_obstruction self_actor;

// Whether an object's file name names a fire (pots, cauldrons, chimneys,
// forges, fire trees).
bool ec_is_fire_object_name(const char *file_name);
// The once-a-second rebuild of both lists around the camera's look-at
// point, the player's obstruction last.
void ec_rebuild_obstruction_lists();
// The look-at point of the camera in engine space.
ec::Vec3 ec_look_at_point();

// Actor bones in engine space: a bone's world position (bone -1: the
// actor's own position), plus an engine-space offset; the staff tip (body
// part 9, 0.45 along the bone) and the two ends of a blade (body part 8,
// 0.1 and 0.6 along the bone).
void ec_get_bone_position(ec::Vec3 *out, actor *a, int bone);
void ec_get_bone_position_offset(ec::Vec3 *out, actor *a, int bone, const ec::Vec3 *offset);
void ec_get_staff_position(actor *a, ec::Vec3 *out);
void ec_get_sword_positions(actor *a, ec::Vec3 *start, ec::Vec3 *end);
// The bone of a body part of the actor's skeleton (-1: none).
int ec_body_part_bone(actor *a, int part);
// A bone's point from the skeleton's bone points, turned by the actor's
// rotations and put at its map position; out is unchanged for a bone the
// skeleton does not have.
void ec_get_skeleton_point_position(ec::Vec3 *out, actor *a, int bone, const ec::Vec3 *offset);

// The per-frame driving both programs share (effects/eye_candy_step):
// ec_idle_begin guards a step (false: no step now; else end it with
// ec_idle_step, which advances the engine to now, in microseconds);
// ec_orbit_eye is the engine point of an eye looking at (-x, -y, z) of the
// map from distance, tilted and turned in degrees; ec_draw_engine draws
// the effects in map space. The frame rates the engine thins out by.
extern bool idle_semaphore;
extern int idle_cycles_this_second;
extern float average_framerate;
bool ec_idle_begin();
void ec_idle_step(uint64_t now, float framerate, float max_fps);
ec::Vec3 ec_orbit_eye(float x, float y, float z, float tilt, float turn, float distance);
void ec_draw_engine();

// Map point to engine point.
inline ec::Vec3 ec_engine_point(float x, float y, float z)
{
	return ec::Vec3(x, z, -y);
}

#endif
