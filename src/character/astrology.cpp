/*
 * Reads up to three numbers out of a text and draws them as gauges in one reused window.
 * parse_astrology_text chooses predictor or indicator by the labels it finds, fills the mode,
 * kind, title, values and lines, and then has the window shown, sized for that mode and given a
 * copy of the text. Drawing works from this shared state: display_astrology looks the kind up in
 * the kinds table, resolves its amplitudes and scales each value with astro_ratio. The state must
 * therefore be set before the window is resized or drawn.
 */
#include "character/astrology.h"

#include <GL/gl.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/saturating.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hotkeys.h"
#include "render/font.h"

int astro_mode = 0;
int astro_kind = 0;
char astro_title[ASTRO_LINE_SIZE];
int astro_value[3];
char astro_line[3][ASTRO_LINE_SIZE];
char *astro_text = nullptr;
int astro_text_size = 0;
int astro_always_print = 0;
int astro_capped_logged = 0;
int astro_win = -1;
const int astro_ok_button = 103;
int astro_win_x = 10, astro_win_y = 20, astro_win_len_x = 330, astro_win_len_y = 198;

namespace
{

const uint32_t astro_window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE |
				    QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const float text_colour[3] = {0.77f, 0.57f, 0.39f};
// The title menu's line of astro_always_print (after the three lines of
// every title menu, a separator and "Print Details To Console").
const size_t always_print_line = 5;
const int print_line = 4;

// Amplitudes read from the player's skills.
enum { AMP_NONE = 0, AMP_ATTACK = -1, AMP_DEFENSE = -2 };

// One gauge kind. A negative amplitude is a code that amplitude_of turns into a skill value at
// drawing time; a positive one is used as it stands. When inverted is set the bar changes side:
// 400 of 800 becomes half a bar to the left, in red.
struct astro_kind_row {
	int mode;
	const char *name; // whole title of an indicator, part of a predictor's
	int amplitude[3];
	int inverted;
};

// The row number is the astro_kind value. The first five rows pair by position with the indicators
// table, so a row inserted or moved here needs the same change there and in first_predictor.
const astro_kind_row kinds[] = {
	{0, "Att/Def indicator", {AMP_ATTACK, AMP_DEFENSE, AMP_NONE}, 0},
	{0, "Criticals indicator", {8, 8, AMP_NONE}, 0},
	{0, "Acc/magic indicator", {AMP_ATTACK, 9, AMP_NONE}, 0},
	{0, "Harvest events inc./degrade indicator", {90, 900, AMP_NONE}, 0},
	{0, "Make rare/failure indicator", {800, 9, AMP_NONE}, 1},
	{1, "Attack bonus", {AMP_ATTACK, AMP_ATTACK, AMP_ATTACK}, 0},
	{1, "Defense bonus", {AMP_DEFENSE, AMP_DEFENSE, AMP_DEFENSE}, 0},
	{1, "To hit bonus", {8, 8, 8}, 0},
	{1, "To damage bonus", {8, 8, 8}, 0},
	{1, "Accuracy bonus", {AMP_ATTACK, AMP_ATTACK, AMP_ATTACK}, 0},
	{1, "Magic bonus", {9, 9, 9}, 0},
	{1, "Harvest events increase", {90, 90, 90}, 0},
	{1, "Items Degrade", {900, 900, 900}, 0},
	{1, "Make rare", {800, 800, 800}, 1},
	{1, "Failure", {9, 9, 9}, 1},
};
const int kind_count = static_cast<int>(sizeof(kinds) / sizeof(kinds[0]));
const int first_predictor = 5;

// The labels of the indicators, in the order they are tried (kinds 0..4).
struct indicator_labels {
	const char *first, *line1, *second, *line2;
};
const indicator_labels indicators[] = {
	{"Att: ", "Attack: %d", "Def: ", "Defense: %d"},
	{"To hit: ", "To hit: %d", "To damage: ", "To damage: %d"},
	{"Acc: ", "Accuracy: %d", "Magic: ", "Magic: %d"},
	{"Harvest Events Increase: ", "Harvest events increase: %d", "Degrade: ", "Degrade: %d"},
	{"Make rare: ", "Make rare: %d", "Failure: ", "Failure: %d"},
};
// Each label is both searched in the text and printed as the start of its row. The first one also
// marks a text as a predictor.
const char *const predictor_labels[3] = {"20 Minutes: ", "40 Minutes: ", "60 Minutes: "};

// The stored 16 bits are read as a signed number, then divided with truncation: 100 gives 5, 19
// gives 0, and 65516 (that is, -20) gives -1.
int skill_amplitude(uint16_t base)
{
	return static_cast<int16_t>(base) / 20;
}

int amplitude_of(int code)
{
	if (code == AMP_ATTACK)
		return skill_amplitude(own_stats.attack_skill.base);
	if (code == AMP_DEFENSE)
		return skill_amplitude(own_stats.defense_skill.base);
	return code;
}

// The number after the label searched from `from`, and where it starts;
// a missing label reads 0 and leaves *after null.
int number_after(const char *from, const char *label, const char **after)
{
	const char *at = from ? strstr(from, label) : nullptr;
	if (after)
		*after = at ? at + strlen(label) : nullptr;
	return at ? saturating_atoi(at + strlen(label)) : 0;
}

// Keeps the number for the bar and its text for the row above the bar. The format must take
// exactly one int.
void set_line(int row, const char *format, int value)
{
	astro_value[row] = value;
	safe_snprintf(astro_line[row], sizeof(astro_line[row]), format, value);
}

// The name lies between the second character of the text and the first comma, or the end when
// there is no comma. The text must not be empty, which holds because the caller has already found
// a label in it.
void parse_predictor(const char *text)
{
	astro_title[0] = '\0';
	astro_mode = 1;
	char name[ASTRO_LINE_SIZE];
	const char *start = text + 1;
	const char *comma = strchr(start, ',');
	size_t length = comma ? static_cast<size_t>(comma - start) : strlen(start);
	if (length > sizeof(name) - 1)
		length = sizeof(name) - 1;
	memcpy(name, start, length);
	name[length] = '\0';
	safe_snprintf(astro_title, sizeof(astro_title), "%s predictor", name);
	// The row is found by its name inside the finished title, and the first match wins, so
	// astro_title has to be built before this loop.
	for (int k = first_predictor; k < kind_count; k++)
		if (strstr(astro_title, kinds[k].name)) {
			astro_kind = k;
			break;
		}
	for (int row = 0; row < 3; row++) {
		char format[24];
		// The doubled percent sign survives this call as a single one, giving "20 Minutes: %d" for
		// set_line to fill. That is 14 characters, which fits the 24 byte buffer.
		safe_snprintf(format, sizeof(format), "%s%%d", predictor_labels[row]);
		set_line(row, format, number_after(text, predictor_labels[row], nullptr));
	}
}

// after_first points just past the first label. The second label is searched from there on, so
// "Att: 5 Def: -3" fills the rows "Attack: 5" and "Defense: -3".
void parse_indicator(int kind, const char *after_first)
{
	const indicator_labels &labels = indicators[kind];
	astro_mode = 0;
	astro_kind = kind;
	safe_strncpy(astro_title, kinds[kind].name, sizeof(astro_title));
	set_line(0, labels.line1, saturating_atoi(after_first));
	set_line(1, labels.line2, number_after(after_first, labels.second, nullptr));
}

void print_astrology_details()
{
	if (!astro_text || astro_text_size <= 0)
		return;
	append_chat_text_colored(10, 3, astro_title, static_cast<int>(strlen(astro_title)));
	append_chat_text_colored(6, 3, astro_text, static_cast<int>(strlen(astro_text)));
}

void keep_copy(const char *text)
{
	int length = static_cast<int>(strlen(text));
	// The terminator needs a byte too, hence >= here. An 80 character text on an empty buffer
	// allocates 81 bytes; a later one of 81 characters grows it to 82.
	if (length >= astro_text_size) {
		char *grown = static_cast<char *>(realloc(astro_text, static_cast<size_t>(length) + 1));
		if (!grown) {
			// A failed realloc leaves the old block allocated, so it is freed here. With the
			// pointer null and the size 0, printing does nothing and the next text starts afresh.
			free(astro_text);
			astro_text = nullptr;
			astro_text_size = 0;
			return;
		}
		astro_text = grown;
		astro_text_size = length + 1;
	}
	safe_strncpy(astro_text, text, static_cast<size_t>(astro_text_size));
}

void create_astrology_window()
{
	int parent = windows_on_top ? -1 : game_window_id;
	astro_win = create_window(w_astro_str, parent, 0, astro_win_x, astro_win_y, astro_win_len_x, astro_win_len_y,
				  astro_window_flags);
	if (astro_win < 0)
		return;
	set_window_handler(astro_win, QVW_ON_DISPLAY, display_astrology);
	button_add_full(astro_win, static_cast<uint32_t>(astro_ok_button), nullptr, astro_win_len_x / 2 - 40,
			astro_win_len_y - 36, 80, 0, 0, 1.0f, text_colour[0], text_colour[1], text_colour[2], "Ok");
	widget_set_click_handler(astro_win, static_cast<uint32_t>(astro_ok_button), astrology_ok_clicked);
	window_record *win = get_window_record(astro_win);
	if (win && win->title_menu_id >= 0) {
		size_t menu = static_cast<size_t>(win->title_menu_id);
		cm_add_lines(menu, cm_astro_menu_str, astrology_menu_handler);
		cm_bind_bool(menu, always_print_line, &astro_always_print, nullptr);
	}
}

void draw_box(int x0, int y0, int x1, int y1)
{
	glBegin(GL_LINE_LOOP);
	glVertex2i(x0, y0);
	glVertex2i(x1, y0);
	glVertex2i(x1, y1);
	glVertex2i(x0, y1);
	glEnd();
}

// Maps -1..+1 to pixels one step inside the two boxes, which meet at x 165. A ratio of -0.5 spans
// 98 to 164, and 0.5 spans 166 to 231. Zero and NaN fail both comparisons and draw nothing.
void draw_bar(float v, int top)
{
	int x0, x1;
	const float *upper, *lower;
	static const float red_top[3] = {0.988f, 0.659f, 0.086f}, red_bottom[3] = {0.69f, 0.173f, 0.294f};
	static const float green_top[3] = {0.086f, 0.988f, 0.659f}, green_bottom[3] = {0.294f, 0.69f, 0.173f};
	if (v < 0) {
		x0 = 31 + static_cast<int>((v + 1) * 135);
		x1 = 164;
		upper = red_top;
		lower = red_bottom;
	} else if (v > 0) {
		x0 = 166;
		x1 = 164 + static_cast<int>(v * 135);
		upper = green_top;
		lower = green_bottom;
	} else
		return;
	glBegin(GL_QUADS);
	glColor3fv(upper);
	glVertex2i(x0, top);
	glVertex2i(x1, top);
	glColor3fv(lower);
	glVertex2i(x1, top + 10);
	glVertex2i(x0, top + 10);
	glEnd();
}

} // namespace

