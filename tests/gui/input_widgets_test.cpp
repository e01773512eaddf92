// The entry and password field, the spin button and the multiselect list,
// and a screen of them drawn for real.
#include "gui/window_fixture.h"

#include <SDL/SDL_keysym.h>

#include "config/keys.h"
#include "gui/input_widgets.h"
#include "platform/clipboard.h"

namespace
{

using wintest::Gui;

// Fields use the X clipboard of the test window.
class Fields : public Gui
{
protected:
	static void SetUpTestSuite()
	{
		// This function hides the one of the same name in Gui, so the base setup runs only because
		// it is called here. It comes first because clipboard_init works on the test window.
		Gui::SetUpTestSuite();
		ASSERT_EQ(1, clipboard_init());
	}
};

int window()
{
	// The window has no parent and sits at 0, 0, so a widget's position is also its position in
	// the frame. The pixel checks below rely on that and use the widget coordinates unchanged.
	return create_window("w", -1, 0, 0, 0, 600, 400, QVW_VISIBLE_AT_START);
}

// Shared by both handlers below and never reset by them, so a test sets it to 0 before it counts.
int own_handler_runs = 0;
int own_click(widget_record *, int, int, uint32_t)
{
	own_handler_runs++;
	return 1;
}
int own_key(widget_record *, int, int, uint32_t, uint32_t)
{
	own_handler_runs++;
	return 1;
}

// Sends a key straight to one widget, past the window's own key handling. The result is 1 when the
// widget took the key and 0 when it left it.
int key(widget_record *w, uint32_t code, uint32_t unicode)
{
	return widget_dispatch_key(w, 0, 0, code, unicode);
}

// Every pixel of a rectangle of two frames compared.
bool same_pixels(const wintest::frame &f, int x1, int y1, int x2, int y2, int width, int height)
{
	// A row is compared as width * 3 bytes, three for each pixel, so the match has to be exact:
	// there is no tolerance as in has_colour.
	for (int y = 0; y < height; y++)
		if (memcmp(f.at(x1, y1 + y), f.at(x2, y2 + y), width * 3) != 0)
			return false;
	return true;
}

bool has_colour(const wintest::frame &f, int x, int y, int width, int height, int r, int g, int b)
{
	// One matching pixel is enough. The checks therefore ask whether a colour occurs in an area
	// and don't depend on the exact shape of a glyph or line.
	for (int j = y; j < y + height; j++)
		for (int i = x; i < x + width; i++)
			if (f.is(i, j, r, g, b, 30))
				return true;
	return false;
}

// ---- entry and password field ----

TEST_F(Fields, AMaskedFieldDrawsOneStarPerCharacter)
{
	int win = window();
	char secret[16] = "abc";
	char stars[16] = "***";
	// The three fields share x, size and colour and lie 40 pixels apart. Only text and status
	// differ, so two equal blocks of pixels mean that the same text was drawn.
	password_field_add_full(win, 1, NULL, 10, 10, 200, 24, PWORD_FIELD_MASKED, 1.0f, 1, 1, 1, secret, 16);
	password_field_add_full(win, 2, NULL, 10, 50, 200, 24, PWORD_FIELD_CLEAR, 1.0f, 1, 1, 1, stars, 16);
	password_field_add_full(win, 3, NULL, 10, 90, 200, 24, PWORD_FIELD_CLEAR, 1.0f, 1, 1, 1, secret, 16);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	// The block is one pixel wider and higher than the 200 by 24 field, so that its right and
	// bottom border lines are compared too.
	EXPECT_TRUE(same_pixels(f, 10, 10, 10, 50, 201, 25)) << "masked abc looks like ***";
	EXPECT_FALSE(same_pixels(f, 10, 10, 10, 90, 201, 25)) << "and not like abc";
}

TEST_F(Fields, TextWiderThanTheFieldShowsItsEndAndTheNotch)
{
	int win = window();
	char long_text[64] = "a text far too long for this field";
	char short_text[64] = "short";
	// The fields are pure green, which is the 0, 255, 0 that the checks look for. Both have the
	// same size, so only the length of the text decides whether the notch appears.
	password_field_add_full(win, 1, NULL, 10, 10, 80, 24, PWORD_FIELD_CLEAR, 1.0f, 0, 1, 0, long_text, 64);
	password_field_add_full(win, 2, NULL, 10, 50, 80, 24, PWORD_FIELD_CLEAR, 1.0f, 0, 1, 0, short_text, 64);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	// Row 22 is the middle of the left edge, at 10 + 24 / 2. The next check looks in columns 11 to
	// 13, just inside the edge, and the last one in columns 9 to 11, around the plain edge at 10.
	EXPECT_FALSE(f.is(10, 10 + 12, 0, 255, 0, 60)) << "the notch leaves the left edge";
	EXPECT_TRUE(has_colour(f, 11, 10 + 10, 3, 5, 0, 255, 0)) << "and runs inside it";
	EXPECT_TRUE(has_colour(f, 9, 50 + 10, 3, 5, 0, 255, 0)) << "a short text keeps the plain edge";
}

TEST_F(Fields, TheFieldTakesCharactersUpToItsCapacity)
{
	int win = window();
	char buffer[4] = "";
	uint32_t id = password_field_add(win, NULL, 10, 10, 100, 24, PWORD_FIELD_CLEAR, buffer, 4);
	widget_record *w = widget_find(win, id);
	// Every step works on the text the step before left behind, so the rows can't be reordered.
	// Four bytes hold three characters and the terminator: 'd' finds "ab7" full and changes
	// nothing, yet the key still counts as taken. Backspace works with unicode 8 and with 0. The
	// backquote, Ctrl+V and F2 are left to others, with result 0.
	const struct {
		uint32_t key, unicode;
		int taken;
		const char *after;
	} steps[] = {
		{'a', 'a', 1, "a"},         {'b', 'b', 1, "ab"},         {SDLK_KP7, SDLK_KP7, 1, "ab7"},
		{'d', 'd', 1, "ab7"},       {SDLK_BACKSPACE, 8, 1, "ab"}, {'`', '`', 0, "ab"},
		{KEY_MOD_CTRL | 'v', 22, 0, "ab"}, {SDLK_F2, 0, 0, "ab"},  {SDLK_BACKSPACE, 0, 1, "a"},
	};
	for (const auto &s : steps) {
		EXPECT_EQ(s.taken, key(w, s.key, s.unicode)) << s.key;
		EXPECT_STREQ(s.after, buffer) << s.key;
	}
}

TEST_F(Fields, ADisabledFieldSwallowsClicksAndKeys)
{
	int win = window();
	char buffer[16] = "name";
	uint32_t id = password_field_add(win, NULL, 10, 10, 100, 24, PWORD_FIELD_CLEAR, buffer, 16);
	// Both handlers are in place before the field is disabled, so the zeros below show that the
	// status also holds back the caller's own handlers.
	widget_set_click_handler(win, id, own_click);
	widget_set_key_handler(win, id, own_key);
	widget_record *w = widget_find(win, id);
	ASSERT_EQ(1, password_field_set_status(w, 0x100 | PWORD_FIELD_DISABLED)) << "the low 8 bits count";
	own_handler_runs = 0;
	EXPECT_EQ(0, widget_dispatch_click(w, 5, 5, QV_MOUSE_LEFT));
	EXPECT_EQ(0, key(w, 'x', 'x'));
	EXPECT_EQ(0, key(w, SDLK_BACKSPACE, 8));
	EXPECT_EQ(0, own_handler_runs);
	EXPECT_STREQ("name", buffer);
	// The same click as above now returns 1 and reaches own_click. This proves that the status
	// stopped it before, not a missing handler or a wrong position.
	password_field_set_status(w, PWORD_FIELD_CLEAR);
	EXPECT_EQ(1, widget_dispatch_click(w, 5, 5, QV_MOUSE_LEFT));
	EXPECT_EQ(1, own_handler_runs);
	EXPECT_EQ(0, password_field_set_status(nullptr, 0));
}

TEST_F(Fields, AMaskedFieldNeverHandsItsTextToTheClipboard)
{
	int win = window();
	char secret[16] = "hunter2";
	uint32_t id = password_field_add(win, NULL, 10, 10, 100, 24, PWORD_FIELD_MASKED, secret, 16);
	widget_record *w = widget_find(win, id);
	// A known text goes in first, so that a copy or cut by the field would show up as a changed
	// clipboard.
	clipboard_copy_text("before");
	EXPECT_EQ(0, key(w, K_COPY, 3));
	EXPECT_EQ(0, key(w, K_CUT, 24));
	// This key takes the way through the window instead of going straight to the widget. The point
	// 20, 20 lies inside the field, which starts at 10, 10 and is 100 by 24.
	EXPECT_EQ(0, keypress_in_window(win, 20, 20, K_COPY_ALT, 0));
	std::string text;
	clipboard_get_text(CLIPBOARD_MAIN, &text);
	EXPECT_EQ("before", text);
	EXPECT_STREQ("hunter2", secret);
}

// ---- spin button ----

TEST_F(Fields, AFloatSpinButtonStopsAtItsMaximum)
{
	int win = window();
	float value = 0.95f;
	uint32_t id = spinbutton_add(win, NULL, 10, 10, 100, 24, SPIN_FLOAT, &value, 0.0f, 1.0f, 0.1f);
	widget_record *w = widget_find(win, id);
	// The spin button keeps its displayed text apart from the caller's variable, so the tests
	// check both after each input.
	spinbutton *s = static_cast<spinbutton *>(w->kind_data);
	EXPECT_STREQ("0.95", s->text);
	// Widget coordinates: x 95 of 100 is over the arrows and y 3 is in the upper one. 0.95 + 0.1
	// would be 1.05, so the value is set to the maximum, 1.0, and a second click leaves it there.
	EXPECT_EQ(1, widget_dispatch_click(w, 95, 3, QV_MOUSE_LEFT));
	EXPECT_FLOAT_EQ(1.0f, value);
	EXPECT_STREQ("1.00", s->text);
	widget_dispatch_click(w, 95, 3, QV_MOUSE_LEFT);
	EXPECT_FLOAT_EQ(1.0f, value);
	EXPECT_EQ(0, widget_dispatch_click(w, 20, 3, QV_MOUSE_LEFT)) << "left of the arrows";
	// The wheel also works left of the arrows, where the click above did nothing: 1.0 - 0.1 gives
	// 0.9.
	widget_dispatch_click(w, 20, 3, QV_MOUSE_WHEEL_DOWN);
	EXPECT_NEAR(0.9f, value, 1e-6);
}

TEST_F(Fields, TypingPastTheMaximumOfAnIntSpinButtonGivesTheMaximum)
{
	int win = window();
	int value = 7;
	uint32_t id = spinbutton_add(win, NULL, 10, 10, 100, 24, SPIN_INT, &value, 0.0f, 10.0f, 1.0f);
	widget_record *w = widget_find(win, id);
	spinbutton *s = static_cast<spinbutton *>(w->kind_data);
	// The digit is appended to the "7" in the field. 75 is above 10, so both value and text become
	// 10. Backspace then cuts "10" to "1", which is in range and reaches the value at once.
	EXPECT_EQ(1, key(w, '5', '5'));
	EXPECT_EQ(10, value);
	EXPECT_STREQ("10", s->text);
	EXPECT_EQ(1, key(w, SDLK_BACKSPACE, 8));
	EXPECT_EQ(1, value);
	EXPECT_STREQ("1", s->text);
	EXPECT_EQ(0, key(w, 'x', 'x'));
	EXPECT_EQ(0, key(w, KEY_MOD_CTRL | '5', '5'));
	// The refused keys left the text at "1", so the keypad 0 makes it "10".
	EXPECT_EQ(1, key(w, SDLK_KP0, SDLK_KP0));
	EXPECT_EQ(10, value);
}

TEST_F(Fields, TypingAFloatSetsTheTargetOnceItIsInRange)
{
	int win = window();
	float value = 0.5f;
	uint32_t id = spinbutton_add(win, NULL, 10, 10, 100, 24, SPIN_FLOAT, &value, 0.1f, 1.0f, 0.1f);
	widget_record *w = widget_find(win, id);
	spinbutton *s = static_cast<spinbutton *>(w->kind_data);
	// Two decimals are shown, so 0.5 reads "0.50" and four backspaces empty the text. An empty
	// text is allowed while the user is typing.
	for (int i = 0; i < 4; i++)
		key(w, SDLK_BACKSPACE, 8);
	EXPECT_STREQ("", s->text);
	const char *typed = "0,25";
	// Each character is taken, even the first 0, which alone is below the minimum of 0.1. Refusing
	// it would make 0.25 impossible to type.
	for (const char *p = typed; *p; p++)
		EXPECT_EQ(1, key(w, static_cast<unsigned char>(*p), static_cast<unsigned char>(*p)));
	EXPECT_STREQ("0.25", s->text) << "the comma is stored as a point";
	EXPECT_FLOAT_EQ(0.25f, value);
	EXPECT_EQ(0, key(w, '.', '.')) << "one point only";
	for (int i = 0; i < 4; i++)
		key(w, SDLK_BACKSPACE, 8);
	EXPECT_EQ(1, key(w, '5', '5'));
	EXPECT_STREQ("1.00", s->text) << "above the maximum: the maximum";
	EXPECT_FLOAT_EQ(1.0f, value);
}

TEST_F(Fields, DraggingOverTheLowerArrowKeepsDecreasing)
{
	int win = window();
	int value = 5;
	uint32_t id = spinbutton_add(win, NULL, 10, 10, 100, 24, SPIN_INT, &value, 0.0f, 10.0f, 2.0f);
	widget_record *w = widget_find(win, id);
	const int expected[] = {3, 1, 1};
	for (int want : expected) {
		// Each drag event at y 20, over the lower arrow, is one step of 2: 5, 3, 1. The next step
		// would give -1, below the minimum, and the value stays at 1 instead of going to 0.
		widget_dispatch_drag(w, 95, 20, QV_MOUSE_LEFT, 0, 1);
		EXPECT_EQ(want, value);
	}
}

// ---- multiselect list ----

TEST_F(Fields, ButtonsGrowTheListAndCarryValues)
{
	int win = window();
	uint32_t id = multiselect_add(win, NULL, 10, 10, 200);
	// The result is the index of the button, while selection works with values. The empty text
	// uses up value 2 without making a button, so "quatre" is button 2 but carries value 3.
	EXPECT_EQ(0, multiselect_button_add(win, id, 0, 0, "un", 0));
	EXPECT_EQ(1, multiselect_button_add(win, id, 0, 22, "deux", 1));
	EXPECT_EQ(2, multiselect_button_add(win, id, 0, 44, "", 0)) << "no button, a value used";
	EXPECT_EQ(2, multiselect_button_add(win, id, 0, 44, "quatre", 0));
	// The last button starts at 44 and is 22 high.
	EXPECT_EQ(66, multiselect_get_height(win, id));
	EXPECT_EQ(1, multiselect_get_selected(win, id));
	EXPECT_EQ(3, multiselect_set_selected(win, id, 3)) << "the button after the skipped value";
	// Value 2 belongs to no button, so the call fails and the selection stays at 3.
	EXPECT_EQ(-1, multiselect_set_selected(win, id, 2));
	EXPECT_EQ(3, multiselect_get_selected(win, id));
	EXPECT_EQ(-1, multiselect_get_selected(win, 9999));
	EXPECT_EQ(-1, multiselect_get_height(win, 9999));
	widget_record *w = widget_find(win, id);
	// y 30 falls in the second row, 22 to 44, which carries value 1.
	EXPECT_EQ(1, widget_dispatch_click(w, 50, 30, QV_MOUSE_LEFT));
	EXPECT_EQ(1, multiselect_get_selected(win, id));
	EXPECT_EQ(0, widget_dispatch_click(w, 250, 30, QV_MOUSE_LEFT)) << "right of the buttons";
}

TEST_F(Fields, AHeightLimitBringsAScrollBarOncePassed)
{
	int win = window();
	uint32_t id = multiselect_add_full(win, 5, NULL, 10, 10, 200, 44, 1.0f, -1, -1, -1, -1, -1, -1, 0);
	widget_record *w = widget_find(win, id);
	multiselect *ms = static_cast<multiselect *>(w->kind_data);
	// Buttons at 0, 22 and 44 bring no bar, although the last one starts right at the limit of 44.
	// The one at 66 starts beyond it and does.
	for (int y = 0; y <= 44; y += 22)
		multiselect_button_add(win, id, 0, y, "choix", 0);
	EXPECT_EQ(-1, ms->bar_id);
	EXPECT_EQ(44, multiselect_get_height(win, id));
	multiselect_button_add(win, id, 0, 66, "choix", 0);
	ASSERT_GE(ms->bar_id, 0);
	widget_record *bar = widget_find(win, ms->bar_id);
	EXPECT_EQ(2.0f, bar->scale) << "44 / 22 rows shown";
	// The bar takes 20 of the 200 pixels. Buttons added before it existed are narrowed as well.
	EXPECT_EQ(180, w->width);
	EXPECT_EQ(180, ms->buttons[0].width);
	multiselect_button_add(win, id, 0, 88, "choix", 0);
	EXPECT_EQ(2, vscrollbar_set_pos(win, ms->bar_id, 9) * 0 + vscrollbar_get_pos(win, ms->bar_id) - 1)
		<< "five buttons, two shown: positions up to 3";
	vscrollbar_set_pos(win, ms->bar_id, 0);
	// The wheel moves the bar from 0 to 1 although the result is 0, so the result doesn't tell
	// whether the list scrolled.
	EXPECT_EQ(0, widget_dispatch_click(w, 50, 10, QV_MOUSE_WHEEL_DOWN));
	EXPECT_EQ(1, vscrollbar_get_pos(win, ms->bar_id));
	EXPECT_EQ(1, widget_dispatch_click(w, 50, 10, QV_MOUSE_LEFT));
	EXPECT_EQ(1, multiselect_get_selected(win, id)) << "the first row shows the second button";
}

// ---- a screen ----

TEST_F(Fields, AScreenOfEntryFieldsSpinButtonsAndAList)
{
	int win = create_window("Connexion", -1, 0, 100, 80, 420, 260,
				QVW_VISIBLE_AT_START | QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_FILL_BACKGROUND |
					QVW_DRAW_BORDER);
	char name[32] = "Aldric";
	char password[32] = "secret";
	char off[32] = "";
	password_field_add_full(win, 1, NULL, 20, 20, 180, 26, PWORD_FIELD_CLEAR, 1.0f, 0.77f, 0.59f, 0.39f, name,
				32);
	password_field_add_full(win, 2, NULL, 20, 60, 180, 26, PWORD_FIELD_MASKED, 1.0f, 0.77f, 0.59f, 0.39f,
				password, 32);
	password_field_add_full(win, 3, NULL, 20, 100, 180, 26, PWORD_FIELD_DISABLED, 1.0f, 0.77f, 0.59f, 0.39f,
				off, 32);
	float zoom = 0.5f;
	int count = 3;
	spinbutton_add(win, NULL, 20, 140, 100, 26, SPIN_FLOAT, &zoom, 0.0f, 1.0f, 0.1f);
	uint32_t low = spinbutton_add(win, NULL, 20, 180, 100, 26, SPIN_INT, &count, 2.0f, 9.0f, 1.0f);
	spinbutton *s = static_cast<spinbutton *>(widget_find(win, low)->kind_data);
	// Only the text is changed. count is still 3 and within 2 to 9, so the red has to come from
	// the text and not from the value.
	strcpy(s->text, "1"); // typed below the minimum: shown in red
	uint32_t list = multiselect_add(win, NULL, 230, 20, 170);
	multiselect_button_add_full(win, list, 0, 0, 0, "Guerrier", 1.0f, 0);
	multiselect_button_add_full(win, list, 0, 30, 0, "Mage", 1.0f, 1);
	multiselect_button_add_full(win, list, 0, 60, 0, "Archer", 1.0f, 0);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "input_widgets").empty());
	window_record *rec = get_window_record(win);
	// This window isn't at the screen's origin, so its position is added. The area starts 2 pixels
	// inside the spin button at 20, 180.
	EXPECT_TRUE(has_colour(f, rec->screen_x + 22, rec->screen_y + 182, 20, 20, 255, 0, 0))
		<< "the value below the minimum is red";
	EXPECT_TRUE(has_colour(f, rec->screen_x + 250, rec->screen_y + 38, 100, 10, 82, 59, 38) ||
		    has_colour(f, rec->screen_x + 250, rec->screen_y + 38, 100, 10, 41, 30, 20))
		<< "the selected button is filled";
}

} // namespace
