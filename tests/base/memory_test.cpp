#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/qvloggingwrapper.h"
#include "engine/logging.h"
#include "io/qvpathwrapper.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

std::string logged()
{
	return qvtest::all_logs();
}

} // namespace

TEST(MallocAligned, BlocksStartOnTheRequestedAlignment)
{
	const uint64_t alignments[] = {1, 4, 8, 16, 32, 64, 256, 4096};
	const uint64_t sizes[] = {1, 3, 16, 1000, 1 << 20};
	for (uint64_t alignment : alignments) {
		for (uint64_t size : sizes) {
			unsigned char *p = static_cast<unsigned char *>(malloc_aligned(size, alignment));
			ASSERT_NE(nullptr, p);
			EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignment) << alignment << " " << size;
			memset(p, 0xab, size); // the whole block is ours
			free_aligned(p);
		}
	}
}

TEST(MallocAligned, SizesBeyond32BitsAreNotCut)
{
	// 4 GiB + 16 must not turn into a 16-byte block; either the whole
	// block or nothing. The allocator tells how much it really gave; the
	// write at the far end is what the sanitizer build checks on top.
	uint64_t size = (uint64_t(1) << 32) + 16;
	unsigned char *p = static_cast<unsigned char *>(malloc_aligned(size, 16));
	if (!p)
		GTEST_SKIP() << "no 4 GiB block to be had here: nothing to check";
	EXPECT_GE(malloc_usable_size(p), size);
	EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
	p[size - 1] = 1;
	free_aligned(p);
}

TEST(MallocAligned, LogsEachCallOnlyAtDebugVerbose)
{
	qvtest::use_temporary_home();
	init_logging("log");

	set_log_level(quorvane::llt_debug);
	free_aligned(malloc_aligned(64, 16));
	std::string quiet = logged();
	EXPECT_EQ(std::string::npos, quiet.find("size: 64, alignment: 16"));
	EXPECT_EQ(std::string::npos, quiet.find("memory: 0x"));

	set_log_level(quorvane::llt_debug_verbose);
	void *p = malloc_aligned(64, 16);
	char address[32];
	snprintf(address, sizeof(address), "%p", p);
	free_aligned(p);
	std::string verbose = logged();
	EXPECT_NE(std::string::npos, verbose.find(std::string("size: 64, alignment: 16, memory: ") + address));
	EXPECT_NE(std::string::npos, verbose.find(std::string("memory: ") + address));
	exit_logging();
}
