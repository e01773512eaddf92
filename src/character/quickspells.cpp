// The quick-spell bars: five bars of 20 records, their files and the
// "Quickspell" window showing the bar chosen.
#include "character/spells.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/cursors.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"
#include "render/gl_init.h"

// A slot holds null or a calloc'd record that is freed by empty_bar or remove_quickspell. Saving
// and drawing both stop at the first null slot, so a record behind a gap would be neither written
// nor shown.
quickspell *quickspell_bars[QUICKSPELL_BARS][QUICKSPELL_SLOTS];
int current_quickspell_bar = 0;
int shown_quickspells = 1;
// Stays 0 until load_quickspells has run. save_quickspells does nothing while it is 0; otherwise a
// save before the first load would replace the stored files with empty bars.
int quickspells_loaded = 0;
// Limits the slots that are drawn and that the spell keys reach, and marks the slot a new spell
// takes when the bar is already this long. shown_quickspells is the separate count the window is
// sized for.
int quickspells_size = 6;
int quickspell_orientation = 1;
// Measured from the right edge of the game window: the bar is placed at window_width -
// quickspell_x. quickspell_y counts from the top.
int quickspell_x = 64;
int quickspell_y = 64;
int quickspell_draggable = 0;
int quickspell_keep_shown = 1;
int quickspell_win = -1;

namespace
{

int quickspell_mouseover = -1;
size_t quickspell_win_menu = 0, quickspell_slot_menu = 0;
bool menus_made = false;
// The slot the slot menu was opened on.
int menu_slot = -1;
// The slot menu's line 5 flips this; it mirrors selected_quickspell.
int target_selected_flag = 0;
// The bar selected_quickspell was chosen on.
int selected_bar = 0;

// A negative b, the default, stands for the current bar. The result points into quickspell_bars,
// so writing through it changes the bar itself.
quickspell **bar(int b = -1)
{
	return quickspell_bars[b < 0 ? current_quickspell_bar : b];
}

void empty_bar(int b)
{
	for (quickspell *&q : quickspell_bars[b]) {
		free(q);
		q = nullptr;
	}
	// current_spell goes with bar 0, so after a load no spell of the previous character is left to
	// be added to the new one's bars.
	if (b == 0) {
		free(current_spell);
		current_spell = nullptr;
	}
}

int icon_size()
{
	return theme_quickspell_icon;
}
int slot_size()
{
	return theme_quickspell_cell;
}
int group_size()
{
	// A theme value of zero or less becomes 20, because bar_length and quickspell_slot_offset
	// divide by this.
	return theme_quickspell_group > 0 ? theme_quickspell_group : 20;
}
int group_gap()
{
	return theme_quickspell_delta;
}
int margin()
{
	return (slot_size() - icon_size()) / 2;
}

// Every slot takes its cell plus one pixel, and a gap comes after each full group that is followed
// by another slot. With a cell of 33, groups of 4 and a gap of 5, six slots give 6 * 34 + (5 / 4)
// * 5 + 1 = 210.
int bar_length(int n)
{
	return n * (slot_size() + 1) + ((n - 1) / group_size()) * group_gap() + 1;
}

void window_size(int *width, int *height)
{
	int across = slot_size() + 2, along = bar_length(shown_quickspells);
	*width = quickspell_orientation == 1 ? across : along;
	*height = quickspell_orientation == 1 ? along : across;
}

// Replaces the whole flag word, so flags that are not passed are lost. Does nothing when the
// window has no record.
void set_flags(uint32_t flags)
{
	if (window_record *w = get_window_record(quickspell_win))
		w->window_flags = flags;
}

const uint32_t draggable_flags = QVW_HAS_TITLE | QVW_MOVABLE | QVW_FILL_BACKGROUND | QVW_OPAQUE_OPTION;

void resize_to_slots()
{
	int w, h;
	window_size(&w, &h);
	if (quickspell_win >= 0)
		resize_window(quickspell_win, w, h);
}

// The record chosen for targets when it lies on bar b, or null.
quickspell *chosen_on(int b)
{
	// selected_quickspell counts from 1 and is -1 for no choice, while the array counts from 0.
	// The bar is compared too, because the same slot number on another bar holds a different
	// record.
	if (b != selected_bar || selected_quickspell < 1 || selected_quickspell > QUICKSPELL_SLOTS)
		return nullptr;
	return quickspell_bars[b][selected_quickspell - 1];
}

// After the slots of its bar moved, the choice follows its record (none
// when the record is gone), so that a target click casts the spell chosen.
void follow_chosen(const quickspell *chosen)
{
	if (!chosen)
		return;
	// The record is found again by its address, which works because moving slots only shifts
	// pointers. Callers fetch it with chosen_on before touching the slots, and pass null once it
	// has been freed.
	selected_quickspell = -1;
	for (int i = 0; i < QUICKSPELL_SLOTS; i++)
		if (quickspell_bars[selected_bar][i] == chosen)
			selected_quickspell = i + 1;
	target_selected_flag = selected_quickspell > 0;
}

int leading_records(int b)
{
	int k = 0;
	while (k < QUICKSPELL_SLOTS && quickspell_bars[b][k])
		k++;
	return k;
}

} // namespace

