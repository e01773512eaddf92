// OpenGL start-up, video mode and the 3D projection.
//
// The client core calls set_window_size_for_video_mode once the options are
// read, starts SDL's video, then init_video, which opens the window and its
// context in the configured mode with a 24-bit depth and an 8-bit stencil
// buffer (and multisampling when asked), falling back step by step: no
// multisampling, no stencil, the safe mode 640x480x32 full screen, a 16-bit
// depth buffer. A software renderer ("gdi generic") gets two more tries.
// When no mode can be set at all the program ends with exit code 1; it never
// goes on without a context. The options of the video mode are read only
// there, so their changes apply at the next start.
//
// build_projection_matrix rebuilds the projection after any change of window
// size, zoom, HUD bars or view mode, from the values the game hands it
// (hud/hud.h `set_projection_matrix`); the culling reads the same far plane.
// The map editor opens its own window (map_editor/main.h) and shares only
// far_plane and the window's size, which its start-up sets. Main thread
// only (the GL context's).
#ifndef QV_RENDER_GL_INIT_H
#define QV_RENDER_GL_INIT_H

// Option: the far distance of the scene's projection.
extern float far_plane;

// Whole run: the drawable area in pixels; 640 by 480 until the start-up
// chooses the window size (800 by 570 in the editor).
extern int window_width;
extern int window_height;

#ifndef MAP_EDITOR

#include <cstdint>

#include <GL/gl.h>
#include <SDL/SDL.h>
// Whole run: the colour depth asked of SDL; 0 (the desktop's) is replaced
// by 8, 16 or 32 in init_video.
extern int bpp;
// Whole run: SDL_OPENGL, plus SDL_FULLSCREEN in full-screen mode.
extern uint32_t sdl_video_flags;
// Whole run: 1 before start-up; after init_video the stencil bits SDL
// reports for the context (0: none).
extern int have_stencil;
// Whole run: the antialiasing sample count; 0 and 1 mean none.
extern uint32_t fsaa_samples;

// Options, read by init_video: full screen, the mode (0 the user-defined
// size video_width x video_height, 1 to 30 a row of video_modes), and
// whether a windowed table mode is kept as it is on a smaller screen.
extern int full_screen;
extern int video_mode;
extern int video_width;
extern int video_height;
extern int disable_window_adjustment;
// Options: the display gamma of all three channels, and whether the client
// leaves the display's gamma alone.
extern float gamma_var;
extern int disable_gamma_adjust;

// Options and constants of the projection.
extern float perspective;
extern const float near_plane;
extern int isometric;
// Whole run: the sky's projection (far plane 1000), for the sky drawing.
extern double sky_projection_matrix[16];

// The table of video modes that the option "video_mode" lists.
#define VIDEO_MODE_COUNT 30

// One video mode; the table's rows come in pairs of one size at 16 then 32
// bits, and the option value n selects row n - 1.
struct video_mode_def {
	int width;
	int height;
	int bpp;
	char *name;    // "WxHxBPP", owned by the row; null until named
	int supported; // SDL accepts it (find_supported_video_modes)
	int selected;  // the row of the option video_mode
};

// Whole run.
extern video_mode_def video_modes[VIDEO_MODE_COUNT];

// Marks the rows SDL accepts with the OpenGL flag (plus full screen when
// full_screen is set): only rows of the current depth bpp are asked unless
// full screen is on. Then selects the row of video_mode when it is 1 or more.
void find_supported_video_modes();

// Gives row `index` (0 to 29) a fresh name "%dx%dx%d" of its width, height
// and depth, freeing the earlier one; the option table lists the names.
// Null for an index outside the table.
const char *make_video_mode_name(int index);
// Frees every row's name; at shutdown.
void free_video_mode_names();

// Opens or re-opens the window and its context, and marks the rows of
// video_modes it accepts. The game's own steps after a new context are the
// client's (client/video_mode `open_game_video`).
void init_video();
// The mode checks init_video runs before it sets the mode.
void setup_video_mode();
// Sets window_width, window_height and bpp for a mode.
void set_window_size_for_video_mode(int want_full_screen, int mode);
// Flips full_screen for the next start, and tells the listener.
void toggle_full_screen();
// Told of each toggle: the options module (config/qvconfig) installs one as
// it loads, which marks the option "full_screen" unsaved. Null: nobody.
// Returns the listener it replaces.
typedef void (*full_screen_listener)();
full_screen_listener set_full_screen_listener(full_screen_listener listener);

// What the projection takes from the HUD and the camera, which own them:
// the right column's width and the bottom bar's height in pixels, the
// first-person view, the zoom and the camera's distance factor.
struct projection_view {
	int hud_width;
	int hud_bottom_height;
	int first_person;
	float zoom_level;
	float camera_distance;
};
// The projection for the window and the view: the sky's (kept in
// sky_projection_matrix), then the scene's, isometric or perspective. The
// game rebuilds it through set_projection_matrix (hud/hud.h).
void build_projection_matrix(const projection_view &view);
// Logs every pending GL error under the caller's file and line; returns the
// last one, or 0.
int check_gl_errors(const char *file, int line);
// The video-mode change at run time is the client's (client/video_mode.h).
// glDrawElements with the signature of glDrawRangeElements; start and end
// are ignored.
void APIENTRY Emul_glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
				       const GLvoid *indices);

// Where the start-up's answers come from: SDL and the GL unless a test
// installs its own. A null record, or a null member, means SDL's.
struct video_driver {
	int (*set_attribute)(SDL_GLattr attribute, int value);
	int (*mode_ok)(int width, int height, int bits, Uint32 flags);
	SDL_Surface *(*set_mode)(int width, int height, int bits, Uint32 flags);
	// The GL renderer string of the current context, or null.
	const char *(*renderer)();
};
void set_video_driver(const video_driver *driver);

#endif

#endif
