/*
 * Builds one of many particle bursts by type number and then steers it. The constructor hands over
 * to build, which sets up spawners and movers before it offers particles through add. After that
 * the effect's idle moves the centre, adds sparks or spiral arms for some types, and leaves the
 * centre's last step in shift. Each particle's idle fades it by type and then applies that shift.
 * Builders generally stop a batch at the first refusal by the manager.
 */
#include "eye_candy/effect_glow.h"

#include <cmath>

#include "eye_candy/spell_helpers.h"

namespace ec
{

namespace
{

float r(float x)
{
	return math_cache.randfloat(x);
}

float u()
{
	return math_cache.randfloat();
}

// Random direction with a fixed length, whereas random_vec3 alone leaves the length to chance.
Vec3 random_normalized(float length)
{
	Vec3 v = random_vec3(1.0f);
	return v.normalize(length);
}

// Ring of faint particles of types 0 to 2: size, colour, texture.
struct ring_row {
	float size;
	TextureEnum texture;
};
// Indexed directly by type, so only types 0 to 2 may reach it.
const ring_row RING_ROWS[3] = {{0.65f, TEXTURE_3}, {0.95f, TEXTURE_1}, {1.95f, TEXTURE_2}};

void ring_color(int type, float rgb[3])
{
	switch (static_cast<int>(type)) {
	case 0:
		rgb[0] = 0.4f + r(0.3f);
		rgb[1] = 0.7f;
		rgb[2] = 0.2f;
		break;
	case 1:
		rgb[0] = 1.0f;
		rgb[1] = 0.4f + r(0.3f);
		rgb[2] = 0.2f;
		break;
	default:
		rgb[0] = r(0.3f);
		rgb[1] = 0.5f + r(0.3f);
		rgb[2] = r(0.5f);
		break;
	}
}

struct pair_row {
	int first, second;
	float rgb[3];
};
const pair_row PAIR_COLORS[] = {
	{8, 9, {0.1f, 0.1f, 1.0f}},
	{11, 12, {1.0f, 0.1f, 0.1f}},
	{14, 15, {0.1f, 1.0f, 0.1f}},
	{16, 17, {1.0f, 1.0f, 0.1f}},
	{18, 19, {0.75f, 0.75f, 1.0f}},
	{20, 21, {0.75f, 0.5f, 0.5f}},
};

// Returns a pointer into the constant table, or null for a type outside the pairs; both numbers of
// a pair share one colour.
const pair_row *pair_of(int type)
{
	for (const pair_row &p : PAIR_COLORS)
		if (type == p.first || type == p.second)
			return &p;
	return nullptr;
}

// The bow and arrow of type 22, in the plane of the centre: (x, z) of
// each of its 92 points.
std::vector<std::pair<float, float>> bow_points()
{
	// The products are formed before the division, which keeps it in floating point; i / 26 alone
	// would be integer 0 throughout. The trailing 0.7 and 0.5 shift the figure towards the centre.
	std::vector<std::pair<float, float>> points;
	for (int i = 0; i < 26; i++)
		points.emplace_back(1.25f - 1.25f * i / 26 - 0.7f, 0.05f + 0.6f * i / 26 - 0.5f);
	for (int j = 0; j < 22; j++)
		points.emplace_back(0.45f + 0.5f * j / 22 - 0.7f, 1.05f * j / 22 - 0.5f);
	for (int k = 0; k < 5; k++)
		points.emplace_back(1.05f - 0.02f * k - 0.7f, 0.85f + 0.05f * k - 0.5f);
	for (int k = 0; k < 5; k++)
		points.emplace_back(0.75f + 0.05f * k - 0.7f, 0.95f + 0.02f * k - 0.5f);
	// An arc of radius 1 round (-0.35, -0.75), from 10 degrees to 10 + 33 * 3.28125, about 118
	// degrees.
	for (int k = 0; k < 34; k++) {
		const float a = (10.0f + 3.28125f * k) / 360.0f * 2.0f * 3.14f;
		points.emplace_back(std::cos(a) - 0.35f, std::sin(a) - 0.75f);
	}
	return points;
}

} // namespace

bool GlowEffect::is_pair_type(int type)
{
	return pair_of(type) != nullptr;
}

GlowEffect::GlowEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const GlowType _type, const unsigned short _LOD)
	: spawner(nullptr), spawner2(nullptr), spawner3(nullptr), mover(nullptr), mover2(nullptr), mover3(nullptr),
	  effect_center(*_pos), type(_type), spawn_color{0.0f, 0.0f, 0.0f}
{
	base = _base;
	dead = _dead;
	pos = _pos;
	motion_blur_points = 0;
	bounds = nullptr;
	// Particle counts and sizes follow the manager's global level; the argument is only kept as
	// desired_LOD. base has to be set before this line.
	LOD = base->global_LOD;
	desired_LOD = _LOD;
	// Comes last because the builders use base, LOD and effect_center. A type outside the range
	// leaves all the pointers null and the particle list empty.
	if (type >= 0 && type <= LAST_GLOW_TYPE)
		build();
}