void quickspell_file_name(const char *user, int b, char *out, int size)
{
	char name[64];
	safe_lower_file_name(user ? user : "", name, sizeof(name));
	// The first bar has no number and the others count from 2: for the name "mage", bar 0 gives
	// spells_mage.dat and bar 1 gives spells_mage2.dat.
	if (b == 0)
		safe_snprintf(out, static_cast<size_t>(size), "spells_%s.dat", name);
	else
		safe_snprintf(out, static_cast<size_t>(size), "spells_%s%d.dat", name, b + 1);
}

// Returns a new record that the caller owns, or null for an id missing from spells_list or when
// memory runs out. The spell message is built here as well, so a record can be sent as soon as it
// exists.
quickspell *build_quickspell(int spell_id)
{
	const spell_info *s = nullptr;
	for (const spell_info &candidate : spells_list)
		if (candidate.id == spell_id) {
			s = &candidate;
			break;
		}
	if (!s) {
		LOG_ERROR("Invalid spell id %d", spell_id);
		return nullptr;
	}
	quickspell *q = static_cast<quickspell *>(calloc(1, sizeof(quickspell)));
	if (!q) {
		LOG_ERROR("Can't allocate memory for spell");
		return nullptr;
	}
	safe_strncpy(q->name, s->name, sizeof(q->name));
	q->icon = static_cast<int8_t>(s->icon);
	q->spell_id = static_cast<int8_t>(s->id);
	q->message[0] = 39;
	// Negative sigils are left out and the rest packed from byte 2, with their number in byte 1.
	// If only 4 and 9 are set, the message is 39, 2, 4, 9, and senders pass message[1] + 2 = 4 as
	// its length.
	int n = 0;
	for (int i = 0; i < SPELL_SIGILS; i++)
		if (s->sigils[i] >= 0)
			q->message[2 + n++] = static_cast<uint8_t>(s->sigils[i]);
	q->message[1] = static_cast<uint8_t>(n);
	return q;
}

void load_quickspells()
{
	LOG_DEBUG("load spells");
	quickspells_loaded = 1;
	// Every character starts from empty bars: nothing of the one before
	// stays, and a missing file is just an empty bar.
	for (int b = 0; b < QUICKSPELL_BARS; b++)
		empty_bar(b);
	current_quickspell_bar = 0;
	int stored_first = 0;
	for (int b = 0; b < QUICKSPELL_BARS; b++) {
		char name[128];
		quickspell_file_name(login_name, b, name, sizeof(name));
		if (!file_exists_config(name))
			continue;
		FILE *f = open_file_config(name, "rb");
		if (!f) {
			LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
			continue;
		}
		int count = fgetc(f);
		if (count == EOF) {
			LOG_ERROR("%s() read failed for [%s] \n", "load_quickspells", name);
			fclose(f);
			continue;
		}
		// The first byte is the number of records plus one, as save_quickspells writes it: 4 means
		// three records. A zero byte is taken as an empty bar instead of going negative.
		if (count > 0)
			count--;
		if (count > QUICKSPELL_SLOTS) {
			LOG_WARNING("Too many spells (%d), only %d spells allowed", count, QUICKSPELL_SLOTS);
			count = QUICKSPELL_SLOTS;
		}
		LOG_DEBUG("Reading %d spells from file '%s'", count, name);
		// Counts accepted records apart from i, so a rejected one leaves no gap: if the second of
		// three has an unknown id, the first and third land in slots 0 and 1.
		int stored = 0;
		for (int i = 0; i < count; i++) {
			uint8_t record[QUICKSPELL_RECORD];
			if (fread(record, 1, sizeof(record), f) != sizeof(record)) {
				LOG_ERROR("Failed reading spell %d from file '%s'", i, name);
				continue;
			}
			// Only the spell id is read: the rest is rebuilt from the
			// definitions, so a damaged record cannot send odd bytes.
			quickspell *q = build_quickspell(record[61]);
			if (!q)
				continue;
			LOG_DEBUG("Added quickspell %d '%s' at index %d", i, q->name, stored);
			quickspell_bars[b][stored++] = q;
		}
		fclose(f);
		if (b == 0)
			stored_first = stored;
	}
	// Has to come after the reading loop, since the count is extended over the records already
	// present in bar 0.
	resize_quickspell_window(stored_first);
	LOG_DEBUG("load spells");
}

