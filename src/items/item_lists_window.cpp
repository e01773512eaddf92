// The item-lists window (see item_lists_window.h): drawing, the mouse and
// keys, the two menus, the popups and the paced withdraw queue.
#include "items/item_lists_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "chat/chat_history.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hotkeys.h"
#include "hud/hud.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "sound/sound.h"

namespace
{

const int grid_width = ITEM_LIST_CELL * ITEM_LIST_COLUMNS; // 198
const uint32_t window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
			      QVW_MOVABLE | QVW_SIZABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER |
			      QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const float line_colour[3] = {0.77f, 0.57f, 0.39f};
const float over_colour[3] = {0.99f, 0.77f, 0.55f};
const uint32_t autosave_ms = 5000;
const uint32_t find_ms = 5000;
const uint32_t alert_ms = 250;
const int shortest_withdraw_ms = 50;
// Minus the window's width and the gap: 221 + 5 = 226, so the list window's right edge stands 5
// pixels left of the parent.
const int left_offset = -226;
const int right_gap = 5;

const unsigned char *u(const char *s)
{
	return reinterpret_cast<const unsigned char *>(s);
}

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

void chat_note(const char *text)
{
	append_chat_text_colored(0, 3, text, static_cast<int>(strlen(text)));
}

ItemListsWindow &state()
{
	return item_lists_window();
}

// Follows grid_rows, so everything placed below the grid moves when the row count changes; 3 rows
// give 99 pixels.
int grid_height()
{
	return state().grid_rows * ITEM_LIST_CELL;
}

// Six name lines give 18 * 6 + 3 = 111 pixels; the 3 is the margin above the first name.
int names_height()
{
	return static_cast<int>(ITEM_LIST_NAME_LINE * state().name_lines + 3);
}

int client_height()
{
	return grid_height() + names_height();
}

int list_count()
{
	return static_cast<int>(item_lists().lists.size());
}

// Rounds up to whole rows of six, with three as the least: 18 entries give 23 / 6 = 3 rows, 19
// give 24 / 6 = 4. Without a valid active list the empty grid keeps three rows.
int rows_for_active_list()
{
	ItemListContainer &c = item_lists();
	if (!c.valid_active_list())
		return 3;
	return std::max(3, static_cast<int>((c.active_list().size() + 5) / ITEM_LIST_COLUMNS));
}

// Whole name lines in a window of that height, at least one.
int name_lines_for(int height)
{
	// The height is first capped to what the main window has room for. With a 99 pixel grid and a
	// height of 210 this gives (210 - 99) / 18 = 6 lines.
	int h = std::min(height, window_height - 49);
	return std::max(1, (h - grid_height()) / ITEM_LIST_NAME_LINE);
}

// Index of the first name shown. It is 0 while there is no window, and a negative answer from the
// scroll bar also becomes 0, so callers can use it as a list index offset.
int scroll_pos()
{
	ItemListsWindow &w = state();
	int pos = w.window_id >= 0 ? vscrollbar_get_pos(w.window_id, static_cast<uint32_t>(w.scroll_id)) : 0;
	return pos < 0 ? 0 : pos;
}

// The bar's length is the largest useful first index: 10 lists with 6 visible lines scroll from 0
// to 4. It has to be called after the number of lists or of name lines changes.
void update_item_lists_scroll_len()
{
	ItemListsWindow &w = state();
	if (w.window_id >= 0)
		vscrollbar_set_bar_len(w.window_id, static_cast<uint32_t>(w.scroll_id), list_count() - w.name_lines);
}

// Scrolls only as far as needed to bring the active name into view. With 6 lines and the top at 2,
// active list 8 sets the top to 8 - 6 + 1 = 3, so names 3 to 8 show; a name already visible moves
// nothing.
void show_active_item_list()
{
	ItemListsWindow &w = state();
	if (w.window_id < 0)
		return;
	int active = item_lists().active, top = scroll_pos();
	if (active < top)
		vscrollbar_set_pos(w.window_id, static_cast<uint32_t>(w.scroll_id), active);
	else if (active >= top + w.name_lines)
		vscrollbar_set_pos(w.window_id, static_cast<uint32_t>(w.scroll_id), active - w.name_lines + 1);
}

void attach_names_menu(int window_id)
{
	ItemListsWindow &w = state();
	cm_attach_region(w.names_menu, window_id, 0, grid_height(), names_height() + grid_height(), names_height());
}

// Ends an entry's selection: the preset chosen before it is back.
void end_selection()
{
	ItemListsWindow &w = state();
	// If another preset was chosen since the entry was selected, that choice stays and only the
	// selection mark goes. A saved index out of range falls back to preset 0.
	if (item_quantities.selected == QUANTITY_SCRATCH) {
		int saved = w.saved_preset >= 0 && w.saved_preset < QUANTITY_PRESETS ? w.saved_preset : 0;
		item_quantities.selected = saved;
		current_quantity = item_quantities.preset[saved].value;
	}
	w.selected_entry = -1;
}

// Puts the entry's quantity into the scratch preset and makes that one current. end_selection must
// run first: otherwise the scratch slot could itself be saved as the preset to return to, and the
// user's own choice would be lost.
void select_entry(int index, int quantity)
{
	ItemListsWindow &w = state();
	w.selected_entry = index;
	w.saved_preset = item_quantities.selected;
	item_quantities.selected = QUANTITY_SCRATCH;
	quantity_preset &p = item_quantities.preset[QUANTITY_SCRATCH];
	p.value = quantity;
	safe_snprintf(p.text, sizeof(p.text), "%d", quantity);
	// Text and length are kept in step with the value, since the preset holds all three.
	p.length = static_cast<int>(strlen(p.text));
	current_quantity = quantity;
}

// -1 means nothing is dragged, for the storage and the inventory alike.
void clear_drags()
{
	storage_dragged_item = dragged_slot = -1;
}

// One popup serves both naming a new list and renaming the active one, so it is cleared and set up
// again at each opening with the callback that fits.
void open_item_list_name_popup(bool rename)
{
	ItemListsWindow &w = state();
	ipu_clear(&w.name_popup);
	ipu_init(&w.name_popup, w.window_id, 310, 100, 25, 1, nullptr,
		 rename ? item_list_rename_entered : item_list_name_entered);
	// The popup is wider than the window: (221 - 310) / 2 = -44 lets it stick out equally on both
	// sides. The window's real width replaces the constant when its record is found.
	w.name_popup.offset_x = (ITEM_LIST_WIDTH - 310) / 2;
	w.name_popup.offset_y = (grid_height() - 100) / 2;
	if (const window_record *win = get_window_record(w.window_id))
		w.name_popup.offset_x = (win->width - 310) / 2;
	ipu_show(&w.name_popup, rename ? item_list_rename_str : item_list_name_str);
}

// ---- drawing ----

void draw_entries(const ItemList &list, int shown)
{
	glColor3f(1.0f, 1.0f, 1.0f);
	// Entries fill the grid row by row: entry 8 is in column 2 of row 1, at x = 2 * 33 + 1 = 67
	// and y = 33. The caller keeps shown within the list's size.
	for (int i = 0; i < shown; i++)
		draw_item_image(list.image_ids[static_cast<size_t>(i)], (i % ITEM_LIST_COLUMNS) * ITEM_LIST_CELL + 1,
				(i / ITEM_LIST_COLUMNS) * ITEM_LIST_CELL, ITEM_LIST_CELL);
}

// The index is checked against the list at every display, because the active list can change or
// shrink while an entry is selected. The box also disappears once another quantity preset is
// chosen.
void draw_selection_box(uint32_t now)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	if (!c.valid_active_list() || item_quantities.selected != QUANTITY_SCRATCH || w.selected_entry < 0 ||
	    static_cast<size_t>(w.selected_entry) >= c.active_list().size())
		return;
	// Red for a quarter of a second after an alert, green otherwise. The unsigned difference stays
	// right when the tick counter wraps.
	if (now - item_lists_alert_time < alert_ms)
		glColor3f(0.8f, 0.2f, 0.2f);
	else
		glColor3f(0.0f, 1.0f, 0.3f);
	int x = (w.selected_entry % ITEM_LIST_COLUMNS) * ITEM_LIST_CELL,
	    y = (w.selected_entry / ITEM_LIST_COLUMNS) * ITEM_LIST_CELL;
	draw_grid_lines(1, 1, x, y, ITEM_LIST_CELL, ITEM_LIST_CELL);
	// A second box, one pixel larger on each side, makes the outline two pixels thick.
	draw_grid_lines(1, 1, x - 1, y - 1, ITEM_LIST_CELL + 2, ITEM_LIST_CELL + 2);
}

