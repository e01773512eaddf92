// Test effects and particles for the effect engine's tests: an effect that
// steps as long as it is not recalled or still has particles, and
// particles with a chosen lifetime, light, burn and cullability; a few
// readings of effects and colours; the
// engine's microsecond clock driven by hand (advance() moves it and is
// what tests pair with time_diff).
#ifndef QV_TESTS_EYE_CANDY_ENGINE_FIXTURE_H
#define QV_TESTS_EYE_CANDY_ENGINE_FIXTURE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "eye_candy/eye_candy.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace ectest
{

inline uint64_t &fake_usec()
{
	static uint64_t now = 1000000;
	return now;
}

inline uint64_t read_fake_usec()
{
	return fake_usec();
}

inline void use_fake_clock()
{
	fake_usec() = 1000000;
	qv_set_usec_source(read_fake_usec);
}

class TestEffect : public ec::Effect
{
public:
	TestEffect(ec::EyeCandy *_base, bool *_dead, ec::Vec3 *_pos, ec::EffectEnum _type = ec::EC_LAMP)
		: type(_type)
	{
		base = _base;
		dead = _dead;
		pos = _pos;
		LOD = base->global_LOD;
		mover = new ec::ParticleMover(this);
	}
	~TestEffect() override { delete mover; }
	ec::EffectEnum get_type() override { return type; }
	bool idle(const uint64_t usec) override
	{
		steps++;
		last_step = usec;
		if (on_idle)
			on_idle();
		return !(recall && particles.empty());
	}
	uint64_t get_expire_time() override { return expire; }

	ec::EffectEnum type;
	ec::ParticleMover *mover;
	int steps = 0;
	uint64_t last_step = 0;
	uint64_t expire = uint64_t(1) << 63;
	std::function<void()> on_idle;
};

class TestParticle : public ec::Particle
{
public:
	TestParticle(TestEffect *e, ec::Vec3 _pos, ec::Vec3 _velocity = ec::Vec3(), float _size = 1.0f)
		: TestParticle(e, e->mover, _pos, _velocity, _size)
	{
	}
	TestParticle(TestEffect *e, ec::ParticleMover *_mover, ec::Vec3 _pos, ec::Vec3 _velocity, float _size = 1.0f)
		: ec::Particle(e, _mover, _pos, _velocity, _size)
	{
		color[0] = color[1] = color[2] = 1.0f;
		alpha = 1.0f;
		flare_max = 1.0f;
		flare_exp = 1.0f;
		flare_frequency = 1.0f;
		state = 0;
	}
	bool idle(const uint64_t usec) override
	{
		steps++;
		age += usec;
		if (on_idle)
			on_idle();
		return lifetime == 0 || age < lifetime;
	}
	unsigned get_texture() override { return cell; }
	float estimate_light_level() const override { return light_estimate; }
	float get_light_level() override { return light_level < 0 ? ec::Particle::get_light_level() : light_level; }
	bool deletable() override { return cullable; }
	float get_burn() const override { return burn; }

	int steps = 0;
	uint64_t age = 0;
	uint64_t lifetime = 0; // 0: lives until culled
	unsigned cell = 13;
	float light_estimate = 0.0f;
	float light_level = -1.0f; // below 0: the base class's
	bool cullable = true;
	float burn = 1.0f;
	std::function<void()> on_idle;
};

// Pushes n particles at the effect's position; the number accepted.
inline int push_particles(ec::EyeCandy &manager, TestEffect *e, int n)
{
	int accepted = 0;
	for (int i = 0; i < n; i++)
		accepted += manager.push_back_particle(new TestParticle(e, *e->pos)) ? 1 : 0;
	return accepted;
}

// One engine step of usec microseconds, the clock moved with it.
inline void step(ec::EyeCandy &manager, uint64_t usec = 10000)
{
	fake_usec() += usec;
	manager.time_diff = usec;
	manager.idle();
}

// The hue (0 to 1) of an rgb colour.
inline float hue_of(const float rgb[3])
{
	const float r = rgb[0], g = rgb[1], b = rgb[2];
	const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
	const float d = hi - lo;
	if (d <= 0.0f)
		return 0.0f;
	float h;
	if (hi == r)
		h = std::fmod((g - b) / d + 6.0f, 6.0f);
	else if (hi == g)
		h = (b - r) / d + 2.0f;
	else
		h = (r - g) / d + 4.0f;
	return h / 6.0f;
}

inline float saturation_of(const float rgb[3])
{
	const float hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
	return hi > 0.0f ? (hi - lo) / hi : 0.0f;
}

inline bool finite_fields(const ec::Particle &p)
{
	return p.pos.is_valid() && p.velocity.is_valid() && std::isfinite(p.alpha) && std::isfinite(p.size) &&
	       std::isfinite(p.color[0]) && std::isfinite(p.color[1]) && std::isfinite(p.color[2]);
}

// The particles of one class among an effect's.
template <class P> std::vector<P *> particles_of(ec::Effect *e)
{
	std::vector<P *> found;
	for (auto &entry : e->particles)
		if (P *p = dynamic_cast<P *>(entry.first))
			found.push_back(p);
	return found;
}

inline bool has_effect(const ec::EyeCandy &manager, const ec::Effect *e)
{
	return std::find(manager.effects.begin(), manager.effects.end(), e) != manager.effects.end();
}

} // namespace ectest

#endif
