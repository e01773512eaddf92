/*
 * Keeps per-skill experience figures for the time spent on one server and draws them as a tab with
 * gains and rates per minute. Two baselines are subtracted from the current experience: one taken
 * when the session starts, the other also renewed by a reset. Gains and disconnections are
 * reported from outside and only update the shared arrays and times, which the display handler
 * reads on each drawing. A change of server starts the session over, while a reconnection to the
 * same one keeps it and takes the time offline out of the resettable clock.
 */
#include "character/session.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "character/counters.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "text/translate.h"
#include "gui/named_colours.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "hud/stats_bar.h"
#include "render/font.h"
#include "sound/sound.h"

// Option.
int exp_log_threshold = 5000;

// Per server session.
uint32_t session_total_base[SESSION_SKILLS];
uint32_t session_reset_base[SESSION_SKILLS];
uint32_t session_max_gain[SESSION_SKILLS];
int32_t session_last_gain[SESSION_SKILLS];
int session_started = 0;
uint32_t session_start_time = 0;
uint32_t session_reset_time = 0;
int session_distance = 0;

// Whole run.
int session_win = -1;

namespace
{

const uint8_t console_channel = 3;
// The last entry is the overall level, which add_session_exp leaves out of its chat messages.
const int overall = SESSION_SKILLS - 1;

// The server the session belongs to (port -1: none yet).
int recorded_port = -1;
char recorded_host[60] = "";
// The tick the connection was lost at, 0 none.
uint32_t pending_disconnection = 0;
// The player's actor's last cell.
int last_tile_x = -1, last_tile_y = -1;

uint32_t current_exp(int skill)
{
	// A skill without an experience pointer counts as 0.
	return skill_table[skill].exp ? *skill_table[skill].exp : 0;
}

void check_server()
{
	// The first call has nothing to compare with, so it records the server without a message.
	if (recorded_port <= 0) {
		recorded_port = server_port;
		safe_strncpy(recorded_host, server_address, sizeof(recorded_host));
		return;
	}
	if (recorded_port != server_port || strcmp(recorded_host, server_address) != 0) {
		append_chat_text_colored(7, console_channel, "Server changed so resetting session stats", -1);
		// Only marks the session as ended. The callers test session_started right after
		// check_server and then take new baselines.
		session_started = 0;
		recorded_port = server_port;
		safe_strncpy(recorded_host, server_address, sizeof(recorded_host));
	}
}

void apply_disconnection()
{
	if (!pending_disconnection)
		return;
	// Moves the start of the resettable clock forward by the time offline, so that time does not
	// lower its rates: lost at tick 100000 and back at 160000 adds 60000. session_start_time
	// stays, so the total still includes it.
	session_reset_time += cur_time - pending_disconnection;
	pending_disconnection = 0;
}

// Both baselines are the experience at this moment, so the skill values must already be those of
// the character; if they arrived later, the whole amount would show as gained.
void start_session()
{
	session_start_time = cur_time;
	for (int i = 0; i < SESSION_SKILLS; i++) {
		session_total_base[i] = session_reset_base[i] = current_exp(i);
		session_max_gain[i] = 0;
		session_last_gain[i] = 0;
	}
	session_started = 1;
	session_reset_time = cur_time;
}

} // namespace

void reset_session_stats_if_new_server()
{
	check_server();
	if (session_started)
		apply_disconnection();
	else
		start_session();
}

void add_session_exp(int skill, int32_t gain)
{
	if (skill < 0 || skill >= SESSION_SKILLS)
		return;
	session_last_gain[skill] = gain;
	// A loss never counts as the largest gain.
	if (gain > 0 && static_cast<uint32_t>(gain) > session_max_gain[skill])
		session_max_gain[skill] = static_cast<uint32_t>(gain);
	// A threshold of 0 or less turns the messages off. A loss is never announced, but it has been
	// stored above as the last gain.
	if (skill != overall && exp_log_threshold > 0 && gain >= exp_log_threshold) {
		char text[100];
		const statstring *name = skill_table[skill].name;
		safe_snprintf(text, sizeof(text), "Tu as gagn\xe9 %d exp en %s.", gain, name ? name->name : "");
		append_chat_text_colored(10, console_channel, text, -1);
	}
}

void note_session_disconnection(uint32_t ticks)
{
	// The first loss counts until it is applied, so repeated reports do not shorten the time
	// offline. Tick 0 is stored as 1 because 0 means that nothing is pending.
	if (!pending_disconnection)
		pending_disconnection = ticks ? ticks : 1;
}

void reset_session_stats()
{
	check_server();
	if (session_started)
		apply_disconnection();
	else
		start_session();
	for (int i = 0; i < SESSION_SKILLS; i++) {
		// Only the second baseline moves; session_total_base keeps the gain since the session
		// started. The largest and last gains exist once and are cleared.
		session_reset_base[i] = current_exp(i);
		session_max_gain[i] = 0;
		session_last_gain[i] = 0;
	}
	session_reset_time = cur_time;
	reset_current_counts();
	session_distance = 0;
}

