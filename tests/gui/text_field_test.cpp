// Text fields: the channel filter, creation and layout, the mouse selection,
// keyboard editing and selection, insertion and paste rules, the text-edit
// menu, and the field drawn for real.
#include "gui/window_fixture.h"

#include <cstdlib>

#include <SDL/SDL_keysym.h>

#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "client/main.h"
#include "config/keys.h"
#include "gui/cursors.h"
#include "gui/text_field.h"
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
		Gui::SetUpTestSuite();
		ASSERT_EQ(1, clipboard_init());
	}
};

// A text entry with a buffer of its own, as the owners of fields keep them.
struct owned_entry {
	text_entry entry;
	explicit owned_entry(const char *text, int size = 256, uint8_t channel = 0)
	{
		memset(&entry, 0, sizeof(entry));
		entry.channel = channel;
		entry.r = entry.g = entry.b = -1.0f;
		entry.wrap_zoom = 1.0f;
		// size is the capacity with the terminator, len the characters in use: 8 bytes hold at
		// most 7 characters.
		entry.size = static_cast<uint16_t>(size);
		entry.text = static_cast<char *>(calloc(size, 1));
		safe_strncpy(entry.text, text, size);
		entry.len = static_cast<uint16_t>(strlen(entry.text));
	}
	// A growable field may replace the buffer, so the pointer freed is the one the entry holds
	// now, not the one first allocated.
	~owned_entry() { free(entry.text); }
	std::string text() const { return std::string(entry.text, entry.len); }
	// The text without the soft breaks the wrapping put in.
	std::string plain() const
	{
		// The field writes '\r' into the entry's own buffer wherever a line wraps, and the places
		// depend on the width, so a comparison of wrapped text has to leave them out. Hard breaks,
		// '\n', stay.
		std::string kept;
		for (char c : text())
			if (c != '\r')
				kept += c;
		return kept;
	}
};

int window()
{
	return create_window("w", -1, 0, 50, 50, 500, 400, QVW_VISIBLE_AT_START);
}

widget_record *field(int win, owned_entry &e, uint32_t flags, int width = 300, int height = 200)
{
	// Widget id 7 is fixed here, so a second field in the same window needs another id; the cases
	// pass 8 or 9. The last two arguments are the margins, 2 pixels each, which the layout numbers
	// in the cases include.
	uint32_t id = text_field_add_full(win, 7, NULL, 10, 10, width, height, flags, 1.0f, 0, 1.0f, 1.0f, 1.0f,
					  &e.entry, 1, CHANNEL_FILTER_ALL, 2, 2);
	return widget_find(win, id);
}

int key(widget_record *w, uint32_t code, uint32_t unicode = 0)
{
	// Returns 1 when the field takes the key and 0 when it refuses it. unicode stays 0 for keys
	// that type nothing, such as the arrows.
	return text_field_keypress(w, 0, 0, code, unicode);
}

std::string clipboard_now()
{
	std::string text;
	clipboard_get_text(CLIPBOARD_MAIN, &text);
	return text;
}

// ---- the channel filter ----

struct filter_case {
	const char *what;
	uint8_t channel;
	int32_t number;
	uint8_t filter;
	int *option; // set to 1 for the case, null for none
	int skipped;
};

