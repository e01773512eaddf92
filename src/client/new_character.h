// The character creation screen and its name and password form. Main thread
// only.
#ifndef QV_CLIENT_NEW_CHARACTER_H
#define QV_CLIENT_NEW_CHARACTER_H

// Whole run: the screen's root window (-1 while not created).
extern int newchar_win;

// Builds the screen, or shows it again.
void create_newchar_window();
// CREATE_CHAR_OKAY: logs in with the new name; CREATE_CHAR_NOT_OKAY: shows
// the server's reason (terminated, length its real count).
void create_char_ok();
void create_char_not_ok(const char *text, int length);

#endif
