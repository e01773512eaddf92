/*
 * Keeps an array of item records that shadow the carried part of item_list, and draws, edits,
 * loads and saves them. Clicks enter through quickbar_click_handler, which finishes an inventory
 * drag first, then a drag inside the bar, and otherwise acts on the slot itself. Code that copies
 * inventory records into slots, and a complete load, end with a recount, so that count, position
 * and cooldown come from item_list again. Drawing and hit testing share the same layout functions
 * and so follow the theme together. The mouse-over handler leaves a tooltip that the next display
 * call draws and clears. load_quickbar has to run before save_quickbar writes anything.
 */
#include "hud/quickbar.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/saturating.h"
#include "client/events.h"
#include "config/keys.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "items/item_info.h"
#include "items/storage.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "sound/sound.h"

// Whole run.
int quickbar_win = -1;
int quickitems_size = 6;
int quickbar_orientation = 1;
int quickbar_offset_right = 33;
int quickbar_top = 64;
int quickbar_draggable = 0;
int quickbar_dragged_slot = -1;
int quickbar_insert_mode = 0;
int quickbar_drop_absent = 0;
int quickbar_auto_compact = 0;
int quickbar_auto_add = 0;
int quickbar_menu_enabled = 1;
int quickbar_menu_needs_alt = 0;
int quickbar_shown_anywhere = 1;
int quickbar_menu_id = -1;
// Per player.
item quickbar_slots[QUICKBAR_SLOTS];
int quickbar_loaded = 0;

