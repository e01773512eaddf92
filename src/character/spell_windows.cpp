// The spell book: the sigils window, "Grimoire - Sorts", "Grimoire -
// Recettes" and the necromancy window, which replace one another in one place, with
// the tab dots at their right edge.
#include "character/spells.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/commands.h"
#include "client/main.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "items/item_info.h"
#include "items/items.h"
#include "render/font.h"
#include "render/textures.h"
#include "sound/sound_requests.h"

int sigils_win = -1;
int spell_list_win = -1;
int spell_detail_win = -1;
int necro_win = -1;
int current_spell_win = -1;
int previous_spell_win = -1;
// The window kind (0 to 3, as window_kind numbers them) shown last; open_spell_windows uses it to
// pick the window for the next opening.
int last_spell_win_kind = 0;
char spell_info_line[256] = "";
// While this is nonzero the mouse-over handlers don't blank spell_info_line, so a text from the
// server stays readable although the mouse moves.
int spell_info_held = 0;
char spell_requirements[256] = "";
// Index into spells_list, -1 for none, or -2 while the pointer is on the selected spell's picture
// in the list window. Test for -2 or for >= 0 before indexing with it.
int hovered_spell = -1;
// These are the values compute_spell_window_layout gives when there are no groups: only the fixed
// margins 147, 112 and 97 remain.
spell_window_layout spell_layout = {545, 147, 112, 281, 97, 0};

int necro_summon_list(int *found, int capacity);

namespace
{

const float frame_r = 0.77f, frame_g = 0.57f, frame_b = 0.39f;
const int sigils_height = 198;
// Set only once the item information is available, so the check is tried again at later openings
// until then.
bool reagents_checked = false;
// Raised by the mouse-over handler and cleared by the next draw, so the name tooltip goes away by
// itself once the pointer has left the picture.
int show_current_spell_name = 0;
int necro_hovered = -1;
// Double clicks: the list window's cell and the detailed window's key.
int last_list_cell = -1;
uint32_t last_list_time = 0;
// A click that hits no spell stores -1 here, so it also breaks a double click in progress.
int last_detail_key = -1;
uint32_t last_detail_time = 0;

void frame_colour()
{
	glColor3f(frame_r, frame_g, frame_b);
}

// Seven spells to a row, rounded up: 8 spells give 14 / 7 = 2 rows. An empty group still takes one
// row, so its grid can be drawn.
int rows_of(int g)
{
	int rows = (spell_groups[g].count + 6) / 7;
	return rows < 1 ? 1 : rows;
}

int groups_shown()
{
	return num_groups < MAX_GROUPS ? num_groups : MAX_GROUPS;
}

// The reverse of window_of_kind. The numbers are also the positions of the tab dots from top to
// bottom; an id that matches none of the three counts as the sigils window.
int window_kind(int id)
{
	if (id == spell_list_win)
		return 1;
	if (id == spell_detail_win)
		return 2;
	if (id == necro_win && id >= 0)
		return 3;
	return 0;
}

// A kind that is out of range or whose window isn't created yet falls back to the sigils window.
// That one may be missing too, so the result can be -1.
int window_of_kind(int kind)
{
	const int ids[] = {sigils_win, spell_list_win, spell_detail_win, necro_win};
	return kind >= 0 && kind < 4 && ids[kind] >= 0 ? ids[kind] : sigils_win;
}

void text_at(int x, int y, const char *text, int lines = 1)
{
	draw_string_small(x, y, reinterpret_cast<const unsigned char *>(text), lines);
}

// OpenGL doesn't accept glPointSize between glBegin and glEnd, so each point gets a pair of its
// own. The caller switches texturing off first.
void draw_point(int x, int y, float size)
{
	glPointSize(size);
	glBegin(GL_POINTS);
	glVertex2i(x, y);
	glEnd();
}

// A dot is a frame-coloured disc with a smaller black one on it, which leaves a ring; the chosen
// tab gets a third disc in the middle. The OpenGL state is global, so texturing and white are put
// back for whatever is drawn next.
void draw_tab_dots(window_record *win, int chosen)
{
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_POINT_SMOOTH);
	for (int i = 0; i < 4; i++) {
		int y = 30 + 20 * i;
		frame_colour();
		draw_point(win->width - 10, y, 12);
		glColor3f(0, 0, 0);
		draw_point(win->width - 10, y, 10);
		if (i == chosen) {
			frame_colour();
			draw_point(win->width - 10, y, 6);
		}
	}
	glDisable(GL_POINT_SMOOTH);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1, 1, 1);
}

void spell_tab_tooltip(window_record *win, int mx, int my)
{
	if (mx < win->width - 20)
		return;
	// The accents are single Latin-1 bytes. The literals are split after \xe9 because a following
	// "e" or "c" is a hexadecimal digit and would be read as part of the escape.
	const char *tips[] = {"Liste des Runes", "Liste des Sorts", "Liste d\xe9taill\xe9" "e", "N\xe9" "cromancie"};
	if (my >= 21 && my < 100) {
		// The first tab's strip is 21 to 39, the others are 20 pixels each: my = 65 gives 45 / 20
		// = 2, the detailed list. click_spell_tabs uses the same sums, so change both together.
		int i = my < 40 ? 0 : (my - 20) / 20;
		draw_tooltip(tips[i], win->width + 5, 20 + 20 * i);
	}
}

void play_button_click()
{
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
}

