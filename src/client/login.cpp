/*
 * Draws the login screen and turns its mouse and key input into a login, a switch to character
 * creation or the options window. create_login_root_window registers the handlers and runs
 * resize_login, whose coordinates serve both the drawing and the hit tests, so the picture and the
 * clickable areas move together. mouseover_login sets the hover flags that display_login paints
 * and click_login acts on. Enter and the log-in button both end in log_in, which calls send_login.
 * Errors come back through set_login_error, which stores the text that the next draw shows in
 * place of the rules reminder.
 */
#include "client/login.h"

#include <algorithm>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/asc.h"
#include "books/books.h"
#include "client/multiplayer.h"
#include "client/new_character.h"
#include "client/rules.h"
#include "config/options_window.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/gamewin.h"
#include "hud/interface.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "world/scene.h"

namespace
{

// Fixed sizes of the panel's parts, in pixels.
const int field_width = 174;
const int field_height = 28;
const int login_button_width = 82;
const int new_char_button_width = 160;
const int settings_button_width = 63;
const int button_height = 34;
const int panel_width = 512;
const int panel_height = 447;
const int screen_post_swap_delay = 20;
// The labels end this far before the fields and keep this far inside the
// panel's frame (its outer and inner lines span 9 pixels).
const int label_gap = 8;
const int panel_margin = 14;
// Seconds of the rules countdown before a first character.
const int new_char_rules_seconds = 15;

// Parts of the panel atlas "textures/login_menu.dds".
struct atlas_part {
	float u1, v1, u2, v2;
};
// The coordinates are fractions of the atlas. Times 512, the bottom edge 0.873046875 gives 447,
// the panel_height, and the log-in button's 0.537109375 - 0.376953125 gives 82, the
// login_button_width. A part that changes size needs its pixel constant changed too.
const atlas_part panel_part = {0.0f, 0.0f, 1.0f, 0.873046875f};
const atlas_part active_name_part = {0.015625f, 0.87890625f, 0.35546875f, 0.931640625f};
const atlas_part active_password_part = {0.015625f, 0.935546875f, 0.35546875f, 0.98828125f};
const atlas_part login_hover_part = {0.376953125f, 0.87890625f, 0.537109375f, 0.9453125f};
const atlas_part new_char_hover_part = {0.541015625f, 0.87890625f, 0.853515625f, 0.9453125f};
const atlas_part settings_hover_part = {0.857421875f, 0.87890625f, 0.98046875f, 0.9453125f};

// Layout, from the resize handler.
int label_x, name_label_y, password_label_y;
float label_zoom = 1.0f;
int name_field_x, name_field_y, password_field_x, password_field_y;
int login_button_x, login_button_y, new_char_button_x, new_char_button_y;
int settings_button_x, settings_button_y;
int panel_x, panel_y;

int login_menu_texture = -1;
int login_back_texture = -1;

// Both edges count as inside, so a width of 82 covers 83 pixel columns. The parts still don't
// overlap: in a window 600 high the name field spans y 190 to 218 and the password field starts at
// 219.
bool inside(int mx, int my, int x, int y, int width, int height)
{
	return mx >= x && mx <= x + width && my >= y && my <= y + height;
}

bool have_name_and_password()
{
	return login_name[0] && login_password[0];
}

// Stretches one atlas part over a pixel rectangle. The caller binds the atlas and sets the colour
// first, since neither is done here.
void draw_part(const atlas_part &part, int x, int y, int width, int height)
{
	glBegin(GL_QUADS);
	emit_textured_quad(part.u1, part.v1, part.u2, part.v2, x, y, x + width, y + height);
	glEnd();
}

const unsigned char *text_of(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

// Places the parts at fixed offsets from the window's centre; nothing scales with the window. At
// 800 by 600 the centre is (400, 300), so the panel starts at (144, 77) and the name field at
// (313, 190). The offsets belong to the picture in the atlas, so a field or button moved here
// alone no longer covers its painted frame.
int resize_login(window_record *, int width, int height)
{
	const int cx = width / 2;
	const int cy = height / 2;
	name_label_y = cy - 107;
	password_label_y = cy - 75;
	name_field_x = cx - 87;
	name_field_y = cy - 14 - 96;
	password_field_x = cx - 87;
	password_field_y = cy - 14 - 67;
	login_button_x = cx - 41 - 1;
	login_button_y = cy - 45;
	new_char_button_x = cx - 80;
	new_char_button_y = cy - 3;
	settings_button_x = cx - 31;
	settings_button_y = cy + 34;
	panel_x = cx - 256;
	panel_y = cy - 223;
	return 1;
}

// The labels' screen width at full size.
int label_width(const char *label)
{
	return get_string_width(text_of(label)) * static_cast<int>(DEFAULT_FONT_X_LEN) / 12;
}

// The labels end just before the fields, inside the panel's frame: a label
// too long for that room (a translation) is drawn smaller. Placed at each
// draw, since the language can change while the window exists.
void place_labels()
{
	const int longest = std::max(label_width(user_str), label_width(pass_str));
	// The centre cancels out, so the room is 147 pixels at any window size. With a longest label
	// of 196 pixels the zoom is 147 / 196 = 0.75 and label_x lands exactly on the panel's inner
	// margin. Both labels share the longer one's zoom and left edge.
	const int room = name_field_x - label_gap - (panel_x + panel_margin);
	label_zoom = longest > room && longest > 0 ? static_cast<float>(room) / longest : 1.0f;
	label_x = name_field_x - label_gap - static_cast<int>(longest * label_zoom);
}

void draw_label(int y, const char *label)
{
	draw_string_scaled_shadowed(label_x, y, text_of(label), 1, DEFAULT_FONT_X_LEN * label_zoom,
				    DEFAULT_FONT_Y_LEN * label_zoom, 1.0f, 0.9f, 0.5f, 0.3f, 0.2f, 0.0f);
}

int display_login(window_record *)
{
	// The textures are requested at the first draw; afterwards the ids are no longer negative and
	// the calls are skipped.
	if (login_back_texture < 0)
		login_back_texture = load_texture_cached("textures/login_back.dds", TEXTURE_PICTURE);
	if (login_menu_texture < 0)
		login_menu_texture = load_texture_cached("textures/login_menu.dds", TEXTURE_PICTURE);
	glEnable(GL_TEXTURE_2D);
	draw_fullscreen_texture(login_back_texture);

	// Fragments with an alpha of 0.03 or less are dropped while the atlas parts are drawn. The
	// test goes off again before the text.
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.03f);
	bind_texture(login_menu_texture);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_part(panel_part, panel_x, panel_y, panel_width, panel_height);
	if (login_active_field == 0)
		draw_part(active_name_part, name_field_x, name_field_y, field_width, field_height);
	else
		draw_part(active_password_part, password_field_x, password_field_y, field_width, field_height);
	if (login_hover_login)
		draw_part(login_hover_part, login_button_x, login_button_y, login_button_width, button_height);
	if (login_hover_new_char)
		draw_part(new_char_hover_part, new_char_button_x, new_char_button_y, new_char_button_width,
			  button_height);
	if (login_hover_settings)
		draw_part(settings_hover_part, settings_button_x, settings_button_y, settings_button_width,
			  button_height);
	glDisable(GL_ALPHA_TEST);

	place_labels();
	draw_label(name_label_y, user_str);
	draw_label(password_label_y, pass_str);

	const int message_x = panel_x + 40;
	const int message_y = panel_y + panel_height - 100;
	const int message_width = panel_width - 80;
	if (login_error[0]) {
		draw_string_shadowed_width(message_x, message_y, text_of(login_error), message_width, 5, 1.0f, 0.2f,
					   0.2f, 0.3f, 0.0f, 0.0f);
	} else {
		draw_string_shadowed_width(message_x, message_y, text_of(login_rules_str), message_width, 5, 1.0f, 1.0f,
					   1.0f, 0.0f, 0.0f, 0.0f);
	}

	draw_string_shadowed(name_field_x + 4, name_label_y, text_of(login_name), 1, 1.0f, 0.5f, 0.1f, 0.3f, 0.0f,
			     0.0f);
	draw_string_shadowed(password_field_x + 4, password_label_y, text_of(login_password_stars), 1, 1.0f, 0.5f,
			     0.1f, 0.3f, 0.0f, 0.0f);
	post_swap_delay = screen_post_swap_delay;
	return 1;
}

int mouseover_login(window_record *, int mx, int my)
{
	// The log-in button reacts only once both texts are filled in. click_login relies on this
	// flag, so a click on the button with an empty name or password sends nothing.
	login_hover_login = inside(mx, my, login_button_x, login_button_y, login_button_width, button_height) &&
			    have_name_and_password();
	login_hover_new_char =
		inside(mx, my, new_char_button_x, new_char_button_y, new_char_button_width, button_height);
	login_hover_settings =
		inside(mx, my, settings_button_x, settings_button_y, settings_button_width, button_height);
	return 1;
}

void log_in()
{
	// The old message is cleared before sending because send_login can set a new one at once, for
	// a name shorter than three characters. Clearing it afterwards would wipe that message.
	login_error[0] = 0;
	send_login();
}

int click_login(window_record *win, int mx, int my, uint32_t flags)
{
	if (!(flags & QV_MOUSE_LEFT))
		return 0;
	// A click can come before the frame that notes where the mouse went:
	// the buttons are the ones under the click.
	mouseover_login(win, mx, my);
	if (inside(mx, my, name_field_x, name_field_y, field_width, field_height))
		login_active_field = 0;
	else if (inside(mx, my, password_field_x, password_field_y, field_width, field_height))
		login_active_field = 1;
	// The options window opened from here stands above the root screens.
	force_qvconfig_win_ontop = login_hover_settings ? 1 : 0;
	if (login_hover_login) {
		log_in();
	} else if (login_hover_new_char) {
		hide_window(login_root_win);
		// The new-character window is created before the branch because both ways use newchar_win:
		// the rules window receives it as an argument, the other branch shows it directly. While
		// rules_display_built_for is -1 the rules come first, with their countdown.
		create_newchar_window();
		if (rules_display_built_for == -1) {
			create_rules_root_window(window_width, window_height, newchar_win, new_char_rules_seconds);
			show_window(rules_window_id);
		} else {
			show_window(newchar_win);
		}
	} else if (login_hover_settings) {
		display_qvconfig_win();
	}
	return 1;
}

int keypress_login(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	// The shared hotkeys get the key first; one they handle never reaches the fields.
	if (handle_root_hotkeys(key, unicode))
		return 1;
	// Only the low 16 bits are compared, so Enter and Tab match whatever flags the upper bits of
	// key carry.
	const uint32_t plain = key & 0xffff;
	if (plain == SDLK_RETURN || plain == SDLK_KP_ENTER) {
		if (have_name_and_password())
			log_in();
		return 1;
	}
	if (plain == SDLK_TAB) {
		login_active_field = !login_active_field;
		return 1;
	}
	const unsigned char c = static_cast<unsigned char>(unicode);
	if (login_active_field == 0)
		add_char_to_username(c);
	else
		add_char_to_password(c);
	return 1;
}

} // namespace

