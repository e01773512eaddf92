/*
 * Draws the narrow status column and turns clicks on it into server requests, scrolling and
 * experience bar changes. Heights are measured up from the window's bottom: compass, clocks,
 * knowledge bar, timer row, skill list. Each display call lays out the skill list in
 * skill_list_top, misc_skill_rows and misc_skill_scroll, and the mouse handlers read these, so
 * they go by the last frame drawn. The mouseover handler in turn sets hover flags, which the
 * display call turns into texts and clears. Creating the window also makes the HUD menu, if there
 * is none yet, and ties it to the window.
 */
#include "hud/misc_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <GL/gl.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "render/misc_gl.h"
#include "character/knowledge.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/console.h"
#include "chat/server_text.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/new_character.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "hud/hud.h"
#include "hud/gamewin.h"
#include "hud/hud_timer.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "hud/stats_bar.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "sound/sound_startup.h"
#include "world/scene.h"

// Whole run.
int misc_win = -1;
int clock_hovered = 0, knowledge_hovered = 0, compass_hovered = 0;
int misc_hovered_row = -1;
int misc_skill_scroll = 0;
int misc_skill_rows = 11;

namespace
{

const int MISC_WIDTH = 64;
const int ROW_HEIGHT = 15;
const int BAR_WIDTH = 58;
const float frame_colour[3] = {0.77f, 0.57f, 0.39f};
int skill_list_top = 0;

int analogue_height()
{
	return view_analog_clock ? 128 : 64;
}

// The top of the clocks' block: the bottom of what lies above them.
int clock_top(int h)
{
	// With h 400 and both clocks on this is 400 - 128 - 18 = 254, and knowledge_top then gives 254
	// - 21 = 233.
	return h - analogue_height() - (view_digital_clock ? 18 : 0);
}

int knowledge_top(int h)
{
	return clock_top(h) - (view_knowledge_bar ? 21 : 0);
}

void click_sound()
{
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
}

void send_byte(uint8_t type)
{
	my_tcp_send(server_socket, &type, 1);
}

void text_at(int x, int y, const char *text, float r, float g, float b)
{
	draw_string_small_shadowed(x, y, reinterpret_cast<const unsigned char *>(text), 1, r, g, b, 0.0f, 0.0f, 0.0f);
}

// Right-aligned to the window's left edge, outside it.
void text_left_of(int y, const char *text)
{
	// Counts 8 pixels a character and half a character as a gap: seven characters give -(7.5 * 8)
	// = -60, so the text ends 4 pixels left of the window.
	int x = static_cast<int>(-(strlen(text) + 0.5) * 8);
	text_at(x, y, text, 1.0f, 1.0f, 1.0f);
}

// The corners are relative to the pivot (cx, cy), which is the origin while the angle is applied,
// so a quad that is not centred on it, such as the clock's hand, swings round it.
void textured_turned(float s1, float t1, float s2, float t2, float x1, float y1, float x2, float y2, float cx,
		     float cy, float angle)
{
	glPushMatrix();
	glTranslatef(cx, cy, 0.0f);
	glRotatef(angle, 0.0f, 0.0f, 1.0f);
	glBegin(GL_QUADS);
	glTexCoord2f(s1, t1);
	glVertex2f(x1, y1);
	glTexCoord2f(s2, t1);
	glVertex2f(x2, y1);
	glTexCoord2f(s2, t2);
	glVertex2f(x2, y2);
	glTexCoord2f(s1, t2);
	glVertex2f(x1, y2);
	glEnd();
	glPopMatrix();
}

void draw_compass_and_clock(int h)
{
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.09f);
	bind_texture(hud_texture);
	glColor3f(1.0f, 1.0f, 1.0f);
	float cx = 32.0f, cy = h - 32.0f;
	// Either the ring turns against the camera under a fixed needle, or the ring stands still and
	// the needle turns.
	textured_turned(0.125f, 0.75f, 0.37109375f, 1.0f, -32, -32, 32, 32, cx, cy, rot_boussole ? -rz : 0.0f);
	if (rot_boussole)
		textured_turned(0.015625f, 0.78125f, 0.0546875f, 0.9609375f, -5, -28, 5, 28, cx, cy, 0.0f);
	else
		textured_turned(0.015625f, 0.78125f, 0.0546875f, 0.9609375f, -5, -28, 5, 28, cx, cy, rz);
	if (view_analog_clock) {
		glBegin(GL_QUADS);
		emit_textured_quad(0.0f, 0.5f, 0.24609375f, 0.74609375f, 0, h - 128, 64, h - 64);
		glEnd();
		glAlphaFunc(GL_GREATER, 0.05f);
		// The hand moves one degree a game minute and so goes round once in six hours: minute 450
		// (7:30) gives 450 % 360 = 90 degrees.
		textured_turned(0.08203125f, 0.75f, 0.12109375f, 0.87109375f, -5, -24, 5, 6, 32.0f, h - 96.0f,
				static_cast<float>(game_minute % 360));
	}
	glDisable(GL_ALPHA_TEST);
}

