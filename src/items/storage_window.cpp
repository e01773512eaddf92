// The storage window: categories on the left, the chosen category's items
// in a grid on the right, the server's answers below; deposits, withdrawals,
// looks, the description search and the console print.
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "books/dialogues.h"
#include "chat/server_text.h"
#include "client/bin_cfg.h"
#include "client/events.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hotkeys.h"
#include "hud/hud.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "sound/sound.h"

// Whole run.
int storage_win = -1;
// Replaced by compute_storage_layout, which create_storage_window calls before it adds the scroll
// bars.
storage_layout storage_lay = {6, 6, 1, 25, 14};

namespace
{

// storage.cpp sets positions and lengths of these bars through its own constants of the same
// value.
const int CATEGORY_SCROLL_ID = 1200;
const int ITEM_SCROLL_ID = 1201;
const int cell = 32;
// Left edge of the item grid, right of the category frame and its scroll bar.
const int grid_left = 280;
const int default_x = 100, default_y = 100, default_width = 392, default_height = 247;
const uint32_t window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
			      QVW_MOVABLE | QVW_SIZABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER |
			      QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const float line_colour[3] = {0.77f, 0.57f, 0.39f};
// How long the grid stays red after a refused deposit, in milliseconds.
const uint32_t refused_ms = 250;

// Tick of the last refused deposit, 0 for none.
uint32_t refused_time = 0;
// Both flags are set by the mouseover handler and cleared at the end of each draw, so they hold
// for one frame.
bool mouse_over_title = false;
bool mouse_over_window = false;
// The answer with line breaks for the current width; last_wrapped and wrapped_width record what it
// was made from.
char wrapped_text[STORAGE_TEXT_CHARS + 1];
char last_wrapped[STORAGE_TEXT_CHARS + 1];
int wrapped_width = -1;

const unsigned char *u(const char *s)
{
	return reinterpret_cast<const unsigned char *>(s);
}

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

// Last pixel column of the grid: 6 columns give 6 * 32 + 279 = 471, which is 192 pixels counted
// from 280.
int grid_right()
{
	return storage_lay.columns * cell + 279;
}

// Lower edge of the category frame as draw_frames draws it; with height 247 and one text line it
// is 247 - 20 - 25 = 202.
int body_bottom(const window_record *win)
{
	return win->height - 20 - storage_lay.text_height;
}

// Called on every draw with text, so it returns early unless the text or the width has changed. It
// always wraps a fresh copy of storage_text, so breaks from an earlier width do not remain.
void rewrap(int width)
{
	if (wrapped_width == width && strcmp(last_wrapped, storage_text) == 0)
		return;
	safe_strncpy(last_wrapped, storage_text, sizeof(last_wrapped));
	safe_strncpy(wrapped_text, storage_text, sizeof(wrapped_text));
	float longest = 0;
	reset_soft_breaks(wrapped_text, static_cast<int>(strlen(wrapped_text)), static_cast<int>(sizeof(wrapped_text)),
			  SMALL_FONT_X_LEN / DEFAULT_FONT_X_LEN, width, nullptr, &longest);
	wrapped_width = width;
}

// Puts both bars where the present layout wants them and refreshes their ranges. The layout must
// be computed first, since heights, the item bar's x and the page sizes come from storage_lay.
void place_scroll_bars(const window_record *win)
{
	int id = win->slot;
	widget_resize(id, CATEGORY_SCROLL_ID, 20, win->height - 30 - storage_lay.text_height);
	widget_move(id, CATEGORY_SCROLL_ID, 240, 10);
	widget_resize(id, ITEM_SCROLL_ID, 20, storage_lay.rows * cell);
	widget_move(id, ITEM_SCROLL_ID, storage_lay.columns * cell + grid_left, 10);
	vscrollbar_set_bar_len(id, CATEGORY_SCROLL_ID, storage_category_count);
	int columns = storage_lay.columns > 0 ? storage_lay.columns : 1;
	vscrollbar_set_bar_len(id, ITEM_SCROLL_ID, (storage_item_count - 1) / columns + 1);
	widget_set_size(id, CATEGORY_SCROLL_ID, static_cast<float>(storage_lay.category_rows));
	widget_set_size(id, ITEM_SCROLL_ID, static_cast<float>(storage_lay.rows));
}

// First lets the layout correct the requested size. If it had to, the window is given the
// corrected size and nothing is placed in this call; bars and text are placed only for a size the
// layout accepts unchanged.
int storage_resize_handler(window_record *win, int width, int height)
{
	int w = width, h = height;
	compute_storage_layout(&w, &h, window_width, window_height);
	if (w != width || h != height) {
		resize_window(win->slot, w, h);
		return 0;
	}
	place_scroll_bars(win);
	rewrap(w - 30);
	return 0;
}

bool filter_shown()
{
	// An empty search text shows no marks, whatever storage_no_match still holds.
	return !disable_storage_filter && storage_filter[0];
}

void draw_categories(const window_record *)
{
	glColor3f(line_colour[0], line_colour[1], line_colour[2]);
	int first = vscrollbar_get_pos(storage_win, CATEGORY_SCROLL_ID);
	if (first < 0)
		first = 0;
	int row = 0;
	for (int i = first; i < storage_category_count && row < storage_lay.category_rows; i++) {
		if (storage_categories[i].id == -1)
			continue;
		char shown[STORAGE_NAME_CHARS + 2];
		// The colour byte goes in front of the name as part of the drawn string, hence the two
		// extra characters in the buffer.
		shown[0] = static_cast<char>(storage_categories[i].colour);
		safe_strncpy(shown + 1, storage_categories[i].name, sizeof(shown) - 1);
		draw_string_small(15, 13 + 13 * row, u(shown), 1);
		row++;
	}
}

// Draws one page of the grid. Cell k lies in column k % columns and row k / columns: with 6
// columns, cell 8 is column 2, row 1. Empty records keep their cell, so cell_under finds the same
// index by position.
void draw_items(int first_index, int cells)
{
	glColor3f(1.0f, 1.0f, 1.0f);
	for (int k = 0; k < cells && first_index + k < storage_item_count; k++) {
		const storage_item &it = storage_items[first_index + k];
		if (it.quantity <= 0)
			continue;
		int x = (k % storage_lay.columns) * cell + grid_left + 1, y = (k / storage_lay.columns) * cell + 10;
		draw_item_image(it.image_id, x, y, cell);
		if (filter_shown() && storage_no_match[first_index + k])
			draw_unavailable_overlay(x, y, cell);
	}
}

void draw_frames(const window_record *win)
{
	int w = win->width, h = win->height, th = storage_lay.text_height;
	// The frames and grid are plain coloured lines, so texturing is switched off here and back on
	// for the text and images that follow.
	glDisable(GL_TEXTURE_2D);
	glColor3f(line_colour[0], line_colour[1], line_colour[2]);
	glBegin(GL_LINE_LOOP);
	glVertex2i(10, 10);
	glVertex2i(260, 10);
	glVertex2i(260, h - th - 20);
	glVertex2i(10, h - th - 20);
	glEnd();
	glBegin(GL_LINE_LOOP);
	glVertex2i(10, h - th - 10);
	glVertex2i(w - 10, h - th - 10);
	glVertex2i(w - 10, h - 10);
	glVertex2i(10, h - 10);
	glEnd();
	// If the tick count is lower than the stored time, the stored time is dropped; the unsigned
	// subtraction below would otherwise wrap.
	uint32_t now = qv_get_ticks();
	if (now < refused_time)
		refused_time = 0;
	// The colour chosen here is the one the grid lines get: red just after a refusal, grey for a
	// view-only storage, else the line colour set above.
	if (storage_view_only && refused_time && now - refused_time < refused_ms)
		glColor3f(0.8f, 0.2f, 0.2f);
	else if (storage_view_only)
		glColor3f(0.37f, 0.37f, 0.39f);
	draw_grid_lines(storage_lay.columns, storage_lay.rows, grid_left, 10, cell, cell);
	glEnable(GL_TEXTURE_2D);
}

// The item under the mouse shows its quantity beside the pointer. The selected item is left out
// there because its quantity already stands in its own cell, in orange.
void draw_quantities(const window_record *win, int first_index, int cells)
{
	char text[16];
	if (storage_item_under_mouse >= 0 && mouse_over_window &&
	    storage_items[storage_item_under_mouse].pos != selected_storage_pos) {
		safe_snprintf(text, sizeof(text), "%d", storage_items[storage_item_under_mouse].quantity);
		int mx = mouse_x - win->screen_x, my = mouse_y - win->screen_y;
		// Half the text width, so that the number is centred around the pointer's x plus 8.
		int half = static_cast<int>(strlen(text) * SMALL_FONT_X_LEN / 2);
		draw_string_small_shadowed(mx + 8 - half, my + 16, u(text), 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
	}
	for (int k = 0; k < cells && first_index + k < storage_item_count; k++) {
		const storage_item &it = storage_items[first_index + k];
		if (it.pos != selected_storage_pos)
			continue;
		if (it.quantity > 0) {
			safe_snprintf(text, sizeof(text), "%d", it.quantity);
			draw_string_small_shadowed((k % storage_lay.columns) * cell + grid_left,
						   (k / storage_lay.columns) * cell + 29, u(text), 1, 1.0f, 0.5f, 0.0f,
						   0.0f, 0.0f, 0.0f);
		}
		// Stops at the first record with the selected position.
		break;
	}
}

// The search text is shown under the window whenever there is one; the hint on how to search
// appears only with help text on and the mouse over the body. Neither shows while the mouse is on
// the title.
void draw_help(const window_record *win)
{
	if (!disable_storage_filter && !mouse_over_title) {
		if (storage_filter[0]) {
			char line[80];
			safe_snprintf(line, sizeof(line), "%s[%s]", storage_filter_prompt_str, storage_filter);
			draw_tooltip(line, 0, win->height + 10);
		} else if (show_help_text && mouse_over_window)
			draw_tooltip(storage_filter_help_str, 0, win->height + 10);
	}
	mouse_over_title = mouse_over_window = false;
}

int storage_display_handler(window_record *win)
{
	storage_list_in_chat = 0;
	draw_categories(win);
	if (storage_text[0]) {
		rewrap(win->width - 30);
		glColor3f(line_colour[0], line_colour[1], line_colour[2]);
		draw_string_small(15, win->height - 5 - storage_lay.text_height, u(wrapped_text),
				  storage_lay.text_lines);
	}
	int cells = storage_lay.columns * storage_lay.rows;
	int first = vscrollbar_get_pos(storage_win, ITEM_SCROLL_ID);
	// The item bar counts rows, so its position is multiplied by the columns: row 2 with 6 columns
	// starts at item 12.
	int first_index = (first < 0 ? 0 : first) * storage_lay.columns;
	draw_items(first_index, cells);
	draw_frames(win);
	draw_quantities(win, first_index, cells);
	// Must come after draw_quantities, because it clears the mouse flags that draw_quantities
	// tests.
	draw_help(win);
	return 1;
}

// Turns a mouse position into an index into storage_items, taking the scroll position into
// account. Outside the grid, past the last item or on an empty record it gives -1, so callers need
// only test the sign before using the index.
int cell_under(int mx, int my)
{
	int c = get_mouse_pos_in_grid(mx, my, storage_lay.columns, storage_lay.rows, grid_left, 10, cell, cell);
	if (c < 0)
		return -1;
	int first = vscrollbar_get_pos(storage_win, ITEM_SCROLL_ID);
	int i = c + (first < 0 ? 0 : first) * storage_lay.columns;
	return i < storage_item_count && storage_items[i].quantity > 0 ? i : -1;
}

int category_row_under(int my)
{
	int first = vscrollbar_get_pos(storage_win, CATEGORY_SCROLL_ID);
	// Rows are 13 pixels high from y 13: y 25 is the first visible row and y 26 the second. y 11
	// and 12 also give the first, since the division rounds towards zero. The result can lie
	// beyond the last category.
	return (first < 0 ? 0 : first) + (my - 13) / 13;
}

// Takes the hover colour off every row except the one given and leaves the selected category's
// colour alone; -1 clears them all.
void reset_mouse_colour(int except)
{
	for (int i = 0; i < storage_category_count; i++)
		if (i != except && i != selected_storage_category && storage_categories[i].id != -1)
			storage_categories[i].colour = 128;
}

int storage_mouseover_handler(window_record *win, int mx, int my)
{
	storage_item_under_mouse = -1;
	// The title strip lies above the body, at negative y.
	if (my < 0) {
		mouse_over_title = true;
		reset_mouse_colour(-1);
		return 0;
	}
	mouse_over_window = true;
	if (my > 10 && my < body_bottom(win)) {
		if (mx >= 11 && mx <= 129) {
			int row = category_row_under(my);
			// The selected category keeps its own colour under the mouse.
			if (row >= 0 && row < storage_category_count && storage_categories[row].id != -1 &&
			    row != selected_storage_category)
				storage_categories[row].colour = 137;
			reset_mouse_colour(row);
			return 0;
		}
		if (mx > grid_left && mx <= grid_right())
			storage_item_under_mouse = cell_under(mx, my);
	}
	reset_mouse_colour(-1);
	return 0;
}

// Typing edits the search text directly, without an input field. Returning 0 leaves the key
// unhandled; that covers the backquote, combinations with Ctrl or Alt, and everything while the
// search is disabled.
int storage_keypress_handler(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	uint32_t ch = unicode;
	// Capital ASCII letters are entered as small ones.
	if (ch >= 'A' && ch <= 'Z')
		ch = ch - 'A' + 'a';
	if (ch == '`' || (key & (KEY_MOD_CTRL | KEY_MOD_ALT)) || disable_storage_filter)
		return 0;
	if ((key & ~KEY_MOD_MASK) == 27) {
		storage_filter[0] = 0;
		return 1;
	}
	item_info_help_if_needed();
	// Codes 8 and 127 are taken from the key value; other input comes from the character.
	uint32_t edit = (key & ~KEY_MOD_MASK) == 8 || (key & ~KEY_MOD_MASK) == 127 ? (key & ~KEY_MOD_MASK) : ch;
	if (!edit_text_buffer_key(storage_filter, static_cast<int>(sizeof(storage_filter)), edit))
		return 0;
	// An emptied search needs no new flags, because filter_shown then ignores them.
	if (storage_filter[0])
		refresh_storage_filter();
	return 1;
}

// A carried slot for an item leaving a worn slot or coming from storage:
// the first carried slot with the same stackable item, else the first
// empty one; -1 none.
int carried_slot_for(int image_id, int16_t uid, bool stackable)
{
	if (stackable)
		for (int i = 0; i < CARRIED_SLOTS; i++) {
			const item &s = item_list[i];
			if (s.quantity <= 0 || !s.stackable)
				continue;
			// An occupied slot without a uid is compared by image, one with a uid by uid only.
			if (s.uid == -1 ? s.image_id == image_id : s.uid == uid)
				return i;
		}
	for (int i = 0; i < CARRIED_SLOTS; i++)
		if (item_list[i].quantity <= 0)
			return i;
	return -1;
}

// Deposits the dragged inventory item. A worn item first has to move to a carried slot and is
// deposited from there, so the move is sent before the deposit, and one piece goes. Without a
// carried slot for it nothing is sent and the drag goes on.
int deposit_dragged()
{
	int slot = dragged_slot;
	if (slot >= CARRIED_SLOTS) {
		const item &worn = item_list[slot];
		int to = carried_slot_for(worn.image_id, worn.uid, worn.stackable != 0);
		if (to < 0)
			return 0;
		send_move_item(slot, to);
		// The local record and the drag now refer to the carried slot, which the test below uses.
		item_list[to].pos = to;
		dragged_slot = to;
		send_deposit_item(to, 1);
	} else
		send_deposit_item(item_list[slot].pos, static_cast<uint32_t>(current_quantity));
	play("Drop Item");
	// The drag ends when the known quantity does not exceed the amount per click; with more left,
	// the item stays in hand for another deposit.
	if (item_list[dragged_slot].quantity <= current_quantity)
		dragged_slot = -1;
	return 1;
}

// Drops whatever is being dragged, even when the click was on an empty cell, then asks the server
// for the description, which comes back through get_storage_text.
void look_at(int index)
{
	storage_dragged_item = -1;
	dragged_slot = -1;
	if (index < 0)
		return;
	send_look_at_storage_item(storage_items[index].pos);
	selected_storage_pos = storage_items[index].pos;
	play("Button Click");
}

// Withdraws one piece and puts it on in one go. The move is sent without waiting for the answer,
// so it relies on carried_slot_for_withdraw naming the slot where the item will land. Both slots
// are found first, so nothing is sent if either is lacking.
int withdraw_and_wear(int index)
{
	int carried = carried_slot_for_withdraw(index), worn = first_empty_worn_slot();
	if (carried < 0 || worn < 0)
		return 0;
	send_withdraw_item(storage_items[index].pos, 1);
	uint8_t m[3] = {MOVE_INVENTORY_ITEM, static_cast<uint8_t>(carried), static_cast<uint8_t>(worn)};
	my_tcp_send(server_socket, m, sizeof(m));
	play("Drop Item");
	return 1;
}

// The record still has its quantity from before the withdrawal, since only the server's update
// changes it. With 30 stored and an amount of 50 the drag ends; with 80 stored it goes on.
void after_withdraw(int index)
{
	if (storage_items[index].quantity <= current_quantity)
		storage_dragged_item = -1;
}

// The order of the tests decides between meanings of a click. View-only comes first and leaves
// before any item can move; next a dragged inventory item is deposited, even on an empty cell;
// then come looks and the actions that need an item under the mouse.
int grid_click(int mx, int my, uint32_t flags)
{
	int index = cell_under(mx, my);
	bool left = flags & QV_MOUSE_LEFT, right = flags & QV_MOUSE_RIGHT;
	if (storage_view_only) {
		if (dragged_slot >= 0 && left) {
			// Starts the red flash of the grid.
			refused_time = qv_get_ticks();
			play("alert1");
		} else if (right || left)
			look_at(index);
		return 1;
	}
	if (dragged_slot >= 0 && left)
		return deposit_dragged();
	if (right) {
		look_at(index);
		return 1;
	}
	if (index < 0)
		return 1;
	if (flags & KEY_MOD_SHIFT)
		return withdraw_and_wear(index);
	if (flags & KEY_MOD_CTRL) {
		send_withdraw_item(storage_items[index].pos, 1);
		play("Drop Item");
		after_withdraw(index);
		return 1;
	}
	// The first click picks the item up; a further click on the same item withdraws the current
	// amount.
	if (index == storage_dragged_item) {
		send_withdraw_item(storage_items[index].pos, static_cast<uint32_t>(current_quantity));
		play("Drop Item");
		after_withdraw(index);
		return 1;
	}
	storage_dragged_item = index;
	selected_storage_pos = storage_items[index].pos;
	play("Drag Item");
	return 1;
}

int storage_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	bool wheel = flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN);
	// A wheel turn may be used up by the dragged item; only otherwise does it scroll.
	if (wheel && wheel_on_dragged_item(flags))
		return 1;
	if (wheel) {
		bool up = flags & QV_MOUSE_WHEEL_UP;
		// Scrolls the list under the mouse; elsewhere the turn is swallowed without effect.
		if (mx >= 11 && mx <= 259)
			up ? vscrollbar_scroll_up(win->slot, CATEGORY_SCROLL_ID)
			   : vscrollbar_scroll_down(win->slot, CATEGORY_SCROLL_ID);
		else if (mx > grid_left && mx <= grid_right())
			up ? vscrollbar_scroll_up(win->slot, ITEM_SCROLL_ID) : vscrollbar_scroll_down(win->slot, ITEM_SCROLL_ID);
		return 1;
	}
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	// Clicks above the lists or in the text area are consumed and do nothing.
	if (my <= 10 || my >= body_bottom(win))
		return 1;
	if (mx >= 11 && mx <= 229) {
		// select_storage_category rejects rows past the last category.
		select_storage_category(category_row_under(my));
		play("Button Click");
		return 1;
	}
	if (mx > grid_left && mx <= grid_right())
		return grid_click(mx, my, flags);
	return 0;
}

