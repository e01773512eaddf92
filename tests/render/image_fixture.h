// Shared by the image and DDS tests: a temporary per-user folder and logging
// for the whole program, a fresh data folder per test that is also the
// working folder (so the data folder is "./"), the log lines
// written during the test, and pictures made with ImageMagick.
#ifndef QV_TESTS_RENDER_IMAGE_FIXTURE_H
#define QV_TESTS_RENDER_IMAGE_FIXTURE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "render/image.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace imagetest
{

inline std::string shell_quoted(const std::string &text)
{
	return "'" + text + "'";
}

typedef std::vector<uint8_t> bytes;

inline bytes to_bytes(const std::string &text)
{
	return bytes(text.begin(), text.end());
}

// width x height pixels of `channels` bytes from a fixed-seed generator;
// smooth when asked (a gradient with a little noise, closer to real
// textures than noise).
inline std::string random_pixels(uint32_t width, uint32_t height, uint32_t channels, uint32_t seed,
	bool smooth = false)
{
	std::mt19937 random(seed);
	std::string out;
	out.reserve(static_cast<size_t>(width) * height * channels);
	for (uint32_t y = 0; y < height; y++) {
		for (uint32_t x = 0; x < width; x++) {
			for (uint32_t c = 0; c < channels; c++) {
				uint32_t v = random() & 0xFF;
				if (smooth)
					v = ((x * 255 / width) * (c + 1) + (y * 255 / height) * (3 - c % 4) + (v & 15)) & 0xFF;
				out += static_cast<char>(v);
			}
		}
	}
	return out;
}

// The pixels of an image as rows of width * 4 bytes.
inline bytes image_pixels(const image_record &image, uint32_t level = 0)
{
	const uint8_t *p = image.data + image.offsets[level];
	return bytes(p, p + image.sizes[level]);
}

// Largest difference of any byte; the sizes must match.
inline int max_difference(const bytes &a, const bytes &b)
{
	EXPECT_EQ(a.size(), b.size());
	int worst = 0;
	for (size_t i = 0; i < a.size() && i < b.size(); i++) {
		int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
		worst = d > worst ? d : worst;
	}
	return worst;
}

class ImageFiles : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
	}

	void SetUp() override
	{
		ASSERT_EQ(0, chdir(data.path().c_str()));
		set_datadir("./");
		log_mark = logged().size();
	}

	void TearDown() override { ASSERT_EQ(0, chdir(QV_BUILD_DIR)); }

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	// What was logged since the test began.
	std::string new_log() const { return logged().substr(log_mark); }

	// Writes name (relative to the data folder) and returns its full path.
	std::string put(const std::string &name, const std::string &content) const
	{
		std::string path = data.file(name);
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		qvtest::write_file(path, content);
		return path;
	}

	// Runs ImageMagick's convert in the data folder.
	static void convert(const std::string &arguments)
	{
		ASSERT_EQ(0, qvtest::run("convert " + arguments + " 2>&1")) << arguments;
	}

	// Writes raw pixels ("rgb" or "rgba" layout) and converts them to `name`,
	// with the options and the coder ("PNG32:", "BMP3:" ...) given.
	void make_image(const std::string &name, uint32_t width, uint32_t height, const std::string &layout,
		const std::string &pixels, const std::string &options = "", const std::string &coder = "") const
	{
		std::string raw = put("raw." + layout, pixels);
		convert("-size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 " + layout + ":" +
			shell_quoted(raw) + " " + options + " " + coder + shell_quoted(data.file(name)));
	}

	// ImageMagick's own decode of the file's first image as RGBA bytes.
	bytes decoded_by_convert(const std::string &name) const
	{
		return to_bytes(qvtest::run_output("convert " + shell_quoted(data.file(name) + "[0]") + " -depth 8 rgba:-"));
	}

	qvtest::TempDir data;
	size_t log_mark = 0;
};

} // namespace imagetest

#endif
