// The input popup as the player uses it, drawn on Mesa's software renderer:
// its size from ipu_init, the answer a field's text gives (or none), the
// keys and buttons, showing it again, keep_open, the clear, and a screen.
#include <cstring>
#include <string>

#include <SDL/SDL.h>

#include "books/input_popup.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "gui/window_fixture.h"

namespace
{

// Collects what the popup's callbacks report. The counts tell a callback that never ran from one
// that ran, which the text alone could not show.
struct answers {
	int inputs = 0;
	int cancels = 0;
	std::string last;
};

// `data` is the popup's `user_data`, here the fixture's `answers_`. The text is copied into a
// string, so the tests can still compare it after the popup has emptied its field.
void on_input(const char *text, void *data)
{
	answers *a = static_cast<answers *>(data);
	a->inputs++;
	a->last = text;
}

void on_cancel(void *data)
{
	static_cast<answers *>(data)->cancels++;
}

class InputPopup : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		// The record is a plain struct without a constructor, so it starts from zeroes rather than
		// whatever the previous contents of that memory were.
		memset(&ipu_, 0, sizeof(ipu_));
		ipu_init(&ipu_, -1, -1, -1, 25, 1, on_cancel, on_input);
		ipu_.offset_x = 100;
		ipu_.offset_y = 100;
		// Set after `ipu_init`, which takes the callbacks but not their data; both callbacks cast
		// this pointer without a null check.
		ipu_.user_data = &answers_;
	}
	void TearDown() override
	{
		// Goes before the base teardown, so that the popup's window is destroyed while the window
		// system is still up.
		ipu_clear(&ipu_);
		wintest::Gui::TearDown();
	}
	// Calls the window's key handler directly, without going through the dispatch of real events.
	// The popup must have been shown first, because `window_id` is -1 until then. A result of 1
	// means the key was taken.
	int key(uint32_t code, uint32_t unicode = 0)
	{
		window_record *win = get_window_record(ipu_.window_id);
		return win->on_keypress(win, 10, 40, code, unicode);
	}
	void type(const std::string &text)
	{
		// The casts keep accented letters intact: where `char` is signed, '\xe9' would otherwise
		// widen to 0xffffffe9 instead of 0xe9.
		for (char c : text)
			key(static_cast<unsigned char>(c), static_cast<unsigned char>(c));
	}
	// The buffer is null once the popup is cleared or its window destroyed; that reads as an empty
	// field here.
	std::string field_text() const { return ipu_.text.text ? ipu_.text.text : ""; }
	// Calls the widget's own click handler, so neither the mouse position nor the stacking of
	// windows matters. Flags of 0 stand for a click with no mouse button.
	int click(int button, uint32_t flags)
	{
		widget_record *w = widget_find(ipu_.window_id, static_cast<uint32_t>(button));
		return w->on_click(w, 1, 1, flags);
	}

	input_popup ipu_;
	answers answers_;
};

TEST(InputPopupInit, SizesFromTheCharactersAndRows)
{
	input_popup ipu;
	memset(&ipu, 0, sizeof(ipu));
	ipu_init(&ipu, 3, -1, -1, 40, 1, nullptr, nullptr);
	EXPECT_EQ(460, ipu.width);
	EXPECT_EQ(100, ipu.height);
	EXPECT_EQ(IPU_FIELD_FLAGS_ONE_ROW, ipu.field_flags);
	EXPECT_EQ(-1, ipu.window_id);
	EXPECT_EQ(-1, ipu.offset_x);
	EXPECT_EQ(3, ipu.parent_window);
	// The same record is set up again: an explicit width of 300 is kept as given, while the height
	// of -1 is still worked out from the three rows.
	ipu_init(&ipu, -1, 300, -1, 40, 3, nullptr, nullptr);
	EXPECT_EQ(300, ipu.width);
	EXPECT_EQ(156, ipu.height);
	EXPECT_EQ(IPU_FIELD_FLAGS_ROWS, ipu.field_flags);
	// A record that never had a window is left as it is.
	ipu.width = 123;
	ipu_clear(&ipu);
	// 123 is neither the 300 set above nor the 200 that clearing a popup with a window restores,
	// so any write to the width would show.
	EXPECT_EQ(123, ipu.width);
}

struct answer_case {
	const char *field;
	bool any_chars;
	const char *answer; // null: nothing handed over, the popup stays open
};