void draw_quantities(const ItemList &list, int shown)
{
	char text[80];
	for (int i = 0; i < shown; i++) {
		safe_snprintf(text, sizeof(text), "%i", list.quantities[static_cast<size_t>(i)]);
		// Neighbouring columns put their numbers at different heights, 5 and 17 pixels down the
		// cell, so a long number does not run into the next one. As a row has an even number of
		// columns, i % 2 is also the column's parity.
		int y = (i / ITEM_LIST_COLUMNS) * ITEM_LIST_CELL + (i % 2 ? 17 : 5);
		draw_string_small_shadowed((i % ITEM_LIST_COLUMNS) * ITEM_LIST_CELL + 1, y, u(text), 1, 1.0f, 1.0f, 1.0f,
					   0.0f, 0.0f, 0.0f);
	}
}

void draw_button(const char *label, int y, bool over)
{
	const float *colour = over ? over_colour : line_colour;
	glColor3f(colour[0], colour[1], colour[2]);
	draw_string_zoomed(state().buttons_x, y, u(label), 1, 2.0f);
}

// The lines drawn below the window so far this display.
struct below_lines {
	const window_record *win;
	int count = 0;
	void add(const char *text)
	{
		// Each line goes 15 pixels under the one before: the third is at the window's height + 40.
		draw_tooltip(text, 0, win->height + 10 + 15 * count);
		count++;
	}
};