namespace
{

int cell()
{
	return theme_quickitem_cell;
}
int group()
{
	// A theme without groups (0 or less) counts as one group of all slots, so slot / group() is 0
	// for every slot: no extra gap and no division by zero.
	return theme_quickitem_group > 0 ? theme_quickitem_group : QUICKBAR_SLOTS;
}
int delta()
{
	return theme_quickitem_delta;
}
int thickness()
{
	return cell() + 2;
}
int shown_slots()
{
	// Clamped at each use, so a setting outside 1..36 can't index past the slots, and the setting
	// itself stays as it was.
	return quickitems_size < 1 ? 1 : quickitems_size > QUICKBAR_SLOTS ? QUICKBAR_SLOTS : quickitems_size;
}

void play(const char *sound)
{
	add_sound_object(get_sound_index(sound), 0, 0, 1);
}

void send(const uint8_t *bytes, int length)
{
	my_tcp_send(server_socket, bytes, length);
}

// Builds a 6-byte message: type, position in one byte, then the quantity with its lowest byte
// first. A quantity of 300 goes out as 44, 1, 0, 0.
void send_with_quantity(uint8_t type, int pos, int quantity)
{
	uint8_t message[6] = {type, static_cast<uint8_t>(pos)};
	uint32_t q = static_cast<uint32_t>(quantity);
	for (int i = 0; i < 4; i++)
		message[2 + i] = static_cast<uint8_t>(q >> (8 * i));
	send(message, sizeof(message));
}

void empty_slot(int slot)
{
	// The other fields keep their old values, so a slot's contents mean nothing until its quantity
	// has been tested.
	quickbar_slots[slot].quantity = -1;
}

int slot_used(int slot)
{
	// A quantity of 0 still counts as used: the slot remembers an item of which none is carried
	// now.
	return quickbar_slots[slot].quantity >= 0;
}

// The inventory record and the slot stand for the same item.
int same_item(const item &inventory, const item &slot)
{
	// The inventory record alone chooses the test, so the arguments can't be swapped: a record
	// with a unique id never matches by picture, even when the slot's uid is -1.
	if (inventory.uid == -1)
		return inventory.image_id == slot.image_id;
	return inventory.uid == slot.uid;
}

// Returns an index into item_list, or -1 when no carried record with a positive quantity matches.
int first_carried(const item &slot)
{
	for (int i = 0; i < CARRIED_SLOTS; i++)
		if (item_list[i].quantity > 0 && same_item(item_list[i], slot))
			return i;
	return -1;
}

int holds_carried(int pos)
{
	for (int s = 0; s < QUICKBAR_SLOTS; s++)
		if (slot_used(s) && same_item(item_list[pos], quickbar_slots[s]))
			return 1;
	return 0;
}

int first_empty_slot(int from)
{
	for (int s = from; s < QUICKBAR_SLOTS; s++)
		if (!slot_used(s))
			return s;
	return -1;
}

// Slots from..to-1 move one place up into from+1..to.
void shift_up(int from, int to)
{
	// The ranges overlap, hence memmove. With from 2 and to 5, slots 2, 3 and 4 land in 3, 4 and
	// 5; the old record of slot 5 is lost and slot 2 keeps a stale copy that the caller must
	// overwrite or empty.
	if (to > from)
		memmove(&quickbar_slots[from + 1], &quickbar_slots[from], sizeof(item) * static_cast<size_t>(to - from));
}

// Slot t is made free for a new record: in insert mode the slots from t up
// to the next empty one move up (the last slot's record leaves the bar
// when none is empty); else t's record goes to `vacated` or the first
// empty slot (lost when there is none).
void make_room_at(int t, int vacated)
{
	if (!slot_used(t))
		return;
	if (quickbar_insert_mode) {
		// Slot t is known to be used here, so the search starts after it. For t = 35 nothing is
		// found and nothing shifts; the record is simply emptied below.
		int e = first_empty_slot(t + 1);
		shift_up(t, e < 0 ? QUICKBAR_SLOTS - 1 : e);
	} else {
		int target = vacated >= 0 ? vacated : first_empty_slot(0);
		if (target >= 0)
			quickbar_slots[target] = quickbar_slots[t];
	}
	empty_slot(t);
}

// Moves the record to the first worn position that is free; returns 0 and moves nothing when they
// are all taken.
int equip_from(int pos)
{
	for (int worn = CARRIED_SLOTS; worn < INVENTORY_SLOTS; worn++)
		if (item_list[worn].quantity <= 0) {
			move_inventory_item(pos, worn);
			return 1;
		}
	return 0;
}

void report_file_error(const char *name)
{
	LOG_ERROR("%s: %s \"%s\"\n", reg_error_str, cant_open_file, name);
}

// A record from the file that cannot be an item slot: the bar holds what
// the inventory took, so the file keeps every image id the inventory takes.
int bad_record(const item &slot)
{
	if (slot.quantity < -1)
		return 1;
	return slot.quantity >= 0 && !inventory_image_id(slot.image_id);
}

void check_records(const char *name)
{
	int dropped = 0;
	for (int s = 0; s < QUICKBAR_SLOTS; s++)
		if (bad_record(quickbar_slots[s])) {
			// Zeroing alone would leave quantity 0, which is a used slot, so the slot is emptied
			// as well.
			memset(&quickbar_slots[s], 0, sizeof(item));
			empty_slot(s);
			dropped++;
		} else if (quickbar_slots[s].pos < -1 || quickbar_slots[s].pos >= INVENTORY_SLOTS) {
			// A position out of range doesn't cost the record its slot, because the recount after
			// loading finds the position again.
			quickbar_slots[s].pos = -1;
		}
	if (dropped)
		LOG_ERROR("Quick-item file \"%s\": %d bad records dropped", name, dropped);
}

// The clock wipe of a cooldown: the part of the square whose bearing from
// the centre (clockwise from straight up) lies between (1 - f) turns and
// a whole turn.
void draw_cooldown(int x, int y, int size, float fraction)
{
	float half = size / 2.0f, cx = x + half, cy = y + half;
	// The shaded part shrinks clockwise as the fraction falls: 0.25 gives a start of 270 degrees,
	// which shades the upper left quarter. A fraction of 1 or more shades the whole square.
	float start = fraction >= 1.0f ? 0.0f : (1.0f - fraction) * 360.0f;
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4fv(theme_item_cooldown_colour);
	glBegin(GL_TRIANGLE_FAN);
	glVertex2f(cx, cy);
	// The hand, then each corner still in the shaded range, then 12 o'clock.
	float angles[6];
	// At most six angles fit: the start, four corners and 360. For a start of 270 the list is 270,
	// 315, 360.
	int n = 0;
	angles[n++] = start;
	for (float corner = 45.0f; corner < 360.0f; corner += 90.0f)
		if (corner > start)
			angles[n++] = corner;
	angles[n++] = 360.0f;
	for (int i = 0; i < n; i++) {
		float a = angles[i] * static_cast<float>(M_PI) / 180.0f;
		// Screen y grows downwards, so the negated cosine makes angle 0 point up and larger angles
		// turn clockwise.
		float dx = sinf(a), dy = -cosf(a);
		// Stretches the unit direction until its longer component equals half the edge, which puts
		// the point on the square's border; at 45 degrees it lands exactly on the corner.
		float scale = half / fmaxf(fabsf(dx), fabsf(dy));
		glVertex2f(cx + dx * scale, cy + dy * scale);
	}
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
}

void cover(int x, int y, int size, const float *colour)
{
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4fv(colour);
	glRecti(x, y, x + size, y + size);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
}

// Per frame: the description the mouse-over found, drawn with the bar at
// (tooltip_x, tooltip_y) of the bar.
const char *tooltip_text = nullptr;
int tooltip_x = 0, tooltip_y = 0;

// The description of the slot's item beside the bar (the first carried
// record of the item gives its uid and picture, else the slot's own), kept
// on the screen.
void note_item_description(const window_record *win, int t)
{
	const item &slot = quickbar_slots[t];
	int r = first_carried(slot);
	const item &known = r >= 0 ? item_list[r] : slot;
	const char *text = item_description_tooltip(known.uid, known.image_id);
	if (!text || !*text)
		return;
	// The width is estimated at 8 pixels a character plus one character to spare.
	int w = (static_cast<int>(strlen(text)) + 1) * 8;
	int x, y;
	// Coordinates are relative to the bar's window. Beside a vertical bar the text goes to the
	// right, or to the left when it would pass the screen's right edge.
	if (quickbar_orientation != 2) {
		x = win->screen_x + win->width + w + 5 > window_width ? -w : win->width + 5;
		y = t * 30 + 7;
	} else {
		// Under a horizontal bar the text slides left just far enough to end at the screen's right
		// edge; a text that would then start off the left edge begins 5 pixels in.
		x = win->screen_x + w > window_width ? window_width - win->screen_x - w : 0;
		if (win->screen_x + x < 0)
			x = 5 - win->screen_x;
		y = win->height + 5;
		// Too close to the bottom, the text moves above the bar, and higher still for a draggable
		// bar, whose title strip is in the way.
		if (y + 15 + win->screen_y > window_height)
			y = quickbar_draggable ? -36 : -20;
	}
	tooltip_text = text;
	tooltip_x = x;
	tooltip_y = y;
}

void window_size(int *width, int *height)
{
	if (quickbar_orientation == 2) {
		*width = quickbar_length();
		*height = thickness();
	} else {
		*width = thickness();
		*height = quickbar_length();
	}
}

void place_fixed_bar()
{
	// A stored position that would leave the bar practically off the screen, for example after the
	// window got smaller, is replaced by the default place; the settings themselves aren't
	// changed.
	if (quickbar_top < window_height - 9 && quickbar_offset_right > 9)
		move_window(quickbar_win, -1, 0, window_width - quickbar_offset_right, quickbar_top);
	else
		move_window(quickbar_win, -1, 0, window_width - 33, 64);
}

// Through the HUD's setter, so that the stacking order follows the behind
// flag: a bar made draggable is raised and dragged like any window.
void set_flags(uint32_t flags)
{
	window_set_flags(quickbar_win, flags);
}

// The context menu on a right click: 1 when that ends the click (the menu
// needs alt).
int open_menu_for(window_record *win, uint32_t flags)
{
	if (!quickbar_menu_enabled || quickbar_menu_id < 0 || !win)
		return 0;
	if (quickbar_menu_needs_alt && !(flags & KEY_MOD_ALT))
		return 0;
	cm_open_menu(static_cast<size_t>(quickbar_menu_id), win->slot, -1);
	// When alt isn't required, 0 lets the same right click go on to cancel a drag or change the
	// action mode, although the menu is open.
	return quickbar_menu_needs_alt;
}

void create_menu()
{
	quickbar_menu_id = static_cast<int>(cm_create(cm_quickbar_menu_str, quickbar_menu_handler));
	size_t id = static_cast<size_t>(quickbar_menu_id);
	// The line numbers are the option numbers that quickbar_menu_handler switches on, so a change
	// to the order of lines in the menu text must be made in both places.
	const struct {
		size_t line;
		int *setting;
	} bound[] = {{0, &quickbar_menu_enabled}, {1, &quickbar_menu_needs_alt}, {3, &quickbar_draggable},
		     {6, &quickbar_shown_anywhere}, {10, &quickbar_auto_add}, {11, &quickbar_drop_absent},
		     {13, &quickbar_auto_compact}, {14, &quickbar_insert_mode}, {16, &wheel_changes_drag_amount}};
	for (const auto &b : bound)
		cm_bind_bool(id, b.line, b.setting, nullptr);
}

// The wheel over the bar changes the amount of the inventory item being
// dragged, as it does over the inventory; it does nothing else here.
int wheel_over_bar(uint32_t flags)
{
	if (dragged_slot < 0)
		return 0;
	return wheel_on_dragged_item(flags);
}

// The branches are tried in order and one click undoes one thing: a drag from the inventory, then
// a drag inside the bar, then the first item chosen for mode 3. With nothing to cancel, the mode
// runs 0, 1, 2, 3 and back to 0.
int click_right(window_record *win, uint32_t flags)
{
	int shift = (flags & KEY_MOD_SHIFT) != 0, ctrl = (flags & KEY_MOD_CTRL) != 0;
	if (shift && !ctrl)
		flip_quickbar();
	else if (shift && ctrl)
		reset_quickbar_position();
	else if (ctrl)
		toggle_quickbar_draggable();
	else if (open_menu_for(win, flags))
		return 1;
	else if (dragged_slot >= 0)
		dragged_slot = -1;
	else if (quickbar_dragged_slot >= 0)
		quickbar_dragged_slot = -1;
	else if (item_action_mode == 3 && use_with_first_slot >= 0)
		use_with_first_slot = -1;
	else if (item_action_mode >= 0 && item_action_mode <= 2)
		item_action_mode++;
	else {
		item_action_mode = 0;
		use_with_first_slot = -1;
	}
	return 1;
}

int drop_from_inventory(int t)
{
	const item dragged = item_list[dragged_slot];
	int vacated = -1;
	for (int k = 0; k < QUICKBAR_SLOTS; k++) {
		if (!slot_used(k) || !same_item(dragged, quickbar_slots[k]))
			continue;
		// Dropping an item on the slot that already shows it is taken as a wish to wear it; the
		// bar stays as it is.
		if (k == t && quickbar_slots[k].quantity > 0) {
			equip_from(dragged_slot);
			dragged_slot = -1;
			return 1;
		}
		if (k != t) {
			// The item's other slots are emptied, so it doesn't end up on the bar twice. Without
			// insert mode the first of them takes the record displaced from t: an item from slot 2
			// dropped on slot 5 sends slot 5's old record to slot 2.
			empty_slot(k);
			if (vacated < 0 && !quickbar_insert_mode)
				vacated = k;
		}
	}
	make_room_at(t, vacated);
	quickbar_slots[t] = dragged;
	quickbar_slots[t].pos = dragged_slot;
	play("Drop Item");
	// The copied record holds the count of one stack; the recount replaces it with the slot's
	// proper total.
	update_quickbar_items(0);
	dragged_slot = -1;
	return 1;
}

int move_inside_bar(int t)
{
	int s = quickbar_dragged_slot;
	// Released on its own slot, the item stays and only the drag ends.
	if (s == t) {
		quickbar_dragged_slot = -1;
		return 0;
	}
	item moved = quickbar_slots[s];
	// The source is emptied before room is made, so that an insert can close over the hole. Moving
	// slot 4 to slot 1 shifts slots 1 to 3 into 2 to 4 and puts the item in 1.
	empty_slot(s);
	if (slot_used(t)) {
		if (quickbar_insert_mode)
			make_room_at(t, -1);
		else {
			// Without insert mode the two slots trade places.
			quickbar_slots[s] = quickbar_slots[t];
			empty_slot(t);
		}
	}
	quickbar_slots[t] = moved;
	play("Drop Item");
	if (quickbar_auto_compact)
		compact_quickbar();
	quickbar_dragged_slot = -1;
	return 1;
}

int use_slot(int t, uint32_t flags)
{
	int shift = (flags & KEY_MOD_SHIFT) != 0, ctrl = (flags & KEY_MOD_CTRL) != 0;
	int q = quickbar_slots[t].quantity;
	// Shift alone takes the item off the bar; the inventory isn't touched. This comes before the
	// count is looked at, so it works for items no longer carried too.
	if (shift && !ctrl) {
		if (q < 0)
			return 0;
		empty_slot(t);
		play("Button Click");
		if (quickbar_auto_compact)
			compact_quickbar();
		return 1;
	}
	// With none carried there is nothing to use or drop, so the click, with or without ctrl, picks
	// the slot up to be moved inside the bar.
	if (q == 0) {
		quickbar_dragged_slot = t;
		return 1;
	}
	if (q < 0)
		return 0;
	// The slot's own position dates from the last recount, so the record is looked up afresh
	// before anything is sent.
	int r = first_carried(quickbar_slots[t]);
	if (r < 0)
		return 0;
	item &record = item_list[r];
	uint8_t pos = static_cast<uint8_t>(record.pos);
	if (ctrl && shift) {
		send_with_quantity(DROP_ITEM, record.pos, q);
		play("Drop Item");
		return 1;
	}
	if (ctrl) {
		// A deposit needs the storage window to be open; otherwise the click is reported as not
		// handled.
		if (storage_win < 0 || !get_show_window(storage_win))
			return 0;
		send_with_quantity(DEPOSIT_ITEM, record.pos, q);
		play("Drop Item");
		return 1;
	}
	switch (item_action_mode) {
	case 2:
		// Items that can't be used are worn instead, if a worn position is free.
		if (record.usable) {
			uint8_t message[2] = {USE_INVENTORY_ITEM, pos};
			send(message, sizeof(message));
			record.pending_action = USE_INVENTORY_ITEM;
		} else {
			equip_from(r);
		}
		return 1;
	case 3:
		// Needs two clicks: the first stores the item's index in use_with_first_slot, the second
		// sends both positions and clears it for the next pair.
		if (use_with_first_slot >= 0) {
			uint8_t message[3] = {ITEM_ON_ITEM, static_cast<uint8_t>(item_list[use_with_first_slot].pos), pos};
			send(message, sizeof(message));
			item_list[use_with_first_slot].pending_action = ITEM_ON_ITEM;
			record.pending_action = ITEM_ON_ITEM;
			use_with_first_slot = -1;
		} else {
			use_with_first_slot = r;
		}
		return 1;
	case 1: {
		uint8_t message[2] = {LOOK_AT_INVENTORY_ITEM, pos};
		send(message, sizeof(message));
		return 1;
	}
	default: {
		// The amount starts at everything carried: the stack's own count for a stackable item,
		// else the sum over matching records, so records of 1, 1 and 1 give 3.
		int quantity = 0;
		if (record.stackable)
			quantity = record.quantity;
		else
			for (int i = 0; i < CARRIED_SLOTS; i++)
				if (item_list[i].quantity > 0 && same_item(item_list[i], record))
					quantity = saturating_add(quantity, item_list[i].quantity);
		// This starts an inventory drag, not a bar drag, so the next left click on a slot goes
		// through drop_from_inventory.
		dragged_slot = r;
		drag_amount = quantity;
		play("Drag Item");
		return 1;
	}
	}
}

} // namespace