void update_session_distance()
{
	if (!own_actor)
		return;
	if (own_actor->tile_x == last_tile_x && own_actor->tile_y == last_tile_y)
		return;
	session_distance++;
	last_tile_x = own_actor->tile_x;
	last_tile_y = own_actor->tile_y;
}

// Splits off three digits at a time from the right: 1234567 gives '567, then '234'567, and the
// remaining 1 is put in front for 1'234'567. The %03u keeps inner zeros, so 1005 becomes 1'005.
void format_grouped(char *buffer, int size, uint32_t value)
{
	if (value < 1000) {
		safe_snprintf(buffer, size, "%u", value);
		return;
	}
	char groups[16] = "";
	char tail[16];
	while (value >= 1000) {
		safe_snprintf(tail, sizeof(tail), "'%03u%s", value % 1000, groups);
		// Built in tail and then copied back, because groups is an argument of the formatting and
		// cannot be its destination as well.
		safe_strncpy(groups, tail, sizeof(groups));
		value /= 1000;
	}
	safe_snprintf(buffer, size, "%u%s", value, groups);
}

void format_rate(char *buffer, int size, double rate)
{
	if (rate < 1000.0) {
		safe_snprintf(buffer, size, "%.1lf xp/mn", rate);
		return;
	}
	// Limited first, because converting a double beyond the range of uint32_t is undefined.
	uint32_t whole = rate >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(rate);
	char decimals[32];
	// The fraction is formatted alone and joined from its point on: 1234.5 leaves "0.5", and ".5"
	// after 1'234 gives 1'234.5 xp/mn. If the locale prints no point, the decimals are dropped.
	safe_snprintf(decimals, sizeof(decimals), "%-.1f", rate - whole);
	const char *point = strchr(decimals, '.');
	char grouped[20];
	format_grouped(grouped, sizeof(grouped), whole);
	safe_snprintf(buffer, size, "%s%s xp/mn", grouped, point ? point : "");
}

// ---- the tab ----

