// The URLs seen in chat and the opening of links. So far only the option
// that names the program opening them. Main thread only.
#ifndef QV_CHAT_URLS_H
#define QV_CHAT_URLS_H

// Option (whole run): the command that opens a link; empty: the shell's.
extern char browser[71];

// Shutdown: forgets the URLs seen.
void clear_url_list();

// Whole run: the URL list tab window, -1 while not created.
extern int url_win;
// Fills the URL list tab (url_win) of the information window.
void init_url_window();
// Opens a link in the player's browser; until the link opener exists it is
// only logged.
void open_web_link(const char *url);

#endif