void necro_wheel(uint32_t flags)
{
	// With no creatures the remainders below would divide by zero.
	if (num_necro_creatures <= 0)
		return;
	if (flags & QV_MOUSE_WHEEL_UP)
		necro_selected = (necro_selected + 1) % num_necro_creatures;
	else if (flags & QV_MOUSE_WHEEL_DOWN)
		necro_selected = (necro_selected + num_necro_creatures - 1) % num_necro_creatures;
}

// The common last stop of the windows' click handlers, which also send it events without a button,
// such as the wheel. Returns 1 for a point on the tab strip, even when that tab is already shown.
int click_spell_tabs(window_record *win, int mx, int my, uint32_t flags)
{
	// The area is the necromancy window's row of six 32-pixel ingredient cells; the wheel changes
	// the creature only there.
	if (win->slot == necro_win && necro_win >= 0 && my >= 82 && my <= 114 && mx >= 12 && mx < 12 + 6 * 32)
		necro_wheel(flags);
	// The other three windows are created only when the spell file was loaded, so without it there
	// is nothing to switch to.
	if (!spells_xml_loaded || mx < win->width - 20 || my < 21 || my >= 100)
		return 0;
	int kind = my < 40 ? 0 : (my - 20) / 20;
	int target = window_of_kind(kind);
	if (target != current_spell_win && target >= 0) {
		play_button_click();
		swap_spell_window(target);
	}
	return 1;
}

// The selected spell's sigils, or cleared when one is unknown.
void select_spell(int spell)
{
	// Must come first: spell_requirements_text compares its argument with selected_spell to choose
	// the colour of the name.
	selected_spell = spell;
	copy_spell_sigils();
	spell_requirements_text(spell);
}

// ---- sigils window ----

int display_sigils_window(window_record *win)
{
	int h = win->height;
	if (spells_xml_loaded)
		draw_tab_dots(win, 0);
	glColor3f(1, 1, 1);
	if (current_spell && current_spell->spell_id != -1)
		draw_sigil_image(static_cast<uint8_t>(current_spell->icon), 350, 112, 32, 1, 0);
	// Twelve sigils to a row, three rows: sigil 14 goes to column 2 of row 1, at x = 67, y = 33. A
	// sigil the player lacks leaves its cell empty, so the positions never shift.
	for (int i = 0; i < MAX_SIGILS; i++)
		if (sigils_list[i].have && i < 36)
			draw_sigil_image(i, 1 + (i % 12) * 33, (i / 12) * 33, 32, 0, 0);
	for (int k = 0; k < SPELL_SIGILS; k++)
		if (selected_sigils[k] >= 0)
			draw_sigil_image(selected_sigils[k], 5 + 33 * k, h - 37, 32, 0, 0);
	text_at(4, h - 90, spell_info_line, 4);
	frame_colour();
	draw_grid_lines(12, 3, 0, 0, 33, 33);
	draw_grid_lines(6, 1, 5, h - 37, 33, 33);
	glColor3f(1, 1, 1);
	// Counts 8 pixels per character to the left of the picture: a name of 10 characters starts at
	// x = 270.
	if (show_current_spell_name && current_spell)
		draw_tooltip(current_spell->name, 350 - 8 * static_cast<int>(strlen(current_spell->name)), 120);
	show_current_spell_name = 0;
	return 1;
}

bool on_current_spell(int mx, int my)
{
	return mx >= 350 && mx <= 381 && my >= 112 && my <= 143;
}

int mouseover_sigils_window(window_record *win, int mx, int my)
{
	int h = win->height;
	// Blanked on each mouse move and filled again below if the pointer is on something, unless a
	// server text is being held.
	if (!spell_info_held)
		spell_info_line[0] = 0;
	if (on_current_spell(mx, my) && current_spell && current_spell->name[0])
		show_current_spell_name = 1;
	if (mx >= 1 && mx <= 395 && my >= 1 && my <= 98) {
		// The inverse of the drawing grid: the point (70, 40) gives 1 * 12 + 2 = 14.
		int i = (my / 33) * 12 + mx / 33;
		if (i < MAX_SIGILS && sigils_list[i].have) {
			safe_strncpy(spell_info_line, sigils_list[i].name, sizeof(spell_info_line));
			// Pointing at a known sigil ends the hold on a server text, so from here on the line
			// follows the mouse again.
			spell_info_held = 0;
		}
	} else if (mx >= 6 && mx <= 202 && my >= h - 36 && my <= h - 6) {
		int k = (mx - 5) / 33;
		if (k < SPELL_SIGILS && selected_sigils[k] >= 0)
			safe_strncpy(spell_info_line, sigils_list[selected_sigils[k]].name, sizeof(spell_info_line));
	} else if (on_current_spell(mx, my) && current_spell && current_spell->spell_id != -1) {
		safe_strncpy(spell_info_line, click_to_add_str, sizeof(spell_info_line));
		return 0;
	}
	spell_tab_tooltip(win, mx, my);
	return 0;
}

