// The simple widget kinds: labels, boxed labels, images, buttons, check
// boxes and progress bars. Each draws in body coordinates under the matrix
// of the window manager.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "render/misc_gl.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/interface.h"
#include "render/font.h"
#include "render/textures.h"
#include "sound/sound.h"

namespace
{

// The font cell of zoom 1.
const int char_width = 11;
// The label and button adders measure with this fixed cell, so their default sizes come from the
// number of characters and not from the width of each glyph.
const int char_height = 18;
// Buttons: the two half circles add this much width, the frame this height.
const int button_ends = 30;
// Together with the 18 of a text line this makes a button 30 high at zoom 1.
const int button_frame = 12;
const float button_fill[4] = {0.32f, 0.23f, 0.15f, 0.0f};
// Frame colour of a progress bar whose own red is -1.
const float default_frame[3] = {0.77f, 0.57f, 0.39f};

// Owned by the widget and freed by free_kind_data. Writers must negate v before storing it,
// because image_draw passes the four values on as they are.
struct image_data {
	float u1, v1, u2, v2; // v stored negated
	float alpha;          // alpha-test threshold, -1 for none
	int texture;
};

// owns_int records who frees the int: set when checkbox_add_full allocated it, clear when it
// belongs to the caller.
struct checkbox_data {
	int *checked;
	bool owns_int;
};

// corners holds four r, g, b triples for the full bar, in the order top left, top right, bottom
// right, bottom left. Since -1 in the first float is the marker, a gradient has to start with
// another value.
struct progressbar_data {
	float progress;
	float corners[12]; // corners[0] -1: no gradient
};

const unsigned char *text_of(const widget_record *w)
{
	return static_cast<const unsigned char *>(w->kind_data);
}

// The buffer always has the full WIDGET_TEXT_SIZE, however short the text, so that set_text can
// later overwrite it in place without reallocating. Longer text is cut, and NULL gives an empty
// string. The widget owns the result.
char *new_text(const char *text)
{
	char *buffer = static_cast<char *>(calloc(1, WIDGET_TEXT_SIZE));
	safe_strncpy(buffer, text ? text : "", WIDGET_TEXT_SIZE);
	return buffer;
}

// Enough for kinds whose data is a single block. The pointer is cleared so that later code finds
// no data instead of freed memory.
int free_kind_data(widget_record *w)
{
	free(w->kind_data);
	w->kind_data = NULL;
	return 1;
}

// A red of exactly -1 means "keep the current GL colour"; green and blue are not tested.
void set_colour_unless_kept(const widget_record *w)
{
	if (w->r != -1.0f)
		glColor3f(w->r, w->g, w->b);
}

// The corners run around the outline, so the same order works for GL_LINE_LOOP and GL_QUADS;
// swapping two of them would give a crossed shape. Callers turn texturing off first.
void rectangle(int x1, int y1, int x2, int y2, GLenum mode)
{
	glBegin(mode);
	glVertex2i(x1, y1);
	glVertex2i(x2, y1);
	glVertex2i(x2, y2);
	glVertex2i(x1, y2);
	glEnd();
}

int label_draw(widget_record *w)
{
	set_colour_unless_kept(w);
	draw_string_zoomed(w->x, w->y, text_of(w), 1, w->scale);
	return 1;
}

int boxed_label_draw(widget_record *w)
{
	glDisable(GL_TEXTURE_2D);
	set_colour_unless_kept(w);
	rectangle(w->x, w->y, w->x + w->width, w->y + w->height, GL_LINE_LOOP);
	glEnable(GL_TEXTURE_2D);
	// The string width is scaled by 11/12 of the zoom: 120 at zoom 1 becomes 110, which in a box
	// 200 wide gives an offset of 45.
	float text_width = get_string_width(text_of(w)) * w->scale * char_width / 12.0f;
	// Text wider than the box would get a negative offset; it then starts at the left edge and
	// runs out on the right only.
	int offset = static_cast<int>((w->width - text_width) / 2);
	if (offset < 0)
		offset = 0;
	draw_string_zoomed(w->x + 2 + offset + gx_adjust, w->y + 2 + gy_adjust, text_of(w), 1, w->scale);
	return 1;
}

int image_draw(widget_record *w)
{
	const image_data *img = static_cast<const image_data *>(w->kind_data);
	glEnable(GL_TEXTURE_2D);
	bind_texture(img->texture);
	glColor3f(w->r, w->g, w->b);
	// The alpha test is enabled for images with a threshold only, and disabled again below so that
	// it does not affect what is drawn next.
	if (img->alpha > -1.0f) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, img->alpha);
	}
	glBegin(GL_QUADS);
	emit_textured_quad(img->u1, img->v1, img->u2, img->v2, w->x, w->y,
			   w->x + static_cast<int>(w->scale * w->width), w->y + static_cast<int>(w->scale * w->height));
	glEnd();
	glDisable(GL_ALPHA_TEST);
	return 1;
}

