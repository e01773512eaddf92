/*
 * Creates the whole burst in the constructor and then only ages it; no spark is added later. The
 * sparks start on a hollow sphere and fly outward, all steered by one GravityMover that was given
 * the address of gravity_center, so moving that member in BagEffect::idle moves the pull on them.
 */
#include "eye_candy/effect_bag.h"

#include <cmath>

namespace ec
{

BagParticle::BagParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size)
	: Particle(_effect, _mover, _pos, _velocity, _size)
{
	color[0] = 0.7f + math_cache.randfloat(0.3f);
	color[1] = 0.5f + math_cache.randfloat(0.3f);
	color[2] = 0.3f + math_cache.randfloat(0.3f);
	alpha = 0.75f;
	flare_max = 1.0f;
	flare_exp = 1.0f;
	flare_frequency = 1.0f;
	state = 0;
}

bool BagParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	if (get_time() - born <= 220000)
		return true;
	// Three halvings a second, however the time is cut into steps: from 0.75, alpha would need
	// about 2.1 seconds of fading to pass 0.01.
	alpha *= std::pow(0.5f, 3.0f * static_cast<float>(usec) / 1000000.0f);
	return alpha >= 0.01f;
}

BagEffect::BagEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const bool _picked_up, const unsigned short _LOD)
	: mover(nullptr), spawner(nullptr), gravity_center(*_pos), picked_up(_picked_up)
{
	set_effect_base(*this, _base, _dead, _pos, _LOD);
	if (!picked_up)
		gravity_center.y += 0.2f;
	mover = new GravityMover(this, &gravity_center, 4e9f);
	spawner = new HollowSphereSpawner(picked_up ? 0.16f : 0.14f);
	// At level 10 this is 600 sparks for a pick-up and 300 for a drop.
	const unsigned count = LOD * (picked_up ? 60u : 30u);
	// Whole numbers: 3 at the lowest levels, 2 from level 4 on.
	const float size = static_cast<float>(40 / (LOD + 10));
	for (unsigned i = 0; i < count; i++) {
		const Vec3 p = spawner->get_new_coords();
		if (!base->push_back_particle(new BagParticle(this, mover, gravity_center + p, p * 1.3f, size)))
			break;
	}
}

BagEffect::~BagEffect()
{
	delete mover;
	delete spawner;
}

bool BagEffect::idle(const uint64_t usec)
{
	if (particles.empty())
		return false;
	// The height is not read from the bag: it builds up from its starting value below.
	gravity_center.x = pos->x;
	gravity_center.z = pos->z;
	const double rise = usec / 2000000.0;
	gravity_center.y = static_cast<float>(gravity_center.y + (picked_up ? rise : -rise));
	return true;
}

} // namespace ec