int parse_astrology_text(const char *text)
{
	if (!text)
		return 0;
	// Predictors are tested first. Both branches leave the stored state alone until a label has
	// been found, so an unrelated text does not disturb the gauges on show.
	if (strstr(text, predictor_labels[0]))
		parse_predictor(text);
	else {
		int kind = 0;
		const char *after = nullptr;
		for (; kind < first_predictor; kind++) {
			// Called for the position it stores in after; the number it returns is not used here.
			number_after(text, indicators[kind].first, &after);
			if (after)
				break;
		}
		if (!after)
			return 0;
		parse_indicator(kind, after);
	}
	show_astrology_window(text);
	return 1;
}

void show_astrology_window(const char *text)
{
	if (astro_win < 0)
		create_astrology_window();
	else {
		show_window(astro_win);
		select_window(astro_win);
	}
	resize_astrology_window();
	// A new text may log one clamp warning again. Without this reset, a clamped value would be
	// logged for the first text and for none after it.
	astro_capped_logged = 0;
	keep_copy(text ? text : "");
	if (astro_always_print)
		print_astrology_details();
}

// With the default 330 by 198 window, an indicator gets height 158 and its button at y 118; a
// predictor gets the full 198 and its button at y 158.
void resize_astrology_window()
{
	if (astro_win < 0)
		return;
	int x = astro_win_len_x / 2 - 40;
	if (astro_mode == 0) {
		resize_window(astro_win, astro_win_len_x, astro_win_len_y - 40);
		widget_move(astro_win, static_cast<uint32_t>(astro_ok_button), x, astro_win_len_y - 80);
	} else {
		resize_window(astro_win, astro_win_len_x, astro_win_len_y);
		widget_move(astro_win, static_cast<uint32_t>(astro_ok_button), x, astro_win_len_y - 40);
	}
}

