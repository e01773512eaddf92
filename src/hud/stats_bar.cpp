/*
 * Draws a row of stat and experience bars and lets the player choose which skills get a bar. The
 * choice is held twice, as skill numbers in exp_bar_skills and as shown flags in skill_table, and
 * the two must change together. A menu choice or skill click edits the slots, refills an empty
 * first one, then runs init_stats_bar, which works out widths, positions and how many bars fit.
 * Each draw may trigger that same layout when the numbers need more room, then uses the stored
 * positions. The mouseover handler leaves the mouse x for the next draw, which resets it.
 */
#include "hud/stats_bar.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "chat/chat_history.h"
#include "config/keys.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/icon_window.h"
#include "gui/qvwindows.h"
#include "hud/hud.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "sound/sound.h"

// Whole run.
uint32_t exp_lev[EXP_LEVELS];
skill_bar_entry skill_table[SKILL_TABLE_SIZE];
// Skill numbers count from 1 and 0 means an empty slot, so skill n is skill_table[n - 1]. The
// start value 11 is the table's last entry.
int exp_bar_skills[MAX_EXP_BARS] = {SKILL_TABLE_SIZE, 0, 0, 0, 0};
int stats_bar_win = -1;
int stats_bar_width = 100;
int exp_bar_count = 0;
int exp_label_width = 20;
int exp_bar_max_shift = 0;
int material_bar_x = 0, food_bar_x = 0, ethereal_bar_x = 0, carry_bar_x = 0, exp_bars_x = 0;
int stats_bar_mouse_x = -1;
// Per connection.
int food_level_max = 45;