void user_file_name(const char *format, const char *user, char *out, int size)
{
	char name[128];
	safe_lower_file_name(user, name, sizeof(name));
	// The format has to take exactly one string argument.
	safe_snprintf(out, static_cast<size_t>(size), format, name);
}

void quickbar_file_name(const char *user, char *out, int size)
{
	user_file_name("barre_inventaire_%s.dat", user, out, size);
}

void load_quickbar()
{
	memset(quickbar_slots, 0, sizeof(quickbar_slots));
	// Set before the read, so that a player without a file, or with a damaged one, can still save
	// a bar later.
	quickbar_loaded = 1;
	char name[160];
	quickbar_file_name(login_name, name, sizeof(name));
	// errno is examined straight after this call, before another library call can change it;
	// ENOENT passes silently as a first login.
	FILE *f = open_file_config(name, "rb");
	// A character's first login has no file yet: nothing to say then.
	const bool first_login = !f && errno == ENOENT;
	size_t records = f ? fread(quickbar_slots, sizeof(item), QUICKBAR_SLOTS, f) : 0;
	if (f)
		fclose(f);
	// A short read may have filled some slots already, so they are all emptied rather than keeping
	// part of a bar. The automatic settings aren't applied on this path.
	if (records != static_cast<size_t>(QUICKBAR_SLOTS)) {
		for (int s = 0; s < QUICKBAR_SLOTS; s++)
			empty_slot(s);
		if (!first_login)
			report_file_error(name);
		return;
	}
	// Records are checked before the recount and before drawing, which both rely on their fields.
	check_records(name);
	update_quickbar_items(0);
}

