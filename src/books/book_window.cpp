// The two book windows (a sheet, or an open book of two facing pages) and
// the Image window. Pages of server books are turned by the server: a
// click only asks, and the answer turns the book (turn_book_pages).
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "books/books.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "render/textures.h"

namespace
{

const int bar_height = 18;
// Book windows have no close box of their own; the "[X]" label in the bar does that job. The Image
// window adds QVW_HAS_CLOSE to these flags.
const int book_window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			      QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION;
const float label_colour[3] = {0.77f, 0.59f, 0.38f};
const float highlight_colour[3] = {0.95f, 0.76f, 0.52f};

// The pointer over a book window, in window coordinates.
int pointer_x = -1;
int pointer_y = -1;
// Texture handles; -1 means not loaded yet, which load_book_textures tests.
int paper_handle = -1;
int book_handle = -1;
int image_handle = -1;

int text_origin(int size)
{
	// An eighth of the page size as margin, rounded to the nearest pixel: 300 gives 37.5 + 0.5, so
	// 38.
	return static_cast<int>(size / 8.0 + 0.5);
}

int line_step()
{
	// The fraction is cut off: a text size of 0.75 gives 13.5, so lines are 13 pixels apart.
	return static_cast<int>(18 * book_text_size);
}

void draw_page(const book_page *page, int x, int y)
{
	// A null pointer ends the list of lines; colours runs parallel to it, one RGB triple per line.
	for (int i = 0; page->lines[i]; i++) {
		glColor3fv(page->colours[i]);
		draw_string_zoomed(x, y + i * line_step(), reinterpret_cast<const unsigned char *>(page->lines[i]), 1,
				   book_text_size);
	}
}

void draw_background(int handle, int width, int height)
{
	// Texels with alpha of 0.03 or less are discarded, so transparent parts of the sheet leave
	// what is behind them visible. The test is switched off again below so that it does not affect
	// later drawing.
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.03f);
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(handle);
	glBegin(GL_QUADS);
	glTexCoord2f(0.0f, 0.0f);
	glVertex2i(0, 0);
	glTexCoord2f(0.0f, 1.0f);
	glVertex2i(0, height);
	glTexCoord2f(1.0f, 1.0f);
	glVertex2i(width, height);
	glTexCoord2f(1.0f, 0.0f);
	glVertex2i(width, 0);
	glEnd();
	glDisable(GL_ALPHA_TEST);
}

void draw_label(const char *text, int x, int y, int pointer)
{
	const int width = get_string_width(reinterpret_cast<const unsigned char *>(text)) * 11 / 12;
	// Only the horizontal position is compared here; draw_bar has already dealt with the vertical
	// one.
	glColor3fv(pointer >= x && pointer <= x + width ? highlight_colour : label_colour);
	draw_string(x, y, reinterpret_cast<const unsigned char *>(text), 1);
}

void draw_bar(window_record *win, const char *indicator)
{
	glPushMatrix();
	glTranslatef(0.0f, static_cast<float>(win->height - bar_height), 0.0f);
	// The translation moves the drawing but not the stored pointer, so the pointer is converted to
	// bar coordinates by hand.
	const int y = pointer_y - (win->height - bar_height);
	// Texturing must be off for the plain black strip and on again before the text, which is drawn
	// from a font texture.
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glBegin(GL_QUADS);
	glVertex2i(0, 0);
	glVertex2i(0, bar_height);
	glVertex2i(win->width, bar_height);
	glVertex2i(win->width, 0);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3fv(highlight_colour);
	draw_string(90, 0, reinterpret_cast<const unsigned char *>(indicator), 1);
	// Off the bar, the pointer is replaced by a position far to the left that no label can
	// contain, so nothing is highlighted.
	const int px = y >= 1 && y <= 17 ? pointer_x : -1000;
	// These positions pair with the click ranges in book_window_click, so move both together: "<<"
	// is drawn at 10 and answers from 8 to 34.
	draw_label("<<", 10, -2, px);
	draw_label("<-", 50, -2, px);
	draw_label("->", win->width - 75, -2, px);
	draw_label(">>", win->width - 33, -2, px);
	draw_label("[X]", win->width / 2 - 15, 0, px);
	glPopMatrix();
}

int book_window_display(window_record *win)
{
	const book *b = static_cast<const book *>(win->user_data);
	if (!b)
		return 1;
	char indicator[20];
	// An index at or past page_count shows number 0 and draws the background without text, so
	// pages is never read out of range.
	const int number = b->current_page < b->page_count ? b->pages[b->current_page]->number : 0;
	if (b->type == 1)
		safe_snprintf(indicator, sizeof(indicator), "%d/%d", number, b->page_count);
	else
		safe_snprintf(indicator, sizeof(indicator), "%d-%d / %d", number, number + 1, b->page_count);
	// The 20 pixels left out are those create_book_window adds to the page height, so the
	// background covers exactly one page height.
	draw_background(b->type == 1 ? paper_handle : book_handle, win->width, win->height - 20);
	set_font(theme_book_font);
	const int x = text_origin(book_page_width), y = text_origin(book_page_height);
	if (b->current_page < b->page_count) {
		draw_page(b->pages[b->current_page], x, y);
		// When the last page stands on the left, the right side stays blank.
		if (b->type == 2 && b->current_page + 1 < b->page_count)
			draw_page(b->pages[b->current_page + 1], x + book_page_width, y);
	}
	set_font(0);
	draw_bar(win, indicator);
	return 1;
}

int book_window_mouseover(window_record *, int mx, int my)
{
	pointer_x = mx;
	pointer_y = my;
	return 0;
}

