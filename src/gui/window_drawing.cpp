// Drawing of the window table: every shown window in stacking order, each
// with its title strip, fill, border, grip and close box, its handlers and
// its widgets, clipped and scrolled when it owns a scroll bar.
#include "gui/qvwindows.h"

#include <cstddef>

#include <GL/gl.h>

#include "render/misc_gl.h"
#include "client/main.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "gui/alpha_border.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"

// Per frame.
int top_opaque_option_window = -1;

namespace
{

// Walks of the stacking order go level by level between these bounds.
const int top_order = 9999;
// Texture rectangle of the title strip in the HUD texture.
const float strip_v_top = 160.0f / 255.0f;
const float strip_v_bottom = 175.0f / 255.0f;
const float cap_u_outer = 0.0f;
const float cap_u_inner = 31.0f / 255.0f;
// The left value is the larger one, so the middle piece is sampled mirrored.
const float middle_u_left = 63.0f / 255.0f;
const float middle_u_right = 32.0f / 255.0f;
const int cap_width = 32;
const float title_alpha_threshold = 0.03f;
// The name plate's pointed ends.
const int plate_tip = 10;

// The opaque-background option as the last display_windows saw it.
int last_opaque_option = -1;

// Finds the next occupied level, however many windows share it. Orders 1, 1 and 3 give 1, then 3,
// then 9999, which ends the caller's loop; a window at 9999 or above would not be drawn.
int lowest_order_above(int order)
{
	int best = top_order;
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record &w = windows_list.records[i];
		if (w.slot >= 0 && w.z_order > order && w.z_order < best)
			best = w.z_order;
	}
	return best;
}

// The mirror of lowest_order_above: -1, then each lower occupied level, then -9999 as the end
// mark.
int highest_order_below(int order)
{
	int best = -top_order;
	for (int i = 0; i < windows_list.used_slots; i++) {
		const window_record &w = windows_list.records[i];
		if (w.slot >= 0 && w.z_order < order && w.z_order > best)
			best = w.z_order;
	}
	return best;
}

void draw_windows_at(int order, bool normal)
{
	for (int i = 0; i < windows_list.used_slots; i++) {
		window_record &w = windows_list.records[i];
		if (w.slot < 0 || w.z_order != order || !w.shown)
			continue;
		draw_window(&w);
		// Levels are drawn upwards, so the last write names the topmost such window.
		if (normal && (w.window_flags & QVW_OPAQUE_OPTION))
			top_opaque_option_window = i;
	}
}

// Windows drawn with the title strip are pulled back onto the screen.
void pull_onto_screen(window_record *win)
{
	// An axis that needs no correction keeps the window's own stored coordinate; the tests use the
	// screen position.
	int x = win->x;
	int y = win->y;
	bool moved = false;
	if (win->screen_x + 19 >= window_width) {
		x = window_width - WINDOW_CORNER_SIZE;
		moved = true;
	}
	// With a window_height of 600, a screen_y of 591 or more is set to 590, which no longer meets
	// the test, so the window settles instead of moving every frame.
	if (win->screen_y + 9 >= window_height) {
		y = window_height - 10;
		moved = true;
	}
	if (win->width + win->screen_x < WINDOW_CORNER_SIZE) {
		x = WINDOW_CORNER_SIZE - win->width;
		moved = true;
	}
	// The title strip lies above the body's origin, so the body must start at least one strip
	// height down or the strip could not be grabbed. Being last, this test wins over the bottom
	// one.
	if (win->screen_y <= WINDOW_TITLE_HEIGHT - 1) {
		y = WINDOW_TITLE_HEIGHT;
		moved = true;
	}
	if (moved)
		move_window(win->slot, win->parent_id, win->anchor, x, y);
}

void strip_quad(float u1, float u2, int x1, int x2)
{
	emit_textured_quad(u1, strip_v_top, u2, strip_v_bottom, x1, -WINDOW_TITLE_HEIGHT, x2, 0);
}

void draw_name_plate(const window_record *win)
{
	// The small font is 8 wide where the measured one is 12. A measured 120 gives 80, centred in a
	// 200 wide window at x0 60, with the tips reaching from 50 to 150.
	int w = get_string_width(reinterpret_cast<const unsigned char *>(win->name)) * 8 / 12;
	int x0 = (win->width - w) / 2;
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glBegin(GL_QUADS);
	glVertex2i(x0, -WINDOW_TITLE_HEIGHT);
	glVertex2i(x0 + w, -WINDOW_TITLE_HEIGHT);
	glVertex2i(x0 + w, 0);
	glVertex2i(x0, 0);
	glEnd();
	glBegin(GL_TRIANGLES);
	glVertex2i(x0, -WINDOW_TITLE_HEIGHT);
	glVertex2i(x0 - plate_tip, -WINDOW_TITLE_HEIGHT / 2);
	glVertex2i(x0, 0);
	glVertex2i(x0 + w, -WINDOW_TITLE_HEIGHT);
	glVertex2i(x0 + w, 0);
	glVertex2i(x0 + w + plate_tip, -WINDOW_TITLE_HEIGHT / 2);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3fv(win->border_colour);
	draw_string_small(x0, -15, reinterpret_cast<const unsigned char *>(win->name), 1);
}

