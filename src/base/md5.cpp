/*
 * Computes MD5 over data fed in pieces of arbitrary length, and compares whole files with an
 * expected digest. The context carries a running state, a bit count and a partly filled block; the
 * count also tells how full that block is, so no separate fill index exists. Full blocks go
 * through the transform as they arrive, and closing feeds the padding and the length through the
 * same path. The file checks open a copy through the path wrapper and hand it to one shared
 * routine that digests and closes it.
 */
#include "base/md5.h"

#include <cstring>
#include <vector>

#include "io/qvpathwrapper.h"

namespace
{

// Files are read 64 KiB at a time: a read that large goes past stdio's own
// buffer into ours, where 1 KiB reads cost a call and a copy per KiB.
const size_t file_block_size = 64 * 1024;
// The message is followed by a single 1 bit, the top bit of this byte, then zeros.
const unsigned int padding_mark = 0x80;
const size_t count_offset = 56; // where the bit count goes in the last block

// memcpy allows input at any address, since MD5Digest passes pointers straight into the caller's
// data. Big-endian hosts swap the bytes to get the same words.
inline uint32_t load_le32(const unsigned char *p)
{
	uint32_t w;
	memcpy(&w, p, sizeof(w));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	w = __builtin_bswap32(w);
#endif
	return w;
}

inline void store_le32(unsigned char *p, uint32_t w)
{
	p[0] = static_cast<unsigned char>(w);
	p[1] = static_cast<unsigned char>(w >> 8);
	p[2] = static_cast<unsigned char>(w >> 16);
	p[3] = static_cast<unsigned char>(w >> 24);
}

// n must lie in 1 to 31: a shift by 32 would be undefined. The steps use 4 to 23.
inline uint32_t rotate_left(uint32_t x, int n)
{
	return (x << n) | (x >> (32 - n));
}

} // namespace

// Three of the auxiliary functions of RFC 1321, in forms with fewer
// operations; G is folded into its own step below.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// One step: a gathers the message word, the constant and the function of the other three, is
// rotated, then has b added. The arguments are evaluated more than once, so they must have no side
// effects.
#define MD5_STEP(f, a, b, c, d, x, s, t) \
	do { \
		(a) += (x) + (uint32_t)(t); \
		(a) += f((b), (c), (d)); \
		(a) = rotate_left((a), (s)) + (b); \
	} while (0)

// G(b, c, d) = (b & d) | (c & ~d): the two terms never share a bit, so they
// are added one at a time, each as soon as its inputs are ready.
#define MD5_STEP_G(a, b, c, d, x, s, t) \
	do { \
		(a) += (x) + (uint32_t)(t); \
		(a) += (d) & (b); \
		(a) += ~(d) & (c); \
		(a) = rotate_left((a), (s)) + (b); \
	} while (0)