// The fill runs from the top colour to the bottom one and is left out at 0, while the frame is
// drawn in either case. Texturing is switched back on at the end for the texts that follow.
void draw_misc_bar(int y, int level, int value, int maximum, const float top[3], const float bottom[3])
{
	int fill = misc_bar_fill(level, value, maximum);
	glDisable(GL_TEXTURE_2D);
	if (fill > 0) {
		glBegin(GL_QUADS);
		glColor3fv(top);
		glVertex2i(4, y);
		glVertex2i(4 + fill, y);
		glColor3fv(bottom);
		glVertex2i(4 + fill, y + 13);
		glVertex2i(4, y + 13);
		glEnd();
	}
	glColor3fv(frame_colour);
	glBegin(GL_LINE_LOOP);
	glVertex2i(4, y);
	glVertex2i(62, y);
	glVertex2i(62, y + 13);
	glVertex2i(4, y + 13);
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

void draw_clock_texts(int h)
{
	int d = clock_top(h);
	char text[32];
	int hours = game_minute / 60, minutes = game_minute % 60;
	if (view_digital_clock) {
		if (show_game_seconds) {
			safe_snprintf(text, sizeof(text), "%1d:%02d:%02d", hours, minutes, static_cast<int>(game_second));
			text_at(5, d + 4, text, frame_colour[0], frame_colour[1], frame_colour[2]);
		} else {
			safe_snprintf(text, sizeof(text), "%1d:%02d", hours, minutes);
			// The measured width is scaled by 11 / 12 before centring: 40 becomes 36, so the text
			// starts at (64 - 36) / 2 + 3 = 17.
			int width = get_string_width(reinterpret_cast<const unsigned char *>(text));
			text_at((MISC_WIDTH - width * 11 / 12) / 2 + 3, d + 2, text, frame_colour[0], frame_colour[1],
				frame_colour[2]);
		}
	}
	if (clock_hovered) {
		safe_snprintf(text, sizeof(text), "%1d:%02d:%02d", hours, minutes, static_cast<int>(game_second));
		int y = (view_analog_clock ? h - 96 : d + 9) - 15;
		text_left_of(y, text);
		if (date_text[0])
			text_left_of(y + 15, date_text);
		clock_hovered = 0;
	}
	if (compass_hovered && own_actor) {
		safe_snprintf(text, sizeof(text), "%d,%d", own_actor->tile_x, own_actor->tile_y);
		text_left_of(h - 64, text);
	}
	compass_hovered = 0;
}

void draw_knowledge_bar(int h)
{
	if (!view_knowledge_bar)
		return;
	const float top[3] = {0.4f, 0.4f, 1.0f}, bottom[3] = {0.1f, 0.1f, 0.8f};
	int y = clock_top(h) - 18;
	int percent = static_cast<int>(research_fraction() * 100);
	draw_misc_bar(y, 0, is_researching() ? percent : 0, 100, top, bottom);
	char text[32];
	if (is_researching())
		safe_snprintf(text, sizeof(text), "%d%%", percent);
	else
		safe_strncpy(text, idle_str, sizeof(text));
	// Centred at 8 pixels a character: a text of three characters is 24 wide and starts at (58 -
	// 24) / 2 + 4 = 21, before gx_adjust is added.
	text_at(gx_adjust + (BAR_WIDTH - 8 * static_cast<int>(strlen(text))) / 2 + 4, y + gy_adjust, text, 1.0f, 1.0f,
		1.0f);
	if (knowledge_hovered) {
		char left[64];
		research_time_left_text(left, sizeof(left));
		text_left_of(y, is_researching() && left[0] ? left : not_researching_str);
		knowledge_hovered = 0;
	}
}

// The rows that fit above y without reaching the quick bar's bottom.
void lay_out_skill_list(int above)
{
	int rows = SKILL_TABLE_SIZE;
	int bottom = get_quickbar_bottom();
	if (get_quickspells_bottom() > bottom)
		bottom = get_quickspells_bottom();
	int screen_top = window_height - misc_window_height();
	// Rows are dropped until the list's top no longer lies above the bars' bottom. With screen_top
	// 400, above 186 and bottom 450, ten rows would start at 436 and nine start at 451, so nine
	// are shown.
	while (rows > 0 && screen_top + above - rows * ROW_HEIGHT < bottom)
		rows--;
	misc_skill_rows = rows;
	// Keeps scroll plus rows within the table, which draw_skill_list relies on for its index; when
	// more rows fit than before, the old scroll can be too large.
	if (misc_skill_scroll > SKILL_TABLE_SIZE - rows)
		misc_skill_scroll = SKILL_TABLE_SIZE - rows;
	if (misc_skill_scroll < 0)
		misc_skill_scroll = 0;
	skill_list_top = above - rows * ROW_HEIGHT;
}

void draw_skill_list()
{
	const float top[3] = {0.3f, 0.5f, 0.2f}, bottom[3] = {0.11f, 0.11f, 0.11f};
	for (int row = 0; row < misc_skill_rows; row++) {
		int index = misc_skill_scroll + row;
		const skill_bar_entry &skill = skill_table[index];
		int y = skill_list_top + row * ROW_HEIGHT;
		int base = skill.level ? skill.level->base : 0, cur = skill.level ? skill.level->cur : 0;
		uint32_t exp = skill.exp ? *skill.exp : 0, next = skill.next ? *skill.next : 0;
		if (show_statbars_in_hud)
			draw_misc_bar(y + 1, base, static_cast<int>(exp), static_cast<int>(next), top, bottom);
		char text[32];
		safe_snprintf(text, sizeof(text), "%-3s %3i", skill.name ? skill.name->shortname : "", base);
		if (skill.shown)
			text_at(gx_adjust + 6, y, text, frame_colour[0], frame_colour[1], frame_colour[2]);
		else
			text_at(gx_adjust + 6, y, text, 1.0f, 1.0f, 1.0f);
		if (use_floating_messages && cur != base && index != SKILL_TABLE_SIZE - 1) {
			char change[16];
			safe_snprintf(change, sizeof(change), "%+i", cur - base);
			int x = static_cast<int>(-(strlen(change) + 0.5) * 8);
			if (cur > base)
				text_at(x, y, change, 0.3f, 1.0f, 0.3f);
			else
				text_at(x, y, change, 1.0f, 0.1f, 0.2f);
		}
		if (index == misc_hovered_row) {
			// The values are unsigned, so exp beyond next is caught first: 120 against 100 shows 0
			// and not a huge wrapped number.
			safe_snprintf(text, sizeof(text), "%7li", static_cast<long>(next > exp ? next - exp : 0));
			text_left_of(y, text);
		}
	}
	misc_hovered_row = -1;
}

// Uses the rows of the last layout, with the top edge included and the bottom edge not. While the
// list is hidden or there are no stats, no point counts as inside.
int in_skill_list(int my)
{
	return show_stats_in_hud && have_stats && my >= skill_list_top &&
	       my < skill_list_top + misc_skill_rows * ROW_HEIGHT;
}

} // namespace

