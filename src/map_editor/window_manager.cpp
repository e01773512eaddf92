/*
 * Keeps the editor's windows in one table and passes drawing, mouse movement, clicks and drags on
 * to their handlers. A window's id is its slot in the table, and the sign and size of its order
 * decide where it is stacked: negative orders lie behind, positive ones in front, the highest on
 * top. display_windows draws from the back and records its level, which clicks and drags then use
 * to leave undrawn front windows alone. Handlers work in coordinates local to their window. A drag
 * marks its window until end_drag_windows clears the mark.
 */
#include "map_editor/window_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/gl.h>

#include "base/asc.h"
#include "map_editor/events.h"
#include "map_editor/main.h"
#include "render/font.h"
#include "render/textures.h"

windows_info windows_list = {nullptr, 0, MAX_WINDOWS, 0};

namespace
{

const float default_back_color[4] = {0.0f, 0.0f, 0.0f, 0.5f};
// The alpha of 0 has no effect: border and line colours are set with glColor3fv, which makes alpha
// 1.
const float default_border_color[4] = {0.77f, 0.57f, 0.39f, 0.0f};
// The title strip in the interface picture, in 1/255 units: a 32-pixel end
// piece and a 32-pixel middle piece on rows 160 to 175.
const float strip_unit = 1.0f / 255.0f;
const float strip_top = 160.0f;
const float strip_bottom = 175.0f;
const float strip_end_u = 31.0f;
const float strip_middle_left_u = 32.0f;
const float strip_middle_right_u = 63.0f;
const int strip_end_width = 32;
const float title_alpha_ref = 0.03f;
const int name_plate_slope = 10;
const int close_mark_x = 16;
const int close_mark_y = 2;

// A live window holds its own slot number and a destroyed one holds -1, so an old id is refused
// until create_window uses the slot again. Slot 0 is the screen and is never valid here. The table
// test covers calls made before the first window exists.
bool valid_id(int win_id)
{
	return windows_list.window && win_id > 0 && win_id < windows_list.num_windows &&
	       windows_list.window[win_id].window_id == win_id;
}

// The pointer goes into the table, which is allocated once and never moved, so it stays usable
// while handlers create or destroy windows.
window_record *window_of(int win_id)
{
	return valid_id(win_id) ? &windows_list.window[win_id] : nullptr;
}

// Slot 0 describes the whole screen. It is filled on the first creation, and again at a creation
// after the screen width has changed. The loops over windows start at 1, so it is not drawn or
// clicked.
void reset_screen_record()
{
	window_record *screen = &windows_list.window[0];
	if (screen->window_id == 0 && screen->len_x == window_width)
		return;
	memset(screen, 0, sizeof(*screen));
	screen->window_id = 0;
	screen->order = -1;
	screen->len_x = window_width;
	screen->len_y = window_height;
}

bool make_table()
{
	if (windows_list.window)
		return true;
	windows_list.window = static_cast<window_record *>(calloc(MAX_WINDOWS, sizeof(window_record)));
	if (!windows_list.window)
		return false;
	windows_list.max_windows = MAX_WINDOWS;
	windows_list.num_windows = 1;
	// Marks the screen record as not yet filled, so that reset_screen_record cannot take the
	// zeroed memory for a finished one.
	windows_list.window[0].window_id = -1;
	return true;
}

// Reuses the slot of a destroyed window before taking a new one; -1 means every place is taken.
// num_windows counts the slots ever used, the screen included, and does not shrink.
int free_place()
{
	for (int i = 1; i < windows_list.num_windows; i++)
		if (windows_list.window[i].window_id < 0)
			return i;
	if (windows_list.num_windows < MAX_WINDOW_PLACES)
		return windows_list.num_windows++;
	return -1;
}

// The shown windows of one side, in the order they are drawn: behind (the
// negative orders from -1 down) or normal (rising).
std::vector<window_record *> shown_windows(bool normal)
{
	// A snapshot of pointers, so handlers may show, hide or reorder windows while a caller walks
	// the list.
	std::vector<window_record *> found;
	for (int i = 1; i < windows_list.num_windows; i++) {
		window_record *win = &windows_list.window[i];
		if (win->window_id != i || !win->displayed)
			continue;
		if (normal ? win->order > 0 : win->order < 0)
			found.push_back(win);
	}
	// Shown orders 5, 2, -1 and -4 come out as 2, 5 for the normal side and -1, -4 for the side
	// behind.
	std::sort(found.begin(), found.end(), [normal](const window_record *a, const window_record *b) {
		return normal ? a->order < b->order : a->order > b->order;
	});
	return found;
}

// The order in which clicks and drags try windows: the normal ones from
// the top down (while they are shown at all), then those behind from the
// most negative order up.
std::vector<window_record *> hit_order()
{
	// The exact reverse of the drawing order, so the window seen on top is tried first: orders 2,
	// 5, -1 and -4 give 5, 2, -4, -1.
	std::vector<window_record *> order;
	if (windows_list.display_level >= 1) {
		order = shown_windows(true);
		std::reverse(order.begin(), order.end());
	}
	std::vector<window_record *> behind = shown_windows(false);
	order.insert(order.end(), behind.rbegin(), behind.rend());
	return order;
}

void strip_vertex(float u, float v, int x, int y)
{
	glTexCoord2f(u * strip_unit, v * strip_unit);
	glVertex3i(x, y, 0);
}

// The strip lies above the window's origin, from -TITLE_BAR_HEIGHT to 0, so the content below
// starts at y 0 with or without a title bar.
void strip_piece(int x1, int x2, float u1, float u2)
{
	strip_vertex(u1, strip_top, x1, -TITLE_BAR_HEIGHT);
	strip_vertex(u1, strip_bottom, x1, 0);
	strip_vertex(u2, strip_bottom, x2, 0);
	strip_vertex(u2, strip_top, x2, -TITLE_BAR_HEIGHT);
}

void draw_title_bar(const window_record *win)
{
	glColor3f(1.0f, 1.0f, 1.0f);
	glEnable(GL_TEXTURE_2D);
	bind_texture(icons_text);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, title_alpha_ref);
	glBegin(GL_QUADS);
	strip_piece(0, strip_end_width, 0.0f, strip_end_u);
	// Only the middle piece stretches: a window 384 wide has ends of 32 pixels and a middle of
	// 320. The right end is the left one mirrored, by running u from 31 back to 0.
	strip_piece(strip_end_width, win->len_x - strip_end_width, strip_middle_right_u, strip_middle_left_u);
	strip_piece(win->len_x - strip_end_width, win->len_x, strip_end_u, 0.0f);
	glEnd();
	glDisable(GL_ALPHA_TEST);
}