int click_sigils_window(window_record *win, int mx, int my, uint32_t flags)
{
	// Without a button this is the wheel or the like, which must not pick or remove sigils.
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return click_spell_tabs(win, mx, my, flags);
	int h = win->height;
	if (on_current_spell(mx, my) && current_spell && current_spell->spell_id != -1) {
		add_current_spell_to_quickspells();
		return 1;
	}
	if (mx >= 1 && mx <= 395 && my >= 1 && my <= 98) {
		int i = (my / 33) * 12 + mx / 33;
		if (i >= MAX_SIGILS || !sigils_list[i].have)
			return 1;
		// A sigil can be chosen only once; a second click on it is swallowed without effect.
		for (int8_t s : selected_sigils)
			if (s == i)
				return 1;
		// The sigil goes into the first empty slot, which may be a gap left by a removed one. With
		// all slots taken nothing changes.
		for (int8_t &s : selected_sigils)
			if (s == -1) {
				s = static_cast<int8_t>(i);
				break;
			}
		return 1;
	}
	if (mx >= 5 && mx <= 203 && my >= h - 37 && my <= h - 4) {
		int k = (mx - 5) / 33;
		// The slots after it don't move up; the gap is filled by the next sigil chosen.
		if (k < SPELL_SIGILS)
			selected_sigils[k] = -1;
		return 1;
	}
	return click_spell_tabs(win, mx, my, flags);
}

// ---- the selected spell's row ----

const char *first_missing_reason(uint32_t missing)
{
	// Only one reason is reported, by this order of tests: a spell lacking both mana and essences
	// shows "(pas assez de mana)".
	if (missing & MISSING_SIGILS)
		return "(rune(s) manquante(s))";
	if (missing & MISSING_SKILL)
		return "(pas le niveau)";
	if (missing & MISSING_MANA)
		return "(pas assez de mana)";
	if (missing & MISSING_ESSENCES)
		return "(pas assez d'essences)";
	return "";
}

// Shared by two windows: the long form adds the spell's sigils and headings for them, the short
// one starts with the essences. Grids and headings are drawn even when no spell is selected; only
// the contents need one.
void draw_selected_spell_row(int y, bool long_form)
{
	int s = selected_spell;
	if (s >= 0 && s < MAX_SPELLS) {
		const spell_info &sp = spells_list[s];
		glColor3f(1, 1, 1);
		draw_sigil_image(sp.icon, 20, y, 32, 1, 0);
		if (long_form)
			for (int k = 0; k < SPELL_SIGILS && sp.sigils[k] >= 0; k++) {
				// An index beyond the sigil table counts as unknown too; testing it first keeps
				// sigils_list from being read out of range.
				bool unknown = sp.sigils[k] >= MAX_SIGILS || !sigils_list[sp.sigils[k]].have;
				int x = 86 + 33 * k;
				draw_sigil_image(sp.sigils[k], x, y, 32, 0, (sp.missing & MISSING_SIGILS) != 0);
				if (unknown)
					draw_unavailable_overlay(x, y, 32);
			}
		int start = long_form ? 317 : 69, x = start;
		// The first id below 1 ends the reagent list, so entries after it are not drawn.
		for (int r = 0; r < SPELL_REAGENTS && sp.reagents_id[r] >= 1; r++, x += 33) {
			draw_item_image(sp.reagents_id[r], x, y, 33);
			char q[16];
			safe_snprintf(q, sizeof(q), "%i", sp.reagents_quant[r]);
			draw_string_small_shadowed(x, y + 21, reinterpret_cast<const unsigned char *>(q), 1, 1, 1, 1, 0, 0, 0);
			if (sp.missing & MISSING_ESSENCES)
				draw_unavailable_overlay(x, y + 1, 33);
		}
		char mana[16];
		safe_snprintf(mana, sizeof(mana), "%i", sp.mana);
		if (sp.missing & MISSING_MANA)
			glColor3f(1, 0, 0);
		else
			glColor3f(0, 1, 0);
		// The mana cell's left edge, matching the grids below: 317 + 165 = 482 in the long form,
		// 69 + 165 - 16 = 218 in the short one.
		int mx = start + 165 - (long_form ? 0 : 16);
		// Centres the number in the 33-pixel cell at 11 pixels per digit: two digits are 22 wide
		// and move 5 to the right, three fill the cell.
		draw_string(mx + (33 - 11 * static_cast<int>(strlen(mana))) / 2, y + 8,
			    reinterpret_cast<const unsigned char *>(mana), 1);
	}
	frame_colour();
	if (long_form) {
		text_at(86, y - 15, "Runes");
		text_at(317, y - 15, "Essences");
		text_at(482, y - 15, "Mana");
		draw_grid_lines(6, 1, 86, y, 33, 33);
		draw_grid_lines(4, 1, 317, y, 33, 33);
		draw_grid_lines(1, 1, 482, y, 33, 33);
	} else {
		text_at(69, y - 15, "Essences");
		text_at(218, y - 15, "Mana");
		draw_grid_lines(4, 1, 69, y, 33, 33);
		draw_grid_lines(1, 1, 218, y, 33, 33);
	}
	// Any missing bit at all puts a red frame round the spell's picture.
	if (s >= 0 && s < MAX_SPELLS && spells_list[s].missing) {
		glColor3f(1, 0, 0);
		draw_grid_lines(1, 1, 20, y, 33, 33);
	}
	glColor3f(1, 1, 1);
}

// A left click on the selected spell's picture casts it, a right one puts
// it on the quick-spell bar.
void click_selected_picture(uint32_t flags)
{
	// With both buttons down the right one wins. The sigils are copied again in either case, since
	// clicks in the sigils window may have changed selected_sigils after the spell was selected.
	if (flags & QV_MOUSE_RIGHT) {
		copy_spell_sigils();
		if (prepare_spell_message() > 0)
			add_current_spell_to_quickspells();
	} else if (flags & QV_MOUSE_LEFT) {
		copy_spell_sigils();
		cast_prepared_spell();
	}
}

