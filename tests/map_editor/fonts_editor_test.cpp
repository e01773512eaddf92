// The editor's fonts: glyphs of the bytes, fontes.xml and its widths, the
// measures, and what the drawers send (through the drawing hooks, so no GL
// is needed).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/logging.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

// Everything the hooks received, in call order: x[i] and y[i] are the same vertex, while colors
// gets one entry per colour call and isn't tied to vertices.
struct drawn {
	std::vector<float> x, y;
	std::vector<std::vector<float>> colors;
};

void on_vertex(void *context, float x, float y, float, float, float)
{
	drawn *d = static_cast<drawn *>(context);
	d->x.push_back(x);
	d->y.push_back(y);
}

void on_color(void *context, float r, float g, float b)
{
	static_cast<drawn *>(context)->colors.push_back({r, g, b});
}

// Each test runs inside its own folder, because the font definitions are looked for as
// ./fontes.xml in the current directory.
class EditorFonts : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		// The fonts register their textures (no GL needed for that).
		init_texture_cache();
	}

	void SetUp() override
	{
		ASSERT_NE(nullptr, getcwd(old_, sizeof(old_)));
		ASSERT_EQ(0, chdir(here_.path().c_str()));
		window_width = 800;
	}

	// The hooks go first: hooks_ and drawn_ belong to this fixture, so a pointer left behind would
	// outlive them.
	void TearDown() override
	{
		set_text_draw_hooks(nullptr);
		cleanup_fonts();
		ASSERT_EQ(0, chdir(old_));
	}

	// Loads fonts from a fontes.xml of that text ("" : no file).
	int load(const std::string &xml)
	{
		// An empty text writes nothing but doesn't delete a file from an earlier load either, so a
		// test that loads twice must remove or overwrite it.
		if (!xml.empty())
			qvtest::write_file(here_.file("fontes.xml"), xml);
		return init_fonts();
	}

	void capture()
	{
		hooks_ = {nullptr, nullptr, on_vertex, on_color, &drawn_};
		set_text_draw_hooks(&hooks_);
	}

	// The drawers send four vertices a glyph, so vertex 4 * n opens glyph n.
	int quads() const { return static_cast<int>(drawn_.x.size() / 4); }

	qvtest::TempDir here_;
	char old_[4096];
	drawn drawn_;
	text_draw_hooks hooks_;
};

// Font 0 ends its widths without a separator. Font 3 has neither name nor texture, and combines
// scale 2, spacing 2 and a fixed width of 7.
const char one_font[] =
	"<Fonts><font num=\"0\"><name>Sans</name><texture>sans</texture><widths>10 12 123 4</widths></font>"
	"<font num=\"3\"><adjust>2.0</adjust><spacing>2</spacing><widths fixed=\"7\">5</widths></font></Fonts>";

TEST_F(EditorFonts, GlyphOfEachByte)
{
	// Bytes 32 to 126 lose 32 (65 gives 33) and bytes from 156 lose 64 (200 gives 136), so 126 and
	// 158 share glyph 94. The control bytes and the tested ones from 127 to 155 have no glyph.
	const struct {
		unsigned char byte;
		int glyph;
	} cases[] = {{65, 33}, {200, 136}, {130, -1}, {127, -1}, {155, -1}, {31, -1}, {0, -1},
		     {32, 0},  {126, 94},  {156, 92},  {158, 94},  {255, 191}};
	for (const auto &c : cases)
		EXPECT_EQ(c.glyph, get_font_char(c.byte)) << int(c.byte);
}

TEST_F(EditorFonts, WidthsTextTakesOneOrTwoDigitsBeforeASeparator)
{
	ASSERT_EQ(1, load(one_font));
	EXPECT_STREQ("Sans", fonts[0]->name);
	EXPECT_EQ(10, fonts[0]->widths[0]);
	EXPECT_EQ(12, fonts[0]->widths[1]);
	EXPECT_EQ(12, fonts[0]->widths[2]); // the 3 of 123 is skipped
	// The same 12 as the entry before, for another reason: this one got no value from the text.
	// The second load below adds the separator and gets 4.
	EXPECT_EQ(12, fonts[0]->widths[3]); // the last 4 has no separator after it
	EXPECT_EQ(7, fonts[3]->widths[0]);  // fixed, and the 5 is not taken
	// 191 is the glyph of byte 255, the last one, so the fixed width reaches the whole table.
	EXPECT_EQ(7, fonts[3]->widths[191]);
	EXPECT_STREQ("Fonte 5", fonts[5]->name);
	ASSERT_EQ(1, load("<Fonts><font num=\"0\"><widths>10 12 123 4 </widths></font></Fonts>"));
	EXPECT_EQ(4, fonts[0]->widths[3]);
}

TEST_F(EditorFonts, FontWithoutNumberIsFontZeroAndOthersOutsideAreIgnored)
{
	// Number 20 is one past the last font. The police element has a valid number, but its tag is
	// wrong, so font 1 keeps its default name.
	ASSERT_EQ(1, load("<Fonts><font><name>Zero</name></font><font num=\"20\"><name>Twenty</name></font>"
			  "<font num=\"-1\"><name>Minus</name></font><police num=\"1\"><name>No</name></police></Fonts>"));
	EXPECT_STREQ("Zero", fonts[0]->name);
	EXPECT_STREQ("Fonte 1", fonts[1]->name);
	EXPECT_STREQ("Fonte 19", fonts[19]->name);
}