// ---- the HUD menu ----

namespace
{

// Whole run: the menu, and the check marks of the lines that mirror a
// state rather than own a setting.
size_t hud_menu = static_cast<size_t>(-1);
int minimap_shown_mirror = 0, sound_mirror = 0, music_mirror = 0;

// Line indices of the menu built from cm_hud_menu_str, shared by the bindings, the handler and the
// greying; a line added or moved in that text shifts them.
enum hud_menu_line {
	HUD_MINIMAP = 8,
	HUD_SOUND = 10,
	HUD_MUSIC = 11,
	HUD_COPY_LOCATION = 12,
	HUD_QUICKBAR_RELOCATABLE = 14,
	HUD_QUICKBAR_DRAGGABLE = 15,
};

void hud_menu_pre_open(window_record *, int, int, int, window_record *)
{
	minimap_shown_mirror = get_show_window(minimap_win);
	sound_mirror = enable_sound;
	music_mirror = enable_music;
}

// The menu flips a line's bound variable before calling this. Minimap, sound and music are bound
// to mirrors, so their real state changes once, here.
int hud_menu_handler(window_record *, int, int, int, int option)
{
	switch (option) {
	case HUD_MINIMAP:
		open_or_toggle_window(&minimap_win, 0);
		break;
	case HUD_SOUND:
		toggle_sounds(&enable_sound);
		set_var_unsaved("enable_sound", 0);
		break;
	case HUD_MUSIC:
		toggle_music(&enable_music);
		set_var_unsaved("enable_music", 0);
		break;
	case HUD_COPY_LOCATION: {
		location_request = 1;
		uint8_t locate = LOCATE_ME;
		my_tcp_send(server_socket, &locate, 1);
		break;
	}
	case HUD_QUICKBAR_DRAGGABLE:
		// The menu flipped the setting; the bar's own toggle flips it
		// back with the window's flags.
		quickbar_draggable = !quickbar_draggable;
		toggle_quickbar_draggable();
		break;
	default:
		break;
	}
	return 1;
}

void create_hud_menu()
{
	hud_menu = cm_create(cm_hud_menu_str, hud_menu_handler);
	cm_set_pre_open_handler(hud_menu, hud_menu_pre_open);
	const struct {
		size_t line;
		int *setting;
		const char *option;
	} bound[] = {{0, &show_stats_in_hud, "show_stats_in_hud"},
		     {1, &show_statbars_in_hud, "show_statbars_in_hud"},
		     {2, &view_knowledge_bar, "view_knowledge_bar"},
		     {3, &view_hud_timer, "view_hud_timer"},
		     {4, &view_digital_clock, "view_digital_clock"},
		     {5, &view_analog_clock, "view_analog_clock"},
		     {6, &show_game_seconds, "show_game_seconds"},
		     {7, &show_fps, "show_fps"},
		     {HUD_MINIMAP, &minimap_shown_mirror, nullptr},
		     {HUD_SOUND, &sound_mirror, nullptr},
		     {HUD_MUSIC, &music_mirror, nullptr},
		     {HUD_QUICKBAR_RELOCATABLE, &quickbar_shown_anywhere, nullptr},
		     {HUD_QUICKBAR_DRAGGABLE, &quickbar_draggable, nullptr}};
	for (const auto &b : bound)
		cm_bind_bool(hud_menu, b.line, b.setting, b.option);
}

// Whole run: the client window size the HUD menu's regions were made for.
int hud_menu_regions_width = -1, hud_menu_regions_height = -1;

// The HUD menu also opens over the right HUD column of the full-screen
// windows; their regions are made again when the client window's size
// changes.
void attach_hud_menu_to_root_windows()
{
	// The display handler calls this on every frame, so an unchanged size ends it here.
	if (window_width == hud_menu_regions_width && window_height == hud_menu_regions_height)
		return;
	for (int id : {game_window_id, map_root_win, console_root_win, newchar_win}) {
		if (id < 0)
			continue;
		// The old regions go first, or they would remain beside the new ones at the former size.
		cm_detach_regions(id);
		cm_attach_region(hud_menu, id, window_width - hud_width, 0, hud_width, window_height);
	}
	hud_menu_regions_width = window_width;
	hud_menu_regions_height = window_height;
}

} // namespace

