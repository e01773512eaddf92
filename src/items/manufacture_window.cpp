// The manufacture window: the ingredients carried (12 x 3 cells), the six
// mix slots under them, the message line, the "Clear", ">" and ">>"
// buttons, the save button "+" and the toggle of the remembered recipes,
// listed in a child window below (20 rows of six items, scrolled, its
// height snapped to whole rows).
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "client/bin_cfg.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "platform/clock.h"
#include "render/font.h"
#include "sound/sound.h"

// Whole run.
int recipe_win = -1;
int recipes_shown = 0;
int selected_recipe = -1;
int invert_recipe_wheel = 0;
int unlimited_mix_quantities = 0;
int load_recipe_on_wheel = 0;
int recipe_list_menu_enabled = 0;

namespace
{

const int width = 416, height = 198;
const int default_x = 10, default_y = 20;
const int cell = 33;
const int list_width = 220, list_height = 198, list_min_height = 66;
const int list_length = RECIPE_SLOTS * cell;
const uint32_t clear_button = 100, mix_button = 101, mix_all_button = 102;
const float line_colour[3] = {0.77f, 0.57f, 0.39f};
const uint32_t list_double_click_ms = 399;

size_t recipe_menu = static_cast<size_t>(-1);
int recipe_under_mouse = -1;
int mix_slot_under_mouse = -1;
uint32_t list_click_time = 0;
int list_click_row = -1;
uint32_t clear_click_time = 0;
uint32_t message_click_time = 0;
bool list_resizing = false;
const char *help_text = nullptr;
int help_x = 0, help_y = 0;
const char *description = nullptr;
wrapped_inventory_text wrapped;

const unsigned char *u(const char *s)
{
	return reinterpret_cast<const unsigned char *>(s);
}

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

void help(const char *text, int x, int y)
{
	help_text = text;
	help_x = x;
	help_y = y;
}

int text_width(const char *text)
{
	return 8 * static_cast<int>(strlen(text));
}

item &mix_slot(int i)
{
	return manufacture_list[MIX_FIRST + i];
}

// What the inventory holds at a position.
int carried_at(int pos)
{
	for (int s = 0; s < CARRIED_SLOTS; s++)
		if (item_list[s].pos == pos && item_list[s].quantity > 0)
			return item_list[s].quantity;
	return 0;
}

int ingredient_at_pos(int pos)
{
	for (int e = 0; e < INGREDIENT_SLOTS; e++)
		if (manufacture_list[e].quantity >= 0 && manufacture_list[e].pos == pos)
			return e;
	return -1;
}

void lose(item &entry, int c)
{
	entry.quantity = entry.quantity > c ? entry.quantity - c : 0;
}

void after_mix_edit(int slot)
{
	const item &m = mix_slot(slot);
	mix_slot_available[slot] = carried_at(m.pos) >= m.quantity;
	set_mix_name(nullptr);
	play("Button Click");
}

void draw_quantity(int quantity, int x, int y, float r, float g, float b)
{
	char text[16];
	safe_snprintf(text, sizeof(text), "%i", quantity);
	draw_string_small_shadowed(x, y, u(text), 1, r, g, b, 0.0f, 0.0f, 0.0f);
}

void draw_ingredients()
{
	for (int n = INGREDIENT_SLOTS - 1; n >= 0; n--) {
		const item &e = manufacture_list[n];
		if (e.quantity < 0)
			continue;
		int x = (n % 12) * cell + 1, y = (n / 12) * cell;
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(e.image_id, x, y, cell);
		if (e.quantity == 0) {
			glDisable(GL_TEXTURE_2D);
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			glColor4f(0.8f, 0.0f, 0.0f, 0.4f);
			glBegin(GL_QUADS);
			glVertex2i(x, y);
			glVertex2i(x + cell - 1, y);
			glVertex2i(x + cell - 1, y + cell - 1);
			glVertex2i(x, y + cell - 1);
			glEnd();
			glDisable(GL_BLEND);
			glEnable(GL_TEXTURE_2D);
		}
		draw_quantity(e.quantity, x, y + (n & 1 ? 17 : 7), 1.0f, 1.0f, 1.0f);
	}
}

void draw_mix(const window_record *win)
{
	int h = win->height;
	for (int i = 0; i < MIX_SLOTS; i++) {
		const item &m = mix_slot(i);
		if (m.quantity <= 0)
			continue;
		int x = 3 + cell * i, y = h - 37;
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(m.image_id, x, y, cell);
		if (mix_slot_available[i])
			draw_quantity(m.quantity, x, y + 17, 1.0f, 1.0f, 1.0f);
		else
			draw_quantity(m.quantity, x, y + 17, 0.8f, 0.0f, 0.0f);
	}
	glDisable(GL_TEXTURE_2D);
	glColor3fv(line_colour);
	draw_grid_lines(MIX_SLOTS, 1, 2, h - 37, cell, cell);
	glEnable(GL_TEXTURE_2D);
}

void draw_message(const window_record *win)
{
	int lines = 0;
	if (inventory_text[0]) {
		lines = rewrap_inventory_text(&wrapped, win->width - 8);
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_string_small(4, win->height - 88, u(wrapped.text), 4);
	}
	if (lines <= 3 && mix_name) {
		glColor3f(0.8f, 0.8f, 0.8f);
		draw_string_small(4, win->height - 52, u(mix_name), 1);
	}
}

void draw_controls(const window_record *win)
{
	int h = win->height;
	glDisable(GL_TEXTURE_2D);
	glColor3fv(line_colour);
	draw_grid_lines(12, 3, 0, 0, cell, cell);
	glBegin(GL_TRIANGLES);
	if (recipes_shown) {
		glVertex2i(209, h - 14);
		glVertex2i(205, h - 4);
		glVertex2i(213, h - 4);
	} else {
		glVertex2i(209, h - 4);
		glVertex2i(205, h - 14);
		glVertex2i(213, h - 14);
	}
	glEnd();
	glEnable(GL_TEXTURE_2D);
	draw_string_zoomed(203, h - 39, u("+"), 1, 1.0f);
}

int list_scroll()
{
	int pos = recipe_win >= 0 ? get_window_scroll_pos(recipe_win) : 0;
	return pos < 0 ? 0 : pos;
}

int list_height_now()
{
	const window_record *list = get_window_record(recipe_win);
	return list ? list->height : list_height;
}

void draw_recipe_names(const window_record *win)
{
	if (!recipes_shown)
		return;
	int scroll = list_scroll(), h = win->height;
	if (selected_recipe >= 0 && recipe_names[selected_recipe] && selected_recipe * cell >= scroll)
		draw_tooltip(recipe_names[selected_recipe], 228, selected_recipe * cell - scroll + h + 9);
	if (recipe_under_mouse >= 0 && recipe_under_mouse < RECIPE_SLOTS && recipe_under_mouse != selected_recipe &&
	    recipe_names[recipe_under_mouse])
		draw_coloured_tooltip(recipe_names[recipe_under_mouse], 228, recipe_under_mouse * cell - scroll + h + 9,
				      1.0f, 1.0f, 1.0f);
	if (show_help_text && recipe_under_mouse >= 0)
		draw_tooltip(recipe_select_str, 0, h + list_height_now() + 10);
}

int manufacture_display_handler(window_record *win)
{
	window_record *list = get_window_record(recipe_win);
	if (list) {
		static int main_fill = win->solid_fill, list_fill = list->solid_fill;
		if (win->solid_fill != main_fill)
			list->solid_fill = win->solid_fill;
		else if (list->solid_fill != list_fill)
			win->solid_fill = list->solid_fill;
		main_fill = list_fill = win->solid_fill;
	}
	draw_ingredients();
	draw_mix(win);
	draw_message(win);
	draw_controls(win);
	draw_recipe_names(win);
	if (description)
		draw_tooltip(description, 0, win->height + 30);
	if (help_text)
		draw_tooltip(help_text, help_x, help_y);
	help_text = description = nullptr;
	return 1;
}

// The items of a recipe row at y.
void draw_recipe_row(int row, bool selected)
{
	int y = row * cell;
	const recipe &r = recipes[row];
	if (recipe_makeable[row] != -1) {
		for (int i = 0; i < MIX_SLOTS; i++) {
			const item &it = r.items[i];
			if (it.quantity <= 0)
				continue;
			int x = 1 + cell * i;
			glColor3f(1.0f, 1.0f, 1.0f);
			draw_item_image(it.image_id, x, y, cell);
			draw_quantity(it.quantity, x, y + 17, 1.0f, 1.0f, 1.0f);
			if (recipe_makeable[row] == 0)
				draw_unavailable_overlay(x, y, cell);
		}
	}
	glDisable(GL_TEXTURE_2D);
	if (selected)
		glColor3f(1.0f, 0.0f, 0.0f);
	else
		glColor3fv(line_colour);
	draw_grid_lines(MIX_SLOTS, 1, 0, y, cell, cell);
	glEnable(GL_TEXTURE_2D);
}

int recipe_display_handler(window_record *)
{
	for (int row = 0; row < RECIPE_SLOTS; row++)
		draw_recipe_row(row, false);
	if (selected_recipe >= 0 && selected_recipe < RECIPE_SLOTS)
		draw_recipe_row(selected_recipe, true);
	recipe_under_mouse = -1;
	return 1;
}

int recipe_resize_handler(window_record *win, int w, int h)
{
	(void)w;
	if (h > list_length)
		h = list_length;
	if (win->width != list_width || win->height != h) {
		win->width = list_width;
		win->height = h;
	}
	set_window_scroll_len(win->slot, list_length - h);
	list_resizing = true;
	return 0;
}

// Called every frame: a resize that has ended is snapped to whole rows.
void snap_list_after_resize(window_record *list)
{
	if (!list_resizing || list->resizing)
		return;
	int snapped = static_cast<int>(list->height / static_cast<float>(cell) + 0.5f) * cell;
	if (snapped < list_min_height)
		snapped = list_min_height;
	resize_window(list->slot, list_width, snapped);
	list_resizing = false;
}

int recipe_pre_display_handler(window_record *win)
{
	snap_list_after_resize(win);
	return 1;
}

// The mouse-over gets the scrolled body y (the click does not).
int recipe_mouseover_handler(window_record *, int mx, int my)
{
	if (mx <= 198)
		recipe_under_mouse = my / cell;
	return 0;
}

void scroll_to_row(int row)
{
	int scroll = list_scroll(), h = list_height_now();
	if (row * cell < scroll)
		set_window_scroll_pos(recipe_win, row * cell);
	else if (row * cell + cell > scroll + h)
		set_window_scroll_pos(recipe_win, row * cell + cell - h);
}

void load_recipe(int row, const char *message)
{
	for (int i = 0; i < MIX_SLOTS; i++)
		mix_slot(i) = recipes[row].items[i];
	set_mix_name(recipe_names[row]);
	set_inventory_text(10, message);
	update_manufacture_availability();
}

// The wheel over the list toggle or an empty mix slot; 0 for other
// events.
int select_recipe_by_wheel(uint32_t flags)
{
	bool up = flags & QV_MOUSE_WHEEL_UP, down = flags & QV_MOUSE_WHEEL_DOWN;
	if (!up && !down)
		return 0;
	if (up)
		selected_recipe = selected_recipe < 0 ? 0 : (selected_recipe > 0 ? selected_recipe - 1 : 0);
	else
		selected_recipe = selected_recipe < RECIPE_SLOTS - 1 ? selected_recipe + 1 : RECIPE_SLOTS - 1;
	scroll_to_row(selected_recipe);
	if (load_recipe_on_wheel)
		load_recipe(selected_recipe, "Recette charg\xe9" "e depuis la liste.");
	play("Button Click");
	return 1;
}

void show_list(int shown)
{
	recipes_shown = shown;
	if (shown)
		show_window(recipe_win);
	else
		hide_window(recipe_win);
}

void store_mix_in(int slot)
{
	for (int i = 0; i < MIX_SLOTS; i++)
		recipes[slot].items[i] = mix_slot(i);
	clear_recipe_name(slot);
	recipe_names_changed = 1;
	if (mix_name)
		set_recipe_name(slot, mix_name);
	recipe_edited();
}

void save_button_clicked()
{
	int slot = selected_recipe;
	if (slot < 0)
		for (int r = 0; r < RECIPE_SLOTS && slot < 0; r++)
			if (recipe_makeable[r] == -1)
				slot = r;
	if (slot < 0) {
		set_inventory_text(7, "Aucun emplacement libre - s\xe9lectionner d'abord l'emplacement \xe0 \xe9"
				      "craser (clic droit)");
		return;
	}
	if (recipes_shown || recipe_makeable[slot] == -1) {
		store_mix_in(slot);
		set_inventory_text(10, "Recette m\xe9moris\xe9" "e dans la liste");
		update_manufacture_availability();
	} else
		set_inventory_text(9, "Valider l'enregistrement \xe0 cet emplacement ou en s\xe9lectionner un autre "
				      "(clic droit)");
	show_list(1);
	play("Button Click");
	save_recipe_names();
}

int amount(uint32_t flags)
{
	return flags & (KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT) ? 10 : 1;
}

int ingredient_click(int n, uint32_t flags)
{
	item &entry = manufacture_list[n];
	if (entry.quantity < 0) {
		mix_slot_under_mouse = -1;
		return 0;
	}
	if (flags & QV_MOUSE_RIGHT) {
		uint8_t m[2] = {LOOK_AT_INVENTORY_ITEM, static_cast<uint8_t>(entry.pos)};
		my_tcp_send(server_socket, m, sizeof(m));
		return 1;
	}
	mix_slot_under_mouse = -1;
	bool up = flags & QV_MOUSE_WHEEL_UP;
	int c = amount(flags), slot = -1;
	for (int i = 0; i < MIX_SLOTS && slot < 0; i++)
		if (mix_slot(i).quantity > 0 && mix_slot(i).pos == entry.pos)
			slot = i;
	if (slot >= 0) {
		item &m = mix_slot(slot);
		if (up) {
			m.quantity = m.quantity > c ? m.quantity - c : 0;
			int left = carried_at(entry.pos) - m.quantity;
			entry.quantity = left > 0 ? left : 0;
		} else if (unlimited_mix_quantities) {
			m.quantity = m.quantity + c < MIX_SLOT_LIMIT ? m.quantity + c : MIX_SLOT_LIMIT;
			lose(entry, c);
		} else {
			int moved = entry.quantity < c ? entry.quantity : c;
			if (m.quantity + moved > MIX_SLOT_LIMIT)
				moved = MIX_SLOT_LIMIT - m.quantity;
			m.quantity += moved;
			entry.quantity -= moved;
		}
	} else {
		if (up)
			return 1;
		for (int i = 0; i < MIX_SLOTS && slot < 0; i++)
			if (mix_slot(i).quantity <= 0)
				slot = i;
		if (slot < 0)
			return 0;
		item &m = mix_slot(slot);
		memset(&m, 0, sizeof(m));
		m.uid = entry.uid;
		m.image_id = entry.image_id;
		m.pos = entry.pos;
		m.quantity = c;
		lose(entry, c);
	}
	after_mix_edit(slot);
	return 1;
}

int mix_click(int i, uint32_t flags)
{
	item &m = mix_slot(i);
	bool wheel = flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN);
	if (m.quantity <= 0) {
		if (recipes_loaded && i != mix_slot_under_mouse && wheel) {
			mix_slot_under_mouse = -1;
			select_recipe_by_wheel(flags);
		}
		return 0;
	}
	if (flags & QV_MOUSE_RIGHT) {
		if (m.pos < 0)
			set_inventory_text(9, "Objet non disponible");
		else {
			uint8_t msg[2] = {LOOK_AT_INVENTORY_ITEM, static_cast<uint8_t>(m.pos)};
			my_tcp_send(server_socket, msg, sizeof(msg));
		}
		return 1;
	}
	mix_slot_under_mouse = i;
	int c = amount(flags);
	bool down = flags & QV_MOUSE_WHEEL_DOWN, up = flags & QV_MOUSE_WHEEL_UP;
	bool adding = invert_recipe_wheel ? up : down;
	int e = ingredient_at_pos(m.pos);
	if (e < 0) {
		m.quantity = m.quantity > c ? m.quantity - c : 0;
		mix_slot_available[i] = 0;
		set_mix_name(nullptr);
		play("Button Click");
		return 1;
	}
	item &entry = manufacture_list[e];
	if (adding) {
		m.quantity = m.quantity + c < MIX_SLOT_LIMIT ? m.quantity + c : MIX_SLOT_LIMIT;
		lose(entry, c);
	} else {
		m.quantity = m.quantity > c ? m.quantity - c : 0;
		int left = carried_at(m.pos) - m.quantity;
		entry.quantity = left > 0 ? left : 0;
	}
	after_mix_edit(i);
	return 1;
}

