// The login screen: the root window where the player gives a name and a
// password. Main thread only.
#ifndef QV_CLIENT_LOGIN_H
#define QV_CLIENT_LOGIN_H

// Whole run: the login root window, -1 while not created.
extern int login_root_win;
// Creates the login root window (hidden) at that size.
void create_login_root_window(int width, int height);

#endif