int misc_window_height()
{
	return hud_timer_height() + 332;
}

void init_misc_window(int enable)
{
	int h = misc_window_height();
	if (misc_win < 0) {
		misc_win = create_window("Misc", -1, 0, window_width - MISC_WIDTH, window_height - h, MISC_WIDTH, h,
					 QVW_BEHIND);
		set_window_handler(misc_win, QVW_ON_DISPLAY, misc_window_display_handler);
		set_window_handler(misc_win, QVW_ON_CLICK, misc_window_click_handler);
		set_window_handler(misc_win, QVW_ON_MOUSEOVER, misc_window_mouseover_handler);
		// The menu is made only while hud_menu is not valid, and after the window, whose id is
		// needed to attach it.
		if (!cm_is_valid(hud_menu))
			create_hud_menu();
		cm_attach_window(hud_menu, misc_win);
	} else {
		move_window(misc_win, -1, 0, window_width - MISC_WIDTH, window_height - h);
	}
	if (enable == 1) {
		const size_t selectable[] = {HUD_QUICKBAR_DRAGGABLE, 0, 1, 7, HUD_MINIMAP, HUD_QUICKBAR_RELOCATABLE,
					     HUD_COPY_LOCATION};
		for (size_t line : selectable)
			cm_set_greyed(hud_menu, line, 0);
	}
	// exp_bar_skills counts skills from 1, so 3 marks skill_table[2]; 0 and numbers beyond the
	// table are skipped.
	for (int i = 0; i < MAX_EXP_BARS; i++)
		if (exp_bar_skills[i] >= 1 && exp_bar_skills[i] <= SKILL_TABLE_SIZE)
			skill_table[exp_bar_skills[i] - 1].shown = 1;
}

