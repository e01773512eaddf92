// The inventory window (creation, layout, drawing, mouse-over, keys, the
// wheel on the presets) and the item drawing the other item windows reuse.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "character/stats.h"
#include "chat/console.h"
#include "client/bin_cfg.h"
#include "client/events.h"
#include "client/main.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/quickbar.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"

// Whole run.
int items_win = -1;
int show_item_desc_text = 1;
int item_window_on_drop = 1;
int items_small_layout = 0;
int allow_equipment_swap = 0;
int wheel_edits_quantity = 0;
int wheel_changes_drag_amount = 0;
int items_autogetall = 0;
int items_mix_all = 0;
int item_lists_left_of_inventory = 0;
int dropall_keeps[4] = {0, 0, 0, 0};
int items_text[81];
inventory_layout items_layout = {33, 0, 33, 33, 51, 1};
int quantity_being_edited = -1;

namespace
{

// At this width both layouts get 33-pixel cells: (309 - 110) / 6 and (309 - 40) / 8 are both 33.
// The least height is then 6 * 33 + 25 = 223, so the two minimums belong together.
const int min_width = 309;
const int min_height = 223;
// The first size: room for the load and a few message lines.
const int first_height = 300;
const uint32_t window_flags = 0x6737;
const int button_count = 5;
const int button_height = 33;
// The boxes drawn are presets 0..5; the scratch preset (6) has no box.
const int preset_count = 6;
const int preset_height = 20;
// The item's description under the window starts at this x; a tooltip's
// line is 15 pixels high, its box 2 more on each side (hud/hud.h).
const int item_description_x = 260;
const int tooltip_line_height = 15;
const int tooltip_box_margins = 4;
const float frame_colour[3] = {0.77f, 0.57f, 0.39f};
const float equip_colour[3] = {0.57f, 0.67f, 0.49f};
const float preset_colour[3] = {0.3f, 0.5f, 1.0f};
const float hover_colour[3] = {0.99f, 0.77f, 0.55f};
// The sheet cell's side in texture units: 50 of the 256 pixels, with half
// a texel kept off each border.
const float cell_span = 0.1953125f;
const float cell_inset = 1.0f / 512.0f;
const int item_sheets = 80;

// Window state (whole run).
int button_under_mouse = -1;
// Set anew by each mouse-over call and not reset by drawing, unlike the hovered button and the
// tooltips, which draw_tooltips clears.
int slot_under_mouse = -1;
const char *window_tooltip = nullptr;
const char *item_tooltip = nullptr;
// The unequip-all box's tooltip shows whatever the help option says.
bool over_unequip_box = false;
wrapped_inventory_text wrapped;
// Entry 1 stays unused: the second button has no menu, and attach_button_menus skips it.
size_t button_menus[button_count];
bool menus_made = false;

const unsigned char *u(const char *s)
{
	return reinterpret_cast<const unsigned char *>(s);
}

int grid_bottom()
{
	return 6 * items_layout.cell;
}

int preset_top(const window_record *win)
{
	return win->height - preset_height - 1;
}

// The button row under the point, -1 when none. The column runs from width - 32 to width - 3, both
// included.
int button_at(const window_record *win, int mx, int my)
{
	if (mx < win->width - 32 || mx > win->width - 3)
		return -1;
	int row = (my - items_layout.equip_top) / button_height;
	// The test against equip_top is needed because integer division rounds towards zero: a point
	// 10 pixels above the column gives -10 / 33 = 0, which would count as the first button.
	if (my < items_layout.equip_top || row >= button_count)
		return -1;
	return row;
}

const char *button_caption(int b)
{
	switch (b) {
	case 0:
		return getall_str;
	case 1:
		return stoall_str;
	case 2:
		return drpall_str;
	case 3:
		return itmlst_str;
	default:
		return items_mix_all ? mixall_str : mixone_str;
	}
}

const char *button_help(int b)
{
	switch (b) {
	case 0:
		return getall_help_str;
	case 1:
		return stoall_help_str;
	case 2:
		return disable_double_click ? drpall_help_str : dcdrpall_help_str;
	case 3:
		return itmlst_help_str;
	default:
		return mixoneall_help_str;
	}
}

void rewrap_message(int width)
{
	// The text is drawn from x 4, so 8 pixels less than the window leaves the same margin on both
	// sides.
	rewrap_inventory_text(&wrapped, width - 8);
}

void draw_caption(const char *text, int x, int y)
{
	char label[16];
	split_button_label(text, label, sizeof(label));
	draw_string_small(x + gx_adjust, y + gy_adjust, u(label), 2);
}

void draw_buttons(const window_record *win)
{
	glColor3fv(frame_colour);
	for (int b = 0; b < button_count; b++)
		draw_caption(button_caption(b), win->width - 29, items_layout.equip_top + button_height * b + 2);
}

void draw_presets(const window_record *win)
{
	int top = preset_top(win), w = items_layout.qty_box_width;
	for (int i = 0; i < preset_count; i++) {
		const quantity_preset &p = item_quantities.preset[i];
		// The box being typed into takes its colour before the selected one, so a box that is both
		// shows as edited.
		if (i == quantity_being_edited)
			glColor3f(1.0f, 0.0f, 0.3f);
		else if (i == item_quantities.selected)
			glColor3f(0.0f, 1.0f, 0.3f);
		else
			glColor3fv(preset_colour);
		int text_w = static_cast<int>(p.length * SMALL_FONT_X_LEN);
		draw_string_small(1 + i * w + (w - text_w) / 2 + gx_adjust, top + 2 + gy_adjust, u(p.text), 1);
	}
	glColor3fv(equip_colour);
	int label_w = static_cast<int>(strlen(quantity_str) * SMALL_FONT_X_LEN);
	draw_string_small(1 + preset_count * w - label_w + gx_adjust, top - 17 + gy_adjust, u(quantity_str), 1);
	int equip_w = static_cast<int>(strlen(equipment_str) * SMALL_FONT_X_LEN);
	draw_string_small(items_layout.equip_left + items_layout.equip_cell - equip_w / 2 + gx_adjust,
			  items_layout.equip_top - 18 + gy_adjust, u(equipment_str), 1);
}

void draw_quantity(int slot, int x, int y, int cell)
{
	char count[16];
	safe_snprintf(count, sizeof(count), "%i", item_list[slot].quantity);
	// Counts in neighbouring columns stand at two heights, 25 pixels above the cell's bottom in
	// even columns and 15 in odd ones, so that a long count does not run into the next one.
	int below = (slot % 6) % 2 ? 15 : 25;
	int ty = y + cell - below + gy_adjust;
	if (slot == slot_under_mouse && (ctrl_on || alt_on))
		draw_string_shadowed(x + gx_adjust, ty, u(count), 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
	else
		draw_string_small_shadowed(x + gx_adjust, ty, u(count), 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

void draw_items()
{
	uint32_t now = qv_get_ticks();
	const inventory_layout &l = items_layout;
	// Drawn from the last slot to the first: a wide count runs to the right over the next cell,
	// whose picture must already be there or it would cover the digits.
	for (int slot = INVENTORY_SLOTS - 1; slot >= 0; slot--) {
		const item &record = item_list[slot];
		if (record.quantity <= 0)
			continue;
		int x, y, size;
		if (slot >= CARRIED_SLOTS) {
			// Worn slots fill two columns row by row: slot 39 gives w = 3, so column 1 of row 1.
			int w = slot - CARRIED_SLOTS;
			x = l.equip_left + (w % 2) * l.equip_cell + 1;
			y = l.equip_top + (w / 2) * l.equip_cell;
			size = l.equip_cell;
		} else {
			x = (slot % 6) * l.cell + 1;
			y = (slot / 6) * l.cell;
			size = l.cell - 1;
		}
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(record.image_id, x, y, size);
		// The wedge goes over the picture but under the count, which stays readable during a
		// cooldown.
		draw_item_cooldown(record, now, x, y, x + size - 1, y + size - 1);
		if (slot < CARRIED_SLOTS)
			draw_quantity(slot, x, y, l.cell);
	}
}

void draw_load(const window_record *win)
{
	const attrib_pair &load = own_stats.carry_capacity;
	const char *name = attributes.carry.name;
	char text[80];
	glColor3fv(equip_colour);
	int g = grid_bottom();
	if (items_layout.load_one_line) {
		// The line starts at height - 40, so it is left out when that is not below the grid. With
		// 33-pixel cells the grid ends at 198 and the window must be higher than 238.
		if (g + 40 >= win->height)
			return;
		safe_snprintf(text, sizeof(text), "%s: %i/%i", name, load.cur, load.base);
		draw_string_small(2 + gx_adjust, preset_top(win) - 19 + gy_adjust, u(text), 1);
		return;
	}
	// With larger cells the load takes two lines to the right of the grid, level with its last
	// row.
	safe_snprintf(text, sizeof(text), "%s:", name);
	draw_string_small(g + 6 + gx_adjust, g - 30 + gy_adjust, u(text), 1);
	safe_snprintf(text, sizeof(text), "%i/%i", load.cur, load.base);
	draw_string_small(g + 6 + gx_adjust, g - 15 + gy_adjust, u(text), 1);
}

void draw_message(const window_record *win)
{
	if (!inventory_text[0])
		return;
	rewrap_message(win->width);
	// The lines that fit between the grid and the presets: 25 covers the 5-pixel gap above the
	// text and the 20-pixel preset row, and a one-line load takes one more line. Height 300 with
	// the grid ending at 198 gives 77 / 15 = 5, less 1, so 4.
	int lines = (win->height - grid_bottom() - 25) / 15 - items_layout.load_one_line;
	if (lines <= 0)
		return;
	draw_string_small(4 + gx_adjust, grid_bottom() + 5 + gy_adjust, u(wrapped.text), lines);
}

void frame_box(int left, int top, int right, int bottom)
{
	glBegin(GL_LINE_LOOP);
	glVertex2i(left, top);
	glVertex2i(right, top);
	glVertex2i(right, bottom);
	glVertex2i(left, bottom);
	glEnd();
}

void draw_lines(const window_record *win)
{
	const inventory_layout &l = items_layout;
	glDisable(GL_TEXTURE_2D);
	glColor3fv(frame_colour);
	draw_grid_lines(6, 6, 0, 0, l.cell, l.cell);
	glColor3fv(equip_colour);
	draw_grid_lines(2, 4, l.equip_left, l.equip_top, l.equip_cell, l.equip_cell);
	glColor3fv(frame_colour);
	for (int b = 0; b < button_count; b++) {
		int top = l.equip_top + b * button_height;
		if (b == button_under_mouse)
			continue;
		frame_box(win->width - 32, top, win->width - 3, top + button_height - 1);
	}
	if (button_under_mouse >= 0) {
		glColor3fv(hover_colour);
		int top = l.equip_top + button_under_mouse * button_height;
		frame_box(win->width - 32, top, win->width - 3, top + button_height - 1);
	}
	// The unequip-all box under the worn items.
	glColor3fv(equip_colour);
	// inventory_mouseover_handler computes this same rectangle for the tooltip; change both
	// together.
	int box_top = l.equip_top + 4 * l.equip_cell + 10;
	frame_box(l.equip_left, box_top, l.equip_left + l.equip_cell, box_top + 15);
	glColor3fv(preset_colour);
	draw_grid_lines(preset_count, 1, 1, preset_top(win), l.qty_box_width, preset_height);
	// Lines need texturing off and the font needs it on, so it is restored before the caption
	// below.
	glEnable(GL_TEXTURE_2D);
	glColor3fv(equip_colour);
	draw_string_small(l.equip_left + l.equip_cell / 2 - 12 + gx_adjust, box_top + gy_adjust, u(" < "), 1);
}

} // namespace

// For a window 300 high: 295 without help, 310 beside a short help line, 330 under a one-line help
// that reaches x 260 (300 + 10 + 15 + 4 + 1).
int item_description_y(int window_height, const char *help)
{
	if (!help || !*help)
		return window_height - 5;
	if (tooltip_width(help) < item_description_x)
		return window_height + 10;
	int lines = 1;
	for (const char *c = help; *c; c++)
		lines += *c == '\n';
	return window_height + 10 + lines * tooltip_line_height + tooltip_box_margins + 1;
}

namespace
{

// Draws what the last mouse-over left and then clears it. A hover therefore lasts only while
// mouse-over calls keep coming, and whatever else reads this state must be drawn earlier.
void draw_tooltips(const window_record *win)
{
	if (show_help_text && button_under_mouse >= 0) {
		draw_tooltip(button_help(button_under_mouse), 0, win->height + 10);
		draw_tooltip(cm_help_options_str, 0, win->height + 25);
	} else {
		// With the help option off the help counts as absent, so the item's description moves up
		// to the window's bottom instead of leaving a gap.
		const char *help = show_help_text ? window_tooltip : nullptr;
		if (help && *help)
			draw_tooltip(help, 0, win->height + 10);
		if (item_tooltip && *item_tooltip)
			draw_tooltip(item_tooltip, item_description_x, item_description_y(win->height, help));
	}
	if (over_unequip_box)
		draw_tooltip(unwear_all_to_inv_str, 0, preset_top(win) + 30);
	over_unequip_box = false;
	window_tooltip = item_tooltip = nullptr;
	button_under_mouse = -1;
}

int equip_slot_at(int mx, int my)
{
	const inventory_layout &l = items_layout;
	int w = get_mouse_pos_in_grid(mx, my, 2, 4, l.equip_left, l.equip_top, l.equip_cell, l.equip_cell);
	// Turns the 0..7 of the worn grid into the slots 36..43 that item_list uses.
	return w < 0 ? -1 : CARRIED_SLOTS + w;
}

int carried_slot_at(int mx, int my)
{
	return get_mouse_pos_in_grid(mx, my, 6, 6, 0, 0, items_layout.cell, items_layout.cell);
}

void cursor_for_mode(bool carried)
{
	switch (item_action_mode) {
	case 1:
		requested_cursor = CURSOR_LOOK;
		break;
	case 2:
		requested_cursor = CURSOR_USE;
		break;
	case 3:
		requested_cursor = CURSOR_USE_WITEM;
		break;
	default:
		requested_cursor = CURSOR_PICK;
		// The pick-up hint makes sense only over a carried item while nothing follows the mouse.
		if (carried && dragged_slot < 0)
			window_tooltip = pick_item_help_str;
		break;
	}
}

// Entries 0..2 are the ones shared by window title menus and go to the common handler; the item
// entries start after them. These numbers must agree with the lines of cm_items_menu_str and the
// bindings in make_menus.
int items_menu_handler(window_record *win, int widget_id, int mx, int my, int option)
{
	if (option < 3)
		return title_menu_handler(win, widget_id, mx, my, option);
	// Entry 4 is the small layout flag, which compute_inventory_layout reads, so the layout is
	// computed again at the window's present size.
	if (option == 4 && win)
		inventory_resize_handler(win, win->width, win->height);
	else if (option == 11)
		toggle_quickbar_draggable();
	else if (option == 13) {
		char command[] = "#depot";
		// The length leaves out the terminating 0, so 6 characters are sent.
		send_chat_text(command, static_cast<int>(sizeof(command)) - 1);
	}
	return 1;
}

// The entries of the button menus are bound to flags by cm_bind_bool, which leaves nothing to do
// on a choice.
int button_menu_handler(window_record *, int, int, int, int)
{
	return 1;
}

void make_menus(window_record *win)
{
	if (win->title_menu_id >= 0) {
		size_t id = static_cast<size_t>(win->title_menu_id);
		cm_add_lines(id, cm_items_menu_str, items_menu_handler);
		cm_bind_bool(id, 4, &items_small_layout, nullptr);
		cm_bind_bool(id, 5, &item_window_on_drop, "item_window_on_drop");
		cm_bind_bool(id, 6, &allow_equipment_swap, nullptr);
		cm_bind_bool(id, 7, &wheel_edits_quantity, nullptr);
		cm_bind_bool(id, 8, &wheel_changes_drag_amount, nullptr);
		cm_bind_bool(id, 10, &quickbar_shown_anywhere, nullptr);
		cm_bind_bool(id, 11, &quickbar_draggable, nullptr);
	}
	button_menus[0] = cm_create(autogetall_str, button_menu_handler);
	cm_bind_bool(button_menus[0], 0, &items_autogetall, nullptr);
	button_menus[2] = cm_create(cm_dropall_menu_str, button_menu_handler);
	for (int i = 0; i < 4; i++)
		cm_bind_bool(button_menus[2], static_cast<size_t>(i), &dropall_keeps[i], nullptr);
	button_menus[4] = cm_create(mix_all_str, button_menu_handler);
	cm_bind_bool(button_menus[4], 0, &items_mix_all, nullptr);
	button_menus[3] = cm_create(itemlistbut_str, button_menu_handler);
	cm_bind_bool(button_menus[3], 0, &item_lists_left_of_inventory, nullptr);
	// From here on attach_button_menus may use the ids in button_menus; until then it returns at
	// once.
	menus_made = true;
}

void attach_button_menus(window_record *win)
{
	if (!menus_made)
		return;
	// This runs on every resize, so the regions at the old button positions are dropped before new
	// ones are attached.
	cm_detach_regions(win->slot);
	const int with_menu[] = {0, 2, 3, 4};
	for (int b : with_menu)
		cm_attach_region(button_menus[b], win->slot, win->width - 32, items_layout.equip_top + b * button_height,
				 29, button_height);
}

} // namespace

// Derives the cell size from the width, fits the height to the cells, and then places the worn
// items and presets. A 309 x 300 body in the normal layout on a large screen gives cells of 33, a
// height range of 223..338, preset boxes of 51, equip_left 198 + 15 / 2 - 1 = 204 and a one-line
// load.
void compute_inventory_layout(int *width, int *height, int screen_w, int screen_h, int small)
{
	inventory_layout &l = items_layout;
	int w = *width, h = *height;
	if (w > screen_w - 100)
		w = screen_w - 100;
	// The small layout shares the width among eight equal cells, six carried and two worn. The
	// normal one keeps the worn cells at 33 pixels, and its 110 covers two of them, the button
	// column and the gaps.
	l.cell = small ? (w - 40) / 8 : (w - 110) / 6;
	if (h < 6 * l.cell + 25)
		h = 6 * l.cell + 25;
	if (h > 6 * l.cell + 140)
		h = 6 * l.cell + 140;
	// Too high for the screen: here the height decides the cell, and the width is worked back from
	// it by the inverse of the formula above. On a screen 400 high, h = 390, the cell is 365 / 6 =
	// 60 and the normal width 470; the grid and presets need 385, which fits.
	if (h >= screen_h - 9) {
		h = screen_h - 10;
		l.cell = (screen_h - 35) / 6;
		w = small ? 8 * l.cell + 40 : 6 * l.cell + 110;
	}
	// Above 329 pixels the preset row leaves at least 20 free at the right edge: a width of 330
	// gives six boxes of 51.
	l.qty_box_width = w > 329 ? (w - 20) / 6 : w / 6;
	if (small) {
		l.equip_cell = l.cell;
		l.equip_top = l.cell;
		l.equip_left = 6 * l.cell + (w - 8 * l.cell - 30) / 2 - 1;
		l.load_one_line = 1;
	} else {
		l.equip_cell = 33;
		l.equip_top = l.cell;
		l.equip_left = 6 * l.cell + (w - 6 * l.cell - 96) / 2 - 1;
		// The two-line load starts at 6 * cell - 30, and the unequip-all box above it ends at cell
		// + 157. A cell of 38 gives 198 against 195, which clears it; 37 would give 192 against
		// 194, an overlap.
		l.load_one_line = l.cell < 38;
	}
	*width = w;
	*height = h;
}

// The computed size is written straight into the window record, since the size asked for may not
// suit whole cells or the screen.
int inventory_resize_handler(window_record *win, int width, int height)
{
	int w = width, h = height;
	compute_inventory_layout(&w, &h, window_width, window_height, items_small_layout);
	if (w != win->width || h != win->height) {
		win->width = w;
		win->height = h;
	}
	// A serial of -1 marks the wrapped copy as stale, so the next line wraps it again even when
	// the width is the same.
	wrapped.serial = -1;
	rewrap_message(w);
	attach_button_menus(win);
	return 0;
}

// Lays the window out again on every show, as the screen size or layout flag may have changed
// meanwhile, and brings current_quantity in line with the selected preset. Creation calls it
// directly too.
int inventory_show_handler(window_record *win)
{
	inventory_resize_handler(win, win->width, win->height);
	current_quantity = item_quantities.preset[item_quantities.selected].value;
	wrapped.serial = -1;
	return 1;
}

int inventory_display_handler(window_record *win)
{
	glEnable(GL_TEXTURE_2D);
	draw_buttons(win);
	draw_presets(win);
	draw_items();
	glColor3fv(equip_colour);
	draw_load(win);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_message(win);
	draw_lines(win);
	// Must stay after draw_lines: it clears button_under_mouse, which the frames there depend on.
	draw_tooltips(win);
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

// Records what lies under the mouse for the next drawing, trying the buttons, the carried grid,
// the worn grid and then the areas below and beside them. Returns 1 only over a slot that holds an
// item, where it has also chosen the cursor.
int inventory_mouseover_handler(window_record *win, int mx, int my)
{
	slot_under_mouse = -1;
	int b = button_at(win, mx, my);
	if (b >= 0) {
		button_under_mouse = b;
		return 0;
	}
	int s = carried_slot_at(mx, my);
	int w = s < 0 ? equip_slot_at(mx, my) : -1;
	if (w >= 0)
		window_tooltip = equip_here_str;
	int slot = s >= 0 ? s : w;
	if (s >= 0)
		slot_under_mouse = s;
	if (slot >= 0 && item_list[slot].quantity > 0) {
		item_tooltip = item_description_tooltip(item_list[slot].uid, item_list[slot].image_id);
		cursor_for_mode(s >= 0);
		return 1;
	}
	// An empty slot ends the search here; a worn one keeps the hint set above.
	if (slot >= 0)
		return 0;
	if (show_help_text) {
		if (my >= preset_top(win) && my < preset_top(win) + preset_height)
			window_tooltip = edit_quantity_str;
		else if (inventory_text[0] && my > grid_bottom() && my < preset_top(win))
			window_tooltip = disable_double_click ? click_clear_str : double_click_clear_str;
	}
	const inventory_layout &l = items_layout;
	int box_top = l.equip_top + 4 * l.equip_cell + 10;
	if (mx >= l.equip_left && mx <= l.equip_left + l.equip_cell && my >= box_top && my <= box_top + 15)
		over_unequip_box = true;
	return 0;
}

// Edits the preset box chosen for typing. 1 means the key was used; with no box open, or for a key
// that is no digit or editing key, the result is 0.
int inventory_keypress_handler(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	if (quantity_being_edited < 0)
		return 0;
	quantity_preset &p = item_quantities.preset[quantity_being_edited];
	uint32_t sym = key & 0xffff;
	if (sym == SDLK_DELETE) {
		reset_quantity(quantity_being_edited);
		quantity_being_edited = -1;
		return 1;
	}
	if (sym == SDLK_BACKSPACE) {
		if (p.length > 0)
			p.text[--p.length] = 0;
	} else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
		// An emptied box has value 0, which is no usable amount, so Enter puts the default back. p
		// is a reference, so the value read below is already the default.
		if (p.value == 0)
			reset_quantity(quantity_being_edited);
		item_quantities.selected = quantity_being_edited;
		current_quantity = p.value;
		quantity_being_edited = -1;
		return 1;
	} else if (unicode >= '0' && unicode <= '9') {
		// Typing stops at five digits, 99999 at most; a further digit is swallowed, not passed on.
		if (p.length > 4)
			return 1;
		p.text[p.length++] = static_cast<char>(unicode);
		p.text[p.length] = 0;
	} else {
		return 0;
	}
	// The value follows the text at every key, and an empty text gives 0. This function copies it
	// to current_quantity only on Enter.
	p.value = atoi(p.text);
	return 1;
}

// Steps the selected preset up or down and makes the result the current amount. The step grows
// with the number of digits, and a dragged stack limits the value to its amount.
void change_quantity_by_wheel(uint32_t flags)
{
	quantity_preset &p = item_quantities.preset[item_quantities.selected];
	int step = 1;
	// One more factor of ten for each digit beyond the second: 250 moves by 10, by 100 with Shift,
	// and by 1 with Ctrl.
	for (int d = 3; d <= p.length; d++)
		step *= 10;
	bool ctrl = (flags & KEY_MOD_CTRL) != 0, shift = (flags & KEY_MOD_SHIFT) != 0;
	if (ctrl && shift)
		step = 1;
	else if (ctrl)
		step /= 10;
	else if (shift)
		step *= 10;
	int value = p.value;
	if (flags & QV_MOUSE_WHEEL_UP) {
		value += step;
		if (dragged_slot >= 0 && value > drag_amount)
			value = drag_amount;
		if (value > 100000)
			value = 100000;
	} else {
		// Limited before the step is taken, so that the first notch down already shows: preset 100
		// with 30 dragged becomes 30 and then 20.
		if (dragged_slot >= 0 && value > drag_amount)
			value = drag_amount;
		// Going down stops at 1. The step is found anew at each notch, so 100 goes to 90 and then
		// to 89.
		value = value > step ? value - step : 1;
	}
	// Value, text and length must change together: the boxes are drawn from the text and its
	// length, and typing continues from them.
	p.value = value;
	safe_snprintf(p.text, sizeof(p.text), "%i", value);
	p.length = static_cast<int>(strlen(p.text));
	current_quantity = value;
}

void display_inventory_window()
{
	if (items_win < 0) {
		int parent = windows_on_top ? -1 : game_window_id;
		// The place the settings file kept, else the first place.
		const bin_cfg &saved = saved_bin_cfg;
		// A saved position of 0, 0 counts as none saved; one positive coordinate is enough to use
		// both.
		int x = saved.items.x > 0 || saved.items.y > 0 ? saved.items.x : 100;
		int y = saved.items.x > 0 || saved.items.y > 0 ? saved.items.y : 20;
		// A saved size below the minimum is replaced, the width by the minimum and the height by
		// the roomier first height.
		int w = saved.items_width >= min_width ? saved.items_width : min_width;
		int h = saved.items_height >= min_height ? saved.items_height : first_height;
		items_win = create_window(w_inv_str, parent, 0, x, y, w, h, window_flags);
		// The id stays negative on failure, so the next call tries to create the window again.
		if (items_win < 0)
			return;
		set_window_handler(items_win, QVW_ON_DISPLAY, inventory_display_handler);
		set_window_handler(items_win, QVW_ON_CLICK, click_items_handler);
		set_window_handler(items_win, QVW_ON_MOUSEOVER, inventory_mouseover_handler);
		set_window_handler(items_win, QVW_ON_KEY, inventory_keypress_handler);
		set_window_handler(items_win, QVW_ON_RESIZE, inventory_resize_handler);
		set_window_handler(items_win, QVW_ON_SHOW, inventory_show_handler);
		set_window_min_size(items_win, min_width, min_height);
		window_record *win = get_window_record(items_win);
		make_menus(win);
		// Has to follow make_menus, because the layout it runs attaches the button menus and skips
		// that while they do not exist.
		inventory_show_handler(win);
	} else {
		show_window(items_win);
		select_window(items_win);
	}
}

// Both edges of a cell count as inside and the search goes upwards, which settles shared borders:
// with 33-pixel cells from 0, x 33 is column 0 and x 34 column 1.
int get_mouse_pos_in_grid(int x, int y, int columns, int rows, int left, int top, int width, int height)
{
	for (int r = 0; r < rows; r++) {
		if (y < top + r * height || y > top + (r + 1) * height)
			continue;
		for (int c = 0; c < columns; c++)
			if (x >= left + c * width && x <= left + (c + 1) * width)
				return r * columns + c;
	}
	return -1;
}

void draw_grid_lines(int columns, int rows, int left, int top, int width, int height)
{
	glBegin(GL_LINES);
	for (int r = 0; r <= rows; r++) {
		glVertex2i(left, top + r * height);
		glVertex2i(left + columns * width, top + r * height);
	}
	for (int c = 0; c <= columns; c++) {
		glVertex2i(left + c * width, top);
		glVertex2i(left + c * width, top + rows * height);
	}
	glEnd();
}

// Cell 7 is column 2 of row 1, so its corner lies at 100.5 and 50.5 of the sheet's 256 pixels.
void item_cell_uv(int cell, float *u_left, float *v_top, float *span)
{
	*u_left = (cell % 5) * cell_span + cell_inset;
	*v_top = (cell / 5) * cell_span + cell_inset;
	*span = cell_span;
}

// Draws in the current colour, so callers set white first. Image 57 is cell 7 of sheet 3. An id
// outside 0..1999 or a sheet without a texture draws nothing.
void draw_item_image(int image_id, int x, int y, int size)
{
	if (image_id < 0 || image_id >= ITEM_IMAGE_LIMIT)
		return;
	int sheet = image_id / 25 + 1;
	if (sheet > item_sheets || !items_text[sheet])
		return;
	float s, t, span;
	item_cell_uv(image_id % 25, &s, &t, &span);
	glEnable(GL_TEXTURE_2D);
	bind_texture(items_text[sheet]);
	glBegin(GL_QUADS);
	emit_textured_quad(s, t, s + span, t + span, x, y, x + size - 1, y + size - 1);
	glEnd();
}

void draw_unavailable_overlay(int x, int y, int size)
{
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	// Multiplies what is already on the screen by the colour below: a grey of 200 becomes 80, 40,
	// 40, so the picture stays visible but dark and reddish.
	glBlendFunc(GL_ZERO, GL_SRC_COLOR);
	glColor3f(0.4f, 0.2f, 0.2f);
	glBegin(GL_QUADS);
	glVertex2i(x, y);
	glVertex2i(x + size, y);
	glVertex2i(x + size, y + size);
	glVertex2i(x, y + size);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	// Back to white, or the next picture would be tinted.
	glColor3f(1.0f, 1.0f, 1.0f);
}

// The clear part grows clockwise from 12 o'clock as f falls. The first point is where the moving
// edge meets the border, followed by the corners still shaded and 12 o'clock again. At f = 1 that
// is the whole square, at 0.75 the first point is the middle of the right side, at 0.5 the middle
// of the bottom. At most 6 points are written, so xy needs room for 12 floats.
int cooldown_fan_points(float f, float left, float top, float right, float bottom, float *xy)
{
	const float two_pi = 2.0f * static_cast<float>(M_PI);
	float cx = (left + right) / 2.0f;
	int n = 0;
	auto add = [&](float x, float y) {
		xy[2 * n] = x;
		xy[2 * n + 1] = y;
		n++;
	};
	// The branches change at the corners, the odd eighths of a turn. Here the tangent runs from 0
	// at the top centre to 1 at the top-right corner.
	if (f >= 0.875f) {
		float t = tanf((1.0f - f) * two_pi);
		add(right * t + cx * (1.0f - t), top);
		add(right, top);
		add(right, bottom);
		add(left, bottom);
	} else if (f >= 0.625f) {
		// Along a full side the angle is measured from the side's middle, so the tangent runs from
		// -1 to 1 and is brought to 0..1 to blend between the two corners.
		float t = tanf((0.75f - f) * two_pi) / 2.0f + 0.5f;
		add(right, bottom * t + top * (1.0f - t));
		add(right, bottom);
		add(left, bottom);
	} else if (f >= 0.375f) {
		float t = tanf((0.5f - f) * two_pi) / 2.0f + 0.5f;
		add(left * t + right * (1.0f - t), bottom);
		add(left, bottom);
	} else if (f >= 0.125f) {
		float t = tanf((0.25f - f) * two_pi) / 2.0f + 0.5f;
		add(left, top * t + bottom * (1.0f - t));
	} else {
		// The last eighth: a wedge between the point and 12 o'clock (the
		// top-left corner would shade the whole eighth).
		float t = tanf(f * two_pi);
		add(left * t + cx * (1.0f - t), top);
		add(cx, top);
		return n;
	}
	add(left, top);
	add(cx, top);
	return n;
}

void draw_cooldown_overlay(float f, int left, int top, int right, int bottom)
{
	// A remaining time longer than the stated length would give f above 1 and put the first point
	// on the wrong side of 12 o'clock.
	if (f > 1.0f)
		f = 1.0f;
	// A pulse in the wedge's colour that quickens towards the end: the fourth power gives fewer
	// than 2 of its 30 swings to the first half of the cooldown and the rest to the second.
	float p = f < 1.0f ? sinf(60.0f * static_cast<float>(M_PI) * powf(1.0f - f, 4.0f)) : 0.0f;
	float xy[16];
	int n = cooldown_fan_points(f, left, top, right, bottom, xy);
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.14f - p / 20.0f, 0.35f - p / 20.0f, 0.82f + p / 8.0f, 0.5f + p / 15.0f);
	glBegin(GL_TRIANGLE_FAN);
	glVertex2f((left + right) / 2.0f, (top + bottom) / 2.0f);
	for (int i = 0; i < n; i++)
		glVertex2f(xy[2 * i], xy[2 * i + 1]);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_item_cooldown(const item &record, uint32_t now, int left, int top, int right, int bottom)
{
	// An end of 0 means no cooldown and also stops here. Past this test the unsigned difference
	// below cannot wrap.
	if (now >= record.cooldown_end || record.cooldown_length <= 0)
		return;
	// With an end of 5000, a length of 2000 and now 3500, f is 0.75 and the top-right quarter is
	// clear.
	float f = static_cast<float>(record.cooldown_end - now) / record.cooldown_length;
	draw_cooldown_overlay(f, left, top, right, bottom);
}

namespace
{

// The amount below a dragged item: at most the selected preset's value.
void draw_drag_amount(int amount)
{
	int preset = item_quantities.preset[item_quantities.selected].value;
	if (preset < amount)
		amount = preset;
	char text[16];
	safe_snprintf(text, sizeof(text), "%i", amount);
	draw_string_small_shadowed(mouse_x - 25, mouse_y + 10, u(text), 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace

void draw_dragged_item(int index, int from_storage, int small)
{
	// Only one thing follows the mouse, so drawing an item here drops a drag from the quick bar.
	quickbar_dragged_slot = -1;
	if (from_storage) {
		// Tested at every drawing, since the record can be emptied or the list shortened while the
		// drag goes on.
		if (index < 0 || index >= storage_item_count || storage_items[index].quantity <= 0) {
			storage_dragged_item = -1;
			return;
		}
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(storage_items[index].image_id, mouse_x - 25, mouse_y - 25, 51);
		draw_drag_amount(storage_items[index].quantity);
		return;
	}
	if (index < 0 || index >= INVENTORY_SLOTS || item_list[index].quantity <= 0) {
		// The small picture belongs to the first item of a use-with, the large one to a normal
		// drag, so each clears its own variable.
		if (small)
			use_with_first_slot = -1;
		else
			dragged_slot = -1;
		return;
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	if (small) {
		draw_item_image(item_list[index].image_id, mouse_x - 16, mouse_y - 16, 33);
		return;
	}
	draw_item_image(item_list[index].image_id, mouse_x - 25, mouse_y - 25, 51);
	draw_drag_amount(drag_amount);
}

// "Mix one" becomes "Mix", a newline and "one"; a text of 3 characters or fewer gets no newline. A
// null text gives an empty label, and the result is cut to size and ends with 0.
void split_button_label(const char *text, char *out, int size)
{
	if (!out || size <= 0)
		return;
	int n = 0;
	const char *p = text ? text : "";
	for (int i = 0; i < 3 && *p && n < size - 1; i++)
		out[n++] = *p++;
	if (*p && n < size - 1)
		out[n++] = '\n';
	while (*p == ' ')
		p++;
	for (int i = 0; i < 3 && *p && n < size - 1; i++)
		out[n++] = *p++;
	out[n] = 0;
}

int rewrap_inventory_text(wrapped_inventory_text *copy, int width)
{
	// Cheap to call at every drawing: the text is wrapped again only when the message or the width
	// differs from the last time.
	if (copy->serial == inventory_text_serial && copy->width == width)
		return copy->lines;
	// Wrapping puts line breaks into the text, so each window works on its own copy and leaves the
	// shared message as it is.
	safe_strncpy(copy->text, inventory_text, sizeof(copy->text));
	float longest = 0;
	copy->lines = reset_soft_breaks(copy->text, static_cast<int>(strlen(copy->text)),
					static_cast<int>(sizeof(copy->text)), SMALL_FONT_X_LEN / DEFAULT_FONT_X_LEN, width,
					nullptr, &longest);
	copy->serial = inventory_text_serial;
	copy->width = width;
	return copy->lines;
}
