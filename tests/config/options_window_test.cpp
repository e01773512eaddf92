// The options window on Mesa's software renderer, built from the real
// option table: every tab, a row per shown option, the description under
// the mouse, and edits that go through the option's callback and reach
// vd.ini.
#include <cstring>
#include <string>

#include <SDL/SDL_keysym.h>

#include "client/screens_fixture.h"
#include "config/options_catalogue.h"
#include "config/options_window.h"
#include "config/qvconfig.h"
#include "fsaa/fsaa.h"
#include "gui/input_widgets.h"
#include "base/asc.h"

namespace
{

// Options of every kind with callbacks that count their calls, on the
// Audio tab, which has room for them below its own rows.
namespace probe
{
char text[11];
int number, number_fn, list, row;
float real, real_fn;
char secret[17];
int calls;
int last_int;
float last_float;

void letters_only(char *var, const char *value, int len)
{
	calls++;
	int n = 0;
	for (int i = 0; i < len && value[i]; i++)
		if (value[i] >= 'a' && value[i] <= 'z')
			var[n++] = value[i];
	var[n] = '\0';
}

void store_int(int *var, int value)
{
	calls++;
	last_int = value;
	*var = value;
}

void store_float(float *var, float *value)
{
	calls++;
	last_float = *value;
	*var = *value;
}

void store_secret(char *var, const char *value, int len)
{
	safe_strncpy(var, value, static_cast<size_t>(len) + 1);
}

void register_all()
{
	const char *end = nullptr;
	add_var(OPT_STRING, "probe_text", "ptext", text, letters_only, 10, "Probe Text", "Lower-case letters", TAB_AUDIO);
	add_var(OPT_INT, "probe_number", "pnum", &number, store_int, 5, "Probe Number", "From 0 to 50", TAB_AUDIO, 0,
		50);
	add_var(OPT_FLOAT, "probe_real", "preal", &real, store_float, 0.5f, "Probe Real", "From 0 to 2", TAB_AUDIO, 0.0,
		2.0, 0.25);
	add_var(OPT_INT_FN, "probe_number_fn", "pnumfn", &number_fn, store_int, 0, "Probe Number Fn", "0 or 1",
		TAB_AUDIO, int_zero_func, int_one_func);
	add_var(OPT_FLOAT_FN, "probe_real_fn", "prealfn", &real_fn, store_float, 0.0f, "Probe Real Fn", "From 0 to 1",
		TAB_AUDIO, float_zero_func, float_one_func, 0.5);
	add_var(OPT_MULTI_LIST, "probe_list", "plist", &list, store_int, 0, "Probe List", "One under the other",
		TAB_AUDIO, "Un", "", "Deux", "Trois", end);
	add_var(OPT_MULTI_ROW, "probe_row", "prow", &row, store_int, 1, "Probe Row", "Side by side", TAB_AUDIO,
		"Gauche", "Milieu", "Droite", end);
	add_var(OPT_PASSWORD, "probe_secret", "psecret", secret, store_secret, 16, "Probe Secret", "Never shown",
		TAB_AUDIO);
}
} // namespace probe

class OptionsWindow : public screentest::Screens
{
protected:
	static void SetUpTestSuite()
	{
		screentest::Screens::SetUpTestSuite();
		init_fsaa_modes();
		options_set = 0;
		init_vars();
		probe::register_all();
		options_loaded();
	}
	// The window lives for the whole run, as in the client: it is built
	// once, from the option queues it consumes.
	void SetUp() override { log_start = qvtest::mark_log(screentest::log_folder()); }
	void TearDown() override {}
	static option_record *option(const char *name)
	{
		int index = find_var(name, INI_FILE_VAR);
		return index < 0 ? nullptr : our_vars.var[index];
	}
	static std::string ini_text()
	{
		std::string path = std::string(get_path_config()) + "vd.ini";
		return qvtest::path_exists(path) ? qvtest::read_file(path) : "";
	}
	// The screen position of a widget of an options tab.
	static void widget_centre(const option_record *opt, uint32_t id, int *x, int *y)
	{
		const int tab = static_cast<int>(qvconfig_tabs[opt->tab].window_id);
		const widget_record *w = widget_find(tab, id);
		const window_record *win = get_window_record(tab);
		ASSERT_NE(nullptr, w);
		*x = win->screen_x + w->x + w->width / 2;
		*y = win->screen_y + w->y + w->height / 2 - get_window_scroll_pos(tab);
	}
	static widget_record *input_of(const option_record *opt)
	{
		return widget_find(static_cast<int>(qvconfig_tabs[opt->tab].window_id), opt->widget_id);
	}
	// Types at the option's input widget, the mouse over it.
	static void type_at(const option_record *opt, const std::string &keys, uint32_t modifiers = 0)
	{
		int x = 0, y = 0;
		widget_centre(opt, opt->widget_id, &x, &y);
		mouse_at(x, y);
		for (unsigned char c : keys) {
			const uint32_t key = c == '\b' ? static_cast<uint32_t>(SDLK_BACKSPACE) : c;
			keypress_in_windows(x, y, key | modifiers, c);
		}
	}
	// A click on the spin button's upper (+1) or lower (-1) arrow.
	static void click_arrow(const option_record *opt, int direction)
	{
		const widget_record *w = input_of(opt);
		const window_record *win = get_window_record(static_cast<int>(qvconfig_tabs[opt->tab].window_id));
		const int x = win->screen_x + w->x + w->width - 8;
		const int y = win->screen_y + w->y + (direction > 0 ? 4 : w->height - 4) - get_window_scroll_pos(win->slot);
		left_click_at(x, y);
	}
	// A click on the n-th button of a choice list.
	static void click_choice(const option_record *opt, int n)
	{
		const widget_record *w = input_of(opt);
		const multiselect *ms = static_cast<const multiselect *>(w->kind_data);
		ASSERT_LT(n, ms->button_count);
		const ms_button &b = ms->buttons[n];
		const window_record *win = get_window_record(static_cast<int>(qvconfig_tabs[opt->tab].window_id));
		left_click_at(win->screen_x + w->x + b.x + b.width / 2,
			      win->screen_y + w->y + b.y + MS_BUTTON_HEIGHT / 2 - get_window_scroll_pos(win->slot));
	}
	static std::string ini_line(const char *name)
	{
		std::string text = ini_text();
		size_t at = text.find(std::string("#") + name + "=");
		return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
	}
	// Selects the option's tab, scrolled to show its row near the top.
	static void show_tab_of(const option_record *opt)
	{
		tab_group_select(qvconfig_win, qvconfig_tab_collection_id, opt->tab);
		const int tab = static_cast<int>(qvconfig_tabs[opt->tab].window_id);
		const widget_record *label = widget_find(tab, opt->label_id);
		set_window_scroll_pos(tab, label && label->y > 100 ? label->y - 5 : 0);
		// The group shows the selected tab's window when it is drawn.
		wintest::draw_all();
	}
};

TEST_F(OptionsWindow, EveryTabAndEveryShownOptionGetsItsRow)
{
	display_qvconfig_win();
	ASSERT_GE(qvconfig_win, 0);
	EXPECT_TRUE(get_show_window(qvconfig_win));
	EXPECT_EQ(OPTIONS_TAB_COUNT, tab_group_count_tabs(qvconfig_win, qvconfig_tab_collection_id));
	int rows = 0;
	for (int i = 0; i < our_vars.no; i++) {
		const option_record *opt = our_vars.var[i];
		const bool shown = opt->type >= OPT_BOOL && opt->type <= OPT_INT_FN && opt->type != OPT_PASSWORD;
		EXPECT_EQ(shown, opt->label_id != 0) << opt->name;
		EXPECT_EQ(shown, opt->widget_id != 0) << opt->name;
		// The window has taken the bounds and choices.
		if (shown && opt->type != OPT_BOOL && opt->type != OPT_STRING) {
			EXPECT_EQ(nullptr, opt->queue) << opt->name;
		}
		rows += shown;
	}
	EXPECT_GT(rows, 100);
	// A second opening shows the same window.
	const int id = qvconfig_win;
	hide_window(qvconfig_win);
	display_qvconfig_win();
	EXPECT_EQ(id, qvconfig_win);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "options_window").empty());
}

