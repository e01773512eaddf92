// The tab group: a row of tags over a content frame. Each tab owns a child
// window of the group's window; the selected one is shown at every draw,
// the others are hidden when they lose the selection. Tags that do not fit
// scroll sideways with two arrow buttons.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "config/keys.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "sound/sound.h"

namespace
{

const int tab_label_size = 64;
const int corner_radius = 8;
const int default_capacity = 2;

// Must stay plain data: entries are cleared with memset, moved by realloc and copied one over
// another when a tab closes.
struct tab {
	char label[tab_label_size];
	int tab_window; // -1 for an empty entry
	// Width of the tag, including the close box if the width was computed from the label.
	uint16_t tag_length;
	float label_colour[3]; // [0] -1: the widget colour
	bool has_close_box;
};

// Entries 0 to tab_count - 1 are in use, the rest up to tab_capacity are empty. selected is an
// index, or -1 once no tab is left.
struct tab_collection {
	int tag_row_height;
	int arrow_size;
	int tab_count;
	int tab_capacity;
	int selected;
	// Index of the leftmost tag in the row; scrolling changes only this, not the selection.
	int first_shown;
	// Found by each draw and used until the next one by the clicks and by keep_selection_in_view.
	int last_shown;
	tab *tabs;
};

// NULL both for an unknown id and for a widget of another kind, which the ops address tells apart.
tab_collection *group_of(int window_id, uint32_t group_id)
{
	widget_record *w = widget_find(window_id, group_id);
	return w && w->ops == &tab_group_ops ? static_cast<tab_collection *>(w->kind_data) : NULL;
}

// The -1 needs its own pass, since memset leaves the window ids at 0, which does not mark an entry
// as empty.
void clear_tabs(tab *tabs, int count)
{
	memset(tabs, 0, sizeof(tab) * static_cast<size_t>(count));
	for (int i = 0; i < count; i++)
		tabs[i].tab_window = -1;
}

// Doubles the array and clears only the new part: from 2 to 4, entries 2 and 3. realloc may move
// the array, so a pointer or reference to a tab taken before this call must not be used after it.
void grow(tab_collection *col)
{
	int capacity = col->tab_capacity * 2;
	col->tabs = static_cast<tab *>(realloc(col->tabs, sizeof(tab) * static_cast<size_t>(capacity)));
	clear_tabs(col->tabs + col->tab_capacity, capacity - col->tab_capacity);
	col->tab_capacity = capacity;
}

bool tabs_hidden_on_right(const tab_collection *col)
{
	return col->last_shown < col->tab_count - 1;
}

// Brings the selected tag into the row.
void keep_selection_in_view(const widget_record *w, tab_collection *col)
{
	// There is nothing to bring into view without a selection.
	if (col->selected < 0)
		return;
	if (col->selected < col->first_shown)
		col->first_shown = col->selected;
	// last_shown is from the latest draw, so a tag seen there needs no scrolling.
	if (col->selected <= col->last_shown)
		return;
	// Keeps one row height free for the left arrow, and another for the right one unless the
	// selected tab is the last. Width 200 and row height 20 leave 160 for a middle tab.
	int room = w->width - (col->selected < col->tab_count - 1 ? 2 : 1) * col->tag_row_height;
	// Drops tags from the left until the rest, up to the selected one, fit. With room 160 and tags
	// of 80, 60 and 70, selecting the third: 210 is too much, then 130 fits, so first_shown
	// becomes 1. A selected tag that is too wide by itself ends up first, where the draw shows it
	// regardless.
	while (col->first_shown < col->selected) {
		int sum = 0;
		for (int i = col->first_shown; i <= col->selected; i++)
			sum += col->tabs[i].tag_length;
		if (sum < room)
			break;
		col->first_shown++;
	}
}

void close_tab(tab_collection *col, int index)
{
	// The window goes first, while the entry still holds its id; the shift below overwrites it.
	destroy_window(col->tabs[index].tab_window);
	for (int i = index; i < col->tab_count - 1; i++)
		col->tabs[i] = col->tabs[i + 1];
	col->tab_count--;
	col->tabs[col->tab_count].tab_window = -1;
	const bool was_first_shown = index == col->first_shown;
	// tab_count is already reduced here, so an index equal to it was the last tab.
	const bool was_last = index == col->tab_count;
	// Keeps the selection on the same tab when one before it closes: selected 3 becomes 2 after
	// closing 1. If the selected tab itself closes, the index stays and so names the tab that
	// followed. Closing the only tab gives -1.
	if (index < col->selected)
		col->selected--;
	else if (index == col->selected && col->selected >= col->tab_count)
		col->selected = col->tab_count - 1; // the last tab closed: the one before
	// Keeps the same tags in the row after a close to its left, and steps back when the row's only
	// tag was closed, which would leave it empty.
	if (index < col->first_shown || (was_first_shown && was_last))
		col->first_shown = col->first_shown > 0 ? col->first_shown - 1 : 0;
}

// Hides the old window but does not show the new one; the next draw does that. The range test
// covers a selection of -1.
void select_tab(tab_collection *col, int index)
{
	if (col->selected >= 0 && col->selected < col->tab_count && col->selected != index)
		hide_window(col->tabs[col->selected].tab_window);
	col->selected = index;
}

void arrow_button(int x, int y, int size, bool left)
{
	glBegin(GL_LINE_LOOP);
	glVertex2i(x, y);
	glVertex2i(x + size, y);
	glVertex2i(x + size, y + size);
	glVertex2i(x, y + size);
	glEnd();
	int mid = y + size / 2;
	glBegin(GL_LINE_STRIP);
	// A chevron drawn in thirds and quarters of the box. At size 18 the left one runs from x + 12
	// to its tip at x + 6 and back.
	if (left) {
		glVertex2i(x + size * 2 / 3, y + size / 4);
		glVertex2i(x + size / 3, mid);
		glVertex2i(x + size * 2 / 3, y + size * 3 / 4);
	} else {
		glVertex2i(x + size / 3, y + size / 4);
		glVertex2i(x + size * 2 / 3, mid);
		glVertex2i(x + size / 3, y + size * 3 / 4);
	}
	glEnd();
}

// One tag between left and right, its top at y, its base line at base.
// Arcs run from the side to the top (left corner) and from the top to the
// side (right corner); angles count anticlockwise from the right, 90 up.
void draw_tag(int left, int right, int y, int base, bool selected, bool left_of_selected, bool has_next, bool first)
{
	const int r = corner_radius;
	glBegin(GL_LINE_STRIP);
	// Tags up to the selected one draw their left side, and tags from it onwards their right side.
	// Neighbours thus share one edge, and only the selected tag has both sides and both round
	// corners.
	if (selected || left_of_selected) {
		glVertex2i(left, base);
		glVertex2i(left, y + r);
		draw_arc_vertices(left, y, r, -10, 180, 90);
		glVertex2i(left + r, y);
	} else {
		glVertex2i(left, y);
	}
	if (selected || !left_of_selected) {
		glVertex2i(right - r, y);
		draw_arc_vertices(right - 2 * r, y, r, -10, 90, 0);
		glVertex2i(right, y + r);
		glVertex2i(right, base);
	} else {
		glVertex2i(right, y);
	}
	glEnd();
	glBegin(GL_LINES);
	// These short lines carry the top edge across the rounded corners, so it runs on into the
	// neighbouring tags.
	if (has_next) {
		glVertex2i(right - r, y);
		glVertex2i(right, y);
	}
	if (!first) {
		glVertex2i(left, y);
		glVertex2i(left + r, y);
	}
	glEnd();
}

int tab_group_draw(widget_record *w)
{
	tab_collection *col = static_cast<tab_collection *>(w->kind_data);
	const int h = col->tag_row_height;
	const int top = w->y;
	const int base = w->y + h;
	const int right_edge = w->x + w->width;
	glDisable(GL_TEXTURE_2D);
	if (w->r != -1.0f)
		glColor3f(w->r, w->g, w->b);

	int x = w->x;
	if (col->first_shown > 0) {
		arrow_button(w->x, top, col->arrow_size, true);
		// The left arrow takes up a full row height, although the button itself is a little
		// smaller. The click handler starts from the same offset.
		x += h;
	}
	int selected_left = w->x;
	int selected_right = w->x;
	// Starts one before the first tag, so that it is right even if the loop draws none.
	col->last_shown = col->first_shown - 1;
	for (int i = col->first_shown; i < col->tab_count; i++) {
		const tab &t = col->tabs[i];
		// Any tag but the last must leave room for the right arrow, which is needed if a later one
		// does not fit. With the edge at 300 and row height 20 the limit is 280, and 300 for the
		// last tab.
		int limit = right_edge - (i < col->tab_count - 1 ? h : 0);
		// The first tag is drawn even if it is too wide; otherwise the row could be empty.
		if (x + t.tag_length > limit && i != col->first_shown)
			break;
		int right = x + t.tag_length;
		draw_tag(x, right, top, base, i == col->selected, i < col->selected, i < col->tab_count - 1,
			 i == col->first_shown);
		if (t.has_close_box) {
			glBegin(GL_LINE_LOOP);
			glVertex2i(x + 3, top + 3);
			glVertex2i(x + h - 3, top + 3);
			glVertex2i(x + h - 3, top + h - 3);
			glVertex2i(x + 3, top + h - 3);
			glEnd();
			glBegin(GL_LINES);
			glVertex2i(x + 3, top + 3);
			glVertex2i(x + h - 3, top + h - 3);
			glVertex2i(x + h - 3, top + 3);
			glVertex2i(x + 3, top + h - 3);
			glEnd();
		}
		glEnable(GL_TEXTURE_2D);
		// A label with no colour of its own is drawn in the colour already set for the widget.
		if (t.label_colour[0] >= 0.0f)
			glColor3fv(t.label_colour);
		// The close box fills a square of the row's height at the left of the tag, so the label
		// starts after it.
		int label_x = (t.has_close_box ? x + h : x + 4) + gx_adjust;
		draw_string_zoomed(label_x, top + h - 17 + gy_adjust, reinterpret_cast<const unsigned char *>(t.label), 1,
				   w->scale);
		glDisable(GL_TEXTURE_2D);
		// The label may have changed the colour, and the next tag's lines need the widget's.
		if (w->r != -1.0f)
			glColor3f(w->r, w->g, w->b);
		if (i == col->selected) {
			selected_left = x;
			selected_right = right;
		}
		col->last_shown = i;
		x = right;
	}
	// The top of the free space ends the row.
	glBegin(GL_LINES);
	glVertex2i(x, top);
	glVertex2i(right_edge, top);
	glEnd();
	if (tabs_hidden_on_right(col))
		arrow_button(right_edge - col->arrow_size, top, col->arrow_size, false);

	// If the selected tag is scrolled out of the row, the gap shrinks to a point and the frame's
	// top line is unbroken.
	if (col->selected < col->first_shown || col->selected > col->last_shown)
		selected_left = selected_right = x;
	// The frame starts at the right of the selected tag and ends at its left, leaving the base
	// open there, so that the tag joins its content.
	glBegin(GL_LINE_STRIP);
	glVertex2i(selected_right, base);
	glVertex2i(right_edge, base);
	glVertex2i(right_edge, w->y + w->height);
	glVertex2i(w->x, w->y + w->height);
	glVertex2i(w->x, base);
	glVertex2i(selected_left, base);
	glEnd();
	glEnable(GL_TEXTURE_2D);

	// Comes at every draw because select_tab only hides the old window. This is what makes a
	// selection by key or by tab_group_select visible.
	if (col->tab_count > 0 && col->selected >= 0)
		show_window(col->tabs[col->selected].tab_window);
	return 1;
}

int tab_group_click(widget_record *w, int mx, int my, uint32_t flags)
{
	// Events without a button, such as the wheel, are not for the tags.
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	tab_collection *col = static_cast<tab_collection *>(w->kind_data);
	const int h = col->tag_row_height;
	// The arrows are tested before the tags. They only scroll the row; the selection stays, even
	// if its tag leaves the view.
	if (col->first_shown > 0 && mx >= 0 && mx <= col->arrow_size && my >= 0 && my <= col->arrow_size) {
		col->first_shown--;
		return 1;
	}
	if (tabs_hidden_on_right(col) && mx >= w->width - col->arrow_size && mx <= w->width && my >= 0 &&
	    my <= col->arrow_size) {
		if (col->first_shown < col->tab_count - 1)
			col->first_shown++;
		return 1;
	}
	// Below the tags lies the content, so the click is reported as not handled.
	if (my >= h)
		return 0;
	// Walks the tags with the same offsets as the draw; the two must change together or clicks
	// would hit the wrong tag.
	int left = col->first_shown > 0 ? h : 0;
	for (int i = col->first_shown; i <= col->last_shown && i < col->tab_count; i++) {
		const tab &t = col->tabs[i];
		if (mx < left || mx >= left + t.tag_length) {
			left += t.tag_length;
			continue;
		}
		// The box as drawn, 3 in from each side: with row height 20, from 3 to 17 across and down,
		// edges excluded.
		if (t.has_close_box && left + 3 < mx && mx < left + h - 3 && 3 < my && my < h - 3) {
			add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
			close_tab(col, i);
			// Must leave at once: closing shifted the entries, so t now refers to another tab or
			// an empty entry.
			return 1;
		}
		// The selected tab takes the click, without a sound or a change.
		if (i == col->selected)
			return 1;
		select_tab(col, i);
		show_window(col->tabs[i].tab_window);
		add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
		return 1;
	}
	return 0;
}

int tab_group_resize(widget_record *w, int width, int height)
{
	tab_collection *col = static_cast<tab_collection *>(w->kind_data);
	// The tabs' windows get the height below the tags, never a negative one: 300 with row height
	// 20 gives 280, and 15 gives 0. Hidden windows are resized as well, so they fit when selected.
	int content = height > col->tag_row_height ? height - col->tag_row_height : 0;
	for (int i = 0; i < col->tab_count; i++)
		resize_window(col->tabs[i].tab_window, width, content);
	return 1;
}

int tab_group_keypress(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode)
{
	(void)mx;
	(void)my;
	(void)unicode;
	tab_collection *col = static_cast<tab_collection *>(w->kind_data);
	if (!(key & KEY_MOD_SHIFT) || col->tab_count <= 0)
		return 0;
	const uint32_t sym = key & KEY_SYM_MASK;
	// Modifiers are masked off on both sides, so only the plain key of the binding counts; Shift
	// was required above.
	const bool right = sym == (get_key_value("#K_ROTATERIGHT") & KEY_SYM_MASK);
	const bool left = sym == (get_key_value("#K_ROTATELEFT") & KEY_SYM_MASK);
	if (!right && !left)
		return 0;
	// With one tab there is nowhere to go, but the key still counts as handled.
	if (col->tab_count == 1)
		return 1;
	// Wraps round at both ends: with three tabs, right from 2 gives 0 and left from 0 gives 2.
	int next = col->selected + (right ? 1 : -1);
	if (next >= col->tab_count)
		next = 0;
	if (next < 0)
		next = col->tab_count - 1;
	select_tab(col, next);
	keep_selection_in_view(w, col);
	return 1;
}

int tab_group_destroy(widget_record *w)
{
	tab_collection *col = static_cast<tab_collection *>(w->kind_data);
	// The array has to go before the collection that points to it. No window is destroyed here.
	if (col)
		free(col->tabs);
	free(col);
	w->kind_data = NULL;
	return 1;
}

} // namespace