void draw_name_plate(const window_record *win)
{
	// The small font is taken as 8/12 of the normal width. Multiplying first keeps the integer
	// division exact enough: a 120-pixel name gives 80, and in a window 384 wide the plate starts
	// at (384 - 80) / 2 = 152.
	const int w = get_string_width(reinterpret_cast<const unsigned char *>(win->window_name)) * 8 / 12;
	const int x0 = (win->len_x - w) / 2;
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glBegin(GL_QUADS);
	glVertex3i(x0, -TITLE_BAR_HEIGHT, 0);
	glVertex3i(x0, 0, 0);
	glVertex3i(x0 + w, 0, 0);
	glVertex3i(x0 + w, -TITLE_BAR_HEIGHT, 0);
	glEnd();
	glBegin(GL_TRIANGLES);
	glVertex3i(x0, -TITLE_BAR_HEIGHT, 0);
	glVertex3i(x0 - name_plate_slope, -TITLE_BAR_HEIGHT / 2, 0);
	glVertex3i(x0, 0, 0);
	glVertex3i(x0 + w, -TITLE_BAR_HEIGHT, 0);
	glVertex3i(x0 + w + name_plate_slope, -TITLE_BAR_HEIGHT / 2, 0);
	glVertex3i(x0 + w, 0, 0);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3fv(win->border_color);
	draw_string_small(x0, -TITLE_BAR_HEIGHT + 1, reinterpret_cast<const unsigned char *>(win->window_name), 1);
}