TEST_F(OptionsWindow, ACheckBoxClickChangesTheOptionThroughItsCallbackAndVdIniKeepsIt)
{
	display_qvconfig_win();
	option_record *opt = option("buddy_log_notice");
	ASSERT_NE(nullptr, opt);
	show_tab_of(opt);
	const int before = *static_cast<int *>(opt->var);
	ASSERT_EQ(1, opt->saved);
	int x = 0, y = 0;
	widget_centre(opt, opt->widget_id, &x, &y);
	mouse_at(x, y);
	mouseover_window(qvconfig_win, x, y);
	click_in_windows(x, y, QV_MOUSE_LEFT);
	EXPECT_EQ(!before, *static_cast<int *>(opt->var));
	EXPECT_EQ(0, opt->saved);
	ASSERT_EQ(1, write_qv_ini());
	EXPECT_NE(std::string::npos, ini_text().find("#buddy_log_notice= " + std::to_string(!before)))
		<< ini_text();

	// Its label toggles it back.
	widget_centre(opt, opt->label_id, &x, &y);
	click_in_windows(x, y, QV_MOUSE_LEFT);
	EXPECT_EQ(before, *static_cast<int *>(opt->var));
	ASSERT_EQ(1, write_qv_ini());
	EXPECT_NE(std::string::npos, ini_text().find("#buddy_log_notice= " + std::to_string(before))) << ini_text();
}

