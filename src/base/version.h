// The program's version: the client writes it into its logs, and the updates
// folder is named after it, so the editor's differs.
#ifndef QV_BASE_VERSION_H
#define QV_BASE_VERSION_H

#ifdef MAP_EDITOR
#define QV_VERSION_STRING "1.8.0"
#define QV_VERSION_NUMBERS 1, 8, 0, 0
#else
#define QV_VERSION_STRING "1.9.5"
#define QV_VERSION_NUMBERS 1, 9, 5, 0
#endif

#endif