// Types that need fewer spawners or movers leave the others null, and deleting null does nothing.
GlowEffect::~GlowEffect()
{
	delete spawner;
	delete spawner2;
	delete spawner3;
	delete mover;
	delete mover2;
	delete mover3;
}

bool GlowEffect::add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
	float blue, TextureEnum texture, ParticleMover *particle_mover)
{
	return base->push_back_particle(
		new GlowParticle(this, particle_mover, at, velocity, size, alpha, red, green, blue, texture, LOD, type));
}

// Places a motionless particle at the centre. The builder must have set mover beforehand.
bool GlowEffect::add_core(float size, float red, float green, float blue)
{
	return add(effect_center, Vec3(), size, 1.0f, red, green, blue, TEXTURE_0, mover);
}

bool GlowEffect::add_sparks()
{
	for (int i = 0; i < 4 * LOD; i++) {
		Vec3 v = random_vec3(2.0f);
		v.y = r(0.5f);
		float rgb[3];
		// Each channel gets 75 to 100 percent of spawn_color: 1.0 gives 0.75 to 1.0, and 0.1 gives
		// 0.075 to 0.1.
		for (int k = 0; k < 3; k++)
			rgb[k] = 0.75f * spawn_color[k] + 0.25f * spawn_color[k] * u();
		if (!add(spawner->get_new_coords() + effect_center, v, 0.1f + r(0.5f), 0.8f, rgb[0], rgb[1], rgb[2],
			    TEXTURE_3, mover))
			return false;
	}
	return true;
}

void GlowEffect::build()
{
	// Pair types are settled here, so the switch has no cases for them. Spawner, mover and colour
	// must be ready before add_sparks, which idle calls again later.
	if (const pair_row *pair = pair_of(type)) {
		spawner = new FilledSphereSpawner(0.1f);
		mover = new ParticleMover(this);
		for (int k = 0; k < 3; k++)
			spawn_color[k] = pair->rgb[k];
		add_sparks();
		return;
	}
	switch (static_cast<int>(type)) {
	case 0:
	case 1:
	case 2: build_ring_and_core(); break;
	case 3:
		spawner = new FilledSphereSpawner(0.9f);
		// The mover gets the address of the member effect_center, not of the tracked point, since
		// the two can differ in height.
		mover = new GravityMover(this, &effect_center, 9000.0f);
		for (int i = 0; i < 64 * LOD; i++)
			if (!add(spawner->get_new_coords() + effect_center, random_normalized(0.9f), 1.25f, 0.5f + r(0.5f),
				    u(), u(), u(), TEXTURE_0, mover))
				break;
		break;
	case 4:
		spawner = new FilledSphereSpawner(0.75f);
		mover = new GravityMover(this, &effect_center, 4e9f);
		mover2 = new GravityMover(this, &effect_center, 4e9f);
		for (int i = 0; i < 32 * LOD; i++)
			if (!add(spawner->get_new_coords() + effect_center, random_normalized(0.75f), 3.0f + r(0.75f),
				    0.7f + r(0.3f), 0.99607843f, 0.8960784313725491f + r(0.1f), 0.0f, TEXTURE_2, mover))
				break;
		// Offered even if the first batch was cut short, because a break leaves only its own loop.
		for (int i = 0; i < 32 * LOD; i++)
			if (!add(spawner->get_new_coords() + effect_center, random_normalized(0.9f), 2.75f, 0.7f + r(0.3f),
				    0.7960784313725491f + r(0.2f), u(), r(0.33f), TEXTURE_5, mover2))
				break;
		break;
	case 5: {
		spawner = new FilledEllipsoidSpawner(Vec3(2.0f, 1.0f, 0.1f));
		spawner2 = new HollowDiscSpawner(0.65f);
		mover = new SpiralMover(this, &effect_center, 5.0f, 80.0f);
		mover2 = new SpiralMover(this, &effect_center, 15.0f, 14.0f);
		auto velocity = []() {
			Vec3 v = random_vec3(0.36f);
			v.y = v.y * 2.5f - 0.7f;
			return v;
		};
		for (int i = 0; i < 32 * LOD; i++)
			if (!add(spawner->get_new_coords() + effect_center, velocity(), 8.0f, 0.5f, 1.0f, 0.0f, 0.0f,
				    TEXTURE_3, mover))
				break;
		for (int i = 0; i < 32 * LOD; i++)
			if (!add(spawner2->get_new_coords() + effect_center, velocity(), 2.0f, 1.0f, 1.0f, 0.2f, 0.2f,
				    TEXTURE_3, mover2))
				break;
		break;
	}
	case 6:
		spawner = new HollowSphereSpawner(1.25f);
		mover = new GravityMover(this, &effect_center, 3e10f);
		for (int i = 0; i < 192 * LOD; i++) {
			Vec3 v = random_vec3(0.1f);
			if (!add(spawner->get_new_coords() + effect_center, v.normalize(0.1f), 2.0f, 0.5f, 0.0f, 0.0f, 1.0f,
				    TEXTURE_3, mover))
				break;
		}
		break;
	case 7: build_falling_rings(); break;
	case 10: build_inward_bursts(); break;
	case 13:
		mover = new ParticleMover(this);
		add_core(1.0f, 0.7f, 0.3f, 0.7f);
		break;
	case 22: build_bow(); break;
	default: break;
	}
}