int manufacture_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	int h = win->height;
	bool wheel = flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN);
	int n = get_mouse_pos_in_grid(mx, my, 12, 3, 0, 0, cell, cell);
	if (n >= 0)
		return ingredient_click(n, flags);
	int i = get_mouse_pos_in_grid(mx, my, MIX_SLOTS, 1, 5, h - 37, cell, cell);
	if (i >= 0)
		return mix_click(i, flags);
	if (recipes_loaded && mx > 200) {
		if (mx <= 217 && my >= h - 13 && my < h - 4) {
			if (wheel)
				select_recipe_by_wheel(flags);
			else {
				show_list(!recipes_shown);
				play("Button Click");
			}
			return 1;
		}
		if (mx > 203 && mx <= 214 && my > h - 37 && my <= h - 23 && (flags & QV_MOUSE_LEFT) && !wheel) {
			save_button_clicked();
			return 1;
		}
	}
	if (my >= h - 84 && my < h - 37 && is_double_click(&message_click_time)) {
		set_inventory_text(0, "");
		return 1;
	}
	return 0;
}

int manufacture_mouseover_handler(window_record *win, int mx, int my)
{
	int h = win->height;
	if (show_help_text && inventory_text[0] && my >= h - 84 && my < h - 37) {
		help(disable_double_click ? click_clear_str : double_click_clear_str, 0, h + 10);
		return 0;
	}
	const item *under = nullptr;
	int n = get_mouse_pos_in_grid(mx, my, 12, 3, 0, 0, cell, cell);
	if (n >= 0 && manufacture_list[n].quantity >= 1) {
		under = &manufacture_list[n];
		if (show_help_text)
			help(manu_add_str, 0, h + 10);
	}
	int i = get_mouse_pos_in_grid(mx, my, MIX_SLOTS, 1, 5, h - 37, cell, cell);
	if (i >= 0 && mix_slot(i).quantity > 0) {
		under = &mix_slot(i);
		if (show_help_text)
			help(manu_remove_str, 0, h + 10);
	}
	if (under) {
		description = item_description_tooltip(under->uid, under->image_id);
		if (action_mode == 1)
			requested_cursor = CURSOR_LOOK;
		return action_mode == 1;
	}
	if (show_help_text && mx > 200) {
		if (mx <= 217 && my >= h - 13 && my < h - 4)
			help(recipe_show_hide_str, win->width - text_width(recipe_show_hide_str), h + 10);
		else if (mx > 203 && mx <= 214 && my > h - 37 && my <= h - 23)
			help(recipe_save_str, win->width - text_width(recipe_save_str), h + 10);
	}
	return 0;
}

