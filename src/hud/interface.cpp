/*
 * Holds what the full-window screens share: handling the root windows as a group, editing the
 * login fields, and switching OpenGL between the 3D view and pixel coordinates. The root windows
 * are reached through one table of pointers to their ids, where a negative id means there is no
 * window. Entering and leaving 2D mode must come in pairs, because one pops the matrices and
 * attributes that the other pushes.
 */
#include "hud/interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL/SDL.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/asc.h"
#include "chat/console.h"
#include "client/login.h"
#include "client/new_character.h"
#include "client/opening.h"
#include "client/rules.h"
#include "config/langsel.h"
#include "config/option_callbacks.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "gui/qvwindows.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "base/misc.h"
#include "client/events.h"
#include "world/scene.h"
#include "world/weather.h"

// Options.
char login_name[17] = "";
char login_password[17] = "";
// Whole run.
char login_password_stars[17] = "";
int ati_click_workaround = 0;
int use_old_clicker = 0;

namespace
{

// The root windows that follow the client window's size.
int *const resized_root_windows[] = {&game_window_id, &console_root_win, &map_root_win,   &login_root_win,
				     &rules_window_id, &opening_root_win, &newchar_win};

void append_char(char *field, size_t capacity, char c)
{
	// The capacity counts characters without the closing zero, so the array must hold one byte
	// more.
	size_t n = strlen(field);
	if (n >= capacity)
		return;
	field[n] = c;
	field[n + 1] = 0;
}

void remove_last_char(char *field)
{
	size_t n = strlen(field);
	if (n)
		field[n - 1] = 0;
}

bool is_erase(unsigned char c)
{
	// The ASCII codes of backspace and delete.
	return c == 8 || c == 127;
}

} // namespace

void sync_hud_bottom_bar()
{
	// Only switches the bar off: with a column shown, the height stays as it was.
	if (hud_width == 0)
		hud_bottom_height = 0;
}

void resize_root_windows(int width, int height)
{
	for (const int *id : resized_root_windows)
		if (*id >= 0)
			resize_window(*id, width, height);
}

void hide_all_root_windows()
{
	for (const int *id : resized_root_windows)
		if (*id >= 0)
			hide_window(*id);
	// The language window is not in the table, so it is hidden and destroyed by hand and does not
	// follow a resize.
	if (langsel_root_win >= 0)
		hide_window(langsel_root_win);
}

void destroy_all_root_windows()
{
	// Setting each id to -1 makes later resize, hide and destroy calls pass over it.
	for (int *id : resized_root_windows) {
		if (*id >= 0)
			destroy_window(*id);
		*id = -1;
	}
	if (langsel_root_win >= 0)
		destroy_window(langsel_root_win);
	langsel_root_win = -1;
}

void add_char_to_username(unsigned char c)
{
	if (login_name_char_allowed(c))
		append_char(login_name, LOGIN_FIELD_MAX, static_cast<char>(c));
	else if (is_erase(c))
		remove_last_char(login_name);
}

void add_char_to_password(unsigned char c)
{
	if (c >= 32 && c <= 126) {
		// A full field is left before either buffer changes, so password and stars keep the same
		// length.
		if (strlen(login_password) >= static_cast<size_t>(LOGIN_FIELD_MAX))
			return;
		append_char(login_password, LOGIN_FIELD_MAX, static_cast<char>(c));
		append_char(login_password_stars, LOGIN_FIELD_MAX, '*');
	} else if (is_erase(c)) {
		remove_last_char(login_password);
		remove_last_char(login_password_stars);
	}
}

void sync_password_stars()
{
	// Rebuilds the stars from the password's length, for a password that did not come through
	// add_char_to_password.
	size_t n = strlen(login_password);
	if (n > static_cast<size_t>(LOGIN_FIELD_MAX))
		n = LOGIN_FIELD_MAX;
	memset(login_password_stars, '*', n);
	login_password_stars[n] = 0;
}

void Enter2DModeWithSize(int width, int height)
{
	if (use_fog)
		glDisable(GL_FOG);
	// The projection turns y over, so every quad of the windows faces
	// away: culling (on from the start-up until the first 3D pass) would
	// drop them.
	glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glViewport(0, 0, width, height);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	// Bottom is the height and top is 0, so one unit is one pixel and y grows downwards from the
	// upper left corner.
	glOrtho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, -1.0, 1.0);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
}

void Enter2DMode()
{
	Enter2DModeWithSize(window_width, window_height);
}

void Leave2DMode()
{
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopAttrib();
	// The viewport and fog are not in the pushed attributes and are set by hand. GL counts y from
	// the bottom: an 800 x 600 window with bars of 64 and 49 gives 0, 49, 736, 551.
	glViewport(0, hud_bottom_height, window_width - hud_width, window_height - hud_bottom_height);
	if (use_fog)
		glEnable(GL_FOG);
	else
		glDisable(GL_FOG);
}

void emit_textured_quad(float s1, float t1, float s2, float t2, int x1, int y1, int x2, int y2)
{
	// The caller must have opened glBegin(GL_QUADS); t1 belongs to the upper edge y1.
	glTexCoord2f(s1, t2);
	glVertex3i(x1, y2, 0);
	glTexCoord2f(s1, t1);
	glVertex3i(x1, y1, 0);
	glTexCoord2f(s2, t1);
	glVertex3i(x2, y1, 0);
	glTexCoord2f(s2, t2);
	glVertex3i(x2, y2, 0);
}

void draw_fullscreen_texture(int texture)
{
	// The texture has to be bound before glBegin, as GL allows no binding inside it.
	bind_texture(texture);
	glColor3f(1.0f, 1.0f, 1.0f);
	glBegin(GL_QUADS);
	emit_textured_quad(0.0f, 0.0f, 1.0f, 1.0f, 0, 0, window_width, window_height);
	glEnd();
}

void emit_textured_quad_rotated(float s1, float t1, float s2, float t2, int x1, int y1, int x2, int y2)
{
	// Here s runs up the left edge and t runs to the right, which shows the picture a quarter turn
	// anticlockwise: its upper left corner lands at the lower left.
	glTexCoord2f(s1, t1);
	glVertex3i(x1, y2, 0);
	glTexCoord2f(s2, t1);
	glVertex3i(x1, y1, 0);
	glTexCoord2f(s2, t2);
	glVertex3i(x2, y1, 0);
	glTexCoord2f(s1, t2);
	glVertex3i(x2, y2, 0);
}