int save_quickspells()
{
	if (!quickspells_loaded)
		return 0;
	LOG_DEBUG("save spells");
	// Written whole to temporary files first: nothing is replaced unless
	// all five could be written.
	char names[QUICKSPELL_BARS][128], temporaries[QUICKSPELL_BARS][140];
	bool ok = true;
	for (int b = 0; b < QUICKSPELL_BARS && ok; b++) {
		quickspell_file_name(login_name, b, names[b], sizeof(names[b]));
		safe_snprintf(temporaries[b], sizeof(temporaries[b]), "%s.tmp", names[b]);
		FILE *f = open_file_config(temporaries[b], "wb");
		if (!f) {
			LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, names[b], strerror(errno));
			ok = false;
			// The temporary for b was not opened, so only those of the earlier bars are removed.
			// After a failed write, further down, the one for b exists and is removed too.
			for (int c = 0; c < b; c++)
				file_remove_config(temporaries[c]);
			break;
		}
		int k = leading_records(b);
		LOG_DEBUG("Writing %d spells to file '%s'", k, names[b]);
		// At most 21 for a full bar, so the count fits in the single byte.
		bool written = fputc(k + 1, f) != EOF;
		for (int i = 0; i < k && written; i++) {
			written = fwrite(quickspell_bars[b][i], QUICKSPELL_RECORD, 1, f) == 1;
			if (!written)
				LOG_ERROR("Failed writing spell '%s' to file '%s'", quickspell_bars[b][i]->name, names[b]);
		}
		// fclose is called first so that the file is closed even after a failed write. Its result
		// matters because buffered bytes may only reach the disk, and fail, at that point.
		if (fclose(f) != 0 || !written) {
			ok = false;
			for (int c = 0; c <= b; c++)
				file_remove_config(temporaries[c]);
		}
	}
	if (ok)
		for (int b = 0; b < QUICKSPELL_BARS; b++)
			if (file_rename_config(temporaries[b], names[b]) != 0) {
				LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, names[b], strerror(errno));
				ok = false;
			}
	LOG_DEBUG("save spells");
	return ok ? 1 : 0;
}

// A negative n keeps the count and only applies the size again. Otherwise counting starts at n,
// limited to quickspells_size, and runs on over filled slots of bar 0, with a minimum of 1. After
// removing slot 5 of six records with a size of 6, n is 4, slot index 4 is still filled, and five
// slots are shown.
void resize_quickspell_window(int n)
{
	int count = shown_quickspells;
	if (n >= 0) {
		int i = n < quickspells_size ? n : quickspells_size;
		while (i < quickspells_size && i < QUICKSPELL_SLOTS && quickspell_bars[0][i])
			i++;
		count = i < 1 ? 1 : i;
	}
	shown_quickspells = count;
	resize_to_slots();
}