const widget_ops tab_group_ops = {NULL, tab_group_draw, tab_group_click, NULL, NULL, tab_group_resize,
				  tab_group_keypress, tab_group_destroy};

uint32_t tab_group_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			    int width, int height, uint32_t flags, float scale, float r, float g, float b,
			    int max_tabs, int tag_height)
{
	tab_collection *col = static_cast<tab_collection *>(calloc(1, sizeof(tab_collection)));
	// max_tabs is only the starting size, as grow doubles it when needed. It must be at least 1,
	// since doubling 0 would give no room.
	col->tab_capacity = max_tabs > 0 ? max_tabs : default_capacity;
	col->tabs = static_cast<tab *>(calloc(static_cast<size_t>(col->tab_capacity), sizeof(tab)));
	clear_tabs(col->tabs, col->tab_capacity);
	col->tag_row_height = tag_height;
	// Slightly smaller than the row: 18 for a row height of 20.
	col->arrow_size = tag_height * 9 / 10;
	// No tag is on show until the first draw, so no click can hit one. selected is 0 from calloc,
	// so the first tab added is the selected one.
	col->last_shown = -1;
	return widget_add(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b, &tab_group_ops,
			  col);
}

uint32_t tab_group_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
		       int tag_height)
{
	return tab_group_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, 0, 1.0f, -1.0f, -1.0f,
				  -1.0f, default_capacity, tag_height);
}

