// The editor's file dialogs: a 3D object, a 2D object or a particle file
// to place, a map to open or to save, a particle definition to save. Each
// starts in its sub-folder of the folder the editor started in
// (exec_path) and turns the chosen file into a path relative to it
// ("./3dobjects/trees/oak.q3d"), the form maps store.
//
// A chosen file outside exec_path, or a relative path too long for its
// buffer, is logged and refused: the dialog then does nothing, and the
// editor goes on with its map. Such a refusal, and a map that could not be
// opened or written or a particle definition that could not be written
// (the old file then stays), is told to the map maker in French in a GTK
// box "Erreur" (and logged as shown), the file's name in it made
// ISO-8859-1 once (file_name_as_latin1) while the file system gets the
// chooser's bytes. Main thread.
#ifndef QV_MAP_EDITOR_FILE_DIALOGS_H
#define QV_MAP_EDITOR_FILE_DIALOGS_H

// The relative-path buffers (terminating zero included).
const int RELATIVE_PATH_SIZE = 128;
const int MAP_OPEN_PATH_SIZE = 260;

// The chosen file of an offered chooser (its continuations read it); null
// when nothing was chosen.
extern char *selected_file;

void open_3d_obj();
void open_2d_obj();
void open_particles_obj();
void open_map_file();
// 1 when the map was written, 0 when the dialog was cancelled, the choice
// refused or the writing failed.
int save_map_file();
// 1 when the definition was written (a refusal or a failed write is told
// in the box).
int save_particle_def_file();
void open_eye_candy_obj();

// The chosen path relative to base ("." then the rest, forward slashes);
// 1 when it fits the buffer of size bytes, 0 (logged) when the path does
// not lie inside base or does not fit.
int get_proper_path(const char *chosen, const char *base, char *out, int size);

// The steps run after an offered chooser (map_editor/open_save_windows)
// left its file in selected_file; each does nothing without one. A map
// that cannot be opened or written is told in the box, as above.
void open_3d_obj_continued();
void open_2d_obj_continued();
void open_particles_obj_continued();
void open_map_file_continued();
// 1 when the map was written.
int save_map_file_continued();
void save_particle_def_file_continued();
const char *open_eye_candy_obj_continued();

#endif