TEST_F(InputPopup, TheAnswerTheFieldGives)
{
	// Without `any_chars`, leading blanks and line ends are skipped and the answer stops at the
	// next line end or colour byte: "  abc\ndef" gives "abc". If nothing is left, there is no
	// answer. The literals are split after \x85 because a, b and c are hex digits and would be
	// read as part of the escape.
	const answer_case cases[] = {
		{"", false, nullptr},
		{"   ", false, nullptr},
		{" \t\r\n", false, nullptr},
		{"  abc\ndef", false, "abc"},
		{"a\rb\r", false, "ab"},
		{"\tx y", false, "x y"},
		{"\x85" "abc", false, nullptr}, // a colour code first
		{"\x85" "abc", true, "\x85" "abc"},
		{"ab\x85" "cd", false, "ab"},
		{"caf\xe9", false, "caf\xe9"},
	};
	ipu_show(&ipu_, "Nom :");
	for (const answer_case &c : cases) {
		SCOPED_TRACE(c.field);
		ipu_show(&ipu_, "Nom :");
		ipu_.accept_any_chars = c.any_chars;
		// Must follow `ipu_show`, which empties the field.
		text_entry_set(&ipu_.text, c.field);
		answers_ = answers();
		// Return is taken in every case, even when the text gives no answer.
		EXPECT_EQ(1, key(SDLK_RETURN, 13));
		if (c.answer) {
			EXPECT_EQ(1, answers_.inputs);
			EXPECT_EQ(c.answer, answers_.last);
			EXPECT_FALSE(get_show_window(ipu_.window_id));
			EXPECT_EQ("", field_text());
		} else {
			EXPECT_EQ(0, answers_.inputs);
			EXPECT_TRUE(get_show_window(ipu_.window_id));
			// A refused text stays in the field unchanged, for the player to correct.
			EXPECT_EQ(c.field, field_text());
		}
	}
}

TEST_F(InputPopup, TypedKeysReachTheFieldUpToItsCapacity)
{
	ipu_show(&ipu_, "Nom :");
	// Thirty characters are typed into a field set up for 25. One place goes to the terminating
	// zero, so 24 stay, "a" to "x", and the rest are dropped.
	type("abcdefghijklmnopqrstuvwxyz0123");
	EXPECT_EQ(24u, field_text().size());
	EXPECT_EQ("abcdefghijklmnopqrstuvwx", field_text());
	// The field still takes no keys by itself.
	EXPECT_TRUE(widget_find(ipu_.window_id, IPU_TEXT_WIDGET_ID)->widget_flags & 0x4);
	EXPECT_EQ(1, key(SDLK_RETURN, 13));
	EXPECT_EQ("abcdefghijklmnopqrstuvwx", answers_.last);
}

TEST_F(InputPopup, EscapeAndCancelDropTheText)
{
	ipu_show(&ipu_, "Nom :");
	type("abc");
	EXPECT_EQ(1, key(SDLK_ESCAPE, 27));
	EXPECT_EQ(1, answers_.cancels);
	EXPECT_EQ(0, answers_.inputs);
	EXPECT_FALSE(get_show_window(ipu_.window_id));
	EXPECT_EQ("", field_text());

	ipu_show(&ipu_, "Nom :");
	type("abc");
	EXPECT_EQ(0, click(ipu_.cancel_button, 0)); // no mouse button
	EXPECT_EQ(1, click(ipu_.cancel_button, QV_MOUSE_LEFT));
	// One cancel from Escape and one from the left click; the click without a button added none.
	EXPECT_EQ(2, answers_.cancels);
	EXPECT_FALSE(get_show_window(ipu_.window_id));
}

TEST_F(InputPopup, OkayHandsTheTextOverAndKeepOpenLeavesItShown)
{
	ipu_show(&ipu_, "Nom :");
	type("Aldric");
	// Widgets are looked up by id within the window, so a shared id would send the clicks below to
	// the wrong widget.
	EXPECT_NE(ipu_.ok_button, ipu_.cancel_button);
	EXPECT_NE(ipu_.ok_button, ipu_.prompt_widget);
	EXPECT_EQ(0, click(ipu_.ok_button, 0));
	EXPECT_EQ(0, answers_.inputs);
	ipu_.keep_open = 1;
	EXPECT_EQ(1, click(ipu_.ok_button, QV_MOUSE_LEFT));
	EXPECT_EQ("Aldric", answers_.last);
	EXPECT_TRUE(get_show_window(ipu_.window_id));
	// The popup still works after an answer with `keep_open` set: the next click answers a second
	// time and, with the flag off, hides the window.
	ipu_.keep_open = 0;
	EXPECT_EQ(1, click(ipu_.ok_button, QV_MOUSE_LEFT));
	EXPECT_EQ(2, answers_.inputs);
	EXPECT_FALSE(get_show_window(ipu_.window_id));
}

