// Readings of the effect binding's handles for tests: the running effects
// in creation order, their kinds, variants, scales and map positions, and
// a clean slate (every handle and effect gone) between tests.
#ifndef QV_TESTS_EFFECTS_EFFECT_HANDLES_SUPPORT_H
#define QV_TESTS_EFFECTS_EFFECT_HANDLES_SUPPORT_H

#include <vector>

#include "effects/ec_handles.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_teleporter.h"

namespace ectest_handles
{

// The handles whose effect runs and is not recalled, of a kind or all.
inline std::vector<ec_internal_reference *> running(int kind = -1)
{
	std::vector<ec_internal_reference *> out;
	for (ec_internal_reference *ref : references)
		if (ec_kind_of(ref) >= 0 && !ref->effect->recall && (kind < 0 || ec_kind_of(ref) == kind))
			out.push_back(ref);
	return out;
}

inline ec_internal_reference *first_running(int kind = -1)
{
	std::vector<ec_internal_reference *> all = running(kind);
	return all.empty() ? nullptr : all[0];
}

// The variant number of an effect of class E (its `type`).
template <class E> int variant_of(const ec_internal_reference *ref)
{
	return static_cast<int>(static_cast<const E *>(ref->effect)->type);
}

// The running glows of one glow type.
inline int glows_running(int type)
{
	int n = 0;
	for (ec_internal_reference *ref : running(ec::EC_GLOW))
		n += variant_of<ec::GlowEffect>(ref) == type;
	return n;
}

// The scale field of an ambient effect (0 for other kinds); the classes
// keep their own form of the scale they are given.
inline float scale_field(const ec_internal_reference *ref)
{
	switch (ec_kind_of(ref)) {
	case ec::EC_CAMPFIRE: return static_cast<ec::CampfireEffect *>(ref->effect)->scale;
	case ec::EC_LAMP: return static_cast<ec::LampEffect *>(ref->effect)->scale;
	case ec::EC_FOUNTAIN: return static_cast<ec::FountainEffect *>(ref->effect)->scale;
	case ec::EC_SMOKE: return static_cast<ec::SmokeEffect *>(ref->effect)->scale;
	case ec::EC_CANDLE: return static_cast<ec::CandleEffect *>(ref->effect)->scale;
	case ec::EC_TELEPORTER: return static_cast<ec::TeleporterEffect *>(ref->effect)->scale;
	default: return 0.0f;
	}
}

// The scale field an effect of that kind gets when made with `scale` by the
// engine itself (on an engine of its own, thrown away afterwards).
inline float scale_field_for(int kind, float scale)
{
	ec::EyeCandy scratch;
	ec_internal_reference ref;
	switch (kind) {
	case ec::EC_CAMPFIRE:
		ref.effect = new ec::CampfireEffect(&scratch, &ref.dead, &ref.position, &ec::null_obstructions, 0.0f, 1.0f,
			scale, 10);
		break;
	case ec::EC_LAMP: ref.effect = new ec::LampEffect(&scratch, &ref.dead, &ref.position, 0.0f, 1.0f, scale, false, 10); break;
	case ec::EC_FOUNTAIN:
		ref.effect = new ec::FountainEffect(&scratch, &ref.dead, &ref.position, 0.0f, 1.0f, false, 0.0f, scale, 10);
		break;
	case ec::EC_SMOKE: ref.effect = new ec::SmokeEffect(&scratch, &ref.dead, &ref.position, 0.0f, 1.0f, scale, 10); break;
	case ec::EC_CANDLE: ref.effect = new ec::CandleEffect(&scratch, &ref.dead, &ref.position, 0.0f, 1.0f, scale, 10); break;
	case ec::EC_TELEPORTER:
		ref.effect = new ec::TeleporterEffect(&scratch, &ref.dead, &ref.position, 0.0f, 1.0f, scale, 10);
		break;
	default: return 0.0f;
	}
	scratch.push_back_effect(ref.effect);
	const float field = scale_field(&ref);
	scratch.teardown();
	return field;
}

// Whether the effect was made with that scale.
inline bool made_with_scale(const ec_internal_reference *ref, float scale)
{
	return scale_field(ref) == scale_field_for(ec_kind_of(ref), scale);
}

// The map point (x, y, z) of a handle's engine-space position.
struct map_point
{
	float x, y, z;
};
inline map_point map_position(const ec_internal_reference *ref)
{
	return {ref->position.x, -ref->position.z, ref->position.y};
}

// Ends every effect and frees every handle (as the client's shutdown does).
inline void clear_all_effects()
{
	ec_destroy_all_effects();
}

} // namespace ectest_handles

#endif
