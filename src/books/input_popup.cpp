/*
 * Asks the user for text in a small window and hands the answer to a callback. The first ipu_show
 * builds the window and later ones reuse it, since closing merely hides and empties it; a negative
 * window_id means that none is built. The button and key handlers get back to the record through
 * the window's user_data and lead to take_text or cancel. The record owns the text buffer, which
 * is freed when the window goes.
 */
#include "books/input_popup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "render/font.h"

namespace
{

const float colour_r = 0.77f, colour_g = 0.57f, colour_b = 0.39f;
const uint32_t window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			      QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const int row_height = 28;
const int default_height = 100;
const int char_width = 11;
const int margin = 5;
const uint8_t popup_channel = 254;

bool is_white(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void hide_and_empty(input_popup *ipu)
{
	text_field_clear(ipu->window_id, static_cast<uint32_t>(ipu->text_widget));
	hide_window(ipu->window_id);
}

// A blank answer calls nothing and leaves the popup open. Leading white space and every '\r' are
// dropped, while trailing spaces stay: "  ab " arrives as "ab ".
void take_text(input_popup *ipu)
{
	if (!ipu->text.text || ipu->text.len == 0)
		return;
	const char *p = ipu->text.text;
	while (*p && is_white(*p))
		p++;
	if (!*p)
		return;
	std::string answer;
	for (; *p; p++)
		if (*p != '\r')
			answer += *p;
	// The answer ends before the first character the font lacks: with the third of five missing,
	// two are delivered. When the first is missing, nothing is, and the popup stays open.
	if (!ipu->accept_any_chars) {
		size_t keep = 0;
		while (keep < answer.size() && get_font_char(static_cast<unsigned char>(answer[keep])) >= 0)
			keep++;
		if (keep == 0)
			return;
		answer.resize(keep);
	}
	// The string ends with this function, so the callback must copy what it wants to keep.
	if (ipu->on_input)
		ipu->on_input(answer.c_str(), ipu->user_data);
	// The callback may have closed or cleared the popup.
	if (!ipu->keep_open && ipu->window_id >= 0)
		hide_and_empty(ipu);
}

// The callback runs before the hiding and may itself clear the popup, so the window is tested
// afterwards. Unlike an accepted answer, cancelling ignores keep_open.
void cancel(input_popup *ipu)
{
	if (ipu->on_cancel)
		ipu->on_cancel(ipu->user_data);
	if (ipu->window_id >= 0)
		hide_and_empty(ipu);
}

int ok_clicked(widget_record *w, int, int, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	input_popup *ipu = ipu_from_widget(w);
	if (!ipu)
		return 0;
	take_text(ipu);
	return 1;
}

int cancel_clicked(widget_record *w, int, int, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	input_popup *ipu = ipu_from_widget(w);
	if (!ipu)
		return 0;
	cancel(ipu);
	return 1;
}

int key_pressed(window_record *win, int mx, int my, uint32_t key, uint32_t unicode)
{
	input_popup *ipu = ipu_from_window(win);
	if (!ipu)
		return 0;
	// These two keys are handled ahead of the field, so it does not receive them, even with
	// several rows.
	if (key == 13) {
		take_text(ipu);
		return 1;
	}
	if (key == 27) {
		cancel(ipu);
		return 1;
	}
	widget_record *field = widget_find(ipu->window_id, static_cast<uint32_t>(ipu->text_widget));
	if (!field)
		return 0;
	// The field takes keys only from here.
	widget_unset_flags(ipu->window_id, field->id, TF_KEYS_BLOCKED);
	const int used = widget_dispatch_key(field, mx - field->x, my - field->y, key, unicode);
	// The flags are read after the dispatch, so changes the key made to them are kept when the
	// block returns.
	widget_set_flags(ipu->window_id, field->id, field->widget_flags | TF_KEYS_BLOCKED);
	return used;
}

// The window went with its parent (or a new window set-up): the record
// forgets it and its buffer, so that the next show makes both anew and no
// later call names a slot another window may have taken.
int window_destroyed(window_record *win)
{
	input_popup *ipu = static_cast<input_popup *>(win->user_data);
	// Comparing the slot keeps the end of a window this record no longer names from freeing the
	// buffer of its present one.
	if (!ipu || ipu->window_id != win->slot)
		return 0;
	free(ipu->text.text);
	memset(&ipu->text, 0, sizeof(ipu->text));
	ipu->window_id = ipu->text_widget = ipu->prompt_widget = ipu->ok_button = ipu->cancel_button = -1;
	return 1;
}

void build_window(input_popup *ipu, const char *label)
{
	ipu->window_id = create_window(w_prompt_str, ipu->parent_window, 0, ipu->offset_x, ipu->offset_y, ipu->width,
				       ipu->height, window_flags);
	if (ipu->window_id < 0)
		return;
	// The field gets a pointer to this entry and the window one to the record, so the record must
	// stay at its address while the window exists.
	text_entry_init(&ipu->text, ipu->max_chars);
	ipu->text.channel = popup_channel;
	ipu->text.channel_number = 0;
	ipu->text.wrap_width = 0;
	ipu->text.wrap_zoom = 1.0f;
	ipu->text.wrap_font = 0;
	ipu->text.line_count = 0;
	ipu->text.deleted = 0;
	ipu->text.max_line_width = 0.0f;
	ipu->text.r = colour_r;
	ipu->text.g = colour_g;
	ipu->text.b = colour_b;

	ipu->prompt_widget = static_cast<int>(
		label_add(ipu->window_id, nullptr, label, margin, margin));
	widget_set_color(ipu->window_id, static_cast<uint32_t>(ipu->prompt_widget), colour_r, colour_g, colour_b);
	ipu->text_widget = static_cast<int>(text_field_add_full(
		ipu->window_id, IPU_TEXT_WIDGET_ID, nullptr, margin, row_height, ipu->width - 2 * margin,
		ipu->rows * row_height, ipu->field_flags, 1.0f, 0, colour_r, colour_g, colour_b, &ipu->text, 1, 255,
		margin, margin));
	ipu->ok_button = static_cast<int>(button_add(ipu->window_id, nullptr, b_okay_str, 0, 0));
	ipu->cancel_button = static_cast<int>(button_add(ipu->window_id, nullptr, b_cancel_str, 0, 0));
	widget_set_color(ipu->window_id, static_cast<uint32_t>(ipu->ok_button), colour_r, colour_g, colour_b);
	widget_set_color(ipu->window_id, static_cast<uint32_t>(ipu->cancel_button), colour_r, colour_g, colour_b);
	widget_set_click_handler(ipu->window_id, static_cast<uint32_t>(ipu->ok_button), &ok_clicked);
	widget_set_click_handler(ipu->window_id, static_cast<uint32_t>(ipu->cancel_button), &cancel_clicked);

	const uint32_t ok = static_cast<uint32_t>(ipu->ok_button), no = static_cast<uint32_t>(ipu->cancel_button);
	const int ok_width = widget_get_width(ipu->window_id, ok), cancel_width = widget_get_width(ipu->window_id, no);
	// The space left over makes three equal gaps: at width 200 with buttons 60 and 80 wide, 60
	// remain, so OK starts at 20 and Cancel at 60 + 40 = 100, leaving 20 on the right.
	const int free_space = ipu->width - ok_width - cancel_width;
	widget_move(ipu->window_id, ok, free_space / 3, ipu->height - widget_get_height(ipu->window_id, ok) - margin);
	widget_move(ipu->window_id, no, ok_width + 2 * free_space / 3,
		    ipu->height - widget_get_height(ipu->window_id, no) - margin);

	set_window_handler(ipu->window_id, QVW_ON_KEY, &key_pressed);
	set_window_handler(ipu->window_id, QVW_ON_DESTROY, &window_destroyed);
	get_window_record(ipu->window_id)->user_data = ipu;
}

void set_defaults(input_popup *ipu)
{
	ipu->window_id = ipu->text_widget = ipu->prompt_widget = ipu->ok_button = ipu->cancel_button = -1;
	ipu->offset_x = ipu->offset_y = -1;
	ipu->width = 200;
	ipu->height = default_height;
	ipu->parent_window = -1;
	ipu->max_chars = 10;
	ipu->rows = 1;
	ipu->field_flags = IPU_FIELD_FLAGS_ONE_ROW;
	ipu->on_cancel = nullptr;
	ipu->on_input = nullptr;
	ipu->user_data = nullptr;
	ipu->keep_open = ipu->accept_any_chars = 0;
}

input_popup *popup_of_window(int window_id, const char *caller)
{
	window_record *win = window_id >= 0 && window_id < windows_list.used_slots ? get_window_record(window_id) : nullptr;
	if (!win || !win->user_data) {
		fprintf(stderr, "%s: NULL pointer error\n", caller);
		return nullptr;
	}
	return static_cast<input_popup *>(win->user_data);
}

} // namespace

// Frees nothing, so the record must have no window yet. Offsets, user_data, keep_open and
// accept_any_chars are reset here and have to be set after this call.
void ipu_init(input_popup *ipu, int parent, int width, int height, int max_chars, int rows,
	      void (*cancel_callback)(void *), void (*input_callback)(const char *, void *))
{
	ipu->field_flags = rows > 1 ? IPU_FIELD_FLAGS_ROWS : IPU_FIELD_FLAGS_ONE_ROW;
	ipu->window_id = ipu->text_widget = ipu->prompt_widget = ipu->ok_button = ipu->cancel_button = -1;
	ipu->offset_x = ipu->offset_y = -1;
	ipu->width = width == -1 ? static_cast<int>(max_chars * static_cast<float>(char_width) + 20.0f) : width;
	ipu->height = height == -1 ? default_height : height;
	// Extra rows are added to a given height too: 100 with 3 rows becomes 156. The field then ends
	// at 28 + 84 = 112, which leaves the same 44 for the buttons as with one row.
	if (rows > 1)
		ipu->height += (rows - 1) * row_height;
	ipu->parent_window = parent;
	ipu->max_chars = max_chars;
	ipu->rows = rows;
	ipu->on_cancel = cancel_callback;
	ipu->on_input = input_callback;
	ipu->user_data = nullptr;
	ipu->keep_open = ipu->accept_any_chars = 0;
}

void ipu_show(input_popup *ipu, const char *label)
{
	if (ipu->window_id < 0) {
		build_window(ipu, label);
		return;
	}
	// Goes back to its offsets from the parent, which undoes a drag. Width, height, rows and
	// max_chars are not applied again; they count when the window is built.
	if (ipu->parent_window >= 0 && ipu->parent_window < windows_list.used_slots)
		move_window(ipu->window_id, ipu->parent_window, 0, ipu->offset_x, ipu->offset_y);
	text_field_clear(ipu->window_id, static_cast<uint32_t>(ipu->text_widget));
	label_set_text(ipu->window_id, static_cast<uint32_t>(ipu->prompt_widget), label);
	show_window(ipu->window_id);
	select_window(ipu->window_id);
}

// Calls neither callback and keeps the window for the next ipu_show.
void ipu_close(input_popup *ipu)
{
	if (ipu->window_id >= 0)
		hide_and_empty(ipu);
}

// A cleared record has default settings and no callbacks, so it needs ipu_init before it can
// deliver an answer again.
void ipu_clear(input_popup *ipu)
{
	if (ipu->window_id < 0)
		return;
	destroy_window(ipu->window_id);
	// Once window_destroyed has run, this pointer is already null and the call does nothing.
	free(ipu->text.text);
	memset(&ipu->text, 0, sizeof(ipu->text));
	set_defaults(ipu);
}

input_popup *ipu_from_widget(widget_record *w)
{
	if (!w) {
		fprintf(stderr, "%s: NULL pointer error\n", "ipu_from_widget");
		return nullptr;
	}
	return popup_of_window(w->owner_window, "ipu_from_widget");
}

input_popup *ipu_from_window(window_record *win)
{
	if (!win || !win->user_data) {
		fprintf(stderr, "%s: NULL pointer error\n", "ipu_from_window");
		return nullptr;
	}
	return static_cast<input_popup *>(win->user_data);
}