int save_quickbar()
{
	// Without this, saving before login had read the file would replace the player's bar with
	// blank records.
	if (!quickbar_loaded)
		return 0;
	char name[160], temporary[170];
	quickbar_file_name(login_name, name, sizeof(name));
	safe_snprintf(temporary, sizeof(temporary), "%s.tmp", name);
	FILE *f = open_file_config(temporary, "wb");
	if (!f) {
		report_file_error(name);
		return 0;
	}
	int failed = fwrite(quickbar_slots, sizeof(item), QUICKBAR_SLOTS, f) != static_cast<size_t>(QUICKBAR_SLOTS);
	// Buffered data may fail to reach the disk only at closing, so that result counts too. The |=
	// makes fclose run even after a failed write.
	failed |= fclose(f) != 0;
	// The rename happens only after a complete write, so a failure leaves the previous file in
	// place and removes just the temporary one.
	if (failed || file_rename_config(temporary, name) != 0) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
		file_remove_config(temporary);
		return 0;
	}
	return 1;
}

void refresh_quickbar_from_inventory()
{
	for (int s = 0; s < QUICKBAR_SLOTS; s++) {
		item &slot = quickbar_slots[s];
		if (slot.quantity < 0)
			continue;
		// Starting from none makes an item that has left the inventory stay on the bar with
		// quantity 0 instead of emptying its slot.
		slot.pos = -1;
		slot.quantity = 0;
		for (int i = 0; i < CARRIED_SLOTS; i++) {
			const item &record = item_list[i];
			if (record.quantity <= 0 || !same_item(record, slot))
				continue;
			slot.quantity = saturating_add(slot.quantity, record.quantity);
			// Later matches add to the count but leave position and cooldown from the first one.
			if (slot.pos < 0) {
				slot.pos = i;
				slot.cooldown_end = record.cooldown_end;
				slot.cooldown_length = record.cooldown_length;
				if (slot.stackable == 1)
					break;
			}
		}
	}
}

