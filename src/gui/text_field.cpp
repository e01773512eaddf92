#include "gui/text_field.h"

// Whole run.
int textedit_menu_id = -1;

// No widget is a text field until the text field kind exists.
int text_field_set_font(int window_id, uint32_t widget_id, int font)
{
	(void)window_id;
	(void)widget_id;
	(void)font;
	return 0;
}
