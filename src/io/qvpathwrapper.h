// Where the writable per-user files live, and opening files there.
//
// Folders: the configuration base "<documents>/Valdrune/" (created on first
// use), the per-server folder "<base><server dir>/" (rebuilt on every call, so
// it follows the chosen server profile), the updates folder
// "<base>updates/1_9_5_0/" (the editor: 1_8_0_0) that the file system searches
// before the data, and the custom folder "<base>custom/". Every path is
// bounded by 260 characters and composed with "/"; a longer one is refused.
// Main thread and updater only; the folder strings live in static buffers.
#ifndef QV_IO_QVPATHWRAPPER_H
#define QV_IO_QVPATHWRAPPER_H

#include <cstdio>

#define QV_MAX_PATH 260

const char *get_path_config_base();
const char *get_path_config();
const char *get_path_updates();
const char *get_path_custom();
int check_configdir();
void file_check_datadir();

FILE *open_file_config(const char *name, const char *mode);
FILE *open_file_config_no_local(const char *name, const char *mode);
FILE *open_file_data(const char *name, const char *mode);
FILE *open_file_data_datadir(const char *name, const char *mode);
FILE *open_file_data_updates(const char *name, const char *mode, int custom);
FILE *open_file_data_temp(const char *name, const char *mode);
FILE *open_file_lang(const char *name, const char *mode);

int file_exists(const char *path);
int get_file_size(const char *path);
int file_exists_config(const char *name);
int get_file_size_config(const char *name);
int mkdir_config(const char *name);
int file_remove_config(const char *name);
int file_rename_config(const char *old_name, const char *new_name);

int mkdir_tree(const char *path, int relative);
int normalize_path(const char *src, char *dst, int dst_size, int relative);
int move_file_to_updates(const char *name, const char *target, int custom);
void remove_file_updates(const char *name, int custom);
int copy_file(const char *source, const char *dest);
const char *check_custom_dir(const char *name);
void file_update_clear_old();

#endif
