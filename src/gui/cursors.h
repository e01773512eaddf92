// The mouse cursors: 13 system cursors cut from the cursor bitmap of the
// data tree, one of which is current. A new GL window needs the bitmap read
// and the cursors made again, then the current one set again. Main thread
// only.
#ifndef QV_GUI_CURSORS_H
#define QV_GUI_CURSORS_H

// Whole run: the cursor type last made current, -1 before the first.
extern int current_cursor;

// Reads the cursor bitmap into the cursor data again.
void read_cursor_bitmap();
// Builds the 13 cursors from the cursor data.
void make_cursors();
// Makes the cursor of that type current and remembers the type.
void set_current_cursor(int cursor_type);

// Start-up: the harvestable and entrable name lists; shutdown: the cursors.
void read_harvestable_list();
void read_entrable_list();
void free_cursors();

#endif
