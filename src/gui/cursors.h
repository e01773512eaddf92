// The mouse cursors, and the lists of 3D objects that can be entered or
// harvested.
//
// Cursors: 13 black-and-white 16 x 16 system cursors cut side by side from
// the strip "textures/cursors.bmp" (read through the file system), an
// uncompressed 8-bit paletted BMP whose palette indexes mean 0 transparent,
// 1 white, 2 black, 3 inverted (black where the system cannot invert); any
// other index is transparent, and so are pixels outside the picture. A file
// whose width or height is not above 0, or that is shorter than its header,
// palette and pixels, is refused with a log line and the previous picture
// is kept. A new GL window needs the picture read and the cursors made
// again, then the current one set again; free_cursors at shutdown.
//
// Each frame whatever lies under the mouse writes the cursor it wants into
// requested_cursor; the end of the frame makes it current when it differs from
// the current one (apply_requested_cursor), so the system is asked only on a
// change.
//
// Lists: "entrable.lst" and "harvestable.lst" (data folders, the updates
// folder first), the first word of each line, lower-cased, at most 300
// names of at most 79 characters; read once at start-up, sorted, searched
// by exact byte comparison. The entrable list drops a leading "/" of a name.
//
// Main thread only (SDL cursor calls).
#ifndef QV_GUI_CURSORS_H
#define QV_GUI_CURSORS_H

#include <SDL/SDL.h>

enum cursor_type {
	CURSOR_LOOK = 0,
	CURSOR_ACTOR,
	CURSOR_ATTACK,
	CURSOR_ENTER,
	CURSOR_PICK,
	CURSOR_HARVEST,
	CURSOR_WALK,
	CURSOR_ARROW,
	CURSOR_TRADE,
	CURSOR_USE_WITEM,
	CURSOR_USE,
	CURSOR_SPELL,
	CURSOR_TEXT,
	CURSORS_MADE // the number of cursors cut from the picture
};

#define CURSORS_TABLE_SIZE 20
#define CURSOR_SIZE 16

struct cursor_entry {
	int hot_x, hot_y; // the click point, from the top-left pixel
	SDL_Cursor *cursor; // null until made
};

// Whole run: the cursors, CURSORS_MADE of them made, the rest empty.
extern cursor_entry cursors_table[CURSORS_TABLE_SIZE];
// Whole run: the cursor type last made current, -1 before the first.
extern int current_cursor;
// Per frame: the cursor type asked for the frame being drawn, -1 for none.
extern int requested_cursor;

// Reads the cursor picture again (the previous one stays when the file is
// missing or refused).
void read_cursor_bitmap();
// Builds the cursors from the picture (freeing the ones made before); a
// picture never read gives transparent cursors.
void make_cursors();
void make_cursor(int cursor_type);
// Makes the cursor of that type current and remembers the type; a type
// outside the table is ignored.
void set_current_cursor(int cursor_type);
// End of a frame: a requested cursor that is not the current one is made
// current; the request is cleared.
void apply_requested_cursor();
// Frees the cursors and the picture.
void free_cursors();

#define CURSOR_LIST_SIZE 300
#define CURSOR_LIST_NAME_SIZE 80

struct object_name_list {
	char names[CURSOR_LIST_SIZE][CURSOR_LIST_NAME_SIZE];
	int count;
};

// Whole run, filled once at start-up.
extern object_name_list entrable_list;
extern object_name_list harvestable_list;

void read_entrable_list();
void read_harvestable_list();
// 1 when the (lower-case) file name is in the list, else 0.
int is_entrable(const char *name);
int is_harvestable(const char *name);

#endif