TEST_F(InputPopup, ShowingAgainEmptiesReplacesThePromptAndRaises)
{
	ipu_show(&ipu_, "Nom :");
	const int window = ipu_.window_id;
	type("old");
	const int other = create_window("Autre", -1, 0, 50, 50, 100, 100, QVW_HAS_TITLE | QVW_VISIBLE_AT_START);
	// Brings the other window to the front, so the popup has to climb above it when shown again
	// for the `z_order` check to hold.
	select_window(other);
	ipu_show(&ipu_, "Titre :");
	EXPECT_EQ(window, ipu_.window_id);
	EXPECT_EQ("", field_text());
	EXPECT_STREQ("Titre :",
		     static_cast<const char *>(widget_find(window, static_cast<uint32_t>(ipu_.prompt_widget))->kind_data));
	EXPECT_GT(get_window_record(window)->z_order, get_window_record(other)->z_order);
	ipu_close(&ipu_);
	EXPECT_FALSE(get_show_window(window));
}

// The popup's window destroyed by someone else (a sweep of the window
// table): the record forgets it and its buffer, the next show makes both
// anew, and clearing destroys no other window that took the slot.
TEST_F(InputPopup, AWindowDestroyedElsewhereIsMadeAnew)
{
	ipu_show(&ipu_, "Nom :");
	const int window = ipu_.window_id;
	ASSERT_GE(window, 0);
	type("abc");
	destroy_window(window);
	EXPECT_EQ(-1, ipu_.window_id);
	EXPECT_EQ(nullptr, ipu_.text.text);
	// This window may be given the slot just freed. Had the popup kept its old id, the clear that
	// follows would destroy this one instead.
	const int other = create_window("Autre", -1, 0, 50, 50, 100, 100, QVW_HAS_TITLE | QVW_VISIBLE_AT_START);
	ipu_clear(&ipu_);
	EXPECT_NE(nullptr, get_window_record(other));
	ipu_init(&ipu_, -1, -1, -1, 25, 1, on_cancel, on_input);
	ipu_show(&ipu_, "Nom :");
	ASSERT_GE(ipu_.window_id, 0);
	EXPECT_TRUE(get_show_window(ipu_.window_id));
	EXPECT_EQ("", field_text());
}

TEST_F(InputPopup, ClearDestroysTheWindowAndRestoresTheDefaults)
{
	ipu_show(&ipu_, "Nom :");
	const int window = ipu_.window_id;
	ipu_clear(&ipu_);
	EXPECT_EQ(nullptr, get_window_record(window));
	EXPECT_EQ(-1, ipu_.window_id);
	EXPECT_EQ(200, ipu_.width);
	EXPECT_EQ(100, ipu_.height);
	// The fixture asked for 25, so 10 can only come from the clear.
	EXPECT_EQ(10, ipu_.max_chars);
	EXPECT_EQ(nullptr, ipu_.on_input);
	EXPECT_EQ(nullptr, ipu_.text.text);
	EXPECT_EQ(nullptr, ipu_from_window(nullptr));
	EXPECT_EQ(nullptr, ipu_from_widget(nullptr));
}

TEST_F(InputPopup, DrawnWithItsPromptFieldAndButtons)
{
	ipu_show(&ipu_, "Nom de la cat\xe9gorie :");
	type("Chasse");
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "input_popup").empty());
	// The popup's filled body differs from the grey around it.
	EXPECT_FALSE(f.is(100 + ipu_.width / 2, 100 + ipu_.height - 2, 128, 128, 128, 3)) << f.describe(100 + ipu_.width / 2, 100 + ipu_.height - 2);
	// Forty pixels right of the popup the grey must remain, which also shows that the grey
	// compared with above is really the background.
	EXPECT_TRUE(f.is(100 + ipu_.width + 40, 100 + ipu_.height / 2, 128, 128, 128, 3));
}

} // namespace