int button_draw(widget_record *w)
{
	// Takes off the same 30 * scale that button_add_full adds for the ends, leaving the part
	// between the half circles. An 85 wide button at scale 1 has a straight part of 55.
	int straight = w->width - static_cast<int>(button_ends * w->scale);
	draw_rounded_button(reinterpret_cast<const char *>(w->kind_data), w->scale, w->x, w->y, straight, 1, w->r, w->g,
			    w->b, (w->widget_flags & BUTTON_ACTIVE) ? 1 : 0, button_fill[0], button_fill[1],
			    button_fill[2], button_fill[3]);
	return 1;
}

int checkbox_draw(widget_record *w)
{
	const checkbox_data *box = static_cast<const checkbox_data *>(w->kind_data);
	glDisable(GL_TEXTURE_2D);
	set_colour_unless_kept(w);
	rectangle(w->x, w->y, w->x + w->width, w->y + w->height, GL_LINE_LOOP);
	if (*box->checked)
		rectangle(w->x + 3, w->y + 2, w->x + w->width - 2, w->y + w->height - 3, GL_QUADS);
	glEnable(GL_TEXTURE_2D);
	return 1;
}

// Events without a mouse button leave the box unchanged and return 0. Otherwise any nonzero state
// becomes 0 and 0 becomes 1, written straight to the caller's int when the box is linked to one.
int checkbox_click(widget_record *w, int mx, int my, uint32_t flags)
{
	(void)mx;
	(void)my;
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	checkbox_data *box = static_cast<checkbox_data *>(w->kind_data);
	*box->checked = *box->checked ? 0 : 1;
	add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
	return 1;
}

// The owned int has to go before the record that points to it; a linked int is left to the caller.
int checkbox_destroy(widget_record *w)
{
	checkbox_data *box = static_cast<checkbox_data *>(w->kind_data);
	if (box && box->owns_int)
		free(box->checked);
	return free_kind_data(w);
}

// Mixes a and b linearly: e = 1 gives a, e = 0 gives b.
void blend_colour(const float *a, const float *b, float e)
{
	glColor3f(e * a[0] + (1 - e) * b[0], e * a[1] + (1 - e) * b[1], e * a[2] + (1 - e) * b[2]);
}

int progressbar_draw(widget_record *w)
{
	const progressbar_data *bar = static_cast<const progressbar_data *>(w->kind_data);
	glDisable(GL_TEXTURE_2D);
	// Progress is a percentage: 37.5 on a bar 200 wide fills 75 pixels. When this comes to 0 only
	// the frame is drawn.
	int filled = static_cast<int>(bar->progress / 100.0f * w->width);
	if (filled > 0) {
		const int x1 = w->x;
		const int y1 = w->y;
		const int x2 = w->x + filled;
		const int y2 = w->y + w->height;
		if (bar->corners[0] == -1.0f) {
			rectangle(x1, y1, x2, y2, GL_QUADS);
		} else {
			const float *c = bar->corners;
			// The colours at the right edge of the fill are those the full gradient has at that
			// point. At 25 percent the upper one is a quarter top right and three quarters top
			// left, so growing progress uncovers the gradient instead of squeezing it.
			float e = bar->progress / 100.0f;
			glBegin(GL_QUADS);
			glColor3fv(c);
			glVertex2i(x1, y1);
			blend_colour(c + 3, c, e);
			glVertex2i(x2, y1);
			blend_colour(c + 6, c + 9, e);
			glVertex2i(x2, y2);
			glColor3fv(c + 9);
			glVertex2i(x1, y2);
			glEnd();
		}
	}
	if (w->r == -1.0f)
		glColor3fv(default_frame);
	else
		glColor3f(w->r, w->g, w->b);
	rectangle(w->x, w->y, w->x + w->width, w->y + w->height, GL_LINE_LOOP);
	glEnable(GL_TEXTURE_2D);
	return 1;
}

