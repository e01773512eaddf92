// The HUD timer: one row of the Misc window, a count-down from a start time
// (a warning sound when it reaches 0:00) or a stop-watch counting up to
// 9:59 and wrapping. Green while running, red while stopped. Left click
// starts or stops it, middle click resets it, shift+click switches the mode,
// the wheel moves the start time (count-down only); its context menu offers
// the same, a keep-state setting and a help line. One instance for the
// whole run, not saved. Main thread only (the half-second tick is part of
// the frame's periodic work).
#ifndef QV_HUD_HUD_TIMER_H
#define QV_HUD_HUD_TIMER_H

#include <cstddef>
#include <cstdint>

struct window_record;

// Option (whole run): the timer row is shown (and takes its space).
extern int view_hud_timer;
// Every 500 ms from the frame drawing: the timer's step.
void hud_timer_tick();

class hud_timer_state
{
public:
	static constexpr int maximum = 599; // 9:59
	static constexpr int row_height = 18;

	// The sounds the timer plays go through this (the sound system by
	// default).
	typedef void (*sound_player)(const char *name);
	explicit hud_timer_state(sound_player player = nullptr);

	// Every half second; the timer counts on every second call.
	void tick();
	void switch_mode();
	void reset();
	// Count-down only: stops and sets the start (and the shown value) from
	// a decimal text clamped into 0..maximum; an empty text does nothing.
	void set_start(const char *text);
	// A click in the row (window-manager flags); always handled.
	void click(uint32_t flags);
	void toggle_running() { running = !running; }

	bool is_running() const { return running; }
	bool is_countdown() const { return countdown; }
	int value() const { return seconds; }
	int start_value() const { return start; }
	// "C1:30": the mode's first letter, minutes and seconds.
	void format(char *out, size_t size) const;

	// Line 1 of the menu: switching the mode keeps the shown value.
	int keep_state = 0;
	// The mode name is shown beside the row at the next draw.
	bool mouse_over = false;
	static constexpr size_t no_menu = static_cast<size_t>(-1);
	// The context menu (no_menu for none) and the window y of the row's bottom (-1
	// before the first draw).
	size_t menu_id = no_menu;
	int row_y = -1;

private:
	void play(const char *name) const;
	void set_clamped_start(int value);

	sound_player player_;
	bool running = false;
	bool tick_phase = false;
	int seconds = 90;
	int start = 90;
	bool countdown = true;
};

// Whole run.
extern hud_timer_state hud_timer;

// The Misc window draws the row whose bottom is at row_y; the row height,
// 0 when the timer is hidden.
int draw_hud_timer(window_record *win, int row_y);
int hud_timer_height();
// The mouse lies on the shown row (between its top and bottom).
bool hud_timer_mouse_in_row(window_record *win, int mouse_y);
void hud_timer_mouseover();
int hud_timer_click(uint32_t flags);
// The menu's lines: 0 mode, 1 keep state, 3 start/stop, 4 set time (a
// popup left of the Misc window takes the start in seconds), 5 reset, 7
// help.
int hud_timer_menu_handler(window_record *win, int widget_id, int mx, int my, int option);
// HUD teardown and exit: the menu and the popup.
void free_hud_timer();

#endif