TEST(ChannelFilter, WhichLinesEachViewShows)
{
	// A joined channel is matched by its number in the slot, not by the channel byte: byte 7 with
	// number 100 shows in view 6 because slot 0 holds 100, while byte 6 with number 555 is hidden
	// there.
	active_channels[0] = 100; // channel byte 6
	active_channels[1] = 200; // channel byte 7
	const filter_case cases[] = {
		{"all views hide combat lines", 13, 0, 255, nullptr, 1},
		{"all views show local lines", 0, 0, 255, nullptr, 0},
		{"all views show guild lines even with a guild tab", 2, 0, 255, &guild_chat_separate, 0},
		{"a view shows its own channel", 3, 0, 3, nullptr, 0},
		{"a local view shows guild lines", 2, 0, 0, nullptr, 0},
		{"a local view hides guild lines with a guild tab", 2, 0, 0, &guild_chat_separate, 1},
		{"a guild view shows guild lines with a guild tab", 2, 0, 2, &guild_chat_separate, 0},
		{"local lines with a local tab leave the guild view", 0, 0, 2, &local_chat_separate, 1},
		{"server lines with a server tab", 3, 0, 0, &server_chat_separate, 1},
		{"moderator lines with a moderator tab", 4, 0, 0, &mod_chat_separate, 1},
		{"developer lines with a developer tab", 11, 0, 0, &dev_chat_separate, 1},
		{"coordinator lines with a coordinator tab", 12, 0, 0, &coord_chat_separate, 1},
		{"personal messages show everywhere", 1, 0, 4, nullptr, 0},
		{"moderator messages show everywhere", 5, 0, 2, nullptr, 0},
		{"a channel view shows its channel's lines", 6, 100, 6, nullptr, 0},
		{"a channel view hides lines of a channel that left its slot", 6, 555, 6, nullptr, 1},
		{"a channel view shows another slot's line of its channel", 7, 100, 6, nullptr, 0},
		{"a channel view hides another channel's lines", 7, 200, 6, nullptr, 1},
		{"a local view hides joined-channel lines", 6, 100, 0, nullptr, 1},
		{"no view shows channels above 12", 14, 0, 0, nullptr, 1},
		{"a combat view shows combat lines", 13, 0, 13, nullptr, 0},
	};
	for (const filter_case &c : cases) {
		owned_entry e("x", 8, c.channel);
		e.entry.channel_number = c.number;
		// The separate-tab options are globals, so one is on only for its own case and goes back
		// to 0 before the next.
		if (c.option)
			*c.option = 1;
		EXPECT_EQ(c.skipped, skip_message(&e.entry, c.filter)) << c.what;
		if (c.option)
			*c.option = 0;
	}
}

// ---- creation and layout ----

TEST_F(Fields, AFieldWithoutEntriesDrawsNothingAndHasNoLineStarts)
{
	int win = window();
	uint32_t id = text_field_add(win, NULL, 10, 10, 200, 100, NULL, 0, 2, 2);
	widget_record *w = widget_find(win, id);
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(nullptr, text_field_of(w)->select.lines);
	wintest::draw_all();
	EXPECT_EQ(-1, text_field_of(w)->cursor) << "read-only by default";
}

TEST_F(Fields, CreationCountsLinesAndFillsTheScrollBar)
{
	int win = window();
	owned_entry e("one\ntwo\nthree\nfour\nfive\nsix");
	widget_record *w = field(win, e, TF_EDITABLE | TF_WITH_SCROLLBAR, 300, 58);
	text_field *tf = text_field_of(w);
	EXPECT_EQ(6, tf->line_count);
	EXPECT_EQ(3, tf->visible_lines) << "(58 - 2 x 2) / 18";
	EXPECT_EQ(0, tf->cursor);
	ASSERT_GE(tf->bar_id, 0);
	widget_record *bar = widget_find(win, tf->bar_id);
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(10 + 300 - TF_BAR_WIDTH, bar->x);
	// Six lines with three in view leave three positions to scroll by, which is the bar's scale of
	// 3.
	EXPECT_EQ(3.0f, bar->scale);
	EXPECT_EQ(0, vscrollbar_set_pos(win, tf->bar_id, 99) * 0 + vscrollbar_get_pos(win, tf->bar_id) - 3)
		<< "a total of 6 lines, 3 shown: the last position is 3";
	EXPECT_GE(textedit_menu_id, 0);
}

TEST_F(Fields, ResizingBelowTheMarginsLeavesNoVisibleLines)
{
	int win = window();
	owned_entry e("some text");
	widget_record *w = field(win, e, TF_WITH_SCROLLBAR, 300, 100);
	text_field *tf = text_field_of(w);
	// Height 3 less the two margins of 2 is -1; the count of visible lines must stop at 0 rather
	// than go negative, and the bar then gets no range although there is a line of text.
	widget_resize(win, w->id, 300, 3);
	EXPECT_EQ(0, tf->visible_lines);
	EXPECT_EQ(0.0f, widget_find(win, tf->bar_id)->scale);
	wintest::draw_all(); // nothing to draw into, nothing breaks
}

TEST_F(Fields, SetOffsetClampsTheEntryAndTheCharacter)
{
	int win = window();
	owned_entry e("hello");
	widget_record *w = field(win, e, 0);
	text_field *tf = text_field_of(w);
	// There is one entry of five characters: an entry index of 5 or -1 becomes 0, and a character
	// of 99 or -4 becomes 5 or 0. Position 5 is valid, being the place after the last character.
	const struct {
		int entry, chr, want_entry, want_chr;
	} cases[] = {{0, 3, 0, 3}, {5, 2, 0, 2}, {-1, 2, 0, 2}, {0, 99, 0, 5}, {0, -4, 0, 0}};
	for (const auto &c : cases) {
		EXPECT_EQ(1, text_field_set_offset(win, w->id, c.entry, c.chr));
		EXPECT_EQ(c.want_entry, tf->message_index);
		EXPECT_EQ(c.want_chr, tf->char_offset) << c.entry << "," << c.chr;
	}
	EXPECT_EQ(0, text_field_set_offset(win, 999, 0, 0));
}

