// The spin button: a number typed in its text part or stepped by its two
// arrows, kept between a minimum and a maximum, written to its owner's int
// or float as it changes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL_keysym.h>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "config/keys.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "sound/sound.h"

namespace
{

// Stands in, component by component, for a negative colour passed to spinbutton_add_full.
const float default_colour[3] = {0.77f, 0.59f, 0.39f};
// The arrows' column at the right edge.
const int arrow_column = 20;
// Typed text stops at this length.
const int max_typed = 253;
const int max_decimals = 3;
const unsigned char backspace = 8;

spinbutton *spin_of(widget_record *w)
{
	return static_cast<spinbutton *>(w->kind_data);
}

// Refers straight to the owner's variable, so that must outlive the widget. Use it only when
// target is set and value_kind is SPIN_INT; float_target is the counterpart for the other kind.
int &int_target(spinbutton *s)
{
	return *static_cast<int *>(s->target);
}

float &float_target(spinbutton *s)
{
	return *static_cast<float *>(s->target);
}

// Replaces whatever was typed with the target's value. A float gets two decimals here, however
// many were typed.
void write_text(spinbutton *s)
{
	if (s->value_kind == SPIN_INT)
		safe_snprintf(s->text, sizeof(s->text), "%i", int_target(s));
	else
		safe_snprintf(s->text, sizeof(s->text), "%.2f", float_target(s));
}

void append(spinbutton *s, char c)
{
	size_t len = strlen(s->text);
	// At most 253 characters are kept, so the terminator written below lands at index 253 at the
	// furthest. Further characters are dropped silently.
	if (len >= static_cast<size_t>(max_typed))
		return;
	s->text[len] = c;
	s->text[len + 1] = '\0';
}

// The float shown with as many decimals as were typed (at most 3).
void float_shown(spinbutton *s, char *out, size_t size)
{
	const char *sep = strpbrk(s->text, ".,");
	if (!sep) {
		safe_snprintf(out, size, "%.0f", float_target(s));
		return;
	}
	int decimals = static_cast<int>(strlen(sep + 1));
	if (decimals > max_decimals)
		decimals = max_decimals;
	char format[16];
	// Builds the format from the count: "1.25" has two decimals and gives "%.2f".
	safe_snprintf(format, sizeof(format), "%%.%if", decimals);
	safe_snprintf(out, size, format, float_target(s));
	// For text such as "5." the number prints as "5", so the point is put back; otherwise a
	// separator just typed would not show.
	if (decimals == 0)
		safe_strcat(out, ".", size);
}

void triangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
	glBegin(GL_TRIANGLES);
	glVertex2i(x1, y1);
	glVertex2i(x2, y2);
	glVertex2i(x3, y3);
	glEnd();
}

int spinbutton_draw(widget_record *w)
{
	spinbutton *s = spin_of(w);
	if (!s || !s->target)
		return 0;
	char shown[SPIN_TEXT_SIZE];
	bool below = false;
	if (s->value_kind == SPIN_FLOAT) {
		// Text below the minimum may be a number still being typed, so it is shown in red as it
		// stands and the target is left alone. With a minimum of 10, the "1" of "15" is such a
		// case.
		below = atof(s->text) < s->minimum;
		if (!below)
			float_shown(s, shown, sizeof(shown));
	} else {
		below = atoi(s->text) < s->minimum;
		if (!below) {
			// For an int the text is the source: each draw writes it to the target. A float goes
			// the other way and is shown from its target, the text only deciding the number of
			// decimals.
			int_target(s) = atoi(s->text);
			safe_snprintf(shown, sizeof(shown), "%i", int_target(s));
		}
	}
	if (below) {
		safe_strncpy(shown, s->text, sizeof(shown));
		glColor3f(1.0f, 0.0f, 0.0f);
	} else {
		glColor3f(w->r, w->g, w->b);
	}
	draw_string_zoomed(w->x + 2 + gx_adjust, w->y + 2 + gy_adjust, reinterpret_cast<unsigned char *>(shown), 1,
			   w->scale);

	const int x = w->x, y = w->y, width = w->width, height = w->height;
	// Sets the widget's colour again, as the text may have been drawn in red.
	glColor3f(w->r, w->g, w->b);
	glDisable(GL_TEXTURE_2D);
	glBegin(GL_LINE_LOOP);
	glVertex2i(x, y);
	glVertex2i(x + width, y);
	glVertex2i(x + width, y + height);
	glVertex2i(x, y + height);
	glEnd();
	glBegin(GL_LINES);
	glVertex2i(x + width - arrow_column, y);
	glVertex2i(x + width - arrow_column, y + height);
	glVertex2i(x + width - arrow_column, y + height / 2);
	glVertex2i(x + width, y + height / 2);
	glEnd();
	triangle(x + width - 15, y + height / 4 + 2, x + width - 10, y + 2, x + width - 5, y + height / 4 + 2);
	triangle(x + width - 15, y + height - height / 4 - 2, x + width - 10, y + height - 2, x + width - 5,
		 y + height - height / 4 - 2);
	glEnable(GL_TEXTURE_2D);
	return 1;
}

