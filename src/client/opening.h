// The opening screen: the root window shown before the login, with the
// server's welcome text. Main thread only.
#ifndef QV_CLIENT_OPENING_H
#define QV_CLIENT_OPENING_H

#include <cstdint>

// Whole run: the opening window's id (-1 while not created) and the widget
// id of its text, which is drawn at the chat text size.
extern int opening_root_win;
extern uint32_t opening_out_id;

// Creates the opening root window (hidden) at that size.
void create_opening_root_window(int width, int height);

#endif