TEST_F(Fields, ClearEmptiesOnlyEditableFields)
{
	int win = window();
	owned_entry shown("read me"), edited("edit me");
	widget_record *r = field(win, shown, 0);
	uint32_t id = text_field_add_full(win, 8, NULL, 10, 250, 200, 50, TF_EDITABLE, 1.0f, 0, -1, -1, -1,
					  &edited.entry, 1, 255, 0, 0);
	EXPECT_EQ(0, text_field_clear(win, r->id));
	EXPECT_EQ("read me", shown.text());
	widget_record *w = widget_find(win, id);
	// End first moves the cursor to 7, so the last check shows that clearing moves it back; it
	// would otherwise point past the empty text.
	key(w, SDLK_END);
	EXPECT_EQ(1, text_field_clear(win, id));
	EXPECT_EQ("", edited.text());
	EXPECT_EQ(0, text_field_of(w)->cursor);
}

// ---- the mouse ----

TEST_F(Fields, AClickIntoASelectionOnlyClearsItTheNextMovesTheCursor)
{
	int win = window();
	owned_entry e("abcdef");
	widget_record *w = field(win, e, TF_EDITABLE);
	text_field *tf = text_field_of(w);
	// Clicks and drags find their character through line starts that drawing fills in, so the
	// field is drawn before the mouse touches it.
	wintest::draw_all(); // the line starts
	widget_dispatch_click(w, 2, 5, QV_MOUSE_LEFT);
	widget_dispatch_drag(w, 40, 5, QV_MOUSE_LEFT, 38, 0);
	EXPECT_EQ(0, tf->select.start_chr);
	EXPECT_GT(tf->select.end_chr, 0);
	tf->cursor = 6;
	widget_dispatch_click(w, 2, 5, QV_MOUSE_LEFT);
	EXPECT_EQ(-1, tf->select.end_chr) << "the selection went";
	EXPECT_EQ(6, tf->cursor) << "the cursor stayed";
	widget_dispatch_click(w, 2, 5, QV_MOUSE_LEFT);
	EXPECT_EQ(0, tf->cursor);
}

TEST_F(Fields, AClickBelowTheTextPutsTheCursorAtTheEnd)
{
	int win = window();
	owned_entry e("one\ntwo");
	widget_record *w = field(win, e, TF_EDITABLE);
	text_field *tf = text_field_of(w);
	wintest::draw_all();
	// Two lines of 18 below a margin of 2 end at y 38, so 150 hits no text; the cursor goes to 7,
	// the length of "one\ntwo".
	widget_dispatch_click(w, 5, 150, QV_MOUSE_LEFT);
	EXPECT_EQ(7, tf->cursor);
	EXPECT_EQ(7, tf->select.start_chr) << "lines past the text continue its end";
	widget_dispatch_click(w, 100, 2 + 18 + 5, QV_MOUSE_LEFT);
	EXPECT_EQ(7, tf->cursor) << "past the end of the second line";
	EXPECT_EQ(1, tf->cursor_line);
}

TEST_F(Fields, TheCursorBlinksOnlyWhileTheMouseIsOverTheField)
{
	int win = window();
	owned_entry e("");
	widget_record *w = field(win, e, TF_EDITABLE);
	text_field *tf = text_field_of(w);
	window_record *rec = get_window_record(win);
	mouse_at(rec->screen_x + w->x + 20, rec->screen_y + w->y + 20);
	cur_time = 10000;
	requested_cursor = -1;
	wintest::draw_all();
	EXPECT_EQ(CURSOR_TEXT, requested_cursor);
	// blink_time is when the current period ends: 10000 + 1000. The cursor shows in the last 500
	// of it, so at 10600, with 400 left, it is visible and the time stays. The key then sets 10600
	// + 500, which starts a shown half at once.
	EXPECT_EQ(11000u, tf->blink_time) << "the first half of the period hides it";
	cur_time = 10600;
	wintest::draw_all();
	EXPECT_EQ(11000u, tf->blink_time);
	key(w, 'a', 'a');
	EXPECT_EQ(11100u, tf->blink_time) << "a key keeps it shown";
}