// An int step that would leave the range is refused, while a float step stops at the limit. At 9
// with maximum 10 and step 3, an int stays 9 and a float becomes 10.
void step_value(spinbutton *s, int direction)
{
	if (s->value_kind == SPIN_INT) {
		int step = static_cast<int>(s->step);
		int next = int_target(s) + direction * step;
		if ((direction < 0 && next >= s->minimum) || (direction > 0 && next <= s->maximum))
			int_target(s) = next;
	} else {
		float next = float_target(s) + direction * s->step;
		if (next < s->minimum)
			next = s->minimum;
		if (next > s->maximum)
			next = s->maximum;
		float_target(s) = next;
	}
	// The text must follow the target, or the next draw of an int would put the old number back.
	write_text(s);
}

// Click and drag alike: holding the button over an arrow repeats the step.
int spinbutton_click(widget_record *w, int mx, int my, uint32_t flags)
{
	spinbutton *s = spin_of(w);
	if (!s || !s->target)
		return 0;
	int direction;
	if (flags & QV_MOUSE_WHEEL_UP) {
		direction = 1;
	} else if (flags & QV_MOUSE_WHEEL_DOWN) {
		direction = -1;
	} else {
		// Presses left of the arrows are reported as not handled. The wheel, tested before this,
		// works over the whole widget and makes no sound.
		if (mx < w->width - (arrow_column - 1))
			return 0;
		add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
		direction = my < w->height / 2 ? 1 : -1;
	}
	step_value(s, direction);
	return 1;
}

int spinbutton_drag(widget_record *w, int mx, int my, uint32_t flags, int dx, int dy)
{
	(void)dx;
	(void)dy;
	return spinbutton_click(w, mx, my, flags);
}

int int_key(spinbutton *s, uint32_t c)
{
	if (c >= '0' && c <= '9') {
		int digit = static_cast<int>(c - '0');
		// The value the target would have with the digit added. If it passes the maximum, both
		// target and text become the maximum: 25 followed by 5 with maximum 100 gives 100.
		long grown = static_cast<long>(int_target(s)) * 10 + digit;
		if (grown > s->maximum) {
			int_target(s) = static_cast<int>(s->maximum);
			write_text(s);
			return 1;
		}
		// The text does not hold the new digit yet, so this tests the number before the key. If
		// that was below the minimum, the target waits and the next draw takes it from the text
		// once it is large enough.
		if (atoi(s->text) >= s->minimum)
			int_target(s) = static_cast<int>(grown);
		if (strcmp(s->text, "0") == 0)
			s->text[0] = static_cast<char>(c); // a lone 0 gives way
		else if (s->text[0] != '0')
			append(s, static_cast<char>(c));
		return 1;
	}
	if (c == backspace) {
		size_t len = strlen(s->text);
		if (len > 0)
			s->text[len - 1] = '\0';
		// The text loses its last character in any case, but the target follows only while it
		// stays in range. With minimum 0, 25 becomes 2; with minimum 10 it stays 25 while the text
		// reads "2" in red.
		if (int_target(s) / 10 >= s->minimum)
			int_target(s) /= 10;
		return 1;
	}
	return 0;
}

