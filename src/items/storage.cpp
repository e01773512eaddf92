/*
 * Keeps the client's copy of a storage and turns server messages into changes of that copy, and
 * player actions into requests. Nothing is changed locally when a request is sent: the records
 * change when get_storage_items delivers either a whole category or one changed item. A category
 * list resets the selection and opens the window; choosing a category then asks for its items,
 * whose arrival also completes a waiting pick. Categories are referred to by index in the client
 * and by id in messages, while items are requested by their storage position. The window code
 * shares these globals and reads them when it draws.
 */
#include "items/storage.h"

#include <algorithm>
#include <cstring>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "items/item_info.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "render/gl_init.h"
#include "sound/sound.h"

// Per storage visit.
storage_category storage_categories[STORAGE_CATEGORY_SLOTS];
// The entries below this count are the ones in use; free ones carry id -1 and an empty name.
int storage_category_count = 0;
storage_item storage_items[STORAGE_ITEM_SLOTS];
// Upper end of the used records, not the number of items: a record below it can have quantity 0,
// so loops test the quantity too.
int storage_item_count = 0;
// Worked out again from the category names each time display_storage_window runs.
int storage_view_only = 0;
int selected_storage_category = -1;
int selected_storage_pos = -1;
int storage_item_under_mouse = -1;
int storage_dragged_item = -1;
char storage_text[STORAGE_TEXT_CHARS + 1];
char storage_filter[40];
int storage_no_match[STORAGE_ITEM_SLOTS];
// Options.
int sort_storage_categories = 0;
int disable_storage_filter = 0;

