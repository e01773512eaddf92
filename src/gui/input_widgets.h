// Small input widgets: the one-line entry field (clear, masked for
// passwords, or disabled), the multiselect list of pill buttons of which
// one is selected, and the spin button bound to a number of its owner.
//
// Entry fields edit a character buffer of their owner in place. In masked
// mode (0) the text is never drawn, logged or copied: the field shows one
// "*" per character and has no copy key. Main thread only.
#ifndef QV_GUI_INPUT_WIDGETS_H
#define QV_GUI_INPUT_WIDGETS_H

#include <cstdint>

#include "gui/widgets.h"

// ---- entry and password field ----

enum password_field_mode : uint8_t {
	PWORD_FIELD_MASKED = 0,
	PWORD_FIELD_CLEAR = 1,
	PWORD_FIELD_DISABLED = 2, // shows "N/A" and swallows input
};

struct password_field {
	char *buffer; // the owner's, not freed with the widget
	uint8_t mode;
	int capacity; // of the buffer, terminator included
};

extern const widget_ops password_field_ops;

// The mode takes the place of the widget flags, which are always 0.
uint32_t password_field_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
				 int width, int height, uint8_t mode, float scale, float r, float g, float b,
				 char *buffer, int capacity);
uint32_t password_field_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
			    uint8_t mode, char *buffer, int capacity);
// Sets the mode (low 8 bits); 1, or 0 for a widget of another kind.
int password_field_set_status(widget_record *w, int mode);

// ---- multiselect list ----

#define MS_BUTTON_TEXT_SIZE 256
// Height of a button's row and the pitch of a list's rows.
#define MS_BUTTON_HEIGHT 21
#define MS_ROW_PITCH 22

struct ms_button {
	char text[MS_BUTTON_TEXT_SIZE];
	int16_t x, y; // relative to the list
	int width;
	int value;
};

struct multiselect {
	int button_count;
	int selected_button;
	int button_capacity; // doubles when full
	int next_value;
	ms_button *buttons;
	uint16_t max_height;     // 0: the list never scrolls
	uint16_t content_height; // height of all buttons, with a limit only
	int bar_id;              // -1: no scroll bar
	int list_window;
	float highlight_colour[3]; // [0] -1: the default fill
};

extern const widget_ops multiselect_ops;

uint32_t multiselect_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			      int width, int max_height, float scale, float r, float g, float b, float hr, float hg,
			      float hb, int capacity);
uint32_t multiselect_add(int window_id, widget_plain_handler on_init, int x, int y, int width);
// The new button's index; an empty text adds no button but uses a value.
int multiselect_button_add_full(int window_id, uint32_t list_id, int x, int y, int width, const char *text,
				float scale, int selected);
int multiselect_button_add(int window_id, uint32_t list_id, int x, int y, const char *text, int selected);
// The selected button's value; -1 when none or not found.
int multiselect_get_selected(int window_id, uint32_t list_id);
// Selects the button with that value and returns it; -1 (selection kept)
// when no button has it or the list is not found.
int multiselect_set_selected(int window_id, uint32_t list_id, int value);
int multiselect_get_height(int window_id, uint32_t list_id);

// ---- spin button ----

enum spinbutton_kind : uint8_t { SPIN_FLOAT = 0, SPIN_INT = 1 };

#define SPIN_TEXT_SIZE 256

struct spinbutton {
	void *target; // the owner's int or float
	char text[SPIN_TEXT_SIZE];
	float maximum;
	float minimum;
	uint8_t value_kind;
	float step; // whole for ints
};

extern const widget_ops spinbutton_ops;

// A negative r, g or b becomes that part of the default colour.
uint32_t spinbutton_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint8_t value_kind, void *target, float minimum, float maximum,
			     float step, float scale, float r, float g, float b);
uint32_t spinbutton_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
			uint8_t value_kind, void *target, float minimum, float maximum, float step);

#endif
