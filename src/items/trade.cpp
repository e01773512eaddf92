// The trade's state from the server's messages and the trade window: the
// player's offer on the left, the partner's on the right, the two accept
// buttons under them, the abort corner top right, the inventory's message
// line at the bottom.
#include "items/trade.h"

#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "character/spells.h"
#include "client/bin_cfg.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade_log.h"
#include "render/font.h"
#include "sound/sound.h"

// Per trade.
trade_item trade_lists[2 * TRADE_SLOTS];
int trade_you_accepted = 0;
int trade_other_accepted = 0;
int trade_storage_available = 0;
char trade_partner_name[TRADE_PARTNER_NAME_CHARS + 1];

// Whole run.
int trade_win = -1;

namespace
{

// Each grid is four cells of 33, so 132 pixels wide: the own one spans 10 to 142 and the partner's
// 175 to 307, leaving 10 pixels at the right edge.
const int width = 317, height = 247;
const int default_x = 10, default_y = 20;
const int cell = 33;
const int own_left = 10, partner_left = 175, grid_top = 30;
const int message_top = 197;
// A uid the server gives some partner items; they are known by 20.
const int16_t partner_uid_seen = 981, partner_uid_kept = 20;
const float line_colour[3] = {0.77f, 0.57f, 0.39f};

int own_under_mouse = -1;
int partner_under_mouse = -1;
bool over_abort = false;
const char *tooltip = nullptr;
uint32_t message_click_time = 0;
wrapped_inventory_text wrapped;

const unsigned char *u(const char *s)
{
	return reinterpret_cast<const unsigned char *>(s);
}

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

void send_bytes(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

// Little-endian. The top byte is cast before its shift because a promoted int would overflow into
// the sign bit from 0x80 up.
uint32_t read_u32(const uint8_t *p)
{
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The server's increments as sent, wrapping as the 32-bit field does
// rather than overflowing.
int add_wrapping(int quantity, uint32_t change)
{
	// A removal passes the negated amount: 10 with a change of 4294967293 (0 minus 3) wraps to 7.
	return static_cast<int>(static_cast<uint32_t>(quantity) + change);
}

// Any non-zero side byte means the partner, so side 1, slot 3 is index 19. The slot comes straight
// from a message; one outside 0 to 15 gives null, which callers must check.
trade_item *side_slot(int side_byte, int slot)
{
	if (slot < 0 || slot >= TRADE_SLOTS)
		return nullptr;
	return &trade_lists[(side_byte ? TRADE_SLOTS : 0) + slot];
}

void draw_centred(const char *text, int centre, int y)
{
	draw_string_small(centre - static_cast<int>(strlen(text)) * 4, y, u(text), 1);
}

void accept_colour(int step)
{
	if (step <= 0)
		glColor3f(1.0f, 0.0f, 0.0f);
	else if (step == 1)
		glColor3f(1.0f, 1.0f, 0.0f);
	else
		glColor3f(0.0f, 1.0f, 0.0f);
}

void draw_side(int side, int left)
{
	char text[16];
	// Backwards, so that a long quantity running into the cell on its right is drawn after that
	// cell's picture and stays visible.
	for (int s = TRADE_SLOTS - 1; s >= 0; s--) {
		const trade_item &t = trade_lists[side * TRADE_SLOTS + s];
		if (t.quantity <= 0)
			continue;
		int x = left + (s % 4) * cell + 1, y = grid_top + (s / 4) * cell;
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(t.image_id, x, y, cell);
		safe_snprintf(text, sizeof(text), "%i", t.quantity);
		// With four columns the slot's parity is the column's, so quantities in neighbouring
		// columns sit at different heights and do not run together.
		int ty = y + (s & 1 ? 10 : 20);
		int under = side ? partner_under_mouse : own_under_mouse;
		if (s == under && ctrl_or_alt_held())
			draw_string_shadowed(x, ty, u(text), 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
		else
			draw_string_small_shadowed(x, ty, u(text), 1, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
		if (side && trade_storage_available && t.storage == 2) {
			glColor3f(1.0f, 1.0f, 1.0f);
			draw_string_small(x, y - 1, u("dep"), 1);
		}
	}
}

void rectangle(int left, int top, int right, int bottom)
{
	glBegin(GL_LINE_LOOP);
	glVertex2i(left, top);
	glVertex2i(right, top);
	glVertex2i(right, bottom);
	glVertex2i(left, bottom);
	glEnd();
}

int trade_display_handler(window_record *win)
{
	int w = win->width;
	accept_colour(trade_you_accepted);
	draw_centred(misc_accept_str, 76, 174);
	accept_colour(trade_other_accepted);
	draw_centred(misc_accept_str, 241, 174);
	glColor3fv(line_colour);
	draw_centred(you_str, 76, 11);
	draw_centred(trade_partner_name, 241, 11);
	draw_string(w - 16, 2, u("X"), 1);
	draw_side(0, own_left);
	draw_side(1, partner_left);
	// Cleared only after both sides are drawn, since draw_side reads them; without this a slot
	// would stay marked once the mouse has left.
	own_under_mouse = partner_under_mouse = -1;
	glDisable(GL_TEXTURE_2D);
	glColor3fv(line_colour);
	draw_grid_lines(4, 4, own_left, grid_top, cell, cell);
	draw_grid_lines(4, 4, partner_left, grid_top, cell, cell);
	rectangle(43, 172, 109, 192);
	rectangle(208, 172, 274, 192);
	glBegin(GL_LINE_STRIP);
	glVertex2i(w, 20);
	glVertex2i(w - 20, 20);
	glVertex2i(w - 20, 0);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	if (show_help_text && over_abort)
		draw_tooltip(abort_str, w - 8 - 4 * static_cast<int>(strlen(abort_str)), 24);
	over_abort = false;
	if (inventory_text[0]) {
		rewrap_inventory_text(&wrapped, w - 8);
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_string_small(4, message_top, u(wrapped.text), 3);
	}
	if (tooltip)
		draw_tooltip(tooltip, 0, win->height + 10);
	tooltip = nullptr;
	return 1;
}

int cell_at(int mx, int my, int left)
{
	return get_mouse_pos_in_grid(mx, my, 4, 4, left, grid_top, cell, cell);
}

int trade_mouseover_handler(window_record *win, int mx, int my)
{
	over_abort = my <= 19 && mx >= win->width - 19;
	if (show_help_text && inventory_text[0] && my > message_top) {
		tooltip = disable_double_click ? click_clear_str : double_click_clear_str;
		return 0;
	}
	// The own grid goes first; a miss or an empty own slot falls through to the partner's grid. An
	// empty slot there counts as no slot, so only filled slots get a hover mark or a description.
	int side = 0, slot = cell_at(mx, my, own_left);
	if (slot < 0 || trade_lists[slot].quantity <= 0) {
		side = 1;
		slot = cell_at(mx, my, partner_left);
		if (slot >= 0 && trade_lists[TRADE_SLOTS + slot].quantity <= 0)
			slot = -1;
	}
	if (slot < 0)
		return 0;
	(side ? partner_under_mouse : own_under_mouse) = slot;
	const trade_item &t = trade_lists[side * TRADE_SLOTS + slot];
	if (show_item_desc_text && item_info_available() && item_info_num_matches(t.uid, t.image_id) == 1)
		tooltip = get_item_description(t.uid, t.image_id);
	return 0;
}

// Source is 1 for the inventory and 2 for the storage; pos goes out low byte first (300 becomes
// 44, 1), as does the quantity. The lists stay unchanged here: they grow only in get_trade_object.
void send_put_on_trade(int source, int pos)
{
	uint32_t q = static_cast<uint32_t>(current_quantity);
	uint8_t m[8] = {PUT_OBJECT_ON_TRADE,
			static_cast<uint8_t>(source),
			static_cast<uint8_t>(pos),
			static_cast<uint8_t>(pos >> 8),
			static_cast<uint8_t>(q),
			static_cast<uint8_t>(q >> 8),
			static_cast<uint8_t>(q >> 16),
			static_cast<uint8_t>(q >> 24)};
	send_bytes(m, sizeof(m));
	play("Drop Item");
}

void send_look(int slot, int side)
{
	uint8_t m[3] = {LOOK_AT_TRADE_ITEM, static_cast<uint8_t>(slot), static_cast<uint8_t>(side)};
	send_bytes(m, sizeof(m));
}

void send_accept()
{
	// The rest of the array starts at zero. Each filled partner slot then gets its storage value,
	// so the choices made in partner_grid_click travel with every accept.
	uint8_t m[1 + TRADE_SLOTS] = {ACCEPT_TRADE};
	for (int s = 0; s < TRADE_SLOTS; s++) {
		const trade_item &t = trade_lists[TRADE_SLOTS + s];
		m[1 + s] = static_cast<uint8_t>(t.quantity > 0 ? t.storage : 0);
	}
	send_bytes(m, sizeof(m));
}

void send_single(uint8_t type)
{
	send_bytes(&type, 1);
}

void own_grid_click(int slot, bool right)
{
	if (right || action_mode == 1) {
		send_look(slot, 0);
		return;
	}
	uint32_t q = static_cast<uint32_t>(current_quantity);
	uint8_t m[6] = {REMOVE_OBJECT_FROM_TRADE, static_cast<uint8_t>(slot), static_cast<uint8_t>(q),
			static_cast<uint8_t>(q >> 8), static_cast<uint8_t>(q >> 16), static_cast<uint8_t>(q >> 24)};
	send_bytes(m, sizeof(m));
	play("Drag Item");
}

void partner_grid_click(int slot, bool right)
{
	if (right || action_mode == 1) {
		send_look(slot, 1);
		return;
	}
	// Changes only the local choice, 2 to 1 and anything else to 2; the server learns of it in
	// send_accept. A later get_trade_object for the slot overwrites it.
	if (trade_storage_available) {
		trade_item &t = trade_lists[TRADE_SLOTS + slot];
		t.storage = t.storage == 2 ? 1 : 2;
	}
}

void accept_click(bool right)
{
	// At step 0 or 1 a left click accepts; at step 2, or with the right button, it rejects. The
	// step itself is not changed here.
	if (right || trade_you_accepted >= 2)
		send_single(REJECT_TRADE);
	else {
		// The second accept is the one logged, with the offers and storage choices copied as they
		// stand at the click.
		if (trade_you_accepted == 1)
			trade_log_accepted(trade_partner_name, trade_lists, trade_lists + TRADE_SLOTS, TRADE_SLOTS);
		send_accept();
	}
	play("Button Click");
}

int trade_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	bool left = flags & QV_MOUSE_LEFT, right = flags & QV_MOUSE_RIGHT;
	if (!left && !right)
		return 0;
	if (left && my <= 19 && mx >= win->width - 19) {
		send_single(EXIT_TRADE);
		hide_window(trade_win);
		return 1;
	}
	if (right) {
		dragged_slot = -1;
		storage_dragged_item = -1;
	}
	// A dragged item takes a left click anywhere in the window except the abort corner, before the
	// grids are tried. The message needs the item's pos, not its index in the list.
	if (left && dragged_slot >= 0 && dragged_slot < INVENTORY_SLOTS) {
		send_put_on_trade(1, item_list[dragged_slot].pos);
		return 1;
	}
	if (left && trade_storage_available && storage_dragged_item >= 0 &&
	    storage_dragged_item < STORAGE_ITEM_SLOTS) {
		send_put_on_trade(2, storage_items[storage_dragged_item].pos);
		return 1;
	}
	// One pixel inside the outer grid lines at 10 and 142, so a click on the border hits no slot.
	if (mx >= 11 && mx <= 141 && my > 30 && my <= 161) {
		int slot = cell_at(mx, my, own_left);
		if (slot >= 0 && trade_lists[slot].quantity > 0)
			own_grid_click(slot, right);
	} else if (mx >= 176 && mx <= 306 && my > 30 && my <= 161) {
		int slot = cell_at(mx, my, partner_left);
		if (slot >= 0 && trade_lists[TRADE_SLOTS + slot].quantity > 0)
			partner_grid_click(slot, right);
	} else if (mx >= 44 && mx <= 108 && my >= 173 && my <= 191) {
		accept_click(right);
	} else if (my > message_top && is_double_click(&message_click_time)) {
		set_inventory_text(0, "");
	}
	return 1;
}

} // namespace

void get_trade_object(const uint8_t *payload, int length)
{
	// Bytes 0-1 are the image, 2-5 the quantity, 6 the storage, 7 the slot, 8 the side and, with
	// uids in use, 9-10 the uid; hence a minimum of 9 or 11 bytes.
	if (!payload || length < 9 + (item_uid_enabled ? 2 : 0))
		return;
	trade_item *t = side_slot(payload[8], payload[7]);
	if (!t)
		return;
	t->image_id = payload[0] | (payload[1] << 8);
	// Added to what the slot holds: 5 more on a slot of 10 gives 15, whereas image, storage and
	// uid are replaced.
	t->quantity = add_wrapping(t->quantity, read_u32(payload + 2));
	t->storage = payload[6];
	t->uid = item_uid_enabled ? static_cast<int16_t>(payload[9] | (payload[10] << 8)) : -1;
	if (payload[8] && t->uid == partner_uid_seen)
		t->uid = partner_uid_kept;
}

void remove_trade_object(const uint8_t *payload, int length)
{
	// Bytes 0-3 hold the amount, 4 the slot and 5 the side. Only the quantity changes; a slot that
	// reaches 0 counts as empty although its image and uid remain.
	if (!payload || length < 6)
		return;
	trade_item *t = side_slot(payload[5], payload[4]);
	if (t)
		t->quantity = add_wrapping(t->quantity, 0u - read_u32(payload));
}

void get_your_trade_objects(const uint8_t *payload, int length)
{
	// Zero quantities are enough to empty the offers, because drawing, mouse handling, accepting
	// and logging all skip slots without a positive quantity.
	for (trade_item &t : trade_lists)
		t.quantity = 0;
	get_your_items(payload, length);
	trade_you_accepted = trade_other_accepted = 0;
	hide_window(manufacture_win);
	hide_window(current_spell_win);
	display_inventory_window();
	open_or_toggle_window(&trade_win, 0);
}

void get_trade_partner_name(const uint8_t *payload, int length)
{
	// Byte 0 is the storage flag and the rest the name, which needs no terminator: it is cut to 31
	// bytes and ended below. A null or empty payload gives no storage and an empty name.
	trade_storage_available = payload && length >= 1 ? payload[0] != 0 : 0;
	int n = payload && length > 1 ? length - 1 : 0;
	if (n > TRADE_PARTNER_NAME_CHARS)
		n = TRADE_PARTNER_NAME_CHARS;
	if (n > 0)
		memcpy(trade_partner_name, payload + 1, static_cast<size_t>(n));
	trade_partner_name[n] = 0;
}

void display_trade_window()
{
	if (trade_win >= 0) {
		show_window(trade_win);
		select_window(trade_win);
		return;
	}
	int parent = windows_on_top ? -1 : game_window_id;
	const bin_cfg_position &saved = saved_bin_cfg.trade;
	// A saved position of 0, 0 counts as none; one positive coordinate is enough to use both saved
	// values.
	bool placed = saved.x > 0 || saved.y > 0;
	trade_win = create_window(w_trade_str, parent, 0, placed ? saved.x : default_x, placed ? saved.y : default_y,
				  width, height,
				  QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE | QVW_FILL_BACKGROUND |
					  QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION);
	if (trade_win < 0)
		return;
	set_window_handler(trade_win, QVW_ON_DISPLAY, trade_display_handler);
	set_window_handler(trade_win, QVW_ON_CLICK, trade_click_handler);
	set_window_handler(trade_win, QVW_ON_MOUSEOVER, trade_mouseover_handler);
}