int recipe_click_handler(window_record *, int, int my, uint32_t flags)
{
	if (select_recipe_by_wheel(flags))
		return 1;
	int row = (my + list_scroll()) / cell;
	if (row < 0 || row >= RECIPE_SLOTS)
		return 0;
	if (flags & QV_MOUSE_RIGHT) {
		selected_recipe = selected_recipe == row ? -1 : row;
		if (recipe_list_menu_enabled) {
			selected_recipe = row;
			cm_open_menu(recipe_menu, recipe_win, -1);
		}
		play("Button Click");
		return 1;
	}
	if ((flags & QV_MOUSE_LEFT) && recipe_makeable[row] != -1) {
		load_recipe(row, "Recette charg\xe9" "e depuis la liste");
		uint32_t now = qv_get_ticks();
		if (row == list_click_row && now - list_click_time <= list_double_click_ms)
			show_list(0);
		list_click_row = row;
		list_click_time = now;
		play("Button Click");
	}
	return 1;
}

void swap_recipes(int a, int b)
{
	recipe t = recipes[a];
	recipes[a] = recipes[b];
	recipes[b] = t;
	char *name = recipe_names[a];
	recipe_names[a] = recipe_names[b];
	recipe_names[b] = name;
	if (recipe_names[a] || recipe_names[b])
		recipe_names_changed = 1;
	recipe_edited();
}