namespace
{

const int BAR_HEIGHT = 10;
const uint32_t DIGITS_REFRESH_MS = 250;
const uint32_t HEAL_SHOWN_MS = 120000;
const float frame_colour[3] = {0.77f, 0.57f, 0.39f};

// Menu lines count from 0: the skills take 0 to 10 and the separator is 11, so these two must
// follow any change to the number of skills or the base lines.
const size_t ADD_BAR_LINE = 12;
const size_t REMOVE_BAR_LINE = 13;
int stats_bar_menu = -1;

// Zero means there is nothing to show; draw_recent_change also sets it back to zero once the time
// is over.
int last_heal = 0, last_damage = 0;
uint32_t last_heal_tick = 0, last_damage_tick = 0;
uint32_t last_digits_tick = 0;

struct bar_colours {
	float top[3], bottom[3];
};

// The table's pointers may still be null, and a missing value then counts as 0.
uint32_t skill_value(const uint32_t *p)
{
	return p ? *p : 0;
}

// Clamps to 0..EXP_LEVELS - 1 so that the result can index exp_lev directly: 200 becomes 179 and
// -3 becomes 0.
int skill_base_level(const skill_bar_entry &skill)
{
	int level = skill.level ? skill.level->base : 0;
	return level < 0 ? 0 : level >= EXP_LEVELS ? EXP_LEVELS - 1 : level;
}

int digits(uint32_t value)
{
	// Starts at 1 because 0 is printed as one digit too; 1234 is divided three times and gives 4.
	int n = 1;
	while (value >= 10) {
		value /= 10;
		n++;
	}
	return n;
}

int valid_skill(int skill)
{
	return skill >= 1 && skill <= SKILL_TABLE_SIZE;
}

// The fill of a bar `width` wide for value of maximum, 0 when either is 0.
int share(int width, int value, int maximum)
{
	if (value <= 0 || maximum <= 0)
		return 0;
	// The result may exceed the width when value is above maximum: 60 of 45 on a 100 wide bar
	// gives 133. Callers or draw_stats_bar limit it.
	return static_cast<int>(static_cast<long>(width) * value / maximum);
}

void gradient_quad(int x1, int y1, int x2, int y2, const bar_colours &c)
{
	glBegin(GL_QUADS);
	glColor3fv(c.top);
	glVertex2i(x1, y1);
	glVertex2i(x2, y1);
	glColor3fv(c.bottom);
	glVertex2i(x2, y2);
	glVertex2i(x1, y2);
	glEnd();
}

void draw_frame(int x1, int y1, int x2, int y2)
{
	glColor3fv(frame_colour);
	glBegin(GL_LINE_LOOP);
	glVertex2i(x1, y1);
	glVertex2i(x2, y1);
	glVertex2i(x2, y2);
	glVertex2i(x1, y2);
	glEnd();
}

// One bar of the stats bar: the fill, the frame and the value left of it.
void draw_stats_bar(int x, int y, int value, int fill, const bar_colours &c)
{
	// An overfull bar may run past its frame by a tenth, so a value above its maximum stays
	// visible: at width 100 a fill of 133 is cut to 110. Zero and negative fills draw only the
	// frame.
	float cap = stats_bar_width * 1.1f;
	if (fill > cap)
		fill = static_cast<int>(cap);
	// The fill and frame are plain colours, so texturing is off for them and must be on again
	// before the text.
	glDisable(GL_TEXTURE_2D);
	if (fill > 0)
		gradient_quad(x, y, x + fill, y + BAR_HEIGHT, c);
	draw_frame(x, y, x + stats_bar_width, y + BAR_HEIGHT);
	glEnable(GL_TEXTURE_2D);
	char text[16];
	int length = safe_snprintf(text, sizeof(text), "%d", value);
	// Counts 8 pixels per character to end the number 2 pixels left of the bar, however many
	// digits it has.
	draw_string_small_shadowed(x - 8 * length - 2, y - 2, reinterpret_cast<const unsigned char *>(text), 1, 1.0f,
				   1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

// The bars the layout has room for with `shown` experience bars: the bar
// width and the room r taken by the four bars.
void bar_width_for(int shown, int *width, int *room)
{
	// Divides what the window leaves after the labels and fixed gaps among the four stat bars and
	// the shown experience bars, then holds the width to 50..100. With a window 640 wide, labels
	// of 68 and three bars, 227 / 7 gives 32, so 50 is used and the bars may not all fit.
	int m = (window_width - shown * exp_label_width - 209) / (shown + 4);
	if (m < 50) {
		*width = 50;
		*room = 344;
	} else {
		*width = m < 100 ? m : 100;
		*room = 4 * *width + 144;
	}
}

int shown_exp_bars()
{
	int count = 0;
	for (int i = 0; i < MAX_EXP_BARS; i++)
		if (valid_skill(exp_bar_skills[i]) && skill_table[exp_bar_skills[i] - 1].shown)
			count++;
	return count;
}

// The first slot always holds a skill: the overall one when emptied.
void keep_first_slot()
{
	if (!valid_skill(exp_bar_skills[0])) {
		exp_bar_skills[0] = SKILL_TABLE_SIZE;
		skill_table[SKILL_TABLE_SIZE - 1].shown = 1;
	}
}

// Closes the gap by moving later slots down, which keeps the used slots together at the front;
// bars_in_use and draw_exp_bars stop at the first empty one. An emptied first slot is left to
// keep_first_slot.
void remove_slot(int slot)
{
	if (valid_skill(exp_bar_skills[slot]))
		skill_table[exp_bar_skills[slot] - 1].shown = 0;
	for (int i = slot; i < MAX_EXP_BARS - 1; i++)
		exp_bar_skills[i] = exp_bar_skills[i + 1];
	exp_bar_skills[MAX_EXP_BARS - 1] = 0;
}

// How many experience bars the layout would keep for `count` of them.
int room_for(int count)
{
	int w, r;
	// The width itself depends on count, so asking for more bars can find more room. In a window
	// 1024 wide with labels of 20, one bar gives width 100 and room for 3, while five give width
	// 79 and room for 5.
	bar_width_for(count, &w, &r);
	int u = (window_width - r - 64) / (exp_label_width + w);
	return u < MAX_EXP_BARS ? u : MAX_EXP_BARS;
}

int bars_in_use()
{
	int used = 0;
	while (used < MAX_EXP_BARS && valid_skill(exp_bar_skills[used]))
		used++;
	return used;
}

// How far the experience bars move right together so that the first short
// name does not start left of the icon bar's end; none when the free room
// right of the last bar is too small for it. Once the first bar has moved,
// every later one starts past the icon bar too.
int exp_bar_shift()
{
	// With exp_bars_x at 500 and the icon bar ending at 600, the move is 97, and it applies only
	// if exp_bar_max_shift is larger than that.
	int move = get_icon_bar_width() - (exp_bars_x + 3);
	return move > 0 && move < exp_bar_max_shift ? move : 0;
}

int exp_bar_x(int i)
{
	return exp_bars_x + exp_bar_shift() + i * (stats_bar_width + exp_label_width);
}

// The icon window's height, 0 without one.
int icon_window_height()
{
	const window_record *icons = get_window_record(icons_win);
	return icons ? icons->height : 0;
}

// The experience bar under window x, or the first one.
int bar_under(int mx)
{
	// Each bar's stretch includes the label room to its right, so a click on the next bar's number
	// counts for the bar before it.
	for (int i = 0; i < exp_bar_count; i++) {
		int x = exp_bar_x(i);
		if (mx >= x && mx <= x + stats_bar_width + exp_label_width)
			return i;
	}
	return 0;
}

void stats_bar_menu_pre_open(window_record *, int, int, int, window_record *)
{
	// Greying is rebuilt at every opening: first all skills are released, then those already in a
	// slot are greyed so that no skill is picked for two bars.
	size_t id = static_cast<size_t>(stats_bar_menu);
	for (size_t line = 0; line < static_cast<size_t>(SKILL_TABLE_SIZE); line++)
		cm_set_greyed(id, line, 0);
	for (int i = 0; i < MAX_EXP_BARS; i++)
		if (valid_skill(exp_bar_skills[i]))
			cm_set_greyed(id, static_cast<size_t>(exp_bar_skills[i] - 1), 1);
	int used = bars_in_use();
	cm_set_greyed(id, ADD_BAR_LINE, used >= room_for(used + 1));
	cm_set_greyed(id, REMOVE_BAR_LINE, !valid_skill(exp_bar_skills[1]));
}

} // namespace

int stats_bar_menu_handler(window_record *, int, int mx, int, int option)
{
	int bar = bar_under(mx);
	if (option == static_cast<int>(REMOVE_BAR_LINE)) {
		remove_slot(bar);
	} else if (option == static_cast<int>(ADD_BAR_LINE)) {
		// room_for never returns more than MAX_EXP_BARS, so this test also keeps
		// exp_bar_skills[used] inside the array.
		int used = bars_in_use();
		if (used < room_for(used + 1))
			for (int skill = 1; skill <= SKILL_TABLE_SIZE; skill++)
				if (!skill_table[skill - 1].shown) {
					exp_bar_skills[used] = skill;
					skill_table[skill - 1].shown = 1;
					break;
				}
	} else if (option >= 0 && option < SKILL_TABLE_SIZE) {
		// The old skill's flag is cleared before the new one's is set; in the other order,
		// choosing the skill the bar already shows would leave it marked as not shown.
		if (valid_skill(exp_bar_skills[bar]))
			skill_table[exp_bar_skills[bar] - 1].shown = 0;
		exp_bar_skills[bar] = option + 1;
		skill_table[option].shown = 1;
	} else {
		return 0;
	}
	// The slot must be refilled before the layout, which counts the shown skills and attaches the
	// menu to the resulting bars.
	keep_first_slot();
	init_stats_bar();
	return 1;
}

namespace
{

// The menu over each experience bar: the eleven skills, then the base
// lines ("--", "Add Bar", "Remove Bar").
void attach_stats_bar_menu()
{
	// The menu is created once and kept, with the skill names as they are at that moment. A
	// missing name still adds its line break, so line numbers keep matching skill numbers.
	if (stats_bar_menu < 0) {
		char text[512] = "";
		for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
			const char *name = skill_table[i].name ? skill_table[i].name->name : "";
			safe_strcat(text, name, sizeof(text));
			safe_strcat(text, "\n", sizeof(text));
		}
		safe_strcat(text, cm_stats_bar_base_str, sizeof(text));
		stats_bar_menu = static_cast<int>(cm_create(text, stats_bar_menu_handler));
		cm_set_pre_open_handler(static_cast<size_t>(stats_bar_menu), stats_bar_menu_pre_open);
	}
	// The regions follow the bars' positions, so the old ones are dropped and new ones attached at
	// each layout.
	cm_detach_regions(stats_bar_win);
	for (int i = 0; i < exp_bar_count; i++)
		cm_attach_region(static_cast<size_t>(stats_bar_menu), stats_bar_win,
				 exp_bar_x(i), 0, stats_bar_width, 12);
}

void refresh_label_width()
{
	uint32_t now = qv_get_ticks();
	// The unsigned difference stays right when the tick counter wraps. A last tick of 0 means no
	// check has run yet, so the first call goes through.
	if (now - last_digits_tick < DIGITS_REFRESH_MS && last_digits_tick != 0)
		return;
	last_digits_tick = now;
	int most = 1;
	for (int i = 0; i < MAX_EXP_BARS && i < exp_bar_count; i++) {
		if (!valid_skill(exp_bar_skills[i]))
			continue;
		const skill_bar_entry &skill = skill_table[exp_bar_skills[i] - 1];
		uint32_t exp = skill_value(skill.exp), next = skill_value(skill.next);
		int n = digits(next > exp ? next - exp : 0);
		if (n > most)
			most = n;
	}
	// Room for the longest number plus one and a half characters of 8 pixels: one digit gives 20,
	// seven give 68. The layout runs only when this changes.
	int width = static_cast<int>((most + 1.5) * 8);
	if (width != exp_label_width) {
		exp_label_width = width;
		init_stats_bar();
	}
}

void draw_exp_bars()
{
	const bar_colours green = {{0.1f, 0.8f, 0.1f}, {0.1f, 0.4f, 0.1f}};
	keep_first_slot();
	for (int i = 0; i < exp_bar_count; i++) {
		// exp_bar_count is how many bars fit, not how many are used, so the loop ends at the first
		// empty slot. Slot 0 needs no test because keep_first_slot has just filled it.
		if (i > 0 && !valid_skill(exp_bar_skills[i]))
			break;
		const skill_bar_entry &skill = skill_table[exp_bar_skills[i] - 1];
		uint32_t exp = skill_value(skill.exp), next = skill_value(skill.next);
		int level = skill_base_level(skill);
		int x = exp_bar_x(i);
		int fill = exp_bar_fill(exp, next, level, stats_bar_width);
		draw_stats_bar(x, 0, static_cast<int>(next > exp ? next - exp : 0), fill, green);
		const char *short_name = skill.name ? skill.name->shortname : "";
		if (x > icon_window_height())
			draw_string_small_shadowed(x + 3, -3, reinterpret_cast<const unsigned char *>(short_name), 1, 1.0f,
						   1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
		char percent[16];
		safe_snprintf(percent, sizeof(percent), "%4.1f%%", exp_bar_percent(exp, next, level));
		draw_string_small_shadowed(x + stats_bar_width - 42, -2, reinterpret_cast<const unsigned char *>(percent),
					   1, 0.8f, 0.8f, 0.8f, 0.0f, 0.0f, 0.0f);
		if (stats_bar_mouse_x >= x && stats_bar_mouse_x <= x + stats_bar_width && skill.name) {
			char tip[64];
			int length = safe_snprintf(tip, sizeof(tip), "%s (%.1f%%)", skill.name->name,
						   exp_bar_percent(exp, next, level));
			draw_tooltip(tip, x + stats_bar_width - 8 * length, 12);
		}
	}
}

void draw_recent_change(int bar_middle)
{
	uint32_t now = qv_get_ticks();
	// Expiry is checked only here, while the change is being drawn; the differences are unsigned
	// and so survive a wrap of the tick counter.
	if (last_damage && now - last_damage_tick >= HEAL_SHOWN_MS)
		last_damage = 0;
	if (last_heal && now - last_heal_tick >= HEAL_SHOWN_MS)
		last_heal = 0;
	if (!last_damage && !last_heal)
		return;
	char damage[16] = "", heal[16] = "";
	int damage_length = last_damage ? safe_snprintf(damage, sizeof(damage), " %d ", last_damage) : 0;
	int heal_length = last_heal ? safe_snprintf(heal, sizeof(heal), " %d ", last_heal) : 0;
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
	// The half-transparent backdrop grows from the middle, left for the damage and right for the
	// heal, by 8 pixels per character. A missing one has length 0 and takes no room.
	glRecti(bar_middle - 8 * damage_length, -20, bar_middle + 8 * heal_length, -5);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	if (damage_length)
		draw_string_small_shadowed(bar_middle - 8 * damage_length, -20, reinterpret_cast<unsigned char *>(damage), 1,
					   1.0f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f);
	if (heal_length)
		draw_string_small_shadowed(bar_middle, -20, reinterpret_cast<unsigned char *>(heal), 1, 0.2f, 1.0f, 0.2f,
					   0.0f, 0.0f, 0.0f);
}

} // namespace

// Each level needs a share more than the one before: steep at first, then
// ever gentler.
void compute_exp_level_table()
{
	// Works in 64 bits because value * percent outgrows 32 bits at the high levels, although the
	// bounds themselves still fit. Percentages are rounded down: 100 gives 140, 196, then 274.
	uint64_t value = 100;
	exp_lev[0] = 0;
	for (int level = 1; level < EXP_LEVELS; level++) {
		uint64_t percent = level <= 10 ? 40 : level <= 20 ? 30 : level <= 30 ? 20 : level <= 40 ? 14 : level <= 90 ? 7 : 5;
		value += value * percent / 100;
		exp_lev[level] = (uint32_t)value;
	}
}

void stats_bar_set_food_max(int flag)
{
	food_level_max = flag == 1 ? 95 : 45;
}

void stats_bar_note_heal(int amount)
{
	last_heal = amount;
	last_heal_tick = qv_get_ticks();
}

void stats_bar_note_damage(int amount)
{
	last_damage = amount;
	last_damage_tick = qv_get_ticks();
}

int exp_bar_fill(uint32_t exp, uint32_t next, int level, int width)
{
	// Level 0 starts from 0 experience, and a level outside the table is treated the same way.
	uint32_t lower = level > 0 && level < EXP_LEVELS ? exp_lev[level] : 0;
	if (exp == 0 || next == 0 || next <= lower)
		return 0;
	if (exp >= next)
		return width;
	double range = next - lower, left = next - exp;
	// This is width * (1 - left / range): from 100 to 200 with 150 reached, range / left is 2 and
	// a 100 wide bar fills 50. Experience below the level's bound gives a negative fill, which
	// draw_stats_bar leaves undrawn.
	return static_cast<int>(width - width / (range / left));
}

float exp_bar_percent(uint32_t exp, uint32_t next, int level)
{
	uint32_t lower = level > 0 && level < EXP_LEVELS ? exp_lev[level] : 0;
	// Experience at or below the level's bound returns 0 here, so the result never goes negative,
	// unlike exp_bar_fill's.
	if (next <= lower || exp <= lower)
		return 0.0f;
	if (exp >= next)
		return 100.0f;
	double range = next - lower, left = next - exp;
	return static_cast<float>(100.0 - 100.0 / (range / left));
}

int misc_bar_fill(int level, int value, int maximum)
{
	double lower = level > 0 && level < EXP_LEVELS ? exp_lev[level] : 0;
	if (maximum <= lower)
		return 0;
	if (value >= maximum)
		return 58;
	// The returns above keep both divisors above zero. At level 0, 25 of 100 gives 58 - 58 / (100
	// / 75) = 14.5, cut to 14.
	return static_cast<int>(58 - 58 / ((maximum - lower) / (maximum - value)));
}

int print_skill_levels(char *, int)
{
	for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
		const skill_bar_entry &skill = skill_table[i];
		uint32_t exp = skill_value(skill.exp), next = skill_value(skill.next);
		int level = skill_base_level(skill);
		uint32_t lower = exp_lev[level];
		// Before the stats come, or at a level with nothing to gain, the
		// share is 0 rather than a division by zero.
		uint32_t percent = next > lower && exp > lower ? static_cast<uint32_t>(
			(static_cast<uint64_t>(exp < next ? exp - lower : next - lower) * 100) / (next - lower)) : 0;
		char line[128];
		safe_snprintf(line, sizeof(line), "%12s : niveau %-3u (%2u%%) %9u/%-9u suivant dans %u xp",
			      skill.name ? skill.name->name : "", static_cast<unsigned>(level), percent, exp, next,
			      next > exp ? next - exp : 0);
		append_chat_text_colored(3, 3, line, -1);
	}
	return 1;
}

void init_stats_bar()
{
	// Slots may have been filled without their flags, so the flags are set first; the count below
	// relies on them.
	for (int i = 0; i < MAX_EXP_BARS; i++)
		if (valid_skill(exp_bar_skills[i]))
			skill_table[exp_bar_skills[i] - 1].shown = 1;
	int shown = shown_exp_bars();
	int x = 0, y = window_height - 44, width = window_width - 64, height = 12;
	if (stats_bar_win < 0) {
		stats_bar_win = create_window("Stats Bar", -1, 0, x, y, width, height, QVW_BEHIND);
		set_window_handler(stats_bar_win, QVW_ON_DISPLAY, stats_bar_display_handler);
		set_window_handler(stats_bar_win, QVW_ON_MOUSEOVER, stats_bar_mouseover_handler);
	} else {
		init_window(stats_bar_win, -1, 0, x, y, width, height);
	}
	int w, r;
	bar_width_for(shown, &w, &r);
	int u = (window_width - r - 64) / (exp_label_width + w);
	int count = u < MAX_EXP_BARS ? u : MAX_EXP_BARS;
	if (count < 0)
		count = 0;
	// Fewer bars fit than are wanted, so the width is worked out again for those that stay. With a
	// window of 640, labels of 68 and three bars, only one fits, and the width grows from 50 to
	// 72.
	if (count < shown)
		bar_width_for(count, &w, &r);
	stats_bar_width = w;
	ethereal_bar_x = 36;
	food_bar_x = w + 72;
	material_bar_x = 2 * w + 108;
	carry_bar_x = 3 * w + 144;
	exp_bars_x = exp_label_width + 4 * w + 144;
	int before = shown;
	// Drops the skills in the slots that no longer fit, from the right end, clearing slot and flag
	// together. The player is told below if bars were lost.
	if (u < MAX_EXP_BARS)
		for (int i = count; i < MAX_EXP_BARS; i++)
			if (valid_skill(exp_bar_skills[i])) {
				skill_table[exp_bar_skills[i] - 1].shown = 0;
				exp_bar_skills[i] = 0;
			}
	exp_bar_count = count;
	int remaining = shown_exp_bars();
	// The free pixels right of the last used bar, which limit how far exp_bar_shift may move them
	// all.
	exp_bar_max_shift = window_width - r - (exp_label_width + w) * remaining - 65;
	if (remaining < before)
		append_chat_text_colored(7, 3, remove_bar_message_str, -1);
	attach_stats_bar_menu();
}

void toggle_exp_bar_for_skill(int skill, uint32_t flags)
{
	if (!valid_skill(skill))
		return;
	skill_bar_entry &entry = skill_table[skill - 1];
	int slot = -1;
	for (int i = 0; i < MAX_EXP_BARS; i++)
		if (exp_bar_skills[i] == skill)
			slot = i;
	// Adding or removing needs room for more than one bar; otherwise a click with shift or alt
	// acts like a plain one. A new skill takes the first empty slot that fits, and nothing changes
	// when there is none.
	if ((flags & (KEY_MOD_SHIFT | KEY_MOD_ALT)) && exp_bar_count > 1) {
		if (slot >= 0) {
			remove_slot(slot);
		} else {
			for (int i = 0; i < exp_bar_count && i < MAX_EXP_BARS; i++)
				if (!valid_skill(exp_bar_skills[i])) {
					exp_bar_skills[i] = skill;
					entry.shown = 1;
					break;
				}
		}
	} else if (entry.shown && slot >= 0) {
		remove_slot(slot);
	} else {
		// The first bar's skill is replaced, so its flag is cleared before the new skill takes the
		// slot.
		if (valid_skill(exp_bar_skills[0]))
			skill_table[exp_bar_skills[0] - 1].shown = 0;
		exp_bar_skills[0] = skill;
		entry.shown = 1;
	}
	keep_first_slot();
	init_stats_bar();
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
}

int stats_bar_display_handler(window_record *)
{
	// Must come first: it can run the layout again, and the width and positions read below have to
	// be the new ones.
	refresh_label_width();
	const player_stats &p = own_stats;
	const bar_colours material = {{1.0f, 0.2f, 0.2f}, {0.5f, 0.2f, 0.2f}};
	const bar_colours food_high = {{1.0f, 0.5f, 0.0f}, {0.7f, 0.3f, 0.0f}};
	const bar_colours food_low = {{1.0f, 1.0f, 0.2f}, {0.5f, 0.5f, 0.2f}};
	const bar_colours ethereal = {{0.2f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.5f}};
	const bar_colours carry = {{0.6f, 0.4f, 0.4f}, {0.4f, 0.2f, 0.2f}};
	int w = stats_bar_width;
	draw_stats_bar(material_bar_x, 0, p.material_points.cur,
		       share(w, p.material_points.cur, p.material_points.base), material);
	int food_fill = share(w, p.food_level, food_level_max);
	// Food is held to the full width here, so it never uses the tenth of overrun that
	// draw_stats_bar allows the others.
	draw_stats_bar(food_bar_x, 0, p.food_level, food_fill > w ? w : food_fill,
		       p.food_level > 45 ? food_high : food_low);
	draw_stats_bar(ethereal_bar_x, 0, p.ethereal_points.cur,
		       share(w, p.ethereal_points.cur, p.ethereal_points.base), ethereal);
	// The number is the capacity still free while the fill is the load carried: 150 of 200 shows
	// 50 beside a bar filled to three quarters.
	draw_stats_bar(carry_bar_x, 0, p.carry_capacity.base - p.carry_capacity.cur,
		       share(w, p.carry_capacity.cur, p.carry_capacity.base), carry);
	draw_exp_bars();
	const struct {
		int x;
		const statstring *name;
	} named_bars[] = {{material_bar_x, &attributes.material}, {food_bar_x, &attributes.food},
			  {ethereal_bar_x, &attributes.ethereal}, {carry_bar_x, &attributes.carry}};
	for (const auto &bar : named_bars)
		if (show_help_text && stats_bar_mouse_x >= bar.x && stats_bar_mouse_x <= bar.x + w)
			draw_tooltip(bar.name->name, bar.x + w + 10, -3);
	if (show_attr_boosted) {
		static const char *const names[6] = {"For", "Agi", "Int", "Vol", "Ins", "Aur"};
		const attrib_pair *const values[6] = {&p.physique, &p.coordination, &p.reasoning,
						      &p.will, &p.instinct, &p.vitality};
		for (int i = 0; i < 6; i++) {
			// The colour follows the difference from the base value: 0 stays white, 1 and negative
			// values are red, and 2 to 5 go from orange through yellow to green, which also serves
			// everything above.
			int d = values[i]->cur - values[i]->base;
			float r = 1.0f, g = 1.0f, b = 1.0f;
			if (d == 1 || d < 0)
				r = 1.0f, g = 0.2f, b = 0.2f;
			else if (d == 2)
				r = 1.0f, g = 0.5f, b = 0.0f;
			else if (d == 3)
				r = 1.0f, g = 1.0f, b = 0.2f;
			else if (d == 4)
				r = 0.5f, g = 1.0f, b = 0.2f;
			else if (d >= 5)
				r = 0.2f, g = 1.0f, b = 0.2f;
			char text[16];
			// Only the plus needs adding, since %d writes the minus itself.
			safe_snprintf(text, sizeof(text), "%s%s%d", names[i], d >= 0 ? "+" : "", d);
			draw_string_small_shadowed(window_height + 10 + 50 * (i % 3), i < 3 ? 15 : 27,
						   reinterpret_cast<unsigned char *>(text), 1, r, g, b, 0.0f, 0.0f, 0.0f);
		}
	}
	if (stats_bar_mouse_x >= material_bar_x && stats_bar_mouse_x <= material_bar_x + w)
		draw_recent_change(material_bar_x + w / 2);
	// Reset after its last use in this draw, so tooltips and the recent change disappear unless
	// the mouseover handler sets it again.
	stats_bar_mouse_x = -1;
	glColor3f(1.0f, 1.0f, 1.0f);
	return 1;
}

int stats_bar_mouseover_handler(window_record *, int mx, int)
{
	stats_bar_mouse_x = mx;
	return 0;
}