int storage_menu_handler(window_record *win, int widget_id, int mx, int my, int option)
{
	// The lower options are the ordinary title menu entries.
	if (option < 3)
		return title_menu_handler(win, widget_id, mx, my, option);
	if (option == 4 && win) {
		// At this size the layout gives (592 - 320) / 32 = 8 columns and (247 - 25 - 30) / 32 = 6
		// rows.
		resize_window(win->slot, 592, 247);
		storage_resize_handler(win, win->width, win->height);
	} else if (option == 5)
		print_storage_items();
	return 1;
}

// Options are addressed by number, here and in storage_menu_handler, so the order of the lines in
// the two menu strings must stay in step with both.
void make_menu(window_record *win)
{
	if (win->title_menu_id < 0)
		return;
	size_t id = static_cast<size_t>(win->title_menu_id);
	cm_add_lines(id, cm_storage_menu_str, storage_menu_handler);
	cm_add_lines(id, cm_dialog_options_str, storage_menu_handler);
	cm_bind_bool(id, 6, &sort_storage_categories, nullptr);
	cm_bind_bool(id, 7, &wheel_changes_drag_amount, nullptr);
	cm_bind_bool(id, 8, &disable_storage_filter, nullptr);
	cm_bind_bool(id, 9, &autoclose_storage_dialogue, nullptr);
}

