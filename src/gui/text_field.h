// Text fields: widgets that show, and may edit, an array of text entries
// of the chat, the console, help pages and notes. So far only the shared
// text-edit menu's id and the font setter that the options call; the kind
// itself comes with the text editing. Main thread only.
#ifndef QV_GUI_TEXT_FIELD_H
#define QV_GUI_TEXT_FIELD_H

#include <cstdint>

// Whole run: the one cut/copy/paste context menu of every text field,
// created by the first text field; -1 before.
extern int textedit_menu_id;

// Draws the text field with that font from now on: 1, or 0 when the widget
// is not a text field.
int text_field_set_font(int window_id, uint32_t widget_id, int font);

#endif