TEST_F(OptionsWindow, TheOptionUnderTheMouseShowsItsDescription)
{
	display_qvconfig_win();
	option_record *opt = option("buddy_log_notice");
	show_tab_of(opt);
	int x = 0, y = 0;
	widget_centre(opt, opt->label_id, &x, &y);
	mouse_at(x, y);
	wintest::draw_all();
	mouseover_window(qvconfig_win, x, y);
	std::string shown = qvconf_description_buffer;
	EXPECT_NE(std::string::npos, shown.find("buddies log on")) << shown;
}

// Each text, number and choice row changes its option through the
// callback, clears the saved flag, and the next save writes the value.
TEST_F(OptionsWindow, TextRowsGoThroughTheCallbackAndTakeBackWhatItRefuses)
{
	display_qvconfig_win();
	option_record *opt = option("probe_text");
	ASSERT_NE(nullptr, opt);
	ASSERT_NE(0u, opt->widget_id);
	show_tab_of(opt);
	const password_field *field = static_cast<const password_field *>(input_of(opt)->kind_data);
	probe::calls = 0;
	type_at(opt, "ab");
	EXPECT_STREQ("ab", probe::text);
	EXPECT_EQ(2, probe::calls);
	EXPECT_EQ(0, opt->saved);
	// A digit the callback filters out, and a quote the ini file cannot
	// hold, leave the value and the field as they were.
	type_at(opt, "3\"");
	EXPECT_STREQ("ab", probe::text);
	EXPECT_STREQ("ab", field->buffer);
	EXPECT_EQ(PWORD_FIELD_CLEAR, field->mode);
	type_at(opt, "\bc");
	EXPECT_STREQ("ac", probe::text);
	ASSERT_EQ(1, write_qv_ini());
	EXPECT_EQ("#probe_text= \"ac\"", ini_line("probe_text"));
	EXPECT_EQ(1, opt->saved);
	// Ten characters at most, as the option's length.
	type_at(opt, "defghijklmnop");
	EXPECT_STREQ("acdefghijk", probe::text);
	EXPECT_STREQ("acdefghijk", field->buffer);

	// The login name keeps to its filter here too.
	option_record *name = option("username");
	show_tab_of(name);
	type_at(name, "Zo-e");
	EXPECT_STREQ("Zoe", static_cast<const char *>(name->var));
}