// ---- keys ----

TEST_F(Fields, ShiftArrowsSelectAndAPlainArrowDropsTheSelection)
{
	int win = window();
	owned_entry e("abc");
	widget_record *w = field(win, e, TF_EDITABLE);
	text_field *tf = text_field_of(w);
	wintest::draw_all();
	EXPECT_EQ(1, key(w, KEY_MOD_SHIFT | SDLK_RIGHT));
	EXPECT_EQ(1, key(w, KEY_MOD_SHIFT | SDLK_RIGHT));
	EXPECT_EQ(0, tf->select.start_chr);
	EXPECT_EQ(2, tf->select.end_chr);
	// 3 is the control character of Ctrl+C. The copied text gets a line break after it, hence
	// "ab\n" for a selection of two characters.
	EXPECT_EQ(1, key(w, K_COPY, 3));
	EXPECT_EQ("ab\n", clipboard_now());
	EXPECT_EQ(1, key(w, SDLK_RIGHT));
	EXPECT_EQ(-1, tf->select.end_chr);
	EXPECT_EQ(3, tf->cursor);
	// Backwards from the end, then the selection deleted.
	key(w, KEY_MOD_SHIFT | SDLK_LEFT);
	key(w, KEY_MOD_SHIFT | SDLK_LEFT);
	key(w, SDLK_BACKSPACE, 8);
	EXPECT_EQ("a", e.text());
	EXPECT_EQ(1, tf->cursor);
}

TEST_F(Fields, CopyWorksOnReadOnlyFieldsAndNeedsASelection)
{
	int win = window();
	owned_entry e("\x85read only");
	widget_record *w = field(win, e, 0);
	text_field *tf = text_field_of(w);
	clipboard_copy_text("before");
	EXPECT_EQ(1, key(w, K_COPY, 3));
	EXPECT_EQ("before", clipboard_now()) << "nothing selected, nothing copied";
	// end_chr is exclusive: 0 to 5 covers the colour code at 0 and "read" at 1 to 4.
	tf->select.start_msg = 0;
	tf->select.start_chr = 0;
	tf->select.end_msg = 0;
	tf->select.end_chr = 5;
	EXPECT_EQ(1, key(w, K_COPY_ALT));
	EXPECT_EQ("read\n", clipboard_now()) << "the colour code is left out";
	EXPECT_EQ(0, key(w, 'x', 'x')) << "a read-only field takes no typing";
}

TEST_F(Fields, KeysAFieldRefuses)
{
	int win = window();
	owned_entry single("", 64), multi("", 64);
	widget_record *s = field(win, single, TF_EDITABLE | TF_NO_NEWLINE);
	uint32_t id = text_field_add_full(win, 9, NULL, 10, 250, 300, 100, TF_EDITABLE, 1.0f, 0, -1, -1, -1,
					  &multi.entry, 1, 255, 0, 0);
	widget_record *m = widget_find(win, id);
	EXPECT_EQ(0, key(s, SDLK_RETURN, '\r')) << "Enter goes to the window";
	EXPECT_EQ(1, key(m, SDLK_RETURN, '\r'));
	// The keypad keys come with their own key code as unicode, so the field has to translate them
	// itself: Enter to '\n', SDLK_KP5 to '5'.
	EXPECT_EQ(1, key(m, SDLK_KP_ENTER, SDLK_KP_ENTER)) << "the keypad's Enter too";
	EXPECT_EQ("\n\n", multi.text());
	EXPECT_EQ(0, key(s, '`', '`'));
	EXPECT_EQ(0, key(s, KEY_MOD_CTRL | 'a', 1));
	EXPECT_EQ(0, key(s, SDLK_F1));
	EXPECT_EQ(1, key(s, SDLK_KP5, SDLK_KP5)) << "keypad digits type their digit";
	EXPECT_EQ("5", single.text());
	// TF_KEYS_BLOCKED beats TF_EDITABLE, and it is read at the key press, so setting it on a live
	// widget is enough.
	s->widget_flags |= TF_KEYS_BLOCKED;
	EXPECT_EQ(0, key(s, 'a', 'a'));
	EXPECT_EQ("5", single.text());
}