void add_current_spell_to_quickspells()
{
	if (!current_spell)
		return;
	quickspell **slots = bar();
	// Kept between 1 and QUICKSPELL_SLOTS, because slots[size - 1] is used as an index below.
	int size = quickspells_size < 1 ? 1 : quickspells_size > QUICKSPELL_SLOTS ? QUICKSPELL_SLOTS : quickspells_size;
	for (int c = 0; c < QUICKSPELL_SLOTS; c++)
		if (slots[c] && slots[c]->spell_id == current_spell->spell_id) {
			// The spell is already on this bar, so no second copy is made. If it lies beyond the
			// visible slots it trades places with the last visible one: with a size of 6, a spell
			// in slot 9 swaps with slot 6.
			if (c + 1 > size) {
				quickspell *t = slots[c];
				slots[c] = slots[size - 1];
				slots[size - 1] = t;
				save_quickspells();
			}
			return;
		}
	int i = 0;
	while (i < QUICKSPELL_SLOTS && slots[i])
		i++;
	quickspell *target;
	if (i == QUICKSPELL_SLOTS) {
		// A full bar has no free slot, so the record in the last visible one is overwritten.
		target = slots[size - 1];
	} else {
		slots[i] = static_cast<quickspell *>(calloc(1, sizeof(quickspell)));
		resize_quickspell_window(i + 1);
		// The first free slot is out of sight, so the last visible record is copied there and the
		// new spell takes its place. With a size of 6 and six records, the old slot 6 becomes slot
		// 7 and slot 6 gets the new spell.
		if (i + 1 > size) {
			*slots[i] = *slots[size - 1];
			target = slots[size - 1];
		} else {
			target = slots[i];
		}
	}
	*target = *current_spell;
	save_quickspells();
}

// slot counts from 1 on the current bar; how is 0 for one place back, 1 for one place on, 2 for
// the front and 3 for the end. An empty slot or a move that cannot be made returns early, without
// saving.
void move_quickspell(int slot, int how)
{
	quickspell **slots = bar();
	if (slot < 1 || slot > QUICKSPELL_SLOTS || !slots[slot - 1])
		return;
	int last = shown_quickspells;
	int i = slot - 1;
	quickspell *q = slots[i];
	// Taken before the pointers move, because afterwards the slot number would name another
	// record.
	const quickspell *chosen = chosen_on(current_quickspell_bar);
	switch (how) {
	case 0:
		if (slot == 1)
			return;
		slots[i] = slots[i - 1];
		slots[i - 1] = q;
		break;
	case 1:
		if (slot >= last || !slots[i + 1])
			return;
		slots[i] = slots[i + 1];
		slots[i + 1] = q;
		break;
	case 2:
		if (slot == 1)
			return;
		// The records before it shift up by one, keeping their order: moving slot 4 of A B C D to
		// the front gives D A B C. memmove is needed because the two ranges overlap.
		memmove(&slots[1], &slots[0], sizeof(slots[0]) * static_cast<size_t>(i));
		slots[0] = q;
		break;
	case 3:
		if (slot >= last)
			return;
		memmove(&slots[i], &slots[i + 1], sizeof(slots[0]) * static_cast<size_t>(last - 1 - i));
		slots[last - 1] = q;
		break;
	default:
		return;
	}
	follow_chosen(chosen);
	save_quickspells();
}

void remove_quickspell(int slot)
{
	quickspell **slots = bar();
	if (slot < 1 || slot > QUICKSPELL_SLOTS || !slots[slot - 1])
		return;
	const quickspell *chosen = chosen_on(current_quickspell_bar);
	// The choice is dropped before the record is freed, so follow_chosen gets null and never
	// compares against a dead pointer.
	if (chosen == slots[slot - 1]) {
		chosen = nullptr;
		selected_quickspell = -1;
		target_selected_flag = 0;
	}
	free(slots[slot - 1]);
	int i = slot - 1;
	// The following records close up until the first null, then the leftover last pointer is
	// cleared; otherwise two slots would hold the same record. Removing slot 2 of A B C D leaves A
	// C D and a null.
	for (; i + 1 < QUICKSPELL_SLOTS && slots[i + 1]; i++)
		slots[i] = slots[i + 1];
	slots[i] = nullptr;
	slots[QUICKSPELL_SLOTS - 1] = nullptr;
	follow_chosen(chosen);
	resize_quickspell_window(slot - 1);
	save_quickspells();
}

