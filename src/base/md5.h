// MD5 digests as RFC 1321 defines them, and the digest checks of files in
// the updates, custom, data and per-server folders that the updater uses.
//
// A digest is MD5Open, any number of MD5Digest calls, then MD5Close, which
// also wipes the context; open it again before reusing it. The context is
// the caller's (usually on the stack), so any thread may digest its own data.
// The file checks go through io/qvpathwrapper and belong to the main thread
// and the updater.
#ifndef QV_BASE_MD5_H
#define QV_BASE_MD5_H

#include <cstdint>
#include <cstdio>

#define MD5_DIGEST_SIZE 16
#define MD5_BLOCK_SIZE 64

struct md5_context {
	uint32_t state[4];     // chaining values A, B, C, D
	uint32_t bit_count[2]; // message bits so far, modulo 2^64, low word first
	unsigned char buffer[MD5_BLOCK_SIZE]; // bytes of the block not yet transformed
};

void MD5Open(md5_context *ctx);
void MD5Digest(md5_context *ctx, const void *bytes, uint32_t length);
// Writes the 16-byte digest (A, B, C, D, each least significant byte first).
void MD5Close(md5_context *ctx, unsigned char digest[MD5_DIGEST_SIZE]);
void MD5Transform(md5_context *ctx, const unsigned char block[MD5_BLOCK_SIZE]);

// Reads the file to its end and closes it: 0 when its digest is `digest`,
// 1 when not, -1 for a null file.
int file_md5_check(FILE *file, const unsigned char digest[MD5_DIGEST_SIZE]);
// file_md5_check of a file in the per-server folder.
int file_temp_check(const char *name, const unsigned char digest[MD5_DIGEST_SIZE]);
// 0 when the updates (with `custom`, the custom folder's) copy is right;
// a wrong such copy is removed. Otherwise 0 when the data folder's copy is
// right, 1 when it is missing or wrong.
int file_update_check(const char *name, const unsigned char digest[MD5_DIGEST_SIZE], int custom);

#endif