int recipe_menu_handler(window_record *, int, int, int, int option)
{
	int s = selected_recipe;
	bool needs_selection = option == 0 || option == 2 || option == 3 || option == 6 || option == 7;
	if (needs_selection && (s < 0 || s >= RECIPE_SLOTS))
		return 1;
	switch (option) {
	case 0:
		load_recipe(s, "Recette charg\xe9" "e depuis la liste");
		break;
	case 2:
		store_mix_in(s);
		set_inventory_text(10, "Recette m\xe9moris\xe9" "e dans la liste");
		break;
	case 3:
		for (item &it : recipes[s].items)
			it.quantity = 0;
		clear_recipe_name(s);
		recipe_edited();
		set_inventory_text(10, "Recette supprim\xe9" "e dans la liste");
		break;
	case 4:
		selected_recipe = -1;
		break;
	case 6:
		swap_recipes(s, s > 0 ? s - 1 : RECIPE_SLOTS - 1);
		selected_recipe = s > 0 ? s - 1 : RECIPE_SLOTS - 1;
		break;
	case 7:
		swap_recipes(s, s < RECIPE_SLOTS - 1 ? s + 1 : 0);
		selected_recipe = s < RECIPE_SLOTS - 1 ? s + 1 : 0;
		break;
	default:
		break;
	}
	update_manufacture_availability();
	play("Button Click");
	save_recipe_names();
	return 1;
}