namespace
{

const uint32_t layout_button_id = 100;
const uint32_t reset_button_id = 101;

// Whole run: spread-out layout; the y of the last click and of the mouse
// (-1 none); the reset button's last click and tooltip flag.
int spread_out = 0;
int selected_y = -1;
int hovered_y = -1;
uint32_t reset_last_click = 0;
bool show_reset_help = false;

void text_at(int x, int y, const char *text)
{
	draw_string_small(x, y, reinterpret_cast<const unsigned char *>(text), 1);
}

// One column of the tab: its width in cells of the small font (8 pixels,
// the widths of the old padded formats) and its alignment.
struct column {
	int cells;
	bool right;
};

// Each text at its own column's x: padding with blanks lined nothing up,
// because the font draws its own glyph widths. Blanks at the aligned side
// of a text are dropped.
void draw_columns(int y, const column *columns, const char *const *texts, int count)
{
	int x = 10;
	for (int i = 0; i < count; i++) {
		// The next column starts at this end whatever the text's width. With 8 pixels a cell, the
		// first column of 20 cells runs from 10 to 170.
		const int end = x + columns[i].cells * static_cast<int>(SMALL_FONT_X_LEN);
		const char *text = texts[i];
		while (*text == ' ')
			text++;
		const int width = drawn_string_width(reinterpret_cast<const unsigned char *>(text), SMALL_FONT_X_LEN);
		text_at(columns[i].right ? end - width : x, y, text);
		x = end;
	}
}

const column normal_row[] = {{20, false}, {7, false}, {6, false}, {7, false}, {6, false}, {13, false}, {13, false}};
// Each heading of 13 cells spans a pair of 7 and 6 in normal_row, the amount and its rate, so the
// widths of both tables must change together.
const column normal_header[] = {{20, false}, {13, false}, {13, false}, {13, false}, {13, false}};
const column spread_row[] = {{14, false}, {12, true}, {16, true}, {12, true}, {16, true}};

// Hours are not wrapped at a day: 3725000 ms gives 01:02:05, and 30 hours show as 30.
void format_duration(char *buffer, int size, uint32_t ms)
{
	uint32_t seconds = ms / 1000;
	safe_snprintf(buffer, size, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
		      static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
}

void draw_row(int i, double minutes_total, double minutes_session)
{
	// Rows are 16 pixels high, the first covering 55 to 70. Clicks and mouse moves only store a y,
	// and each row finds out here whether it is meant; a clicked row keeps its colour under the
	// mouse.
	int y = 55 + 16 * i;
	if (selected_y >= y && selected_y <= y + 15)
		use_named_colour("global.mouseselected");
	else if (hovered_y >= y && hovered_y <= y + 15)
		use_named_colour("global.mousehighlight");
	else
		glColor3f(1.0f, 1.0f, 1.0f);
	uint32_t exp = current_exp(i);
	uint32_t total = exp - session_total_base[i], session = exp - session_reset_base[i];
	const char *name = skill_table[i].name ? skill_table[i].name->name : "";
	if (!spread_out) {
		char cells[6][24];
		safe_snprintf(cells[0], sizeof(cells[0]), "%u", total);
		safe_snprintf(cells[1], sizeof(cells[1]), "%.1f", total / minutes_total);
		safe_snprintf(cells[2], sizeof(cells[2]), "%u", session);
		safe_snprintf(cells[3], sizeof(cells[3]), "%.1f", session / minutes_session);
		safe_snprintf(cells[4], sizeof(cells[4]), "%u", session_max_gain[i]);
		safe_snprintf(cells[5], sizeof(cells[5]), "%d", session_last_gain[i]);
		const char *const texts[] = {name, cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
		draw_columns(y, normal_row, texts, 7);
	} else {
		char grouped_total[20], grouped_session[20], rate_total[40], rate_session[40];
		format_grouped(grouped_total, sizeof(grouped_total), total);
		format_grouped(grouped_session, sizeof(grouped_session), session);
		format_rate(rate_total, sizeof(rate_total), total / minutes_total);
		format_rate(rate_session, sizeof(rate_session), session / minutes_session);
		const char *const texts[] = {name, grouped_total, rate_total, grouped_session, rate_session};
		draw_columns(y, spread_row, texts, 5);
	}
}

int display_session_handler(window_record *win)
{
	uint32_t T = cur_time - session_start_time, S = cur_time - session_reset_time;
	// At least 1 ms, so the rates never divide by zero right after a start or reset. The signed
	// comparison also catches a start time ahead of cur_time.
	if (static_cast<int32_t>(T) < 1)
		T = 1;
	if (static_cast<int32_t>(S) < 1)
		S = 1;
	glColor3f(1.0f, 1.0f, 1.0f);
	text_at(68, 5, spread_out ? "Affichage: A\xe9r\xe9" : "Affichage: Normal");
	char line[160];
	if (!spread_out) {
		const char *const texts[] = {"Comp\xe9tences", "Total Exp", "Session Exp", "Max Exp", "Dernier Exp"};
		draw_columns(37, normal_header, texts, 5);
	} else {
		const char *const texts[] = {"Comp\xe9tences", "Total", "Exp/Minute", "Session", "Exp/Minute"};
		draw_columns(37, spread_row, texts, 5);
	}
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	glBegin(GL_LINES);
	glVertex2i(0, 53);
	glVertex2i(win->width, 53);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	for (int i = 0; i < SESSION_SKILLS; i++)
		draw_row(i, T / 60000.0, S / 60000.0);
	glColor3f(1.0f, 1.0f, 1.0f);
	// The literal is split because a hex escape takes every hex digit that follows, so the "e"
	// would otherwise become part of \xe9.
	text_at(10, 247, "Dur\xe9" "e de la session");
	char time_text[20];
	format_duration(time_text, sizeof(time_text), T);
	text_at(224, 247, time_text);
	format_duration(time_text, sizeof(time_text), S);
	text_at(454, 247, time_text);
	text_at(10, 263, "Distance");
	safe_snprintf(line, sizeof(line), "%d", session_distance < 0 ? 0 : session_distance);
	text_at(210, 263, line);
	if (show_reset_help) {
		draw_tooltip(session_reset_help_str, 0, win->height + 10);
		// Lasts for one drawing; the button's mouseover handler sets it again while the mouse
		// stays there.
		show_reset_help = false;
	}
	return 1;
}

int click_session_handler(window_record *, int, int my, uint32_t flags)
{
	if (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN))
		return 0;
	selected_y = my;
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
	return 1;
}

int mouseover_session_handler(window_record *, int, int my)
{
	hovered_y = my;
	return 0;
}

int click_layout_button(widget_record *, int, int, uint32_t)
{
	spread_out = !spread_out;
	return 1;
}

int click_reset_button(widget_record *, int, int, uint32_t)
{
	// A single click only records its time in reset_last_click; the figures are cleared on a
	// double click.
	if (is_double_click(&reset_last_click))
		reset_session_stats();
	return 1;
}

int mouseover_reset_button(widget_record *, int, int)
{
	if (show_help_text && !disable_double_click)
		show_reset_help = true;
	return 0;
}

} // namespace

void fill_session_window()
{
	// The tab's window must have been created beforehand; without it there is nothing to attach
	// the handlers and buttons to.
	if (session_win < 0)
		return;
	set_window_handler(session_win, QVW_ON_DISPLAY, display_session_handler);
	set_window_handler(session_win, QVW_ON_CLICK, click_session_handler);
	set_window_handler(session_win, QVW_ON_MOUSEOVER, mouseover_session_handler);
	button_add_full(session_win, layout_button_id, nullptr, 10, 5, 0, 0, 0, 0.5f, 0.77f, 0.57f, 0.39f,
			"Changer");
	widget_set_click_handler(session_win, layout_button_id, click_layout_button);
	button_add_full(session_win, reset_button_id, nullptr, 450, 280, 0, 0, 0, 1.0f, 0.77f, 0.57f, 0.39f,
			reset_str);
	widget_set_click_handler(session_win, reset_button_id, click_reset_button);
	widget_set_mouseover_handler(session_win, reset_button_id, mouseover_reset_button);
}