// Returns 1 when the key was used. A spell key within quickspells_size counts as used even if its
// slot is empty, in which case nothing is sent.
int quickspell_key_pressed(uint32_t key)
{
	const uint32_t *keys[] = {&K_SPELL1, &K_SPELL2, &K_SPELL3, &K_SPELL4,  &K_SPELL5,  &K_SPELL6,
				  &K_SPELL7, &K_SPELL8, &K_SPELL9, &K_SPELL10, &K_SPELL11, &K_SPELL12};
	int size = quickspells_size < 12 ? quickspells_size : 12;
	for (int k = 0; k < size; k++)
		if (key == *keys[k]) {
			const quickspell *q = bar()[k];
			if (q && q->message[0])
				send_spell(q->message, q->message[1] + 2);
			return 1;
		}
	if (key == K_PREVQUICKSPELLBAR) {
		// Adding QUICKSPELL_BARS - 1 steps back without a negative remainder: from bar 0, (0 + 4)
		// % 5 is 4.
		current_quickspell_bar = (current_quickspell_bar + QUICKSPELL_BARS - 1) % QUICKSPELL_BARS;
		return 1;
	}
	if (key == K_NEXTQUICKSPELLBAR) {
		current_quickspell_bar = (current_quickspell_bar + 1) % QUICKSPELL_BARS;
		return 1;
	}
	return 0;
}

// Distance along the bar to a slot counted from 1, using the same spacing as bar_length. With a
// cell of 33, groups of 4 and a gap of 5, slot 5 starts at 4 * 34 + 5 = 141.
int quickspell_slot_offset(int slot)
{
	return (slot - 1) * (slot_size() + 1) + ((slot - 1) / group_size()) * group_gap();
}

// Takes window coordinates and returns a slot from 1, or 0 for a point beside the icons or between
// them. The slot may be empty, so callers check the record themselves.
int quickspell_slot_at(int mx, int my)
{
	int along = quickspell_orientation == 1 ? my : mx, across = quickspell_orientation == 1 ? mx : my;
	int a = margin();
	if (across < a || across > a + icon_size())
		return 0;
	for (int i = 1; i <= shown_quickspells; i++) {
		int start = a + 1 + quickspell_slot_offset(i);
		if (along >= start && along <= start + icon_size())
			return i;
	}
	return 0;
}

// Choosing the same slot of the same bar again clears the choice. The menu's flag is set from the
// result, whatever the menu did to it before.
void select_quickspell(int slot)
{
	bool same = selected_quickspell == slot && selected_bar == current_quickspell_bar;
	selected_quickspell = same ? -1 : slot;
	selected_bar = current_quickspell_bar;
	target_selected_flag = selected_quickspell > 0;
}

// Uses the bar the spell was chosen on, even if another one is shown now. Returns 0 with nothing
// sent when there is no choice; otherwise the spell goes out and the actor is kept with
// quick_target_pending set.
int cast_quickspell_on_actor(int actor_id)
{
	const quickspell *q = chosen_on(selected_bar);
	if (!q || !q->message[0])
		return 0;
	send_spell(q->message, q->message[1] + 2);
	spell_target_actor = actor_id;
	quick_target_pending = 1;
	return 1;
}

int get_quickspells_bottom()
{
	// A bar that can be dragged, or sits further than 64 from the right edge, is reported as
	// taking no room.
	if (quickspell_draggable || quickspell_x > 64)
		return 0;
	int w, h;
	window_size(&w, &h);
	return quickspell_y + h;
}

