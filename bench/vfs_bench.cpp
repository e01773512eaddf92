// Whole-file opens through the file system against the same work done
// directly with the libraries (zlib's gzread loop, liblzma's lzma_code loop,
// minizip's unzReadCurrentFile loop), and lookups in a 10 000-member archive
// index. The fixtures are made at start in a temporary folder and removed at
// the end; the per-user folder is pointed there too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "bench_main.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"

namespace
{

const size_t mib = 1 << 20;
const int sizes_mib[] = {1, 10, 100};
const int index_members = 10000;
// How many bytes the gzread and lzma loops ask room for at a time, 256 KiB.
const size_t read_step = 262144;

std::string work_dir;
std::string data_dir;
std::string archive_path;
std::string index_archive_path;

// Text of words in a fixed pseudo-random order: compresses about 3:1.
std::string make_content(size_t size)
{
	// The literal with the \xe9 bytes is split because a hex escape takes every hex digit that
	// follows: joined, the last one would be read as \xe9e.
	static const char *const words[] = {"actor ", "mesh ", "texture ", "map ", "tile ", "0.125 ", "17 ",
	                                    ("\xe9p\xe9" "e "), "quest ", "<item id=\"", "\"/>\n", "-42.5 ", "ZZ ",
	                                    "particle ", "sound ", "x=", "y=", "\n"};
	std::string out;
	// The loop can overshoot by the last word and letter; the extra 16 bytes keep that from
	// forcing a reallocation.
	out.reserve(size + 16);
	uint32_t state = 2463534242u;
	while (out.size() < size) {
		// A xorshift generator: from a start other than 0 it never reaches 0, where it would
		// stick. The fixed start makes the content the same in every run.
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		out += words[state % (sizeof(words) / sizeof(words[0]))];
		if (state % 11 == 0)
			out += static_cast<char>('a' + state % 26);
	}
	// Cuts the overshoot, since seconds_of compares loaded sizes exactly.
	out.resize(size);
	return out;
}

void write_bytes(const std::string &path, const std::string &bytes)
{
	FILE *f = fopen(path.c_str(), "wb");
	// fclose is checked too, because buffered bytes may reach the disk, and fail, only there.
	if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
		fprintf(stderr, "cannot write %s\n", path.c_str());
		exit(1);
	}
}

void write_gz(const std::string &path, const std::string &bytes)
{
	gzFile gz = gzopen(path.c_str(), "wb6");
	if (!gz || gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())) != static_cast<int>(bytes.size())
	    || gzclose(gz) != Z_OK) {
		fprintf(stderr, "cannot write %s\n", path.c_str());
		exit(1);
	}
}

// Compresses in one go on all cores, as the 100 MiB fixture would take long on one, then writes
// the result through write_bytes.
void write_xz(const std::string &path, const std::string &bytes)
{
	lzma_mt mt = {};
	mt.threads = std::thread::hardware_concurrency();
	mt.preset = 6;
	mt.check = LZMA_CHECK_CRC64;
	lzma_stream stream = LZMA_STREAM_INIT;
	if (lzma_stream_encoder_mt(&stream, &mt) != LZMA_OK)
		exit(1);
	// Half as much again plus 64 KiB leaves ample room for this compressible text, so the loop
	// below need not supply more output. Should it fill up, lzma_code stops with something other
	// than LZMA_STREAM_END and the program exits.
	std::string out(bytes.size() + bytes.size() / 2 + 65536, '\0');
	stream.next_in = reinterpret_cast<const uint8_t *>(bytes.data());
	stream.avail_in = bytes.size();
	stream.next_out = reinterpret_cast<uint8_t *>(&out[0]);
	stream.avail_out = out.size();
	lzma_ret ret;
	while ((ret = lzma_code(&stream, LZMA_FINISH)) == LZMA_OK) {
	}
	if (ret != LZMA_STREAM_END)
		exit(1);
	out.resize(stream.total_out);
	lzma_end(&stream);
	write_bytes(path, out);
}

void add_member(zipFile zip, const std::string &name, const std::string &bytes)
{
	zip_fileinfo info = {};
	if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1) != ZIP_OK
	    || zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK
	    || zipCloseFileInZip(zip) != ZIP_OK)
		exit(1);
}

