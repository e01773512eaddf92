// The entry and password field: a framed line showing its owner's buffer,
// its end kept in view, masked with "*" in mode 0.
#include <cstdlib>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <SDL/SDL_keysym.h>

#include "config/keys.h"
#include "gui/input_widgets.h"
#include "hud/gamewin.h"
#include "render/font.h"

namespace
{

const unsigned char backquote = 96;
const unsigned char backspace = 8;
const char disabled_text[] = "N/A";

password_field *field_of(widget_record *w)
{
	return static_cast<password_field *>(w->kind_data);
}

// Counts at most capacity bytes, so an unterminated buffer is not read past its end. A null
// buffer, or a capacity of 0 or less, counts as empty.
size_t text_length(const password_field *pf)
{
	return pf->buffer ? strnlen(pf->buffer, pf->capacity > 0 ? pf->capacity : 0) : 0;
}

// What the field shows: never the text itself in mode 0.
std::string shown_text(const password_field *pf)
{
	switch (pf->mode) {
	case PWORD_FIELD_MASKED:
		return std::string(text_length(pf), '*');
	case PWORD_FIELD_CLEAR:
		return std::string(pf->buffer ? pf->buffer : "", text_length(pf));
	case PWORD_FIELD_DISABLED:
		return disabled_text;
	default:
		return std::string();
	}
}

int password_field_draw(widget_record *w)
{
	password_field *pf = field_of(w);
	if (!pf)
		return 0;
	std::string text = shown_text(pf);
	int skip = 0;
	if (pf->mode != PWORD_FIELD_DISABLED) {
		const unsigned char *u = reinterpret_cast<const unsigned char *>(text.c_str());
		// The number of leading characters to drop: the overflow in whole pixels divided by 12.
		// Text 250 wide after scaling in a field of 200 gives 50 / 12 = 4. Text that fits gives
		// zero or a negative number, which the drawing below treats as no skip.
		skip = static_cast<int>(get_string_width(u) * w->scale - w->width) / 12;
		if (skip > static_cast<int>(text.size()))
			skip = static_cast<int>(text.size());
	}
	glDisable(GL_TEXTURE_2D);
	glColor3f(w->r, w->g, w->b);
	glBegin(GL_LINE_LOOP);
	glVertex2i(w->x, w->y);
	glVertex2i(w->x + w->width, w->y);
	glVertex2i(w->x + w->width, w->y + w->height);
	glVertex2i(w->x, w->y + w->height);
	// GL_LINE_LOOP closes back to the first corner, so this extra point bends the left edge
	// inwards by 3 pixels.
	if (skip > 0)
		glVertex2i(w->x + 3, w->y + w->height / 2); // a notch: text is hidden
	glEnd();
	glEnable(GL_TEXTURE_2D);
	if (text.empty())
		return 1;
	draw_string_zoomed(w->x + 2, w->y + 2,
			   reinterpret_cast<const unsigned char *>(text.c_str()) + (skip > 0 ? skip : 0), 1, w->scale);
	return 1;
}

int password_field_click(widget_record *w, int mx, int my, uint32_t flags)
{
	(void)mx;
	(void)my;
	(void)flags;
	password_field *pf = field_of(w);
	return pf && pf->mode == PWORD_FIELD_DISABLED ? -1 : 1;
}

int password_field_keypress(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode)
{
	(void)mx;
	(void)my;
	password_field *pf = field_of(w);
	if (!pf || !pf->buffer || pf->capacity <= 0)
		return 0;
	if (pf->mode == PWORD_FIELD_DISABLED)
		return -1;
	const uint32_t c = keypad_key_to_char(unicode);
	size_t len = text_length(pf);
	// Backspace counts either as a character or, when the event carries none, by the key code in
	// the low 16 bits. It is tested before the modifier check, so it also works with Ctrl or Alt
	// held.
	if (c == backspace || (c == 0 && (key & 0xffff) == SDLK_BACKSPACE)) {
		if (len > 0)
			pf->buffer[len - 1] = '\0';
		return 1;
	}
	// The range test must come before the cast: 0x141 would otherwise narrow to 0x41 and be taken
	// for "A".
	if ((key & (KEY_MOD_CTRL | KEY_MOD_ALT)) || c >= 256 || c == backquote ||
	    get_font_char(static_cast<unsigned char>(c)) < 0)
		return 0;
	// One byte is kept for the terminator, so a capacity of 8 holds 7 characters. A full field
	// drops the character but still returns 1.
	if (len < static_cast<size_t>(pf->capacity - 1)) {
		pf->buffer[len] = static_cast<char>(c);
		pf->buffer[len + 1] = '\0';
	}
	return 1;
}

int password_field_destroy(widget_record *w)
{
	// Only the field record is freed; the text buffer belongs to whoever created the field. With
	// kind_data null, drawing and key presses return 0.
	free(w->kind_data);
	w->kind_data = NULL;
	return 1;
}

} // namespace

// The address of this table also identifies the widget kind: password_field_set_status compares
// against it before casting kind_data.
const widget_ops password_field_ops = {
	NULL, password_field_draw, password_field_click, NULL, NULL, NULL, password_field_keypress,
	password_field_destroy,
};

uint32_t password_field_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
				 int width, int height, uint8_t mode, float scale, float r, float g, float b,
				 char *buffer, int capacity)
{
	password_field *pf = static_cast<password_field *>(calloc(1, sizeof(password_field)));
	if (!pf)
		return 0;
	// The pointer is stored, not the text, so the buffer must outlive the widget; typing edits it
	// in place.
	pf->buffer = buffer;
	pf->mode = mode;
	pf->capacity = capacity;
	// A window that does not exist: the kind's destroy frees the record.
	return widget_add(window_id, widget_id, on_init, x, y, width, height, 0, scale, r, g, b,
			  &password_field_ops, pf);
}

uint32_t password_field_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
			    uint8_t mode, char *buffer, int capacity)
{
	return password_field_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, mode, 1.0f,
				       -1.0f, -1.0f, -1.0f, buffer, capacity);
}

int password_field_set_status(widget_record *w, int mode)
{
	if (!w || w->ops != &password_field_ops || !w->kind_data)
		return 0;
	// Only the low byte is kept. A mode that shown_text does not know draws an empty frame.
	field_of(w)->mode = static_cast<uint8_t>(mode & 0xff);
	return 1;
}