// The address of the operations table identifies the kind. A new kind may be listed here only if
// its kind_data is a buffer of WIDGET_TEXT_SIZE, since set_text writes up to that size.
bool has_text_buffer(const widget_record *w)
{
	return w->ops == &label_ops || w->ops == &button_ops || w->ops == &boxed_label_ops;
}

// Returns 0 when the widget is missing, has no data or is not a text kind. Only the text changes:
// the widget keeps its width, and NULL empties it.
int set_text(int window_id, uint32_t widget_id, const char *text)
{
	widget_record *w = widget_find(window_id, widget_id);
	if (!w || !w->kind_data || !has_text_buffer(w))
		return 0;
	safe_strncpy(static_cast<char *>(w->kind_data), text ? text : "", WIDGET_TEXT_SIZE);
	return 1;
}

// Checks the table address before casting, so a wrong kind gives NULL like a missing widget. The
// caller must pair T with the table that stores it.
template <typename T> T *kind_of(int window_id, uint32_t widget_id, const widget_ops *ops)
{
	widget_record *w = widget_find(window_id, widget_id);
	return w && w->ops == ops ? static_cast<T *>(w->kind_data) : NULL;
}

} // namespace

// In these tables the second entry draws, the third handles clicks and the last releases
// kind_data. Their addresses also serve as kind tags, so each kind needs its own table even where
// the entries match.
const widget_ops label_ops = {NULL, label_draw, NULL, NULL, NULL, NULL, NULL, free_kind_data};
const widget_ops boxed_label_ops = {NULL, boxed_label_draw, NULL, NULL, NULL, NULL, NULL, free_kind_data};
const widget_ops image_ops = {NULL, image_draw, NULL, NULL, NULL, NULL, NULL, free_kind_data};
const widget_ops button_ops = {NULL, button_draw, NULL, NULL, NULL, NULL, NULL, free_kind_data};
// Needs its own release function because the checked int may be a second allocation.
const widget_ops checkbox_ops = {NULL, checkbox_draw, checkbox_click, NULL, NULL, NULL, NULL, checkbox_destroy};
const widget_ops progressbar_ops = {NULL, progressbar_draw, NULL, NULL, NULL, NULL, NULL, free_kind_data};

uint32_t label_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			uint32_t flags, float scale, float r, float g, float b, const char *text)
{
	// The width below is taken from this copy, so cut text is measured as stored.
	char *buffer = new_text(text);
	// Registered at the size of zoom 1 whatever the scale.
	int width = static_cast<int>(strlen(buffer)) * char_width;
	return widget_add(window_id, widget_id, on_init, x, y, width, char_height, flags, scale, r, g, b, &label_ops,
			  buffer);
}

uint32_t label_add(int window_id, widget_plain_handler on_init, const char *text, int x, int y)
{
	// The adders without an id argument take the next value of the shared counter. The colour of
	// -1 draws the label in the current GL colour.
	return label_add_full(window_id, widget_id_counter++, on_init, x, y, 0, 1.0f, -1.0f, -1.0f, -1.0f, text);
}

int label_set_text(int window_id, uint32_t widget_id, const char *text)
{
	return set_text(window_id, widget_id, text);
}

int button_set_text(int window_id, uint32_t widget_id, const char *text)
{
	return set_text(window_id, widget_id, text);
}

uint32_t image_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y, int width,
			int height, uint32_t flags, float scale, float r, float g, float b, int texture, float u1,
			float v1, float u2, float v2, float alpha)
{
	image_data *img = static_cast<image_data *>(calloc(1, sizeof(image_data)));
	img->u1 = u1;
	// Negated here and in image_set_uv; both must agree with what image_draw expects.
	img->v1 = -v1;
	img->u2 = u2;
	img->v2 = -v2;
	img->alpha = alpha;
	img->texture = texture;
	return widget_add(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b, &image_ops, img);
}

uint32_t image_add(int window_id, widget_plain_handler on_init, int texture, int x, int y, int width, int height,
		   float u1, float v1, float u2, float v2)
{
	// White leaves the texture's colours unchanged, and the last -1 means no alpha test. The -1
	// colour of the other kinds would not work here, as image_draw always sets the colour.
	return image_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, 0, 1.0f, 1.0f, 1.0f, 1.0f,
			      texture, u1, v1, u2, v2, -1.0f);
}

int image_set_id(int window_id, uint32_t widget_id, int texture)
{
	image_data *img = kind_of<image_data>(window_id, widget_id, &image_ops);
	if (!img)
		return 0;
	img->texture = texture;
	return 1;
}

