/*
 * Sends each draw through one replaceable function pointer, while seeding goes to srand alone, so
 * an installed source is not told the seed.
 */
#include "platform/random.h"

#include <cstdlib>

namespace
{
int runtime_rand()
{
	return rand();
}
random_source current_source = runtime_rand;
} // namespace

void qv_srand(unsigned int seed)
{
	srand(seed);
}

int qv_rand()
{
	return current_source();
}

void qv_set_random_source(random_source source)
{
	current_source = source ? source : runtime_rand;
}