// For amplitude 20, a value of -5 gives -0.25 and a value of 30 is cut to 1. The sign is turned
// after the clamp, so an inverted result stays within the same range. Drawing calls this at every
// frame, which is why the warning is held back by a flag.
float astro_ratio(int amplitude, int value, int inverted)
{
	float x = static_cast<float>(value) / static_cast<float>(amplitude);
	if (x < -1.0f || x > 1.0f) {
		x = x < -1.0f ? -1.0f : 1.0f;
		if (!astro_capped_logged) {
			LOG_WARNING("Capped astro for %s: amp=%d value=%d invert=%d\n", astro_title, amplitude, value,
				    inverted);
			astro_capped_logged = 1;
		}
	}
	return inverted ? -x : x;
}

int display_astrology(window_record *win)
{
	int rows = astro_mode == 1 ? 3 : 2;
	float bars[3] = {0, 0, 0};
	// Guards the index into kinds and also ties the kind to the mode: a predictor must use a row
	// with three amplitudes, since the third one of an indicator is AMP_NONE.
	bool known = astro_mode == 1 ? astro_kind >= first_predictor && astro_kind < kind_count
				     : astro_kind >= 0 && astro_kind < first_predictor;
	if (known) {
		const astro_kind_row &k = kinds[astro_kind];
		for (int row = 0; row < rows; row++)
			bars[row] = astro_ratio(amplitude_of(k.amplitude[row]), astro_value[row], k.inverted);
	}
	glColor3fv(text_colour);
	int title_length = static_cast<int>(strlen(astro_title));
	// Moving left by 4 pixels per character centres the title when a character is 8 pixels wide:
	// 20 characters in a width of 330 start at x 85.
	draw_string_small((win->width >> 1) - 4 * title_length, 5, reinterpret_cast<const unsigned char *>(astro_title),
			  1);
	for (int row = 0; row < rows; row++) {
		draw_string_small(30, 30 + 40 * row, reinterpret_cast<const unsigned char *>(astro_line[row]), 1);
		draw_string_small(15, 47 + 40 * row, reinterpret_cast<const unsigned char *>("-"), 1);
		draw_string_small(305, 47 + 40 * row, reinterpret_cast<const unsigned char *>("+"), 1);
	}
	// Lines and bars are plain coloured shapes, so texturing is off while they are drawn. It is
	// turned on again below, with the colour back to white, for whatever is drawn next.
	glDisable(GL_TEXTURE_2D);
	glLineWidth(2.0f);
	for (int row = 0; row < rows; row++) {
		draw_box(30, 50 + 40 * row, 165, 60 + 40 * row);
		draw_box(165, 50 + 40 * row, 300, 60 + 40 * row);
	}
	glLineWidth(1.0f);
	for (int row = 0; row < rows; row++)
		draw_bar(bars[row], 50 + 40 * row);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int astrology_ok_clicked(widget_record *w, int mx, int my, uint32_t flags)
{
	(void)w;
	(void)mx;
	(void)my;
	(void)flags;
	// The window is hidden and its id kept, so the next text shows the same window instead of
	// creating another.
	hide_window(astro_win);
	return 1;
}

int astrology_menu_handler(window_record *win, int widget_id, int mx, int my, int option)
{
	(void)win;
	(void)widget_id;
	(void)mx;
	(void)my;
	if (option == 0)
		hide_or_restore_all_windows();
	else if (option == print_line)
		print_astrology_details();
	return 1;
}

// Pointer and size are reset together because keep_copy trusts the size when it decides whether a
// text fits.
void free_astrology_text()
{
	free(astro_text);
	astro_text = nullptr;
	astro_text_size = 0;
}
