/*
 * Converts packed pixels of any mask layout to RGBA bytes, and blends or overwrites alpha in RGBA
 * rows. Unpacking first turns the four masks into channel scales, then runs one loop compiled for
 * the number of bytes read per pixel. Nothing is bounds-checked: the caller provides count * 4
 * bytes at dest.
 */
#include "render/image.h"

#include <cstddef>

namespace
{

const uint32_t rgba_bytes = 4;
const uint32_t widest_read = 4;
const uint32_t table_limit = 255;

// One channel of masked pixels: its shift, its mask shifted down, and for
// masks of up to 8 bits the scaled value of every raw value.
struct channel_scale {
	uint32_t shift;
	uint32_t mask;
	uint8_t table[table_limit + 1];
};

void init_channel(uint32_t mask, uint8_t empty_value, channel_scale *channel)
{
	// The guard is needed because __builtin_ctz is undefined for 0. Mask 0xF800 gives shift 11 and
	// mask 31, so raw 10 becomes 10 * 255 / 31 = 82. An empty mask fills table[0] alone, with
	// empty_value, and each pixel then looks up that entry.
	channel->shift = mask ? static_cast<uint32_t>(__builtin_ctz(mask)) : 0;
	channel->mask = mask >> channel->shift;
	if (channel->mask > table_limit)
		return;
	for (uint32_t v = 0; v <= channel->mask; v++)
		channel->table[v] = channel->mask ? static_cast<uint8_t>(v * 255 / channel->mask) : empty_value;
}

inline uint8_t scaled(const channel_scale &channel, uint32_t pixel)
{
	uint32_t v = (pixel >> channel.shift) & channel.mask;
	if (channel.mask <= table_limit)
		return channel.table[v];
	// Wide masks have no table. The product needs 64 bits, since a raw value above 24 bits times
	// 255 can overflow 32.
	return static_cast<uint8_t>(static_cast<uint64_t>(v) * 255 / channel.mask);
}

template <uint32_t Bytes>
inline uint32_t read_pixel(const uint8_t *p)
{
	uint32_t v = 0;
	for (uint32_t i = 0; i < Bytes; i++)
		v |= static_cast<uint32_t>(p[i]) << (8 * i);
	return v;
}

template <uint32_t Bytes>
void unpack_pixels(const uint8_t *source, uint32_t count, uint32_t pixel_size, const channel_scale *channels,
	uint8_t *dest)
{
	for (uint32_t n = 0; n < count; n++, source += pixel_size, dest += rgba_bytes) {
		uint32_t v = read_pixel<Bytes>(source);
		dest[0] = scaled(channels[0], v);
		dest[1] = scaled(channels[1], v);
		dest[2] = scaled(channels[2], v);
		dest[3] = scaled(channels[3], v);
	}
}

} // namespace

void fast_unpack(const uint8_t *source, uint32_t count, uint32_t red_mask, uint32_t green_mask,
	uint32_t blue_mask, uint32_t alpha_mask, uint8_t *dest)
{
	// Counts the bits of the united masks: 5 + 5 + 5 bits give (15 + 7) / 8 = 2 bytes.
	uint32_t bits = static_cast<uint32_t>(__builtin_popcount(red_mask | green_mask | blue_mask | alpha_mask));
	fast_unpack_sized(source, count, (bits + 7) / 8, red_mask, green_mask, blue_mask, alpha_mask, dest);
}

void fast_unpack_sized(const uint8_t *source, uint32_t count, uint32_t pixel_size, uint32_t red_mask,
	uint32_t green_mask, uint32_t blue_mask, uint32_t alpha_mask, uint8_t *dest)
{
	channel_scale channels[4];
	init_channel(red_mask, 0, &channels[0]);
	init_channel(green_mask, 0, &channels[1]);
	init_channel(blue_mask, 0, &channels[2]);
	init_channel(alpha_mask, 255, &channels[3]);
	// Picks the byte count at compile time; the stride stays pixel_size, so an 8-byte pixel has 4
	// bytes read and 4 skipped. Case 0 comes from fast_unpack with four empty masks: no source
	// byte is read and each pixel becomes 0, 0, 0, 255.
	switch (pixel_size < widest_read ? pixel_size : widest_read) {
	case 0:
		unpack_pixels<0>(source, count, pixel_size, channels, dest);
		break;
	case 1:
		unpack_pixels<1>(source, count, pixel_size, channels, dest);
		break;
	case 2:
		unpack_pixels<2>(source, count, pixel_size, channels, dest);
		break;
	case 3:
		unpack_pixels<3>(source, count, pixel_size, channels, dest);
		break;
	default:
		unpack_pixels<4>(source, count, pixel_size, channels, dest);
		break;
	}
}

void fast_blend(const uint8_t *alpha, uint32_t count, const uint8_t *first, const uint8_t *second,
	uint8_t *dest)
{
	for (uint32_t n = 0; n < count; n++) {
		uint32_t a = alpha[n];
		for (uint32_t c = 0; c < rgba_bytes; c++) {
			size_t i = static_cast<size_t>(n) * rgba_bytes + c;
			// Rounds down: alpha 64 over 100 and 200 gives (12800 + 19100) / 255 = 125. Each byte
			// is read before it is written, which lets dest be one of the inputs.
			dest[i] = static_cast<uint8_t>((a * second[i] + (255 - a) * first[i]) / 255);
		}
	}
}

void fast_replace_a8_rgba8(const uint8_t *alpha, uint32_t count, uint8_t *rgba)
{
	for (uint32_t n = 0; n < count; n++)
		rgba[static_cast<size_t>(n) * rgba_bytes + 3] = alpha[n];
}

void fast_replace_alpha_rgba8(uint8_t alpha, uint32_t count, uint8_t *rgba)
{
	for (uint32_t n = 0; n < count; n++)
		rgba[static_cast<size_t>(n) * rgba_bytes + 3] = alpha;
}