bool mouse_on_title_strip(const window_record *win)
{
	return win->screen_x < mouse_x && mouse_x < win->screen_x + win->width &&
	       win->screen_y - 15 <= mouse_y && mouse_y < win->screen_y;
}

void draw_widgets(window_record *win)
{
	// The kind draws first and the widget's handler on top of it; unlike events, drawing cannot be
	// swallowed. next is read after both, so a draw handler must not destroy its own widget.
	for (widget_record *w = win->widgets; w; w = w->next) {
		if (w->widget_flags & (WIDGET_HIDDEN | WIDGET_INACTIVE))
			continue;
		if (w->ops && w->ops->draw)
			w->ops->draw(w);
		if (w->on_draw)
			call_widget_handler(w->on_draw, w);
	}
}

} // namespace

int draw_window_title(window_record *win)
{
	if (!(win->window_flags & QVW_HAS_TITLE))
		return 0;
	if (show_help_text && cm_is_valid(win->title_menu_id) && cm_shown_menu() < 0 && mouse_on_title_strip(win))
		draw_tooltip(cm_title_help_str, 0, win->height + 10);

	glColor3f(1.0f, 1.0f, 1.0f);
	if (hud_texture >= 0)
		bind_texture(hud_texture);
	glEnable(GL_TEXTURE_2D);
	// Texels with an alpha of 0.03 or less are dropped, so the transparent parts of the strip show
	// what lies behind.
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, title_alpha_threshold);
	glBegin(GL_QUADS);
	// A 200 wide window gets caps at 0-32 and 168-200 with the middle stretched between. At 64 or
	// less the caps are squeezed around a one pixel middle: width 50 gives 0-25, 25-26 and 26-50.
	if (win->width > 2 * cap_width) {
		strip_quad(cap_u_outer, cap_u_inner, 0, cap_width);
		strip_quad(middle_u_left, middle_u_right, cap_width, win->width - cap_width);
		// The left cap again with u reversed, which makes the right end its mirror image.
		strip_quad(cap_u_inner, cap_u_outer, win->width - cap_width, win->width);
	} else {
		int half = win->width / 2;
		strip_quad(cap_u_outer, cap_u_inner, 0, half);
		strip_quad(middle_u_left, middle_u_right, half, half + 1);
		strip_quad(cap_u_inner, cap_u_outer, half + 1, win->width);
	}
	glEnd();
	glDisable(GL_ALPHA_TEST);

	if (win->window_flags & QVW_SHOW_NAME)
		draw_name_plate(win);
	return 1;
}

int draw_window_border(window_record *win)
{
	const uint32_t flags = win->window_flags;
	glDisable(GL_TEXTURE_2D);
	if (flags & QVW_FILL_BACKGROUND) {
		// Both are needed for a solid fill: the window's own setting and the flag that lets it
		// follow the option.
		bool opaque = win->solid_fill && (flags & QVW_OPAQUE_OPTION);
		if (!opaque) {
			// Black at alpha 0.4 darkens what lies behind to 40 %.
			glEnable(GL_BLEND);
			glBlendFunc(GL_ONE, GL_SRC_ALPHA);
		}
		glColor4fv(win->background_colour);
		glBegin(GL_QUADS);
		glVertex2i(0, win->height);
		glVertex2i(0, 0);
		glVertex2i(win->width, 0);
		glVertex2i(win->width, win->height);
		glEnd();
		glDisable(GL_BLEND);
	}
	if (flags & QVW_DRAW_BORDER) {
		if ((flags & QVW_ALPHA_BORDER) && use_alpha_border) {
			draw_window_alphaborder(win);
		} else {
			glColor3fv(win->border_colour);
			glBegin(GL_LINE_LOOP);
			glVertex2i(0, 0);
			glVertex2i(win->width, 0);
			glVertex2i(win->width, win->height);
			glVertex2i(0, win->height);
			glEnd();
		}
	}
	// Off again so that the grip and the close box are plain lines whichever border path ran.
	glDisable(GL_TEXTURE_2D);
	glColor3fv(win->border_colour);
	if (flags & QVW_SIZABLE) {
		glBegin(GL_LINES);
		for (int i = 0; i < 4; i++) {
			// Four parallel diagonals across the bottom right corner: in a 200 by 100 window from
			// (195,100)-(200,95) to (180,100)-(200,80).
			glVertex2i(win->width - 5 - 5 * i, win->height);
			glVertex2i(win->width, win->height - 5 - 5 * i);
		}
		glEnd();
	}
	if (flags & QVW_HAS_CLOSE) {
		glEnable(GL_LINE_SMOOTH);
		glLineWidth(1.0f);
		glBegin(GL_LINES);
		glVertex2i(win->width - 16, 4);
		glVertex2i(win->width - 5, 15);
		glVertex2i(win->width - 4, 4);
		glVertex2i(win->width - 15, 15);
		glEnd();
		glDisable(GL_LINE_SMOOTH);
	}
	// Left on for the display handlers and widgets that draw next.
	glEnable(GL_TEXTURE_2D);
	return 1;
}

