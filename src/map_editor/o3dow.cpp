/*
 * Keeps the settings for random rotation and height, edits them in a window and applies them to
 * one object at a time. The tables boxes and numbers tie each setting to its label and place; the
 * display and click handlers both walk them, so a control added there is drawn and clickable at
 * once. apply_random_placement reads the same settings, so a click affects the next object it is
 * given.
 */
#include "map_editor/o3dow.h"

#include <cstdio>

#include <GL/gl.h>

#include "map_editor/objects_3d.h"
#include "map_editor/window_manager.h"
#include "platform/random.h"
#include "render/font.h"

int c1 = 0, c2 = 0, c3 = 0, c4 = 0;
int randomanglex = 0, randomangley = 0, randomanglez = 0;
int minax = 0, maxax = 360, minay = 0, maxay = 360, minaz = 0, maxaz = 360;
int randomheight = 0;
int minh = 0, maxh = 0;

int o3dow_win = -1;
int o3dow_x = 20, o3dow_y = 100, o3dow_x_len = 500, o3dow_y_len = 330;

namespace
{

const int RANDOM_RANGE = 32768;

// The box is written x1, x2, y1, y2, both x values first.
struct check_box {
	control_rect box;
	int *value;
	const char *label;
	int label_x, label_y;
};

const check_box boxes[] = {
	{{185, 199, 33, 47}, &c1, "Random Rotation: ", 10, 30},
	{{330, 344, 13, 27}, &c2, "X axis: ", 250, 10},
	{{330, 344, 33, 47}, &c3, "Y axis: ", 250, 30},
	{{330, 344, 53, 67}, &c4, "Z axis: ", 250, 50},
	{{170, 184, 103, 117}, &randomheight, "Random height: ", 10, 100},
	{{185, 199, 173, 187}, &randomanglex, "Random angle X: ", 10, 170},
	{{185, 199, 233, 247}, &randomangley, "Random angle Y: ", 10, 230},
	{{185, 199, 283, 297}, &randomanglez, "Random angle Z: ", 10, 280},
};

const int PLUS_X1 = 438, PLUS_X2 = 452, MINUS_X1 = 460, MINUS_X2 = 474;
const int VALUE_X = 250, SIGNS_X = 440;

// The label is the format given to snprintf, so it must hold exactly one %d.
struct number {
	int y1, y2;
	int *value;
	const char *label;
	int label_y;
};

const number numbers[] = {
	{93, 107, &minh, "Min height: %d", 90},
	{113, 127, &maxh, "Max height: %d", 110},
	{163, 177, &minax, "Min angle X: %d", 160},
	{183, 197, &maxax, "Max angle X: %d", 180},
	{223, 237, &minay, "Min angle Y: %d", 220},
	{243, 257, &maxay, "Max angle Y: %d", 240},
	{273, 287, &minaz, "Min angle Z: %d", 270},
	{293, 307, &maxaz, "Max angle Z: %d", 290},
};

void filled(const control_rect &r)
{
	glBegin(GL_QUADS);
	glVertex2i(r.x1, r.y1);
	glVertex2i(r.x2, r.y1);
	glVertex2i(r.x2, r.y2);
	glVertex2i(r.x1, r.y2);
	glEnd();
}

int step_of(uint32_t flags)
{
	// Ctrl wins when both keys are held.
	if (flags & ELW_CTRL)
		return 100;
	return (flags & ELW_ALT) ? 10 : 1;
}

int fresh_r()
{
	// The cast to unsigned keeps the remainder from being negative, so the result is 0 to 32767,
	// as random_in_range expects.
	return static_cast<int>(static_cast<unsigned>(qv_rand()) % RANDOM_RANGE);
}

float random_angle(int own_range, int min, int max)
{
	// Without its own range the angle is a whole 0 to 359, and min and max are ignored.
	if (own_range)
		return static_cast<float>(random_in_range(fresh_r(), min, max));
	return static_cast<float>(fresh_r() % 360);
}

} // namespace

long long random_in_range(int r, int min, int max)
{
	// Both ends can come out: for 0 to 360 the span is 361, r = 16384 gives 180 and r = 32767
	// gives 360. The sums are in long long because the span of two ints, and its product with r,
	// can overflow an int.
	const long long span = static_cast<long long>(max) - min + 1;
	return static_cast<long long>(r) * span / RANDOM_RANGE + min;
}

int display_o3dow_handler(window_record *win)
{
	// The boxes are plain colour, so texturing is off for them and back on before the text, whose
	// letters need it.
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	for (const check_box &b : boxes)
		*b.value ? filled(b.box) : outline_control(b.box);
	for (const number &n : numbers) {
		outline_control({PLUS_X1, PLUS_X2, n.y1, n.y2});
		outline_control({MINUS_X1, MINUS_X2, n.y1, n.y2});
	}
	glEnable(GL_TEXTURE_2D);
	for (const check_box &b : boxes)
		draw_string(b.label_x, b.label_y, ui_text(b.label), 1);
	char line[100];
	for (const number &n : numbers) {
		snprintf(line, sizeof(line), n.label, *n.value);
		draw_string(VALUE_X, n.label_y, ui_text(line), 1);
		draw_string(SIGNS_X, n.label_y, ui_text("+ -"), 1);
	}
	draw_string(win->len_x - 16, 2, ui_text("X"), 1);
	return 1;
}

int check_o3dow_interface(window_record *, int x, int y, uint32_t flags)
{
	for (const check_box &b : boxes)
		if (in_control(b.box, x, y))
			*b.value = !*b.value;
	for (const number &n : numbers) {
		if (in_control({PLUS_X1, PLUS_X2, n.y1, n.y2}, x, y))
			*n.value += step_of(flags);
		if (in_control({MINUS_X1, MINUS_X2, n.y1, n.y2}, x, y))
			*n.value -= step_of(flags);
	}
	return 1;
}

void display_o3dow()
{
	if (o3dow_win >= 0) {
		show_window(o3dow_win);
		select_window(o3dow_win);
	} else {
		// The literal is split because a hex escape takes every hex digit after it, and the "a"
		// would join \xe9.
		o3dow_win = create_window("Placement al\xe9" "atoires", 0, 0, o3dow_x, o3dow_y, o3dow_x_len, o3dow_y_len,
			ELW_WIN_DEFAULT);
		set_window_handler(o3dow_win, ELW_HANDLER_DISPLAY, display_o3dow_handler);
		set_window_handler(o3dow_win, ELW_HANDLER_CLICK, check_o3dow_interface);
	}
	display_window(o3dow_win);
}

void apply_random_placement(int id)
{
	if (id < 0 || id >= MAX_OBJ_3D || !objects_list[id])
		return;
	object3d *o = objects_list[id];
	// c1 switches all rotation; c2, c3 and c4 then pick the axes. Each axis draws its own number,
	// and an axis not picked keeps its angle.
	if (c1) {
		if (c2)
			o->x_rot = random_angle(randomanglex, minax, maxax);
		if (c3)
			o->y_rot = random_angle(randomangley, minay, maxay);
		if (c4)
			o->z_rot = random_angle(randomanglez, minaz, maxaz);
	}
	// Independent of c1. The limits are in tenths: minh 0 and maxh 25 set z between 0.0 and 2.5,
	// replacing the old height.
	if (randomheight)
		o->z = static_cast<float>(random_in_range(fresh_r(), minh, maxh)) / 10.0f;
}