void draw_background(const window_record *win)
{
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	// Adds the back colour to the scene multiplied by its alpha, so the default, black with 0.5,
	// dims what lies behind to half.
	glBlendFunc(GL_ONE, GL_SRC_ALPHA);
	glColor4fv(win->back_color);
	glBegin(GL_QUADS);
	glVertex3i(0, 0, 0);
	glVertex3i(0, win->len_y, 0);
	glVertex3i(win->len_x, win->len_y, 0);
	glVertex3i(win->len_x, 0, 0);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
}

void draw_border(const window_record *win)
{
	glDisable(GL_TEXTURE_2D);
	glColor3fv(win->border_color);
	glBegin(GL_LINE_LOOP);
	glVertex3i(0, 0, 0);
	glVertex3i(win->len_x, 0, 0);
	glVertex3i(win->len_x, win->len_y, 0);
	glVertex3i(0, win->len_y, 0);
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

void draw_close_box(const window_record *win)
{
	glDisable(GL_TEXTURE_2D);
	glColor3fv(win->border_color);
	// Draws only the bottom and left sides of the box; the top and right ones coincide with the
	// window's border.
	glBegin(GL_LINE_STRIP);
	glVertex3i(win->len_x, CLOSE_BOX_SIZE, 0);
	glVertex3i(win->len_x - CLOSE_BOX_SIZE, CLOSE_BOX_SIZE, 0);
	glVertex3i(win->len_x - CLOSE_BOX_SIZE, 0, 0);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	draw_string(win->len_x - close_mark_x, close_mark_y, reinterpret_cast<const unsigned char *>("X"), 1);
}

bool in_close_box(const window_record *win, int x, int y)
{
	return (win->flags & ELW_CLOSE_BOX) && y > 0 && y <= CLOSE_BOX_SIZE && x > win->len_x - CLOSE_BOX_SIZE &&
	       x <= win->len_x;
}

} // namespace

// Builds the flags from the key and button state at the moment of the call. A button counts as
// held while its click counter is not zero.
uint32_t current_mouse_flags()
{
	uint32_t flags = 0;
	if (shift_on)
		flags |= ELW_SHIFT;
	if (ctrl_on)
		flags |= ELW_CTRL;
	if (alt_on)
		flags |= ELW_ALT;
	if (right_click)
		flags |= ELW_RIGHT_MOUSE;
	if (middle_click)
		flags |= ELW_MID_MOUSE;
	if (left_click)
		flags |= ELW_LEFT_MOUSE;
	return flags;
}

int create_window(const char *name, int pos_id, int pos_loc, int pos_x, int pos_y, int size_x, int size_y,
	int flags)
{
	if (!make_table())
		return -1;
	reset_screen_record();
	const int id = free_place();
	if (id < 0)
		return -1;
	window_record *win = &windows_list.window[id];
	memset(win, 0, sizeof(*win));
	win->window_id = id;
	// A third window gets id 3 and order 3, or -3 when it is to stay behind. The sign is fixed
	// here, since select_window refuses orders that are not positive.
	win->order = (flags & ELW_SHOW_LAST) ? -id : id;
	win->flags = flags;
	win->displayed = (flags & ELW_SHOW) ? 1 : 0;
	safe_strncpy(win->window_name, name ? name : "", sizeof(win->window_name));
	memcpy(win->back_color, default_back_color, sizeof(win->back_color));
	memcpy(win->border_color, default_border_color, sizeof(win->border_color));
	memcpy(win->line_color, default_border_color, sizeof(win->line_color));
	// The handlers are still null after the memset, so this call only places and sizes the window.
	// An init handler set afterwards runs at the next init_window.
	init_window(id, pos_id, pos_loc, pos_x, pos_y, size_x, size_y);
	return id;
}

