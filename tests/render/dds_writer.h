// Builds DDS files for the reader's tests: a header from a few fields (each
// can be set wrong on purpose) followed by whatever level bytes the test
// gives. Nothing is checked here; the files are meant to be hostile too.
#ifndef QV_TESTS_RENDER_DDS_WRITER_H
#define QV_TESTS_RENDER_DDS_WRITER_H

#include <cstdint>
#include <random>
#include <string>

namespace ddstest
{

const uint32_t header_flags = 0x1007; // caps, height, width, pixel format
const uint32_t mipmap_count_flag = 0x20000;
const uint32_t depth_flag = 0x800000;
const uint32_t alpha_pixels = 0x2;
const uint32_t fourcc_flag = 0x4;
const uint32_t rgb_flag = 0x40;
const uint32_t luminance_flag = 0x20000;
const uint32_t caps_complex = 0x8;
const uint32_t caps_texture = 0x1000;
const uint32_t caps_mipmap = 0x400000;
const uint32_t caps2_cubemap = 0x200;
const uint32_t caps2_all_faces = 0xFC00;
const uint32_t caps2_volume = 0x200000;

struct dds_spec {
	uint32_t header_size = 124;
	uint32_t flags = header_flags;
	uint32_t width = 4;
	uint32_t height = 4;
	uint32_t depth = 0;
	uint32_t mipmaps = 1;
	uint32_t pixel_format_size = 32;
	uint32_t pixel_flags = 0;
	std::string fourcc;
	uint32_t bit_count = 0;
	uint32_t red_mask = 0;
	uint32_t green_mask = 0;
	uint32_t blue_mask = 0;
	uint32_t alpha_mask = 0;
	uint32_t caps = caps_texture;
	uint32_t caps2 = 0;
	std::string magic = "DDS ";
};

// With more than one level the mipmap cap and its companions are set.
inline dds_spec with_levels(dds_spec spec, uint32_t levels)
{
	spec.mipmaps = levels;
	if (levels > 1) {
		spec.flags |= mipmap_count_flag;
		spec.caps |= caps_complex | caps_mipmap;
	}
	return spec;
}

inline dds_spec block_spec(const std::string &fourcc, uint32_t width, uint32_t height, uint32_t levels = 1)
{
	dds_spec spec;
	spec.width = width;
	spec.height = height;
	spec.pixel_flags = fourcc_flag;
	spec.fourcc = fourcc;
	return with_levels(spec, levels);
}

inline dds_spec mask_spec(uint32_t flags, uint32_t bit_count, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
	uint32_t width, uint32_t height, uint32_t levels = 1)
{
	dds_spec spec;
	spec.width = width;
	spec.height = height;
	spec.pixel_flags = flags;
	spec.bit_count = bit_count;
	spec.red_mask = r;
	spec.green_mask = g;
	spec.blue_mask = b;
	spec.alpha_mask = a;
	return with_levels(spec, levels);
}

inline void put_u32(std::string &out, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The 128 bytes before the level data.
inline std::string dds_header(const dds_spec &spec)
{
	std::string out = spec.magic;
	put_u32(out, spec.header_size);
	put_u32(out, spec.flags);
	put_u32(out, spec.height);
	put_u32(out, spec.width);
	put_u32(out, 0);
	put_u32(out, spec.depth);
	put_u32(out, spec.mipmaps);
	out.append(44, '\0');
	put_u32(out, spec.pixel_format_size);
	put_u32(out, spec.pixel_flags);
	std::string fourcc = spec.fourcc;
	fourcc.resize(4, '\0');
	out += fourcc;
	put_u32(out, spec.bit_count);
	put_u32(out, spec.red_mask);
	put_u32(out, spec.green_mask);
	put_u32(out, spec.blue_mask);
	put_u32(out, spec.alpha_mask);
	put_u32(out, spec.caps);
	put_u32(out, spec.caps2);
	out.append(12, '\0');
	return out;
}

inline std::string dds_file(const dds_spec &spec, const std::string &levels)
{
	return dds_header(spec) + levels;
}

inline uint32_t extent(uint32_t size, uint32_t level)
{
	uint32_t v = size >> level;
	return v ? v : 1;
}

// Bytes of a level of 4 x 4 blocks of `block` bytes.
inline uint64_t block_level_bytes(uint32_t width, uint32_t height, uint32_t level, uint32_t block)
{
	return static_cast<uint64_t>((extent(width, level) + 3) / 4) * ((extent(height, level) + 3) / 4) * block;
}

inline std::string random_bytes(size_t count, std::mt19937 &random)
{
	std::string out(count, '\0');
	for (char &c : out)
		c = static_cast<char>(random() & 0xFF);
	return out;
}

} // namespace ddstest

#endif