int misc_window_display_handler(window_record *win)
{
	int h = win->height;
	draw_compass_and_clock(h);
	draw_clock_texts(h);
	draw_knowledge_bar(h);
	// The timer's row lies on the knowledge bar; the skill list above it.
	int timer_bottom = knowledge_top(h);
	// The timer is drawn first because the height it returns decides where the skill list ends.
	// The layout runs even when the list is hidden, so its values are current once it is shown.
	lay_out_skill_list(timer_bottom - draw_hud_timer(win, timer_bottom));
	if (show_stats_in_hud && have_stats)
		draw_skill_list();
	if (show_coord_2 && own_actor) {
		char text[32];
		safe_snprintf(text, sizeof(text), "%3i,%3i", own_actor->tile_x, own_actor->tile_y);
		text_at(5, 273, text, 0.0f, 1.0f, 1.0f);
	}
	attach_hud_menu_to_root_windows();
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int misc_window_mouseover_handler(window_record *win, int, int my)
{
	int h = win->height;
	if (show_help_text && show_stats_in_hud && misc_skill_rows <= 10 && in_skill_list(my))
		draw_tooltip(stats_scroll_help_str, -(8 * static_cast<int>(strlen(stats_scroll_help_str))) - 10, h - 70);
	// For a point 50 pixels into a list scrolled by 2, 50 / 15 = 3 plus 2 gives table index 5.
	if (in_skill_list(my))
		misc_hovered_row = (my - skill_list_top) / ROW_HEIGHT + misc_skill_scroll;
	int e = h - analogue_height();
	if ((view_analog_clock && my >= h - 127 && my < h - 64) || (view_digital_clock && my > e - 18 && my < e))
		clock_hovered = 1;
	int d = clock_top(h);
	if (view_knowledge_bar && my >= d - 20 && my < d)
		knowledge_hovered = 1;
	if (hud_timer_mouse_in_row(win, my))
		hud_timer_mouseover();
	if (my >= h - 63 && my < h)
		compass_hovered = 1;
	return 0;
}

// Scrolling is tested first, so the wheel and Ctrl with the left or right button never get past
// the list. Beyond the timer's row, only button clicks without Ctrl go on to the clocks, the
// knowledge bar, the compass and the skills.
int misc_window_click_handler(window_record *win, int, int my, uint32_t flags)
{
	int h = win->height;
	int ctrl = (flags & KEY_MOD_CTRL) != 0;
	if (in_skill_list(my)) {
		if ((flags & QV_MOUSE_WHEEL_UP) || (ctrl && (flags & QV_MOUSE_LEFT))) {
			if (misc_skill_scroll > 0)
				misc_skill_scroll--;
			return 1;
		}
		if ((flags & QV_MOUSE_WHEEL_DOWN) || (ctrl && (flags & QV_MOUSE_RIGHT))) {
			if (misc_skill_scroll + misc_skill_rows < SKILL_TABLE_SIZE)
				misc_skill_scroll++;
			return 1;
		}
	}
	if (hud_timer_mouse_in_row(win, my))
		return hud_timer_click(flags);
	if (!(flags & QV_MOUSE_ANY_BUTTON) || ctrl)
		return 0;
	// With both clocks shown this is 82, so the rows h - 145 to h - 65 ask for the time.
	int clock_height = (view_analog_clock ? 64 : 0) + (view_digital_clock ? 18 : 0);
	if (clock_height && my > h - 64 - clock_height && my < h - 64) {
		click_sound();
		send_byte(GET_TIME);
		return 1;
	}
	int d = clock_top(h);
	if (view_knowledge_bar && my >= d - 20 && my < d) {
		click_sound();
		// The research list is asked for with a chat command; the length passed leaves out the
		// closing zero byte.
		char text[] = "#recherches";
		send_chat_text(text, static_cast<int>(strlen(text)));
		return 1;
	}
	if (my >= h - 63 && my < h) {
		click_sound();
		// Shift sets location_request before the request goes out; a plain click leaves it as it
		// is.
		if (flags & KEY_MOD_SHIFT)
			location_request = 2;
		send_byte(LOCATE_ME);
		return 1;
	}
	if (in_skill_list(my)) {
		// Skills are numbered from 1 here, as in exp_bar_skills: scroll 2 and row 3 give 6, which
		// is skill_table[5].
		toggle_exp_bar_for_skill(misc_skill_scroll + (my - skill_list_top) / ROW_HEIGHT + 1, flags);
		return 1;
	}
	return 0;
}
