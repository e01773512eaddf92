// Little-endian field reads for the world's file readers and server
// records, and the one range test they share. A read takes a pointer the
// caller has already checked with `range_inside`; nothing here can see the
// end of a buffer. Stateless, any thread.
#ifndef QV_WORLD_LE_BYTES_H
#define QV_WORLD_LE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t le_u16(const unsigned char *p)
{
	return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t le_u32(const unsigned char *p)
{
	return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
		static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t le_i32(const unsigned char *p)
{
	uint32_t value = le_u32(p);
	int32_t result;
	memcpy(&result, &value, sizeof(result));
	return result;
}

inline float le_f32(const unsigned char *p)
{
	uint32_t value = le_u32(p);
	float result;
	memcpy(&result, &value, sizeof(result));
	return result;
}

// 1 when `count` records of `record_size` bytes starting at `offset` lie
// inside a buffer of `size` bytes; negative values and products that would
// overflow are outside.
inline int range_inside(size_t size, int64_t offset, int64_t count, int64_t record_size)
{
	if (offset < 0 || count < 0 || record_size < 0)
		return 0;
	if (static_cast<uint64_t>(offset) > size)
		return 0;
	uint64_t room = size - static_cast<uint64_t>(offset);
	if (record_size == 0 || count == 0)
		return 1;
	return static_cast<uint64_t>(count) <= room / static_cast<uint64_t>(record_size);
}

#endif
