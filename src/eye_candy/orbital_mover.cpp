#include "eye_candy/orbital_mover.h"

namespace ec
{

namespace
{
const float ORBIT_TIME_USEC = 100000.0f;
const float ORBIT_LENGTH_SCALE = 30.0f;
} // namespace

void OrbitalMover::move(Particle &p, uint64_t)
{
	const auto found = particle_data.find(&p);
	if (found == particle_data.end())
		return;
	const OrbitalParticleData &data = found->second;
	// The age, not the step: a paused engine resumes where the age says.
	const float age = static_cast<float>(get_time() - p.born);
	const float t = age / ORBIT_TIME_USEC + data.time_offset;
	const std::pair<float, float> xy = orbit.getCoordsAtTime(t, data.semimajor_axis, data.eccentricity, data.period);
	p.pos.x = xy.first / ORBIT_LENGTH_SCALE + center.x;
	p.pos.z = xy.second / ORBIT_LENGTH_SCALE + center.z;
}

} // namespace ec
