// A slow, literal decoder of the block formats for the tests to compare the
// reader against: single-precision expansion and mixing of the colours,
// float weights for the interpolated channels, truncation toward zero, one
// pixel at a time. Output is RGBA bytes, 16 pixels per block.
#ifndef QV_TESTS_RENDER_DDS_REFERENCE_H
#define QV_TESTS_RENDER_DDS_REFERENCE_H

#include <cstdint>
#include <vector>

namespace ddsref
{

struct color {
	float r, g, b, a;
};

inline uint32_t word16(const uint8_t *p)
{
	return p[0] | (p[1] << 8);
}

inline color expand(uint32_t c)
{
	return {(c >> 11) * 8.225806f, ((c >> 5) & 63) * 4.047619f, (c & 31) * 8.225806f, 255.0f};
}

// Colour block; alpha is written only when three_color is allowed.
inline void colors(const uint8_t *block, bool three_color, uint8_t *out)
{
	uint32_t w0 = word16(block), w1 = word16(block + 2);
	color c[4] = {expand(w0), expand(w1), {}, {}};
	if (three_color && w1 >= w0) {
		c[2] = {(c[0].r + c[1].r) * 0.5f, (c[0].g + c[1].g) * 0.5f, (c[0].b + c[1].b) * 0.5f, 255.0f};
		c[3] = {0.0f, 0.0f, 0.0f, 0.0f};
	} else {
		c[2] = {(2 * c[0].r + c[1].r) / 3, (2 * c[0].g + c[1].g) / 3, (2 * c[0].b + c[1].b) / 3, 255.0f};
		c[3] = {(c[0].r + 2 * c[1].r) / 3, (c[0].g + 2 * c[1].g) / 3, (c[0].b + 2 * c[1].b) / 3, 255.0f};
	}
	for (int row = 0; row < 4; row++) {
		for (int j = 0; j < 4; j++) {
			const color &p = c[(block[4 + row] >> (2 * j)) & 3];
			uint8_t *o = out + (row * 4 + j) * 4;
			o[0] = static_cast<uint8_t>(p.r);
			o[1] = static_cast<uint8_t>(p.g);
			o[2] = static_cast<uint8_t>(p.b);
			if (three_color)
				o[3] = static_cast<uint8_t>(p.a);
		}
	}
}

// The value of 3-bit index `index` of an interpolated channel.
inline uint8_t channel_value(uint8_t a0, uint8_t a1, uint32_t index)
{
	static const float eight[6][2] = {{0.8571429f, 0.14285715f}, {0.71428573f, 0.2857143f},
		{0.5714286f, 0.42857146f}, {0.42857146f, 0.5714286f}, {0.2857143f, 0.71428573f},
		{0.14285715f, 0.8571429f}};
	static const float six[4][2] = {{0.8f, 0.2f}, {0.6f, 0.4f}, {0.4f, 0.6f}, {0.2f, 0.8f}};
	if (index == 0)
		return a0;
	if (index == 1)
		return a1;
	if (a0 > a1) {
		float x = a0 * eight[index - 2][0];
		float y = a1 * eight[index - 2][1];
		float v = x + y;
		return static_cast<uint8_t>(v);
	}
	if (index == 6)
		return 0;
	if (index == 7)
		return 255;
	float x = a0 * six[index - 2][0];
	float y = a1 * six[index - 2][1];
	float v = x + y;
	return static_cast<uint8_t>(v);
}

// Writes the channel into byte `channel` of each 4-byte pixel.
inline void interpolated(const uint8_t *block, uint8_t *out, int channel)
{
	uint64_t bits = 0;
	for (int i = 0; i < 6; i++)
		bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
	for (int n = 0; n < 16; n++)
		out[n * 4 + channel] = channel_value(block[0], block[1], (bits >> (3 * n)) & 7);
}

inline void explicit_alpha(const uint8_t *block, uint8_t *out)
{
	for (int row = 0; row < 4; row++) {
		uint32_t w = word16(block + 2 * row);
		for (int j = 0; j < 4; j++)
			out[(row * 4 + j) * 4 + 3] = static_cast<uint8_t>(((w >> (4 * j)) & 15) * 17);
	}
}

enum kind { dxt1, dxt3, dxt5, ati1, ati2 };

inline uint32_t block_bytes(kind k)
{
	return k == dxt1 || k == ati1 ? 8 : 16;
}

inline void block(kind k, const uint8_t *in, uint8_t *out)
{
	switch (k) {
	case dxt1:
		colors(in, true, out);
		break;
	case dxt3:
		explicit_alpha(in, out);
		colors(in + 8, false, out);
		break;
	case dxt5:
		interpolated(in, out, 3);
		colors(in + 8, false, out);
		break;
	case ati1:
		for (int c = 0; c < 4; c++)
			interpolated(in, out, c);
		break;
	case ati2:
		for (int c = 0; c < 3; c++)
			interpolated(in, out, c);
		interpolated(in + 8, out, 3);
		break;
	}
}

// One level of width x height pixels from its blocks.
inline std::vector<uint8_t> level(kind k, const uint8_t *in, uint32_t width, uint32_t height)
{
	std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
	for (uint32_t y = 0; y < height; y += 4) {
		for (uint32_t x = 0; x < width; x += 4, in += block_bytes(k)) {
			uint8_t pixels[64] = {};
			block(k, in, pixels);
			for (uint32_t i = 0; i < 4 && y + i < height; i++)
				for (uint32_t j = 0; j < 4 && x + j < width; j++)
					for (int c = 0; c < 4; c++)
						out[((y + i) * width + x + j) * 4 + c] = pixels[(i * 4 + j) * 4 + c];
		}
	}
	return out;
}

} // namespace ddsref

#endif
