// A mover that places each particle, at every step, on its own elliptical
// orbit around a fixed centre at the point its wall-clock age gives (orbit
// time = age in microseconds / 100 000 plus the particle's offset; orbit
// lengths / 30 in engine units), in the horizontal plane; the height and
// the velocity are left alone. The effect gives every particle its orbit
// with setParticleData right after the manager accepted it; a particle
// without one stays where it is. Used by the mine effect.
#ifndef QV_EYE_CANDY_ORBITAL_MOVER_H
#define QV_EYE_CANDY_ORBITAL_MOVER_H

#include <map>

#include "eye_candy/eye_candy.h"
#include "eye_candy/kepler_orbit.h"

namespace ec
{

class OrbitalParticleData
{
public:
	OrbitalParticleData() {}
	OrbitalParticleData(const float _time_offset, const float _period, const float _eccentricity,
		const float _semimajor_axis)
		: time_offset(_time_offset), period(_period), eccentricity(_eccentricity), semimajor_axis(_semimajor_axis)
	{
	}

	float time_offset;
	float period;
	float eccentricity; // 0 (a circle) up to below 1
	float semimajor_axis;
};

class OrbitalMover : public ParticleMover
{
public:
	OrbitalMover(Effect *_effect, const Vec3 &_center) : ParticleMover(_effect), center(_center) {}
	void move(Particle &p, uint64_t usec) override;
	void attachParticle(Particle *) override {}
	void detachParticle(Particle *p) override { particle_data.erase(p); }
	virtual void setParticleData(Particle *p, const OrbitalParticleData &data) { particle_data[p] = data; }

	KeplerOrbit orbit;
	Vec3 center;
	std::map<Particle *, OrbitalParticleData> particle_data;
};

} // namespace ec

#endif