int clear_clicked(widget_record *, int, int, uint32_t)
{
	if (is_double_click(&clear_click_time)) {
		for (int i = 0; i < MIX_SLOTS; i++)
			mix_slot(i).quantity = 0;
		set_mix_name(nullptr);
		update_manufacture_availability();
		set_inventory_text(9, "Ingr\xe9" "dients retir\xe9s");
	} else
		set_inventory_text(8, dc_warning_str);
	mix_slot_under_mouse = -1;
	return 1;
}

int mix_clicked(widget_record *, int, int, uint32_t)
{
	send_manufacture(1, mix_empty_str_str);
	return 1;
}

int mix_all_clicked(widget_record *, int, int, uint32_t)
{
	send_manufacture(255, mix_empty_str_str);
	return 1;
}

int clear_over(widget_record *, int, int)
{
	if (show_help_text) {
		const char *text = disable_double_click ? mixclear_help_str : dc_mixclear_help_str;
		help(text, width - text_width(text), height + 10);
	}
	return 0;
}

int mix_over(widget_record *, int, int)
{
	if (show_help_text)
		help(mix_str, 223, height + 10);
	return 0;
}

int mix_all_over(widget_record *, int, int)
{
	if (show_help_text)
		help(mix_all_str, width - text_width(mix_all_str), height + 10);
	return 0;
}

