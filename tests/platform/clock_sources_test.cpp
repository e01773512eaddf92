// The microsecond source of the one clock and the 15-bit generator beside
// the one random source.
#include "platform/clock.h"
#include "platform/random.h"

#include <gtest/gtest.h>

namespace
{

uint64_t fixed_usec()
{
	return 123456789;
}

TEST(MicrosecondClock, MonotonicByDefaultAndSettable)
{
	const uint64_t first = qv_get_usec();
	uint64_t later = first;
	for (int i = 0; i < 1000000 && later == first; i++)
		later = qv_get_usec();
	EXPECT_GT(later, first);
	qv_set_usec_source(fixed_usec);
	EXPECT_EQ(123456789u, qv_get_usec());
	qv_set_usec_source(nullptr);
	EXPECT_GE(qv_get_usec(), later);
}

TEST(Draw15, TheClassicSequenceFromItsSeed)
{
	qv_draw15 draws; // state 1, as the C runtime's srand(1)
	const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
	for (int value : expected)
		EXPECT_EQ(value, draws.next());
	qv_srand(77);
	const unsigned int seed = static_cast<unsigned int>(qv_rand());
	qv_srand(77);
	draws.seed_from_source();
	EXPECT_EQ(seed, draws.state);
	for (int i = 0; i < 100000; i++) {
		const int v = draws.next();
		ASSERT_GE(v, 0);
		ASSERT_LE(v, QV_DRAW15_MAX);
	}
}

} // namespace
