// Named colours: RGBA colours known by dotted names ("minimap.npc",
// "global.mouseselected"), so that a data file can restyle the minimap
// markers and the mouse highlight and selection rows.
//
// Entry 0 is always the "null" colour, opaque black, which every name that
// is not defined looks up to. Entries are only appended: the first
// definition of a name wins, so "named_colours.xml" (read through the file
// system at start-up) wins over the built-in colours added after it. A file
// entry that lacks a channel or has a negative one is skipped without a
// word; values above 1 are kept as given (OpenGL clamps when drawing).
//
// The container is made on first use, not before main, so that nothing
// depends on the order of static initialisation. Main thread only (the
// users call OpenGL).
#ifndef QV_GUI_NAMED_COLOURS_H
#define QV_GUI_NAMED_COLOURS_H

#include <map>
#include <string>
#include <vector>

namespace QVGL_Colour
{

struct Colour {
	float r, g, b, a;
};

class Colour_Container
{
public:
	Colour_Container();

	// Index of the name (exact, case-sensitive); the null index 0 when the
	// name is not defined.
	int get_index(const char *name) const;
	// Appends the colour unless the name is already defined.
	void add(const char *name, float r, float g, float b, float a);
	// The built-in colours, for every name still undefined.
	void add_defaults();
	// Reads "named_colours.xml"; quiet when the file is not there.
	void load_xml();

	const Colour &colour(int index) const { return colours[index]; }
	int size() const { return static_cast<int>(colours.size()); }

private:
	std::map<std::string, int> indexes;
	std::vector<Colour> colours;
	static const int null_index = 0;
};

// The one container of the program.
Colour_Container &named_colours();

} // namespace QVGL_Colour

// Start-up, once, after the XML input callbacks and before fonts and
// windows: the file, then the built-in colours.
void init_named_colours();
// Sets the current OpenGL colour (all four channels); opaque black for a
// name that is not defined.
void use_named_colour(const char *name);
// The same by index; an index outside the table draws opaque black.
void use_named_colour_index(int index);
int get_named_colour_index(const char *name);
void get_named_colour_rgb(const char *name, float out[3]);
void get_named_colour_rgba(const char *name, float out[4]);
void add_named_colour(const char *name, float r, float g, float b, float a);

#endif