int manufacture_title_menu_handler(window_record *win, int widget_id, int mx, int my, int option)
{
	if (option < 3)
		return title_menu_handler(win, widget_id, mx, my, option);
	return 1;
}

void add_button(uint32_t id, const char *text, int x, int w, widget_click_handler click,
		widget_mouseover_handler over)
{
	button_add_full(manufacture_win, id, nullptr, x, height - 36, w, 0, 0, 1.0f, line_colour[0], line_colour[1],
			line_colour[2], text);
	widget_set_click_handler(manufacture_win, id, click);
	widget_set_mouseover_handler(manufacture_win, id, over);
}

void create_recipe_list()
{
	recipe_win = create_window("w_recipe", manufacture_win, 0, 2, height - 2, list_width, list_height,
				   QVW_SCROLLBAR | QVW_OPAQUE_OPTION | QVW_ALPHA_BORDER | QVW_DRAW_BORDER |
					   QVW_FILL_BACKGROUND | QVW_SIZABLE | QVW_VISIBLE_AT_START);
	if (recipe_win < 0)
		return;
	set_window_handler(recipe_win, QVW_ON_DISPLAY, recipe_display_handler);
	set_window_handler(recipe_win, QVW_ON_PRE_DISPLAY, recipe_pre_display_handler);
	set_window_handler(recipe_win, QVW_ON_CLICK, recipe_click_handler);
	set_window_handler(recipe_win, QVW_ON_MOUSEOVER, recipe_mouseover_handler);
	set_window_handler(recipe_win, QVW_ON_RESIZE, recipe_resize_handler);
	set_window_min_size(recipe_win, list_width, list_min_height);
	set_window_scroll_pos(recipe_win, 0);
	set_window_scroll_inc(recipe_win, cell);
	set_window_scroll_len(recipe_win, list_length - list_height);
	recipe_menu = cm_create(cm_listrecipe_menu_str, recipe_menu_handler);
	cm_bind_bool(recipe_menu, 9, &recipe_list_menu_enabled, nullptr);
	hide_window(recipe_win);
}