int init_window(int win_id, int pos_id, int pos_loc, int pos_x, int pos_y, int size_x, int size_y)
{
	window_record *win = window_of(win_id);
	if (!win)
		return -1;
	// Position and size are both stored before the handler runs, so it can lay out its content
	// from them. The handler's result becomes the return value.
	move_window(win_id, pos_id, pos_loc, pos_x, pos_y);
	win->len_x = size_x;
	win->len_y = size_y;
	return win->init_handler ? win->init_handler(win) : 1;
}

int move_window(int win_id, int pos_id, int pos_loc, int pos_x, int pos_y)
{
	window_record *win = window_of(win_id);
	if (!win)
		return -1;
	// pos_id and pos_loc are only stored; the position is taken as screen pixels whatever they
	// hold.
	win->pos_id = pos_id;
	win->pos_loc = pos_loc;
	win->pos_x = win->cur_x = pos_x;
	win->pos_y = win->cur_y = pos_y;
	return 1;
}

void destroy_window(int win_id)
{
	window_record *win = window_of(win_id);
	if (!win)
		return;
	// The id of -1 makes the slot free for create_window and turns later calls with the old id
	// into no-ops. The rest of the record stays until the slot is used again.
	win->window_id = -1;
	win->order = -1;
	win->displayed = 0;
}

void show_window(int win_id)
{
	window_record *win = window_of(win_id);
	if (!win)
		return;
	// Only a hidden window is raised; showing one that is already shown leaves the stacking as it
	// is.
	if (!win->displayed)
		select_window(win_id);
	win->displayed = 1;
}

void hide_window(int win_id)
{
	window_record *win = window_of(win_id);
	if (win)
		win->displayed = 0;
}

void toggle_window(int win_id)
{
	window_record *win = window_of(win_id);
	if (!win)
		return;
	if (win->displayed)
		hide_window(win_id);
	else
		show_window(win_id);
}

int get_show_window(int win_id)
{
	const window_record *win = window_of(win_id);
	return win ? win->displayed : 0;
}

// Brings a normal window to the top by closing the gap it leaves. With orders 1, 2 and 3 and
// num_windows 4, selecting the first lowers the others to 1 and 2 and gives it 4 - 1 = 3. Windows
// behind are refused and keep their place.
int select_window(int win_id)
{
	window_record *win = window_of(win_id);
	if (!win || win->order <= 0)
		return 0;
	for (int i = 1; i < windows_list.num_windows; i++) {
		window_record *other = &windows_list.window[i];
		if (other->window_id == i && other->order > win->order)
			other->order--;
	}
	win->order = windows_list.num_windows - 1;
	return 1;
}

// Returns the handler that was set before, so a caller can restore or chain it. An unknown
// handler_id changes nothing and returns null, as does an unknown window.
window_handler set_window_handler(int win_id, int handler_id, window_handler handler)
{
	window_record *win = window_of(win_id);
	if (!win)
		return nullptr;
	window_handler previous = nullptr;
	switch (handler_id) {
	case ELW_HANDLER_INIT:
		previous = reinterpret_cast<window_handler>(win->init_handler);
		// The generic pointer is cast back to its real type before it is stored, because calling a
		// function through a different type is undefined.
		win->init_handler = reinterpret_cast<window_init_handler>(handler);
		break;
	case ELW_HANDLER_DISPLAY:
		previous = reinterpret_cast<window_handler>(win->display_handler);
		win->display_handler = reinterpret_cast<window_display_handler>(handler);
		break;
	case ELW_HANDLER_CLICK:
		previous = reinterpret_cast<window_handler>(win->click_handler);
		win->click_handler = reinterpret_cast<window_click_handler>(handler);
		break;
	case ELW_HANDLER_MOUSEOVER:
		previous = reinterpret_cast<window_handler>(win->mouseover_handler);
		win->mouseover_handler = reinterpret_cast<window_mouseover_handler>(handler);
		break;
	default:
		break;
	}
	return previous;
}