TEST_F(Fields, TypingIntoAFullEntryDropsTheLastCharacterUnlessItMayGrow)
{
	int win = window();
	owned_entry fixed("abcdefg", 8), growing("abcdefg", 8);
	widget_record *f = field(win, fixed, TF_EDITABLE);
	uint32_t id = text_field_add_full(win, 9, NULL, 10, 250, 300, 100, TF_EDITABLE | TF_GROWABLE, 1.0f, 0, -1,
					  -1, -1, &growing.entry, 1, 255, 0, 0);
	widget_record *g = widget_find(win, id);
	EXPECT_EQ(1, key(f, 'X', 'X'));
	// The cursor is still at 0, so the X goes in front and the rest moves up by one; 7 characters
	// and the terminator already filled the 8 bytes, so the g is lost.
	EXPECT_EQ("Xabcdef", fixed.text());
	EXPECT_EQ(8, fixed.entry.size);
	EXPECT_EQ(1, text_field_of(f)->cursor);
	EXPECT_EQ(1, key(g, 'X', 'X'));
	EXPECT_EQ("Xabcdefg", growing.text());
	EXPECT_EQ(16, growing.entry.size);
}

TEST_F(Fields, BackspaceAtASoftBreakTakesTheCharacterBeforeIt)
{
	int win = window();
	owned_entry e("hello world again");
	// A width of 70 forces wrapping at creation, so e.text() read after this holds the soft
	// breaks.
	widget_record *w = field(win, e, TF_EDITABLE, 70, 100);
	text_field *tf = text_field_of(w);
	std::string wrapped = e.text();
	size_t soft = wrapped.find('\r');
	ASSERT_NE(std::string::npos, soft) << "the text wraps at this width";
	tf->cursor = static_cast<int>(soft) + 1;
	tf->cursor_line = 1;
	const char before = wrapped[soft - 1];
	std::string expected = e.plain();
	// Nothing before the first soft break has been taken out, so soft - 1 is the same character in
	// both forms of the text.
	expected.erase(soft - 1, 1);
	EXPECT_EQ(1, key(w, SDLK_BACKSPACE, 8));
	EXPECT_EQ(expected, e.plain()) << "'" << before << "' goes with the break";
	// The edit wraps the text again, and the cursor may end up just after a new soft break; that
	// break is then not counted.
	EXPECT_EQ(static_cast<int>(soft) - 1, tf->cursor - (tf->cursor > 0 && e.text()[tf->cursor - 1] == '\r'));
}

TEST_F(Fields, DeleteTakesTheCharacterAfterASoftBreak)
{
	int win = window();
	owned_entry e("hello world again");
	widget_record *w = field(win, e, TF_EDITABLE, 70, 100);
	text_field *tf = text_field_of(w);
	size_t soft = e.text().find('\r');
	ASSERT_NE(std::string::npos, soft);
	tf->cursor = static_cast<int>(soft); // at the end of the first line
	std::string expected = e.plain();
	// In the text without breaks, index soft is the character that followed the break, since the
	// '\r' itself is gone.
	expected.erase(soft, 1);
	EXPECT_EQ(1, key(w, SDLK_DELETE, 127));
	EXPECT_EQ(expected, e.plain());
}

TEST_F(Fields, PageDownNearTheEndGoesToTheEndOnTheLastLine)
{
	int win = window();
	owned_entry e("1\n2\n3\n4\n5\n6\n7\n8");
	widget_record *w = field(win, e, TF_EDITABLE | TF_WITH_SCROLLBAR, 300, 4 + 3 * 18);
	text_field *tf = text_field_of(w);
	ASSERT_EQ(3, tf->visible_lines);
	EXPECT_EQ(1, key(w, SDLK_PAGEDOWN));
	EXPECT_EQ(4, tf->cursor) << "two lines down: just after the second break";
	EXPECT_EQ(2, tf->cursor_line);
	key(w, SDLK_PAGEDOWN);
	key(w, SDLK_PAGEDOWN);
	EXPECT_EQ(12, tf->cursor);
	EXPECT_EQ(6, tf->cursor_line);
	key(w, SDLK_PAGEDOWN); // 2 lines left, fewer than 3 shown
	EXPECT_EQ(15, tf->cursor);
	EXPECT_EQ(7, tf->cursor_line);
	EXPECT_EQ(5, vscrollbar_get_pos(win, tf->bar_id)) << "scrolled to keep the cursor in view";
	key(w, SDLK_PAGEUP);
	EXPECT_EQ(10, tf->cursor);
	EXPECT_EQ(5, tf->cursor_line);
}

