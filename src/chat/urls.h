// The URLs seen in chat and the opening of links. So far only the option
// that names the program opening them. Main thread only.
#ifndef QV_CHAT_URLS_H
#define QV_CHAT_URLS_H

// Option (whole run): the command that opens a link; empty: the shell's.
extern char browser[71];

// Shutdown: forgets the URLs seen.
void clear_url_list();

#endif