std::string plain_name(int size) { return "bench/plain" + std::to_string(size) + ".bin"; }
std::string gz_name(int size) { return "bench/gz" + std::to_string(size) + ".bin"; }
std::string xz_name(int size) { return "bench/xz" + std::to_string(size) + ".bin"; }
std::string zip_member(int size) { return "bench/zip" + std::to_string(size) + ".bin"; }
// Spreads the members over 97 folders: member 100 becomes "index/dir3/member100.txt".
std::string index_member(int i) { return "index/dir" + std::to_string(i % 97) + "/member" + std::to_string(i) + ".txt"; }

// Makes the folder, the files and the archives, then loads the archives into the file system. Any
// failure caught here ends the program, since no benchmark could run without its fixtures.
void make_fixtures()
{
	char tmpl[] = "/tmp/vfs_bench_XXXXXX";
	if (!mkdtemp(tmpl))
		exit(1);
	work_dir = tmpl;
	// The 1 replaces a value already set, so that a user's own folder is not used.
	setenv("VALDRUNE_HOME", (work_dir + "/home").c_str(), 1);
	data_dir = work_dir + "/data/";
	if (system(("mkdir -p '" + data_dir + "bench' '" + work_dir + "/home'").c_str()) != 0)
		exit(1);
	set_datadir(data_dir.c_str());

	archive_path = work_dir + "/members.zip";
	zipFile zip = zipOpen64(archive_path.c_str(), APPEND_STATUS_CREATE);
	// The same content is stored four ways, plain, gz, xz and as a zip member, so the results for
	// one size differ by format and not by data.
	for (int size : sizes_mib) {
		std::string content = make_content(size * mib);
		write_bytes(data_dir + plain_name(size), content);
		write_gz(data_dir + gz_name(size) + ".gz", content);
		write_xz(data_dir + xz_name(size) + ".xz", content);
		add_member(zip, zip_member(size), content);
	}
	// Closing writes the archive's central directory, so it has to happen before load_zip_archive
	// reads the file.
	zipClose(zip, nullptr);

	index_archive_path = work_dir + "/index.zip";
	zip = zipOpen64(index_archive_path.c_str(), APPEND_STATUS_CREATE);
	for (int i = 0; i < index_members; i++)
		add_member(zip, index_member(i), "m");
	zipClose(zip, nullptr);

	init_crc_tables();
	init_zip_archives();
	load_zip_archive(archive_path.c_str());
	// Loaded last on purpose: BM_index_lookup takes the archive with the highest number as the
	// index one.
	load_zip_archive(index_archive_path.c_str());
}

void remove_fixtures()
{
	// The archives are let go before their files are deleted.
	clear_zip_archives();
	if (system(("rm -rf '" + work_dir + "'").c_str()) != 0)
		fprintf(stderr, "cannot remove %s\n", work_dir.c_str());
}

// The direct loops keep the whole content in memory, growing the buffer
// geometrically, as a caller of the library would.
struct Grown {
	unsigned char *bytes = nullptr;
	size_t size = 0;
	size_t capacity = 0;
	~Grown() { free(bytes); }
	// Returns a place for at least want more bytes after the content, without counting them; the
	// caller adds what it really wrote to size. With steps of 262144, the first call allocates
	// that much, and once it is full the next doubles it to 524288. Growing may move the block, so
	// earlier pointers must not be kept.
	unsigned char *room(size_t want)
	{
		if (size + want > capacity) {
			capacity = capacity ? capacity * 2 : want;
			while (capacity < size + want)
				capacity *= 2;
			bytes = static_cast<unsigned char *>(realloc(bytes, capacity));
		}
		return bytes + size;
	}
};

// gzread passes a file without a gzip header through unchanged, which is why direct_plain can use
// this loop as well. The loop ends at 0 for the end of the file or a negative value for an error;
// an error then shows up as a wrong size.
size_t direct_gzread(const std::string &path)
{
	gzFile gz = gzopen(path.c_str(), "rb");
	Grown out;
	int n;
	while ((n = gzread(gz, out.room(read_step), read_step)) > 0)
		out.size += n;
	gzclose(gz);
	return out.size;
}