void create_storage_window()
{
	int parent = windows_on_top ? -1 : game_window_id;
	// A saved width or height of 0 means the default. The position counts as saved if either
	// coordinate is above 0, so a window at the left or top edge is still restored.
	const bin_cfg_packed_window &saved = saved_bin_cfg.storage;
	int w = saved.width > 0 ? saved.width : default_width, h = saved.height > 0 ? saved.height : default_height;
	bool placed = saved.x > 0 || saved.y > 0;
	storage_win = create_window(w_storage_str, parent, 0, placed ? saved.x : default_x, placed ? saved.y : default_y,
				    w, h, window_flags);
	if (storage_win < 0)
		return;
	window_record *win = get_window_record(storage_win);
	set_window_handler(storage_win, QVW_ON_RESIZE, storage_resize_handler);
	// Has to run before the bars are added: it corrects w and h and fills storage_lay, from which
	// their places and sizes are taken.
	compute_storage_layout(&w, &h, window_width, window_height);
	resize_window(storage_win, w, h);
	set_window_handler(storage_win, QVW_ON_DISPLAY, storage_display_handler);
	set_window_handler(storage_win, QVW_ON_CLICK, storage_click_handler);
	set_window_handler(storage_win, QVW_ON_MOUSEOVER, storage_mouseover_handler);
	set_window_handler(storage_win, QVW_ON_KEY, storage_keypress_handler);
	vscrollbar_add_full(storage_win, CATEGORY_SCROLL_ID, nullptr, 240, 10, 20,
			    h - 30 - storage_lay.text_height, 0, static_cast<float>(storage_lay.category_rows), line_colour[0], line_colour[1], line_colour[2],
			    0, 1, storage_category_count);
	vscrollbar_add_full(storage_win, ITEM_SCROLL_ID, nullptr, storage_lay.columns * cell + grid_left, 10, 20,
			    storage_lay.rows * cell, 0, static_cast<float>(storage_lay.rows), line_colour[0], line_colour[1], line_colour[2], 0, 1, 0);
	place_scroll_bars(win);
	make_menu(win);
}

} // namespace

