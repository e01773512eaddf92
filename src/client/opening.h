// The opening screen: the full-screen root window "Opening" shown after
// the start-up when the rules were accepted before. It shows the console
// background with the newest lines of the chat history (the connection
// messages, the server's opening text, where the data and the settings
// live), as many as fit at the chat text size. Once connected, a key or a
// click closes it and shows the login window; while disconnected a plain
// key (no ctrl, no alt) connects again and a click does nothing. Created
// once and never again while the client runs. Main thread only.
#ifndef QV_CLIENT_OPENING_H
#define QV_CLIENT_OPENING_H

#include <cstdint>

// Whole run: the opening window's id (-1 while not created or once
// closed); it draws the history lines itself.
extern int opening_root_win;
// How many lines of text fit, from the window height and chat_text_size.
extern int opening_visible_lines;

// Creates the window (hidden) once.
void create_opening_root_window(int width, int height);
// After chat_text_size changed: the lines that fit are counted again.
void update_opening_font_scale();
// Shows the login window and destroys the opening window.
void close_opening_screen();

#endif