// Shows what the mouse and key handlers left for this display. The description and the help lines
// are used up here, so they stay visible only while the mouse handler keeps supplying them.
void draw_below_window(below_lines &below, uint32_t now)
{
	ItemListsWindow &w = state();
	if (w.description) {
		below.add(w.description);
		w.description = nullptr;
	}
	if (w.find_text[0]) {
		// Five seconds after the last key the search text is erased, not just hidden, so the next
		// key starts a new search.
		if (now - w.find_time < find_ms) {
			char line[80];
			safe_snprintf(line, sizeof(line), "%s[%s]", item_list_find_str, w.find_text);
			below.add(line);
		} else {
			w.find_text[0] = 0;
			w.find_time = 0;
		}
	}
	if (show_help_text && !w.resize_pending)
		for (const char *line : w.help_lines)
			below.add(line);
	// Emptied even when help is switched off; otherwise each mouse move would make the vector
	// longer.
	w.help_lines.clear();
}

void draw_names(const window_record *win, below_lines &below)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	// Counts 8 pixels for a character: a width of 221 gives 195 * 0.125, cut to 24 characters. A
	// longer name is cut in the list and shown whole below the window while the mouse is over it.
	size_t longest = static_cast<size_t>((win->width - 26) * 0.125);
	int top = scroll_pos();
	for (int k = 0; k < w.name_lines && top + k < list_count(); k++) {
		int index = top + k, y = grid_height() + 3 + ITEM_LIST_NAME_LINE * k;
		if (index == c.active)
			draw_gradient_quad(1, y - 1, win->width - 23, ITEM_LIST_NAME_LINE, 1);
		else if (index == w.name_under_mouse)
			draw_gradient_quad(1, y - 1, win->width - 23, ITEM_LIST_NAME_LINE, 0);
		const std::string &name = c.lists[static_cast<size_t>(index)].name;
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_string_small(3, y, u(name.substr(0, longest).c_str()), 1);
		if (name.size() > longest && index == w.name_under_mouse)
			below.add(name.c_str());
	}
}

// Copies the active list, so later edits or a change of list do not alter a withdrawal under way.
// While entries are still queued a further click adds nothing. The caller must have checked that
// the active list is valid.
void fill_withdraw_queue()
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	if (!w.withdraw_queue.quantities.empty())
		return;
	const ItemList &list = c.active_list();
	for (size_t i = 0; i < list.size(); i++)
		item_list_add_item(w.withdraw_queue, static_cast<unsigned>(i), list.image_ids[i], list.item_ids[i],
				   list.quantities[i]);
}

// Carries out what the click handler only noted. The click handler sets clicked and the mouse
// handler sets what lies under the mouse; here both are combined and then reset, so the mouse
// handler has to set them again for the next display.
void act_on_clicks()
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	if (w.clicked) {
		// The mouse handler does not limit the index to the existing lists, so a click on the
		// empty space below the last name is dropped here.
		if (w.name_under_mouse >= 0 && w.name_under_mouse < list_count()) {
			play("Button Click");
			c.active = w.name_under_mouse;
		}
		if (w.over_new_button) {
			play("Button Click");
			open_item_list_name_popup(false);
		}
	}
	w.name_under_mouse = -1;
	w.over_new_button = 0;
	if (w.clicked && w.over_withdraw_button && c.valid_active_list()) {
		play("Button Click");
		fill_withdraw_queue();
	}
	// Runs at every display, clicked or not, which is what drives the queue: it advances only
	// while this window is displayed. A size of 1 tells the step that it is handling the last
	// entry.
	size_t queued = w.withdraw_queue.size();
	if (queued == 1)
		withdraw_queue_step(true);
	else if (queued > 1)
		withdraw_queue_step(false);
	w.name_under_mouse = -1;
	w.clicked = 0;
	w.over_withdraw_button = 0;
}