// Mixes one block into the state in four rounds of sixteen steps. Instead of moving values between
// variables, each step names them in rotated order (a, d, c, b), so every fourth step writes the
// same one again. The order of steps is part of the algorithm, as each reads what the previous one
// wrote.
void MD5Transform(md5_context *ctx, const unsigned char block[MD5_BLOCK_SIZE])
{
	uint32_t x[16];
	for (int i = 0; i < 16; i++)
		x[i] = load_le32(block + 4 * i);

	uint32_t a = ctx->state[0];
	uint32_t b = ctx->state[1];
	uint32_t c = ctx->state[2];
	uint32_t d = ctx->state[3];

	MD5_STEP(MD5_F, a, b, c, d, x[0], 7, 0xd76aa478);
	MD5_STEP(MD5_F, d, a, b, c, x[1], 12, 0xe8c7b756);
	MD5_STEP(MD5_F, c, d, a, b, x[2], 17, 0x242070db);
	MD5_STEP(MD5_F, b, c, d, a, x[3], 22, 0xc1bdceee);
	MD5_STEP(MD5_F, a, b, c, d, x[4], 7, 0xf57c0faf);
	MD5_STEP(MD5_F, d, a, b, c, x[5], 12, 0x4787c62a);
	MD5_STEP(MD5_F, c, d, a, b, x[6], 17, 0xa8304613);
	MD5_STEP(MD5_F, b, c, d, a, x[7], 22, 0xfd469501);
	MD5_STEP(MD5_F, a, b, c, d, x[8], 7, 0x698098d8);
	MD5_STEP(MD5_F, d, a, b, c, x[9], 12, 0x8b44f7af);
	MD5_STEP(MD5_F, c, d, a, b, x[10], 17, 0xffff5bb1);
	MD5_STEP(MD5_F, b, c, d, a, x[11], 22, 0x895cd7be);
	MD5_STEP(MD5_F, a, b, c, d, x[12], 7, 0x6b901122);
	MD5_STEP(MD5_F, d, a, b, c, x[13], 12, 0xfd987193);
	MD5_STEP(MD5_F, c, d, a, b, x[14], 17, 0xa679438e);
	MD5_STEP(MD5_F, b, c, d, a, x[15], 22, 0x49b40821);

	// The word index now advances by 5 modulo 16, starting at 1: 1, 6, 11, 0 and so on.
	MD5_STEP_G(a, b, c, d, x[1], 5, 0xf61e2562);
	MD5_STEP_G(d, a, b, c, x[6], 9, 0xc040b340);
	MD5_STEP_G(c, d, a, b, x[11], 14, 0x265e5a51);
	MD5_STEP_G(b, c, d, a, x[0], 20, 0xe9b6c7aa);
	MD5_STEP_G(a, b, c, d, x[5], 5, 0xd62f105d);
	MD5_STEP_G(d, a, b, c, x[10], 9, 0x02441453);
	MD5_STEP_G(c, d, a, b, x[15], 14, 0xd8a1e681);
	MD5_STEP_G(b, c, d, a, x[4], 20, 0xe7d3fbc8);
	MD5_STEP_G(a, b, c, d, x[9], 5, 0x21e1cde6);
	MD5_STEP_G(d, a, b, c, x[14], 9, 0xc33707d6);
	MD5_STEP_G(c, d, a, b, x[3], 14, 0xf4d50d87);
	MD5_STEP_G(b, c, d, a, x[8], 20, 0x455a14ed);
	MD5_STEP_G(a, b, c, d, x[13], 5, 0xa9e3e905);
	MD5_STEP_G(d, a, b, c, x[2], 9, 0xfcefa3f8);
	MD5_STEP_G(c, d, a, b, x[7], 14, 0x676f02d9);
	MD5_STEP_G(b, c, d, a, x[12], 20, 0x8d2a4c8a);

	// Here the index starts at 5 and advances by 3 modulo 16.
	MD5_STEP(MD5_H, a, b, c, d, x[5], 4, 0xfffa3942);
	MD5_STEP(MD5_H, d, a, b, c, x[8], 11, 0x8771f681);
	MD5_STEP(MD5_H, c, d, a, b, x[11], 16, 0x6d9d6122);
	MD5_STEP(MD5_H, b, c, d, a, x[14], 23, 0xfde5380c);
	MD5_STEP(MD5_H, a, b, c, d, x[1], 4, 0xa4beea44);
	MD5_STEP(MD5_H, d, a, b, c, x[4], 11, 0x4bdecfa9);
	MD5_STEP(MD5_H, c, d, a, b, x[7], 16, 0xf6bb4b60);
	MD5_STEP(MD5_H, b, c, d, a, x[10], 23, 0xbebfbc70);
	MD5_STEP(MD5_H, a, b, c, d, x[13], 4, 0x289b7ec6);
	MD5_STEP(MD5_H, d, a, b, c, x[0], 11, 0xeaa127fa);
	MD5_STEP(MD5_H, c, d, a, b, x[3], 16, 0xd4ef3085);
	MD5_STEP(MD5_H, b, c, d, a, x[6], 23, 0x04881d05);
	MD5_STEP(MD5_H, a, b, c, d, x[9], 4, 0xd9d4d039);
	MD5_STEP(MD5_H, d, a, b, c, x[12], 11, 0xe6db99e5);
	MD5_STEP(MD5_H, c, d, a, b, x[15], 16, 0x1fa27cf8);
	MD5_STEP(MD5_H, b, c, d, a, x[2], 23, 0xc4ac5665);

	// The last round starts at 0 and advances by 7 modulo 16.
	MD5_STEP(MD5_I, a, b, c, d, x[0], 6, 0xf4292244);
	MD5_STEP(MD5_I, d, a, b, c, x[7], 10, 0x432aff97);
	MD5_STEP(MD5_I, c, d, a, b, x[14], 15, 0xab9423a7);
	MD5_STEP(MD5_I, b, c, d, a, x[5], 21, 0xfc93a039);
	MD5_STEP(MD5_I, a, b, c, d, x[12], 6, 0x655b59c3);
	MD5_STEP(MD5_I, d, a, b, c, x[3], 10, 0x8f0ccc92);
	MD5_STEP(MD5_I, c, d, a, b, x[10], 15, 0xffeff47d);
	MD5_STEP(MD5_I, b, c, d, a, x[1], 21, 0x85845dd1);
	MD5_STEP(MD5_I, a, b, c, d, x[8], 6, 0x6fa87e4f);
	MD5_STEP(MD5_I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
	MD5_STEP(MD5_I, c, d, a, b, x[6], 15, 0xa3014314);
	MD5_STEP(MD5_I, b, c, d, a, x[13], 21, 0x4e0811a1);
	MD5_STEP(MD5_I, a, b, c, d, x[4], 6, 0xf7537e82);
	MD5_STEP(MD5_I, d, a, b, c, x[11], 10, 0xbd3af235);
	MD5_STEP(MD5_I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
	MD5_STEP(MD5_I, b, c, d, a, x[9], 21, 0xeb86d391);

	// Adding to the old state, not replacing it, chains this block to those before it.
	ctx->state[0] += a;
	ctx->state[1] += b;
	ctx->state[2] += c;
	ctx->state[3] += d;
}

void MD5Open(md5_context *ctx)
{
	ctx->bit_count[0] = 0;
	ctx->bit_count[1] = 0;
	ctx->state[0] = 0x67452301;
	ctx->state[1] = 0xefcdab89;
	ctx->state[2] = 0x98badcfe;
	ctx->state[3] = 0x10325476;
}

void MD5Digest(md5_context *ctx, const void *bytes, uint32_t length)
{
	const unsigned char *input = static_cast<const unsigned char *>(bytes);
	// Bytes already waiting in the buffer, 0 to 63; taken before the count is advanced below.
	uint32_t pending = (ctx->bit_count[0] >> 3) & (MD5_BLOCK_SIZE - 1);

	// The count is 64 bits in two words. A sum smaller than the old low word means it wrapped, so
	// one is carried; length >> 29 supplies the three bits that length << 3 pushed out.
	uint32_t low = ctx->bit_count[0] + (length << 3);
	if (low < ctx->bit_count[0])
		ctx->bit_count[1]++;
	ctx->bit_count[0] = low;
	ctx->bit_count[1] += length >> 29;

	uint32_t room = MD5_BLOCK_SIZE - pending;
	uint32_t i = 0;
	// With 60 bytes pending and 100 new ones, 4 complete the buffer, 64 are transformed directly
	// from the input, and 32 are left in the buffer for the next call.
	if (length >= room) {
		memcpy(ctx->buffer + pending, input, room);
		MD5Transform(ctx, ctx->buffer);
		for (i = room; length - i >= MD5_BLOCK_SIZE; i += MD5_BLOCK_SIZE)
			MD5Transform(ctx, input + i);
		pending = 0;
	}
	memcpy(ctx->buffer + pending, input + i, length - i);
}

void MD5Close(md5_context *ctx, unsigned char digest[MD5_DIGEST_SIZE])
{
	unsigned char count[8];
	// Saved before padding, because MD5Digest counts the padding bytes too and the digest needs
	// the message length alone.
	store_le32(count, ctx->bit_count[0]);
	store_le32(count + 4, ctx->bit_count[1]);

	static const unsigned char padding[MD5_BLOCK_SIZE] = {padding_mark};
	uint32_t pending = (ctx->bit_count[0] >> 3) & (MD5_BLOCK_SIZE - 1);
	// Pads up to byte 56 of a block, always by at least the mark: 55 pending bytes take 1, 56 take
	// 64 and run into another block. The 8 count bytes then fill the block exactly, so the final
	// transform runs inside MD5Digest.
	uint32_t pad_len = pending < count_offset ? count_offset - pending
						  : count_offset + MD5_BLOCK_SIZE - pending;
	MD5Digest(ctx, padding, pad_len);
	MD5Digest(ctx, count, sizeof(count));

	for (int i = 0; i < 4; i++)
		store_le32(digest + 4 * i, ctx->state[i]);
	memset(ctx, 0, sizeof(*ctx));
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_STEP_G
#undef MD5_H
#undef MD5_I

// Takes over the file: the caller must not use or close it afterwards.
int file_md5_check(FILE *file, const unsigned char digest[MD5_DIGEST_SIZE])
{
	if (!file)
		return -1;

	md5_context ctx;
	MD5Open(&ctx);
	std::vector<unsigned char> block(file_block_size);
	size_t got;
	// A short read is digested at its actual size; only a read of 0 bytes ends the loop.
	while ((got = fread(block.data(), 1, block.size(), file)) > 0)
		MD5Digest(&ctx, block.data(), static_cast<uint32_t>(got));
	fclose(file);

	unsigned char actual[MD5_DIGEST_SIZE];
	MD5Close(&ctx, actual);
	return memcmp(actual, digest, MD5_DIGEST_SIZE) == 0 ? 0 : 1;
}

int file_temp_check(const char *name, const unsigned char digest[MD5_DIGEST_SIZE])
{
	return file_md5_check(open_file_data_temp(name, "rb"), digest);
}

int file_update_check(const char *name, const unsigned char digest[MD5_DIGEST_SIZE], int custom)
{
	// Both copies are digested whatever the first result is. A missing one gives -1, which is
	// distinct from a wrong one (1), so removal below is tried only for a file that was opened and
	// did not match.
	int updates_copy = file_md5_check(open_file_data_updates(name, "rb", custom), digest);
	int data_copy = file_md5_check(open_file_data_datadir(name, "rb"), digest);
	if (updates_copy == 0)
		return 0;
	if (updates_copy == 1)
		remove_file_updates(name, custom);
	return data_copy != 0 ? 1 : 0;
}
