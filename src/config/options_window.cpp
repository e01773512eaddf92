#include "config/options_window.h"

#include <cstring>

#include "base/queue.h"
#include "chat/chat.h"
#include "client/new_character.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "config/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "sound/sound.h"

namespace
{

const float colour_r = 0.77f, colour_g = 0.59f, colour_b = 0.39f;
const float group_r = 0.77f, group_g = 0.57f, group_b = 0.39f;
const int row_start = 5;
const int row_gap = 5;
const int check_box_side = 15;
const int label_offset = 20;
// The tab group leaves this much room at the bottom of the window.
const int group_margin = 60;
const int tag_height = 25;
const float tag_text_size = 0.7f;
// A row below this far from the tab group's bottom makes the tab scroll.
const int scroll_margin = 24;
const int scroll_step = 25;
const int description_lines = 3;

const char *tab_label(int tab)
{
	const char *labels[OPTIONS_TAB_COUNT] = {tab_control_str, tab_hud_str,    tab_chat_str,  tab_font_str,
						 tab_server_str,  tab_audio_str,  tab_video_str, tab_gfx_str,
						 tab_camera_str,  tab_troubleshoot_str};
	return labels[tab];
}

option_record *option_of_widget(uint32_t widget_id)
{
	for (int i = 0; i < our_vars.no; i++) {
		option_record *opt = our_vars.var[i];
		if (opt->label_id == widget_id || opt->widget_id == widget_id)
			return opt;
	}
	return NULL;
}

void play_click()
{
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
}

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
	opt->func.toggle(var);
	opt->saved = 0;
	return 1;
}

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
	draw_string_small(5, win->height - 50, reinterpret_cast<const unsigned char *>(qvconf_description_buffer),
			  description_lines);
	return 1;
}

int show_options(window_record *win)
{
	int parent;
	if (newchar_win >= 0 && get_show_window(newchar_win))
		parent = newchar_win;
	else if (force_qvconfig_win_ontop || windows_on_top)
		parent = -1;
	else
		parent = game_window_id;
	int x = win->x;
	int y = win->y;
	const window_record *old_parent = get_window_record(win->parent_id);
	if (old_parent) {
		x -= old_parent->screen_x;
		y -= old_parent->screen_y;
	}
	init_window(win->slot, parent, 0, x, y, win->width, win->height);
	return 1;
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
	opt->queue = NULL;
}

void add_option_row(option_record *opt, int group_height)
{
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
		break;
	default:
		return;
	}
	empty_queue(opt);
	opt->label_id = label_id;
	opt->widget_id = widget_id;
	widget_set_mouseover_handler(win, label_id, mouseover_option);
	tallest = widget_get_height(win, label_id);
	if (widget_id) {
		widget_set_mouseover_handler(win, widget_id, mouseover_option);
		const int input_height = widget_get_height(win, widget_id);
		if (input_height > tallest)
			tallest = input_height;
	}
	tab.y = static_cast<uint16_t>(y + tallest + row_gap);
	if (tab.y >= group_height - scroll_margin) {
		set_window_scroll_len(win, tab.y);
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
	for (int i = 0; i < OPTIONS_TAB_COUNT; i++) {
		qvconfig_tabs[i].window_id = static_cast<uint32_t>(tab_group_add_tab(
			qvconfig_win, qvconfig_tab_collection_id, tab_label(i), 0, 0, QVW_SCROLLBAR));
		qvconfig_tabs[i].x = row_start;
		qvconfig_tabs[i].y = row_start;
	}
	for (int i = 0; i < our_vars.no; i++) {
		option_record *opt = our_vars.var[i];
		if (opt->tab >= 0 && opt->tab < OPTIONS_TAB_COUNT)
			add_option_row(opt, group_height);
	}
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
uint32_t qvconfig_tab_collection_id = 1;
uint32_t qvconfig_free_widget_id = 2;
int qvconfig_menu_x = 10, qvconfig_menu_y = 10;
int qvconfig_menu_x_len = 620, qvconfig_menu_y_len = 430;
qvconfig_tab qvconfig_tabs[OPTIONS_TAB_COUNT];
char qvconf_description_buffer[400] = "";
int force_qvconfig_win_ontop = 0;

void display_qvconfig_win()
{
	if (qvconfig_win < 0)
		build_options_window();
	show_window(qvconfig_win);
	select_window(qvconfig_win);
}
