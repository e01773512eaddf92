/*
 * Keeps the player's inventory in step with the server and holds the quantity presets. Messages
 * are decoded record by record into item_list, indexed by the position each record carries, and
 * the quickbar, manufacturing and spells are then updated from the result. An emptied slot only
 * gets quantity 0; its image id stays and is still used to judge cooldowns and choose sounds.
 * Pending actions end when the server reports on their slot or when the timers age them out.
 */
#include "items/items.h"

#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/counters.h"
#include "character/counters.h"
#include "character/spells.h"
#include "client/main.h"
#include "client/protocol.h"
#include "hud/quickbar.h"
#include "items/manufacture.h"
#include "sound/sound.h"

// Whole run.
item item_list[INVENTORY_SLOTS];
// Per connection.
int item_uid_enabled = 0;
char inventory_text[300] = "";
// Goes up at every call of set_inventory_text, so a reader can notice a new message even if the
// text is the same.
int inventory_text_serial = 0;
// Whole run (saved with the settings).
quantity_presets item_quantities = {
	0,
	{{1, 1, "1"}, {5, 1, "5"}, {10, 2, "10"}, {20, 2, "20"}, {50, 2, "50"}, {100, 3, "100"}, {1, 1, "1"}}};
int current_quantity = 1;

namespace
{

const int default_quantities[QUANTITY_SCRATCH] = {1, 5, 10, 20, 50, 100};
// Image id 2 bytes, quantity 4, position 1 and flags 1 make 8; the uid adds 2.
const int uid_record_size = 10;
const int plain_record_size = 8;
// The harvest gains of this image id are not counted.
const int uncounted_harvest_image = 3;

// The main loop's clock at the last ageing, 0 before the first.
uint32_t last_ageing_time = 0;
bool ageing_started = false;

uint16_t u16_at(const uint8_t *p)
{
	return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to unsigned before the shift; as an int, a top byte of 128 or more would be
// shifted into the sign bit.
uint32_t u32_at(const uint8_t *p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
	       (static_cast<uint32_t>(p[3]) << 24);
}

// One server record, decoded.
struct item_record {
	int image_id;
	int quantity;
	int pos;
	int flags;
	int uid;
};

// The position comes from one byte and can be up to 255, so callers must check it before using it
// as an index. The uid is sign-extended: 0xFFFF becomes -1, the same as a record without one.
item_record read_record(const uint8_t *p, int with_uid)
{
	item_record r;
	r.image_id = u16_at(p);
	r.quantity = static_cast<int>(u32_at(p + 2));
	r.pos = p[6];
	r.flags = p[7];
	r.uid = with_uid ? static_cast<int16_t>(u16_at(p + 8)) : -1;
	return r;
}

// For example, flags of 12 (bits 2 and 3) mark an item as stackable and usable, and clear the
// other two.
void store_flags(item &slot, int flags)
{
	slot.flag_bit0 = flags & 1;
	slot.ingredient = (flags >> 1) & 1;
	slot.usable = (flags >> 3) & 1;
	slot.stackable = (flags >> 2) & 1;
}

void clear_cooldown(item &slot)
{
	slot.cooldown_end = 0;
	// Not 0, because the length is used as a divisor.
	slot.cooldown_length = 1;
}

void clear_pending(item &slot)
{
	slot.pending_action = -1;
	slot.pending_action_ms = 0;
}

void after_inventory_change()
{
	update_quickbar_items(0);
	update_manufacture_availability();
	update_spell_castability();
}

void play_item_sound(int sound)
{
	if (sound >= 0)
		add_sound_object(sound, 0, 0, 1);
}

} // namespace

void set_inventory_text(int colour, const char *text)
{
	if (!text || !*text) {
		inventory_text[0] = 0;
	} else {
		// The first byte carries the colour and the text follows it. Null or empty text clears the
		// message but still counts as a change.
		inventory_text[0] = static_cast<char>(127 + colour);
		safe_strncpy(inventory_text + 1, text, 298);
	}
	inventory_text[sizeof(inventory_text) - 1] = 0;
	inventory_text_serial++;
}

void get_your_items(const uint8_t *payload, int length)
{
	if (!payload || length < 1)
		return;
	int size = item_uid_enabled ? uid_record_size : plain_record_size;
	int count = payload[0];
	// A message shorter than its count claims is read as far as whole records go: length 20 with 8
	// byte records gives 19 / 8 = 2.
	if (1 + count * size > length)
		count = (length - 1) / size;
	// The message replaces the whole inventory, so slots it does not mention end up empty. The
	// image ids are left for the comparison below, which keeps a cooldown when the same item is
	// still there.
	for (item &slot : item_list)
		slot.quantity = 0;
	for (int k = 0; k < count; k++) {
		item_record r = read_record(payload + 1 + k * size, item_uid_enabled);
		if (r.pos >= INVENTORY_SLOTS)
			continue;
		item &slot = item_list[r.pos];
		if (slot.image_id != r.image_id)
			clear_cooldown(slot);
		slot.image_id = r.image_id;
		slot.pos = r.pos;
		slot.quantity = r.quantity;
		clear_pending(slot);
		slot.uid = static_cast<int16_t>(r.uid);
		store_flags(slot, r.flags);
	}
	after_inventory_change();
}

void get_new_inventory_item(const uint8_t *record, int record_size)
{
	if (!record || record_size < (item_uid_enabled ? uid_record_size : plain_record_size))
		return;
	item_record r = read_record(record, item_uid_enabled);
	if (r.pos >= INVENTORY_SLOTS)
		return;
	item &slot = item_list[r.pos];
	// Must come before the slot is overwritten, as the gain is the difference from the old
	// quantity: 5 becoming 8 counts 3. An empty slot counts the full quantity.
	if (is_harvesting() && r.image_id != uncounted_harvest_image && r.quantity >= slot.quantity)
		count_harvest(slot.quantity > 0 ? r.quantity - slot.quantity : r.quantity);
	if (slot.quantity == 0 || slot.image_id != r.image_id)
		clear_cooldown(slot);
	slot.uid = static_cast<int16_t>(r.uid);
	slot.quantity = r.quantity;
	slot.image_id = r.image_id;
	slot.pos = r.pos;
	store_flags(slot, r.flags);
	// After the new image id is stored, because the sound is chosen by it.
	finish_pending_action(r.pos);
	after_inventory_change();
}

void remove_item_from_inventory(int slot)
{
	if (slot < 0 || slot >= INVENTORY_SLOTS)
		return;
	item_list[slot].quantity = 0;
	finish_pending_action(slot);
	after_inventory_change();
}

void get_items_cooldown(const uint8_t *payload, int length)
{
	// Slots the message leaves out have no cooldown any more.
	for (item &slot : item_list)
		clear_cooldown(slot);
	for (int at = 0; payload && at + 5 <= length; at += 5) {
		int pos = payload[at];
		if (pos >= INVENTORY_SLOTS)
			continue;
		// Seconds become milliseconds: a second byte of 30 and a fourth byte of 12 mean a cooldown
		// of 30000 ms that ends 12000 ms from now.
		item_list[pos].cooldown_length = payload[at + 1] * 1000;
		if (item_list[pos].cooldown_length == 0)
			item_list[pos].cooldown_length = 1; // a divisor
		item_list[pos].cooldown_end = cur_time + payload[at + 3] * 1000u;
	}
	refresh_quickbar_from_inventory();
}

int finish_pending_action(int slot)
{
	if (slot < 0 || slot >= INVENTORY_SLOTS)
		return 0;
	item &record = item_list[slot];
	int played = 0;
	if (record.pending_action == USE_INVENTORY_ITEM) {
		play_item_sound(get_item_use_sound(record.image_id));
		played = USE_INVENTORY_ITEM;
	} else if (record.pending_action == ITEM_ON_ITEM) {
		// Using one item on another leaves two slots pending. The first to finish still finds its
		// partner and plays the sound; the second finds none and stays silent, so the sound is
		// heard once.
		for (int i = 0; i < INVENTORY_SLOTS; i++)
			if (i != slot && item_list[i].pending_action == ITEM_ON_ITEM) {
				play_item_sound(get_item_use_with_sound(record.image_id, ITEM_ON_ITEM));
				played = ITEM_ON_ITEM;
				break;
			}
	}
	clear_pending(record);
	return played;
}

void update_item_action_timers(int elapsed)
{
	for (item &slot : item_list) {
		if (slot.pending_action == -1)
			continue;
		slot.pending_action_ms += elapsed;
		if (slot.pending_action_ms >= PENDING_ACTION_LIMIT_MS)
			clear_pending(slot);
	}
}

void age_item_actions(uint32_t now)
{
	// A clock that went back ages nothing.
	uint32_t elapsed = now - last_ageing_time;
	// The first call only sets the starting time. A clock going from 1000 back to 990 gives a huge
	// unsigned difference, which the limit of half the range rejects.
	if (ageing_started && elapsed < 0x80000000u)
		update_item_action_timers(static_cast<int>(elapsed));
	last_ageing_time = now;
	ageing_started = true;
}

void reset_quantity(int index)
{
	// The scratch slot has no default value, so it is refused like an index out of range.
	if (index < 0 || index >= QUANTITY_SCRATCH) {
		LOG_ERROR("Trying to reset invalid element of quantities, pos = %d", index);
		return;
	}
	quantity_preset &p = item_quantities.preset[index];
	p.value = default_quantities[index];
	safe_snprintf(p.text, 11, "%d", p.value);
	p.length = static_cast<int>(strlen(p.text));
}

void reset_all_quantities()
{
	for (int i = 0; i < QUANTITY_SCRATCH; i++)
		reset_quantity(i);
	item_quantities.selected = 0;
	current_quantity = item_quantities.preset[0].value;
}