TEST_F(Fields, CursorMovesByLineAndWord)
{
	int win = window();
	owned_entry e("first line\nab\nthird one");
	widget_record *w = field(win, e, TF_EDITABLE);
	text_field *tf = text_field_of(w);
	// The steps build on one another. Down from column 6 stops at 13, the end of the short line,
	// and the next Down goes to 16, column 2: the earlier column is not kept. Left at 11 crosses
	// the break to 10. Ctrl+Right lands after a space, at 6, while Ctrl+Left lands on it, at 5.
	const struct {
		uint32_t key;
		int cursor, line;
	} steps[] = {
		{SDLK_RIGHT | KEY_MOD_CTRL, 6, 0}, {SDLK_DOWN, 13, 1}, {SDLK_DOWN, 16, 2},
		{SDLK_END, 23, 2},                 {SDLK_UP, 13, 1},   {SDLK_HOME, 11, 1},
		{SDLK_LEFT, 10, 0},                {SDLK_LEFT | KEY_MOD_CTRL, 5, 0},
		{SDLK_END | KEY_MOD_CTRL, 23, 2},  {SDLK_HOME | KEY_MOD_CTRL, 0, 0},
	};
	for (const auto &s : steps) {
		EXPECT_EQ(1, key(w, s.key));
		EXPECT_EQ(s.cursor, tf->cursor) << s.key;
		EXPECT_EQ(s.line, tf->cursor_line) << s.key;
	}
	EXPECT_EQ(0, key(w, SDLK_UP | KEY_MOD_CTRL)) << "ctrl+up is not a movement";
}

// ---- insertion and paste ----

TEST_F(Fields, APasteIsBoundedByTheCapacityOfAFixedEntry)
{
	int win = window();
	owned_entry e("12345", 16);
	widget_record *w = field(win, e, TF_EDITABLE);
	key(w, SDLK_END);
	// Capacity 16 less the 5 characters and the terminator leaves room for 10.
	clipboard_copy_text("abcdefghijklmnopqrst");
	EXPECT_EQ(1, key(w, K_PASTE, 22));
	EXPECT_EQ("12345abcdefghij", e.text()) << "ten of the twenty fit";
	EXPECT_EQ(15, text_field_of(w)->cursor);
	EXPECT_EQ(16, e.entry.size);
}

TEST_F(Fields, TextPastedFromAnotherProgramIsFilteredAndBounded)
{
	int win = window();
	owned_entry e("12345", 16);
	widget_record *w = field(win, e, TF_EDITABLE | TF_NO_NEWLINE);
	key(w, SDLK_END);
	clipboard_copy_text("ours");
	// xclip takes the clipboard for two requests, then leaves: the first
	// shows that it owns it, the second is the paste.
	ASSERT_EQ(0, system("printf 'Bonjour `tout\\nle monde' | xclip -i -selection clipboard -loops 2"));
	std::string seen = "ours";
	// xclip takes over in its own time, so its ownership is polled for, 200 times 10 ms or about
	// two seconds of waiting at most. The loop stops at the first answer from xclip; another read
	// would use up the request kept for the paste.
	for (int i = 0; i < 200 && seen == "ours"; i++) {
		SDL_Delay(10);
		clipboard_get_text(CLIPBOARD_MAIN, &seen);
	}
	ASSERT_NE("ours", seen) << "xclip took the clipboard";
	EXPECT_EQ(1, key(w, K_PASTE, 22));
	// Filtering comes before the limit: the backquote takes none of the ten places, so "Bonjour
	// to", 7 + 1 + 2 characters, fits.
	EXPECT_EQ("12345Bonjour to", e.text()) << "no backquote, no line break, ten characters";
}

TEST_F(Fields, APasteGrowsAGrowableEntry)
{
	int win = window();
	owned_entry e("12345", 16);
	widget_record *w = field(win, e, TF_EDITABLE | TF_GROWABLE);
	key(w, SDLK_END);
	clipboard_copy_text("abcdefghijklmnopqrst");
	key(w, K_PASTE_ALT);
	EXPECT_EQ("12345abcdefghijklmnopqrst", e.text());
}