TEST_F(OptionsWindow, SpinButtonsGoThroughTheCallbackButNotWithControlHeld)
{
	display_qvconfig_win();
	option_record *number = option("probe_number");
	show_tab_of(number);
	probe::calls = 0;
	click_arrow(number, 1);
	EXPECT_EQ(6, probe::number);
	EXPECT_EQ(6, probe::last_int);
	EXPECT_EQ(1, probe::calls);
	EXPECT_EQ(0, number->saved);
	type_at(number, "\b\b4");
	EXPECT_EQ(4, probe::number);
	EXPECT_EQ(4, probe::last_int);
	const int calls = probe::calls;
	type_at(number, "2", KEY_MOD_CTRL);
	EXPECT_EQ(4, probe::number);
	EXPECT_EQ(calls, probe::calls);
	// The maximum holds.
	type_at(number, "99");
	EXPECT_EQ(50, probe::number);

	option_record *real = option("probe_real");
	click_arrow(real, 1);
	EXPECT_FLOAT_EQ(0.75f, probe::real);
	EXPECT_FLOAT_EQ(0.75f, probe::last_float);
	click_arrow(real, -1);
	click_arrow(real, -1);
	EXPECT_FLOAT_EQ(0.25f, probe::real);

	// Bounds from functions: 0 to 1.
	option_record *number_fn = option("probe_number_fn");
	click_arrow(number_fn, 1);
	click_arrow(number_fn, 1);
	EXPECT_EQ(1, probe::number_fn);
	option_record *real_fn = option("probe_real_fn");
	for (int i = 0; i < 3; i++)
		click_arrow(real_fn, 1);
	EXPECT_FLOAT_EQ(1.0f, probe::real_fn);

	ASSERT_EQ(1, write_qv_ini());
	EXPECT_EQ("#probe_number= 50", ini_line("probe_number"));
	EXPECT_EQ("#probe_real= 0.25", ini_line("probe_real"));
	EXPECT_EQ("#probe_number_fn= 1", ini_line("probe_number_fn"));
	EXPECT_EQ("#probe_real_fn= 1", ini_line("probe_real_fn"));
}

TEST_F(OptionsWindow, ChoiceListsSkipEmptyLabelsAndGoThroughTheCallback)
{
	display_qvconfig_win();
	option_record *list = option("probe_list");
	show_tab_of(list);
	const multiselect *ms = static_cast<const multiselect *>(input_of(list)->kind_data);
	ASSERT_EQ(3, ms->button_count);
	EXPECT_STREQ("Deux", ms->buttons[1].text);
	EXPECT_EQ(2 * 27, ms->buttons[2].y);
	probe::calls = 0;
	click_choice(list, 2);
	EXPECT_EQ(2, probe::list);
	EXPECT_EQ(1, probe::calls);
	EXPECT_EQ(0, list->saved);

	option_record *row = option("probe_row");
	const multiselect *side = static_cast<const multiselect *>(input_of(row)->kind_data);
	ASSERT_EQ(3, side->button_count);
	EXPECT_EQ(1, side->buttons[side->selected_button].value);
	EXPECT_EQ(0, side->buttons[1].y);
	EXPECT_EQ(side->buttons[0].width + 5, side->buttons[1].x);
	click_choice(row, 2);
	EXPECT_EQ(2, probe::row);

	// The video modes follow the player's own size, each under its name.
	const multiselect *modes = static_cast<const multiselect *>(input_of(option("video_mode"))->kind_data);
	ASSERT_GT(modes->button_count, 1);
	EXPECT_STREQ("Pr\xe9" "f\xe9rence utilisateur", modes->buttons[0].text);
	EXPECT_STREQ("640x480x16", modes->buttons[1].text);
	ASSERT_EQ(1, write_qv_ini());
	EXPECT_EQ("#probe_list= 2", ini_line("probe_list"));
	EXPECT_EQ("#probe_row= 2", ini_line("probe_row"));
}