void update_quickbar_items(int force)
{
	refresh_quickbar_from_inventory();
	// Absent items leave first, so the slots they free can take new items in the same call.
	if (quickbar_drop_absent) {
		for (int s = 0; s < QUICKBAR_SLOTS; s++)
			if (quickbar_slots[s].quantity == 0)
				empty_slot(s);
		if (quickbar_auto_compact)
			compact_quickbar();
	}
	if (force || quickbar_auto_add) {
		for (int i = 0; i < CARRIED_SLOTS; i++) {
			// The bar is searched again for every record, including those added a moment ago, so
			// several stacks of one item take a single slot.
			if (item_list[i].quantity <= 0 || holds_carried(i))
				continue;
			int e = first_empty_slot(0);
			if (e < 0)
				break;
			quickbar_slots[e] = item_list[i];
		}
		// A copied slot knows only its own stack; the second recount turns it into the total. Two
		// unstackable records of 1 show as 2.
		refresh_quickbar_from_inventory();
	}
}

void compact_quickbar()
{
	int e = first_empty_slot(0);
	if (e < 0)
		return;
	// Slot e is the first empty one throughout, since everything between it and s has been moved
	// down already. Used slots 0, 2 and 5 become 0, 1 and 2.
	for (int s = e + 1; s < QUICKBAR_SLOTS; s++)
		if (slot_used(s)) {
			quickbar_slots[e++] = quickbar_slots[s];
			empty_slot(s);
		}
}

