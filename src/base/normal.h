// Unit normals packed into 16 bits for the compact vertex formats: sign bits
// of x, y, z in bits 15, 14, 13, then a (6 bits) and b (7 bits), the first
// two coordinates of the vector scaled to |x| + |y| + |z| = 126, folded over
// when a would not fit. Only the editor's build has the encoder.
// Stateless: any thread may call these.
#ifndef QV_BASE_NORMAL_H
#define QV_BASE_NORMAL_H

#include <cstdint>

// Writes the unit vector of `packed` into out[0..2].
void uncompress_normal(uint16_t packed, float *out);
#ifdef MAP_EDITOR
uint16_t compress_normal(const float *normal);
#endif

#endif