int image_set_uv(int window_id, uint32_t widget_id, float u1, float v1, float u2, float v2)
{
	image_data *img = kind_of<image_data>(window_id, widget_id, &image_ops);
	if (!img)
		return 0;
	img->u1 = u1;
	img->v1 = -v1;
	img->u2 = u2;
	img->v2 = -v2;
	return 1;
}

uint32_t checkbox_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			   int width, int height, uint32_t flags, float scale, float r, float g, float b, int *checked)
{
	checkbox_data *box = static_cast<checkbox_data *>(calloc(1, sizeof(checkbox_data)));
	// With NULL the box gets its own int, starting unchecked. Otherwise it reads and writes the
	// caller's int, which must outlive the widget.
	box->owns_int = checked == NULL;
	box->checked = checked ? checked : static_cast<int *>(calloc(1, sizeof(int)));
	return widget_add(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b, &checkbox_ops,
			  box);
}

uint32_t checkbox_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height,
		      int *checked)
{
	return checkbox_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, 0, 1.0f, -1.0f, -1.0f,
				 -1.0f, checked);
}

// Returns the stored int as it is, or -1 when there is no such check box.
int checkbox_get_checked(int window_id, uint32_t widget_id)
{
	const checkbox_data *box = kind_of<checkbox_data>(window_id, widget_id, &checkbox_ops);
	return box ? *box->checked : -1;
}

// Stores the value unchanged, in the caller's int too when the box is linked; drawing treats any
// nonzero value as checked.
int checkbox_set_checked(int window_id, uint32_t widget_id, int value)
{
	checkbox_data *box = kind_of<checkbox_data>(window_id, widget_id, &checkbox_ops);
	if (!box)
		return 0;
	*box->checked = value;
	return 1;
}

uint32_t button_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y, int width,
			 int height, uint32_t flags, float scale, float r, float g, float b, const char *text)
{
	char *buffer = new_text(text);
	int length = static_cast<int>(strlen(buffer));
	// A width or height of 0 asks for a size that fits the text. Five characters at scale 0.5 give
	// 27 + 15 = 42 wide and 9 + 6 = 15 high.
	if (width == 0)
		width = static_cast<uint16_t>(scale * length * char_width) + static_cast<int>(button_ends * scale);
	if (height == 0)
		height = static_cast<int>(scale * char_height) + static_cast<int>(button_frame * scale);
	return widget_add(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b, &button_ops,
			  buffer);
}

uint32_t button_add(int window_id, widget_plain_handler on_init, const char *text, int x, int y)
{
	int length = static_cast<int>(strlen(text ? text : ""));
	return button_add_full(window_id, widget_id_counter++, on_init, x, y, length * char_width + button_ends,
			       char_height + button_frame, 0, 1.0f, -1.0f, -1.0f, -1.0f, text);
}

// corners is either NULL for no gradient or 12 floats, which are copied, so the caller's array
// need not stay alive.
uint32_t progressbar_add_full(int window_id, uint32_t widget_id, widget_plain_handler on_init, int x, int y,
			      int width, int height, uint32_t flags, float scale, float r, float g, float b,
			      float progress, const float *corners)
{
	progressbar_data *bar = static_cast<progressbar_data *>(calloc(1, sizeof(progressbar_data)));
	bar->progress = progress;
	if (corners)
		memcpy(bar->corners, corners, sizeof(bar->corners));
	else
		bar->corners[0] = -1.0f;
	return widget_add(window_id, widget_id, on_init, x, y, width, height, flags, scale, r, g, b,
			  &progressbar_ops, bar);
}

uint32_t progressbar_add(int window_id, widget_plain_handler on_init, int x, int y, int width, int height)
{
	return progressbar_add_full(window_id, widget_id_counter++, on_init, x, y, width, height, 0, 1.0f, -1.0f, -1.0f,
				    -1.0f, 0.0f, NULL);
}

// Gives -1 when there is no such progress bar.
float progressbar_get_progress(int window_id, uint32_t widget_id)
{
	const progressbar_data *bar = kind_of<progressbar_data>(window_id, widget_id, &progressbar_ops);
	return bar ? bar->progress : -1.0f;
}

int progressbar_set_progress(int window_id, uint32_t widget_id, float progress)
{
	progressbar_data *bar = kind_of<progressbar_data>(window_id, widget_id, &progressbar_ops);
	if (!bar)
		return 0;
	bar->progress = progress;
	return 1;
}