// ---- "Grimoire - Sorts" ----

// The spell index of list window point (mx, my), -1 none.
int list_spell_at(int mx, int my)
{
	// Needed before the divisions: integer division rounds towards zero, so a point up to 32
	// pixels left of or above the grid would otherwise count as column or row 0.
	if (mx < 20 || my < 10)
		return -1;
	int c = (mx - 20) / 33, r = (my - 10) / 33;
	if (c >= 7 || r >= spell_layout.list_rows)
		return -1;
	// Row r belongs to the group whose rows it falls in.
	int g = 0, first = 0;
	// Walks down the groups, with first as the current group's top row. With groups of 10 and 3
	// spells, which take 2 rows and 1, row 2 ends the walk at group 1 with first = 2.
	for (; g < groups_shown(); g++) {
		if (r < first + rows_of(g))
			break;
		first += rows_of(g);
	}
	if (g >= groups_shown())
		return -1;
	int j = (r - first) * 7 + c;
	// The unused cells at the end of a group's last row hold no spell.
	return j < spell_groups[g].count ? spell_groups[g].spells[j] : -1;
}

int display_spell_list_window(window_record *win)
{
	int h = win->height;
	draw_tab_dots(win, 1);
	int r = 0;
	for (int g = 0; g < groups_shown(); g++)
		for (int j = 0; j < spell_groups[g].count; j++) {
			int s = spell_groups[g].spells[j];
			// A new row begins only when there is an eighth spell to put in it, and the group's
			// last spell ends its row below. A group of exactly seven therefore takes one row, as
			// in rows_of.
			if (j > 0 && j % 7 == 0)
				r++;
			glColor3f(1, 1, 1);
			draw_sigil_image(spells_list[s].icon, 20 + 33 * (j % 7), 10 + 33 * r, 32, 0,
					 spells_list[s].missing != 0);
			if (j == spell_groups[g].count - 1)
				r++;
		}
	char line[120] = "";
	// One line serves three purposes, by priority: why the selected spell can't be cast while its
	// picture is pointed at, else the spell under the pointer, else the selected one. If nothing
	// is missing, the first case leaves the line empty.
	if (hovered_spell == -2 && selected_spell >= 0) {
		glColor3ub(250, 90, 90);
		safe_strncpy(line, first_missing_reason(spells_list[selected_spell].missing), sizeof(line));
	} else if (hovered_spell >= 0) {
		glColor3ub(255, 255, 255);
		safe_strncpy(line, spells_list[hovered_spell].name, sizeof(line));
	} else if (selected_spell >= 0) {
		glColor3ub(37, 196, 0);
		safe_strncpy(line, spells_list[selected_spell].name, sizeof(line));
	}
	// Comes to 8 pixels per character. The line is centred under the 231-pixel grid: 12 characters
	// are 96 wide and start at 67 + 20 = 87.
	int width = static_cast<int>(strlen(line)) * 11 * 8 / 11;
	text_at((231 - width) / 2 + 20, h - 72, line);
	draw_selected_spell_row(h - 37, false);
	frame_colour();
	draw_grid_lines(7, spell_layout.list_rows > 0 ? spell_layout.list_rows : 1, 20, 10, 33, 33);
	glColor3f(1, 1, 1);
	return 1;
}

int mouseover_spell_list_window(window_record *win, int mx, int my)
{
	int h = win->height;
	hovered_spell = list_spell_at(mx, my);
	// The picture lies below the grid, where list_spell_at has just given -1, so no hovered spell
	// is lost by this.
	if (selected_spell >= 0 && mx >= 21 && mx <= 52 && my >= h - 36 && my <= h - 5)
		hovered_spell = -2;
	spell_tab_tooltip(win, mx, my);
	return 0;
}

int click_spell_list_window(window_record *win, int mx, int my, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return click_spell_tabs(win, mx, my, flags);
	int h = win->height;
	int s = list_spell_at(mx, my);
	// The place in the grid rather than the spell: row 2, column 3 is cell 17. Both clicks of a
	// double click must hit the same one.
	int cell = s >= 0 ? ((my - 10) / 33) * 7 + (mx - 20) / 33 : -1;
	// Must be worked out before the two lines below overwrite the previous click. The cell is
	// remembered after a double click as well, so a third quick click casts again.
	bool twice = cell >= 0 && cell == last_list_cell && cur_time - last_list_time <= 399;
	last_list_cell = cell;
	last_list_time = cur_time;
	if (s >= 0) {
		// The spell is selected on the first click already, and before any cast, which works on
		// the selected spell.
		select_spell(s);
		if (twice)
			cast_prepared_spell();
		return 1;
	}
	if (mx >= 20 && mx <= 53 && my >= h - 37 && my <= h - 4) {
		click_selected_picture(flags);
		return 1;
	}
	return click_spell_tabs(win, mx, my, flags);
}

// ---- "Grimoire - Recettes" ----

// The group key (group x 256 + index) of detailed window point, -1 none.
int detail_key_at(int mx, int my)
{
	for (int g = 0; g < groups_shown(); g++) {
		const spell_group &gr = spell_groups[g];
		// The groups stand side by side, so a point left of or above one is passed on to the next.
		// This also keeps negative offsets out of the divisions.
		if (mx < gr.x || my < gr.y)
			continue;
		int c = (mx - gr.x) / 33, r = (my - gr.y) / 33;
		// Group 2, row 1, column 3 becomes 512 + 10 = 522; callers split it again with / 256 and %
		// 256. That works only while a group has at most 256 spells.
		if (c < 7 && r < rows_of(g) && r * 7 + c < gr.count)
			return g * 256 + r * 7 + c;
	}
	return -1;
}

