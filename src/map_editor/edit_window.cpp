/*
 * Shows one map object's values and changes them in place, straight in the record that the object
 * lists point to. Two tables describe the controls through member pointers, and drawing and
 * clicking both walk them, so a new row gets its label, its buttons and its effect together. The
 * selected slot is looked up again on every draw and click, so no object pointer is kept between
 * calls.
 */
#include "map_editor/edit_window.h"

#include <cstdio>

#include <GL/gl.h>

#include "map_editor/window_manager.h"
#include "render/font.h"

int edit_window_win = -1;
int edit_window_x = 20, edit_window_y = 100, edit_window_x_len = 560, edit_window_y_len = 170;
int ew_selected_object = -1;
int ew_object_type = -1;
object3d o3t;
obj_2d o2t;

namespace
{

enum object_kind { KIND_3D = 0, KIND_2D = 1 };

// A number of both kinds' records, or of 3D ones only.
struct number_field {
	// Member pointers let one row serve whichever object is selected. A row without a 2D member is
	// skipped for 2D objects in the outlines, the labels and the clicks alike.
	float object3d::*field_3d;
	float obj_2d::*field_2d; // null: 3D only
	control_rect plus, minus;
	const char *label;
	int label_x, label_y;
};

// Each rectangle is given as left, right, top, bottom. The format in a row must take exactly one
// floating-point value, as write_line passes it a double.
const number_field numbers[] = {
	{&object3d::x, &obj_2d::x, {158, 172, 13, 27}, {180, 194, 13, 27}, "X Pos: %03.2f", 10, 10},
	{&object3d::y, &obj_2d::y, {158, 172, 33, 47}, {180, 194, 33, 47}, "Y Pos: %03.2f", 10, 30},
	{&object3d::z, &obj_2d::z, {158, 172, 53, 67}, {180, 194, 53, 67}, "Z Pos: %03.2f", 10, 50},
	{&object3d::x_rot, &obj_2d::x_rot, {158, 172, 83, 97}, {180, 194, 83, 97}, "X Rot: %03.2f", 10, 80},
	{&object3d::y_rot, nullptr, {158, 172, 103, 117}, {180, 194, 103, 117}, "Y Rot: %03.2f", 10, 100},
	{&object3d::z_rot, &obj_2d::z_rot, {158, 172, 123, 137}, {180, 194, 123, 137}, "Z Rot: %03.2f", 10, 120},
	{&object3d::r, nullptr, {378, 392, 13, 27}, {400, 414, 13, 27}, "Red: %01.3f", 220, 10},
	{&object3d::g, nullptr, {378, 392, 33, 47}, {400, 414, 33, 47}, "Green: %01.3f", 220, 30},
	{&object3d::b, nullptr, {378, 392, 53, 67}, {400, 414, 53, 67}, "Blue: %01.3f", 220, 50},
};

struct flag_field {
	uint8_t object3d::*field;
	control_rect button;
	const char *label;
	int label_y;
};

const flag_field flags_3d[] = {
	{&object3d::blended, {378, 392, 83, 97}, "Blended: %s", 80},
	{&object3d::self_lit, {378, 392, 103, 117}, "SelfLit: %s", 100},
};

const control_rect restore_button = {445, 530, 65, 85};
const int LEFT_SIGNS_X = 160, RIGHT_SIGNS_X = 380, RIGHT_LABELS_X = 220;

object3d *chosen_3d()
{
	// Slot and kind are both checked, and an emptied slot gives null as well, so callers need just
	// one null test. At most one of chosen_3d and chosen_2d returns an object.
	if (ew_object_type != KIND_3D || ew_selected_object < 0 || ew_selected_object >= MAX_OBJ_3D)
		return nullptr;
	return objects_list[ew_selected_object];
}

obj_2d *chosen_2d()
{
	if (ew_object_type != KIND_2D || ew_selected_object < 0 || ew_selected_object >= MAX_OBJ_2D)
		return nullptr;
	return obj_2d_list[ew_selected_object];
}

void write_line(int x, int y, const char *format, double value)
{
	char line[100];
	// Longer text is cut to 99 characters.
	snprintf(line, sizeof(line), format, value);
	draw_string(x, y, ui_text(line), 1);
}

void draw_buttons(bool three_d)
{
	// Texturing is off just for the plain outlines and is switched on again for the text that
	// follows.
	glDisable(GL_TEXTURE_2D);
	for (const number_field &n : numbers)
		if (three_d || n.field_2d) {
			outline_control(n.plus);
			outline_control(n.minus);
		}
	if (three_d)
		for (const flag_field &f : flags_3d)
			outline_control(f.button);
	outline_control(restore_button);
	glEnable(GL_TEXTURE_2D);
}

void draw_labels(const object3d *o3, const obj_2d *o2)
{
	for (const number_field &n : numbers) {
		if (!o3 && !n.field_2d)
			continue;
		// o2 is only read when o3 is null, so the caller must pass at least one object.
		write_line(n.label_x, n.label_y, n.label, o3 ? o3->*n.field_3d : o2->*n.field_2d);
		// The signs are placed by the label's column: labels at x 10 get them at 160, those at 220
		// get them at 380, inside the outlined buttons.
		draw_string(n.label_x < RIGHT_LABELS_X ? LEFT_SIGNS_X : RIGHT_SIGNS_X, n.label_y, ui_text("+ -"), 1);
	}
	if (o3)
		for (const flag_field &f : flags_3d) {
			char line[100];
			// The label is itself the format, with one %s for the state.
			snprintf(line, sizeof(line), f.label, o3->*f.field ? "Yes" : "No");
			draw_string(RIGHT_LABELS_X, f.label_y, ui_text(line), 1);
			draw_string(RIGHT_SIGNS_X, f.label_y, ui_text("+"), 1);
		}
	draw_string(450, 65, ui_text("Restore"), 1);
	char line[100];
	snprintf(line, sizeof(line), "File Name: %s", o3 ? o3->file_name : o2->file_name);
	draw_string(10, 150, ui_text(line), 1);
	snprintf(line, sizeof(line), "ObjectID: %d", ew_selected_object);
	draw_string(220, 120, ui_text(line), 1);
}

} // namespace

