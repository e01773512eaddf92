// The login screen: a full-screen root window with the name and password
// fields and the last login error. Main thread only.
#ifndef QV_CLIENT_LOGIN_H
#define QV_CLIENT_LOGIN_H

// Whole run: the window's id (-1 while not created) and the message shown
// in red (empty when none).
extern int login_root_win;
extern char login_error[520];

// Sets the message: length <= 0 the translated wrong-password text; raw
// set: the first length characters of text up to a zero byte; raw 0: a
// plain copy of length bytes. At most 519 characters.
void set_login_error(const char *text, int length, int raw);
// Creates the window (hidden) at that size; nothing while it exists.
void create_login_root_window(int width, int height);

#endif