namespace
{

void place_fixed()
{
	// A stored position too close to the right or bottom edge, as after the game window shrank,
	// gives way to 64 from the right and 64 from the top. The stored values themselves are not
	// changed.
	if (quickspell_y < window_height - 9 && quickspell_x > 9)
		move_window(quickspell_win, -1, 0, window_width - quickspell_x, quickspell_y);
	else
		move_window(quickspell_win, -1, 0, window_width - 64, 64);
}

int display_quickspell_window(window_record *win)
{
	(void)win;
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	// The two arrows for changing bars. click_quickspell_window tests the same areas with its own
	// literal numbers, so both must be changed together.
	glBegin(GL_TRIANGLES);
	if (quickspell_orientation == 1) {
		glVertex2i(0, 4), glVertex2i(10, 8), glVertex2i(10, 0);
		glVertex2i(32, 4), glVertex2i(22, 8), glVertex2i(22, 0);
	} else {
		glVertex2i(4, 0), glVertex2i(0, 10), glVertex2i(8, 10);
		glVertex2i(4, 32), glVertex2i(0, 22), glVertex2i(8, 22);
	}
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.2f);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
	int a = margin();
	quickspell **slots = bar();
	for (int i = 1; i <= quickspells_size && i <= QUICKSPELL_SLOTS; i++) {
		const quickspell *q = slots[i - 1];
		if (!q || !q->name[0])
			break;
		glColor4f(1, 1, 1, i == quickspell_mouseover ? 1.0f : 0.8f);
		int along = a + quickspell_slot_offset(i), across = a + 1;
		if (quickspell_orientation == 1)
			draw_sigil_image(static_cast<uint8_t>(q->icon), across, along, icon_size(), 0, 0);
		else
			draw_sigil_image(static_cast<uint8_t>(q->icon), along, across, icon_size(), 0, 0);
	}
	glDisable(GL_BLEND);
	glDisable(GL_ALPHA_TEST);
	glColor4f(1, 1, 1, 1);
	auto tooltip_at = [a](int slot, const char *text, int vertical_x) {
		int c = quickspell_slot_offset(slot);
		if (quickspell_orientation == 1)
			draw_tooltip(text, vertical_x, c + (slot_size() - 15) / 2);
		else
			draw_tooltip(text, a + c, slot_size() + 5);
	};
	// Both tooltips sit left of an upright bar, at 8 pixels a character plus 5: "*" gives -13 and
	// a name of ten letters gives -85.
	if (selected_quickspell <= shown_quickspells && chosen_on(current_quickspell_bar))
		tooltip_at(selected_quickspell, "*", -13);
	if (quickspell_mouseover > 0 && slots[quickspell_mouseover - 1]) {
		const char *name = slots[quickspell_mouseover - 1]->name;
		tooltip_at(quickspell_mouseover, name, -8 * static_cast<int>(strlen(name)) - 5);
	}
	// Cleared after each drawing, so the highlight and the name last only while the mouseover
	// handler keeps setting the slot.
	quickspell_mouseover = -1;
	return 1;
}

int mouseover_quickspell_window(window_record *, int mx, int my)
{
	int slot = quickspell_slot_at(mx, my);
	if (slot > 0 && bar()[slot - 1]) {
		quickspell_mouseover = slot;
		requested_cursor = 11;
		return 1;
	}
	return 0;
}

int click_quickspell_window(window_record *win, int mx, int my, uint32_t flags)
{
	bool shift = flags & KEY_MOD_SHIFT, ctrl = flags & KEY_MOD_CTRL;
	int slot = quickspell_slot_at(mx, my);
	// The right button is handled first and always ends here: Shift flips the bar, Ctrl toggles
	// dragging, both together reset it, and without them a menu opens for the record or for the
	// window.
	if (flags & QV_MOUSE_RIGHT) {
		if (shift && !ctrl)
			flip_quickspell_window();
		else if (shift && ctrl)
			reset_quickspell_window();
		else if (ctrl)
			toggle_quickspell_draggable();
		else if (slot > 0 && bar()[slot - 1]) {
			menu_slot = slot;
			// Set before the menu opens, so that its bound line shows whether this very record is
			// the chosen one.
			target_selected_flag = chosen_on(current_quickspell_bar) == bar()[slot - 1];
			cm_open_menu(quickspell_slot_menu, win ? win->slot : quickspell_win, -1);
		} else {
			cm_open_menu(quickspell_win_menu, win ? win->slot : quickspell_win, -1);
		}
		return 1;
	}
	if (slot > 0 && bar()[slot - 1] && !(flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN))) {
		if (shift && ctrl)
			move_quickspell(slot, 3);
		else if (shift)
			remove_quickspell(slot);
		else if (ctrl)
			move_quickspell(slot, 2);
		else if (bar()[slot - 1]->message[0])
			send_spell(bar()[slot - 1]->message, bar()[slot - 1]->message[1] + 2);
		return 1;
	}
	bool vertical = quickspell_orientation == 1;
	if (vertical && my >= 0 && my <= 8 && mx >= 0 && mx <= 10)
		quickspell_key_pressed(K_PREVQUICKSPELLBAR);
	else if (vertical && my >= 0 && my <= 8 && mx >= 22 && mx <= 32)
		quickspell_key_pressed(K_NEXTQUICKSPELLBAR);
	else if (!vertical && mx >= 0 && mx <= 8 && my >= 0 && my <= 10)
		quickspell_key_pressed(K_NEXTQUICKSPELLBAR);
	else if (!vertical && mx >= 0 && mx <= 8 && my >= 22 && my <= 32)
		quickspell_key_pressed(K_PREVQUICKSPELLBAR);
	return 1;
}