int display_spell_detail_window(window_record *win)
{
	int B = spell_layout.detail_base;
	draw_tab_dots(win, 2);
	for (int g = 0; g < groups_shown(); g++) {
		const spell_group &gr = spell_groups[g];
		glColor3f(1, 1, 1);
		text_at(gr.x, gr.y - 15, gr.name);
		for (int j = 0; j < gr.count; j++) {
			const spell_info &s = spells_list[gr.spells[j]];
			glColor3f(1, 1, 1);
			draw_sigil_image(s.icon, gr.x + (j % 7) * 33, gr.y + (j / 7) * 33, 32, 0, s.missing != 0);
		}
		frame_colour();
		draw_grid_lines(7, rows_of(g), gr.x, gr.y, 33, 33);
	}
	glColor3f(1, 1, 1);
	// The lower part hangs on the layout's base line rather than on the window height. The last
	// grid ends 107 pixels above the base, so this text starts 7 pixels under it.
	text_at(20, B - 100, spell_info_line, 4);
	text_at(20, B + 5, spell_requirements, 3);
	draw_selected_spell_row(B - 37, true);
	return 1;
}

bool on_detail_picture(int mx, int my)
{
	int B = spell_layout.detail_base;
	return mx >= 21 && mx <= 52 && my >= B - 36 && my <= B - 5;
}

int mouseover_spell_detail_window(window_record *win, int mx, int my)
{
	if (!spell_info_held)
		spell_info_line[0] = 0;
	hovered_spell = -1;
	int key = detail_key_at(mx, my);
	if (key >= 0) {
		hovered_spell = spell_groups[key / 256].spells[key % 256];
		// Pointing at a spell previews its requirements; off the grids the text goes back to the
		// selected spell, or to nothing if there is none.
		spell_requirements_text(hovered_spell);
		return 0;
	}
	spell_requirements_text(selected_spell);
	if (selected_spell >= 0 && on_detail_picture(mx, my)) {
		safe_strncpy(spell_info_line,
			     "Clique gauche pour lancer le sort\nClique droit pour ajouter le sort dans la barre rapide",
			     sizeof(spell_info_line));
		// Releasing the hold lets the next mouse move blank the hint once the pointer has left the
		// picture.
		spell_info_held = 0;
	}
	spell_tab_tooltip(win, mx, my);
	return 0;
}

int click_spell_detail_window(window_record *win, int mx, int my, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return click_spell_tabs(win, mx, my, flags);
	int key = detail_key_at(mx, my);
	bool twice = key >= 0 && key == last_detail_key && cur_time - last_detail_time < 400;
	last_detail_key = key;
	last_detail_time = cur_time;
	if (key >= 0) {
		select_spell(spell_groups[key / 256].spells[key % 256]);
		if (twice)
			cast_prepared_spell();
		else
			spell_info_held = 0;
		return 1;
	}
	if (on_detail_picture(mx, my)) {
		click_selected_picture(flags);
		return 1;
	}
	return click_spell_tabs(win, mx, my, flags);
}

// ---- the necromancy window ----

const int necro_icon_x[5] = {10, 45, 86, 121, 162};
const int heal_x = 195, heal_y = 10;
// Negative until the first draw of the window loads it; later draws reuse the index.
int necro_texture = -1;
// The inventory message line wrapped to the window.
wrapped_inventory_text necro_message;

// The heal spell is the fifth of group 1; with fewer there is none.
int heal_spell()
{
	if (num_groups < 2 || spell_groups[1].count < 5)
		return -1;
	return spell_groups[1].spells[4];
}

