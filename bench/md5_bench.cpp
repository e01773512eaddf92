// MD5 throughput on 64 MiB held in memory: our digest against OpenSSL's
// (EVP interface), in the same run. Prints ours / OpenSSL at the end.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "base/md5.h"
#include "bench_main.h"

namespace
{

// Hashes one shared buffer with both MD5 implementations and compares the fastest pass of each.
// data() fills the buffer on its first call, which both benchmarks make before their timed loops.
// keep_best() records the peak rates in globals that main() prints after the run. The size must
// fit in 32 bits, because MD5Digest() is given its length as a uint32_t.
const size_t DATA_SIZE = 64u * 1024 * 1024;

double our_rate;
double openssl_rate;

const std::vector<unsigned char> &data()
{
	static std::vector<unsigned char> bytes = [] {
		std::vector<unsigned char> v(DATA_SIZE);
		// The fixed seed gives the same bytes in every run.
		std::mt19937 gen(106);
		for (auto &b : v)
			b = static_cast<unsigned char>(gen());
		return v;
	}();
	return bytes;
}

// Keeps the highest rate rather than a mean, so a pass slowed by other load does not lower the
// result. A pass of 64 MiB in 0.1 s counts as about 671 MB/s.
void keep_best(double *best, double bytes, std::chrono::steady_clock::duration elapsed)
{
	double seconds = std::chrono::duration<double>(elapsed).count();
	if (seconds > 0 && bytes / seconds > *best)
		*best = bytes / seconds;
}

void BM_OurMd5(benchmark::State &state)
{
	const auto &bytes = data();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		md5_context ctx;
		unsigned char digest[MD5_DIGEST_SIZE];
		MD5Open(&ctx);
		MD5Digest(&ctx, bytes.data(), static_cast<uint32_t>(bytes.size()));
		MD5Close(&ctx, digest);
		benchmark::DoNotOptimize(digest);
		keep_best(&our_rate, double(bytes.size()), std::chrono::steady_clock::now() - start);
	}
	state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_OurMd5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenSslMd5(benchmark::State &state)
{
	const auto &bytes = data();
	// One context serves all passes: EVP_DigestInit_ex() restarts it each time, which leaves its
	// allocation out of the timing.
	EVP_MD_CTX *ctx = EVP_MD_CTX_new();
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		unsigned char digest[EVP_MAX_MD_SIZE];
		unsigned int len = 0;
		EVP_DigestInit_ex(ctx, EVP_md5(), NULL);
		EVP_DigestUpdate(ctx, bytes.data(), bytes.size());
		EVP_DigestFinal_ex(ctx, digest, &len);
		benchmark::DoNotOptimize(digest);
		keep_best(&openssl_rate, double(bytes.size()), std::chrono::steady_clock::now() - start);
	}
	EVP_MD_CTX_free(ctx);
	state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_OpenSslMd5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	// Stays 0 when a filter leaves out the OpenSSL benchmark.
	double ratio = openssl_rate > 0 ? our_rate / openssl_rate : 0;
	printf("MD5 on 64 MiB: ours %.0f MB/s, OpenSSL %.0f MB/s, ratio %.2f (target >= 0.9)\n",
		our_rate / 1e6, openssl_rate / 1e6, ratio);
	return status;
}
