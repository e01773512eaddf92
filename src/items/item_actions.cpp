// The inventory window's clicks and the move logic: which requests a click,
// a drag and a drop become. The server does the work; nothing here changes
// a record's contents (only the position a move gave a slot, and the
// pending use).
#include <cstring>

#include "base/asc.h"
#include "base/saturating.h"
#include "client/events.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/quickbar.h"
#include "items/bags.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "sound/sound.h"

// Per connection.
int dragged_slot = -1;
// Set when an item is taken in hand: 1 for a worn one, pick_amount's result for a carried one. The
// move message itself carries no amount.
int drag_amount = 0;
// The first item of a use-with pair, -1 while none is chosen; the second click or a cancelling
// right click clears it.
int use_with_first_slot = -1;
// A click on a carried item takes it in hand (0), looks at it (1), uses it (2) or uses it with a
// second one (3).
int item_action_mode = 0;

namespace
{

const int button_height = 33;
const int preset_height = 20;
// A non-stackable item dropped or deposited with ctrl goes as this amount:
// every carried slot's worth.
const int whole_carried_amount = 36;

// The presets' values before an edit started, to restore on a cancel.
int value_before_edit = 0;
// The double-click times of drop all and of clearing the message.
uint32_t drop_all_click_time = 0;
uint32_t clear_message_click_time = 0;

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

void send(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

void send_slot_message(uint8_t type, int pos)
{
	uint8_t m[2] = {type, static_cast<uint8_t>(pos)};
	send(m, sizeof(m));
}

void send_with_quantity(uint8_t type, int pos, int quantity)
{
	uint8_t m[6] = {type, static_cast<uint8_t>(pos)};
	uint32_t q = static_cast<uint32_t>(quantity);
	for (int i = 0; i < 4; i++)
		m[2 + i] = static_cast<uint8_t>(q >> (8 * i));
	send(m, sizeof(m));
}

bool empty(int slot)
{
	return item_list[slot].quantity <= 0;
}

// The n-th (0 first) empty carried slot, -1 when there are fewer.
int free_slot(int n = 0)
{
	// n counts down only on empty slots, because the && stops earlier on filled ones. With slots 2
	// and 5 empty, n = 1 passes over 2 and returns 5.
	for (int i = 0; i < CARRIED_SLOTS; i++)
		if (empty(i) && n-- == 0)
			return i;
	return -1;
}

void send_move_to_free(int from, int free)
{
	send_move_item(from, free);
	// The record is given its position before the server answers, because the next send_move_item
	// out of this slot names its source by pos. Without this the second step of a swap would name
	// whatever position the empty record last held.
	item_list[free].pos = free;
}

int move_worn_to_worn(int from, int to)
{
	// Dropping a worn item on its own slot takes it off: it goes to carried slot 0, or to another
	// free slot when 0 is taken.
	if (from == to)
		return move_inventory_item(from, 0);
	if (item_list[from].stackable)
		return 0;
	// The move goes through a free carried slot. From 38 to 40 with slot 4 free it sends 38 to 4,
	// then 4 to 40.
	if (empty(to)) {
		int f = free_slot();
		if (f < 0)
			return 0;
		send_move_to_free(from, f);
		send_move_item(f, to);
		return 1;
	}
	if (item_list[to].stackable)
		return 0;
	// A swap needs two free carried slots, and both are found before anything is sent so that it
	// cannot stop halfway. With 4 and 7 free, swapping 38 and 40 sends 40 to 4, 38 to 7, 7 to 40
	// and 4 to 38.
	int f1 = free_slot(0), f2 = free_slot(1);
	if (f1 < 0 || f2 < 0)
		return 0;
	send_move_to_free(to, f1);
	send_move_to_free(from, f2);
	send_move_item(f2, to);
	send_move_item(f1, from);
	return 1;
}

int move_from_carried(int from, int to)
{
	if (empty(to)) {
		send_move_item(from, to);
		return 1;
	}
	if (to == from)
		return 0;
	bool worn = to >= CARRIED_SLOTS;
	// The item in the way is moved aside to a free slot first. Carried 3 onto worn 38 with slot 5
	// free sends 38 to 5, 3 to 38, then 5 to 3.
	if (!worn || !item_list[to].stackable) {
		int f = free_slot();
		if (f < 0)
			return 0;
		send_move_to_free(to, f);
		// With two or more in the source slot, that slot is not taken to be vacated, so the
		// displaced item stays in the free slot and only the last move below follows.
		if (!worn || item_list[from].quantity < 2) {
			send_move_item(from, to);
			send_move_item(f, from);
			return 1;
		}
	} else if (!move_inventory_item(to, 0)) {
		// A stackable worn item is taken off by the general move, which may also join it to a
		// carried stack. If that finds no place, nothing has been sent and the whole move is
		// refused.
		return 0;
	}
	send_move_item(from, to);
	return 1;
}

int move_worn_to_carried(int from, int to)
{
	if (empty(to)) {
		send_move_item(from, to);
		return 1;
	}
	// When the wanted slot is taken, the item goes to the first free one instead of swapping.
	int f = free_slot();
	if (f >= 0) {
		send_move_item(from, f);
		return 1;
	}
	const item &source = item_list[from];
	if (!source.stackable)
		return 0;
	if (source.uid != -1)
		for (int i = 0; i < CARRIED_SLOTS; i++)
			if (item_list[i].uid == source.uid)
				return 0;
	// With no slot free, a stackable item can only join a stack with the same picture. A picture
	// does not identify an item for certain, so exactly one match is required; none or several
	// give the message instead.
	int found = -1, count = 0;
	for (int i = 0; i < CARRIED_SLOTS; i++)
		if (item_list[i].stackable && item_list[i].image_id == source.image_id) {
			found = i;
			count++;
		}
	if (count == 1) {
		send_move_item(from, found);
		return 1;
	}
	set_inventory_text(7, items_stack_str);
	return 0;
}

bool same_carried_item(const item &a, const item &b)
{
	// The id decides when the second item has one; without it the picture does, and then only for
	// a non-stackable item that has no id either.
	if (b.uid != -1)
		return a.uid == b.uid;
	return a.uid == -1 && a.image_id == b.image_id && !a.stackable;
}

// The amount a pick-up, a ctrl drop or a deposit takes of slot s.
int pick_amount(int s)
{
	const item &record = item_list[s];
	if (record.stackable)
		return record.quantity;
	// Non-stackable items take a slot each, so the amount is added up over all carried slots:
	// three alike in three slots give 3. The sum saturates instead of overflowing.
	int total = 0;
	for (int i = 0; i < CARRIED_SLOTS; i++)
		if (!empty(i) && same_carried_item(item_list[i], record))
			total = saturating_add(total, item_list[i].quantity);
	return total;
}

bool storage_open_for_items()
{
	return storage_win >= 0 && get_show_window(storage_win) && !storage_view_only;
}

int preset_at(const window_record *win, int mx, int my)
{
	int top = win->height - preset_height - 1;
	// mx below 1 has to be refused here: the division rounds towards zero, so mx = 0 would
	// otherwise count as box 0.
	if (my < top || my > top + preset_height || mx < 1)
		return -1;
	int box = (mx - 1) / items_layout.qty_box_width;
	return box < 6 ? box : -1;
}

int button_at(const window_record *win, int mx, int my)
{
	if (mx < win->width - 32 || mx > win->width - 3 || my < items_layout.equip_top)
		return -1;
	// Five buttons stand below each other from equip_top: 70 pixels down is 70 / 33 = 2, the third
	// one.
	int b = (my - items_layout.equip_top) / button_height;
	return b < 5 ? b : -1;
}

int worn_at(int mx, int my)
{
	const inventory_layout &l = items_layout;
	int w = get_mouse_pos_in_grid(mx, my, 2, 4, l.equip_left, l.equip_top, l.equip_cell, l.equip_cell);
	// Worn slots follow the carried ones in item_list, so the result can index it directly.
	return w < 0 ? -1 : CARRIED_SLOTS + w;
}

int carried_at(int mx, int my)
{
	return get_mouse_pos_in_grid(mx, my, 6, 6, 0, 0, items_layout.cell, items_layout.cell);
}

// Ends the edit of a preset box (an emptied text restores the default),
// then selects box b.
void end_edit_and_select(int b)
{
	int edited = quantity_being_edited;
	if (edited >= 0 && item_quantities.preset[edited].length == 0)
		reset_quantity(edited);
	quantity_being_edited = -1;
	item_quantities.selected = b;
	// Read only after the reset above, since b may be the very box whose default was just
	// restored.
	current_quantity = item_quantities.preset[b].value;
}

void forget_drags()
{
	dragged_slot = -1;
	storage_dragged_item = -1;
	use_with_first_slot = -1;
	item_action_mode = 0;
}

int wheel(uint32_t flags)
{
	// An open edit takes the wheel before an item in hand does; -1 tells click_items_handler that
	// neither wanted it.
	if (wheel_edits_quantity && quantity_being_edited >= 0) {
		item_quantities.selected = quantity_being_edited;
		change_quantity_by_wheel(flags);
		return 1;
	}
	if (wheel_on_dragged_item(flags))
		return 1;
	return -1;
}

int right_click(window_record *win, int mx, int my)
{
	// Whatever is in hand or half chosen is given up first, and that click does nothing else.
	if (dragged_slot >= 0 || storage_dragged_item >= 0 || use_with_first_slot >= 0) {
		forget_drags();
		return 1;
	}
	if (worn_at(mx, my) >= 0) {
		// Over the worn slots only taking and looking alternate; modes 2 and 3 go back to 0.
		item_action_mode = item_action_mode == 0 ? 1 : 0;
		return 1;
	}
	int box = preset_at(win, mx, my);
	if (box >= 0) {
		quantity_preset &p = item_quantities.preset[box];
		// A second right click on the same box cancels its edit. The text and its length are
		// rebuilt from the old value so that the three agree.
		if (box == quantity_being_edited) {
			p.value = value_before_edit;
			safe_snprintf(p.text, sizeof(p.text), "%d", p.value);
			p.length = static_cast<int>(strlen(p.text));
			quantity_being_edited = -1;
			return 1;
		}
		value_before_edit = p.value;
		item_quantities.selected = box;
		quantity_being_edited = box;
		return 1;
	}
	item_action_mode = (item_action_mode + 1) % 4;
	return 1;
}

void drop_all()
{
	if (!is_double_click(&drop_all_click_time)) {
		set_inventory_text(8, dc_warning_str);
		return;
	}
	set_inventory_text(0, "");
	// The options keep the first row (0 to 5), the last row (30 to 35), the first column and the
	// last column. With the first row and first column kept, dropping starts with 7 to 11, then 13
	// to 17.
	int first = dropall_keeps[0] ? 6 : 0;
	int last = dropall_keeps[1] ? 29 : 35;
	for (int s = first; s <= last; s++) {
		if ((dropall_keeps[2] && s % 6 == 0) || (dropall_keeps[3] && s % 6 == 5))
			continue;
		send_with_quantity(DROP_ITEM, item_list[s].pos, item_list[s].quantity);
	}
	play("Drop Item");
}

// 1 when the button took the click, 0 when it goes on to the places below.
int click_button(window_record *win, int b)
{
	switch (b) {
	case 0:
		open_bag_under_player();
		return 1;
	case 1:
		// Without a usable storage window the button does not take the click, and left_click goes
		// on to test the places below.
		if (!storage_open_for_items())
			return 0;
		{
			uint8_t m[1] = {STORE_ALL_ITEMS};
			send(m, sizeof(m));
		}
		return 1;
	case 2:
		drop_all();
		return 1;
	case 3:
		toggle_item_lists_window(win);
		return 1;
	default:
		send_manufacture(items_mix_all ? 255 : 1, mixbut_empty_str);
		return 1;
	}
}

bool on_unequip_box(int mx, int my)
{
	const inventory_layout &l = items_layout;
	int top = l.equip_top + 4 * l.equip_cell + 10;
	return mx >= l.equip_left + 3 && mx <= l.equip_left + l.equip_cell - 3 && my >= top && my <= top + 15;
}

void unequip_all()
{
	// Sending a move does not fill the record, so the last slot given away is remembered and the
	// search goes on after it. With 4 and 7 empty, two worn items go to 4 and 7 instead of both to
	// 4.
	int last_empty = -1;
	for (int w = CARRIED_SLOTS; w < INVENTORY_SLOTS; w++) {
		if (empty(w))
			continue;
		const item &worn = item_list[w];
		int target = -1;
		if (worn.stackable)
			for (int i = 0; i < CARRIED_SLOTS && target < 0; i++)
				if (!empty(i) && (item_list[i].uid == worn.uid ||
						  (item_list[i].uid == -1 && item_list[i].image_id == worn.image_id &&
						   !item_list[i].stackable)))
					target = i;
		if (target < 0)
			for (int i = last_empty + 1; i < CARRIED_SLOTS; i++)
				if (empty(i)) {
					target = last_empty = i;
					break;
				}
		// With no target left the item simply stays worn.
		if (target >= 0)
			send_move_item(w, target);
	}
}

// The carried slot a worn item goes to before its deposit.
int carried_slot_for(const item &worn)
{
	// An existing stack is preferred, which works even with no free slot; otherwise the first free
	// slot, or -1.
	if (worn.stackable)
		for (int i = 0; i < CARRIED_SLOTS; i++)
			if (!empty(i) && item_list[i].stackable &&
			    (item_list[i].uid == worn.uid || (item_list[i].uid == -1 && item_list[i].image_id == worn.image_id)))
				return i;
	return free_slot();
}

int click_worn(int w, uint32_t flags)
{
	bool pressed = left_click_count != 0;
	if (storage_dragged_item >= 0) {
		// An item dragged from storage is worn in two steps, withdrawn to a carried slot and moved
		// from there. Both slots must be found before the first request.
		int carried = carried_slot_for_withdraw(storage_dragged_item);
		int worn = empty(w) ? w : first_empty_worn_slot();
		if (carried < 0 || worn < 0)
			return 0;
		send_withdraw_item(storage_items[storage_dragged_item].pos, 1);
		// Lets send_move_item name the slot before the server has reported the withdrawn item
		// there.
		item_list[carried].pos = carried;
		send_move_item(carried, worn);
		play("Drop Item");
		storage_dragged_item = -1;
		return 1;
	}
	if (!empty(w) && item_action_mode == 1) {
		send_slot_message(LOOK_AT_INVENTORY_ITEM, item_list[w].pos);
		return 1;
	}
	if (!empty(w) && dragged_slot < 0) {
		if (!pressed)
			return 1;
		if (flags & KEY_MOD_CTRL) {
			if (!storage_open_for_items())
				return 1;
			// A worn item is taken off before it is deposited, so the deposit names the carried
			// slot it was just sent to and not the worn one.
			int c = carried_slot_for(item_list[w]);
			if (c < 0)
				return 0;
			send_move_item(w, c);
			send_with_quantity(DEPOSIT_ITEM, c, 1);
			return 1;
		}
		if (flags & KEY_MOD_SHIFT) {
			add_inventory_item_to_quickbar(item_list[w].pos);
			return 1;
		}
		drag_amount = 1;
		dragged_slot = w;
		play("Drag Item");
		return 1;
	}
	if (!empty(w)) {
		if (!pressed)
			return 1;
		int moved = 0;
		// The item's own slot means taking it off. Another occupied slot means a swap, tried only
		// when the option allows it. The hand is emptied in either case, also after a refusal.
		if (dragged_slot == w)
			moved = move_inventory_item(w, w);
		else if (allow_equipment_swap)
			moved = move_inventory_item(dragged_slot, w);
		play(moved ? "Drag Item" : "alert1");
		dragged_slot = -1;
		return 1;
	}
	if (dragged_slot >= 0) {
		move_inventory_item(dragged_slot, w);
		dragged_slot = -1;
		play("Drop Item");
	}
	return 1;
}

int click_carried(int s, uint32_t flags)
{
	item &record = item_list[s];
	// A new click forgets the request that an earlier use left pending on this slot.
	record.pending_action = -1;
	record.pending_action_ms = 0;
	if (dragged_slot >= 0) {
		if (dragged_slot != s) {
			play(move_inventory_item(dragged_slot, s) ? "Drop Item" : "alert1");
			dragged_slot = -1;
			return 1;
		}
		// Putting a carried item back on its own slot wears it in the first empty worn slot.
		for (int w = CARRIED_SLOTS; w < INVENTORY_SLOTS; w++)
			if (empty(w)) {
				move_inventory_item(s, w);
				dragged_slot = -1;
				return 1;
			}
		return 1; // every worn slot is taken: the item stays in hand
	}
	if (storage_dragged_item >= 0) {
		send_withdraw_item(storage_items[storage_dragged_item].pos, static_cast<uint32_t>(current_quantity));
		play("Drop Item");
		// The item stays in hand while storage holds more than was asked for: with 50 stored and
		// 20 chosen, another click withdraws again.
		if (current_quantity >= storage_items[storage_dragged_item].quantity)
			storage_dragged_item = -1;
		return 1;
	}
	if (empty(s))
		return 1;
	bool shift = (flags & KEY_MOD_SHIFT) != 0, ctrl = (flags & KEY_MOD_CTRL) != 0;
	int amount = record.stackable ? record.quantity : whole_carried_amount;
	// Tested before shift and ctrl alone, which would otherwise take the click.
	if (shift && ctrl) {
		send_with_quantity(DROP_ITEM, record.pos, amount);
		play("Drop Item");
		return 1;
	}
	if (shift) {
		add_inventory_item_to_quickbar(record.pos);
		return 1;
	}
	if (ctrl) {
		if (!storage_open_for_items())
			return 0;
		send_with_quantity(DEPOSIT_ITEM, s, amount);
		play("Drop Item");
		return 1;
	}
	switch (item_action_mode) {
	case 1:
		send_slot_message(LOOK_AT_INVENTORY_ITEM, record.pos);
		return 1;
	case 2:
		if (record.usable) {
			send_slot_message(USE_INVENTORY_ITEM, record.pos);
			record.pending_action = USE_INVENTORY_ITEM;
		}
		return 1;
	case 3:
		// The first click only remembers its slot; the second sends both positions and marks both
		// records as pending.
		if (use_with_first_slot < 0) {
			use_with_first_slot = s;
			return 1;
		}
		{
			uint8_t m[3] = {ITEM_ON_ITEM, static_cast<uint8_t>(item_list[use_with_first_slot].pos),
					static_cast<uint8_t>(record.pos)};
			send(m, sizeof(m));
		}
		item_list[use_with_first_slot].pending_action = ITEM_ON_ITEM;
		record.pending_action = ITEM_ON_ITEM;
		use_with_first_slot = -1;
		return 1;
	default:
		drag_amount = pick_amount(s);
		dragged_slot = s;
		play("Drag Item");
		return 1;
	}
}

int left_click(window_record *win, int mx, int my, uint32_t flags)
{
	if (item_action_mode == 3)
		action_mode = 3;
	else if (item_action_mode == 2)
		action_mode = 2;
	int b = button_at(win, mx, my);
	if (b >= 0)
		play("Button Click");
	int box = preset_at(win, mx, my);
	if (box >= 0) {
		end_edit_and_select(box);
		return 1;
	}
	// A click elsewhere during an edit only ends the edit, so it cannot also press a button or
	// move an item.
	if (quantity_being_edited >= 0) {
		end_edit_and_select(quantity_being_edited);
		return 1;
	}
	if (b >= 0 && click_button(win, b))
		return 1;
	if (on_unequip_box(mx, my)) {
		unequip_all();
		return 1;
	}
	int w = worn_at(mx, my);
	if (w >= 0)
		return click_worn(w, flags);
	// The message area is tested only where no carried cell was hit, so the cells win where the
	// two overlap. Clearing the text takes a double click.
	int message_top = win->height - (items_layout.load_one_line ? 105 : 85);
	int s = carried_at(mx, my);
	if (s < 0 && my >= message_top) {
		if (is_double_click(&clear_message_click_time))
			set_inventory_text(0, "");
		return 1;
	}
	if (s >= 0)
		return click_carried(s, flags);
	return 0;
}

} // namespace

int click_items_handler(window_record *win, int mx, int my, uint32_t flags)
{
	if (!win)
		return 0;
	if (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN)) {
		// A wheel turn that nothing wanted goes on to the test for no mouse button below.
		int used = wheel(flags);
		if (used >= 0)
			return used;
	}
	if (!(flags & (QV_MOUSE_LEFT | QV_MOUSE_MIDDLE | QV_MOUSE_RIGHT))) {
		// Kept as the players know it: a wheel over the mix button mixes.
		if (button_at(win, mx, my) != 4)
			return 0;
		return left_click(win, mx, my, flags);
	}
	if (flags & QV_MOUSE_MIDDLE)
		return 0;
	if (flags & QV_MOUSE_RIGHT)
		return right_click(win, mx, my);
	return left_click(win, mx, my, flags);
}

