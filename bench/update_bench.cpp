// The updater's two heavy passes against plain references in the same run:
// the list pass (every files.lst line parsed and its data copy's digest
// checked) over 5000 files of 100 KiB made here, against OpenSSL's MD5 of
// the same files read with stdio; and a 50 MiB download from our mirror
// (tools/mirror_server.py on 127.0.0.1) through http_get_file, against a
// plain recv loop into a file over the same request. Prints the ratios
// (targets: at most 1.2 for both). QV_BENCH_FILES lowers the file count.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <SDL/SDL.h>
#include <SDL/SDL_net.h>

#include "base/md5.h"
#include "bench_main.h"
#include "io/qvpathwrapper.h"
#include "updater/update.h"
#include "updater/update_lists.h"

namespace
{

const size_t file_size = 100 * 1024;
const size_t download_size = 50u * 1024 * 1024;

std::string folder;
std::vector<std::string> list_lines;
std::vector<std::string> names;
// Stays -1 until the fork, and main signals the child only when this is above 0. The check matters
// because kill() with -1 addresses a whole set of processes rather than one.
pid_t mirror_pid = -1;
// 0 means that the port is not known yet; start_mirror polls until this changes.
int mirror_port = 0;
// Best times in seconds, where 0 means that the benchmark has not run; main then prints a ratio of
// 0 instead of dividing by it.
double our_list_s = 0, openssl_list_s = 0, our_get_s = 0, plain_get_s = 0;

// Keeps the smallest time seen, taking 0 as "no sample yet": samples of 0.9, 0.7 and 0.8 leave
// 0.7. The minimum is the run least disturbed by other load.
void keep_best(double *best, double seconds)
{
	if (*best == 0 || seconds < *best)
		*best = seconds;
}

// Writes 16 bytes as 32 hex digits. Each snprintf puts two digits and a terminator at i * 2, and
// the next one overwrites that terminator; the last falls on out[32], hence 33 characters.
std::string hex(const unsigned char *d)
{
	char out[33];
	for (int i = 0; i < 16; i++)
		snprintf(out + i * 2, 3, "%02x", d[i]);
	return out;
}

// Fills folder, names and list_lines, which the benchmarks and start_mirror read, so it has to run
// before them.
void make_files()
{
	// mkdtemp writes the final name over the X's, so this must be a writable array and not a
	// pointer to a literal.
	char pattern[] = "/tmp/qvupdatebench-XXXXXX";
	folder = std::string(mkdtemp(pattern)) + "/";
	const char *count_text = getenv("QV_BENCH_FILES");
	const int count = count_text ? atoi(count_text) : 5000;
	std::vector<unsigned char> bytes(file_size);
	uint32_t seed = 51;
	mkdir((folder + "data").c_str(), 0700);
	for (int i = 0; i < count; i++) {
		for (auto &b : bytes) {
			// The generator runs on from file to file, so the files differ in content yet are the
			// same in every run. The top byte is taken because the low bits of such a generator
			// repeat with short periods.
			seed = seed * 1103515245u + 12345u;
			b = static_cast<unsigned char>(seed >> 24);
		}
		const std::string name = "f" + std::to_string(i) + ".dat";
		FILE *f = fopen((folder + "data/" + name).c_str(), "wb");
		fwrite(bytes.data(), 1, bytes.size(), f);
		fclose(f);
		md5_context ctx;
		unsigned char d[16];
		MD5Open(&ctx);
		MD5Digest(&ctx, bytes.data(), static_cast<uint32_t>(bytes.size()));
		MD5Close(&ctx, d);
		names.push_back(name);
		// The digest is that of the bytes just written, so the list describes the files as they
		// are on disk.
		list_lines.push_back("MD5 (" + name + ") = " + hex(d) + "\n");
	}
	// The list names carry no folder, so the data folder has to point at the files made here.
	set_datadir((folder + "data/").c_str());
}

// Times parsing and checking together, one pass over the whole list per iteration.
void BM_ListPass(benchmark::State &state)
{
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		int queued = 0;
		for (const std::string &line : list_lines) {
			char path[UPDATE_PATH_SIZE];
			unsigned char digest[MD5_DIGEST_SIZE];
			if (parse_update_line(line.c_str(), path, digest) == UPDATE_LINE_DIGEST)
				queued += file_update_check(path, digest, 0);
		}
		// Uses the sum, so that the compiler cannot treat the checks' results as dead.
		benchmark::DoNotOptimize(queued);
		keep_best(&our_list_s, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
}
BENCHMARK(BM_ListPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenSslOfTheFiles(benchmark::State &state)
{
	// The block and the digest context are made once, outside the timed part, and reused for every
	// file.
	std::vector<unsigned char> block(65536);
	EVP_MD_CTX *ctx = EVP_MD_CTX_new();
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		for (const std::string &name : names) {
			FILE *f = fopen((folder + "data/" + name).c_str(), "rb");
			unsigned char d[EVP_MAX_MD_SIZE];
			unsigned int len = 0;
			EVP_DigestInit_ex(ctx, EVP_md5(), NULL);
			size_t n;
			while ((n = fread(block.data(), 1, block.size(), f)) > 0)
				EVP_DigestUpdate(ctx, block.data(), n);
			EVP_DigestFinal_ex(ctx, d, &len);
			fclose(f);
			benchmark::DoNotOptimize(d);
		}
		keep_best(&openssl_list_s, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
	EVP_MD_CTX_free(ctx);
}
BENCHMARK(BM_OpenSslOfTheFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writes the 50 MiB file, starts the server as a child process and waits for it to write its port
// to a file. Returns false if no port was read.
bool start_mirror()
{
	const std::string root = folder + "mirror/";
	mkdir(root.c_str(), 0700);
	FILE *f = fopen((root + "big.dat").c_str(), "wb");
	std::vector<unsigned char> bytes(1 << 20, 0x5a);
	for (size_t i = 0; i < download_size / bytes.size(); i++)
		fwrite(bytes.data(), 1, bytes.size(), f);
	fclose(f);
	const std::string port_file = folder + "port", script = QV_SOURCE_DIR "/tools/mirror_server.py";
	mirror_pid = fork();
	if (mirror_pid == 0) {
		// The first "python3" is the program to find, the second its argv[0]. The cast on the end
		// marker is needed because a variadic call does not convert nullptr to the char pointer
		// that execlp reads.
		execlp("python3", "python3", script.c_str(), "--root", root.c_str(), "--port-file", port_file.c_str(),
		       "--timeout", "600", (char *)nullptr);
		// Reached only if execlp fails. _exit leaves without running the exit handlers or flushing
		// the stdio buffers copied from the parent.
		_exit(127);
	}
	// Sleeps 10 ms whenever the file is absent, so a server that never writes it costs about ten
	// seconds. A file without a number yet leaves the port at 0 and is read again.
	for (int i = 0; i < 1000 && mirror_port == 0; i++) {
		FILE *p = fopen(port_file.c_str(), "r");
		if (p) {
			if (fscanf(p, "%d", &mirror_port) != 1)
				mirror_port = 0;
			fclose(p);
		} else {
			usleep(10000);
		}
	}
	return mirror_port != 0;
}

std::string mirror_host()
{
	return "127.0.0.1:" + std::to_string(mirror_port);
}

void BM_HttpGetFile(benchmark::State &state)
{
	const std::string url = "http://" + mirror_host() + "/big.dat";
	for (auto _ : state) {
		FILE *out = fopen((folder + "got.dat").c_str(), "wb");
		// The clock starts after the fopen and stops after the fclose, so flushing the last
		// buffered bytes counts. BM_PlainRecvLoop places its clock likewise, which keeps the two
		// comparable.
		const auto start = std::chrono::steady_clock::now();
		const int result = http_get_file(mirror_host().c_str(), url.c_str(), out);
		fclose(out);
		keep_best(&our_get_s, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
		if (result != 0)
			state.SkipWithError("download failed");
	}
}
BENCHMARK(BM_HttpGetFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainRecvLoop(benchmark::State &state)
{
	// "Connection: close" makes the server end the connection after the reply, which is what lets
	// the recv loop finish without parsing a length.
	const std::string request = "GET http://" + mirror_host() + "/big.dat HTTP/1.1\r\nHost: " + mirror_host() +
				    "\r\nConnection: close\r\n\r\n";
	std::vector<char> block(1024);
	for (auto _ : state) {
		FILE *out = fopen((folder + "plain.dat").c_str(), "wb");
		const auto start = std::chrono::steady_clock::now();
		int s = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(static_cast<uint16_t>(mirror_port));
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
		    send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
			ssize_t n;
			while ((n = recv(s, block.data(), block.size(), 0)) > 0)
				fwrite(block.data(), 1, static_cast<size_t>(n), out);
		}
		close(s);
		fclose(out);
		keep_best(&plain_get_s, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
}
BENCHMARK(BM_PlainRecvLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
	// The last argument, 0, keeps a value already set in the environment.
	setenv("VALDRUNE_HOME", "/tmp", 0);
	// Must come before start_mirror, which puts its files under the folder made here.
	make_files();
	SDL_Init(0);
	SDLNet_Init();
	if (!start_mirror())
		fprintf(stderr, "The mirror did not start\n");
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	// The server is stopped and reaped before the folder it serves from is deleted.
	if (mirror_pid > 0) {
		kill(mirror_pid, SIGKILL);
		waitpid(mirror_pid, nullptr, 0);
	}
	std::string remove = "rm -rf '" + folder + "'";
	if (system(remove.c_str()) != 0)
		fprintf(stderr, "Could not remove %s\n", folder.c_str());
	printf("List pass over %zu files: ours %.0f ms, OpenSSL %.0f ms, ratio %.2f (target <= 1.2)\n", names.size(),
	       our_list_s * 1e3, openssl_list_s * 1e3, openssl_list_s > 0 ? our_list_s / openssl_list_s : 0);
	printf("50 MiB download: ours %.0f ms, plain recv %.0f ms, ratio %.2f (target <= 1.2)\n", our_get_s * 1e3,
	       plain_get_s * 1e3, plain_get_s > 0 ? our_get_s / plain_get_s : 0);
	SDLNet_Quit();
	SDL_Quit();
	return status;
}