// The menus flip their bound flags themselves; undo that before the common
// toggle so that the flag changes once.
void toggle_from_menu()
{
	quickspell_draggable = !quickspell_draggable;
	toggle_quickspell_draggable();
}

int quickspell_slot_menu_handler(window_record *, int, int, int, int option)
{
	int slot = menu_slot;
	switch (option) {
	case 0:
	case 1:
	case 2:
	case 3:
		move_quickspell(slot, option);
		break;
	case 4:
		remove_quickspell(slot);
		break;
	case 5:
		select_quickspell(slot);
		break;
	case 7:
		toggle_from_menu();
		break;
	case 8:
		flip_quickspell_window();
		break;
	case 9:
		reset_quickspell_window();
		break;
	default:
		break;
	}
	return 1;
}

int quickspell_win_menu_handler(window_record *, int, int, int, int option)
{
	if (option == 0)
		toggle_from_menu();
	else if (option == 1)
		flip_quickspell_window();
	else if (option == 2)
		reset_quickspell_window();
	return 1;
}

void create_menus()
{
	if (menus_made)
		return;
	menus_made = true;
	quickspell_win_menu = cm_create(cm_quickspellwin_menu_str, quickspell_win_menu_handler);
	cm_bind_bool(quickspell_win_menu, 0, &quickspell_draggable, nullptr);
	cm_bind_bool(quickspell_win_menu, 3, &quickspell_keep_shown, nullptr);
	quickspell_slot_menu = cm_create(cm_quickspell_menu_str, quickspell_slot_menu_handler);
	cm_add_lines(quickspell_slot_menu, cm_quickspellwin_menu_str, nullptr);
	cm_bind_bool(quickspell_slot_menu, 5, &target_selected_flag, nullptr);
	cm_bind_bool(quickspell_slot_menu, 7, &quickspell_draggable, nullptr);
	cm_bind_bool(quickspell_slot_menu, 10, &quickspell_keep_shown, nullptr);
}

} // namespace

void init_quickspell_window()
{
	// Without the side HUD, a bar still at its default place moves up to the top edge.
	if (hud_width == 0 && !quickspell_draggable && quickspell_orientation == 1 && quickspell_x <= 64 &&
	    quickspell_y == 64)
		quickspell_y = 0;
	int w, h;
	window_size(&w, &h);
	if (quickspell_win < 0) {
		quickspell_win = create_window("Quickspell", -1, 0, window_width - quickspell_x, quickspell_y, w, h,
					       QVW_PASS_CLICKS | QVW_BEHIND);
		set_window_handler(quickspell_win, QVW_ON_DISPLAY, display_quickspell_window);
		set_window_handler(quickspell_win, QVW_ON_CLICK, click_quickspell_window);
		set_window_handler(quickspell_win, QVW_ON_MOUSEOVER, mouseover_quickspell_window);
		create_menus();
	} else {
		// Resets the flags to the fixed bar's set; the dragging flags are added back at the end if
		// they are wanted.
		set_flags(QVW_PASS_CLICKS | QVW_BEHIND);
		if (quickspell_draggable)
			show_window(quickspell_win);
		else
			place_fixed();
	}
	if (quickspell_draggable)
		set_window_flag(quickspell_win, draggable_flags);
}

void toggle_quickspell_draggable()
{
	quickspell_draggable = !quickspell_draggable;
	window_record *w = get_window_record(quickspell_win);
	if (!w)
		return;
	if (quickspell_draggable) {
		w->window_flags |= draggable_flags;
	} else {
		// The place it was dragged to becomes the fixed one, converted to a distance from the
		// right edge: at x 1200 in a window 1280 wide, quickspell_x becomes 80.
		w->window_flags &= ~draggable_flags;
		quickspell_x = window_width - w->screen_x;
		quickspell_y = w->screen_y;
	}
}

void flip_quickspell_window()
{
	quickspell_orientation = quickspell_orientation == 1 ? 2 : 1;
	resize_to_slots();
}

void reset_quickspell_window()
{
	quickspell_keep_shown = 1;
	quickspell_draggable = 0;
	set_flags(QVW_PASS_CLICKS);
	quickspell_x = 64;
	quickspell_y = hud_width ? 64 : 0;
	if (quickspell_win >= 0)
		move_window(quickspell_win, -1, 0, window_width - quickspell_x, quickspell_y);
	quickspell_orientation = 1;
	resize_to_slots();
}
