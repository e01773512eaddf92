// Where the writable per-user files live, and opening files there.
//
// Folders: the configuration base "<documents>/Valdrune/" (created on first
// use), the per-server folder "<base><server dir>/" (the editor has no
// profiles and uses the base itself), the updates folder
// "<base>updates/1_9_5_0/" (the editor: 1_8_0_0) that the file system
// searches before the data, and the custom folder "<base>custom/". Every path
// is bounded by 260 characters and composed with "/"; a longer one is
// refused, never cut.
//
// Opening order: configuration files in the per-server folder, then as given;
// data files for reading in the updates folder, then the data folder, then
// the updates folder again; language files in the chosen language, then in
// "languages/en/".
//
// Threads: the file system calls these from the skin loader threads, and the
// updater from its own. The base, updates and custom folders are computed
// once, by whichever thread asks first, and never change. The per-server
// folder is computed on the main thread when the server profile is chosen
// (update_path_config) and handed out read-only: a string returned once
// stays whole and valid for the run, even when the profile changes. datadir
// changes only on the main thread and under its lock (set_datadir); other
// threads read it through copy_datadir.
#ifndef QV_IO_QVPATHWRAPPER_H
#define QV_IO_QVPATHWRAPPER_H

#include <cstddef>
#include <cstdio>

#define QV_MAX_PATH 260

// Option data_dir ("./" unless configured); ends with "/" once
// file_check_datadir has run at start-up. Written through set_datadir only;
// read directly on the main thread alone.
extern char datadir[QV_MAX_PATH];
// Main thread: replaces datadir (cut to its buffer) under its lock.
void set_datadir(const char *dir);
// Any thread: datadir as it stands, into dst of `size` bytes.
void copy_datadir(char *dst, size_t size);

const char *get_path_config_base();
// The per-server folder last computed (computed on the first call when no
// update came before). Any thread.
const char *get_path_config();
// Main thread: computes the per-server folder of the chosen profile (the
// folder name last given to set_server_dir, "" before) and hands it out from
// then on.
void update_path_config();
// Main thread: the chosen server profile's folder name, handed in by the
// client's server list once the profile is chosen; then update_path_config.
void set_server_dir(const char *dir);
const char *get_path_updates();
const char *get_path_custom();
// 1 when the per-server folder exists as a directory, else 0.
int check_configdir();
void file_check_datadir();

FILE *open_file_config(const char *name, const char *mode);
FILE *open_file_config_no_local(const char *name, const char *mode);
FILE *open_file_data(const char *name, const char *mode);
FILE *open_file_data_datadir(const char *name, const char *mode);
// With `custom` the file is taken from the custom folder, a leading "custom/"
// of the name dropped.
FILE *open_file_data_updates(const char *name, const char *mode, int custom);
FILE *open_file_data_temp(const char *name, const char *mode);
FILE *open_file_lang(const char *name, const char *mode);

// 1 exists, 0 missing, -1 any other status error (logged).
int file_exists(const char *path);
// Size in bytes, -1 when it cannot be examined.
int get_file_size(const char *path);

// Names relative to the per-server folder; -1 also for an over-long path.
int file_exists_config(const char *name);
int get_file_size_config(const char *name);
int mkdir_config(const char *name);
int file_remove_config(const char *name);
int file_rename_config(const char *old_name, const char *new_name);

// Creates every directory of the path (the last component only when the path
// ends with a separator); refuses "..". 1 on success, 0 on failure.
int mkdir_tree(const char *path, int relative);
// Separators become "/", "." and empty components go, ".." removes the one
// before; a leading ".." stays only when `relative` is 0. 1, or 0 when the
// source does not fit or comes to nothing.
int normalize_path(const char *src, char *dst, int dst_size, int relative);
// Moves a file of the per-server folder into the updates (or custom) folder.
// 0 on success, -1 on failure.
int move_file_to_updates(const char *name, const char *target, int custom);
void remove_file_updates(const char *name, int custom);
// 0; -1 destination exists, -2 no source, -3 destination cannot be created,
// -4 read, write or close error (destination removed).
int copy_file(const char *source, const char *dest);
const char *check_custom_dir(const char *name);
void file_update_clear_old();

#endif
