// The options window: every option of the table that has a widget type, on
// the ten tabs of its `tab` field, one row of a label and an input widget
// each, and the description of the option under the mouse along the
// bottom. Built once, on the first opening, from the table in index order
// (options registered later never appear); afterwards only shown, hidden
// and raised. Every edit goes through the option's callback and clears its
// saved flag, so the next write_qv_ini writes it: booleans get a check
// box, texts a field, numbers a spin button, choices a list of buttons
// (one under the other, or side by side). Passwords and the ini-only types
// have no row. A text field edits a copy that becomes the value through
// the callback at every key; a key the callback or the ini file cannot
// take is taken back. Values changed elsewhere show at the next frame.
// Main thread only.
#ifndef QV_CONFIG_OPTIONS_WINDOW_H
#define QV_CONFIG_OPTIONS_WINDOW_H

#include <cstdint>

#define OPTIONS_TAB_COUNT 10

struct qvconfig_tab {
	uint32_t window_id;
	uint16_t x, y; // where the next row of the tab starts
};

// Whole run: the window (-1 until built), its tab group and the next
// widget id to hand out; its place and size (the place kept in vd.cfg).
extern int qvconfig_win;
extern uint32_t qvconfig_tab_collection_id;
extern uint32_t qvconfig_free_widget_id;
extern int qvconfig_menu_x, qvconfig_menu_y;
extern int qvconfig_menu_x_len, qvconfig_menu_y_len;
extern qvconfig_tab qvconfig_tabs[OPTIONS_TAB_COUNT];
// The wrapped description shown at the bottom.
extern char qvconf_description_buffer[400];
// Set by the login screen when it opens the window: shown without a
// parent, above the root screens.
extern int force_qvconfig_win_ontop;

// Shows and raises the window, building it first when needed.
void display_qvconfig_win();

#endif
