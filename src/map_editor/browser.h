// The object browser "Objets 3d": a list of categories, the sub-categories
// of the chosen one, then pages of four live previews of a sub-category's
// 3D objects; clicking a preview places the object under the mouse and
// hands it to the select tool.
//
// The catalogue is the text file browser.lst in the working folder, read
// once at start-up:
//   Category <name>
//   SubCategory <name>
//   <caption>,<path>,<x rotation>,<y rotation>,<z rotation>,<scale>
// Empty lines are skipped; a line missing some of its four numbers is
// logged and kept with 0 for them. The tables have fixed sizes (44
// categories, 44 sub-categories in one, 240 in all, 256 objects in one):
// a line beyond them, an object line before any SubCategory, a
// SubCategory before any Category, a line without its caption and path,
// and a line longer than 510 characters are logged and skipped.
//
// The tables (about 19 MB) are static and live for the whole run. Main
// thread only.
#ifndef QV_MAP_EDITOR_BROWSER_H
#define QV_MAP_EDITOR_BROWSER_H

#include <cstdint>
#include <cstdio>

const int BROWSER_CATEGORIES = 44;
const int BROWSER_SUBS_PER_CATEGORY = 44;
const int BROWSER_SUBS = 240;
const int BROWSER_OBJECTS = 256;
const int BROWSER_NAME_SIZE = 32;
const int BROWSER_PATH_SIZE = 256;

struct browser_category {
	char name[BROWSER_NAME_SIZE];
	int subs[BROWSER_SUBS_PER_CATEGORY]; // indices into Dir
	int count;
};

struct browser_sub {
	char name[BROWSER_NAME_SIZE];
	char file[BROWSER_OBJECTS][BROWSER_PATH_SIZE]; // the path used is "." + file
	char label[BROWSER_OBJECTS][BROWSER_NAME_SIZE];
	int count;
	float x_rot[BROWSER_OBJECTS];
	float y_rot[BROWSER_OBJECTS];
	float z_rot[BROWSER_OBJECTS];
	float scale[BROWSER_OBJECTS];
};

// Whole run (filled at start-up): the tables.
extern browser_category Cat[BROWSER_CATEGORIES];
extern browser_sub Dir[BROWSER_SUBS];
// cc: the last category (-1 none); dc: the sub-categories read; mc: 1
// while the category list is shown; ccat: the chosen category; cd: the
// shown sub-category (-1 none); cp: the first object of the page.
extern int cc, dc, mc, ccat, cd, cp;
extern int browser_win;

const int browser_menu_x = 150;
const int browser_menu_y = 70;
const int browser_menu_x_len = 420;
const int browser_menu_y_len = 400;

// Empties the tables and reads the catalogue from the open file.
void read_browser_list(FILE *file);
// Reads ./browser.lst (start-up); a missing file leaves the browser empty.
void init_browser();
// Creates the window on first use, else shows and raises it.
void display_browser();
struct window_record;
int display_browser_handler(window_record *win);
int check_browser_interface(window_record *win, int mx, int my, uint32_t flags);
// Fills preview record k; 1, or 0 when the mesh cannot be loaded.
int setobject(int k, const char *path, float x_rot, float y_rot, float z_rot);

#endif