// A value changed elsewhere (the console) shows at the next frame, and a
// shown spin button does not put its old value back.
TEST_F(OptionsWindow, ValuesChangedElsewhereShowAtTheNextFrame)
{
	display_qvconfig_win();
	option_record *list = option("probe_list");
	show_tab_of(list);
	char line[64];
	for (const char *text : {"probe_list 0", "probe_row 0", "probe_number 42", "probe_real 1.5", "probe_text \"xyz\""}) {
		safe_strncpy(line, text, sizeof(line));
		ASSERT_EQ(1, check_var(line, IN_GAME_VAR)) << text;
	}
	wintest::draw_all();
	wintest::draw_all();
	EXPECT_EQ(0, multiselect_get_selected(static_cast<int>(qvconfig_tabs[list->tab].window_id), list->widget_id));
	const option_record *row = option("probe_row");
	EXPECT_EQ(0, multiselect_get_selected(static_cast<int>(qvconfig_tabs[row->tab].window_id), row->widget_id));
	EXPECT_EQ(42, probe::number);
	EXPECT_STREQ("42", static_cast<const spinbutton *>(input_of(option("probe_number"))->kind_data)->text);
	EXPECT_STREQ("1.50", static_cast<const spinbutton *>(input_of(option("probe_real"))->kind_data)->text);
	EXPECT_STREQ("xyz", static_cast<const password_field *>(input_of(option("probe_text"))->kind_data)->buffer);
	// Typing goes on from the value shown.
	type_at(option("probe_text"), "w");
	EXPECT_STREQ("xyzw", probe::text);

	// The real windowed_chat list follows the console too.
	option_record *chat = option("windowed_chat");
	const int tab = static_cast<int>(qvconfig_tabs[chat->tab].window_id);
	safe_strncpy(line, "windowed_chat 0", sizeof(line));
	ASSERT_EQ(1, check_var(line, IN_GAME_VAR));
	wintest::draw_all();
	EXPECT_EQ(0, multiselect_get_selected(tab, chat->widget_id));
}

// A tab with a row of each kind, and the password that has none.
TEST_F(OptionsWindow, TheAudioTabShowsARowOfEachKind)
{
	display_qvconfig_win();
	const option_record *secret = option("probe_secret");
	EXPECT_EQ(0u, secret->label_id);
	EXPECT_EQ(0u, secret->widget_id);
	show_tab_of(option("probe_text"));
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "options_audio_tab").empty());
	show_tab_of(option("username"));
	wintest::draw_all();
	f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "options_server_tab").empty());
}

// A tab whose rows fit has its scroll bar switched off; one whose rows
// run past the tab group scrolls.
TEST_F(OptionsWindow, OnlyTabsThatOverflowScroll)
{
	display_qvconfig_win();
	const int group_height = qvconfig_menu_y_len - 60;
	int fitting = 0, overflowing = 0;
	for (int i = 0; i < OPTIONS_TAB_COUNT; i++) {
		const int tab = static_cast<int>(qvconfig_tabs[i].window_id);
		const window_record *win = get_window_record(tab);
		ASSERT_NE(nullptr, win);
		const widget_record *bar = widget_find(tab, static_cast<uint32_t>(win->scroll_bar_id));
		ASSERT_NE(nullptr, bar);
		const bool fits = qvconfig_tabs[i].y < group_height - 24;
		EXPECT_EQ(fits, (bar->widget_flags & WIDGET_INACTIVE) != 0) << "tab " << i;
		fitting += fits;
		overflowing += !fits;
	}
	EXPECT_GT(fitting, 0);
	EXPECT_GT(overflowing, 0);
	// The Audio tab, with the probes, scrolls down to its last row.
	const int audio = static_cast<int>(qvconfig_tabs[TAB_AUDIO].window_id);
	set_window_scroll_pos(audio, 200);
	EXPECT_GT(get_window_scroll_pos(audio), 0);
	set_window_scroll_pos(audio, 0);
}

} // namespace