int add_inventory_item_to_quickbar(int pos)
{
	if (pos < 0 || pos >= CARRIED_SLOTS)
		return 0;
	// The aim is a slot that is shown: an item held beyond the first n slots is brought forward,
	// and with no visible gap the last shown slot is taken.
	int n = shown_slots(), first_empty = -1, held = -1;
	for (int s = 0; s < QUICKBAR_SLOTS; s++) {
		if (!slot_used(s)) {
			if (first_empty < 0)
				first_empty = s;
		} else if (same_item(item_list[pos], quickbar_slots[s])) {
			held = s;
			break;
		}
	}
	int target;
	if (held >= 0 && held < n) {
		target = held;
	} else if (held >= 0) {
		// The search stops at the held slot, but that lies beyond the shown ones, so a gap among
		// them has been found by now.
		if (first_empty >= 0 && first_empty < n) {
			empty_slot(held);
			target = first_empty;
		} else {
			// With n = 6 and the item held in slot 9, insert mode shifts slots 5 to 8 into 6 to 9
			// over the old copy; otherwise slot 5's record moves to slot 9. Either way slot 5
			// takes the item.
			if (quickbar_insert_mode)
				shift_up(n - 1, held);
			else
				quickbar_slots[held] = quickbar_slots[n - 1];
			target = n - 1;
		}
	} else if (first_empty >= 0 && first_empty < n) {
		target = first_empty;
	} else {
		// The displaced record goes towards the first hidden gap; on a full bar the record in the
		// very last slot is lost.
		int end = first_empty >= 0 ? first_empty : QUICKBAR_SLOTS - 1;
		if (quickbar_insert_mode)
			shift_up(n - 1, end);
		else
			quickbar_slots[end] = quickbar_slots[n - 1];
		target = n - 1;
	}
	if (target < 0) {
		play("alert1");
		return 0;
	}
	quickbar_slots[target] = item_list[pos];
	play("Drop Item");
	update_quickbar_items(0);
	return 1;
}

int quickbar_slot_start(int slot)
{
	// With a cell of 30, groups of 6 and a delta of 4, slot 7 starts at 1 + 31 * 7 + 4 = 222.
	return 1 + (cell() + 1) * slot + delta() * (slot / group());
}

int quickbar_length()
{
	int n = shown_slots();
	// Using n - 1 leaves out the gap after the last group: 12 slots in groups of 6, cell 30 and
	// delta 4, give 372 + 4 + 1 = 377.
	return (cell() + 1) * n + delta() * ((n - 1) / group()) + 1;
}

