// IEEE 754 binary16 <-> binary32 conversion for the compact vertex formats
// of the mesh reader. half_to_float is exact (a lookup in a table of all
// 65536 values, built on first use); float_to_half truncates, never rounds.
// Stateless apart from the read-only table: any thread may call them.
#ifndef QV_BASE_HALF_H
#define QV_BASE_HALF_H

#include <cstdint>

float half_to_float(uint16_t value);
// The binary16 value in the low 16 bits: magnitudes below 2^-24 give a
// signed zero, above the largest half a signed infinity, NaNs 0x7C01.
int float_to_half(float value);

#endif