size_t direct_lzma(const std::string &path)
{
	FILE *f = fopen(path.c_str(), "rb");
	fseek(f, 0, SEEK_END);
	size_t packed_size = ftell(f);
	fseek(f, 0, SEEK_SET);
	std::vector<uint8_t> packed(packed_size);
	if (fread(packed.data(), 1, packed_size, f) != packed_size)
		exit(1);
	fclose(f);

	lzma_stream stream = LZMA_STREAM_INIT;
	// UINT64_MAX sets no memory limit. With LZMA_CONCATENATED the decoder reports the end only
	// when told that no more input follows, hence LZMA_FINISH below.
	if (lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK)
		exit(1);
	stream.next_in = packed.data();
	stream.avail_in = packed_size;
	Grown out;
	lzma_ret ret = LZMA_OK;
	while (ret == LZMA_OK) {
		stream.next_out = out.room(read_step);
		// Offers all the free capacity, which after a doubling can be much more than read_step.
		stream.avail_out = out.capacity - out.size;
		size_t before = stream.total_out;
		ret = lzma_code(&stream, LZMA_FINISH);
		// The growth of total_out is what this call wrote; size must be raised before the next
		// room(), or the new bytes would be overwritten.
		out.size += stream.total_out - before;
	}
	lzma_end(&stream);
	return out.size;
}

// Global because a Loader takes nothing but a size; BM_zip opens it before the runs and closes it
// after them.
unzFile direct_archive;

size_t direct_unzip(const std::string &member)
{
	unz_file_info64 info;
	// The 1 asks for a case-sensitive match of the name.
	if (unzLocateFile(direct_archive, member.c_str(), 1) != UNZ_OK
	    || unzGetCurrentFileInfo64(direct_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
	    || unzOpenCurrentFile(direct_archive) != UNZ_OK)
		exit(1);
	// The archive records the unpacked size, so this loop allocates once and does not need Grown.
	std::vector<unsigned char> out(info.uncompressed_size);
	size_t done = 0;
	int n;
	while (done < out.size() && (n = unzReadCurrentFile(direct_archive, out.data() + done, out.size() - done)) > 0)
		done += n;
	unzCloseCurrentFile(direct_archive);
	return done;
}

typedef size_t (*Loader)(int size);

// Opens, asks the size and closes, with no separate read: the open itself is the work being
// compared.
size_t vfs_load(const std::string &name)
{
	qv_file *file = qv_open(name.c_str());
	size_t size = static_cast<size_t>(qv_get_size(file));
	qv_close(file);
	return size;
}

size_t vfs_plain(int size) { return vfs_load(plain_name(size)); }
size_t vfs_gz(int size) { return vfs_load(gz_name(size)); }
size_t vfs_xz(int size) { return vfs_load(xz_name(size)); }
size_t vfs_zip(int size) { return vfs_load(zip_member(size)); }
size_t direct_plain(int size) { return direct_gzread(data_dir + plain_name(size)); }
size_t direct_gz(int size) { return direct_gzread(data_dir + gz_name(size) + ".gz"); }
size_t direct_xz(int size) { return direct_lzma(data_dir + xz_name(size) + ".xz"); }
size_t direct_zip(int size) { return direct_unzip(zip_member(size)); }

// Times one load and checks its size. The load stands left of the &&, so it still runs after an
// earlier mismatch, and a single wrong size keeps *right false for good.
double seconds_of(Loader load, int size, bool *right)
{
	auto start = std::chrono::steady_clock::now();
	*right = load(size) == size * mib && *right;
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration opens the file both ways, in alternating order, so that
// both see the same machine load and allocator state; the time measured is
// the file system's. Plain reads depend mostly on whether glibc hands out
// fresh pages (its mmap threshold moves with every large free), hence the
// repetitions and their median.
void compare(benchmark::State &state, Loader vfs, Loader direct)
{
	int size = static_cast<int>(state.range(0));
	double vfs_seconds = 0, direct_seconds = 0;
	bool right = true;
	int64_t round = 0;
	for (auto _ : state) {
		double v, d;
		if (round++ % 2 == 0) {
			v = seconds_of(vfs, size, &right);
			d = seconds_of(direct, size, &right);
		} else {
			d = seconds_of(direct, size, &right);
			v = seconds_of(vfs, size, &right);
		}
		vfs_seconds += v;
		direct_seconds += d;
		// Reports only the file system's share; without manual time the direct load in the same
		// iteration would be counted too.
		state.SetIterationTime(v);
	}
	if (!right)
		state.SkipWithError("wrong size");
	state.counters["direct_ms"] = 1000 * direct_seconds / state.iterations();
	// Direct over file system, so higher is better: 90 ms direct against 100 ms through the file
	// system gives 0.9, just on the target.
	state.counters["ratio"] = direct_seconds / vfs_seconds;
	state.SetBytesProcessed(state.iterations() * size * mib);
}

void BM_plain(benchmark::State &state) { compare(state, vfs_plain, direct_plain); }
void BM_gz(benchmark::State &state) { compare(state, vfs_gz, direct_gz); }
void BM_xz(benchmark::State &state) { compare(state, vfs_xz, direct_xz); }

void BM_zip(benchmark::State &state)
{
	// Opened outside the timed loop, so reading the archive's directory is not charged to the
	// direct side; the file system loaded its own index in make_fixtures.
	direct_archive = unzOpen64(archive_path.c_str());
	compare(state, vfs_zip, direct_zip);
	unzClose(direct_archive);
}

// 7919 shares no factor with 10000, so each member comes up exactly once, in scattered order: 0,
// 7919, 5838 and so on. Neighbouring lookups thus land far apart in the index.
std::vector<std::string> lookup_names()
{
	std::vector<std::string> names;
	for (int i = 0; i < index_members; i++)
		names.push_back(index_member((i * 7919) % index_members));
	return names;
}

// The key, the slot's lock and the binary search, as the search runs them.
void BM_index_lookup(benchmark::State &state)
{
	std::vector<std::string> names = lookup_names();
	// The index archive, as make_fixtures loads it last.
	zip_archive *archive = get_zip_archive(get_num_zip_files() - 1);
	size_t i = 0, found = 0;
	for (auto _ : state) {
		zip_entry key;
		char buffer[ZIP_KEY_SIZE];
		init_key(names[i++ % names.size()].c_str(), &key, buffer);
		CHECKED_LOCK(archive->lock);
		found += find_zip_entry(archive, &key) != nullptr;
		CHECKED_UNLOCK(archive->lock);
	}
	// Every name looked up is in the archive, so anything less than one hit per iteration is an
	// error.
	if (found != static_cast<size_t>(state.iterations()))
		state.SkipWithError("member not found");
}

// The whole existence test: the updates folder's three probes, then the
// archives.
void BM_exists_in_archive(benchmark::State &state)
{
	std::vector<std::string> names = lookup_names();
	size_t i = 0, found = 0;
	for (auto _ : state)
		found += qv_file_exists(names[i++ % names.size()].c_str());
	if (found != static_cast<size_t>(state.iterations()))
		state.SkipWithError("member not found");
}

// UseManualTime makes the library use the times that compare() sets. Of the five repetitions only
// the aggregates are shown, and RatioReporter picks the median from them.
BENCHMARK(BM_plain)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_gz)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_xz)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_zip)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_index_lookup);
BENCHMARK(BM_exists_in_archive);

