// The help window's skills tab: a small browser over the encyclopedia's
// pages (books/encyclopedia.h), opening on the page "newskills", with its
// own history of ENC_HISTORY_SIZE pages, a back, home and forward bar at
// the bottom right, links to pages and web addresses, and the wheel
// scrolling the page. Main thread only.
#ifndef QV_CHARACTER_SKILLS_WINDOW_H
#define QV_CHARACTER_SKILLS_WINDOW_H

#include "books/encyclopedia.h"

// Whole run: the skills tab window, -1 while not created, and its view.
extern int skills_win;
extern page_view skills_view;

// Fills the skills tab (skills_win) once it exists: the home page "newskills"
// (without regard to case; none: an empty page) current and first in the
// history, the handlers and the scroll bar.
void fill_skills_window();
// The encyclopedia is being read again: the history, its positions and the
// home page are forgotten; a tab that exists looks its home page up again
// when it is next drawn.
void reset_skills_history();

#endif