// The window's place beside the inventory, kept when the side changes.
void place_beside_parent(const window_record *win)
{
	ItemListsWindow &w = state();
	if (w.placed_left == item_lists_left_of_inventory)
		return;
	const window_record *parent = get_window_record(win->parent_id);
	// placed_left is -1 until the first display, which only records the side, since the window was
	// created in the right place. From then on a changed option moves the window beside its
	// parent.
	if (w.placed_left != -1 && parent) {
		int x = item_lists_left_of_inventory ? left_offset : parent->width + right_gap;
		move_window(win->slot, win->parent_id, 0, parent->screen_x + x, parent->screen_y);
	}
	w.placed_left = item_lists_left_of_inventory;
}

// At the first display after a resize drag the window snaps back to its
// width and to whole name lines.
void finish_resize(window_record *win)
{
	ItemListsWindow &w = state();
	// While the drag lasts the size is left to the user; only the need to snap is noted.
	if (win->resizing) {
		w.resize_pending = 1;
		return;
	}
	if (!w.resize_pending)
		return;
	// The line count must be set before client_height() is asked, which depends on it. A drag to
	// height 230 with a 99 pixel grid gives 7 lines, and the window snaps to 99 + 129 = 228.
	w.name_lines = name_lines_for(win->height);
	w.resize_pending = 0;
	resize_window(win->slot, ITEM_LIST_WIDTH, client_height());
}

void create_item_lists_window(window_record *parent)
{
	ItemListsWindow &w = state();
	load_item_lists(item_lists());
	ItemCategories &cats = item_categories();
	// Mappings learnt since the start are not saved yet: never read over them.
	if (!cats.loaded)
		load_item_categories(cats);
	w.find_text[0] = 0;
	w.buttons_x = 199;
	w.buttons_y = 33;
	// The order matters: the rows give the grid's height, that gives the number of name lines, and
	// both give the window's height used below.
	w.grid_rows = rows_for_active_list();
	// 308 pixels where the main window is at least 357 high, else its height less the same 49.
	// With three rows, 308 leaves room for (308 - 99) / 18 = 11 names.
	int h = window_height < 357 ? window_height - 49 : 308;
	w.name_lines = std::max(1, (h - grid_height()) / ITEM_LIST_NAME_LINE);
	int parent_id = parent ? parent->slot : -1;
	int x = item_lists_left_of_inventory ? left_offset : (parent ? parent->width : 0) + right_gap;
	w.window_id = create_window(item_list_preview_str, parent_id, 0, x, 0, ITEM_LIST_WIDTH, client_height(),
				    window_flags);
	// The negative id stays in window_id, so the next toggle tries to create the window again.
	if (w.window_id < 0)
		return;
	set_window_handler(w.window_id, QVW_ON_DISPLAY, display_item_lists_window);
	set_window_handler(w.window_id, QVW_ON_CLICK, click_item_lists_window);
	set_window_handler(w.window_id, QVW_ON_MOUSEOVER, mouseover_item_lists_window);
	set_window_handler(w.window_id, QVW_ON_HIDE, hide_item_lists_window);
	set_window_handler(w.window_id, QVW_ON_KEY, keypress_item_lists_window);
	set_window_handler(w.window_id, QVW_ON_RESIZE, resize_item_lists_window);
	set_window_min_size(w.window_id, ITEM_LIST_WIDTH, client_height());
	// The menus are made once and kept if the window has to be created anew; -1 as a size_t marks
	// one not made yet.
	if (w.item_menu == static_cast<size_t>(-1))
		w.item_menu = cm_create(cm_item_list_selected_str, item_list_entry_menu_handler);
	if (w.names_menu == static_cast<size_t>(-1)) {
		w.names_menu = cm_create(cm_item_list_names_str, item_list_names_menu_handler);
		cm_set_pre_open_handler(w.names_menu, [](window_record *, int, int, int, window_record *) {
			bool valid = item_lists().valid_active_list();
			cm_set_greyed(state().names_menu, 1, !valid);
			cm_set_greyed(state().names_menu, 3, !valid);
		});
	}
	attach_names_menu(w.window_id);
	// The bar is 20 pixels wide and starts at 221 - 20 = 201, beside the names;
	// resize_item_lists_window moves it when the window's size changes.
	vscrollbar_add_full(w.window_id, static_cast<uint32_t>(w.scroll_id), nullptr, 201, grid_height(), 20,
			    names_height() - 20, 0, 1.0f, line_colour[0], line_colour[1], line_colour[2], 0, 1,
			    list_count() - w.name_lines);
	ipu_init(&w.name_popup, -1, -1, -1, 1, 1, nullptr, nullptr);
	show_active_item_list();
}

} // namespace