int float_key(spinbutton *s, uint32_t c)
{
	if (c == backspace) {
		size_t len = strlen(s->text);
		if (len > 0)
			s->text[len - 1] = '\0';
		if (atof(s->text) >= s->minimum)
			float_target(s) = static_cast<float>(atof(s->text));
		return 1;
	}
	if (c == ',' || c == '.') {
		// A comma is stored as a point, so looking for a point is enough to refuse a second
		// separator.
		if (strchr(s->text, '.'))
			return 0;
		append(s, '.');
	} else if (c >= '0' && c <= '9') {
		// After a leading 0 only a separator is accepted: "0" ignores a 5, but "0." takes it.
		if (!(s->text[0] == '0' && !strchr(s->text, '.')))
			append(s, static_cast<char>(c));
		// Too large a number is replaced by the maximum in the text: "105" with maximum 10 becomes
		// "10.00", which is then read back below.
		if (atof(s->text) > s->maximum)
			safe_snprintf(s->text, sizeof(s->text), "%.2f", s->maximum);
	} else {
		return 0;
	}
	float value = static_cast<float>(atof(s->text));
	// A number under the minimum stays in the text only; the draw shows it in red.
	if (value >= s->minimum && value <= s->maximum)
		float_target(s) = value;
	return 1;
}

int spinbutton_keypress(widget_record *w, int mx, int my, uint32_t key, uint32_t unicode)
{
	(void)mx;
	(void)my;
	spinbutton *s = spin_of(w);
	// Combinations with Ctrl or Alt are left unhandled.
	if (!s || !s->target || (key & (KEY_MOD_CTRL | KEY_MOD_ALT)))
		return 0;
	uint32_t c = keypad_key_to_char(unicode);
	// Backspace may arrive without a character, so it is also recognised by its key code.
	if (c == 0 && (key & 0xffff) == SDLK_BACKSPACE)
		c = backspace;
	return s->value_kind == SPIN_INT ? int_key(s, c) : float_key(s, c);
}

int spinbutton_destroy(widget_record *w)
{
	// Frees the widget's own data only; the target belongs to the owner.
	free(w->kind_data);
	w->kind_data = NULL;
	return 1;
}

} // namespace

const widget_ops spinbutton_ops = {
	NULL, spinbutton_draw, spinbutton_click, spinbutton_drag, NULL, NULL, spinbutton_keypress, spinbutton_destroy,
};

uint32_t spinbutton_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			     int width, int height, uint8_t value_kind, void *target, float minimum, float maximum,
			     float step, float scale, float r, float g, float b)
{
	spinbutton *s = static_cast<spinbutton *>(calloc(1, sizeof(spinbutton)));
	if (!s)
		return 0;
	s->target = target;
	s->minimum = minimum;
	s->maximum = maximum;
	s->value_kind = value_kind;
	// An int steps by whole numbers, so 2.7 becomes 2.
	s->step = value_kind == SPIN_INT ? truncf(step) : step;
	// The text must start out as the target's value because the draw reads it. A null target is
	// accepted: draw, click and keys then do nothing and return 0.
	if (target)
		write_text(s);
	uint32_t id = widget_add(window_id, widget_id, on_init, x, y, width, height, 0, scale,
				 r < 0 ? default_colour[0] : r, g < 0 ? default_colour[1] : g,
				 b < 0 ? default_colour[2] : b, &spinbutton_ops, s);
	return id;
}

uint32_t spinbutton_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
			uint8_t value_kind, void *target, float minimum, float maximum, float step)
{
	return spinbutton_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, value_kind, target,
				   minimum, maximum, step, 1.0f, default_colour[0], default_colour[1],
				   default_colour[2]);
}
