// The server text popup: the window that shows the server's lines on
// channel 255. So far only the option that sends those lines there instead
// of to the chat. Main thread only.
#ifndef QV_BOOKS_SERVER_POPUP_H
#define QV_BOOKS_SERVER_POPUP_H

#include <cstdint>

// Option (whole run): channel-255 lines go to the popup.
extern int serverpopup;

// A server popup (payload with its real length); a server text line shown
// as a popup (terminated).
void popup_create_from_network(const uint8_t *payload, int length);
void show_server_text_popup(const char *text);

// Start-up: the empty list of popups.
void reset_popup_list();

#endif
