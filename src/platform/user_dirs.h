// The user's per-user settings folder, which stands where Windows keeps the
// documents folder: $VALDRUNE_HOME when set (tests point it at a temporary
// folder), else $XDG_CONFIG_HOME, else ~/.config. Created, with every missing
// folder above it, when missing. Stateless; any thread.
#ifndef QV_PLATFORM_USER_DIRS_H
#define QV_PLATFORM_USER_DIRS_H

#include <cstddef>

// Writes the folder (no trailing "/") into buf; 0 on success, -1 when it
// cannot be found, created or does not fit.
int get_documents_folder(char *buf, size_t size);

#endif
