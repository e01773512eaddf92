// The login screen: the full-screen root window "Login" with the login
// background, the panel with the name and password fields and the log-in,
// new-character and settings buttons, and a message area that shows the
// last login error (in red) or else the rules reminder. Typed characters
// go to the active field (Tab switches; hud/interface keeps the fields,
// the password shown only as stars); Enter or the log-in button, with a
// name and a password, sends the login. The login error stays until the
// next attempt. LOG_IN_OK destroys the window. Main thread only.
#ifndef QV_CLIENT_LOGIN_H
#define QV_CLIENT_LOGIN_H

struct window_record;

// Whole run: the window's id (-1 while not created) and the message shown
// in red (empty when none).
extern int login_root_win;
extern char login_error[520];
// Whole run: the field that receives typed characters: 0 the name, 1 the
// password.
extern int login_active_field;
// The buttons under the mouse at the last mouse-over.
extern int login_hover_login, login_hover_new_char, login_hover_settings;

// Creates the window once (hidden), laid out for that size.
void create_login_root_window(int width, int height);

// Sets the message: length <= 0 the translated wrong-password text; raw
// set: the first length characters of text up to a zero byte; raw 0: a
// plain copy of length bytes. At most 519 characters, wrapped to the
// client width; plays "Login Error".
void set_login_error(const char *text, int length, int raw);

// Once logged in: the background picture goes back to the texture cache
// (it loads again should the login screen come back).
void unload_login_background();

// The show handler of the screens before the game: hides the windows an
// earlier screen may have left open (books, options, help).
int hide_earlier_screen_windows(window_record *win);

#endif