TEST_F(Fields, PastedTextPassesTheFieldsOwnRules)
{
	int win = window();
	owned_entry single("", 64), multi("", 64);
	widget_record *s = field(win, single, TF_EDITABLE | TF_NO_NEWLINE);
	uint32_t id = text_field_add_full(win, 9, NULL, 10, 250, 300, 100, TF_EDITABLE, 1.0f, 0, -1, -1, -1,
					  &multi.entry, 1, 255, 0, 0);
	widget_record *m = widget_find(win, id);
	// The literal is split because a hex escape takes in the hex digits that follow: \x81 and c in
	// one piece would read as \x81c.
	const char *pasted = "a`b\x81" "c\r\nd\x01" "e\rf";
	// The result, 6, counts the characters left after filtering, not the length passed.
	EXPECT_EQ(6, clipboard_insert_in_field(s, pasted));
	EXPECT_EQ("abcdef", single.text()) << "no backquote, colour code, control or line break";
	// Within an entry '\r' means a soft break, so pasted ones cannot stay as they are: "\r\n"
	// becomes one '\n', and a lone '\r' becomes one too.
	clipboard_insert_in_field(m, pasted);
	EXPECT_EQ("abc\nde\nf", multi.plain()) << "line ends become one hard break each";
}

TEST_F(Fields, NothingIsInsertedIntoReadOnlyFieldsOrFromAnEmptyClipboard)
{
	int win = window();
	owned_entry shown("fixed"), edited("x");
	widget_record *r = field(win, shown, 0);
	// The result is 3 although nothing goes in, also for the null widget below, so it does not
	// tell whether text was inserted.
	EXPECT_EQ(3, clipboard_insert_in_field(r, "abc"));
	EXPECT_EQ("fixed", shown.text());
	EXPECT_EQ(3, clipboard_insert_in_field(nullptr, "abc"));
	uint32_t id = text_field_add_full(win, 9, NULL, 10, 250, 300, 100, TF_EDITABLE, 1.0f, 0, -1, -1, -1,
					  &edited.entry, 1, 255, 0, 0);
	clipboard_copy_text("");
	key(widget_find(win, id), K_PASTE, 22);
	EXPECT_EQ("x", edited.text());
}

TEST_F(Fields, CutCopiesThenDeletes)
{
	int win = window();
	owned_entry e("cut this");
	widget_record *w = field(win, e, TF_EDITABLE);
	wintest::draw_all();
	key(w, KEY_MOD_SHIFT | KEY_MOD_CTRL | SDLK_RIGHT);
	EXPECT_EQ(1, key(w, K_CUT, 24));
	EXPECT_EQ("cut \n", clipboard_now());
	EXPECT_EQ("this", e.text());
	EXPECT_EQ(0, text_field_of(w)->cursor);
}

// ---- the text-edit menu ----

// The rows of one line of the open text-edit menu, drawn with the mouse
// away from it (lines of 17.4 pixels below a border of 8).
std::vector<unsigned char> menu_line_pixels(int line)
{
	// Returns raw pixels so that two states of a line can be compared without knowing its colours.
	// The mouse is moved off because a highlighted line would differ for that reason alone.
	window_record *m = get_window_record(cm_window_id());
	mouse_x = mouse_y = 0;
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	std::vector<unsigned char> rows;
	const int top = m->screen_y + 8 + static_cast<int>(line * 17.4f) + 2;
	for (int y = top; y < top + 13; y++)
		rows.insert(rows.end(), f.at(m->screen_x + 8, y), f.at(m->screen_x + 8, y) + 3 * (m->width - 16));
	return rows;
}

TEST_F(Fields, TheMenuOfAReadOnlyFieldOffersOnlyCopyAndOnlyWithASelection)
{
	int win = window();
	owned_entry e("read only text");
	widget_record *w = field(win, e, 0);
	opaque_window_backgrounds = 1; // the field must not show through the menu
	wintest::draw_all();
	window_record *rec = get_window_record(win);
	const int x = rec->screen_x + w->x + 5, y = rec->screen_y + w->y + 5;
	EXPECT_EQ(0, right_click_at(x, y)) << "the menu opened";
	EXPECT_EQ(textedit_menu_id, cm_shown_menu());
	// Taken on a read-only field with nothing selected, these show the three lines greyed, the
	// reference for the comparisons below.
	const std::vector<unsigned char> cut = menu_line_pixels(0), copy = menu_line_pixels(1),
					 paste = menu_line_pixels(2);
	cm_check_close(1);
	text_field *tf = text_field_of(w);
	tf->select.start_msg = tf->select.end_msg = 0;
	tf->select.start_chr = 0;
	tf->select.end_chr = 4;
	EXPECT_EQ(0, right_click_at(x, y));
	EXPECT_NE(copy, menu_line_pixels(1)) << "Copy is offered once there is a selection";
	EXPECT_EQ(cut, menu_line_pixels(0)) << "Cut stays greyed on a read-only field";
	EXPECT_EQ(paste, menu_line_pixels(2)) << "and Paste";
	cm_check_close(1);
	w->widget_flags |= TF_EDITABLE;
	EXPECT_EQ(0, right_click_at(x, y));
	EXPECT_NE(cut, menu_line_pixels(0)) << "an editable field offers Cut";
	EXPECT_NE(paste, menu_line_pixels(2)) << "and Paste";
	cm_check_close(1);
	opaque_window_backgrounds = 0;
}

