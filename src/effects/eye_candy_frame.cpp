// The client's per-frame driving of the engine: the camera, the detail
// thresholds, the anchors of actor-bound effects, the per-cluster
// visibility and the fireflies' nights, around the step and the drawing
// both programs share (effects/eye_candy_step).
#include <cmath>

#include "actors/actors.h"
#include "client/main.h"
#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"
#include "hud/gamewin.h"
#include "render/cluster.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/own_cluster.h"
#include "world/scene.h"
#include "world/weather.h"

namespace
{

// The cluster of the height-map cell under an effect (0 without position).
int effect_cluster(const ec::Effect *effect)
{
	if (!effect->pos)
		return 0;
	// Map cells are half a unit wide and engine z is minus map y, so an effect at x 10.25, z -7.5
	// lies in cell (20, 15).
	return get_cluster(static_cast<int>(effect->pos->x * 2.0f), static_cast<int>(effect->pos->z * -2.0f));
}

// A bone chosen by the creator wins; a negative one means none was chosen, and the body part
// decides.
int bone_or_part(actor *a, int bone, int part)
{
	return bone >= 0 ? bone : ec_body_part_bone(a, part);
}

void update_caster_anchor(ec_internal_reference *ref, int kind)
{
	actor *a = ref->caster;
	switch (kind) {
	// A sword is the one kind here that needs both ends of a segment, so it also writes position2.
	case ec::EC_SWORD: ec_get_sword_positions(a, &ref->position, &ref->position2); break;
	case ec::EC_STAFF: ec_get_staff_position(a, &ref->position); break;
	case ec::EC_TARGETMAGIC: ec_get_bone_position(&ref->position, a, bone_or_part(a, ref->caster_bone, 0)); break;
	case ec::EC_GLOW: ec_get_bone_position(&ref->position, a, bone_or_part(a, ref->caster_bone, 12)); break;
	default: ec_get_bone_position(&ref->position, a, bone_or_part(a, ref->caster_bone, 3)); break;
	}
}

// A lamp whose halo no longer matches the option gives way to a new lamp.
void replace_lamp(ec_internal_reference *ref)
{
	ec::LampEffect *old_lamp = static_cast<ec::LampEffect *>(ref->effect);
	// A lamp already recalled is skipped, or each further step before it ends would add another
	// replacement.
	if (old_lamp->recall || old_lamp->halo == (use_lamp_halo != 0))
		return;
	ec_reference lamp = ec_create_generic();
	lamp->position = ref->position;
	// The engine gets the addresses of the handle's dead flag and position, so the handle has to
	// outlive the effect.
	lamp->effect = new ec::LampEffect(&eye_candy, &lamp->dead, &lamp->position, 0.0f, 1.0f, old_lamp->scale,
		use_lamp_halo != 0, old_lamp->desired_LOD);
	eye_candy.push_back_effect(lamp->effect);
	old_lamp->recall = true;
	force_idle = true;
}

void drive_handle(ec_internal_reference *ref, uint16_t own)
{
	if (!ref->effect)
		return;
	const int cluster = effect_cluster(ref->effect);
	// Cluster 0 counts as visible from everywhere. An effect in another cluster is switched off
	// and skips the anchor work below.
	if (cluster != 0 && cluster != own) {
		ref->effect->active = false;
		return;
	}
	const int kind = ref->effect->get_type();
	if (ref->caster)
		update_caster_anchor(ref, kind);
	// This comes after the caster, so with a target set its bone overrides the position2 written
	// for a sword.
	if (ref->target)
		ec_get_bone_position(&ref->position2, ref->target, bone_or_part(ref->target, ref->target_bone, 3));
	// The two lists pair up by index and may differ in length. A slot emptied by ec_actor_delete
	// keeps its last position.
	for (size_t j = 0; j < ref->target_actors.size() && j < ref->targets.size(); j++)
		if (ref->target_actors[j])
			ec_get_bone_position(&ref->targets[j], ref->target_actors[j],
				ec_body_part_bone(ref->target_actors[j], 3));
	if (kind == ec::EC_LAMP)
		replace_lamp(ref);
	if (kind == ec::EC_FOUNTAIN || kind == ec::EC_SMOKE)
		ref->effect->desired_LOD = poor_man ? 6 : 10;
}

void set_camera()
{
	eye_candy.set_camera(ec_orbit_eye(camera_x, camera_y, camera_z, rx, rz, zoom_level * camera_distance));
	eye_candy.set_center(ec_look_at_point());
}

void set_light_columns()
{
	// The two limits lie apart so that the shapes don't flicker around one rate: with a threshold
	// of 5 they come on at 8.25 and go off below about 1.85. In between, the present state stays.
	const float t = static_cast<float>(light_columns_threshold);
	if (average_framerate >= t * 1.15f + 2.5f && !eye_candy.draw_shapes)
		eye_candy.draw_shapes = true;
	else if (average_framerate < t / 1.15f - 2.5f && eye_candy.draw_shapes)
		eye_candy.draw_shapes = false;
}

} // namespace

void ec_idle()
{
	// From here ec_idle_step must be reached, since it releases the semaphore that ec_idle_begin
	// took.
	if (!ec_idle_begin())
		return;
	eye_candy.set_thresholds(poor_man ? 150 : 15000, min_ec_framerate, max_ec_framerate);
	set_camera();
	set_light_columns();
	eye_candy.set_dimensions(static_cast<float>(window_width), static_cast<float>(window_height),
		powf(zoom_level, 0.1f));
	const uint64_t now = ec::get_time();
	const uint16_t own = get_own_actor_cluster();
	ec_sweep([own](ec_internal_reference *ref) {
		// With the option off a forced step still sweeps, but moves no anchors.
		if (use_eye_candy)
			drive_handle(ref, own);
	});
	eye_candy.use_lights = !is_day;
	ec_idle_step(now, average_fps, limit_fps ? static_cast<float>(limit_fps) : 255.0f);
}

void ec_draw()
{
	if (ec::ec_error_status || !use_eye_candy)
		return;
	const uint16_t own = get_own_actor_cluster();
	const bool fireflies_out = !is_day && !dungeon && weather_get_intensity() <= 0.01f;
	ec_sweep([own, fireflies_out](ec_internal_reference *ref) {
		// This test also drops dead handles and those without an effect, so the effect can be read
		// below.
		if (ec_kind_of(ref) != ec::EC_FIREFLY)
			return;
		const int cluster = effect_cluster(ref->effect);
		if (cluster == 0 || cluster == own)
			ref->effect->active = fireflies_out;
	});
	ec_draw_engine();
}