int quickbar_slot_at(int mx, int my)
{
	int along = quickbar_orientation == 2 ? mx : my;
	int across = quickbar_orientation == 2 ? my : mx;
	// The border pixels across the bar and the gaps between groups belong to no slot and give -1.
	if (across < 1 || across > cell() + 1)
		return -1;
	for (int s = 0; s < shown_slots(); s++) {
		int start = quickbar_slot_start(s);
		if (along >= start && along <= start + cell())
			return s;
	}
	return -1;
}

void resize_quickbar_window()
{
	if (!get_window_record(quickbar_win))
		return;
	int width, height;
	window_size(&width, &height);
	resize_window(quickbar_win, width, height);
}

void init_quickbar_window()
{
	// Without the HUD column there is nothing above the bar to clear, so a bar still at its
	// default place moves up to the top edge.
	if (hud_width == 0 && !quickbar_draggable && quickbar_orientation == 1 && quickbar_offset_right <= 64 &&
	    quickbar_top == 64)
		quickbar_top = 0;
	int width, height;
	window_size(&width, &height);
	// The handlers and the menu are set up just once, with the window; later calls set flags, then
	// show or place it.
	if (quickbar_win < 0) {
		quickbar_win = create_window("Quickbar", -1, 0, window_width - quickbar_offset_right, quickbar_top, width,
					     height, QVW_BEHIND | QVW_FILL_BACKGROUND);
		set_window_handler(quickbar_win, QVW_ON_DISPLAY, quickbar_display_handler);
		set_window_handler(quickbar_win, QVW_ON_CLICK, quickbar_click_handler);
		set_window_handler(quickbar_win, QVW_ON_MOUSEOVER, quickbar_mouseover_handler);
		create_menu();
	} else {
		set_flags(QVW_BEHIND | QVW_FILL_BACKGROUND);
		if (quickbar_draggable)
			show_window(quickbar_win);
		else
			place_fixed_bar();
	}
	if (quickbar_draggable)
		set_flags(QVW_FILL_BACKGROUND | QVW_BEHIND | QVW_MOVABLE | QVW_HAS_TITLE);
}

void flip_quickbar()
{
	// Any value other than 1 turns into 1, so a stray setting is put right by a flip.
	quickbar_orientation = quickbar_orientation == 1 ? 2 : 1;
	resize_quickbar_window();
}

void reset_quickbar_position()
{
	quickbar_draggable = 0;
	set_flags(QVW_FILL_BACKGROUND | QVW_BEHIND | QVW_VISIBLE_AT_START);
	// Three pixels beyond the cell leave one pixel between the bar and the screen edge; a cell of
	// 30 gives the default of 33.
	quickbar_offset_right = cell() + 3;
	quickbar_top = hud_width ? 64 : 0;
	if (quickbar_win >= 0)
		move_window(quickbar_win, -1, 0, window_width - quickbar_offset_right, quickbar_top);
	// The orientation must be set before the resize, which computes width and height from it.
	quickbar_orientation = 1;
	resize_quickbar_window();
}

void toggle_quickbar_draggable()
{
	window_record *win = get_window_record(quickbar_win);
	if (quickbar_draggable) {
		quickbar_draggable = 0;
		if (win) {
			set_flags((window_get_flags(quickbar_win) | QVW_BEHIND) & ~(QVW_HAS_TITLE | QVW_MOVABLE));
			// The place it was dragged to becomes the fixed place, so fixing the bar doesn't make
			// it jump.
			quickbar_offset_right = window_width - win->screen_x;
			quickbar_top = win->screen_y;
		}
	} else {
		quickbar_draggable = 1;
		if (win)
			set_flags((window_get_flags(quickbar_win) & ~QVW_BEHIND) | QVW_HAS_TITLE | QVW_MOVABLE);
	}
}

int get_quickbar_bottom()
{
	window_record *win = get_window_record(quickbar_win);
	if (quickbar_draggable || quickbar_offset_right > 64)
		return 0;
	// Until the window exists, the computed length stands in for its height.
	return quickbar_top + (win ? win->height : quickbar_length());
}