void GlowEffect::build_ring_and_core()
{
	mover = new ParticleMover(this);
	spawner = new FilledEllipsoidSpawner(Vec3(2.0f, 1.0f, 0.1f));
	const ring_row &row = RING_ROWS[type];
	for (int i = 0; i < 64 * LOD; i++) {
		const Vec3 c = spawner->get_new_coords();
		float rgb[3];
		ring_color(type, rgb);
		// The velocity is a twelfth of the offset from the centre, so the cloud spreads outwards
		// and keeps its proportions.
		if (!add(c + effect_center, c / 12.0f, row.size, 0.05f, rgb[0], rgb[1], rgb[2], row.texture, mover))
			break;
	}
	if (add_core(7.5f, 1.0f, 1.0f, 1.0f))
		add(effect_center, Vec3(0.0f, 0.01f, 0.0f), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_0, mover);
}

void GlowEffect::build_falling_rings()
{
	spawner = new HollowDiscSpawner(0.5f);
	spawner2 = new HollowDiscSpawner(0.3f);
	spawner3 = new HollowDiscSpawner(0.1f);
	mover = new ParticleMover(this);
	mover2 = new ParticleMover(this);
	mover3 = new ParticleMover(this);
	struct ring {
		ParticleSpawner *from;
		ParticleMover *by;
		float fall, size, alpha;
		TextureEnum texture;
	};
	const ring rings[3] = {{spawner, mover, 0.25f, 1.0f, 0.8f, TEXTURE_3},
		{spawner2, mover2, 0.125f, 2.0f, 0.9f, TEXTURE_1}, {spawner3, mover3, 0.0625f, 3.0f, 1.0f, TEXTURE_5}};
	for (const ring &g : rings)
		for (int i = 0; i < 64 * LOD; i++) {
			Vec3 at = g.from->get_new_coords() + effect_center;
			// The product of three draws reaches 8 but averages 1, which crowds particles near the
			// ring and leaves a few high above it.
			at.y += r(2.0f) * r(2.0f) * r(2.0f);
			if (!add(at, Vec3(0.0f, -r(g.fall), 0.0f), g.size + u(), g.alpha, u(), u(), u(), g.texture, g.by))
				break;
		}
}

