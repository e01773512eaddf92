// The server's popups: the question windows the server describes
// (popup_create_from_network), and the server text popup that shows the
// announcements of channel 255 in a panel of their own. Main thread only.
#ifndef QV_BOOKS_SERVER_POPUP_H
#define QV_BOOKS_SERVER_POPUP_H

#include <cstdint>

#include "chat/chat_history.h"

// Option (whole run): channel-255 lines go to the popup.
extern int serverpopup;

// A server popup (payload with its real length); a server text line shown
// as a popup (terminated). At most 32 popups are open: a new one closes the
// oldest, and a popup whose window cannot be made is dropped (both logged).
void popup_create_from_network(const uint8_t *payload, int length);
void show_server_text_popup(const char *text);

// The server text popup: its window (-1 when closed) and its text, wrapped
// for the window's text field.
extern int server_popup_win;
extern text_entry server_popup_text;

// The open popups, and the window of the popup with that id (-1 none).
int server_popup_count();
int server_popup_window(int popup_id);

// Start-up: the empty list of popups.
void reset_popup_list();

#endif
