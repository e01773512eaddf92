// The help pages. So far only their tab of the help window. Main thread
// only.
#ifndef QV_BOOKS_HELP_H
#define QV_BOOKS_HELP_H

// Whole run: the help tab window, -1 while not created.
extern int help_win;
// Fills the help tab (help_win) once it exists.
void init_help_window();

#endif