void GlowEffect::build_inward_bursts()
{
	mover = new ParticleMover(this);
	spawner = new HollowSphereSpawner(0.05f);
	struct burst {
		int per_LOD;
		float spread;
		TextureEnum texture;
	};
	// Together 80 particles per level, so LOD 5 offers 400 and then one core.
	const burst bursts[4] = {{32, 0.125f, TEXTURE_6}, {24, 0.25f, TEXTURE_2}, {16, 0.5f, TEXTURE_5},
		{8, 1.0f, TEXTURE_1}};
	for (const burst &b : bursts)
		for (int i = 0; i < b.per_LOD * LOD; i++) {
			const Vec3 at = spawner->get_new_coords() + effect_center;
			Vec3 inwards = effect_center - at;
			Vec3 v = random_vec3(5.0f) + inwards.normalize(5.0f);
			// Turns downward motion upwards; the cap after it limits the sum of the two pushes, 5
			// towards the centre plus the random one.
			v.y = std::fabs(v.y);
			if (v.magnitude() > 7.5f)
				v.normalize(7.5f);
			if (!add(at, v, 1.0f + r(b.spread), 1.0f, u(), u(), u(), b.texture, mover))
				break;
		}
	add_core(1.0f, 0.7f, 0.3f, 0.7f);
}

void GlowEffect::build_bow()
{
	mover = new SpiralMover(this, &effect_center, 1.0f, 1.0f);
	// Every point is offered, whether or not the one before was taken.
	for (const std::pair<float, float> &p : bow_points())
		add(effect_center + Vec3(p.first, 0.0f, p.second), Vec3(), 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, TEXTURE_6, mover);
}

void GlowEffect::spiral(uint64_t usec)
{
	const uint64_t age = get_time() - born;
	const float a = age / 1000000.0f;
	// Converted to float before subtracting, so a step longer than the age gives a negative start,
	// such as -0.01 s, instead of an unsigned wrap.
	const float b = (static_cast<float>(age) - static_cast<float>(usec)) / 1000000.0f;
	// Stops after 4 s, and also skips a step in which no time has passed.
	if (!(a < 4.0f && a > b))
		return;
	const float radius = (a + 1.0f) * 0.25f;
	float t = b;
	// One set of four per 0.0125 s of the step, at least one: a 30 ms step offers three sets, 12
	// particles. This keeps the density much the same at different frame rates.
	do {
		for (int k = 0; k < 4; k++) {
			const float angle = a * static_cast<float>(M_PI) + k * static_cast<float>(M_PI) / 2.0f;
			const Vec3 at(effect_center.x + std::cos(angle) * radius, effect_center.y,
				effect_center.z + std::sin(angle) * radius);
			if (!add(at, Vec3(0.0f, -r(0.75f), 0.0f), 0.1f + r(0.5f), 1.0f, 0.7f, 0.3f, 0.7f, TEXTURE_0, mover))
				break;
		}
		t += 0.0125f;
	} while (t < a);
}

bool GlowEffect::idle(const uint64_t usec)
{
	// Tested before recall: a recalled effect stays until its particles have died, then ends here.
	if (particles.empty())
		return false;
	if (recall)
		return true;
	const Vec3 old = effect_center;
	effect_center.x = pos->x;
	effect_center.z = pos->z;
	// Height depends on type: type 4 climbs 0.4 units per second from its starting height, type 7
	// and the pair types keep that height, and the others follow the tracked point.
	if (type == 4)
		effect_center.y += usec / 2500000.0f;
	else if (type == 13) {
		effect_center.y = pos->y;
		spiral(usec);
	} else if (is_pair_type(type)) {
		if (get_time() - born < 4000000)
			add_sparks();
	} else if (type != 7)
		effect_center.y = pos->y;
	// Taken after all changes to the centre, so particles get the whole step, including the climb
	// of type 4.
	shift = effect_center - old;
	return true;
}

// ----------------------------------------------------------------- particle

GlowParticle::GlowParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos, const Vec3 _velocity,
	const float _size, const float _alpha, const float red, const float green, const float blue,
	TextureEnum _texture, const unsigned short _LOD, const GlowEffect::GlowType _type)
	: Particle(_effect, _mover, _pos, _velocity, (u() + 0.5f) * _size * 15.0f / (_LOD + 5)), texture(_texture),
	  LOD(_LOD), type(_type)
{
	// The size passed to the base scales by 15 / (LOD + 5): unchanged at LOD 10, 1.5 times at LOD
	// 5, so fewer particles are larger.
	set_look(*this, red, green, blue, _alpha, 5.0f, 0.1f, 3.0f);
	state = 0;
}