void unload_login_background()
{
	unload_texture(login_back_texture);
}

// Whole run.
int login_root_win = -1;
char login_error[520] = "";
int login_active_field = 0;
int login_hover_login = 0, login_hover_new_char = 0, login_hover_settings = 0;

int hide_earlier_screen_windows(window_record *)
{
	hide_window(book_paper_win);
	hide_window(book_two_page_win);
	hide_window(qvconfig_win);
	hide_window(tab_help.window_id);
	return 1;
}

void create_login_root_window(int width, int height)
{
	// A second call changes nothing, not even the size; later sizes arrive through the resize
	// handler.
	if (login_root_win >= 0)
		return;
	login_root_win = create_window("Login", -1, 0, 0, 0, width, height, QVW_BEHIND);
	set_window_handler(login_root_win, QVW_ON_DISPLAY, &display_login);
	set_window_handler(login_root_win, QVW_ON_MOUSEOVER, &mouseover_login);
	set_window_handler(login_root_win, QVW_ON_CLICK, &click_login);
	set_window_handler(login_root_win, QVW_ON_KEY, &keypress_login);
	set_window_handler(login_root_win, QVW_ON_RESIZE, &resize_login);
	set_window_handler(login_root_win, QVW_ON_SHOW, &hide_earlier_screen_windows);
	// Called directly so that the coordinates are set before the first draw or click; until then
	// they are all zero.
	resize_login(get_window_record(login_root_win), width, height);
}

void set_login_error(const char *text, int length, int raw)
{
	if (length <= 0) {
		// The text is not read in this case, so it may be null.
		safe_snprintf(login_error, sizeof(login_error), "%s: %s", reg_error_str, wrongpass_str);
	} else if (raw) {
		safe_snprintf(login_error, sizeof(login_error), "%.*s", length, text);
	} else {
		// Leaves one byte for the terminator: a length of 600 copies 519 bytes and puts the zero
		// at index 519. The copy doesn't stop at a zero byte, so text must really hold that many
		// bytes.
		int n = length < (int)sizeof(login_error) - 1 ? length : (int)sizeof(login_error) - 1;
		memcpy(login_error, text, n);
		login_error[n] = 0;
	}
	// Runs after all three cases, since it needs the terminated string to measure its length.
	reset_soft_breaks(login_error, static_cast<int>(strlen(login_error)), sizeof(login_error), 1.0f,
			  window_width, NULL, NULL);
	int sound = get_sound_index("Login Error");
	// A negative index means there is no such sound, and the message then appears silently.
	if (sound >= 0)
		add_sound_object(sound, 0, 0, 1);
}