int display_necro_window(window_record *win)
{
	int found[NECRO_INGREDIENTS + 1] = {};
	// One entry more than a recipe's ingredients, because a double summoning can add one. Without
	// creatures the list isn't asked for, and n = 0 leaves found unused.
	int n = num_necro_creatures > 0 ? necro_summon_list(found, NECRO_INGREDIENTS + 1) : 0;
	draw_tab_dots(win, 3);
	if (necro_texture < 0)
		necro_texture = load_texture_cached("./textures/divers.dds", TEXTURE_INTERFACE);
	bind_texture(necro_texture);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.05f);
	glColor3f(1, 1, 1);
	for (int c = 0; c < 5; c++) {
		// The picture sheet is 8 by 8, so each picture spans 0.125 of the texture: img 10 is
		// column 2 of row 1, at u = 0.25, v = 0.125.
		float u = (necro_list[c].img % 8) * 0.125f, v = (necro_list[c].img / 8) * 0.125f;
		int x = necro_icon_x[c];
		glBegin(GL_QUADS);
		glTexCoord2f(u, v), glVertex2i(x, 10);
		glTexCoord2f(u, v + 0.125f), glVertex2i(x, 43);
		glTexCoord2f(u + 0.125f, v + 0.125f), glVertex2i(x + 33, 43);
		glTexCoord2f(u + 0.125f, v), glVertex2i(x + 33, 10);
		glEnd();
	}
	glDisable(GL_ALPHA_TEST);
	int heal = heal_spell();
	if (heal >= 0)
		draw_sigil_image(spells_list[heal].icon, heal_x, heal_y, 32, 0, spells_list[heal].missing != 0);
	frame_colour();
	draw_grid_lines(1, 1, heal_x, heal_y, 34, 34);
	glColor3f(1, 1, 1);
	if (necro_hovered >= 0 && necro_hovered < MAX_NECRO)
		text_at(10, 63, necro_list[necro_hovered].desc);
	// All that concerns summoning is left out when no creatures were read; that also keeps
	// necro_selected from indexing an empty table.
	if (num_necro_creatures > 0) {
		rewrap_inventory_text(&necro_message, win->width - 12);
		text_at(6, 213, necro_message.text, 4);
		frame_colour();
		draw_grid_lines(6, 1, 12, 82, 32, 32);
		glDisable(GL_TEXTURE_2D);
		glBegin(GL_TRIANGLES);
		glVertex2i(214, 83), glVertex2i(210, 93), glVertex2i(218, 93);
		glVertex2i(214, 114), glVertex2i(210, 104), glVertex2i(218, 104);
		glEnd();
		glEnable(GL_POINT_SMOOTH);
		// The two options' round check boxes, filled when the option is on. click_necro_window
		// tests squares around these same centres, so move both together.
		for (int y : {160, 54}) {
			frame_colour();
			draw_point(13, y, 12);
			glColor3f(0, 0, 0);
			draw_point(13, y, 10);
			if ((y == 160 && necro_double) || (y == 54 && necro_block_kill)) {
				frame_colour();
				draw_point(13, y, 6);
			}
		}
		glDisable(GL_POINT_SMOOTH);
		glEnable(GL_TEXTURE_2D);
		// The recipe is one flat array: the count c, then three runs of c numbers. The second run
		// holds the item pictures and the third the quantities: with c = 3 they start at indices 4
		// and 7.
		const int *recipe = necro_creature_recipes[necro_selected];
		int c = recipe[0];
		for (int i = 0; i < c; i++) {
			glColor3f(1, 1, 1);
			draw_item_image(recipe[1 + c + i], 12 + 32 * i, 83, 32);
			char q[16];
			safe_snprintf(q, sizeof(q), "%i", recipe[1 + 2 * c + i]);
			// found runs in the recipe's order, so the same i serves both. A quantity the player
			// can't meet is written in dark red.
			bool enough = found[i] >= recipe[1 + 2 * c + i];
			draw_string_small_shadowed(12 + 32 * i, 83, reinterpret_cast<const unsigned char *>(q), 1,
						   enough ? 1 : 0.8f, enough ? 1 : 0, enough ? 1 : 0, 0, 0, 0);
		}
		// The extra ingredient of a double summoning takes the cell after the recipe's own, at x =
		// 108 for c = 3, and one is enough.
		if (necro_double && n > c) {
			glColor3f(1, 1, 1);
			draw_item_image(60, 12 + 32 * c, 83, 32);
			bool enough = found[c] > 0;
			draw_string_small_shadowed(12 + 32 * c, 83, reinterpret_cast<const unsigned char *>("1"), 1,
						   enough ? 1 : 0.8f, enough ? 1 : 0, enough ? 1 : 0, 0, 0, 0);
		}
		frame_colour();
		text_at(23, 47, "Bloquer tuer invocations");
		text_at(13, 118, "Invocation:");
		text_at(23, 153, "Double Invocation");
		glColor3f(0.2f, 1, 0.2f);
		text_at(13, 133, necro_creature_names[necro_selected]);
	}
	glColor3f(1, 1, 1);
	return 1;
}

// Returns 0 to 4 for an icon, an index into necro_list, 5 for the heal spell and -1 for none. The
// edges are inclusive, but the icons stand at least 35 pixels apart and never overlap.
int necro_item_at(int mx, int my)
{
	if (my >= 10 && my <= 43)
		for (int c = 0; c < 5; c++)
			if (mx >= necro_icon_x[c] && mx <= necro_icon_x[c] + 33)
				return c;
	if (mx >= heal_x && mx <= heal_x + 33 && my >= heal_y && my <= heal_y + 33)
		return 5;
	return -1;
}

int mouseover_necro_window(window_record *win, int mx, int my)
{
	necro_hovered = necro_item_at(mx, my);
	spell_tab_tooltip(win, mx, my);
	return 0;
}

bool in_square(int mx, int my, int x, int y)
{
	return mx >= x && mx <= x + 10 && my >= y && my <= y + 10;
}

