// The one random source: the C runtime's srand/rand by default (the noise
// texture depends on that exact sequence); tests may install their own.
#ifndef QV_PLATFORM_RANDOM_H
#define QV_PLATFORM_RANDOM_H

typedef int (*random_source)();

void qv_srand(unsigned int seed);
int qv_rand();
// A null source restores rand().
void qv_set_random_source(random_source source);

#endif
