// The two small channel windows. "Channel Selection" lists the server
// channels below the Options tab; a click on a name sends "#jc <number>".
// "Channel Colors" chooses one of the 28 text colours for a joined channel
// (Set) or takes it away (Delete); the table and its file are in chat.h.
// Both are created on first use and later only shown and hidden. Main
// thread only.
#ifndef QV_CHAT_CHANNEL_WINDOWS_H
#define QV_CHAT_CHANNEL_WINDOWS_H

#include <cstdint>

// Whole run: -1 until created.
extern int channel_selection_win;
extern int channel_colors_win;

// Shows or hides the selection window; created at (x, y) of that parent
// on first use (playing "Button Click").
void toggle_channel_selection_window(int parent, int x, int y);
// The server channel list grew: the selection window's scroll bar follows
// (created once the list holds 11 channels).
void channel_list_grew();
// Opens or toggles the colour window for a joined channel's number (0:
// nothing).
void open_channel_color_window(uint32_t number);
// The channel number the colour window edits (0: none) and the colour
// chosen in it (-1: none).
uint32_t channel_color_window_number();
int channel_color_window_choice();

// The RGB of a text colour index (0 to 27); false for another index.
bool text_colour_rgb(int index, float *rgb);
// The RGB of the colour the player gave that channel; rgb is left as it is
// when the channel has none.
void channel_color_rgb(uint32_t number, float *rgb);

#endif