int click_necro_window(window_record *win, int mx, int my, uint32_t flags)
{
	// Without a button nothing counts as hit, so turning the wheel over an icon doesn't run its
	// command.
	int hit = (flags & QV_MOUSE_ANY_BUTTON) ? necro_item_at(mx, my) : -1;
	if (hit >= 0 && hit < 5) {
		// The last action is the one the block option guards: it is refused with a message in both
		// the chat and the inventory line.
		if (hit == 4 && num_necro_creatures > 0 && necro_block_kill) {
			const char *text = "Impossible de tuer les invocations lorsque le blocage est actif...";
			append_chat_text_colored(chat_color::red1, CHAT_SERVER, text, -1);
			set_inventory_text(7, text);
		} else {
			char line[64];
			// The action's name is itself the console command to run.
			safe_strncpy(line, necro_list[hit].name, sizeof(line));
			run_console_command(line, static_cast<int>(strlen(line)));
		}
		return 1;
	}
	if (hit == 5) {
		int heal = heal_spell();
		if (heal >= 0) {
			// Healing makes the heal spell the selected one and replaces the chosen sigils; the
			// player's earlier choice is not restored.
			selected_spell = heal;
			copy_spell_sigils();
			int n = prepare_spell_message();
			if (n > 0)
				send_spell(current_spell->message, n + 2);
		}
	} else if (num_necro_creatures > 0 && (flags & QV_MOUSE_ANY_BUTTON)) {
		// Squares of 11 pixels around the dots at (13, 160) and (13, 54), then around the two
		// arrows. The arrows step through the creatures in a ring, just as the wheel does.
		if (in_square(mx, my, 8, 155))
			necro_double = !necro_double;
		else if (in_square(mx, my, 8, 49))
			necro_block_kill = !necro_block_kill;
		else if (in_square(mx, my, 209, 83))
			necro_selected = (necro_selected + 1) % num_necro_creatures;
		else if (in_square(mx, my, 209, 104))
			necro_selected = (necro_selected + num_necro_creatures - 1) % num_necro_creatures;
	}
	// Called for its effect only: it handles the tabs and the wheel, while this window claims the
	// event whatever the outcome.
	click_spell_tabs(win, mx, my, flags);
	return 1;
}

int make_window(const char *title, int width, int height)
{
	int parent = windows_on_top ? -1 : game_window_id;
	int id = create_window(title, parent, 0, 10, 20, width, height,
			       QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
				       QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION);
	return id;
}

// Also hides the window, which make_window creates as visible, so that new ones stay out of sight
// until open_spell_windows or swap_spell_window shows the chosen one.
template <typename D, typename C, typename M>
void set_handlers(int id, D display, C click, M mouseover)
{
	set_window_handler(id, QVW_ON_DISPLAY, display);
	set_window_handler(id, QVW_ON_CLICK, click);
	set_window_handler(id, QVW_ON_MOUSEOVER, mouseover);
	hide_window(id);
}

// Stands in as the handler a button needs at creation and does nothing; the real one is set
// afterwards with widget_set_click_handler.
int cast_button(widget_record *)
{
	return 1;
}

int on_cast(widget_record *, int, int, uint32_t)
{
	cast_prepared_spell();
	return 1;
}

int on_clear(widget_record *, int, int, uint32_t)
{
	clear_selected_sigils();
	return 1;
}

uint32_t add_button(int win, const char *text, int x, int bottom)
{
	uint32_t id = button_add(win, cast_button, text, x, 0);
	widget_set_size(win, id, 1.0f);
	widget_set_color(win, id, frame_r, frame_g, frame_b);
	// The button's height is known only after it exists and has its size, so it is created at y =
	// 0 and then moved to end 4 pixels above bottom.
	widget_record *w = widget_find(win, id);
	if (w)
		widget_move(win, id, x, bottom - w->height - 4);
	return id;
}

void check_reagents()
{
	if (reagents_checked || !item_info_available())
		return;
	reagents_checked = true;
	for (int i = 0; i < MAX_SPELLS; i++)
		for (int r = 0; r < SPELL_REAGENTS; r++) {
			const spell_info &s = spells_list[i];
			// Each reagent's pair of numbers must match exactly one item. A mismatch is only
			// logged; the spell stays in use.
			if (s.reagents_id[r] >= 0 && item_info_num_matches(s.reagents_uid[r], s.reagents_id[r]) != 1)
				LOG_ERROR("Invalid spell.xml reagents spells_list[%d].reagents_uid[%d]=%d "
					  "spells_list[%d].reagents_id[%d]=%d\n",
					  i, r, s.reagents_uid[r], i, r, s.reagents_id[r]);
		}
}

} // namespace

// Groups go in pairs at x = 20 and 284, and an odd last one in the middle at 152. A pair is as
// high as its taller group plus 20. Groups of 10, 3 and 8 spells have 2, 1 and 2 rows: S = 86 + 86
// = 172, so the base is 284 and the height 319; the list's 5 rows give 262.
void compute_spell_window_layout()
{
	int S = 0, R = 0;
	int groups = groups_shown();
	for (int g = 0; g < groups; g += 2) {
		int rows = rows_of(g);
		if (g + 1 < groups && rows_of(g + 1) > rows)
			rows = rows_of(g + 1);
		spell_groups[g].x = g + 1 < groups ? 20 : 152;
		spell_groups[g].y = 25 + S;
		if (g + 1 < groups) {
			spell_groups[g + 1].x = 284;
			spell_groups[g + 1].y = 25 + S;
		}
		S += rows * 33 + 20;
	}
	for (int g = 0; g < groups; g++)
		R += rows_of(g);
	spell_layout.detail_width = 545;
	spell_layout.detail_base = S + 112;
	spell_layout.detail_height = S + 147;
	spell_layout.list_width = 281;
	spell_layout.list_rows = R;
	spell_layout.list_height = R * 33 + 97;
}