// Returns -1 for a dead window, 0 for a hidden one, otherwise the display handler's result, or 1
// without a handler.
int draw_window(window_record *win)
{
	if (!win || win->slot < 0)
		return -1;
	if (!win->shown)
		return 0;
	// Mouse-over is sent from drawing. Normal windows are drawn from the bottom up, so the topmost
	// one under the mouse has the last word on requested_cursor.
	mouseover_window(win->slot, mouse_x, mouse_y);
	if (win->window_flags & QVW_HAS_TITLE)
		pull_onto_screen(win);

	glPushMatrix();
	// From here the body's top left corner is the origin, and the title strip lies at negative y.
	glTranslatef(static_cast<float>(win->screen_x), static_cast<float>(win->screen_y), 0.0f);
	draw_window_title(win);
	draw_window_border(win);
	glColor3f(1.0f, 1.0f, 1.0f);
	if (win->on_pre_display)
		win->on_pre_display(win);

	const bool scrolled = (win->window_flags & QVW_SCROLLBAR) != 0;
	if (scrolled) {
		int pos = vscrollbar_get_pos(win->slot, win->scroll_bar_id);
		// The position is -1 when the bar is not found; that counts as not scrolled.
		if (pos < 0)
			pos = 0;
		int top = (win->window_flags & QVW_HAS_CLOSE) ? WINDOW_CORNER_SIZE : 0;
		// The bar is a widget and scrolls with the body, so pos is added to cancel the shift: with
		// top 20 and pos 40 it is put at 60 and appears at 20.
		widget_move(win->slot, win->scroll_bar_id, win->width - WINDOW_CORNER_SIZE, top + win->scroll_top + pos);
		glEnable(GL_SCISSOR_TEST);
		// The scissor box is measured from the bottom of the screen: height 600, screen_y 100 and
		// a 200 high window give 300 before the adjustment. Title, border and on_pre_display are
		// already drawn, so they are neither clipped nor scrolled.
		glScissor(gx_adjust + win->screen_x, window_height - win->screen_y - win->height - gy_adjust,
			  win->width + 1, win->height + 1);
		glTranslatef(0.0f, static_cast<float>(-pos), 0.0f);
	}
	int result = win->on_display ? win->on_display(win) : 1;
	draw_widgets(win);
	if (scrolled)
		glDisable(GL_SCISSOR_TEST);
	glPopMatrix();
	return result;
}

void display_windows(int level)
{
	windows_list.draw_level = level;
	glColor3f(1.0f, 1.0f, 1.0f);
	if (windows_list.records) {
		// The windows behind go from -1 downwards, so the most negative is drawn last and lies on
		// top of the others. Order 0 belongs to neither loop.
		for (int order = -1; order > -top_order; order = highest_order_below(order))
			draw_windows_at(order, false);
	}
	top_opaque_option_window = -1;
	if (level > 0 && windows_list.records) {
		// solid_fill is overwritten only when the option changes, so a value set on one window
		// holds until then. The -1 start keeps the first call from counting as a change.
		if (opaque_window_backgrounds != last_opaque_option && last_opaque_option >= 0) {
			for (int i = 0; i < windows_list.used_slots; i++) {
				window_record &w = windows_list.records[i];
				if (w.slot >= 0 && (w.window_flags & QVW_OPAQUE_OPTION))
					w.solid_fill = opaque_window_backgrounds;
			}
		}
		for (int order = lowest_order_above(0); order < top_order; order = lowest_order_above(order))
			draw_windows_at(order, true);
	}
	last_opaque_option = opaque_window_backgrounds;
}

void draw_gradient_quad(int x, int y, int w, int h, int scheme)
{
	static const float top[3] = {0.11f, 0.11f, 0.11f};
	static const float bottoms[2][3] = {{0.77f, 0.57f, 0.39f}, {0.33f, 0.42f, 0.70f}};
	// Scheme 1 takes the second colour, any other value the first.
	const float *bottom = bottoms[scheme == 1 ? 1 : 0];
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_QUADS);
	glColor3fv(top);
	glVertex2i(x, y);
	glColor3fv(bottom);
	glVertex2i(x, y + h);
	glVertex2i(x + w, y + h);
	glColor3fv(top);
	glVertex2i(x + w, y);
	glEnd();
	glEnable(GL_TEXTURE_2D);
}