int set_window_color(int win_id, int color_id, float r, float g, float b, float a)
{
	window_record *win = window_of(win_id);
	if (!win)
		return 0;
	float *color = color_id == ELW_COLOR_BACK ? win->back_color
		       : color_id == ELW_COLOR_BORDER ? win->border_color
		       : color_id == ELW_COLOR_LINE ? win->line_color
						    : nullptr;
	if (!color)
		return 0;
	color[0] = r;
	color[1] = g;
	color[2] = b;
	color[3] = a;
	return 1;
}

void use_window_color(int win_id, int color_id)
{
	const window_record *win = window_of(win_id);
	if (!win)
		return;
	// Only the background colour carries its alpha to the GL; the other two are set opaque.
	if (color_id == ELW_COLOR_BACK)
		glColor4fv(win->back_color);
	else if (color_id == ELW_COLOR_BORDER)
		glColor3fv(win->border_color);
	else if (color_id == ELW_COLOR_LINE)
		glColor3fv(win->line_color);
}

void display_windows(int level)
{
	// Stored even when there are no windows. After a call with level 0 the normal windows are
	// neither drawn nor open to clicks and drags.
	windows_list.display_level = level;
	glColor3f(1.0f, 1.0f, 1.0f);
	if (!windows_list.window)
		return;
	for (window_record *win : shown_windows(false))
		draw_window(win);
	if (level < 1)
		return;
	for (window_record *win : shown_windows(true))
		draw_window(win);
}

int display_window(int win_id)
{
	window_record *win = window_of(win_id);
	if (!win)
		return -1;
	return win->displayed ? draw_window(win) : 0;
}

int draw_window(window_record *win)
{
	if (!win)
		return -1;
	// Comes before the drawing so that a mouseover handler can update what the display handler
	// shows in the same frame.
	mouseover_window(win->window_id, mouse_x, mouse_y);
	glPushMatrix();
	// Moves the origin to the window's corner for the frame pieces and the display handler alike.
	// The handler must leave the matrix stack as it found it, or the pop below restores the wrong
	// matrix.
	glTranslatef(static_cast<float>(win->cur_x), static_cast<float>(win->cur_y), 0.0f);
	if (win->flags & ELW_TITLE_BAR) {
		draw_title_bar(win);
		if (win->flags & ELW_TITLE_NAME)
			draw_name_plate(win);
	}
	if (win->flags & ELW_USE_BACKGROUND)
		draw_background(win);
	if (win->flags & ELW_USE_BORDER)
		draw_border(win);
	if (win->flags & ELW_CLOSE_BOX)
		draw_close_box(win);
	// The frame pieces leave their own colours behind, so the handler is given white to start
	// with.
	glColor3f(1.0f, 1.0f, 1.0f);
	const int result = win->display_handler ? win->display_handler(win) : 1;
	glPopMatrix();
	return result;
}

// A title bar adds its height above cur_y. The right and bottom ends are excluded: a window at
// (64, 128) of 384 x 404 without a title bar covers columns 64 to 447 and rows 128 to 531. An
// unknown id gives -1, which is why callers compare with 1 and do not test for non-zero.
int mouse_in_window(int win_id, int mx, int my)
{
	const window_record *win = window_of(win_id);
	if (!win)
		return -1;
	const int top = (win->flags & ELW_TITLE_BAR) ? win->cur_y - TITLE_BAR_HEIGHT : win->cur_y;
	return mx >= win->cur_x && mx < win->cur_x + win->len_x && my >= top && my < win->cur_y + win->len_y;
}

int mouseover_window(int win_id, int mx, int my)
{
	window_record *win = window_of(win_id);
	if (!win || mouse_in_window(win_id, mx, my) != 1)
		return 0;
	// Over the title bar the local y is negative.
	if (win->mouseover_handler)
		win->mouseover_handler(win, mx - win->cur_x, my - win->cur_y);
	return 1;
}