void open_spell_windows()
{
	check_reagents();
	// Comes before the windows are created, since their heights are taken from it. An existing
	// window isn't resized here.
	compute_spell_window_layout();
	if (sigils_win < 0) {
		sigils_win = make_window(w_sigils_str, 416, sigils_height);
		set_handlers(sigils_win, display_sigils_window, click_sigils_window, mouseover_sigils_window);
		uint32_t cast = add_button(sigils_win, cast_str, 0, sigils_height);
		uint32_t clear = add_button(sigils_win, clear_str, 0, sigils_height);
		int w1 = widget_get_width(sigils_win, cast), w2 = widget_get_width(sigils_win, clear);
		// The sigil slots end at x = 203; what the two buttons leave of the rest is split into
		// three gaps. Buttons of 60 each give 93 / 3 = 31, so they go to 239 and 330.
		int g = (416 - 203 - w1 - w2) / 3;
		widget_record *c = widget_find(sigils_win, cast);
		int y = c ? c->y : 0;
		widget_move(sigils_win, cast, g + 208, y);
		widget_move(sigils_win, clear, g + 208 + w1 + g, y);
		widget_set_click_handler(sigils_win, cast, on_cast);
		widget_set_click_handler(sigils_win, clear, on_clear);
	}
	if (spells_xml_loaded && spell_detail_win < 0) {
		spell_detail_win = make_window("Grimoire - Recettes", 545, spell_layout.detail_height);
		set_handlers(spell_detail_win, display_spell_detail_window, click_spell_detail_window,
			     mouseover_spell_detail_window);
		uint32_t cast = add_button(spell_detail_win, cast_str, 0, spell_layout.detail_height);
		widget_record *c = widget_find(spell_detail_win, cast);
		if (c)
			widget_move(spell_detail_win, cast, 545 - c->width - 30, c->y);
		widget_set_click_handler(spell_detail_win, cast, on_cast);
	}
	if (spells_xml_loaded && spell_list_win < 0) {
		spell_list_win = make_window("Grimoire - Sorts", 281, spell_layout.list_height);
		set_handlers(spell_list_win, display_spell_list_window, click_spell_list_window,
			     mouseover_spell_list_window);
	}
	if (spells_xml_loaded && necro_win < 0) {
		// Read first, because the number of creatures decides whether the summon buttons are made
		// at all.
		read_necro_creatures();
		necro_win = make_window("N\xe9" "cromancie", 264, 273);
		set_handlers(necro_win, display_necro_window, click_necro_window, mouseover_necro_window);
		if (num_necro_creatures > 0) {
			uint32_t one = button_add_full(necro_win, 1001, cast_button, 25, 175, 43, 0, 0, 1.0f, frame_r,
						       frame_g, frame_b, ">");
			uint32_t several = button_add_full(necro_win, 1002, cast_button, 110, 175, 66, 0, 0, 1.0f,
							   frame_r, frame_g, frame_b, ">>");
			widget_set_click_handler(necro_win, one, summon_one);
			widget_set_click_handler(necro_win, several, summon_several);
		}
	}
	// Brings the missing flags up to date before a window that shows them appears.
	update_spell_castability();
	int target = spells_xml_loaded ? window_of_kind(last_spell_win_kind) : sigils_win;
	// The first opening has no window to replace and no place to take over, so it shows the target
	// directly.
	if (current_spell_win < 0) {
		current_spell_win = target;
		show_window(target);
		select_window(target);
		last_spell_win_kind = window_kind(target);
	} else {
		swap_spell_window(target);
	}
}

// The new window takes over the old one's place, parent, anchor and background setting, so the
// four look like pages of one. If w is already the current window it is only shown and selected
// again.
void swap_spell_window(int w)
{
	window_record *old = get_window_record(current_spell_win);
	window_record *next = get_window_record(w);
	// Leaves everything as it was when the target doesn't exist, so the current window is never
	// hidden without a replacement.
	if (!next)
		return;
	previous_spell_win = current_spell_win;
	if (old && old != next) {
		next->solid_fill = old->solid_fill;
		hide_window(current_spell_win);
		// The right edges meet, but never with the left edge off the screen.
		int x = old->x + old->width - next->width;
		if (x < 0)
			x = 0;
		// From a window at x = 100 and 416 wide to one 281 wide, x becomes 235, and the tab dots
		// stay under the pointer.
		move_window(w, old->parent_id, old->anchor, x, old->y);
	}
	show_window(w);
	select_window(w);
	current_spell_win = w;
	last_spell_win_kind = window_kind(w);
}

void spell_requirements_text(int s)
{
	if (s < 0 || s >= MAX_SPELLS) {
		spell_requirements[0] = 0;
		return;
	}
	const spell_info &sp = spells_list[s];
	// The bytes from 133 up are colour codes inside the text, not letters. The name's colour tells
	// the selected spell from one that is only pointed at.
	char colour = static_cast<char>(s == selected_spell ? 144 : 135);
	if (sp.missing)
		safe_snprintf(spell_requirements, sizeof(spell_requirements), "%c%s%c  %s\n%c%s", colour, sp.name,
			      static_cast<char>(134), first_missing_reason(sp.missing), static_cast<char>(133), sp.desc);
	else
		safe_snprintf(spell_requirements, sizeof(spell_requirements), "%c%s\n%c%s", colour, sp.name,
			      static_cast<char>(133), sp.desc);
}

void set_spell_info_from_server(const char *text, int length)
{
	int n = length < static_cast<int>(sizeof(spell_info_line)) - 1 ? length : static_cast<int>(sizeof(spell_info_line)) - 1;
	// A negative length would turn into a huge size_t in the memcpy below.
	if (n < 0)
		n = 0;
	memcpy(spell_info_line, text, static_cast<size_t>(n));
	// The text comes with a length, so the end mark is added here; the limit of 255 above leaves
	// room for it.
	spell_info_line[n] = 0;
	spell_info_held = 1;
}