// The quantity popup gets its callback here for good, while the name popup gets one each time it
// is opened.
ItemListsWindow::ItemListsWindow()
{
	ipu_init(&name_popup, -1, -1, -1, 1, 1, nullptr, nullptr);
	ipu_init(&quantity_popup, -1, 200, -1, 10, 1, nullptr, item_list_quantity_entered);
}

ItemListsWindow &item_lists_window()
{
	// The object is never deleted, so it remains usable while other static objects are destroyed
	// at exit.
	static ItemListsWindow *w = new ItemListsWindow();
	return *w;
}

// An existing window is shown or hidden; it is created when there is none yet or its record is
// gone. Either way of toggling drops the popups, so none is left over from before.
void toggle_item_lists_window(window_record *parent)
{
	ItemListsWindow &w = state();
	if (w.window_id >= 0 && get_window_record(w.window_id)) {
		toggle_window(w.window_id);
		show_active_item_list();
		ipu_clear(&w.name_popup);
		if (w.quantity_popup_made)
			ipu_close(&w.quantity_popup);
		return;
	}
	create_item_lists_window(parent);
}

unsigned item_list_index_at(int mx, int my)
{
	ItemListContainer &c = item_lists();
	if (!c.valid_active_list())
		return 0;
	unsigned n = static_cast<unsigned>(c.active_list().size());
	// Negative positions are refused before dividing: -5 / 33 is 0 in C++ and would count as the
	// first column.
	if (my >= grid_height() || mx < 0 || my < 0)
		return n;
	unsigned cell = static_cast<unsigned>(mx / ITEM_LIST_CELL + (my / ITEM_LIST_CELL) * ITEM_LIST_COLUMNS);
	// The strip right of the grid has to be excluded by itself: x = 200 gives column 6, which
	// would be taken for the first cell of the next row.
	return mx > grid_width - 1 || cell >= n ? n : cell;
}

// Refits the names part to the window's height. The menu region and the scroll bar depend on both
// the grid's and the names' height, so they are placed again after name_lines is set. The display
// handler also calls this directly when the grid's row count changes.
int resize_item_lists_window(window_record *win, int, int)
{
	ItemListsWindow &w = state();
	w.name_lines = name_lines_for(win->height);
	cm_detach_regions(win->slot);
	attach_names_menu(win->slot);
	widget_resize(win->slot, static_cast<uint32_t>(w.scroll_id), 20, names_height() - 20);
	widget_move(win->slot, static_cast<uint32_t>(w.scroll_id), win->width - 20, grid_height());
	show_active_item_list();
	update_item_lists_scroll_len();
	return 0;
}

// Settles the layout first, then draws, and acts on clicks last. Saving, snapping after a resize
// and following a changed side all happen here, so they wait until the window is displayed.
int display_item_lists_window(window_record *win)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	uint32_t now = qv_get_ticks();
	if (c.last_change) {
		// The difference is taken the right way round for either order of the two times, so a
		// change stamped slightly later than now counts as recent and not as very old.
		uint32_t age = now > c.last_change ? now - c.last_change : c.last_change - now;
		if (age > autosave_ms)
			save_item_lists_file(c);
	}
	finish_resize(win);
	int rows = rows_for_active_list();
	if (rows != w.grid_rows) {
		// Stored before the refit, since grid_height() reads it. The window keeps its height and
		// the name lines make up the difference: at height 210, going from 3 to 4 rows leaves (210
		// - 132) / 18 = 4 names.
		w.grid_rows = rows;
		resize_item_lists_window(win, win->width, win->height);
		// A grown grid keeps at least one name line inside the window.
		if (win->height < client_height())
			resize_window(win->slot, ITEM_LIST_WIDTH, client_height());
	}
	place_beside_parent(win);

	glEnable(GL_TEXTURE_2D);
	int shown = 0;
	if (c.valid_active_list()) {
		shown = std::min(static_cast<int>(c.active_list().size()), ITEM_LIST_COLUMNS * w.grid_rows);
		draw_entries(c.active_list(), shown);
	}
	// Shared with draw_names, so a long name's full text goes under the help lines and not over
	// them.
	below_lines below{win};
	draw_below_window(below, now);
	// The grid and the selection box are plain coloured lines and need texturing off; the text
	// after them needs it on again.
	glDisable(GL_TEXTURE_2D);
	glColor3f(line_colour[0], line_colour[1], line_colour[2]);
	draw_grid_lines(ITEM_LIST_COLUMNS, w.grid_rows, 0, 0, ITEM_LIST_CELL, ITEM_LIST_CELL);
	draw_selection_box(now);
	glEnable(GL_TEXTURE_2D);
	if (shown)
		draw_quantities(c.active_list(), shown);
	draw_button("+", w.buttons_y - 17, w.over_new_button);
	draw_button(">", w.buttons_y + 17, w.over_withdraw_button);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_names(win, below);
	// Has to come after the drawing, because it resets the mouse state that the buttons and names
	// are highlighted by.
	act_on_clicks();
	return 1;
}