TEST_F(EditorFonts, BadDefinitionsKeepTheDefaults)
{
	const char *const bad[] = {"", "<Polices><font num=\"0\"><name>X</name></font></Polices>", "not xml at all"};
	for (const char *xml : bad) {
		// Without this a case that writes no file would read the one of the case before it.
		std::remove(here_.file("fontes.xml").c_str());
		// A result of 0 still leaves every font allocated and filled with defaults, so callers can
		// draw and measure.
		EXPECT_EQ(0, load(xml)) << xml;
		for (int f = 0; f < FONTS_COUNT; f++) {
			ASSERT_NE(nullptr, fonts[f]);
			EXPECT_EQ(-1, fonts[f]->handle);
			EXPECT_EQ(FONT_DEFAULT_WIDTH, fonts[f]->widths[100]);
			EXPECT_FLOAT_EQ(1.0f, fonts[f]->scale);
		}
		EXPECT_STREQ("Fonte 0", fonts[0]->name);
		EXPECT_EQ(12, get_char_width('A'));
		cleanup_fonts();
	}
	const std::string log = qvtest::take_main_log();
	// The literal is split after \xe9 because the f that follows is a hex digit and would be read
	// as part of the escape.
	EXPECT_NE(std::string::npos, log.find("Impossible de lire le fichier de d\xe9" "finition des fontes ./fontes.xml"));
	EXPECT_NE(std::string::npos, log.find("Fichier XML non valide \"Polices\" (\"Fonts\" attendu)."));
}

TEST_F(EditorFonts, MeasuresUseScaleAndSpacing)
{
	ASSERT_EQ(1, load(one_font));
	// No texture for font 3 (none named): the current font stays 0.
	EXPECT_EQ(0, set_font(3));
	// A handle other than -1 is enough for set_font to accept the font; nothing is drawn here, so
	// no real texture is needed.
	fonts[3]->handle = 5;
	EXPECT_EQ(3, set_font(3));
	EXPECT_EQ(7 * 2 + 2, get_char_width('A'));
	EXPECT_EQ(0, get_char_width(130));
	EXPECT_EQ(0, get_font_width(-1));
	const unsigned char ab[] = "AB";
	// Each glyph advances 16, but the spacing after the last one isn't counted: 32 - 2 = 30.
	EXPECT_EQ(2 * 16 - 2, get_nstring_width(ab, 2));
	EXPECT_EQ(0, set_font(0));
	EXPECT_EQ(0, set_font(20));
	EXPECT_EQ(0, set_font(-1));
}

TEST_F(EditorFonts, GlyphQuadAndAdvanceAtTheNormalSize)
{
	load("");
	capture();
	const unsigned char text[] = "AA";
	// The result is the number of lines, not of glyphs.
	EXPECT_EQ(1, draw_string(100, 50, text, 1));
	ASSERT_EQ(2, quads());
	// floor(11 x 1.409) = 15 wide, floor(18 x 1.079) + 1 = 20 high, centred on
	// the advance of 11: two pixels to the left.
	EXPECT_FLOAT_EQ(98.0f, drawn_.x[0]);
	EXPECT_FLOAT_EQ(50.0f, drawn_.y[0]);
	EXPECT_FLOAT_EQ(70.0f, drawn_.y[1]);
	// Vertex 2 is on the right edge, 98 + 15. The next glyph starts at 98 + 11 = 109, so
	// neighbouring quads overlap by four pixels.
	EXPECT_FLOAT_EQ(113.0f, drawn_.x[2]);
	EXPECT_FLOAT_EQ(109.0f, drawn_.x[4]);
}

TEST_F(EditorFonts, ColourCodeSetsTheColourAndDrawsNothing)
{
	load("");
	capture();
	// Byte 0x82 is 130, which has no glyph. The literal is split because A is a hex digit too.
	const unsigned char text[] = "\x82" "A";
	draw_string(0, 0, text, 1);
	EXPECT_EQ(1, quads());
	ASSERT_FALSE(drawn_.colors.empty());
	EXPECT_FLOAT_EQ(201 / 255.0f, drawn_.colors[0][0]);
	EXPECT_FLOAT_EQ(254 / 255.0f, drawn_.colors[0][1]);
	EXPECT_FLOAT_EQ(203 / 255.0f, drawn_.colors[0][2]);
}

TEST_F(EditorFonts, CutLineIsMarkedOnlyWhenSomethingVisibleWasCut)
{
	load("");
	capture();
	// 11 pixels a glyph in 50: four fit (the fifth would reach 55).
	const struct {
		// The fifth quad is the mark. Spaces beyond the cut don't call for one, but a B after them
		// does.
		const char *text;
		int quads;
	} cases[] = {{"AAAAAAAA", 5}, {"AAAA     ", 4}, {"AAAA    B", 5}, {"AAA", 3}};
	for (const auto &c : cases) {
		// Assigning empties the record in place, so the context pointer held by the hooks stays
		// valid.
		drawn_ = drawn();
		EXPECT_EQ(1, draw_string_width(0, 0, reinterpret_cast<const unsigned char *>(c.text), 50, 1)) << c.text;
		EXPECT_EQ(c.quads, quads()) << c.text;
	}
}

TEST_F(EditorFonts, LineBreaksStartNewLinesUpToTheMaximum)
{
	load("");
	capture();
	const unsigned char text[] = "A\nB\nC";
	EXPECT_EQ(2, draw_string(0, 0, text, 2));
	ASSERT_EQ(3, quads()); // A, B and the mark for the cut C
	// Vertex 4 opens the B, one line height of 18 below the A.
	EXPECT_FLOAT_EQ(18.0f, drawn_.y[4]);
	// With room to spare the result is the three lines of the text, not the maximum of five.
	EXPECT_EQ(3, draw_string(0, 0, text, 5));
}

} // namespace
