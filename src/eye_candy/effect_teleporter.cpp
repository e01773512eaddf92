/*
 * Draws a standing column and keeps a cloud of sparkles topped up around it, while fading
 * registered actors out and in. The effect owns the mover, the spawner and the column, and its
 * particles borrow the mover. Each idle spawns first and then writes the actor fades, until recall
 * stops both. A change of level of detail refreshes the derived sizes before the column is rebuilt
 * from them.
 */
#include "eye_candy/effect_teleporter.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/spell_helpers.h"

namespace ec
{

TeleporterEffect::TeleporterEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const float _hue,
	const float _saturation, const float _scale, const unsigned short _LOD)
	: mover(nullptr), spawner(nullptr), column(nullptr), hue(_hue), saturation(_saturation), sqrt_LOD(0.0f),
	  particle_size(0.0f), column_radius(_scale * 0.377628f), scale(_scale)
{
	base = _base;
	dead = _dead;
	pos = _pos;
	desired_LOD = _LOD;
	LOD = base->global_LOD;
	take_LOD();
	mover = new ParticleMover(this);
	spawner = new FilledDiscSpawner(0.2f);
	float rgb[3];
	adjusted_hsv_to_rgb(hue, 0.67f, saturation, 0.05f, 1.0f, rgb);
	column_color = Vec3(rgb[0], rgb[1], rgb[2]);
	build_column();
}

TeleporterEffect::~TeleporterEffect()
{
	delete mover;
	delete spawner;
	delete column;
}

void TeleporterEffect::take_LOD()
{
	sqrt_LOD = std::sqrt(static_cast<float>(LOD));
	particle_size = column_sparkle_size(LOD);
}

void TeleporterEffect::build_column()
{
	// Nulled at once, so that an empty ring list leaves no dangling pointer for draw or the
	// destructor.
	delete column;
	column = nullptr;
	const std::vector<CaplessCylinders::CaplessCylinderItem> rings =
		light_column(*pos, column_color, 4 * LOD, LOD + 2.0f, column_radius);
	if (!rings.empty())
		column = new CaplessCylinders(base, rings);
}

void TeleporterEffect::request_LOD(const float _LOD)
{
	if (!adopt_LOD(*this, _LOD, 1.5f))
		return;
	take_LOD();
	build_column();
}

void TeleporterEffect::add_actor_alpha_pointer(float *alpha)
{
	actor_alphas.emplace_back(alpha, get_time());
}

void TeleporterEffect::spawn(uint64_t usec)
{
	while (particles.size() < static_cast<size_t>(50 * LOD) &&
		math_cache.pow_randfloat(usec / 100000.0f * LOD) < 0.5f) {
		const Vec3 at = *pos + spawner->get_new_coords() + Vec3(0.0f, column_sparkle_height(sqrt_LOD), 0.0f);
		// A refused particle ends the loop, as the count that bounds it would not grow.
		if (!base->push_back_particle(
			    new TeleporterParticle(this, mover, at, random_vec3(0.2f), hue, saturation, particle_size)))
			return;
	}
}

void TeleporterEffect::fade_actors()
{
	const uint64_t now = get_time();
	for (size_t i = 0; i < actor_alphas.size();) {
		// Age in microseconds: 250000 gives 0.5 on the way out, 500000 gives 0, 750000 gives 0.5
		// on the way back.
		const uint64_t a = now - actor_alphas[i].second;
		float *alpha = actor_alphas[i].first;
		if (a < 500000) {
			*alpha = 1.0f - a / 500000.0f;
		} else if (a <= 999999) {
			*alpha = (a - 500000) / 500000.0f;
		} else {
			*alpha = 1.0f;
			// The next entry moves up into this slot and is done now.
			actor_alphas.erase(actor_alphas.begin() + static_cast<long>(i));
			continue;
		}
		i++;
	}
}

bool TeleporterEffect::idle(const uint64_t usec)
{
	// Stays alive until the last particle is gone, since particles still point to this effect and
	// its mover.
	if (recall)
		return !particles.empty();
	spawn(usec);
	fade_actors();
	return true;
}

void TeleporterEffect::draw(const uint64_t)
{
	if (column)
		column->draw(1.0f);
}

TeleporterParticle::TeleporterParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float hue, const float saturation, const float _size)
	: Particle(_effect, _mover, _pos, _velocity, _size * between(0.5f, 2.0f))
{
	adjusted_hsv_to_rgb(math_cache.randfloat(), hue, math_cache.randfloat(), 0.2f * saturation, 0.9f, color);
	flare_max = 1.6f;
	flare_exp = 0.2f;
	flare_frequency = 2.0f;
	// Larger sparkles are fainter and slower: size 10 starts at alpha 0.5 with a tenth of the
	// given velocity.
	alpha = std::min(5.0f / size, 1.0f);
	velocity /= size;
}

bool TeleporterParticle::idle(const uint64_t usec)
{
	if (effect->recall || !(alpha >= 0.03f))
		return false;
	// Halves every 0.8 s, so a sparkle starting at 1 passes below 0.03 after about 4 s.
	alpha *= std::pow(0.5f, usec / 800000.0f);
	return true;
}

} // namespace ec
