// Damaged and hostile files: every reader must refuse them with a log line
// and a null result, never crash, hang or hand out wrong content.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "io/vfs_fixture.h"

using namespace vfstest;

namespace
{

const unsigned random_seed = 20240611;

class Robustness : public VfsTest
{
protected:
	// Some structure and some noise, so that the compressors do real work.
	static std::string sample_text()
	{
		// The fixed seed gives the same sequence on each call, so a later sample_text() returns
		// identical text; the tests rely on this when they compare content.
		std::mt19937 random(random_seed);
		std::string text;
		for (int i = 0; i < 3000; i++) {
			text += "object " + std::to_string(i) + " pos=" + std::to_string(random() % 1000) + "\n";
			// One raw byte follows every seventh line and may be zero, so the text has to stay in
			// a std::string with its length.
			if (i % 7 == 0)
				text += static_cast<char>(random() % 256);
		}
		return text;
	}

	std::string tool_output(const std::string &tool)
	{
		std::string in = put(data_path, "work/sample.txt", sample_text());
		return qvtest::run_output(tool + " -c " + shell_quoted(in));
	}

	std::string zip_bytes(bool stored)
	{
		std::string path = make_zip(archive_path(stored ? "sample0.zip" : "sample9.zip"),
		                            {{"vfs/member.txt", sample_text()}, {"vfs/other.txt", "other"}}, stored);
		return qvtest::read_file(path);
	}

	// A unique line before each case, so that the case's own messages are
	// never folded into an earlier identical line.
	static size_t mark_case(const std::string &label)
	{
		LOG_INFO("case %s", label.c_str());
		return logged().rfind("case " + label);
	}

	static bool logged_after(size_t mark)
	{
		std::string log = logged();
		// Searching starts after the marker's own line, so errors from earlier cases don't count.
		// A mark of npos finds no newline and gives false.
		size_t line_end = log.find('\n', mark);
		return line_end != std::string::npos && log.find("] Erreur : ", line_end) != std::string::npos;
	}
};

struct Mutation {
	std::string label;
	std::string bytes;
};

// Truncations past `keep` bytes and single-bit flips at or after `keep`,
// from a fixed seed.
std::vector<Mutation> mutations(const std::string &bytes, size_t keep, int flips)
{
	std::vector<Mutation> out;
	// With keep 2 and 3000 bytes the lengths are 3, 8, 30, 1000, 1500, 2995 and 2999. For very
	// short input the subtractions wrap to huge values, which the range test drops.
	for (size_t length : {keep + 1, keep + 6, size_t(30), bytes.size() / 3, bytes.size() / 2, bytes.size() - 5,
	                      bytes.size() - 1})
		if (length > keep && length < bytes.size())
			out.push_back({"cut" + std::to_string(length), bytes.substr(0, length)});
	std::mt19937 random(random_seed);
	for (int i = 0; i < flips; i++) {
		// `keep` has to be below bytes.size(): when they are equal, this modulo divides by zero.
		size_t at = keep + random() % (bytes.size() - keep);
		int bit = random() % 8;
		std::string flipped = bytes;
		flipped[at] ^= static_cast<char>(1 << bit);
		out.push_back({"flip" + std::to_string(at) + "." + std::to_string(bit), flipped});
	}
	return out;
}

// Runs qv_open on another thread: false when it did not return in time
// (the thread is then left behind).
bool open_within(const std::string &name, std::chrono::seconds limit, std::string *result)
{
	// The thread may outlive this call, so it shares ownership of the promise and holds its own
	// copy of the name; it uses nothing from this stack frame.
	auto done = std::make_shared<std::promise<std::string>>();
	std::future<std::string> future = done->get_future();
	std::thread([name, done] {
		init_thread_log("reader");
		done->set_value(open_content(qv_open(name.c_str())));
	}).detach();
	// A future taken from a promise doesn't wait in its destructor, so a hung reader can't hold up
	// this return.
	if (future.wait_for(limit) != std::future_status::ready)
		return false;
	*result = future.get();
	return true;
}

} // namespace

