// The name and password panel of the character creation screen and the
// server's answers to CREATE_CHAR.
#include "client/new_character.h"

#include <cctype>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "render/misc_gl.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/multiplayer.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/interface.h"
#include "render/font.h"
#include "render/gl_init.h"

// Whole run.
newchar_field newchar_fields[3] = {};
// Index into newchar_fields, 0 to 2. The key handler indexes with it unchecked, so a writer must
// keep it in that range.
int newchar_active_field = 0;
// Handed to the check box by address and read at each draw of a password field, so a change shows
// with the next frame.
int show_password = 0;
char newchar_message[520] = "";
int newchar_confirmed = 0;
int newchar_awaiting_answer = 0;

namespace
{

// Indices into newchar_fields; Enter and Tab walk the fields in this order.
enum { NAME_FIELD = 0, PASSWORD_FIELD = 1, CONFIRMATION_FIELD = 2 };

// Widget ids of the panel.
enum {
	FORM_TITLE = 8,
	FORM_NAME,
	// Takes three ids, 10 to 12, one per hint line, which is why the next label starts at 13.
	FORM_NAME_HINT,
	FORM_PASSWORD_LABEL = 13,
	FORM_PASSWORD,
	FORM_CONFIRMATION_LABEL,
	FORM_CONFIRMATION,
	FORM_SHOW_LABEL,
	FORM_SHOW_BOX,
	// Takes ids 19 and 20 for its two lines, so the message cannot start below 21.
	FORM_PASSWORD_HINT,
	FORM_MESSAGE = 21,
	FORM_BACK,
	FORM_DONE,
};

// Colour indices of the messages.
const int colour_good = 3;
const int colour_bad = 7;
const int colour_confirm = 15;
const int colour_refusal = 0;
const uint8_t local_channel = 3;
// Both the wrap width of the message and the width of its widget; two different values would let
// lines run out of the box.
const int message_box_width = 200;
const int message_lines = 8;
const float small_size = 0.727273f;
const float line_pitch = 13.09091f;
const float text_colour[3] = {0.77f, 0.57f, 0.39f};

const unsigned char *text_of(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

newchar_field &name_field()
{
	return newchar_fields[NAME_FIELD];
}

// Compares plain ASCII ranges, so an accented letter such as 0xe9 is refused whatever the locale.
// 0 is refused too, which the key handler relies on for keys without a character.
bool is_name_char(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Space (32) and '~' (126) lie just outside. Backspace, Tab and Enter (8, 9, 13) do too, so they
// fall through to their own branches in the key handler.
bool is_password_char(unsigned char c)
{
	return c >= 33 && c <= 125;
}

// The password begins with the name (any case); an empty name matches.
bool password_has_name_prefix()
{
	const newchar_field &name = name_field();
	const newchar_field &password = newchar_fields[PASSWORD_FIELD];
	// A shorter password cannot begin with the whole name, and the loop below may then index both
	// texts up to name.len.
	if (password.len < name.len)
		return false;
	// With the name "Bob" and the password "bobcat" all three pairs are equal and the password is
	// refused. The casts matter because tolower is undefined for negative char values.
	for (int i = 0; i < name.len; i++)
		if (tolower(static_cast<unsigned char>(name.text[i])) !=
		    tolower(static_cast<unsigned char>(password.text[i])))
			return false;
	return true;
}

// Case counts here, unlike in the prefix test. Two empty fields match, so the length has to be
// checked separately.
bool passwords_match()
{
	return strcmp(newchar_fields[PASSWORD_FIELD].text, newchar_fields[CONFIRMATION_FIELD].text) == 0;
}

void append_char(newchar_field &field, unsigned char c)
{
	// At 14 characters the new one goes to index 14 and the terminator to 15; at 15 the character
	// is dropped. The text therefore stays terminated, as strcmp and the drawing need.
	if (field.len >= NEWCHAR_FIELD_MAX)
		return;
	field.text[field.len++] = static_cast<char>(c);
	field.text[field.len] = 0;
}

// The typed name shows over the preview's head.
void name_the_preview()
{
	// The first entry of the actor list is taken for the preview; without one nothing happens, and
	// the name is written at a later key.
	if (actors_count > 0 && actors_list[0])
		safe_strncpy(actors_list[0]->actor_name, name_field().text, sizeof(actors_list[0]->actor_name));
}

// ---- widget kinds ----

// A field widget carries its record as its data: the field's number.
int field_of(const widget_record *w)
{
	for (int i = 0; i < 3; i++)
		if (w->kind_data == &newchar_fields[i])
			return i;
	// Data that is not one of the three records; the draw and click functions test for this before
	// they use the number.
	return -1;
}

int draw_field(widget_record *w, bool masked)
{
	const newchar_field *record = static_cast<const newchar_field *>(w->kind_data);
	const int field = field_of(w);
	if (field < 0)
		return 0;
	// With the form's width of 145 and scale 0.727273 this gives 145 - 21.8, cut to 123. The text
	// below starts 15 x scale, so 10 pixels, from the left edge.
	const int pill_width = static_cast<int>(w->width - 30 * w->scale);
	glDisable(GL_TEXTURE_2D);
	draw_rounded_button(nullptr, w->scale, w->x, w->y, pill_width, 1, w->r, w->g, w->b,
			    field == newchar_active_field, 0.16f, 0.12f, 0.08f, 0.0f);
	glEnable(GL_TEXTURE_2D);
	char shown[sizeof(record->text)];
	if (masked) {
		// One star per character, bounded to leave the last byte of the buffer for the terminator.
		int n = record->len < (int)sizeof(shown) - 1 ? record->len : (int)sizeof(shown) - 1;
		memset(shown, '*', n);
		shown[n] = 0;
	} else {
		safe_strncpy(shown, record->text, sizeof(shown));
	}
	glColor3f(w->r, w->g, w->b);
	draw_string_zoomed(w->x + static_cast<int>(15 * w->scale), w->y + static_cast<int>(4 * w->scale),
			   text_of(shown), 1, w->scale);
	return 1;
}

int draw_name_field(widget_record *w)
{
	return draw_field(w, false);
}

int draw_password_field(widget_record *w)
{
	return draw_field(w, !show_password);
}

int click_newchar_field(widget_record *w, int, int, uint32_t)
{
	const int field = field_of(w);
	if (field >= 0)
		newchar_active_field = field;
	return 1;
}

int draw_newchar_message(widget_record *w)
{
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(w->x, w->y, text_of(newchar_message), message_lines);
	return 1;
}

// The slots are positional: draw is the second and click the third, so a change to the order in
// widget_ops must be repeated in these tables.
const widget_ops name_field_ops = {nullptr, &draw_name_field, &click_newchar_field, nullptr,
				   nullptr, nullptr,          nullptr,               nullptr};
const widget_ops password_field_ops = {nullptr, &draw_password_field, &click_newchar_field, nullptr,
				       nullptr, nullptr,              nullptr,               nullptr};
const widget_ops message_ops = {nullptr, &draw_newchar_message, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The record's address becomes the widget's data, by which field_of finds the number again. The
// array is static, so the pointer outlives any rebuilt panel.
void add_field(int win, uint32_t id, int field, const widget_ops *ops, int x, int y)
{
	widget_add(win, id, nullptr, x, y, 145, 20, 0, small_size, text_colour[0], text_colour[1], text_colour[2],
		   ops, &newchar_fields[field]);
}

void add_text(int win, uint32_t id, int x, int y, float size, float r, float g, float b, const char *text)
{
	label_add_full(win, id, nullptr, x, y, 0, size, r, g, b, text);
}

bool in_form(const widget_record *w)
{
	// A null widget counts as outside. The test for >= 0 keeps a window that is not created (-1)
	// from matching an owner of -1.
	return w && newchar_name_pass_win >= 0 && w->owner_window == newchar_name_pass_win;
}

void mark_confirmed(widget_record *done)
{
	// The flag is kept apart from the button, so init_name_pass_panel can mark a newly built Done
	// button as well.
	newchar_confirmed = 1;
	if (done)
		done->widget_flags |= BUTTON_ACTIVE;
}

} // namespace

void show_newchar_message(int colour, const char *text)
{
	wrap_text_for_box(static_cast<uint8_t>(colour), text, static_cast<int>(strlen(text)), message_box_width,
			  newchar_message, sizeof(newchar_message));
}

int init_name_pass_panel(window_record *win)
{
	if (!win)
		return 0; // no window made (a full window table)
	const int id = win->slot;
	const int W = win->width, H = win->height;
	// The vertical spacing unit: the height beyond 329 pixels in 25 parts. A height of 768 gives
	// 439 / 25 = 17, which puts the name field at y 37, the first hint at 74 and the password
	// label at 249.
	const int u = (window_height - 329) / 25;

	add_text(id, FORM_TITLE, 10, 0, 1.0f, 1.0f, 0.5f, 0.0f, "Nom du personnage :");
	add_field(id, FORM_NAME, NAME_FIELD, &name_field_ops, W - 155, u + 20);
	// The last literal is split after \xe9 because the following 'd' is a hex digit and would be
	// read as part of the escape.
	const char *name_hints[3] = {"Il est conseill\xe9 de choisir", "un nom s'int\xe9grant dans un",
				     ("monde m\xe9" "di\xe9val fantastique.")};
	float y = 2.0f * u + 40;
	for (int i = 0; i < 3; i++, y += line_pitch)
		add_text(id, FORM_NAME_HINT + i, 20, static_cast<int>(y), small_size, 1.0f, 0.8f, 0.6f, name_hints[i]);
	// y is now label 12's y + one line.
	const int y13 = static_cast<int>(y + 8 * u);
	add_text(id, FORM_PASSWORD_LABEL, 10, y13, 1.0f, 1.0f, 0.5f, 0.0f, "Mot de passe : ");
	add_field(id, FORM_PASSWORD, PASSWORD_FIELD, &password_field_ops, W - 155, y13 + u + 20);
	const int y15 = y13 + 3 * u + 40;
	add_text(id, FORM_CONFIRMATION_LABEL, 10, y15, small_size, 1.0f, 0.5f, 0.0f, "Confirmation : ");
	const int y16 = y15 + u + 18;
	add_field(id, FORM_CONFIRMATION, CONFIRMATION_FIELD, &password_field_ops, W - 155, y16);
	// Aligns the label to the right: at 8 pixels per character it ends at W - 30, five pixels
	// before the check box at W - 25.
	const int show_width = static_cast<int>(11 * small_size * strlen(showpass_str));
	add_text(id, FORM_SHOW_LABEL, W - 30 - show_width, y16 + 2 * u + 21, small_size, text_colour[0],
		 text_colour[1], text_colour[2], showpass_str);
	const int y18 = y16 + 2 * u + 20;
	checkbox_add_full(id, FORM_SHOW_BOX, nullptr, W - 25, y18, 15, 15, 0, 0.9f, text_colour[0], text_colour[1],
			  text_colour[2], &show_password);
	const char *password_hints[2] = {"(\xe9vite de choisir un mot de", "passe trop facile \xe0 deviner)"};
	y = static_cast<float>(y18 + u + 15);
	for (int i = 0; i < 2; i++, y += line_pitch)
		add_text(id, FORM_PASSWORD_HINT + i, 20, static_cast<int>(y), small_size, 1.0f, 0.8f, 0.6f,
			 password_hints[i]);
	const int y21 = static_cast<int>(y + u);
	// The message gets what is left of the panel below y21, and height 0 instead of a negative one
	// when the panel is too short.
	widget_add(id, FORM_MESSAGE, nullptr, 35, y21, message_box_width, H > y21 ? H - y21 : 0, 0, 1.0f, 1.0f,
		   1.0f, 1.0f, &message_ops, nullptr);

	button_add_full(id, FORM_BACK, nullptr, 30, H - 30, 100, 20, 0, small_size, text_colour[0], text_colour[1],
			text_colour[2], new_back_str);
	widget_set_click_handler(id, FORM_BACK, &click_newchar_back);
	// A panel rebuilt after the first valid click gets its Done button back in the confirmed
	// state.
	button_add_full(id, FORM_DONE, nullptr, 140, H - 30, 100, 20, newchar_confirmed ? BUTTON_ACTIVE : 0,
			small_size, text_colour[0], text_colour[1], text_colour[2], done_str);
	widget_set_click_handler(id, FORM_DONE, &click_newchar_done);
	return 1;
}

int keypress_name_pass_panel(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	const uint32_t plain = key & 0xffff;
	uint32_t ch = unicode & 0xffff;
	// Keypad keys take their character from the key code, whatever unicode holds.
	if (plain >= SDLK_KP0 && plain <= SDLK_KP_EQUALS)
		ch = keypad_key_to_char(plain);
	// A character above 0xff becomes 0 and is ignored. Plain truncation would turn 0x0141 into
	// 0x41 and type an 'A'.
	const unsigned char c = ch <= 0xff ? static_cast<unsigned char>(ch) : 0;

	newchar_message[0] = 0;
	// Bound before Enter or Tab can move the active field; the comparison further down depends on
	// this.
	newchar_field &field = newchar_fields[newchar_active_field];
	bool changed = false;
	const bool accepted = newchar_active_field == NAME_FIELD ? is_name_char(c) : is_password_char(c);
	if (accepted) {
		if (field.len >= NEWCHAR_FIELD_MAX) {
			show_newchar_message(colour_bad, max_length_str);
		} else {
			// The name "player", in any case, is emptied before the new letter goes in, so typing
			// 'B' gives "B" and not "playerB".
			if (newchar_active_field == NAME_FIELD && strcasecmp(field.text, "player") == 0) {
				field.text[0] = 0;
				field.len = 0;
			}
			append_char(field, c);
		}
		changed = true;
	} else if (c == 13 || c == 9) {
		newchar_active_field = (newchar_active_field + 1) % 3;
	} else if (c == 8) {
		if (field.len > 0) {
			field.text[--field.len] = 0;
			changed = true;
		}
	} else if (c != 0) {
		show_newchar_message(colour_bad, illegal_char_str);
	}

	// Tests the field that is active after the key. In a password field only an edit brings a new
	// verdict, and the prefix test comes first: while the name is empty it matches everything and
	// the password is reported as bad.
	if (newchar_active_field == NAME_FIELD) {
		name_the_preview();
	} else if (changed && &field == &newchar_fields[newchar_active_field]) {
		if (password_has_name_prefix())
			show_newchar_message(colour_bad, passwordbad_str);
		else if (passwords_match())
			show_newchar_message(colour_good, passmatch_str);
		else
			show_newchar_message(colour_bad, passnomatch_str);
	}
	return 1;
}

int click_newchar_done(widget_record *w, int, int, uint32_t)
{
	// Done on the design panel sends nothing; it only swaps the two panels.
	if (!in_form(w)) {
		hide_window(newchar_design_win);
		show_window(newchar_name_pass_win);
		return 1;
	}
	newchar_message[0] = 0;
	const char *problem = nullptr;
	// The first failing check gives the message. An empty name already fails here, because it is a
	// prefix of every password; the length check therefore reports names of one or two letters.
	if (password_has_name_prefix())
		problem = passwordbad_str;
	else if (!passwords_match())
		problem = passnomatch_str;
	else if (name_field().len < 3)
		problem = userlen_str;
	else if (newchar_fields[PASSWORD_FIELD].len < 4)
		problem = passlen_str;
	if (problem) {
		show_newchar_message(colour_bad, problem);
		return 0;
	}
	if (!newchar_confirmed) {
		mark_confirmed(w);
		show_newchar_message(colour_confirm, confirmcreate_str);
		return 1;
	}
	// No new preview is made from here on; create_char_not_ok sets this back to 1 after a refusal.
	newchar_make_preview = 0;
	newchar_awaiting_answer = 1;
	const newchar_choice &c = newchar_current;
	// The appearance values go out as single bytes in this fixed order, which differs from the
	// order of newchar_part.
	send_create_character(name_field().text, newchar_fields[PASSWORD_FIELD].text, static_cast<uint8_t>(c.skin),
			      static_cast<uint8_t>(c.hair), static_cast<uint8_t>(c.shirt), static_cast<uint8_t>(c.pants),
			      static_cast<uint8_t>(c.boots), static_cast<uint8_t>(c.head),
			      static_cast<uint8_t>(c.actor_type), static_cast<uint8_t>(c.size));
	return 1;
}

int click_newchar_back(widget_record *w, int, int, uint32_t)
{
	if (in_form(w)) {
		hide_window(newchar_name_pass_win);
		show_window(newchar_design_win);
	} else {
		leave_newchar_screen();
	}
	return 1;
}

void create_char_ok()
{
	// Only the answer to our CREATE_CHAR logs in with the form's name.
	if (!newchar_awaiting_answer) {
		LOG_WARNING("CREATE_CHAR_OKAY without a character being created: dropped");
		return;
	}
	// Cleared at once, so a second OKAY for the same request is dropped.
	newchar_awaiting_answer = 0;
	// The login buffers are filled before the screen is left and the login is sent.
	safe_snprintf(login_name, sizeof(login_name), "%s", name_field().text);
	safe_snprintf(login_password, sizeof(login_password), "%s", newchar_fields[PASSWORD_FIELD].text);
	sync_password_stars();
	leave_newchar_screen_for_game();
	send_login();
}

void create_char_not_ok(const char *text, int length)
{
	newchar_awaiting_answer = 0;
	char line[520];
	// Without a reason from the server the name-in-use text stands in. Otherwise the precision in
	// "%.*s" limits the copy to length bytes.
	if (!text || length <= 0)
		safe_snprintf(line, sizeof(line), "%s: %s", reg_error_str, nameinuse_str);
	else
		safe_snprintf(line, sizeof(line), "%s : %.*s", reg_error_str, length, text);
	reset_soft_breaks(line, static_cast<int>(strlen(line)), sizeof(line), 1.0f, window_width - 20, nullptr,
			  nullptr);
	append_chat_text_colored(colour_refusal, local_channel, line, -1);
	show_newchar_message(colour_refusal, line);
	newchar_make_preview = 1;
}
