/*
 * Turns the server's bag and ground-item messages into 3D objects and a scrolling grid window, and
 * turns clicks on either into requests. bag_list links a bag id to its object, so open_bag can
 * search it backwards from a clicked object to the id it must send. The contents that come back
 * fill ground_item_list, and the window's draw, hover and click handlers index it by slot. A
 * pick-up only sends a request: the slot stays filled until the server removes it, new contents
 * arrive or the window closes. auto_pick_time carries the wish to empty a bag from
 * open_bag_under_player to the reply in get_ground_items.
 */
#include "items/bags.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/md5.h"
#include "base/qvloggingwrapper.h"
#include "client/bin_cfg.h"
#include "client/events.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "items/item_info.h"
#include "items/items.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "world/objects_3d.h"
#include "world/tiles.h"

// Per map.
bag bag_list[BAG_SLOTS];
// Per open bag.
ground_item ground_item_list[GROUND_ITEM_SLOTS];
// Cleared once contents have been listed, whether or not they came in time, so it serves one
// reply.
uint32_t auto_pick_time = 0;
// Whole run.
int bag_win = -1;
int ground_columns = 5;
int ground_rows = 10;

namespace
{

const char bag_object[] = "./3dobjects/bag1.q3d";
// Also the scroll step and the divisor in ground_grid_for_width, so drawing, hit tests and
// scrolling have to share it.
const int cell = 33;
const int min_width = 99;
const int min_height = 132;
// Six cells by ten: five columns of items, one cell left at the right for the button, and ten
// rows, which is exactly 50 slots.
const int default_width = 198;
const int default_height = 330;
const uint32_t window_flags = 0xe737;
const uint32_t auto_pick_window_ms = 1000;
const float line_colour[3] = {0.77f, 0.57f, 0.39f};

// Written by the hover handler alone and read while drawing, so it keeps its last value until the
// next hover call.
int slot_under_mouse = -1;
// Lasts one drawing pass: the hover handler sets it, the pre-display handler shows it and clears
// it.
const char *item_tooltip = nullptr;
bool bags_initialised = false;

void init_bags_once()
{
	// Static storage starts as zeros, and obj_id 0 would read as a bag that owns object 0. The
	// entry points that use bag_list therefore run this first, and the flag keeps later calls from
	// wiping placed bags.
	if (bags_initialised)
		return;
	for (bag &b : bag_list)
		b.obj_id = -1;
	bags_initialised = true;
}

void send(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

void send_pick_up(int pos, int quantity)
{
	uint8_t m[6] = {PICK_UP_ITEM, static_cast<uint8_t>(pos)};
	// The amount goes out lowest byte first: 300 becomes 44, 1, 0, 0.
	uint32_t q = static_cast<uint32_t>(quantity);
	for (int i = 0; i < 4; i++)
		m[2 + i] = static_cast<uint8_t>(q >> (8 * i));
	send(m, sizeof(m));
}

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

int lod()
{
	return poor_man ? 6 : 10;
}

bool on_own_tile(int x, int y)
{
	return own_actor && own_actor->tile_x == x && own_actor->tile_y == y;
}

void hash_place(float tile_x, float tile_y, int id, int map_width, int map_height, unsigned char digest[16])
{
	// %f in the C numeric locale: every client hashes the same text, cut
	// to 39 characters.
	char text[256];
	snprintf(text, sizeof(text), "%f%f%f%f%f", static_cast<double>(tile_x), static_cast<double>(tile_y),
		 static_cast<double>(id), static_cast<double>(map_width), static_cast<double>(map_height));
	// Each number prints with six decimals and so takes at least 8 characters, 40 for the five,
	// which keeps the cut inside the text. For cell 10,20, id 3 and a 384 by 384 map, the 46
	// characters end after the cut as "...384.000000384".
	text[39] = 0;
	md5_context ctx;
	MD5Open(&ctx);
	MD5Digest(&ctx, text, static_cast<uint32_t>(strlen(text)));
	MD5Close(&ctx, digest);
}

// Places a bag's object at its cell; 0 when the cell is off the map.
int place_bag(int x, int y, int bag_id, const char *outside_warning, bool dropped)
{
	if (!get_tile_valid(x, y)) {
		LOG_WARNING("%s", outside_warning);
		return 0;
	}
	// A cell is half a world unit wide and the object stands in its middle: cell 10 lies at 5.25.
	float fx = x * 0.5f + 0.25f, fy = y * 0.5f + 0.25f;
	float z = get_tile_height(static_cast<float>(x), static_cast<float>(y));
	// Only a single bag added by add_bag gets the effect and the sound; the bags of a whole list
	// appear silently.
	if (dropped) {
		if (use_eye_candy)
			ec_create_bag_drop(fx, fy, z, lod());
		if (on_own_tile(x, y))
			add_positional_sound_once(get_particle_sound("./particles/bag_in.part"), x, y);
	}
	// An id outside the table still had its drop effect above, but gets no object and no record.
	if (bag_id < 0 || bag_id >= BAG_SLOTS)
		return 1;
	float tilt = hashed_tilt_angle(static_cast<float>(x), static_cast<float>(y), bag_id, tile_map_size_x,
				       tile_map_size_y);
	float rotation = hashed_rotation_angle(static_cast<float>(x), static_cast<float>(y), bag_id, tile_map_size_x,
					       tile_map_size_y);
	if (get_log_level() > 3)
		LOG_DEBUG("bag <%i> (%f,%f) rot %f tilt %f\n", bag_id, fx, fy, rotation, tilt);
	int obj = add_q3d(bag_object, fx, fy, z, tilt, 0.0f, rotation, 1, 0, 1.0f, 1.0f, 1.0f, 1);
	// The cell is kept beside the object because remove_bag and open_bag_under_player compare it
	// with the player's own cell.
	bag_list[bag_id].x = x;
	bag_list[bag_id].y = y;
	bag_list[bag_id].obj_id = obj;
	return 1;
}

void draw_ground_quantity(int i, int x, int y)
{
	char text[16];
	safe_snprintf(text, sizeof(text), "%i", ground_item_list[i].quantity);
	// Odd slots print their number 10 pixels higher than even ones, so long numbers in
	// neighbouring cells do not run into each other.
	int ty = y + (i % 2 ? 11 : 21);
	const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
	if (i == slot_under_mouse && (ctrl_on || alt_on))
		draw_string_shadowed(x, ty, t, 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
	else
		draw_string_small_shadowed(x, ty, t, 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

int ground_display_handler(window_record *win)
{
	int columns = ground_columns;
	// Going from the last slot down draws a slot's number after the picture to its right, so a
	// number wider than its cell is not covered.
	for (int i = GROUND_ITEM_SLOTS - 1; i >= 0; i--) {
		if (ground_item_list[i].quantity <= 0)
			continue;
		int x = (i % columns) * cell, y = (i / columns) * cell;
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(ground_item_list[i].image_id, x + 1, y, cell);
		draw_ground_quantity(i, x, y);
	}
	glDisable(GL_TEXTURE_2D);
	glColor3fv(line_colour);
	// When columns times rows is more than 50 the last row is drawn only as far as slots exist: 13
	// columns by 4 rows gives three full rows (39) and a row of 11.
	if (ground_columns * ground_rows == GROUND_ITEM_SLOTS) {
		draw_grid_lines(ground_columns, ground_rows, 0, 0, cell, cell);
	} else {
		draw_grid_lines(ground_columns, ground_rows - 1, 0, 0, cell, cell);
		int rest = GROUND_ITEM_SLOTS - ground_columns * (ground_rows - 1);
		if (rest > 0)
			draw_grid_lines(rest, 1, 0, (ground_rows - 1) * cell, cell, cell);
	}
	// The "Get All" button stays in view while the grid scrolls.
	int scroll = get_window_scroll_pos(win->slot);
	int top = scroll + 20;
	glBegin(GL_LINE_LOOP);
	glVertex2i(win->width - 33, top);
	glVertex2i(win->width, top);
	glVertex2i(win->width, top + 33);
	glVertex2i(win->width - 33, top + 33);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	char label[16];
	split_button_label(getall_str, label, sizeof(label));
	draw_string_small(win->width - 28, scroll + 23, reinterpret_cast<const unsigned char *>(label), 2);
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int ground_pre_display_handler(window_record *win)
{
	if (item_tooltip && *item_tooltip)
		draw_tooltip(item_tooltip, 0, win->height + 10);
	item_tooltip = nullptr;
	return 1;
}

int ground_slot_at(int mx, int my)
{
	int i = get_mouse_pos_in_grid(mx, my + 1, ground_columns, ground_rows, 0, 0, cell, cell);
	// The grid can have more cells than there are slots: with 13 by 4, cells 50 and 51 must not
	// index the list.
	return i >= 0 && i < GROUND_ITEM_SLOTS ? i : -1;
}

int ground_mouseover_handler(window_record *, int mx, int my)
{
	slot_under_mouse = ground_slot_at(mx, my);
	if (slot_under_mouse < 0 || ground_item_list[slot_under_mouse].quantity <= 0)
		return 0;
	item_tooltip = item_description_tooltip(-1, ground_item_list[slot_under_mouse].image_id);
	requested_cursor = item_action_mode == 1 ? CURSOR_LOOK : CURSOR_PICK;
	return 1;
}

int ground_resize_handler(window_record *win, int width, int)
{
	// Also called directly by create_ground_window, so the grid and the scroll length fit before
	// the first drawing.
	int scroll_length = 0;
	ground_grid_for_width(width, &ground_columns, &ground_rows, &scroll_length);
	set_window_scroll_len(win->slot, scroll_length);
	return 0;
}

int ground_close_handler(window_record *)
{
	// Emptying the slots here keeps a later pick-up of everything from asking for items of a bag
	// that is no longer shown.
	for (ground_item &g : ground_item_list)
		g.quantity = 0;
	return 1;
}

void create_ground_window()
{
	int parent = windows_on_top ? -1 : game_window_id;
	const bin_cfg_packed_window &saved = saved_bin_cfg.ground_items;
	int w = saved.width, h = saved.height;
	// One bad side replaces both: a saved 150 by 100 is too low and becomes 198 by 330.
	if (w < min_width || w >= window_width || h < min_height || h >= window_height) {
		w = default_width;
		h = default_height;
	}
	// A saved position of 0,0 counts as no position, and the window then opens at 300,20.
	bool placed = saved.x > 0 || saved.y > 0;
	bag_win = create_window(w_bag_str, parent, 0, placed ? saved.x : 300, placed ? saved.y : 20, w, h, window_flags);
	// bag_win stays negative after a failure, so the next display_ground_items_window tries again.
	if (bag_win < 0)
		return;
	set_window_handler(bag_win, QVW_ON_DISPLAY, ground_display_handler);
	set_window_handler(bag_win, QVW_ON_PRE_DISPLAY, ground_pre_display_handler);
	set_window_handler(bag_win, QVW_ON_CLICK, ground_items_click_handler);
	set_window_handler(bag_win, QVW_ON_MOUSEOVER, ground_mouseover_handler);
	set_window_handler(bag_win, QVW_ON_RESIZE, ground_resize_handler);
	set_window_handler(bag_win, QVW_ON_CLOSE, ground_close_handler);
	set_window_min_size(bag_win, min_width, min_height);
	set_window_scroll_inc(bag_win, cell);
	set_window_scroll_yoffset(bag_win, cell);
	ground_resize_handler(get_window_record(bag_win), w, h);
}

} // namespace

float hashed_tilt_angle(float tile_x, float tile_y, int id, int map_width, int map_height)
{
	unsigned char d[16];
	hash_place(tile_x, tile_y, id, map_width, map_height, d);
	// Digest bytes serve as angles in radians. The mean of five cosines lies in -1..1 and is
	// scaled to 30 degrees; other bytes or another order of the hashed values would tilt the bag
	// differently from other clients.
	float sum = cosf(d[3]) + cosf(d[4]) + cosf(d[5]) + cosf(d[6]) + cosf(d[7]);
	return sum / 5.0f * 30.0f;
}

float hashed_rotation_angle(float tile_x, float tile_y, int id, int map_width, int map_height)
{
	unsigned char d[16];
	hash_place(tile_x, tile_y, id, map_width, map_height, d);
	// Dividing five sines by 10 gives -0.5..0.5, hence at most half a turn either way.
	float sum = sinf(d[2]) + sinf(d[3]) + sinf(d[4]) + sinf(d[5]) + sinf(d[6]);
	return sum / 10.0f * 360.0f;
}

void get_ground_items(const uint8_t *payload, int length)
{
	if (!payload || length < 1)
		return;
	// Cleared before the count is checked, so a message with too large a count leaves an empty
	// list, not the previous bag's items.
	for (ground_item &g : ground_item_list)
		g.quantity = 0;
	int count = payload[0];
	if (count > GROUND_ITEM_SLOTS)
		return;
	// Records are 7 bytes: picture (2), quantity (4), slot (1). Both the announced count and the
	// real length limit the loop: a count of 3 in 15 bytes reads two records, as the third would
	// need 22.
	for (int k = 0; k < count && 1 + 7 * (k + 1) <= length; k++) {
		const uint8_t *r = payload + 1 + 7 * k;
		int slot = r[6];
		if (slot >= GROUND_ITEM_SLOTS)
			continue;
		ground_item &g = ground_item_list[slot];
		g.pos = slot;
		g.image_id = r[0] | (r[1] << 8);
		// The top byte is widened to unsigned first, since shifting a value of 128 or more into an
		// int's sign bit is not well defined. A quantity that comes out negative is treated as
		// empty by the tests for > 0.
		g.quantity = static_cast<int>(r[2] | (r[3] << 8) | (r[4] << 16) | (static_cast<uint32_t>(r[5]) << 24));
		g.id = -1;
	}
	// Must follow the filling of the list, which the pick-up walks. Opened at 5000, a reply at
	// 5999 is picked up and one at 6000 is only shown.
	if (auto_pick_time && cur_time - auto_pick_time < auto_pick_window_ms)
		pick_up_all_ground_items();
	auto_pick_time = 0;
	display_ground_items_window();
	if (item_window_on_drop)
		display_inventory_window();
}

void get_new_ground_item(const uint8_t *payload, int length)
{
	if (!payload || length < 7)
		return;
	// One record laid out as in get_ground_items but without a leading count; it changes the slot
	// without opening the window.
	int slot = payload[6];
	if (slot >= GROUND_ITEM_SLOTS)
		return;
	ground_item &g = ground_item_list[slot];
	g.pos = slot;
	g.image_id = payload[0] | (payload[1] << 8);
	g.quantity = static_cast<int>(payload[2] | (payload[3] << 8) | (payload[4] << 16) |
				      (static_cast<uint32_t>(payload[5]) << 24));
	g.id = -1;
}

void remove_item_from_ground(uint8_t slot)
{
	if (slot < GROUND_ITEM_SLOTS)
		ground_item_list[slot].quantity = 0;
}

void add_bag(int x, int y, int bag_id)
{
	init_bags_once();
	// A bag id given again replaces the earlier bag, whose object would
	// otherwise stay in the scene until the map changes.
	if (bag_id >= 0 && bag_id < BAG_SLOTS && bag_list[bag_id].obj_id != -1) {
		destroy_3d_object(static_cast<unsigned int>(bag_list[bag_id].obj_id));
		bag_list[bag_id].obj_id = -1;
	}
	// The earlier object is gone by now even when the new cell is off the map; the id then simply
	// has no bag.
	place_bag(x, y, bag_id, "A bag was placed OUTSIDE the map!\n", true);
}

void get_bags_list(const uint8_t *payload, int length)
{
	init_bags_once();
	if (!payload || length < 1)
		return;
	int count = payload[0];
	if (count > BAG_SLOTS)
		return;
	// Records are 5 bytes: x and y with two bytes each, low byte first, then the id. The id byte
	// can reach 255, hence the check against the table below.
	for (int k = 0; k < count && 1 + 5 * (k + 1) <= length; k++) {
		const uint8_t *r = payload + 1 + 5 * k;
		int x = r[0] | (r[1] << 8), y = r[2] | (r[3] << 8), id = r[4];
		if (!get_tile_valid(x, y)) {
			LOG_WARNING("A bag was located OUTSIDE the map!\n");
			continue;
		}
		if (id >= BAG_SLOTS)
			continue;
		// An id already in use ends the reading, and the records after it are not placed. The list
		// therefore expects a table emptied by reset_bags_list.
		if (bag_list[id].obj_id != -1) {
			LOG_WARNING("Oops, trying to add an existing bag! id=%d\n", id);
			return;
		}
		place_bag(x, y, id, "A bag was located OUTSIDE the map!\n", false);
	}
}

void remove_bag(int bag_id)
{
	init_bags_once();
	if (bag_id < 0 || bag_id >= BAG_SLOTS)
		return;
	bag &b = bag_list[bag_id];
	if (b.obj_id == -1) {
		LOG_WARNING("Oops, double-removal of bag!\n");
		return;
	}
	// Looked up before the object is destroyed, because the pick-up effect needs its position;
	// without an object the effect is left out.
	object3d *obj = b.obj_id < MAX_OBJ_3D ? objects_list[b.obj_id] : nullptr;
	if (use_eye_candy && obj)
		ec_create_bag_pickup(obj->x_pos, obj->y_pos, obj->z_pos, lod());
	if (on_own_tile(b.x, b.y))
		add_positional_sound_once(get_particle_sound("./particles/bag_out.part"), b.x, b.y);
	destroy_3d_object(static_cast<unsigned int>(b.obj_id));
	b.obj_id = -1;
}

void reset_bags_list()
{
	for (bag &b : bag_list)
		b.obj_id = -1;
	bags_initialised = true;
}

void open_bag(int object_id)
{
	init_bags_once();
	for (int i = 0; i < BAG_SLOTS; i++)
		if (bag_list[i].obj_id != -1 && bag_list[i].obj_id == object_id) {
			uint8_t m[2] = {INSPECT_BAG, static_cast<uint8_t>(i)};
			send(m, sizeof(m));
			return;
		}
}

void open_bag_under_player()
{
	init_bags_once();
	if (!own_actor)
		return;
	// The lowest bag id on the player's cell wins; later ones on the same cell are not looked at.
	for (const bag &b : bag_list) {
		if (b.obj_id == -1 || !on_own_tile(b.x, b.y))
			continue;
		if (bag_win >= 0 && get_show_window(bag_win)) {
			pick_up_all_ground_items();
			return;
		}
		// Noted before the request goes out so that the reply can be timed; 0 also cancels an
		// older wish.
		auto_pick_time = items_autogetall ? cur_time : 0;
		open_bag(b.obj_id);
		return;
	}
}

void pick_up_all_ground_items()
{
	for (const ground_item &g : ground_item_list)
		if (g.quantity > 0)
			send_pick_up(g.pos, g.quantity);
}

void ground_grid_for_width(int width, int *columns, int *rows, int *scroll_length)
{
	// One cell of the width is kept free of items. The rest are columns, and the rows are 50
	// divided by them, rounded up: a width of 231 gives 7 cells, 6 columns and 55 / 6 = 9 rows.
	int c = width / cell;
	// Also keeps a width of a single cell from dividing by zero below.
	if (c < 3) {
		*columns = 2;
		*rows = 25;
		*scroll_length = 825;
		return;
	}
	*columns = c - 1;
	*rows = (c + 48) / (c - 1);
	// From 14 cells on the grid stays at 13 columns and 4 rows, however wide the window gets.
	if (*rows <= 4) {
		*columns = 13;
		*rows = 4;
		*scroll_length = 132;
		return;
	}
	*scroll_length = *rows * cell;
}

void display_ground_items_window()
{
	if (bag_win < 0)
		create_ground_window();
	if (bag_win < 0)
		return;
	show_window(bag_win);
	select_window(bag_win);
	set_window_scroll_pos(bag_win, 0);
}

int ground_items_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	if (!(flags & (QV_MOUSE_LEFT | QV_MOUSE_RIGHT)))
		return 0;
	if (flags & QV_MOUSE_RIGHT) {
		// The first right click lets go of the item in hand; only with empty hands does it switch
		// between looking and picking up.
		if (dragged_slot >= 0)
			dragged_slot = -1;
		else
			item_action_mode = item_action_mode == 1 ? 0 : 1;
		return 1;
	}
	// The click comes in the visible body's y, where the button stays; the
	// grid is drawn scrolled.
	if (mx >= win->width - 32 && mx <= win->width && my >= 21 && my <= 52) {
		pick_up_all_ground_items();
		play("Get Item");
		return 1;
	}
	if (my < 0)
		return 1;
	// At a scroll of 66, a click at y 40 means grid y 106, in the fourth row.
	int i = ground_slot_at(mx, my + get_window_scroll_pos(win->slot));
	if (i < 0)
		return 0;
	const ground_item &g = ground_item_list[i];
	if (g.quantity > 0) {
		if (item_action_mode == 1) {
			uint8_t m[2] = {LOOK_AT_GROUND_ITEM, static_cast<uint8_t>(g.pos)};
			send(m, sizeof(m));
			return 1;
		}
		// Without ctrl the chosen quantity is capped by what lies there: 10 chosen with 4 in the
		// slot asks for 4.
		int amount = (flags & KEY_MOD_CTRL) ? g.quantity
							  : (current_quantity < g.quantity ? current_quantity : g.quantity);
		send_pick_up(g.pos, amount);
		play("Get Item");
		return 1;
	}
	// Clicking an empty slot drops from the item in hand. dragged_slot is kept, so further clicks
	// drop more of it.
	if (dragged_slot >= 0) {
		uint8_t m[6] = {DROP_ITEM, static_cast<uint8_t>(item_list[dragged_slot].pos)};
		uint32_t q = static_cast<uint32_t>(current_quantity);
		for (int k = 0; k < 4; k++)
			m[2 + k] = static_cast<uint8_t>(q >> (8 * k));
		send(m, sizeof(m));
		play("Drop Item");
	}
	return 1;
}