void create_manufacture_window()
{
	int parent = windows_on_top ? -1 : game_window_id;
	const bin_cfg_position &saved = saved_bin_cfg.manufacture;
	bool placed = saved.x > 0 || saved.y > 0;
	manufacture_win = create_window(w_manu_str, parent, 0, placed ? saved.x : default_x,
					placed ? saved.y : default_y, width, height,
					QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
						QVW_MOVABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER |
						QVW_OPAQUE_OPTION);
	if (manufacture_win < 0)
		return;
	set_window_handler(manufacture_win, QVW_ON_DISPLAY, manufacture_display_handler);
	set_window_handler(manufacture_win, QVW_ON_CLICK, manufacture_click_handler);
	set_window_handler(manufacture_win, QVW_ON_MOUSEOVER, manufacture_mouseover_handler);
	add_button(clear_button, clear_str, width - 190, 55, clear_clicked, clear_over);
	add_button(mix_button, ">", width - 125, 50, mix_clicked, mix_over);
	add_button(mix_all_button, ">>", width - 70, 50, mix_all_clicked, mix_all_over);
	window_record *win = get_window_record(manufacture_win);
	if (win && win->title_menu_id >= 0) {
		size_t id = static_cast<size_t>(win->title_menu_id);
		cm_add_lines(id, cm_manufacture_menu_str, manufacture_title_menu_handler);
		cm_bind_bool(id, 4, &invert_recipe_wheel, nullptr);
		cm_bind_bool(id, 5, &unlimited_mix_quantities, nullptr);
		cm_bind_bool(id, 6, &load_recipe_on_wheel, nullptr);
		cm_bind_bool(id, 7, &recipe_list_menu_enabled, nullptr);
	}
	create_recipe_list();
}

} // namespace

void display_manufacture_window()
{
	if (manufacture_win < 0) {
		create_manufacture_window();
		update_manufacture_availability();
		return;
	}
	show_window(manufacture_win);
	if (recipes_shown)
		show_window(recipe_win);
	else
		hide_window(recipe_win);
	select_window(manufacture_win);
}
