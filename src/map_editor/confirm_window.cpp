/*
 * Draws three outlined buttons from one table and tests clicks against the same table, so a
 * button's frame and its active area move together. display_confirm_window creates the window once
 * and registers both handlers; quit_request is set elsewhere and read here after a save.
 */
#include "map_editor/confirm_window.h"

#include <GL/gl.h>

#include "map_editor/file_dialogs.h"
#include "map_editor/main.h"
#include "map_editor/window_manager.h"
#include "render/font.h"

int confirm_window_win = -1;
int quit_request = 0;

namespace
{

const int WINDOW_X = 200;
const int WINDOW_Y = 200;
const int WINDOW_WIDTH = 300;
const int WINDOW_HEIGHT = 100;

struct confirm_button {
	int left, right, top, bottom;
	int label_x;
	const char *label;
};

enum { BUTTON_CANCEL, BUTTON_YES, BUTTON_NO };
// The order must match the enum above, because button_at returns the index and the click handler
// switches on it.
const confirm_button buttons[] = {
	{10, 100, 60, 90, 15, "annuler"},
	{110, 200, 60, 90, 135, "oui"},
	{210, 290, 60, 90, 230, "non"},
};
const int LABEL_Y = 65;

int button_at(int x, int y)
{
	for (int i = 0; i < 3; i++)
		if (buttons[i].left < x && x <= buttons[i].right && buttons[i].top < y && y <= buttons[i].bottom)
			return i;
	return -1;
}

} // namespace

int display_confirm_window_handler(window_record *win)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	for (const confirm_button &b : buttons) {
		glBegin(GL_LINE_LOOP);
		glVertex2i(b.left, b.top);
		glVertex2i(b.right, b.top);
		glVertex2i(b.right, b.bottom);
		glVertex2i(b.left, b.bottom);
		glEnd();
	}
	glEnable(GL_TEXTURE_2D);
	draw_string(win->len_x - 16, 2, ui_text("X"), 1);
	glColor3f(0.9f, 0.9f, 0.9f);
	draw_string_small(20, 20, ui_text("Enregistrer avant de quitter?"), 1);
	for (const confirm_button &b : buttons)
		draw_string(b.label_x, LABEL_Y, ui_text(b.label), 1);
	return 1;
}

int check_confirm_window_interface(window_record *, int mx, int my, uint32_t)
{
	switch (button_at(mx, my)) {
	case BUTTON_YES:
		// Hidden before the save starts, so after a cancelled save the window has to be shown
		// again by a new quit. Without a quit request a successful save just returns to the
		// editor.
		hide_window(confirm_window_win);
		// Only a map on the disk ends the editor: a cancelled or failed
		// save keeps it open with its map.
		if (save_map_file() && quit_request)
			end_editor();
		break;
	case BUTTON_NO:
		end_editor();
	case BUTTON_CANCEL:
		hide_window(confirm_window_win);
		break;
	default:
		break;
	}
	return 1;
}

void display_confirm_window()
{
	if (confirm_window_win < 0) {
		confirm_window_win = create_window("Confirmation", 0, 0, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT,
			ELW_WIN_DEFAULT);
		set_window_handler(confirm_window_win, ELW_HANDLER_DISPLAY, display_confirm_window_handler);
		set_window_handler(confirm_window_win, ELW_HANDLER_CLICK, check_confirm_window_interface);
	} else {
		show_window(confirm_window_win);
		select_window(confirm_window_win);
	}
	display_window(confirm_window_win);
}