// Draws nothing itself: it leaves texts and marks for the next display. The title bar (negative y)
// and an open context menu are passed over.
int mouseover_item_lists_window(window_record *win, int mx, int my)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	if (my < 0 || cm_shown_menu() >= 0)
		return 0;
	if (c.valid_active_list() && mx >= 0 && mx <= grid_width - 1 && my < grid_height()) {
		unsigned i = item_list_index_at(mx, my);
		const ItemList &list = c.active_list();
		if (i < list.size()) {
			// The item information uses -1 for an item without an id, the lists use NO_ITEM_ID. A
			// description is shown only for exactly one match, as several items can share an
			// image.
			int uid = list.item_ids[i] == NO_ITEM_ID ? -1 : list.item_ids[i];
			if (show_item_desc_text && item_info_available() &&
			    item_info_num_matches(uid, list.image_ids[i]) == 1)
				w.description = get_item_description(uid, list.image_ids[i]);
			w.help_lines.push_back(item_list_pickup_help_str);
			w.help_lines.push_back(item_list_use_help_str);
			w.help_lines.push_back(item_list_edit_help_str);
		}
		bool dragging = storage_dragged_item >= 0 || dragged_slot >= 0;
		w.help_lines.push_back(dragging ? item_list_add_help_str : item_list_drag_help_str);
	}
	// With buttons_y at 33 the "+" takes y 17 to 51, in the strip between the grid and the
	// window's right edge.
	if (my >= w.buttons_y - 16 && my < w.buttons_y + 19 && mx > w.buttons_x && mx < win->width) {
		w.help_lines.push_back(item_list_create_help_str);
		w.over_new_button = 1;
	}
	if (my > w.buttons_y + 17 && my < w.buttons_y + 53 && mx > w.buttons_x && mx < win->width)
		w.over_withdraw_button = 1;
	if (my > grid_height() && my < grid_height() + names_height()) {
		// Can point past the last list, so its users compare it with the lists. With a 99 pixel
		// grid, y = 118 gives (118 - 99 - 1) / 18 = 1, the second visible name.
		w.name_under_mouse = scroll_pos() + (my - grid_height() - 1) / ITEM_LIST_NAME_LINE;
		w.help_lines.push_back(cm_help_options_str);
		if (!w.find_text[0])
			w.help_lines.push_back(item_list_find_help_str);
	}
	return 0;
}

