// The encyclopedia. So far only its tab of the help window. Main thread
// only.
#ifndef QV_BOOKS_ENCYCLOPEDIA_H
#define QV_BOOKS_ENCYCLOPEDIA_H

// Whole run: the encyclopedia tab window, -1 while not created.
extern int encyclopedia_win;
// Fills the encyclopedia tab (encyclopedia_win) once it exists.
void init_encyclopedia_window();

#endif
