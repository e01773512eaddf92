// The GTK file choosers kept beside the editor's window: one to open and
// one to save editor files. They are offered operations: nothing in the
// editor opens them (the toolbar uses the modal dialogs of
// map_editor/file_dialogs). Each chooser is built on first use, kept for
// the program's life and never modal: the main loop's GTK pump runs it,
// and its answer goes on with a continuation of map_editor/file_dialogs
// through selected_file (an absolute path, freed once used).
//
// The open chooser lists the four filters; the one in force when the user
// opens a file says what the file is (a map, a 3D object, a 2D object or a
// particle file), and the file's folder becomes that kind's start folder.
// The save chooser writes a map or a particle definition by the filter it
// was shown with, and asks before it replaces a file; once a map is
// written while a quit is asked (quit_request), the editor ends. Cancel and
// the close box hide a chooser. Main thread; GTK must have been started.
#ifndef QV_MAP_EDITOR_OPEN_SAVE_WINDOWS_H
#define QV_MAP_EDITOR_OPEN_SAVE_WINDOWS_H

#include <string>

#include <gtk/gtk.h>

// Whole run, from init_filters on (null before): "3D object" (*.q3d,
// *.q3d.gz), "2D object" (*.2d0), "Map file" (*.gz, *.qvm, *.qvm.gz) and
// "Particle file" (*.part); this module holds a reference to each.
extern GtkFileFilter *obj_3d_filter;
extern GtkFileFilter *obj_2d_filter;
extern GtkFileFilter *map_filter;
extern GtkFileFilter *particles_filter;
// Whole run: each kind's start folder, the data folder's "3dobjects/",
// "2dobjects/", "maps/" and "particles/" from init_filters on, then the
// folder of the kind's file last opened.
extern std::string obj_3d_folder;
extern std::string obj_2d_folder;
extern std::string map_folder;
extern std::string particles_folder;
// Whole run: the map and the particle file last chosen in the choosers
// to open or to save ("" before), kept whether or not that then worked.
extern std::string map_file_name;
extern std::string particle_file_name;
// The choosers, null until first shown.
extern GtkWidget *gtk_open_win;
extern GtkWidget *gtk_save_win;

// Makes the four filters (once) and sets the start folders from datadir.
void init_filters();
// Shows the open chooser titled (ISO-8859-1) in the folder with the filter
// in force (one of the four; the filters are made first if need be).
void show_open_window(const char *title, const char *folder, GtkFileFilter *filter);
// The open button: the chosen file goes on by the filter in force, then
// the chooser hides.
void open_button_clicked();
// The path up to its last "/" (excluded) into destination; false, the
// destination unchanged, for a path without "/".
bool copy_folder(std::string *destination, const char *path);
// Shows the save chooser titled (ISO-8859-1) in the folder with the
// filter, which the save button then follows; the name (a path) is
// selected, or "my_map.qvm" proposed when it is empty.
void show_save_window(const char *title, const char *folder, const char *name, GtkFileFilter *filter);
// The save button: a map or a particle definition written under the chosen
// name, then the chooser hides (the editor ends after a map written while
// a quit is asked).
void save_button_clicked();

#endif