void draw_dragged_quickbar_item(int slot)
{
	// The slot may have been emptied while it was being moved, for instance by a recount that
	// drops absent items; the drag then ends here.
	if (slot < 0 || slot >= QUICKBAR_SLOTS || quickbar_slots[slot].quantity < 0) {
		quickbar_dragged_slot = -1;
		return;
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_item_image(quickbar_slots[slot].image_id, mouse_x - 25, mouse_y - 25, 51);
	if (quickbar_slots[slot].quantity == 0)
		cover(mouse_x - 25, mouse_y - 25, 50, theme_item_empty_colour);
}

int quickbar_display_handler(window_record *win)
{
	uint32_t now = qv_get_ticks();
	int s = cell(), vertical = quickbar_orientation != 2;
	for (int i = 0; i < shown_slots(); i++) {
		const item &slot = quickbar_slots[i];
		if (slot.quantity < 0)
			continue;
		int start = quickbar_slot_start(i);
		int x = vertical ? 1 : start, y = vertical ? start : 1;
		glColor3f(1.0f, 1.0f, 1.0f);
		draw_item_image(slot.image_id, x, y, s + 1);
		// These tests keep the fraction above 0 and the divisor from being 0. With 1500 left of
		// 6000 the wipe gets 0.25.
		if (slot.quantity > 0 && now < slot.cooldown_end && slot.cooldown_length > 0)
			draw_cooldown(x, y, s + 1, static_cast<float>(slot.cooldown_end - now) / slot.cooldown_length);
		else if (slot.quantity == 0)
			cover(x, y, s + 1, theme_item_empty_colour);
		char count[16];
		safe_snprintf(count, sizeof(count), "%i", slot.quantity);
		draw_string_small_shadowed(vertical ? 1 : start, vertical ? start + s - 15 : 1 + s - 15,
					   reinterpret_cast<const unsigned char *>(count), 1, 1.0f, 1.0f, 1.0f, 0.0f,
					   0.0f, 0.0f);
	}
	glDisable(GL_TEXTURE_2D);
	glColor3fv(win->line_colour);
	// Outlines come in a second pass, for empty slots too, so they lie over the pictures and
	// covers.
	for (int i = 0; i < shown_slots(); i++) {
		int start = quickbar_slot_start(i);
		glBegin(GL_LINE_LOOP);
		if (vertical) {
			glVertex2i(0, start);
			glVertex2i(s + 1, start);
			glVertex2i(s + 1, start + s + 1);
			glVertex2i(0, start + s + 1);
		} else {
			glVertex2i(start - 1, 1);
			glVertex2i(start + s, 1);
			glVertex2i(start + s, s + 2);
			glVertex2i(start - 1, s + 2);
		}
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	// Drawn last, so the slots don't cover it, and cleared afterwards: it shows again only if the
	// mouse-over handler notes it again.
	if (tooltip_text)
		draw_tooltip(tooltip_text, tooltip_x, tooltip_y);
	tooltip_text = nullptr;
	return 1;
}

int quickbar_mouseover_handler(window_record *win, int mx, int my)
{
	int t = quickbar_slot_at(mx, my);
	if (t < 0 || quickbar_slots[t].quantity < 0)
		return 0;
	// An item not carried can only be moved, so the cursor ignores the action mode.
	if (quickbar_slots[t].quantity == 0)
		requested_cursor = CURSOR_PICK;
	else
		requested_cursor = item_action_mode == 2 ? CURSOR_USE
			       : item_action_mode == 3 ? CURSOR_USE_WITEM
			       : item_action_mode == 1 ? CURSOR_LOOK
						       : CURSOR_PICK;
	if (win)
		note_item_description(win, t);
	return 1;
}

int quickbar_click_handler(window_record *win, int mx, int my, uint32_t flags)
{
	if (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN))
		return wheel_over_bar(flags);
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	// Right clicks are handled before the slot lookup, so they work between slots as well.
	if (flags & QV_MOUSE_RIGHT)
		return click_right(win, flags);
	int t = quickbar_slot_at(mx, my);
	if (t < 0)
		return 0;
	// The inventory drag is checked first: if both drags were pending, it would be the one that
	// ends on this slot.
	if (dragged_slot >= 0 && dragged_slot < CARRIED_SLOTS)
		return drop_from_inventory(t);
	if (quickbar_dragged_slot >= 0 && quickbar_dragged_slot < QUICKBAR_SLOTS)
		return move_inside_bar(t);
	return use_slot(t, flags);
}

int quickbar_menu_handler(window_record *, int, int, int, int option)
{
	switch (option) {
	case 3:
		// The menu flipped the setting already; the toggle flips it with
		// the window's flags.
		quickbar_draggable = !quickbar_draggable;
		toggle_quickbar_draggable();
		break;
	case 4:
		flip_quickbar();
		break;
	case 5:
		reset_quickbar_position();
		break;
	case 8:
		for (int s = 0; s < QUICKBAR_SLOTS; s++)
			empty_slot(s);
		break;
	case 9:
		update_quickbar_items(1);
		break;
	case 10:
	case 11:
	case 13: {
		// Turning one of these settings on applies it at once; turning it off leaves the bar as it
		// is.
		int *setting = option == 10 ? &quickbar_auto_add : option == 11 ? &quickbar_drop_absent : &quickbar_auto_compact;
		if (*setting)
			update_quickbar_items(0);
		break;
	}
	case 12:
		compact_quickbar();
		break;
	default:
		break;
	}
	return 1;
}