int tab_group_add_tab(int window_id, uint32_t group_id, const char *label, int tag_width, int closable,
		      uint32_t flags)
{
	widget_record *w = widget_find(window_id, group_id);
	tab_collection *col = group_of(window_id, group_id);
	if (!col)
		return 0;
	// Has to come before the reference to the new entry is taken, because growing may move the
	// array.
	if (col->tab_count >= col->tab_capacity)
		grow(col);
	tab &t = col->tabs[col->tab_count];
	safe_strncpy(t.label, label ? label : "", sizeof(t.label));
	if (tag_width > 0) {
		t.tag_length = static_cast<uint16_t>(tag_width);
	} else {
		// Width from the label at the widget's scale: a string 120 wide at scale 1 gives 120 * 11
		// / 12 + 10 = 120. A close box adds one row height.
		int length = static_cast<int>(w->scale * get_string_width(reinterpret_cast<const unsigned char *>(t.label)) *
					      11 / 12 + 10);
		if (closable)
			length += col->tag_row_height;
		t.tag_length = static_cast<uint16_t>(length);
	}
	t.has_close_box = closable != 0;
	// Marks the label as using the widget's colour until tab_set_label_colour changes it.
	t.label_colour[0] = t.label_colour[1] = t.label_colour[2] = -1.0f;
	// The child window covers the content area, which is the widget less its row of tags.
	t.tab_window = create_window("", window_id, 0, w->x, w->y + col->tag_row_height, w->width,
				     w->height - col->tag_row_height, flags);
	// Counted only once the entry is filled. The caller gets the tab's window id, not its index; 0
	// means there is no such group.
	col->tab_count++;
	return t.tab_window;
}

