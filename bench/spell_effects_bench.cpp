// The spell effects at a steady state of about 10 000 particles each (many
// glows, summons, self magics, teleporters, and target magics with their
// impacts, every ended effect cast again): the manager's step, in ns per
// particle step, beside a plain loop that moves and ages as many plain
// structs; target under 200 ns per particle step for every class.
#include "bench_main.h"
#include "effect_steady_state.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/effect_teleporter.h"

namespace
{

using steady_bench::run_steady_state;
using steady_bench::steady_options;

// Every ended effect cast again in its place.
const steady_options cast_again = {true, nullptr};
// The same for spells, whose effects live a few seconds.
const steady_options cast_again_short = {true, nullptr, true};

// The variant of each new effect, in turn.
int next_variant(int count)
{
	static int turn = 0;
	return turn++ % count;
}

void BM_TargetMagics(benchmark::State &state)
{
	// Everyone casts at the same few creatures in the middle.
	static ec::Vec3 a(0.0f, 0.0f, 1.0f), b(1.0f, 0.0f, -1.0f);
	run_steady_state(state, "target magics with their impacts", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		const auto type = static_cast<ec::TargetMagicEffect::TargetMagicType>(next_variant(8));
		if (type == ec::TargetMagicEffect::HEAL_SUMMONED || type == ec::TargetMagicEffect::SMITE_SUMMONED)
			return new ec::TargetMagicEffect(m, d, p, std::vector<ec::Vec3 *>{&a, &b}, type, &ec::null_obstructions,
				10);
		return new ec::TargetMagicEffect(m, d, p, &a, type, &ec::null_obstructions, 10);
	}, cast_again_short);
}

void BM_Glows(benchmark::State &state)
{
	run_steady_state(state, "glows", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::GlowEffect(m, d, p, static_cast<ec::GlowEffect::GlowType>(next_variant(23)), 10);
	}, cast_again_short);
}

void BM_SelfMagics(benchmark::State &state)
{
	run_steady_state(state, "self magics", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::SelfMagicEffect(m, d, p, static_cast<ec::SelfMagicEffect::SelfMagicType>(next_variant(11)),
			10);
	}, cast_again_short);
}

void BM_Summons(benchmark::State &state)
{
	run_steady_state(state, "summons", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::SummonEffect(m, d, p, static_cast<ec::SummonEffect::SummonType>(next_variant(36)), 10);
	}, cast_again_short);
}

void BM_Teleporters(benchmark::State &state)
{
	run_steady_state(state, "teleporters", [](ec::EyeCandy *m, bool *d, ec::Vec3 *p) {
		return new ec::TeleporterEffect(m, d, p, 0.3f, 8.0f, 1.0f, 10);
	}, cast_again);
}

} // namespace

BENCHMARK(BM_TargetMagics)->Iterations(50);
BENCHMARK(BM_Glows)->Iterations(50);
BENCHMARK(BM_SelfMagics)->Iterations(50);
BENCHMARK(BM_Summons)->Iterations(50);
BENCHMARK(BM_Teleporters)->Iterations(50);

QV_BENCHMARK_MAIN();
