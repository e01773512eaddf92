// Shared by the font tests: fonts installed by hand with uniform widths, a
// data folder with a definition file of the test's own read through the
// file system, and a recorder of the drawers' quads and colours.
#ifndef QV_TESTS_RENDER_FONT_FIXTURE_H
#define QV_TESTS_RENDER_FONT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/asc.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "render/font.h"
#include "support/test_support.h"

namespace fonttest
{

inline const unsigned char *bytes(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

// Font `slot` with every width `width`, made current when it has a handle.
inline font_info *install_font(int slot, int width, int spacing = 0, float scale = 1.0f, int baseline = 0,
			       int handle = 1)
{
	init_char_uv();
	if (!fonts[slot])
		fonts[slot] = static_cast<font_info *>(calloc(1, sizeof(font_info)));
	font_info *font = fonts[slot];
	for (int &w : font->widths)
		w = width;
	font->spacing = spacing;
	font->scale = scale;
	font->baseline = baseline;
	font->handle = handle;
	safe_snprintf(font->name, sizeof(font->name), "Test %d", slot);
	set_font(slot);
	return font;
}

// The file system as the client starts it, for the whole program.
inline void start_file_system()
{
	static bool started = false;
	if (started)
		return;
	qvtest::use_temporary_home();
	init_crc_tables();
	init_zip_archives();
	xml_register_qv_input_callbacks();
	started = true;
}

// A data folder of its own, holding "fontes.xml" with the given content
// (none when null); XML reads go through the file system as in the client.
class DefinitionFolder
{
public:
	explicit DefinitionFolder(const char *xml)
	{
		start_file_system();
		path_ = data_.path() + "/";
		set_datadir(path_.c_str());
		if (xml)
			qvtest::write_file(path_ + "fontes.xml", xml);
	}
	explicit DefinitionFolder(const std::string &xml) : DefinitionFolder(xml.c_str()) {}

private:
	qvtest::TempDir data_;
	std::string path_;
};

// One definition file of a single font element.
inline std::string definition(const std::string &font_body, int num = 0)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fonts><font num=\"" + std::to_string(num) + "\">" +
	       font_body + "</font></Fonts>\n";
}

struct vertex {
	float x, y, z, u, v;
};

struct quad {
	vertex corners[4];
	float r, g, b; // colour in force when the quad began
};

// Collects what the drawers send instead of calling the GL.
class Recorder
{
public:
	Recorder()
	{
		hooks_.begin_quads = [](void *self) { static_cast<Recorder *>(self)->batches_begun++; };
		hooks_.end_quads = [](void *self) { static_cast<Recorder *>(self)->batches_ended++; };
		hooks_.vertex = [](void *self, float x, float y, float z, float u, float v) {
			static_cast<Recorder *>(self)->add_vertex({x, y, z, u, v});
		};
		hooks_.color = [](void *self, float r, float g, float b) {
			Recorder *recorder = static_cast<Recorder *>(self);
			recorder->r = r;
			recorder->g = g;
			recorder->b = b;
			recorder->colors.push_back({r, g, b});
		};
		hooks_.context = this;
		set_text_draw_hooks(&hooks_);
	}
	~Recorder() { set_text_draw_hooks(NULL); }
	Recorder(const Recorder &) = delete;
	Recorder &operator=(const Recorder &) = delete;

	// The glyph index a quad was cut from (by its top-left texture corner).
	static int glyph_of(const quad &q)
	{
		for (int g = 0; g < FONT_GLYPHS; g++) {
			if (font_char_uv[g]->u_start == q.corners[0].u && font_char_uv[g]->v_start == q.corners[0].v)
				return g;
		}
		return -1;
	}
	std::vector<int> glyphs() const
	{
		std::vector<int> result;
		for (const quad &q : quads)
			result.push_back(glyph_of(q));
		return result;
	}
	// Left edges of the quads.
	std::vector<float> lefts() const
	{
		std::vector<float> result;
		for (const quad &q : quads)
			result.push_back(q.corners[0].x);
		return result;
	}
	std::vector<float> tops() const
	{
		std::vector<float> result;
		for (const quad &q : quads)
			result.push_back(q.corners[0].y);
		return result;
	}

	std::vector<quad> quads;
	std::vector<std::vector<float>> colors;
	int batches_begun = 0;
	int batches_ended = 0;
	float r = -1.0f, g = -1.0f, b = -1.0f;

private:
	void add_vertex(const vertex &v)
	{
		pending_.push_back(v);
		if (pending_.size() < 4)
			return;
		quads.push_back({{pending_[0], pending_[1], pending_[2], pending_[3]}, r, g, b});
		pending_.clear();
	}

	text_draw_hooks hooks_;
	std::vector<vertex> pending_;
};

} // namespace fonttest

#endif