bool GlowParticle::fade_by_type(uint64_t usec)
{
	const float dt = usec / 1000000.0f;
	const uint64_t A = get_time() - born;
	const float a = A / 1000000.0f;
	auto fade = [this, dt]() { alpha *= math_cache.pow_randfloat(dt); };
	switch (static_cast<int>(type)) {
	case 0:
	case 1:
	case 2: {
		const float wave = std::sin(A / 530000.0f);
		if (type == 0) {
			color[0] = 0.4f + r(0.15f) * wave;
			color[1] = 0.7f;
		} else if (type == 1) {
			color[0] = 1.0f;
			color[1] = 0.4f + r(0.15f) * wave;
		}
		if (type == 2) {
			color[0] = r(0.3f);
			color[1] = 0.5f + r(0.3f);
			color[2] = r(0.5f);
		} else
			color[2] = 0.2f + 0.15f * std::sin(A / 780000.0f + 1.9f);
		// Replaces the constructor's size from the first step on. It grows from 0 to a peak of
		// about 7.8 at 0.67 s, then shrinks, to about 3.2 at 2 s.
		size = 32.0f * a / std::exp(1.5f * a);
		// Halves every 2 s, so a ring particle starting at 0.05 falls below 0.01 after about 4.6
		// s.
		alpha *= std::pow(0.5f, dt / 2.0f);
		return alpha >= 0.01f;
	}
	case 3:
	case 4:
	case 5:
	case 6:
		if (type == 3)
			pos.y += (1.0f - a * a) * dt;
		// Full alpha for 0.95 s, then the fade. The negated test also ends a particle whose alpha
		// is NaN.
		if (A >= 950000) {
			if (!(alpha >= 0.01f))
				return false;
			fade();
		}
		return true;
	case 7: {
		if (!(alpha >= 0.01f))
			return false;
		fade();
		const float s = usec / 250000.0f;
		velocity.y -= r(0.125f) + s * s;
		return true;
	}
	case 10: {
		alpha *= math_cache.pow_randfloat(dt / 1.5f);
		if (!(alpha >= 0.01f))
			return false;
		// Pulls towards the tracked point at 20 units per second squared; the cap keeps the
		// particle from gathering ever more speed.
		Vec3 home = *effect->pos - pos;
		velocity += home.normalize(20.0f) * dt;
		if (velocity.magnitude() > 7.5f)
			velocity.normalize(7.5f);
		return true;
	}
	case 13:
	case 22:
		fade();
		return alpha >= 0.01f;
	default:
		if (GlowEffect::is_pair_type(type)) {
			// Sideways motion all but stops at the first step: at 20 ms the factor is 0.0005. The
			// spark then only gains upward speed.
			velocity.x *= 0.025f * dt;
			velocity.z *= 0.025f * dt;
			velocity.y += dt;
			alpha -= 1.0f - math_cache.pow_randfloat(0.75f * dt);
			return alpha >= 0.01f;
		}
		return true;
	}
}

void GlowParticle::orbit(float dt)
{
	const Vec3 &P = *effect->pos;
	Vec3 o(pos.x - P.x, 0.0f, pos.z - P.z);
	const float theta = static_cast<float>(M_PI) * dt;
	const Vec3 R(std::cos(theta) * o.x + std::sin(theta) * o.z, 0.0f, -std::sin(theta) * o.x + std::cos(theta) * o.z);
	const bool far_out = o.magnitude() > 1.25f;
	// Adding o - R turns the particle half a circle per second but also widens its path slightly,
	// by about 0.4 percent at a 20 ms step. The pull below offsets that.
	pos += o - R;
	if (!far_out)
		return;
	// Draws the particle in by 0.025 at a time, at most 0.8 per call: from 1.31 it stops after
	// three moves at 1.235.
	for (int i = 0; i < 32; i++) {
		o = Vec3(pos.x - P.x, 0.0f, pos.z - P.z);
		if (o.magnitude() < 1.25f)
			break;
		pos -= o.normalize(0.025f);
	}
}

bool GlowParticle::idle(const uint64_t usec)
{
	if (effect->recall)
		return false;
	if (!fade_by_type(usec))
		return false;
	// The cast holds because GlowParticles are created in GlowEffect::add, which passes its own
	// effect.
	pos += static_cast<GlowEffect *>(effect)->shift;
	if (type == 4)
		orbit(usec / 1000000.0f);
	return true;
}

} // namespace ec