// Corrects a wanted size and derives everything the drawing and mouse code measures by. The width
// is settled first, because it decides the number of text lines, which in turn decides the least
// height. The limits leave at least one column and one row, so divisions by the column count are
// possible afterwards. For 392 x 247 it gives 1 text line, 2 columns, 6 rows and 14 category rows.
void compute_storage_layout(int *width, int *height, int screen_w, int screen_h)
{
	int w = *width, h = *height;
	// On a 1024 wide screen 925 becomes 924, and 924 passes unchanged, so a corrected size is not
	// corrected again.
	if (w >= screen_w - 99)
		w = screen_w - 100;
	storage_layout &l = storage_lay;
	// The least width wins over the screen limit; it leaves exactly one column.
	if (w <= 351) {
		w = 352;
		l.text_lines = 2;
	} else
		l.text_lines = 360 / (w - 30) + 1;
	// 15 pixels per line and 10 of margin: one line takes 25, two take 40.
	l.text_height = 15 * l.text_lines + 10;
	if (h > screen_h)
		h = screen_h;
	// With one text line, heights up to 86 become 87, which leaves (87 - 25 - 30) / 32 = 1 row.
	if (h <= 15 * l.text_lines + 71)
		h = l.text_height + 62;
	l.columns = (w - 320) / 32;
	l.rows = (h - l.text_height - 30) / 32;
	l.category_rows = (h - l.text_height - 36) / 13;
	*width = w;
	*height = h;
}

void display_storage_window()
{
	// Decided from the category list, so that list must be stored before this is called. The title
	// below needs the result for its suffix.
	storage_view_only = 0;
	for (int i = 0; i < storage_category_count; i++)
		if (storage_categories[i].id != -1 && strcmp(storage_categories[i].name, "Quest") == 0)
			storage_view_only = 1;
	if (storage_win < 0)
		create_storage_window();
	else {
		// Hides the items of the last visit until a category is chosen; the records themselves are
		// not cleared.
		storage_item_count = 0;
		for (int i = 0; i < storage_category_count; i++)
			if (storage_categories[i].id != -1)
				storage_categories[i].colour = 128;
		show_window(storage_win);
		select_window(storage_win);
		vscrollbar_set_pos(storage_win, CATEGORY_SCROLL_ID, 0);
		vscrollbar_set_pos(storage_win, ITEM_SCROLL_ID, 0);
	}
	update_storage_title();
	storage_text[0] = 0;
}

void hide_storage_window()
{
	if (storage_win >= 0 && !storage_view_only)
		hide_window(storage_win);
}
