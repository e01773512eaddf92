// The effect textures that tools/make-data writes into the build's data
// tree: their size as ImageMagick reads it, a full mip chain of 32-bit
// texels, pictures that keep clear of their cells' edges, and the burn
// texture's two ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eye_candy/eye_candy.h"
#include "support/test_support.h"

namespace
{

// Checks two generated DDS files against the layout the effect code relies on. read_dds decodes
// five header words and keeps the raw bytes, from which alpha_at picks single texels of the top
// level. A file too short for its header comes back with every size zero, so the tests that read
// texels assert the width first and stop there. The tests share no state and need no GL.
const size_t DDS_HEADER_BYTES = 128; // magic and header

struct dds_file {
	uint32_t width = 0, height = 0, mipmaps = 0, bits = 0, alpha_mask = 0;
	std::string bytes;
};

uint32_t word_at(const std::string &bytes, size_t at)
{
	// Puts the word together low byte first, whatever the host's byte order. The unsigned view
	// keeps bytes of 128 and above from being sign-extended. There is no bounds check: the caller
	// ensures that at + 3 lies inside the string.
	const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
	return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

dds_file read_dds(const std::string &path)
{
	dds_file f;
	f.bytes = qvtest::read_file(path);
	if (f.bytes.size() < DDS_HEADER_BYTES)
		return f;
	f.height = word_at(f.bytes, 12);
	f.width = word_at(f.bytes, 16);
	f.mipmaps = word_at(f.bytes, 28);
	f.bits = word_at(f.bytes, 88);
	f.alpha_mask = word_at(f.bytes, 104);
	return f;
}

std::string identify(const std::string &path)
{
	std::string out;
	// Standard error is merged into the output, so a failing command shows its message in the
	// caller's size comparison.
	FILE *p = popen(("identify -format '%wx%h' '" + path + "' 2>&1").c_str(), "r");
	if (!p)
		return out;
	char buffer[256];
	while (fgets(buffer, sizeof buffer, p))
		out += buffer;
	pclose(p);
	return out;
}

size_t chain_bytes(uint32_t w, uint32_t h, uint32_t *levels)
{
	// Each side is halved and held at 1 until both are 1. For 256 x 4 the levels run 256x4, 128x2,
	// 64x1 and on to 1x1: 9 levels, 1407 texels, 5628 bytes.
	size_t total = 0;
	*levels = 0;
	for (;;) {
		total += static_cast<size_t>(w) * h * 4;
		++*levels;
		if (w == 1 && h == 1)
			return total;
		w = w > 1 ? w / 2 : 1;
		h = h > 1 ? h / 2 : 1;
	}
}

// The alpha of texel (x, y) of the top level (BGRA bytes).
int alpha_at(const dds_file &f, uint32_t x, uint32_t y)
{
	return static_cast<unsigned char>(f.bytes[DDS_HEADER_BYTES + (static_cast<size_t>(y) * f.width + x) * 4 + 3]);
}

struct texture_case {
	const char *file;
	uint32_t width, height;
};

TEST(EffectTextures, FullMipChainsOfThirtyTwoBitTexels)
{
	const texture_case cases[] = {{"eye_candy.dds", 1024, 512}, {"eye_candy_burn.dds", 256, 4}};
	for (const texture_case &c : cases) {
		const std::string path = std::string(QV_DATA_DIR) + "/textures/" + c.file;
		EXPECT_EQ(std::to_string(c.width) + "x" + std::to_string(c.height), identify(path)) << c.file;
		const dds_file f = read_dds(path);
		ASSERT_EQ(c.width, f.width) << c.file;
		ASSERT_EQ(c.height, f.height) << c.file;
		EXPECT_EQ(32u, f.bits);
		EXPECT_EQ(0xff000000u, f.alpha_mask);
		uint32_t levels = 0;
		EXPECT_EQ(DDS_HEADER_BYTES + chain_bytes(c.width, c.height, &levels), f.bytes.size()) << c.file;
		EXPECT_EQ(levels, f.mipmaps) << c.file;
	}
}

TEST(EffectTextures, EveryPictureKeepsClearOfItsCellsEdges)
{
	const dds_file f = read_dds(std::string(QV_DATA_DIR) + "/textures/eye_candy.dds");
	ASSERT_EQ(1024u, f.width);
	for (int c = 0; c < 31; c++) {
		const ec::AtlasCell &cell = ec::atlas_cells[c];
		// Rounding to the nearest texel must come before the masking: cell 30 starts at 0.6873169
		// * 1024 = 703.8, which has to become 704. Cut to 703, it would mask to 640, the
		// neighbouring square.
		const uint32_t x0 = static_cast<uint32_t>(cell.u_min * 1024 + 0.5f) & ~63u;
		const uint32_t y0 = static_cast<uint32_t>(cell.v_min * 512 + 0.5f) & ~63u;
		const uint32_t size = c >= 26 ? 64 : 128;
		int border = 0, inside = 0;
		for (uint32_t i = 0; i < size; i++) {
			border = std::max({border, alpha_at(f, x0 + i, y0), alpha_at(f, x0 + i, y0 + size - 1),
				alpha_at(f, x0, y0 + i), alpha_at(f, x0 + size - 1, y0 + i)});
			// Only the middle row and the middle column are sampled for the picture itself.
			inside = std::max(inside, alpha_at(f, x0 + i, y0 + size / 2));
			inside = std::max(inside, alpha_at(f, x0 + size / 2, y0 + i));
		}
		EXPECT_EQ(0, border) << "cell " << c;
		EXPECT_GT(inside, 128) << "cell " << c << " is empty";
	}
}

TEST(EffectTextures, BurnBlendsAtAQuarterAndAddsAtThreeQuarters)
{
	// With 256 texels, s = 0.25 is the line between texels 63 and 64, where linear filtering mixes
	// the two equally, so both must hold the end value; the same goes for 191 and 192.
	const dds_file f = read_dds(std::string(QV_DATA_DIR) + "/textures/eye_candy_burn.dds");
	ASSERT_EQ(256u, f.width);
	// The texels on both sides of s = 0.25 and of s = 0.75.
	EXPECT_EQ(255, alpha_at(f, 63, 0));
	EXPECT_EQ(255, alpha_at(f, 64, 3));
	EXPECT_EQ(0, alpha_at(f, 191, 0));
	EXPECT_EQ(0, alpha_at(f, 192, 3));
	for (uint32_t x = 1; x < 256; x++)
		ASSERT_LE(alpha_at(f, x, 0), alpha_at(f, x - 1, 0)) << x;
}

} // namespace
