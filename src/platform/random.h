// The one random source: the C runtime's srand/rand by default (the noise
// texture depends on that exact sequence); tests may install their own.
//
// Hot loops that draw thousands of numbers a frame (the particle systems,
// the effect engine) use a qv_draw15 of their own instead, seeded from the
// one source: a 15-bit generator of the C runtime's classic kind (0 to
// QV_DRAW15_MAX), which glibc's locked rand() (up to 2^31 - 1) is not.
#ifndef QV_PLATFORM_RANDOM_H
#define QV_PLATFORM_RANDOM_H

#include <cstdint>

typedef int (*random_source)();

void qv_srand(unsigned int seed);
int qv_rand();
// A null source restores rand().
void qv_set_random_source(random_source source);

const int QV_DRAW15_MAX = 32767;

struct qv_draw15 {
	uint32_t state = 1;

	void seed_from_source() { state = static_cast<uint32_t>(qv_rand()); }
	int next()
	{
		state = state * 214013u + 2531011u;
		return static_cast<int>((state >> 16) & 0x7fff);
	}
};

#endif
