// Shared by the texture cache and actor skin tests: a GL window, logging
// into a temporary per-user folder and the cache system for the whole
// program; per test a fresh data folder, an empty archive registry and a
// started texture cache. Pictures are made with ImageMagick; DDS files with
// several levels get their levels from ImageMagick too, under a header of
// the DDS test writer.
#ifndef QV_TESTS_RENDER_TEXTURE_FIXTURE_H
#define QV_TESTS_RENDER_TEXTURE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/cache.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "render/dds_writer.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace texturetest
{

struct rgb {
	uint8_t r, g, b;
};

inline std::string hex(const rgb &c)
{
	char text[16];
	snprintf(text, sizeof(text), "#%02x%02x%02x", c.r, c.g, c.b);
	return text;
}

inline std::string shell_quoted(const std::string &text)
{
	return "'" + text + "'";
}

using qvtest::count_of;

// The pixels of the texture bound to GL_TEXTURE_2D, level 0, as RGBA rows.
inline std::vector<uint8_t> bound_pixels()
{
	GLint width = 0, height = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
	std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	if (!pixels.empty())
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

inline GLint bound_level_value(GLenum name, GLint level = 0)
{
	GLint value = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
	return value;
}

inline GLint bound_parameter(GLenum name)
{
	GLint value = 0;
	glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
	return value;
}

inline GLint current_binding()
{
	GLint id = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
	return id;
}

class TextureTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		init_crc_tables();
		ASSERT_TRUE(qvtest::open_gl_window());
		init_opengl_extensions();
		cache_system_init(16);
	}

	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		set_poor_man(0);
		cur_time = 1;
		last_texture = -1;
		init_texture_cache();
	}

	void TearDown() override
	{
		free_texture_cache();
		clear_zip_archives();
		set_poor_man(0);
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	static int logged_count(const std::string &text) { return count_of(logged(), text); }

	// Full path of a data file, its folders made.
	std::string data_file(const std::string &name) const
	{
		std::string path = data.file(name);
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		return path;
	}

	void convert(const std::string &arguments) const
	{
		ASSERT_EQ(0, qvtest::run("convert " + arguments + " 2>&1")) << arguments;
	}

	// A solid picture; "PNG24:" or "PNG32:" pick the channels, "DDS:" with
	// defines a DDS file.
	void solid(const std::string &name, uint32_t width, uint32_t height, const rgb &colour,
		const std::string &output = "PNG24:", const std::string &options = "") const
	{
		convert("-size " + std::to_string(width) + "x" + std::to_string(height) + " xc:" + shell_quoted(hex(colour)) +
			" " + options + " " + output + shell_quoted(data_file(name)));
	}

	// A picture from raw RGBA bytes, kept with its alpha channel.
	void from_rgba(const std::string &name, uint32_t width, uint32_t height, const std::string &pixels) const
	{
		std::string raw = data_file("raw.rgba");
		qvtest::write_file(raw, pixels);
		convert("-size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgba:" +
			shell_quoted(raw) + " PNG32:" + shell_quoted(data_file(name)));
	}

	// A solid DXT1 or DXT5 DDS with `levels` levels, each encoded by
	// ImageMagick (which writes no levels for sizes that are not powers of
	// two).
	void solid_dxt(const std::string &name, uint32_t width, uint32_t height, uint32_t levels, const rgb &colour,
		const std::string &fourcc = "DXT1") const
	{
		std::string compression = fourcc == "DXT1" ? "dxt1" : "dxt5";
		uint32_t block = fourcc == "DXT1" ? 8 : 16;
		std::string data;
		for (uint32_t i = 0; i < levels; i++) {
			std::string level = "level.dds";
			solid(level, ddstest::extent(width, i), ddstest::extent(height, i), colour, "DDS:",
				(block == 16 ? "-alpha on " : "") + std::string("-define dds:compression=") + compression +
				" -define dds:mipmaps=0");
			std::string bytes = qvtest::read_file(data_file(level));
			ASSERT_EQ(ddstest::block_level_bytes(width, height, i, block) + 128, bytes.size());
			data += bytes.substr(128);
		}
		qvtest::write_file(data_file(name),
			ddstest::dds_file(ddstest::block_spec(fourcc, width, height, levels), data));
	}

	qvtest::TempDir data;
};

} // namespace texturetest

#endif