TEST_F(Robustness, ACorruptGzipFileFailsAndReturns)
{
	std::string gz = tool_output("gzip");
	// No byte equals its own complement, so all 64 bytes really change, while the header and the
	// end of the file stay intact.
	for (size_t i = gz.size() / 3; i < gz.size() / 3 + 64; i++)
		gz[i] = static_cast<char>(0xFF - gz[i]);
	put(data_path, "vfs/corrupt.txt.gz", gz);

	std::string result;
	ASSERT_TRUE(open_within("vfs/corrupt.txt", std::chrono::seconds(10), &result)) << "qv_open did not return";
	EXPECT_EQ("<null>", result);
	EXPECT_NE(std::string::npos, logged().find("Can't read file '" + data_path + "vfs/corrupt.txt.gz'"));
}

TEST_F(Robustness, ATruncatedGzipFileFails)
{
	std::string gz = tool_output("gzip");
	put(data_path, "vfs/short.txt.gz", gz.substr(0, gz.size() / 2));
	EXPECT_EQ(nullptr, qv_open("vfs/short.txt"));
	EXPECT_NE(std::string::npos, logged().find("Can't read file '" + data_path + "vfs/short.txt.gz'"));
}

TEST_F(Robustness, ATruncatedXzFileFailsInsteadOfReadingRaw)
{
	std::string xz = tool_output("xz");
	put(data_path, "vfs/short.txt.xz", xz.substr(0, xz.size() - 8));
	// This half file has no .xz suffix but still begins with the magic, so it must be refused as
	// damaged xz and not handed out as raw bytes.
	put(data_path, "vfs/plainname.bin", xz.substr(0, xz.size() / 2));
	EXPECT_EQ(nullptr, qv_open("vfs/short.txt"));
	EXPECT_EQ(nullptr, qv_open("vfs/plainname.bin"));
	EXPECT_NE(std::string::npos, logged().find("Can't decode xz file '" + data_path + "vfs/short.txt.xz'"));
}

TEST_F(Robustness, DamagedCompressedFilesGiveNullOrTheTrueContent)
{
	const std::string original = sample_text();
	// The magic of each format is left alone: without it a file is plain.
	const struct {
		const char *tool;
		size_t magic;
	} formats[] = {{"gzip", 2}, {"xz", XZ_MAGIC_SIZE}};
	int refused = 0;
	for (const auto &format : formats) {
		// Each tool gives at most 7 cuts and 24 flips, 62 cases in all, of which more than 40 must
		// be refused.
		for (const Mutation &m : mutations(tool_output(format.tool), format.magic, 24)) {
			std::string label = std::string(format.tool) + "." + m.label;
			SCOPED_TRACE(label);
			std::string name = "vfs/" + label + ".bin";
			put(data_path, name, m.bytes);
			size_t mark = mark_case(label);
			qv_file *file = qv_open(name.c_str());
			if (file) {
				// A flip can land in a field that doesn't affect the data, so opening is allowed
				// as long as the content is exact.
				EXPECT_EQ(original, content(file));
				qv_close(file);
				continue;
			}
			refused++;
			EXPECT_TRUE(logged_after(mark));
		}
	}
	EXPECT_GT(refused, 40);
}

TEST_F(Robustness, DamagedArchivesGiveNullOrTheTrueContent)
{
	const std::string original = sample_text();
	int refused = 0;
	for (bool stored : {false, true}) {
		// With keep 0 no byte is spared, not even the archive's first ones.
		for (const Mutation &m : mutations(zip_bytes(stored), 0, 40)) {
			std::string label = std::string(stored ? "stored." : "deflated.") + m.label;
			SCOPED_TRACE(label);
			std::string path = put(archives.path() + "/", label + ".zip", m.bytes);
			size_t mark = mark_case(label);
			load_zip_archive(path.c_str());
			qv_file *file = qv_open("vfs/member.txt");
			// Unloading comes before the content is read, so an open file must outlive its
			// archive. It also keeps this archive from answering the next case.
			unload_zip_archive(path.c_str());
			if (file) {
				EXPECT_EQ(original, content(file));
				qv_close(file);
				continue;
			}
			refused++;
			EXPECT_TRUE(logged_after(mark));
		}
	}
	EXPECT_GT(refused, 30);
	EXPECT_EQ(0, get_num_zip_files() > 0 && get_zip_archive(0)->file_name);
}