int click_in_window(int win_id, int mx, int my, uint32_t flags)
{
	window_record *win = window_of(win_id);
	if (!win || mouse_in_window(win_id, mx, my) != 1)
		return 0;
	const int x = mx - win->cur_x;
	const int y = my - win->cur_y;
	// The close box is tested before the handler, so a click on it never reaches the window's
	// content.
	if (in_close_box(win, x, y)) {
		hide_window(win_id);
		return 1;
	}
	if (win->click_handler) {
		glPushMatrix();
		glTranslatef(static_cast<float>(win->cur_x), static_cast<float>(win->cur_y), 0.0f);
		win->click_handler(win, x, y, flags);
		glPopMatrix();
	}
	// A click inside counts as taken whatever the handler returned and even without a handler, so
	// it does not fall through to the windows below.
	return 1;
}

int click_in_windows(int mx, int my, uint32_t flags)
{
	if (!windows_list.window)
		return 0;
	// Flags of 0 ask for the present state of keys and buttons.
	if (flags == 0)
		flags = current_mouse_flags();
	int first_under = -1;
	if (windows_list.display_level >= 1) {
		std::vector<window_record *> normal = shown_windows(true);
		for (auto it = normal.rbegin(); it != normal.rend(); ++it) {
			// Copied before the click, because a handler that destroys its window sets the
			// record's id to -1.
			const int id = (*it)->window_id;
			if (first_under < 0 && mouse_in_window(id, mx, my) == 1)
				first_under = id;
			if (click_in_window(id, mx, my, flags)) {
				// The close box or the handler may have hidden the window; only one that is still
				// shown is raised.
				if (get_show_window(id))
					select_window(id);
				return id;
			}
		}
	}
	// Tried only when no normal window took the click, and never raised, so they stay behind.
	std::vector<window_record *> behind = shown_windows(false);
	for (auto it = behind.rbegin(); it != behind.rend(); ++it)
		if (click_in_window((*it)->window_id, mx, my, flags))
			return (*it)->window_id;
	if (first_under >= 0) {
		select_window(first_under);
		return 1;
	}
	return 0;
}

int drag_windows(int mx, int my, int dx, int dy)
{
	if (!windows_list.window)
		return 0;
	window_record *chosen = nullptr;
	for (window_record *win : hit_order()) {
		if (!(win->flags & ELW_DRAGGABLE))
			continue;
		const bool inside = mouse_in_window(win->window_id, mx, my) == 1;
		// A drag starts only in the title bar, the one part of a window above cur_y. Once marked,
		// the window is kept even when a fast mouse leaves the strip.
		if (win->dragged || (inside && my < win->cur_y)) {
			chosen = win;
			break;
		}
		// The mouse is on the content of a draggable window, which shields the title bars beneath
		// it.
		if (inside)
			return 0;
	}
	if (!chosen)
		return 0;
	// Raising a normal window also makes it the first one tried on the next call, so the drag
	// stays with it.
	select_window(chosen->window_id);
	chosen->dragged = 1;
	// Each move uses up one count of left_click, and a count of 1 does not move anything. From 2
	// the window moves once, and then waits until the count is raised again.
	if (left_click > 1 && (dx != 0 || dy != 0)) {
		left_click--;
		move_window(chosen->window_id, chosen->pos_id, chosen->pos_loc, chosen->pos_x + dx, chosen->pos_y + dy);
	}
	return 1;
}

// Has to run when a drag is over: a window still marked would be picked up by the next
// drag_windows call wherever the mouse is.
void end_drag_windows()
{
	if (!windows_list.window)
		return;
	for (int i = 0; i < windows_list.num_windows; i++)
		windows_list.window[i].dragged = 0;
}

// The left and top edges are excluded and the right and bottom ones included, so controls that
// share an edge never both match. From x1 = 10 to x2 = 20 the columns 11 to 20 count.
bool in_control(const control_rect &r, int x, int y)
{
	return r.x1 < x && x <= r.x2 && r.y1 < y && y <= r.y2;
}

// Uses whatever colour and texture state is current, so the caller sets both first.
void outline_control(const control_rect &r)
{
	glBegin(GL_LINE_LOOP);
	glVertex2i(r.x1, r.y1);
	glVertex2i(r.x2, r.y1);
	glVertex2i(r.x2, r.y2);
	glVertex2i(r.x1, r.y2);
	glEnd();
}