int click_item_lists_window(window_record *win, int mx, int my, uint32_t flags)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	if (my < 0)
		return 0;
	bool left = flags & QV_MOUSE_LEFT, right = flags & QV_MOUSE_RIGHT, ctrl = flags & KEY_MOD_CTRL;
	// Noted before any check of the active list, so that the buttons and names also work when
	// there is no list yet; act_on_clicks does the rest.
	if (left)
		w.clicked = 1;
	if (!c.valid_active_list())
		return 1;
	if (w.quantity_popup_made)
		ipu_close(&w.quantity_popup);
	unsigned i = item_list_index_at(mx, my);
	ItemList &list = c.active_list();
	// Handled before end_selection, so the quantity added is the one current at the click, even
	// when it came from a selected entry. A storage item goes before an inventory item.
	if (ctrl && left && (storage_dragged_item >= 0 || dragged_slot >= 0)) {
		if (storage_dragged_item >= 0 && storage_dragged_item < STORAGE_ITEM_SLOTS) {
			const storage_item &s = storage_items[storage_dragged_item];
			add_item_to_active_list(i, s.image_id, static_cast<uint16_t>(s.uid), current_quantity);
		} else if (dragged_slot >= 0 && dragged_slot < INVENTORY_SLOTS) {
			const item &s = item_list[dragged_slot];
			add_item_to_active_list(i, s.image_id, static_cast<uint16_t>(s.uid), current_quantity);
		}
		return 1;
	}
	if (ctrl && right && i < list.size()) {
		cm_open_menu(w.item_menu, win->slot, -1);
		clear_drags();
		return 1;
	}
	// Kept because end_selection erases it. A second click on the selected entry is recognised by
	// it below and only removes the selection.
	int was_selected = w.selected_entry;
	end_selection();
	if (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN)) {
		bool up = flags & QV_MOUSE_WHEEL_UP;
		// Over the grid the wheel steps through the lists and stops at the first and last; over
		// the names it only scrolls them and the active list stays.
		if (my < grid_height()) {
			if (up && c.active > 0)
				c.active--;
			else if (!up && c.active + 1 < list_count())
				c.active++;
			show_active_item_list();
		} else if (up)
			vscrollbar_scroll_up(win->slot, static_cast<uint32_t>(w.scroll_id));
		else
			vscrollbar_scroll_down(win->slot, static_cast<uint32_t>(w.scroll_id));
		return 1;
	}
	if (!left && !right)
		return 1;
	if (i >= list.size() || static_cast<int>(i) == was_selected) {
		clear_drags();
		return 1;
	}
	select_entry(static_cast<int>(i), list.quantities[i]);
	// A right click ends here: the quantity is current, but nothing is picked from the storage and
	// a drag goes on.
	if (right) {
		play("Button Click");
		return 1;
	}
	clear_drags();
	// The storage is asked by category, so an item whose category is not known yet cannot be
	// picked. The player hears an alert, sees the selection box turn red for a moment and is told
	// once per run how categories are learnt.
	int category = find_item_category(item_categories(), list.image_ids[i], list.item_ids[i]);
	if (category != -1) {
		pick_storage_item(list.image_ids[i], list.item_ids[i], category);
		return 1;
	}
	play("alert1");
	item_lists_alert_time = qv_get_ticks();
	if (!w.learn_note_shown) {
		w.learn_note_shown = true;
		chat_note(item_list_learn_cat_str);
	}
	return 1;
}

// Typing over the window searches the list names. Returning 0 leaves the key to others, as for the
// backquote and for combinations with Ctrl or Alt.
int keypress_item_lists_window(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	ItemListsWindow &w = state();
	// The typed character alone: a key without one (shift, caps lock, AltGr)
	// is not typed, nor is its key number.
	uint32_t ch = keypad_key_to_char(unicode);
	if (ch >= 'A' && ch <= 'Z')
		ch = ch - 'A' + 'a';
	if (ch == '`' || (key & (KEY_MOD_CTRL | KEY_MOD_ALT)))
		return 0;
	w.find_time = qv_get_ticks();
	uint32_t plain = key & ~KEY_MOD_MASK;
	if (plain == 27) {
		w.find_text[0] = 0;
		w.find_time = 0;
		return 1;
	}
	// Backspace and Delete are taken from the key number, everything else from the typed
	// character.
	uint32_t edit = plain == 8 || plain == 127 ? plain : ch;
	// Enter need not change the text: it goes on to the search below and so repeats it with the
	// same text. Other keys that edit nothing are passed on.
	if (!edit_text_buffer_key(w.find_text, static_cast<int>(sizeof(w.find_text)), edit) && plain != 13)
		return 0;
	if (w.find_text[0]) {
		find_next_item_list(item_lists(), w.find_text);
		show_active_item_list();
	}
	return 1;
}

// Gives back the earlier quantity preset, and saves changes at once because the timed saving runs
// only while the window is displayed.
int hide_item_lists_window(window_record *)
{
	end_selection();
	ItemListContainer &c = item_lists();
	if (c.last_change)
		save_item_lists_file(c);
	return 1;
}