TEST_F(Fields, TheMenuInsertsTheGameTime)
{
	int win = window();
	owned_entry e("", 64);
	widget_record *w = field(win, e, TF_EDITABLE);
	// 125 minutes are 2 hours and 5 minutes; minutes and seconds are padded to two digits, hours
	// are not.
	game_minute = 125;
	game_second = 7;
	window_record *rec = get_window_record(win);
	EXPECT_EQ(0, right_click_at(rec->screen_x + w->x + 5, rec->screen_y + w->y + 5));
	ASSERT_EQ(textedit_menu_id, cm_shown_menu());
	int menu = cm_window_id();
	window_record *m = get_window_record(menu);
	ASSERT_NE(nullptr, m);
	// Line 5 ("Time"): rows of 17.4 pixels after a border of 8, the
	// separator 7.2.
	mouse_at(m->screen_x + 10, m->screen_y + 93);
	wintest::draw_all(); // the drawing highlights the line under the mouse
	left_click_at(m->screen_x + 10, m->screen_y + 93);
	EXPECT_EQ("2:05:07", e.text());
	game_minute = 0;
	game_second = 0;
}

// ---- drawing ----

TEST_F(Fields, AFieldIsDrawnWithItsFrameSelectionAndCursor)
{
	int win = create_window("Notes", -1, 0, 100, 100, 420, 140,
				QVW_VISIBLE_AT_START | QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_FILL_BACKGROUND |
					QVW_DRAW_BORDER);
	owned_entry e("\x85Une ligne de texte\nselectionnee en orange,\net le curseur ici", 256);
	uint32_t id = text_field_add_full(win, 3, NULL, 10, 10, 400, 120,
					  TF_FRAME | TF_EDITABLE | TF_WITH_SCROLLBAR, 1.0f, 0, 0.2f, 0.9f, 0.2f,
					  &e.entry, 1, 255, 4, 4);
	widget_record *w = widget_find(win, id);
	text_field *tf = text_field_of(w);
	mouse_at(0, 0); // elsewhere: the cursor is always shown
	wintest::draw_all();
	// This comes before the selection is set, since a cursor key without Shift drops it. It also
	// puts the cursor on the third line, away from the selected row.
	key(w, SDLK_END | KEY_MOD_CTRL);
	tf->select.start_msg = tf->select.end_msg = 0;
	// The first line takes 0 to 19: the colour code, 18 characters and the break. So 20 starts the
	// second, and 31 still lies within its first word.
	tf->select.start_chr = 20;
	tf->select.end_chr = 31;
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "text_field").empty());
	window_record *rec = get_window_record(win);
	const int left = rec->screen_x + w->x, top = rec->screen_y + w->y;
	// The colour 0.2, 0.9, 0.2 is 51, 230, 51 in bytes, checked within 12. The frame line may fall
	// a pixel to either side, so three columns are tried.
	EXPECT_TRUE(f.is(left, top + 60, 51, 230, 51, 12) || f.is(left - 1, top + 60, 51, 230, 51, 12) ||
		    f.is(left + 1, top + 60, 51, 230, 51, 12))
		<< "the frame: " << f.describe(left, top + 60);
	// The selected row (the second line) has highlighted text; the others none.
	auto count = [&](int y0, int y1, bool (*test)(const unsigned char *)) {
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = left + 4; x < left + 380; x++)
				n += test(f.at(x, y));
		return n;
	};
	// Orange is high red, medium green and little blue; the field's own green text fails on its
	// red of 51.
	auto highlighted = [](const unsigned char *p) { return p[0] > 200 && p[1] < 200 && p[2] < 80; };
	EXPECT_GT(count(top + 4 + 18, top + 4 + 36, highlighted), 20);
	EXPECT_EQ(0, count(top + 4, top + 4 + 18, highlighted));
	EXPECT_EQ(0, count(top + 4 + 36, top + 4 + 54, highlighted));
}

} // namespace
