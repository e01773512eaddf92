// The random placement window (titled "Placement aleatoires", accented):
// the settings that give a dropped 3D object a random turn about the
// chosen axes and a random height. The window only edits them; dropping an object
// applies them (apply_random_placement).
//
// Main thread.
#ifndef QV_MAP_EDITOR_O3DOW_H
#define QV_MAP_EDITOR_O3DOW_H

#include <cstdint>

struct window_record;

// Random rotation on, and about x, y and z; each axis from its own range
// (whole degrees) instead of 0 to 359; random height on, its range in
// tenths of a world unit. No limits: a minimum may pass its maximum.
extern int c1, c2, c3, c4;
extern int randomanglex, randomangley, randomanglez;
extern int minax, maxax, minay, maxay, minaz, maxaz;
extern int randomheight;
extern int minh, maxh;

extern int o3dow_win;
extern int o3dow_x, o3dow_y, o3dow_x_len, o3dow_y_len;

void display_o3dow();
int display_o3dow_handler(window_record *win);
int check_o3dow_interface(window_record *win, int x, int y, uint32_t flags);
// The settings given to the 3D object about to be dropped: each random
// value R from the one random source, 0 to 32767.
void apply_random_placement(int id);
// R x (max - min + 1) / 32768 + min, in 64 bits.
long long random_in_range(int r, int min, int max);

#endif