int wheel_on_dragged_item(uint32_t flags)
{
	if (!wheel_changes_drag_amount || (dragged_slot < 0 && storage_dragged_item < 0))
		return 0;
	// The wheel works on a scratch preset filled from the selected one, so changing the amount of
	// a drag leaves the player's own preset value as it was.
	if (item_quantities.selected != QUANTITY_SCRATCH) {
		const quantity_preset &from = item_quantities.preset[item_quantities.selected];
		quantity_preset &scratch = item_quantities.preset[QUANTITY_SCRATCH];
		scratch.value = from.value;
		scratch.length = from.length;
		scratch.text[0] = from.text[0];
		item_quantities.selected = QUANTITY_SCRATCH;
	}
	change_quantity_by_wheel(flags);
	return 1;
}

void send_move_item(int from, int to)
{
	if (from < 0 || from >= INVENTORY_SLOTS || to < 0 || to >= INVENTORY_SLOTS)
		return;
	// The source goes out as the record's pos but the target as a slot number, which is why
	// multi-step moves set pos on the slots in between.
	uint8_t m[3] = {MOVE_INVENTORY_ITEM, static_cast<uint8_t>(item_list[from].pos), static_cast<uint8_t>(to)};
	send(m, sizeof(m));
}

int move_inventory_item(int from, int to)
{
	if (from < 0 || from >= INVENTORY_SLOTS || to < 0 || to >= INVENTORY_SLOTS)
		return 0;
	// Returns 1 when moves were sent and 0 when the move was refused; the click code chooses its
	// sound by that, not by the server's answer.
	bool worn_from = from >= CARRIED_SLOTS, worn_to = to >= CARRIED_SLOTS;
	if (worn_from && worn_to)
		return move_worn_to_worn(from, to);
	if (!worn_from)
		return move_from_carried(from, to);
	return move_worn_to_carried(from, to);
}
