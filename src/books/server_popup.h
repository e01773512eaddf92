// The server text popup: the window that shows the server's lines on
// channel 255. So far only the option that sends those lines there instead
// of to the chat. Main thread only.
#ifndef QV_BOOKS_SERVER_POPUP_H
#define QV_BOOKS_SERVER_POPUP_H

// Option (whole run): channel-255 lines go to the popup.
extern int serverpopup;

// Start-up: the empty list of popups.
void reset_popup_list();

#endif