namespace
{

// The scroll bars are created in storage_window.cpp under the same two numbers; both places must
// change together.
const int ITEM_SCROLL_ID = 1201;
const int CATEGORY_SCROLL_ID = 1200;

// The console print of a category: the quantities asked for, in order.
int print_category = -1;
// Answers carry no item number that is read here, so print_done pairs the next text with the next
// quantity purely by order of arrival.
int print_requested = 0;
int print_done = 0;
int print_quantities[STORAGE_ITEM_SLOTS];

// A pick of the item-lists window waiting for its category's items.
int pick_category = -1;
// 0xffff means that the image alone decides.
uint16_t pick_uid = 0xffff;
int pick_image_id = -1;

void send(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

void play(const char *name)
{
	add_sound_object(get_sound_index(name), 0, 0, 1);
}

// Writes the low byte first: 300 in two bytes becomes 44, 1.
void put_le(uint8_t *at, uint32_t value, int size)
{
	for (int k = 0; k < size; k++)
		at[k] = static_cast<uint8_t>(value >> (8 * k));
}

// The reverse of put_le. Each byte is widened to unsigned before the shift, so a high top byte
// cannot run into a sign bit.
uint32_t get_le(const uint8_t *at, int size)
{
	uint32_t v = 0;
	for (int k = 0; k < size; k++)
		v |= static_cast<uint32_t>(at[k]) << (8 * k);
	return v;
}

// Two bytes of image, four of quantity, two of position, and two of uid when uids are enabled. It
// must agree with what read_item_record reads.
int record_size()
{
	return item_uid_enabled ? 10 : 8;
}

void read_item_record(storage_item *it, const uint8_t *r)
{
	it->image_id = static_cast<int>(get_le(r, 2));
	it->quantity = static_cast<int>(get_le(r + 2, 4));
	it->pos = static_cast<int>(get_le(r + 6, 2));
	// The signed 16-bit cast turns 0xffff into -1, the mark for no uid.
	it->uid = item_uid_enabled ? static_cast<int16_t>(get_le(r + 8, 2)) : -1;
}

int find_category_by_id(int id)
{
	for (int i = 0; i < storage_category_count; i++)
		if (storage_categories[i].id == id)
			return i;
	return -1;
}

// Gives index the selected colour and the old selected one the normal
// colour, and shows its name in the title.
void colour_selected(int index)
{
	// Reads the previous selection, so callers that change selected_storage_category do it after
	// this call.
	int old = selected_storage_category;
	if (old >= 0 && old < STORAGE_CATEGORY_SLOTS && old != index && storage_categories[old].id != -1)
		storage_categories[old].colour = 128;
	storage_categories[index].colour = 141;
}

// Index -1 gives the plain title without a category name. The view-only suffix depends on
// storage_view_only, which must be settled first.
void set_title_for(int index)
{
	if (storage_win < 0)
		return;
	window_record *win = get_window_record(storage_win);
	if (!win)
		return;
	const char *name = index >= 0 ? storage_categories[index].name : "";
	safe_snprintf(win->name, sizeof(win->name), "%s%s%s%s", w_storage_str, index >= 0 ? " - " : "", name,
		      storage_view_only ? w_storage_vo_str : "");
}

void clear_filter_flags()
{
	memset(storage_no_match, 0, sizeof(storage_no_match));
}

// The flags are stored by record index, so they go stale whenever records change and are either
// recomputed or cleared.
void refresh_filter_after_update()
{
	if (!disable_storage_filter && storage_item_count > 0 && storage_filter[0])
		refresh_storage_filter();
	else
		clear_filter_flags();
}

// Finishes a pick of the item-lists window among the shown items.
void select_storage_item(int image_id, uint16_t uid)
{
	for (int i = 0; i < storage_item_count; i++) {
		const storage_item &it = storage_items[i];
		if (it.quantity <= 0)
			continue;
		// With a specific uid, an item that has no uid can still match by image; otherwise the
		// uids must be equal, compared as unsigned 16-bit values.
		bool match = uid == 0xffff ? it.image_id == image_id
					   : ((it.uid == -1 && it.image_id == image_id) ||
					      static_cast<uint16_t>(it.uid) == uid);
		if (!match)
			continue;
		selected_storage_pos = it.pos;
		// In a view-only storage the item is only marked as selected; otherwise it is also picked
		// up for withdrawal.
		if (storage_view_only)
			play("Button Click");
		else {
			storage_dragged_item = i;
			play("Drag Item");
		}
		return;
	}
	play("alert1");
	item_lists_alert();
}

void scroll_bars_after_list(int found)
{
	if (storage_win < 0)
		return;
	int columns = storage_lay.columns > 0 ? storage_lay.columns : 1;
	vscrollbar_set_pos(storage_win, ITEM_SCROLL_ID, 0);
	// Rows rounded up: with 6 columns, 12 items give 11 / 6 + 1 = 2 rows and 13 give 3.
	vscrollbar_set_bar_len(storage_win, ITEM_SCROLL_ID, (storage_item_count - 1) / columns + 1);
	// Moves the category list only as far as needed to show the selected one. With 14 visible rows
	// at position 0, category 20 scrolls to 20 - 14 + 1 = 7, which makes it the last visible row.
	int pos = vscrollbar_get_pos(storage_win, CATEGORY_SCROLL_ID);
	int shown = found >= 0 ? found : 0;
	if (pos > shown)
		vscrollbar_set_pos(storage_win, CATEGORY_SCROLL_ID, shown);
	else if (found >= 0 && found >= pos + storage_lay.category_rows)
		vscrollbar_set_pos(storage_win, CATEGORY_SCROLL_ID, found - storage_lay.category_rows + 1);
}

// Replaces all items by those of one category. Byte 1 is the category id and records start at byte
// 2; the caller has checked that these two bytes exist. With 10-byte records a length of 42 holds
// 4 items, and a trailing partial record is dropped.
void get_full_item_list(const uint8_t *p, int length)
{
	int r = record_size();
	int n = (length - 2) / r;
	if (n > STORAGE_ITEM_SLOTS)
		n = STORAGE_ITEM_SLOTS;
	storage_item_count = n;
	int found = find_category_by_id(p[1]);
	if (found >= 0) {
		colour_selected(found);
		selected_storage_category = found;
		set_title_for(found);
	}
	for (int i = 0; i < n; i++)
		read_item_record(&storage_items[i], p + 2 + r * i);
	// Quantity 0 marks the rest as free, which get_one_item relies on when it looks for room.
	for (int i = n; i < STORAGE_ITEM_SLOTS; i++)
		storage_items[i].quantity = 0;
	scroll_bars_after_list(found);
	if (selected_storage_category >= 0) {
		int category = storage_categories[selected_storage_category].id;
		for (int i = 0; i < n; i++)
			update_item_category(storage_items[i].image_id, static_cast<uint16_t>(storage_items[i].uid),
					     category);
		// Both are category indexes. A list for another category leaves the pick waiting.
		if (pick_category == selected_storage_category) {
			pick_category = -1;
			select_storage_item(pick_image_id, pick_uid);
		}
	}
	refresh_filter_after_update();
}

// Applies a single changed item: it overwrites the record with the same position, else takes the
// first free one. A new quantity of 0 empties the record in place, leaving a gap that a later item
// can fill.
void get_one_item(const uint8_t *p)
{
	storage_item record;
	read_item_record(&record, p + 2);
	selected_storage_pos = record.pos;
	int found = find_category_by_id(p[1]);
	if (found >= 0) {
		colour_selected(found);
		set_title_for(found);
		send_get_storage_category(p[1]);
	}
	for (int i = 0; i < storage_item_count; i++)
		if (storage_items[i].pos == record.pos && storage_items[i].quantity > 0) {
			storage_items[i].image_id = record.image_id;
			storage_items[i].quantity = record.quantity;
			storage_items[i].uid = record.uid;
			refresh_filter_after_update();
			return;
		}
	for (int i = 0; i < STORAGE_ITEM_SLOTS; i++)
		if (storage_items[i].quantity == 0) {
			storage_items[i] = record;
			// A free record below the count must not grow the count.
			storage_item_count = std::min(STORAGE_ITEM_SLOTS, std::max(storage_item_count, i + 1));
			refresh_filter_after_update();
			return;
		}
	// Every record in use: the update becomes a list of this one item.
	uint8_t full[12];
	// Two leading bytes and a record of at most 10 bytes just fit into the 12.
	memcpy(full, p, static_cast<size_t>(2 + record_size()));
	full[0] = 0;
	get_full_item_list(full, 2 + record_size());
}

} // namespace

// The payload is a count byte, then for each category an id byte and a NUL-terminated name. Every
// read is bounded by length, so a short payload yields fewer categories.
void get_storage_categories(const uint8_t *p, int length)
{
	if (!p || length < 2)
		return;
	int count = p[0], read = 0;
	int at = 1;
	while (read < STORAGE_CATEGORY_SLOTS && read < count && at < length) {
		storage_category &c = storage_categories[read];
		c.colour = 128;
		c.id = p[at++];
		int n = 0;
		// A name over 28 characters is cut, but its remaining bytes are still consumed so that the
		// next id is read from the right place.
		while (at < length && p[at]) {
			if (n < STORAGE_NAME_CHARS)
				c.name[n++] = static_cast<char>(p[at]);
			at++;
		}
		c.name[n] = 0;
		at++; // the NUL
		read++;
	}
	// Sorting must come before any index is handed out, since the selection and picks refer to
	// entries by index.
	if (sort_storage_categories)
		std::sort(storage_categories, storage_categories + read,
			  [](const storage_category &a, const storage_category &b) {
				  return strcmp(a.name, b.name) < 0;
			  });
	// Only the entries read are listed, whatever the count byte claimed.
	storage_category_count = read;
	for (int i = read; i < STORAGE_CATEGORY_SLOTS; i++) {
		storage_categories[i].id = -1;
		storage_categories[i].colour = 0;
		storage_categories[i].name[0] = 0;
	}
	if (storage_win >= 0)
		vscrollbar_set_bar_len(storage_win, CATEGORY_SCROLL_ID, storage_category_count);
	selected_storage_category = -1;
	selected_storage_pos = -1;
	// This call sets storage_view_only, which the next test reads.
	display_storage_window();
	if (!storage_view_only) {
		display_inventory_window();
		place_inventory_beside_storage();
	}
}

void place_inventory_beside_storage()
{
	const window_record *inventory = get_window_record(items_win);
	const window_record *storage = get_window_record(storage_win);
	if (!inventory || !storage)
		return;
	// Each window's title strip stands above its body.
	const int title = 16, gap = 8;
	// Plain rectangle overlap, with each top edge raised by the title strip; windows that merely
	// touch do not count.
	bool covers = inventory->screen_x < storage->screen_x + storage->width &&
		      storage->screen_x < inventory->screen_x + inventory->width &&
		      inventory->screen_y - title < storage->screen_y + storage->height &&
		      storage->screen_y - title < inventory->screen_y + inventory->height;
	if (!covers)
		return;
	// A storage at x 100 and 392 wide puts the inventory at 500. If 300 more pixels do not fit in
	// a 640 wide window, the left side gives 100 - 300 - 8, held at 0.
	int x = storage->screen_x + storage->width + gap;
	if (x + inventory->width > window_width)
		x = std::max(0, storage->screen_x - inventory->width - gap);
	move_window(items_win, inventory->parent_id, inventory->anchor, x, storage->screen_y);
}

void get_storage_items(const uint8_t *p, int length)
{
	if (!p || length < 2)
		return;
	// A first byte of 255 marks a single-item update; other values mean a full list.
	if (p[0] == 255) {
		if (length < 2 + record_size()) {
			LOG_WARNING("CAUTION: Possibly forged STORAGE_ITEMS packet received.\n");
			return;
		}
		get_one_item(p);
		return;
	}
	get_full_item_list(p, length);
}

void get_storage_text(const char *text, int length)
{
	if (!text || length < 0)
		return;
	int n = std::min(length, STORAGE_TEXT_CHARS);
	memcpy(storage_text, text, static_cast<size_t>(n));
	storage_text[n] = 0;
	// Outside a console print the text just stays in storage_text for the window to show.
	if (length <= 0 || print_category < 0 || print_done >= print_requested)
		return;
	if (print_done == 0 && print_category < STORAGE_CATEGORY_SLOTS) {
		char head[STORAGE_NAME_CHARS + 4];
		safe_snprintf(head, sizeof(head), "%s:", storage_categories[print_category].name);
		append_chat_text_colored(10, 3, head, static_cast<int>(strlen(head)));
	}
	char line[STORAGE_TEXT_CHARS + 20];
	// The first byte of the answer is left out of the console line. Clearing storage_text
	// afterwards keeps printed answers out of the window.
	safe_snprintf(line, sizeof(line), "%d %s", print_quantities[print_done], storage_text + 1);
	append_chat_text_colored(6, 3, line, static_cast<int>(strlen(line)));
	print_done++;
	storage_text[0] = 0;
}

void send_get_storage_category(int id)
{
	uint8_t m[2] = {GET_STORAGE_CATEGORY, static_cast<uint8_t>(id)};
	send(m, sizeof(m));
}

void send_deposit_item(int inventory_pos, uint32_t quantity)
{
	uint8_t m[6] = {DEPOSIT_ITEM, static_cast<uint8_t>(inventory_pos)};
	put_le(m + 2, quantity, 4);
	send(m, sizeof(m));
}

// Position in two bytes and quantity in four, low byte first.
void send_withdraw_item(int storage_pos, uint32_t quantity)
{
	uint8_t m[7] = {WITHDRAW_ITEM};
	put_le(m + 1, static_cast<uint32_t>(storage_pos), 2);
	put_le(m + 3, quantity, 4);
	send(m, sizeof(m));
}

void send_look_at_storage_item(int storage_pos)
{
	uint8_t m[3] = {LOOK_AT_STORAGE_ITEM};
	put_le(m + 1, static_cast<uint32_t>(storage_pos), 2);
	send(m, sizeof(m));
}

int carried_slot_for_withdraw(int index)
{
	if (index < 0 || index >= STORAGE_ITEM_SLOTS)
		return -1;
	const storage_item &it = storage_items[index];
	for (int i = 0; i < CARRIED_SLOTS; i++) {
		const item &s = item_list[i];
		if (s.quantity > 0 && s.stackable && (s.uid == -1 ? s.image_id == it.image_id : s.uid == it.uid))
			return i;
	}
	for (int i = 0; i < CARRIED_SLOTS; i++)
		if (item_list[i].quantity <= 0)
			return i;
	return -1;
}

int first_empty_worn_slot()
{
	for (int i = CARRIED_SLOTS; i < INVENTORY_SLOTS; i++)
		if (item_list[i].quantity <= 0)
			return i;
	return -1;
}

// Out-of-range indexes are ignored, so a click below the last category may be passed in unchecked.
// The old items stay until the server's list arrives.
void select_storage_category(int index)
{
	if (index < 0 || index >= storage_category_count || storage_categories[index].id == -1)
		return;
	colour_selected(index);
	selected_storage_category = index;
	set_title_for(index);
	send_get_storage_category(storage_categories[index].id);
}

void update_storage_title()
{
	set_title_for(selected_storage_category >= 0 && selected_storage_category < storage_category_count
			      ? selected_storage_category
			      : -1);
}

void refresh_storage_filter()
{
	// Static because 500 keys would be a large stack array; the function is therefore not
	// reentrant.
	static item_info_key keys[STORAGE_ITEM_SLOTS];
	int n = std::min(storage_item_count, STORAGE_ITEM_SLOTS);
	for (int i = 0; i < n; i++) {
		keys[i].uid = storage_items[i].uid;
		keys[i].image_id = storage_items[i].image_id;
	}
	clear_filter_flags();
	item_info_find_by_text(storage_no_match, keys, storage_filter, n);
}

void print_storage_items()
{
	if (own_actor && own_actor->in_combat) {
		const char text[] = "Impossible pendant un combat !";
		append_chat_text_colored(0, 3, text, static_cast<int>(sizeof(text)) - 1);
		return;
	}
	// Starting a new print overwrites the queue of an unfinished one.
	print_category = selected_storage_category;
	print_requested = print_done = 0;
	for (int i = 0; i < storage_item_count && i < STORAGE_ITEM_SLOTS; i++)
		if (storage_items[i].quantity > 0) {
			print_quantities[print_requested++] = storage_items[i].quantity;
			send_look_at_storage_item(storage_items[i].pos);
		}
}

void pick_storage_item(int image_id, uint16_t uid, int category_id)
{
	int index = storage_win >= 0 && storage_category_count > 0 ? find_category_by_id(category_id) : -1;
	if (index < 0) {
		play("alert1");
		item_lists_alert();
		return;
	}
	pick_uid = uid;
	pick_image_id = image_id;
	// The shown category needs no request, so the pick completes at once; otherwise it is recorded
	// before the category is asked for and get_full_item_list completes it.
	if (index == selected_storage_category) {
		pick_category = -1;
		select_storage_item(image_id, uid);
		return;
	}
	pick_category = index;
	select_storage_category(index);
}

bool storage_pick_pending()
{
	return pick_category >= 0;
}

void withdraw_selected_storage_item(uint32_t quantity)
{
	// While a pick is waiting, selected_storage_pos can still name an item chosen earlier, so
	// nothing is withdrawn.
	if (selected_storage_pos < 0 || pick_category >= 0)
		return;
	send_withdraw_item(selected_storage_pos, quantity);
	play("Drop Item");
}
