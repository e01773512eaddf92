// The map editor's process: Main (GTK, then the start-up init_stuff in its
// fixed order, then the main loop), the editor's option table and its
// mapedit.ini, the OpenGL window and its orthographic projection, and the
// timer and main loop (map_editor/main_loop.h).
//
// The editor takes no arguments and never writes mapedit.ini. A missing
// ini file, an SDL video start, a GL mode or a timer start that fails ends
// it with exit code 1 before the main loop.
//
// Everything here belongs to the main thread, but for the timer callback's
// own clock (map_editor/main_loop.h).
#ifndef QV_MAP_EDITOR_MAIN_H
#define QV_MAP_EDITOR_MAIN_H

#include <cstdint>

#include <GL/gl.h>

#include "render/gl_init.h"
#include "world/view_camera.h"

const int EXEC_PATH_SIZE = 256;
// The longest data folder the option takes.
const int DATADIR_OPTION_LENGTH = 90;

// Whole run: the window's size (render/gl_init.h: the video_mode option
// and resizing set it) and the colour depth asked of SDL.
extern int bpp;
// Whole run: zoom_level (world/view_camera.h) is half the height of the
// orthographic view, in world units.
// Whole run: the folder the editor started in; the file dialogs open below
// it.
extern char exec_path[EXEC_PATH_SIZE];
// Whole run: the number of texture units, forced to 0 once the start-up
// has set the window up (the editor draws single-textured).
extern int have_multitexture;
// Whole run: the interface pictures' texture handles: the window title
// strip ("./textures/gamebuttons.bmp") and the toolbar
// ("./textures/buttons.bmp").
extern int icons_text;
extern int buttons_text;

// Options (whole run), read from mapedit.ini: the browser and minimap
// flags, the height grid shown.
extern int close_browser_on_select;
extern int show_position_on_minimap;
extern int view_grid;
// Registered, never read: the option changes the window size instead.
extern int video_mode;

// The program body: GTK with the environment's locale, init_stuff, then
// the main loop, which does not return.
int Main();
// GTK 2 with an empty argument list; sets the locale from the environment
// (init_stuff puts the numbers back to "C").
void init_gtk();
// The start-up, in its fixed order; exits with code 1 on a fatal failure.
void init_stuff();
// The numeric locale "C", so that files are read with decimal points.
void set_numeric_locale();

// Registers the seven options (init_vars) and reads mapedit.ini from the
// configuration folder, else the current folder (read_config, which ends
// the program when the file cannot be read).
void init_vars();
void read_config();
// The options' own callbacks: minutes to milliseconds (0 or less is off),
// and a video mode 1..7 to its window size (others change nothing).
void set_auto_save_interval(int *var, int minutes);
void switch_vidmode(int *var, int mode);

// Starts SDL video and opens the resizable OpenGL window (exit code 1 on
// failure); the projection from the size and zoom; a new window after a
// resize; the capabilities; the fixed GL state of the editor.
void init_gl();
void window_resize();
void handle_window_resize();
void init_gl_extensions();
void set_gl_state();
// Keys repeat after 200 ms, every 100 ms.
void set_key_repeat();
// Draws with glDrawElements where the range form is missing.
void Emul_glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
	const GLvoid *indices);

// The end of the editor (the save-before-quit window calls it): tile
// images, timer and particles freed, SDL quit, exit code 0.
[[noreturn]] void end_editor();

#endif