int item_list_entry_menu_handler(window_record *win, int, int mx, int my, int line)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	if (!c.valid_active_list())
		return 0;
	unsigned i = item_list_index_at(mx, my);
	if (i >= c.active_list().size())
		return 0;
	if (line == 0) {
		w.quantity_popup_made = true;
		// The list and entry are remembered because the answer comes later, when another list may
		// be active.
		w.quantity_list = c.active;
		w.quantity_entry = static_cast<int>(i);
		w.quantity_popup.parent_window = win ? win->slot : -1;
		w.quantity_popup.offset_x = mx;
		w.quantity_popup.offset_y = my;
		// Only has to be non-null: the callback ignores an answer without user data.
		w.quantity_popup.user_data = &w.quantity_popup;
		ipu_show(&w.quantity_popup, item_list_quantity_str);
		return 1;
	}
	if (line == 2) {
		item_list_remove_item(c.active_list(), i);
		c.last_change = qv_get_ticks();
		// An empty list is not kept: removing its last entry deletes the list, which also shortens
		// the scroll bar.
		if (c.active_list().size() == 0) {
			delete_item_list(c, static_cast<unsigned>(c.active));
			update_item_lists_scroll_len();
		}
		return 1;
	}
	return 0;
}

int item_list_names_menu_handler(window_record *, int, int, int, int line)
{
	ItemListContainer &c = item_lists();
	switch (line) {
	case 0:
		open_item_list_name_popup(false);
		return 1;
	case 1:
		if (c.valid_active_list())
			open_item_list_name_popup(true);
		return 1;
	case 3:
		if (c.valid_active_list()) {
			delete_item_list(c, static_cast<unsigned>(c.active));
			update_item_lists_scroll_len();
		}
		return 1;
	case 5:
		// Reloading can change both the number of lists and the active one, so the bar's length
		// and position are both renewed.
		load_item_lists(c);
		update_item_lists_scroll_len();
		show_active_item_list();
		return 1;
	default:
		return 0;
	}
}

void item_list_name_entered(const char *text, void *)
{
	if (create_item_list_from_inventory(item_lists(), text)) {
		update_item_lists_scroll_len();
		show_active_item_list();
	} else
		chat_note(item_list_empty_list_str);
}

void item_list_rename_entered(const char *text, void *)
{
	rename_active_item_list(item_lists(), text);
	show_active_item_list();
}

void item_list_quantity_entered(const char *text, void *data)
{
	ItemListsWindow &w = state();
	ItemListContainer &c = item_lists();
	// The answer is dropped if another list has become active or the entry no longer exists, so it
	// cannot change an entry of a different list.
	if (!data || !text || w.quantity_list != c.active || !c.valid_active_list() || w.quantity_entry < 0 ||
	    static_cast<size_t>(w.quantity_entry) >= c.active_list().size())
		return;
	char *end = nullptr;
	// Reads the leading decimal number, so "12x" counts as 12. No digits, zero, negative numbers
	// and anything that would not fit an int leave the quantity as it was.
	long value = strtol(text, &end, 10);
	if (end == text || value <= 0 || value > 2147483647L)
		return;
	c.last_change = qv_get_ticks();
	c.active_list().quantities[static_cast<size_t>(w.quantity_entry)] = static_cast<int>(value);
}

// Each entry takes two steps, a pick and then its withdrawal, with at least one interval before
// each. The display calls this every time, and most of the pacing is simply returning early.
void withdraw_queue_step(bool last)
{
	ItemListsWindow &w = state();
	ItemList &queue = w.withdraw_queue;
	if (queue.quantities.empty())
		return;
	if (min_time_between_withdraw < shortest_withdraw_ms)
		min_time_between_withdraw = shortest_withdraw_ms;
	uint32_t interval = static_cast<uint32_t>(min_time_between_withdraw);
	uint32_t now = qv_get_ticks();
	// Strictly more than the interval must have passed: with 50 ms and the last step at 1000, the
	// tick 1050 is too early and 1051 goes on.
	if (!(now - interval > w.withdraw_time))
		return;
	if (w.withdraw_phase == 0) {
		int image = queue.image_ids[0];
		uint16_t id = queue.item_ids[0];
		pick_storage_item(image, id, find_item_category(item_categories(), image, id));
		w.withdraw_phase = 1;
		w.withdraw_time = now;
		return;
	}
	// A pick that failed (at once or when its category arrived) leaves the
	// storage's older selection: the entry goes without a withdrawal.
	if (item_lists_alert_time < w.withdraw_time)
		withdraw_selected_storage_item(static_cast<uint32_t>(queue.quantities[0]));
	// Removed whether it was withdrawn or not, so one failed pick cannot hold up the queue; the
	// next entry moves to index 0 and begins with a pick.
	item_list_remove_item(queue, 0);
	w.withdraw_phase = 0;
	w.withdraw_time = now;
	if (last)
		clear_drags();
}
