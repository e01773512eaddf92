// The help tab of the help window: the encyclopedia's page "HelpPage" and
// the pages its links lead to, drawn by the encyclopedia's page view
// (books/encyclopedia.h) with its own history. Main thread only.
#ifndef QV_BOOKS_HELP_H
#define QV_BOOKS_HELP_H

#include "books/encyclopedia.h"

// Whole run: the help tab window, -1 while not created, and its view.
extern int help_win;
extern page_view help_view;
// Fills the help tab (help_win) once it exists.
void init_help_window();
// Clears the help history and forgets the help page (the encyclopedia was
// loaded again).
void reset_help_history();
int cmd_help(char *text, int len);

#endif