// Unlike the keys, this does not scroll the row to the selected tag. The tab's window appears at
// the next draw.
int tab_group_select(int window_id, uint32_t group_id, int index)
{
	tab_collection *col = group_of(window_id, group_id);
	if (!col || index < 0 || index >= col->tab_count)
		return -1;
	select_tab(col, index);
	return index;
}

// Gives -1 both when the group does not exist and when its last tab has been closed.
int tab_group_get_selected(int window_id, uint32_t group_id)
{
	const tab_collection *col = group_of(window_id, group_id);
	return col ? col->selected : -1;
}

int tab_group_get_tab_window(int window_id, uint32_t group_id)
{
	const tab_collection *col = group_of(window_id, group_id);
	if (!col || col->selected < 0 || col->selected >= col->tab_count)
		return -1;
	return col->tabs[col->selected].tab_window;
}

int tab_group_find_tab(int window_id, uint32_t group_id, int tab_window_id)
{
	const tab_collection *col = group_of(window_id, group_id);
	if (!col)
		return -1;
	// Stops at tab_count, so the -1 of the empty entries is not matched.
	for (int i = 0; i < col->tab_count; i++)
		if (col->tabs[i].tab_window == tab_window_id)
			return i;
	return -1;
}

int tab_group_count_tabs(int window_id, uint32_t group_id)
{
	const tab_collection *col = group_of(window_id, group_id);
	return col ? col->tab_count : -1;
}

// The tab is named by its window id, which stays the same when closing others shifts the indices.
// A negative r returns the label to the widget's colour.
int tab_set_label_colour(int window_id, uint32_t group_id, int tab_window_id, float r, float g, float b)
{
	tab_collection *col = group_of(window_id, group_id);
	int index = tab_group_find_tab(window_id, group_id, tab_window_id);
	if (!col || index < 0)
		return -1;
	col->tabs[index].label_colour[0] = r;
	col->tabs[index].label_colour[1] = g;
	col->tabs[index].label_colour[2] = b;
	return tab_window_id;
}

// Returns the selection after the close, not the closed index: closing tab 2 of three while it is
// selected gives 1. A result of -1 can mean a bad index or group, or that no tab is left.
int tab_group_close_tab(int window_id, uint32_t group_id, int index)
{
	tab_collection *col = group_of(window_id, group_id);
	if (!col || index < 0 || index >= col->tab_count)
		return -1;
	close_tab(col, index);
	return col->selected;
}
