// Named colours: the file's colours over the built-in ones, the entries a
// file may not add, the root element rules, and the colour set for drawing
// (read back from OpenGL under Xvfb).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "gui/gui_fixture.h"
#include "gui/named_colours.h"
#include "support/gl_window.h"

namespace
{

using QVGL_Colour::Colour;
using QVGL_Colour::Colour_Container;

class NamedColoursTest : public guitest::DataFileTest
{
protected:
	// A container filled as start-up fills the program's one.
	void load(Colour_Container *container, const std::string *file)
	{
		// With NULL nothing is written, and load_xml runs without a file.
		if (file)
			put_data("named_colours.xml", *file);
		// The file has to be read before the defaults. A name that is already defined is not
		// replaced, so the defaults only fill the gaps. In the other order no file could change a
		// built-in colour.
		container->load_xml();
		container->add_defaults();
	}

	static Colour colour_of(const Colour_Container &container, const char *name)
	{
		// An unknown name gives index 0, whose entry is opaque black, so a misspelt name shows up
		// as black and not as an error.
		return container.colour(container.get_index(name));
	}

	static std::string document(const std::string &entries, const char *root = "named_colours")
	{
		// The entries go in as they are, without escaping, so a test can pass any markup it needs.
		return std::string("<?xml version=\"1.0\"?>\n<") + root + ">" + entries + "</" + root + ">\n";
	}
};

void expect_colour(const Colour &c, float r, float g, float b, float a, const std::string &what)
{
	EXPECT_FLOAT_EQ(r, c.r) << what;
	EXPECT_FLOAT_EQ(g, c.g) << what;
	EXPECT_FLOAT_EQ(b, c.b) << what;
	EXPECT_FLOAT_EQ(a, c.a) << what;
}

TEST_F(NamedColoursTest, WithoutAFileTheBuiltInColoursApply)
{
	Colour_Container colours;
	load(&colours, NULL);
	expect_colour(colour_of(colours, "minimap.npc"), 0, 0, 1, 1, "npc");
	expect_colour(colour_of(colours, "minimap.buddy"), 0, 0.9f, 1, 1, "buddy");
	expect_colour(colour_of(colours, "global.mouseselected"), 0.4f, 0.8f, 1, 1, "selected");
	// 0 is the answer for an unknown name, which is why the tests below compare an index with 0 to
	// see whether an entry was added.
	EXPECT_EQ(0, colours.get_index("minimap.nobody"));
	expect_colour(colour_of(colours, "minimap.nobody"), 0, 0, 0, 1, "undefined gives opaque black");
	EXPECT_EQ("", errors_here());
}

TEST_F(NamedColoursTest, TheFileWinsAndItsFirstEntryOfANameCounts)
{
	Colour_Container colours;
	// The second minimap.npc is black, so a later entry that won would be noticed. The upper-case
	// COLOUR shows that the element name is matched without case.
	std::string file = document("<colour name=\"minimap.npc\" r=\"1\" g=\"0.5\" b=\"0\"/>"
				    "<colour name=\"minimap.npc\" r=\"0\" g=\"0\" b=\"0\"/>"
				    "<COLOUR name=\"ui.bright\" r=\"2.5\" g=\"300\" b=\"1\" a=\"0.25\"/>");
	load(&colours, &file);
	expect_colour(colour_of(colours, "minimap.npc"), 1, 0.5f, 0, 1, "file over built-in, first entry");
	expect_colour(colour_of(colours, "ui.bright"), 2.5f, 300, 1, 0.25f, "channels above 1 kept as given");
	expect_colour(colour_of(colours, "minimap.pkable"), 1, 0, 0, 1, "built-in where the file is silent");
}

TEST_F(NamedColoursTest, EntriesWithAMissingNegativeOrNonNumericChannelAreSkippedSilently)
{
	struct row {
		const char *attributes;
		bool added;
	} rows[] = {
		{"r=\"0.1\" g=\"0.2\" b=\"0.3\"", true}, // no "a": opaque
		{"r=\"0.1\" g=\"0.2\"", false},
		{"r=\"0.1\" g=\"-0.2\" b=\"0.3\"", false},
		{"r=\"0.1\" g=\"0.2\" b=\"0.3\" a=\"-1\"", false},
		{"r=\"0.1\" g=\"vert\" b=\"0.3\"", false},
		{"r=\"0.1\" g=\"0.2\" b=\"nan\"", false},
		{"r=\"0.5xyz\" g=\"0.2\" b=\"0.3\"", true}, // a leading number counts
	};
	for (const row &r : rows) {
		// Each row needs a new container. All rows use the same name, so an entry added by the
		// first row would still be found for the later ones and hide that they were skipped.
		Colour_Container colours;
		std::string file = document(std::string("<colour name=\"test.entry\" ") + r.attributes + "/>");
		load(&colours, &file);
		EXPECT_EQ(r.added, colours.get_index("test.entry") != 0) << r.attributes;
		if (r.added) {
			EXPECT_FLOAT_EQ(1.0f, colour_of(colours, "test.entry").a) << r.attributes;
		}
	}
	// The table only checks that the entry exists. This one checks the number that was read:
	// "0.5xyz" counts as 0.5.
	Colour_Container colours;
	std::string file = document("<colour name=\"x\" r=\"0.5xyz\" g=\"0.2\" b=\"0.3\"/>");
	load(&colours, &file);
	EXPECT_FLOAT_EQ(0.5f, colour_of(colours, "x").r);
	EXPECT_EQ("", errors_here());
}

TEST_F(NamedColoursTest, TheRootIsMatchedWithoutCaseAndAWrongOneIsLogged)
{
	Colour_Container upper;
	std::string file = document("<colour name=\"minimap.mine\" r=\"1\" g=\"1\" b=\"1\"/>", "NAMED_COLOURS");
	load(&upper, &file);
	expect_colour(colour_of(upper, "minimap.mine"), 1, 1, 1, 1, "upper-case root");
	EXPECT_EQ("", errors_here());

	Colour_Container wrong;
	// minimap.mine is also a built-in name, and the file gives it white. The result therefore
	// tells whether the entries under the wrong root were used.
	file = document("<colour name=\"minimap.mine\" r=\"1\" g=\"1\" b=\"1\"/>", "colours");
	load(&wrong, &file);
	expect_colour(colour_of(wrong, "minimap.mine"), 0.15f, 0.65f, 0.45f, 1, "built-in stays");
	EXPECT_NE(std::string::npos,
		  errors_here().find("void QVGL_Colour::Colour_Container::load_xml() : no named_colours element"));
}

TEST_F(NamedColoursTest, ABrokenFileIsLoggedAndTheBuiltInColoursStay)
{
	Colour_Container colours;
	// The text ends in the middle of an attribute, so it is not well-formed XML and the parser has
	// to refuse it.
	std::string file = "<named_colours><colour name=";
	load(&colours, &file);
	EXPECT_NE(std::string::npos, errors_here().find(" : Can't open file [named_colours.xml]"));
	expect_colour(colour_of(colours, "minimap.npc"), 0, 0, 1, 1, "npc");
}

TEST_F(NamedColoursTest, AddingNullAgainGivesItANewEntry)
{
	Colour_Container colours;
	// A new container already has its black entry 0. The added "null" becomes entry 1 and leaves
	// entry 0 alone, so index 0 can go on standing for names that are not found.
	colours.add("null", 1, 1, 1, 1);
	EXPECT_EQ(1, colours.get_index("null"));
	expect_colour(colours.colour(0), 0, 0, 0, 1, "entry 0 stays black");
	EXPECT_EQ(0, colours.get_index("not.there"));
}

// The program's container through the plain functions, drawn with.
TEST_F(NamedColoursTest, UseNamedColourSetsTheCurrentGlColour)
{
	// glColor4f and glGetFloatv need a current OpenGL context, so the test stops here without a
	// window.
	ASSERT_TRUE(qvtest::open_gl_window());
	// The file has to be in place before init_named_colours, which fills the program's own
	// container from it.
	put_data("named_colours.xml", document("<colour name=\"minimap.npc\" r=\"1\" g=\"0.5\" b=\"0\" a=\"0.75\"/>"));
	init_named_colours();

	struct row {
		const char *name;
		float rgba[4];
	} rows[] = {
		{"minimap.npc", {1, 0.5f, 0, 0.75f}},
		{"minimap.yourself", {0, 1, 0, 1}},
		{"no.such.colour", {0, 0, 0, 1}},
	};
	for (const row &r : rows) {
		// This grey matches no expected colour. Without it, a call that set nothing could pass on
		// the colour left by the row before.
		glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
		use_named_colour(r.name);
		float current[4];
		glGetFloatv(GL_CURRENT_COLOR, current);
		for (int i = 0; i < 4; i++)
			EXPECT_NEAR(r.rgba[i], current[i], 1e-6) << r.name << " channel " << i;
		float rgba[4];
		get_named_colour_rgba(r.name, rgba);
		for (int i = 0; i < 4; i++)
			EXPECT_FLOAT_EQ(r.rgba[i], rgba[i]) << r.name << " channel " << i;
	}
	float rgb[3];
	get_named_colour_rgb("minimap.npc", rgb);
	EXPECT_FLOAT_EQ(0.5f, rgb[1]);

	// The file gave this name a red of 1, so a replacement would show as 0.
	add_named_colour("minimap.npc", 0, 0, 0, 1);
	get_named_colour_rgb("minimap.npc", rgb);
	EXPECT_FLOAT_EQ(1.0f, rgb[0]) << "a defined name is never replaced";

	// The grey again makes sure that the black comes from the call and was not there already.
	glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
	use_named_colour_index(100000);
	float current[4];
	glGetFloatv(GL_CURRENT_COLOR, current);
	EXPECT_FLOAT_EQ(0.0f, current[0]) << "an index outside the table draws black";
	EXPECT_FLOAT_EQ(1.0f, current[3]);
}

// The demo data tree's file is read without a word and changes what it says.
TEST_F(NamedColoursTest, TheDemoDataFileIsValid)
{
	set_datadir(QV_DATA_DIR "/");
	Colour_Container colours;
	// add_defaults is left out on purpose here: minimap.npc can then only come from the file. The
	// size has to be above 1 because entry 0 exists without any file.
	colours.load_xml();
	EXPECT_GT(colours.size(), 1);
	EXPECT_NE(0, colours.get_index("minimap.npc"));
	EXPECT_EQ("", errors_here());
}

} // namespace