void send_page_request(const book *b, int views, int direction)
{
	// The low 16 bits of the id go out low byte first: 0x1234 is sent as 0x34, 0x12. The callers
	// pass 1 or 5 views, which fit in one byte.
	uint8_t message[6] = {READ_BOOK_PAGE,
			      static_cast<uint8_t>(b->id & 0xff),
			      static_cast<uint8_t>((b->id >> 8) & 0xff),
			      static_cast<uint8_t>(views),
			      0,
			      static_cast<uint8_t>(direction)};
	my_tcp_send(server_socket, message, 6);
}

// Direction 0 goes back and 1 goes forward. A local book turns at once; for a server book nothing
// changes here until the answer arrives.
void turn(book *b, int views, int direction)
{
	if (b->from_server)
		send_page_request(b, views, direction);
	else
		turn_book_pages(static_cast<int>(b->id), static_cast<int16_t>(views), static_cast<int16_t>(direction));
}

int book_window_click(window_record *win, int mx, int my, uint32_t flags)
{
	book *b = static_cast<book *>(win->user_data);
	if (!b)
		return 1;
	// The wheel is tested before the position, so it turns pages from anywhere in the window,
	// while other clicks count only on the bar.
	if (flags & QV_MOUSE_WHEEL_UP) {
		turn(b, 1, 0);
		return 1;
	}
	if (flags & QV_MOUSE_WHEEL_DOWN) {
		turn(b, 1, 1);
		return 1;
	}
	if (my < win->height - 24 || my > win->height - 3)
		return 1;
	const int w = win->width;
	if (mx >= 8 && mx <= 34)
		turn(b, 5, 0);
	else if (mx >= 46 && mx <= 74)
		turn(b, 1, 0);
	else if (mx >= w - 39 && mx <= w - 8)
		turn(b, 5, 1);
	else if (mx >= w - 79 && mx <= w - 51)
		turn(b, 1, 1);
	else if (mx >= w / 2 - 14 && mx <= w / 2 + 14) {
		close_book(open_book_id);
		// The window is hidden, not destroyed, so show_book can reuse it for the next book of the
		// same type.
		hide_window(win->slot);
	}
	return 1;
}

int book_window_parent()
{
	return windows_on_top ? -1 : game_window_id;
}

int create_book_window(book *b, int width)
{
	int win = create_window(b->title, book_window_parent(), 0, 0, 40, width, book_page_height + 20,
				book_window_flags);
	if (win < 0)
		return win;
	set_window_handler(win, QVW_ON_DISPLAY, book_window_display);
	set_window_handler(win, QVW_ON_MOUSEOVER, book_window_mouseover);
	set_window_handler(win, QVW_ON_CLICK, book_window_click);
	get_window_record(win)->user_data = b;
	return win;
}

int image_window_display(window_record *)
{
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(image_handle);
	glBegin(GL_QUADS);
	// The vertical texture coordinate runs opposite to the one in draw_background: here 1 is at
	// the top edge.
	glTexCoord2f(0.0f, 1.0f);
	glVertex2i(0, 0);
	glTexCoord2f(0.0f, 0.0f);
	glVertex2i(0, 256);
	glTexCoord2f(1.0f, 0.0f);
	glVertex2i(256, 256);
	glTexCoord2f(1.0f, 1.0f);
	glVertex2i(256, 0);
	glEnd();
	return 1;
}

// The next picture makes a new window.
int image_window_close(window_record *win)
{
	image_win = -1;
	destroy_window(win->slot);
	return 1;
}

} // namespace

void load_book_textures()
{
	if (paper_handle < 0)
		paper_handle = load_texture_cached("textures/paper1.dds", 2);
	if (book_handle < 0)
		book_handle = load_texture_cached("textures/book1.dds", 2);
}

void show_book(book *b)
{
	if (!b)
		return;
	load_book_textures();
	// A pointer to the global handle, so that the window created below is stored where the next
	// call finds it. The other type's window is hidden, leaving at most one book on view.
	int *chosen = b->type == 1 ? &book_paper_win : &book_two_page_win;
	const int other = b->type == 1 ? book_two_page_win : book_paper_win;
	if (other >= 0)
		hide_window(other);
	open_book_id = static_cast<int>(b->id);
	window_record *w = get_window_record(*chosen);
	if (!w) {
		*chosen = create_book_window(b, b->type == 1 ? book_page_width : 2 * book_page_width);
		return;
	}
	// A reused window needs both its title and its book replaced, since the handlers reach the
	// book only through user_data.
	if (w->user_data != b) {
		safe_strncpy(w->name, b->title, sizeof(w->name));
		w->user_data = b;
	} else if (get_show_window(*chosen)) {
		// The same book is already on view, so the window is not selected again.
		return;
	}
	if (!get_show_window(*chosen))
		show_window(*chosen);
	select_window(*chosen);
}

void show_image_window(const char *name)
{
	safe_strncpy(image_name, name ? name : "", sizeof(image_name));
	// The prefix takes 11 characters, so the 16 extra bytes hold it and the terminator.
	char path[BOOK_IMAGE_NAME_SIZE + 16];
	safe_snprintf(path, sizeof(path), "./textures/%s", image_name);
	// The handle changes before the window is looked up, so a window already open shows the new
	// picture the next time it is drawn.
	image_handle = load_texture_cached(path, 2);
	if (get_window_record(image_win)) {
		show_window(image_win);
		select_window(image_win);
		return;
	}
	image_win = create_window("Image", -1, 0, 50, 50, 276, 256, book_window_flags | QVW_HAS_CLOSE);
	if (image_win < 0)
		return;
	set_window_handler(image_win, QVW_ON_DISPLAY, image_window_display);
	set_window_handler(image_win, QVW_ON_CLOSE, image_window_close);
}
