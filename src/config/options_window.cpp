/*
 * Turns the option table into a tabbed window and carries the player's edits back into the
 * options. display_qvconfig_win builds the window on first use: build_options_window makes the
 * tabs, then add_option_row places the rows and uses up each shown option's queue of bounds or
 * labels. After that the widget handlers find the option by widget id, run its callback and clear
 * its saved flag. In the other direction sync_rows runs at every draw and copies values changed
 * elsewhere into the widgets. Both sides share rows, indexed like our_vars.var, so an option must
 * keep its index once the window exists.
 */
#include "config/options_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/queue.h"
#include "chat/chat.h"
#include "client/new_character.h"
#include "config/options_catalogue.h"
#include "config/keys.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "base/asc.h"
#include "sound/sound.h"

namespace
{

const float colour_r = 0.77f, colour_g = 0.59f, colour_b = 0.39f;
const float group_r = 0.77f, group_g = 0.57f, group_b = 0.39f;
const int row_start = 5;
const int row_gap = 5;
const int check_box_side = 15;
// The box's side of 15 plus a gap of 5, so a boolean's label starts clear of its box.
const int label_offset = 20;
// The tab group leaves this much room at the bottom of the window.
const int group_margin = 60;
const int tag_height = 25;
const float tag_text_size = 0.7f;
// A row below this far from the tab group's bottom makes the tab scroll.
const int scroll_margin = 24;
const int scroll_step = 25;
const int description_lines = 3;
const float highlight_r = 0.32f, highlight_g = 0.23f, highlight_b = 0.15f;
const int field_width = 280;
const int field_height = 20;
const int spin_width = 100;
const int spin_height = 20;
const int list_width = 250;
const int row_list_width = 350;
const int list_height = 80;
const int list_pitch = 27;      // between the buttons of a list
const int row_button_gap = 5;   // between the buttons of a row
const int row_button_pad = 30;  // added to a row button's text width
const float row_button_text = 0.9166667f;
const float choice_text_size = 8.0f / 11.0f;

// What the window last saw of each option, by option index, so that a
// change made elsewhere (console, hot key, another window) is shown at the
// next frame while the player's own typing is left alone.
struct row_state {
	// The input field works directly on this buffer, so it must not be resized while the field
	// exists.
	std::vector<char> edit; // text rows: what the field shows and edits
	std::string text;       // text rows: the value after the last edit
	// A difference from the option's variable is how sync_rows notices an outside change.
	int int_value;          // integer spin buttons
	float float_value;      // float spin buttons
};
// As long as the option table's own limit, so a valid option index is a valid row index.
row_state rows[MAX_OPTIONS];

const char *tab_label(int tab)
{
	// The order must match enum option_tab, because an option's tab number indexes this array. It
	// is filled on each call, so it takes the text the strings have at that moment.
	const char *labels[OPTIONS_TAB_COUNT] = {tab_control_str, tab_hud_str,    tab_chat_str,  tab_font_str,
						 tab_server_str,  tab_audio_str,  tab_video_str, tab_gfx_str,
						 tab_camera_str,  tab_troubleshoot_str};
	return labels[tab];
}

int index_of_widget(uint32_t widget_id)
{
	// One id counter serves all tabs, so the id alone identifies the row. Options without a row
	// have both ids 0, which no widget made here receives.
	for (int i = 0; i < our_vars.no; i++) {
		const option_record *opt = our_vars.var[i];
		if (opt->label_id == widget_id || opt->widget_id == widget_id)
			return i;
	}
	return -1;
}

option_record *option_of_widget(uint32_t widget_id)
{
	const int i = index_of_widget(widget_id);
	return i < 0 ? NULL : our_vars.var[i];
}

bool is_spin_float(option_type type)
{
	return type == OPT_FLOAT || type == OPT_FLOAT_FN;
}

bool is_spin_int(option_type type)
{
	return type == OPT_INT || type == OPT_INT_FN;
}

bool is_choice(option_type type)
{
	return type == OPT_MULTI_LIST || type == OPT_MULTI_ROW;
}

int tab_window_of(const option_record *opt)
{
	return static_cast<int>(qvconfig_tabs[opt->tab].window_id);
}

void play_click()
{
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
}

// Clicking a boolean's label works like clicking its box; on other types it only makes the sound.
// Nothing has flipped the variable beforehand here, so the callback's own flip is the whole
// change, unlike in checkbox_click.
int label_click(widget_record *w, int, int, uint32_t flags)
{
	option_record *opt = option_of_widget(w->id);
	if (!opt || !(flags & (QV_MOUSE_RIGHT | QV_MOUSE_LEFT)))
		return 0;
	if (opt->type == OPT_BOOL) {
		opt->func.toggle(static_cast<int *>(opt->var));
		opt->saved = 0;
	}
	play_click();
	return 1;
}

int checkbox_click(widget_record *w, int, int, uint32_t)
{
	option_record *opt = option_of_widget(w->id);
	if (!opt)
		return 0;
	// The box flipped the variable already; the callback flips it again
	// and applies the change.
	int *var = static_cast<int *>(opt->var);
	*var = !*var;
	// With the variable at 0, the box makes it 1, the line above puts back 0 and the callback ends
	// at 1.
	opt->func.toggle(var);
	opt->saved = 0;
	return 1;
}

// The field has edited the row's own copy of the text; the copy becomes
// the option's value through its callback. A key that leaves the value as
// it was (a character the callback filters out, one too many) or that the
// ini file could not hold is taken back from the field.
int text_key(widget_record *w, int, int, uint32_t, uint32_t)
{
	const int i = index_of_widget(w->id);
	if (i < 0)
		return 0;
	option_record *opt = our_vars.var[i];
	row_state &row = rows[i];
	char *var = static_cast<char *>(opt->var);
	// Equal texts mean the key edited nothing, so the callback is not run and the saved flag stays
	// as it is. The buffer is empty only before add_text_field has sized it.
	if (row.edit.empty() || row.text == row.edit.data())
		return 1;
	if (check_ini_value(opt, row.edit.data())) {
		opt->func.set_string(var, row.edit.data(), opt->len);
		opt->saved = 0;
	}
	// row.text still holds the value from before the key. If the variable equals it, nothing was
	// accepted and the field goes back to that value; if the value did change, the field keeps
	// what was typed.
	if (row.text == var)
		safe_strncpy(row.edit.data(), var, row.edit.size());
	// Without this, sync_rows would take the player's own edit for an outside change and rewrite
	// the field.
	row.text = var;
	return 1;
}

// The spin button has written its value to the variable already.
void apply_spin_value(int i)
{
	option_record *opt = our_vars.var[i];
	if (is_spin_float(opt->type)) {
		float *var = static_cast<float *>(opt->var);
		// The button edits the variable in place, so the same pointer serves as the target and as
		// the new value.
		opt->func.set_float(var, var);
		// Marks the value as seen. Otherwise sync_rows would rewrite the text with two decimals in
		// the middle of typing, turning 1.5 into 1.50.
		rows[i].float_value = *var;
	} else {
		int *var = static_cast<int *>(opt->var);
		opt->func.set_int(var, *var);
		rows[i].int_value = *var;
	}
	opt->saved = 0;
}

int spin_key(widget_record *w, int, int, uint32_t key, uint32_t)
{
	const int i = index_of_widget(w->id);
	// Keys held with Ctrl or Alt do not run the callback. Other keys do, whether or not they
	// changed the number.
	if (i >= 0 && !(key & (KEY_MOD_CTRL | KEY_MOD_ALT)))
		apply_spin_value(i);
	return 0;
}

int spin_click(widget_record *w, int, int, uint32_t)
{
	const int i = index_of_widget(w->id);
	if (i >= 0)
		apply_spin_value(i);
	return 0;
}

// Holding the mouse on an arrow steps the value too.
int spin_drag(widget_record *w, int mx, int my, uint32_t flags, int, int)
{
	return spin_click(w, mx, my, flags);
}

int choice_click(widget_record *w, int, int, uint32_t flags)
{
	option_record *opt = option_of_widget(w->id);
	if (!opt || !(flags & (QV_MOUSE_RIGHT | QV_MOUSE_LEFT)))
		return 0;
	const int value = multiselect_get_selected(tab_window_of(opt), opt->widget_id);
	// No button is selected: the option keeps its value, but the click still counts as handled.
	if (value < 0)
		return 1;
	// The button's place is the value itself, because add_choice_list adds the buttons in the
	// order of the values.
	opt->func.set_int(static_cast<int *>(opt->var), value);
	opt->saved = 0;
	return 1;
}

// Shows the values changed elsewhere since the window last saw them.
void sync_rows()
{
	// Booleans need no branch below, since the check box was given the option's variable itself
	// and keeps no second copy.
	for (int i = 0; i < our_vars.no; i++) {
		const option_record *opt = our_vars.var[i];
		// Id 0 marks an option without a row, either because its type is not shown or because its
		// tab is out of range.
		if (!opt->widget_id)
			continue;
		const int win = tab_window_of(opt);
		row_state &row = rows[i];
		if (is_choice(opt->type)) {
			// Choices keep nothing in rows; the selection is simply set again at every draw.
			multiselect_set_selected(win, opt->widget_id, *static_cast<int *>(opt->var));
		} else if (opt->type == OPT_STRING) {
			const char *var = static_cast<const char *>(opt->var);
			// The variable is compared with the value last seen, not with the field's text, so a
			// field that differs from the value is left alone until the value itself changes.
			if (row.text != var && !row.edit.empty()) {
				safe_strncpy(row.edit.data(), var, row.edit.size());
				row.text = var;
			}
		} else if (is_spin_int(opt->type) || is_spin_float(opt->type)) {
			widget_record *w = widget_find(win, opt->widget_id);
			// kind_data may be read as a spinbutton only when ops shows that the widget is one.
			spinbutton *spin = w && w->ops == &spinbutton_ops ? static_cast<spinbutton *>(w->kind_data) : NULL;
			if (!spin)
				continue;
			if (is_spin_int(opt->type) && row.int_value != *static_cast<int *>(opt->var)) {
				row.int_value = *static_cast<int *>(opt->var);
				safe_snprintf(spin->text, sizeof(spin->text), "%i", row.int_value);
			} else if (is_spin_float(opt->type) && row.float_value != *static_cast<float *>(opt->var)) {
				row.float_value = *static_cast<float *>(opt->var);
				// The text is rounded but the comparison uses the kept float. A value of 0.256
				// shows as 0.26 and is not rewritten at the next draw.
				safe_snprintf(spin->text, sizeof(spin->text), "%.2f", row.float_value);
			}
		}
	}
}

// Wraps the description once, when the mouse is over the label or the input, into the buffer that
// display_options draws. Nothing here clears it afterwards, so the last description stays visible
// when the mouse moves off.
int mouseover_option(widget_record *w, int, int)
{
	option_record *opt = option_of_widget(w->id);
	if (!opt)
		return 0;
	wrap_text_default_color(opt->description, static_cast<int>(strlen(opt->description)),
				qvconfig_menu_x_len - 10, qvconf_description_buffer,
				sizeof(qvconf_description_buffer));
	return 1;
}

int display_options(window_record *win)
{
	sync_rows();
	// In a window 430 high the text starts at y 380, just below the tab group, which ends at 5 +
	// 370 = 375.
	draw_string_small(5, win->height - 50, reinterpret_cast<const unsigned char *>(qvconf_description_buffer),
			  description_lines);
	return 1;
}

int show_options(window_record *win)
{
	int parent;
	// The parent is chosen again at every showing, because the window is built only once but can
	// be opened over different screens. A visible new-character window comes first, then the two
	// settings that ask for no parent, then the game window.
	if (newchar_win >= 0 && get_show_window(newchar_win))
		parent = newchar_win;
	else if (force_qvconfig_win_ontop || windows_on_top)
		parent = -1;
	else
		parent = game_window_id;
	int x = win->x;
	int y = win->y;
	const window_record *old_parent = get_window_record(win->parent_id);
	// Takes the old parent's screen position off, so that what is passed on is an offset: x 110
	// under a parent at 100 becomes 10. A window without a parent record keeps its coordinates.
	if (old_parent) {
		x -= old_parent->screen_x;
		y -= old_parent->screen_y;
	}
	init_window(win->slot, parent, 0, x, y, win->width, win->height);
	return 1;
}

// The next extra value of the option, freed; `fallback` when none is left.
template <typename T> T pop_value(option_record *opt, T fallback)
{
	// T must be exactly the type that push_extra_values queued, because the item is read through a
	// plain cast. An int bound popped as a float would come out as a meaningless number.
	if (!opt->queue || queue_isempty(opt->queue))
		return fallback;
	T *item = static_cast<T *>(queue_pop(opt->queue));
	if (!item)
		return fallback;
	T value = *item;
	free(item);
	return value;
}

uint32_t add_text_field(int i, int win, int y)
{
	option_record *opt = our_vars.var[i];
	row_state &row = rows[i];
	const char *var = static_cast<const char *>(opt->var);
	// len does not count the terminator: a len of 20 gives a buffer of 21. A negative len is
	// treated as 0 and leaves room for the terminator alone.
	const int capacity = (opt->len > 0 ? opt->len : 0) + 1;
	row.edit.assign(static_cast<size_t>(capacity), '\0');
	safe_strncpy(row.edit.data(), var, row.edit.size());
	row.text = var;
	// The field receives the row's buffer instead of the option's variable, so text_key can
	// examine an edit before the option sees it.
	const uint32_t id = password_field_add_full(win, qvconfig_free_widget_id++, NULL, qvconfig_menu_x_len / 2, y,
						    field_width, field_height, PWORD_FIELD_CLEAR, 1.0f, colour_r,
						    colour_g, colour_b, row.edit.data(), capacity);
	widget_set_key_handler(win, id, text_key);
	return id;
}

uint32_t add_spin_button(int i, int win, int y)
{
	option_record *opt = our_vars.var[i];
	float minimum, maximum, step;
	uint8_t kind;
	// The pops must follow the order in which push_extra_values queued the values: lower bound,
	// upper bound, then the step for floats. Integers have no queued step and move by 1.
	switch (opt->type) {
	case OPT_FLOAT:
		minimum = pop_value<float>(opt, 0.0f);
		maximum = pop_value<float>(opt, 0.0f);
		step = pop_value<float>(opt, 0.0f);
		kind = SPIN_FLOAT;
		break;
	case OPT_FLOAT_FN: {
		const float_bound_func low = pop_value<float_bound_func>(opt, float_zero_func);
		const float_bound_func high = pop_value<float_bound_func>(opt, float_zero_func);
		// The bound functions are called once, while the row is built. The button keeps these
		// limits even if the functions would return something else later.
		minimum = low();
		maximum = high();
		step = pop_value<float>(opt, 0.0f);
		kind = SPIN_FLOAT;
		break;
	}
	case OPT_INT:
		minimum = static_cast<float>(pop_value<int>(opt, 0));
		maximum = static_cast<float>(pop_value<int>(opt, 0));
		step = 1.0f;
		kind = SPIN_INT;
		break;
	default: { // OPT_INT_FN
		const int_bound_func low = pop_value<int_bound_func>(opt, int_zero_func);
		const int_bound_func high = pop_value<int_bound_func>(opt, int_zero_func);
		minimum = static_cast<float>(low());
		maximum = static_cast<float>(high());
		step = 1.0f;
		kind = SPIN_INT;
		break;
	}
	}
	if (kind == SPIN_FLOAT)
		rows[i].float_value = *static_cast<float *>(opt->var);
	else
		rows[i].int_value = *static_cast<int *>(opt->var);
	// With a width of 620 the button starts at 620 / 4 * 3 = 465 and ends at 565.
	const uint32_t id = spinbutton_add_full(win, qvconfig_free_widget_id++, NULL, qvconfig_menu_x_len / 4 * 3, y,
						spin_width, spin_height, kind, opt->var, minimum, maximum, step, 1.0f,
						colour_r, colour_g, colour_b);
	// Keys, clicks and dragging all end in apply_spin_value, so the callback runs whichever way
	// the number was changed.
	widget_set_key_handler(win, id, spin_key);
	widget_set_click_handler(win, id, spin_click);
	widget_set_drag_handler(win, id, spin_drag);
	return id;
}

// One button per non-empty choice label, one under the other or side by
// side; a choice's value is its place among the non-empty labels.
uint32_t add_choice_list(option_record *opt, int win, int x, int y)
{
	const bool in_row = opt->type == OPT_MULTI_ROW;
	const int label_width = get_string_width(reinterpret_cast<const unsigned char *>(opt->display));
	std::vector<const char *> labels;
	// Skipped labels use up no value: "Low", "", "High" gives Low the value 0 and High the value
	// 1. The texts are not freed, as they are not the queue's own.
	while (opt->queue && !queue_isempty(opt->queue)) {
		const char *label = static_cast<const char *>(queue_pop(opt->queue));
		if (label && label[0])
			labels.push_back(label);
	}
	const uint32_t id = multiselect_add_full(win, qvconfig_free_widget_id++, NULL, x + label_width + 5, y,
						 in_row ? row_list_width : list_width, list_height, 1.0f, colour_r,
						 colour_g, colour_b, highlight_r, highlight_g, highlight_b,
						 static_cast<int>(labels.size()));
	const int value = *static_cast<int *>(opt->var);
	int button_x = 0;
	for (size_t n = 0; n < labels.size(); n++) {
		// A value outside the list matches no button, so the list then starts without one marked
		// as selected.
		const int selected = static_cast<int>(n) == value;
		if (in_row) {
			const int text_width = get_string_width(reinterpret_cast<const unsigned char *>(labels[n]));
			// A text 66 wide gives 60.5 + 30 = 90.5, cut to 90, and the next button starts at 95.
			const int width = static_cast<int>(text_width * row_button_text + row_button_pad);
			multiselect_button_add_full(win, id, button_x, 0, width, labels[n], choice_text_size, selected);
			button_x += width + row_button_gap;
		} else {
			multiselect_button_add_full(win, id, 0, list_pitch * static_cast<int>(n), list_width, labels[n],
						    choice_text_size, selected);
		}
	}
	widget_set_click_handler(win, id, choice_click);
	return id;
}

void empty_queue(option_record *opt)
{
	if (!opt->queue)
		return;
	// Bounds and steps are owned by the queue; choice labels are not.
	const bool owns_items = opt->type != OPT_MULTI_LIST && opt->type != OPT_MULTI_ROW;
	while (!queue_isempty(opt->queue)) {
		void *item = queue_pop(opt->queue);
		if (owns_items)
			free(item);
	}
	queue_destroy(opt->queue);
	// From here on, a null queue tells pop_value and empty_queue that there is nothing left to
	// take.
	opt->queue = NULL;
}

// Places the row at the tab's stored position and then moves that position down, so rows must be
// added one after another in the order they should appear.
void add_option_row(int index, int group_height)
{
	option_record *opt = our_vars.var[index];
	qvconfig_tab &tab = qvconfig_tabs[opt->tab];
	const int x = tab.x;
	const int y = tab.y;
	const int win = static_cast<int>(tab.window_id);
	uint32_t label_id = 0;
	uint32_t widget_id = 0;
	int tallest = 0;
	switch (opt->type) {
	case OPT_BOOL:
		label_id = label_add_full(win, qvconfig_free_widget_id++, NULL, x + label_offset, y, 0, 1.0f, colour_r,
					  colour_g, colour_b, opt->display);
		widget_id = checkbox_add_full(win, qvconfig_free_widget_id++, NULL, x, y, check_box_side,
					      check_box_side, 0, 1.0f, colour_r, colour_g, colour_b,
					      static_cast<int *>(opt->var));
		widget_set_click_handler(win, label_id, label_click);
		widget_set_click_handler(win, widget_id, checkbox_click);
		break;
	case OPT_STRING:
	case OPT_FLOAT:
	case OPT_FLOAT_FN:
	case OPT_INT:
	case OPT_INT_FN:
	case OPT_MULTI_LIST:
	case OPT_MULTI_ROW:
		label_id = label_add_full(win, qvconfig_free_widget_id++, NULL, x, y, 0, 1.0f, colour_r, colour_g,
					  colour_b, opt->display);
		if (opt->type == OPT_STRING)
			widget_id = add_text_field(index, win, y);
		else if (is_choice(opt->type))
			widget_id = add_choice_list(opt, win, x, y);
		else
			widget_id = add_spin_button(index, win, y);
		break;
	// Returning here leaves both ids at 0 and the queue untouched, which is how the rest of the
	// window recognises an option without a row.
	default:
		return;
	}
	// Comes after the widgets are made, because they take their bounds, steps and labels from this
	// queue.
	empty_queue(opt);
	opt->label_id = label_id;
	opt->widget_id = widget_id;
	widget_set_mouseover_handler(win, label_id, mouseover_option);
	tallest = widget_get_height(win, label_id);
	if (widget_id) {
		widget_set_mouseover_handler(win, widget_id, mouseover_option);
		// The taller of label and input sets the row's height, so a list of choices does not run
		// into the next row.
		const int input_height = widget_get_height(win, widget_id);
		if (input_height > tallest)
			tallest = input_height;
	}
	// A row at y 5 with a label 18 high and an input 20 high puts the next row at 5 + 20 + 5 = 30.
	tab.y = static_cast<uint16_t>(y + tallest + row_gap);
	// With a window height of 430 the group is 370 high, so the tab starts to scroll once the next
	// row would begin at 346 or lower.
	if (tab.y >= group_height - scroll_margin) {
		set_window_scroll_len(win, tab.y);
		// This step is provisional: build_options_window sets scroll_step for every scrolling tab
		// after the last row.
		set_window_scroll_inc(win, (widget_id ? widget_get_height(win, widget_id) : tallest) + row_gap);
	}
}

void build_options_window()
{
	const int parent = windows_on_top ? -1 : game_window_id;
	qvconfig_win = create_window(w_config_str, parent, 0, qvconfig_menu_x, qvconfig_menu_y, qvconfig_menu_x_len,
				     qvconfig_menu_y_len,
				     QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
					     QVW_MOVABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER |
					     QVW_OPAQUE_OPTION);
	// The handle stays negative on failure, so the next opening tries to build the window again.
	if (qvconfig_win < 0)
		return;
	set_window_color(qvconfig_win, 1, colour_r, colour_g, colour_b, 0.0f);
	set_window_handler(qvconfig_win, QVW_ON_DISPLAY, &display_options);
	set_window_handler(qvconfig_win, QVW_ON_SHOW, &show_options);
	const int group_height = qvconfig_menu_y_len - group_margin;
	qvconfig_tab_collection_id =
		tab_group_add_full(qvconfig_win, qvconfig_tab_collection_id, NULL, 5, 5, qvconfig_menu_x_len - 10,
				   group_height, 0, tag_text_size, group_r, group_g, group_b, OPTIONS_TAB_COUNT,
				   tag_height);
	// The tabs come before the rows, because add_option_row needs each tab's window id and its
	// starting position.
	for (int i = 0; i < OPTIONS_TAB_COUNT; i++) {
		qvconfig_tabs[i].window_id = static_cast<uint32_t>(tab_group_add_tab(
			qvconfig_win, qvconfig_tab_collection_id, tab_label(i), 0, 0, QVW_SCROLLBAR));
		qvconfig_tabs[i].x = row_start;
		qvconfig_tabs[i].y = row_start;
	}
	for (int i = 0; i < our_vars.no; i++) {
		option_record *opt = our_vars.var[i];
		// The tab number was given at registration and indexes qvconfig_tabs, so an option with a
		// number outside the array gets no row.
		if (opt->tab >= 0 && opt->tab < OPTIONS_TAB_COUNT)
			add_option_row(i, group_height);
	}
	// Whether a tab scrolls is settled only now, when its last row is placed. A tab that fits gets
	// a step of 0 and an inactive scroll bar; the others get their full length and a fixed step.
	for (int i = 0; i < OPTIONS_TAB_COUNT; i++) {
		const int win = static_cast<int>(qvconfig_tabs[i].window_id);
		const window_record *record = get_window_record(win);
		if (qvconfig_tabs[i].y < group_height - scroll_margin) {
			set_window_scroll_inc(win, 0);
			if (record)
				widget_set_flags(win, static_cast<uint32_t>(record->scroll_bar_id), WIDGET_INACTIVE);
		} else {
			set_window_scroll_len(win, qvconfig_tabs[i].y);
			set_window_scroll_inc(win, scroll_step);
		}
	}
}

} // namespace

// Whole run.
int qvconfig_win = -1;
// Passed in as the tab group's id and replaced by the id that comes back.
uint32_t qvconfig_tab_collection_id = 1;
// Starts above the tab group's id and only grows, so no two rows share an id, even on different
// tabs.
uint32_t qvconfig_free_widget_id = 2;
int qvconfig_menu_x = 10, qvconfig_menu_y = 10;
int qvconfig_menu_x_len = 620, qvconfig_menu_y_len = 430;
qvconfig_tab qvconfig_tabs[OPTIONS_TAB_COUNT];
// Starts out empty, so no text appears at the bottom until the mouse first passes over an option.
char qvconf_description_buffer[400] = "";
int force_qvconfig_win_ontop = 0;

void display_qvconfig_win()
{
	if (qvconfig_win < 0)
		build_options_window();
	show_window(qvconfig_win);
	select_window(qvconfig_win);
}