float edit_window_step(uint32_t flags)
{
	const bool ctrl = flags & ELW_CTRL, alt = flags & ELW_ALT;
	if (flags & ELW_SHIFT)
		return ctrl ? 0.001f : alt ? 0.01f : 0.1f;
	return ctrl ? 100.0f : alt ? 10.0f : 1.0f;
}

int display_edit_window_handler(window_record *win)
{
	glColor3f(0.77f, 0.57f, 0.39f);
	const object3d *o3 = chosen_3d();
	const obj_2d *o2 = chosen_2d();
	// The hint also appears when the selected slot has been emptied since, not just before the
	// first selection.
	if (o3 || o2) {
		draw_buttons(o3 != nullptr);
		draw_labels(o3, o2);
	} else {
		draw_string(10, 150, ui_text("Selectionnez un objet en maintenant ctrl enfonce."), 1);
	}
	draw_string(win->len_x - 16, 2, ui_text("X"), 1);
	return 1;
}

int check_edit_window_interface(window_record *, int x, int y, uint32_t flags)
{
	// This returns 0 only when no slot was ever handed over or it was reset to -1. A slot that is
	// now empty returns 1 below and changes nothing.
	if (ew_selected_object == -1)
		return 0;
	object3d *o3 = chosen_3d();
	obj_2d *o2 = chosen_2d();
	if (!o3 && !o2)
		return 1;
	const float step = edit_window_step(flags);
	for (const number_field &n : numbers) {
		if (!o3 && !n.field_2d)
			continue;
		// Points into the live record, so a step takes effect at once without an apply step. For
		// example, a click at (165, 20) with alt held adds 10 to x.
		float *value = o3 ? &(o3->*n.field_3d) : &(o2->*n.field_2d);
		if (in_control(n.plus, x, y))
			*value += step;
		if (in_control(n.minus, x, y))
			*value -= step;
	}
	if (o3)
		for (const flag_field &f : flags_3d)
			if (in_control(f.button, x, y))
				o3->*f.field = o3->*f.field ? 0 : 1;
	// The whole record is overwritten, which also undoes changes made to the object outside this
	// window since the copy was taken. The copy itself stays, so Restore can be used again.
	if (in_control(restore_button, x, y)) {
		if (o3)
			*o3 = o3t;
		else
			*o2 = o2t;
	}
	return 1;
}

void display_edit_window()
{
	if (edit_window_win >= 0) {
		show_window(edit_window_win);
		select_window(edit_window_win);
	} else {
		// The literal is split after \xe9 because the "d" that follows is a hex digit and would be
		// read as part of the escape.
		edit_window_win = create_window("Fen\xeatre d'\xe9" "dition", 0, 0, edit_window_x, edit_window_y,
			edit_window_x_len, edit_window_y_len, ELW_WIN_DEFAULT);
		set_window_handler(edit_window_win, ELW_HANDLER_DISPLAY, display_edit_window_handler);
		set_window_handler(edit_window_win, ELW_HANDLER_CLICK, check_edit_window_interface);
	}
	display_window(edit_window_win);
}