// Keeps every run's ratio (the median when repeated) for the summary
// printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	// Prints as usual, then picks out the ratios. Runs without that counter, such as the two
	// lookups, are passed over.
	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run &run : runs) {
			auto ratio = run.counters.find("ratio");
			if (ratio == run.counters.end())
				continue;
			// An unrepeated run is taken as it is. For repeated ones only the median counts, so
			// the mean and deviation lines do not add entries of their own.
			if ((run.run_type == Run::RT_Iteration && run.repetitions <= 1)
			    || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
				ratios.push_back({run.run_name.function_name + "/" + run.run_name.args, ratio->second.value});
		}
	}

	void print_ratios() const
	{
		printf("\nspeed of the file system / direct library loop (target >= 0.90)\n");
		for (const auto &r : ratios)
			printf("  %-12s %.3f%s\n", r.first.c_str(), r.second, r.second < 0.9 ? "  BELOW TARGET" : "");
	}

private:
	std::vector<std::pair<std::string, double>> ratios;
};

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	// Has to precede the runs, which read the fixture files and the loaded archives.
	make_fixtures();
	RatioReporter reporter;
	const int status = bench_main::run_specified(&reporter);
	reporter.print_ratios();
	// Comes after the last run, since it clears the archives and deletes the files that the
	// benchmarks use.
	remove_fixtures();
	benchmark::Shutdown();
	return status;
}
