/*
 * Keeps one timer object and ties it to a row of the Misc window, a context menu and a popup for
 * typing the start time. The tick moves the seconds, while clicks, menu lines and the popup's
 * callback all end in the same object's methods. Drawing also does the upkeep: it makes and drops
 * the menu, clears a closed popup and stores row_y. The mouse test and the popup's position read
 * that row_y, so they depend on an earlier draw.
 */
#include "hud/hud_timer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/saturating.h"
#include "books/input_popup.h"
#include "chat/chat_history.h"
#include "client/events.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "render/font.h"
#include "sound/sound.h"

// Option.
int view_hud_timer = 1;

namespace
{

void play_named_sound(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

const char *mode_name(bool countdown)
{
	return countdown ? countdown_str : stopwatch_str;
}

void hud_timer_pre_open(window_record *, int, int, int, window_record *)
{
	cm_set_greyed(hud_timer.menu_id, 4, hud_timer.is_countdown() ? 0 : 1);
}

// Whole run: the popup in which the start time is typed, made on first use
// and kept until the timer is hidden or the HUD goes.
// The field's buffer: four digits and the end of the text.
const int popup_width = 220, popup_capacity = 5, popup_gap = 10;
input_popup time_popup;
bool time_popup_made = false;

void start_typed(const char *text, void *)
{
	hud_timer.set_start(text);
}

// Left of the Misc window, level with the timer's row; an open popup is
// closed first and shown again there.
void open_time_popup(window_record *win)
{
	if (!win)
		return;
	if (time_popup_made && time_popup.window_id >= 0)
		ipu_close(&time_popup);
	else
		ipu_init(&time_popup, win->slot, popup_width, -1, popup_capacity, 1, nullptr, start_typed);
	time_popup_made = true;
	// 220 + 10 gives -230, which leaves a gap of 10 pixels between the popup and the window's left
	// edge.
	time_popup.offset_x = -(popup_width + popup_gap);
	time_popup.offset_y = hud_timer.row_y - hud_timer_state::row_height;
	ipu_show(&time_popup, hud_timer_popup_title_str);
}

void clear_time_popup()
{
	if (time_popup_made)
		ipu_clear(&time_popup);
}

} // namespace

// Whole run.
hud_timer_state hud_timer;

hud_timer_state::hud_timer_state(sound_player player) : player_(player) {}

void hud_timer_state::play(const char *name) const
{
	(player_ ? player_ : play_named_sound)(name);
}

void hud_timer_state::tick()
{
	// The phase also flips while the timer is stopped, so after a start the first count comes on
	// the first or the second tick.
	if (running && tick_phase) {
		if (countdown) {
			// Only the step from 1 to 0 plays the sound. At 0 the value drops to -1 and is put
			// back to 0 below, silently and with the timer still running.
			if (seconds-- == 1)
				play("alert1");
		} else
			seconds++;
		if (seconds > maximum)
			seconds = 0;
		if (seconds < 0)
			seconds = 0;
	}
	tick_phase = !tick_phase;
}

void hud_timer_state::switch_mode()
{
	countdown = !countdown;
	// Keeping the state leaves the seconds and the running flag alone. A stop-watch at 0:42
	// becomes a count-down from 42, and 42 is also what reset then returns to.
	if (keep_state) {
		if (countdown)
			start = seconds;
		return;
	}
	running = false;
	seconds = countdown ? start : 0;
}

void hud_timer_state::reset()
{
	// The running flag is not touched: a running timer goes on from the new value.
	seconds = countdown ? start : 0;
}

void hud_timer_state::set_clamped_start(int value)
{
	running = false;
	start = value < 0 ? 0 : (value > maximum ? maximum : value);
	seconds = start;
}

void hud_timer_state::set_start(const char *text)
{
	if (!countdown || !text || !*text)
		return;
	// The text is plain seconds: "150" shows as 2:30, and "9999" is cut to 599.
	set_clamped_start(saturating_atoi(text));
}

void hud_timer_state::click(uint32_t flags)
{
	// The wheel is tested before shift, so shift+wheel moves the start and never switches the
	// mode. Wheel up lowers it: from 90 to 85, to 89 with ctrl, to 60 with alt; ctrl wins over
	// alt.
	if (flags & (QV_WHEEL_UP | QV_WHEEL_DOWN)) {
		if (!countdown)
			return;
		int step = (flags & QV_CTRL) ? 1 : ((flags & QV_ALT) ? 30 : 5);
		set_clamped_start(start + ((flags & QV_WHEEL_UP) ? -step : step));
		return;
	}
	if (flags & QV_SHIFT) {
		switch_mode();
		play("Window Close");
		return;
	}
	if (flags & QV_MIDDLE_BUTTON)
		reset();
	else if (flags & QV_LEFT_BUTTON)
		toggle_running();
	play("Button Click");
}

void hud_timer_state::format(char *out, size_t size) const
{
	// The start is clamped and tick wraps above 599, so the minutes stay one digit: 125 gives
	// 2:05.
	snprintf(out, size, "%c%1d:%02d", mode_name(countdown)[0], seconds / 60, seconds % 60);
}

void hud_timer_tick()
{
	hud_timer.tick();
}

int hud_timer_height()
{
	return hud_timer_state::row_height;
}

bool hud_timer_mouse_in_row(window_record *, int mouse_y)
{
	// Both edges are excluded: with row_y 100, the rows 83 to 99 hit. Before the first draw row_y
	// is -1 and no mouse_y from 0 up can match.
	return view_hud_timer && hud_timer.row_y - hud_timer_state::row_height < mouse_y && mouse_y < hud_timer.row_y;
}

void hud_timer_mouseover()
{
	hud_timer.mouse_over = true;
}

int hud_timer_click(uint32_t flags)
{
	hud_timer.click(flags);
	return 1;
}

int hud_timer_menu_handler(window_record *win, int, int, int, int option)
{
	switch (option) {
	case 0:
		hud_timer.switch_mode();
		break;
	case 3:
		hud_timer.toggle_running();
		break;
	case 4:
		open_time_popup(win);
		break;
	case 5:
		hud_timer.reset();
		break;
	case 7: {
		const char *help = get_option_description("view_hud_timer", INI_FILE_VAR);
		if (help && *help)
			append_chat_text_colored(3, 3, help, -1);
		break;
	}
	default:
		break;
	}
	return 1;
}

int draw_hud_timer(window_record *win, int row_y)
{
	// The menu's region is fixed when it is attached, so a moved row needs a new menu. This must
	// run before row_y is overwritten below, as it compares with the last draw's value.
	if (hud_timer.menu_id != hud_timer_state::no_menu && (!view_hud_timer || row_y != hud_timer.row_y)) {
		cm_destroy(hud_timer.menu_id);
		hud_timer.menu_id = hud_timer_state::no_menu;
	}
	if (view_hud_timer && hud_timer.menu_id == hud_timer_state::no_menu && win) {
		hud_timer.menu_id = cm_create(hud_timer_cm_str, hud_timer_menu_handler);
		cm_attach_region(hud_timer.menu_id, win->slot, 0, row_y - hud_timer_state::row_height, win->width,
				 hud_timer_state::row_height);
		cm_set_pre_open_handler(hud_timer.menu_id, hud_timer_pre_open);
		cm_bind_bool(hud_timer.menu_id, 1, &hud_timer.keep_state, nullptr);
	}
	hud_timer.row_y = row_y;
	if (!view_hud_timer || (time_popup_made && time_popup.window_id >= 0 && !get_show_window(time_popup.window_id)))
		clear_time_popup();
	if (!view_hud_timer)
		return 0;
	char text[16];
	hud_timer.format(text, sizeof(text));
	const unsigned char *u = reinterpret_cast<const unsigned char *>(text);
	int width = win ? win->width : 0;
	// Centres the text with its width taken at 11/12, then moves it 3 pixels right: a width of 55
	// counts as 50, so in a window of 64 x is 10.
	int x = (width - get_string_width(u) * 11 / 12) / 2 + 3;
	float red = hud_timer.is_running() ? 0.5f : 1.0f;
	float green = hud_timer.is_running() ? 1.0f : 0.5f;
	draw_string_shadowed(x, row_y - hud_timer_state::row_height + 2, u, 1, red, green, 0.5f, 0.0f, 0.0f, 0.0f);
	if (hud_timer.mouse_over) {
		const char *name = mode_name(hud_timer.is_countdown());
		// The negative x puts the name left of the window, at 8 pixels a character plus half a
		// character: ten letters start at -84.
		int left = static_cast<int>(-(strlen(name) + 0.5) * 8);
		draw_string_small_shadowed(left, row_y - hud_timer_state::row_height,
					   reinterpret_cast<const unsigned char *>(name), 1, 1.0f, 1.0f, 1.0f, 0.0f,
					   0.0f, 0.0f);
		// The flag lasts for one draw; the mouse handler has to set it again to keep the name
		// shown.
		hud_timer.mouse_over = false;
	}
	return hud_timer_state::row_height;
}

void free_hud_timer()
{
	if (hud_timer.menu_id != hud_timer_state::no_menu) {
		cm_destroy(hud_timer.menu_id);
		// With the id back at no_menu, a second call destroys nothing and a later draw can make
		// the menu again.
		hud_timer.menu_id = hud_timer_state::no_menu;
	}
	clear_time_popup();
}
