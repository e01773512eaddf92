// The loading window: while the start-up and a map change run, the main
// loop does not, so this full-screen window draws itself on demand. Every
// step adds its percentage to the progress bar, shows its status line and
// swaps the buffers at once. At start-up the background is the login
// background picture; on a map change it is a snapshot of the last frame,
// copied into a texture as large as the window (up to the driver's
// largest texture size). The steps of one loading add up to 100 %; a total
// above that is logged and clamped. Main thread only.
#ifndef QV_CLIENT_LOADING_WINDOW_H
#define QV_CLIENT_LOADING_WINDOW_H

#include <cstdint>

// While a loading window exists: its id (-1 otherwise), the progress so far
// in percent, the snapshot texture (0 for none) and whether the background
// is the snapshot, with the part of the texture the frame covers.
extern int loading_win_id;
extern float loading_progress;
extern uint32_t loading_texture;
extern int snapshot_used;
extern float loading_texture_scale_x;
extern float loading_texture_scale_y;
// The side lengths of the last snapshot texture.
extern int loading_texture_width;
extern int loading_texture_height;
// The wrapped status line and the version text shown above the bar.
extern char loading_status_text[512];
extern char loading_version_text[250];

// Creates the window at that size (shown at once) unless one exists, first
// taking the snapshot when asked; returns its id.
int create_loading_win(int width, int height, int snapshot);
// Adds a step and redraws at once; 0 (nothing drawn) without a window.
int update_loading_win(const char *text, float percent);
// The last step ("chargement termin\xe9", 0 %), then removes the window and
// the snapshot.
void destroy_loading_win();
// Copies the current back buffer (the front buffer when the back one
// cannot be read) into the snapshot texture.
void take_snapshot(int width, int height);

#endif
