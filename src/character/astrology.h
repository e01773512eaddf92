// Astrology: one of the server's astrology texts turned into a small window
// of gauges. A predictor names a bonus with its value in 20, 40 and 60
// minutes; an indicator gives two current values. Each value, scaled by
// its kind's amplitude and clamped to -1..+1, is a bar growing left (red)
// or right (green) from the middle of its box. The last text is kept to be
// printed to the console on demand or every time. Nothing in the client
// hands texts to parse_astrology_text yet. Main thread only.
#ifndef QV_CHARACTER_ASTROLOGY_H
#define QV_CHARACTER_ASTROLOGY_H

#include <cstdint>

struct window_record;
struct widget_record;

#define ASTRO_LINE_SIZE 50

// 0 indicator (two rows), 1 predictor (three rows).
extern int astro_mode;
// 0..4 indicators, 5..14 predictors; another value draws empty bars.
extern int astro_kind;
extern char astro_title[ASTRO_LINE_SIZE];
extern int astro_value[3];
extern char astro_line[3][ASTRO_LINE_SIZE];
// Copy of the last text shown; grows, never shrinks; freed at shutdown.
extern char *astro_text;
extern int astro_text_size;
// Every new text is also printed to the console (title menu line, not saved).
extern int astro_always_print;
// The clamp warning was logged for the current text.
extern int astro_capped_logged;
extern int astro_win;
extern const int astro_ok_button;
extern int astro_win_x, astro_win_y, astro_win_len_x, astro_win_len_y;

// 1 when the text is an astrology text (state set, window shown), else 0
// and nothing changes. A label missing from a recognised text reads 0.
int parse_astrology_text(const char *text);
// Creates or shows the window, fits it to the mode, keeps the copy and
// prints it when astro_always_print is set.
void show_astrology_window(const char *text);
void resize_astrology_window();
// value / amplitude clamped to -1..+1 (the first clamp of a text logged),
// negated when inverted. 0 / 0 is neither below nor above 0: no bar.
float astro_ratio(int amplitude, int value, int inverted);
int display_astrology(window_record *win);
int astrology_ok_clicked(widget_record *w, int mx, int my, uint32_t flags);
int astrology_menu_handler(window_record *win, int widget_id, int mx, int my, int option);

// Shutdown: releases the copy of the last text.
void free_astrology_text();

#endif
