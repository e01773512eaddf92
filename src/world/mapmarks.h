// Map marks: the player's and the server's marks of the current map, shown
// in the map windows and, near the player, as beams in the 3D view. So far
// only the option of the 3D beams and its callback. Main thread only.
#ifndef QV_WORLD_MAPMARKS_H
#define QV_WORLD_MAPMARKS_H

// Option (whole run): marks near the player are shown in the 3D view.
extern int map_3d_markers;

// The option's change callback: inverts the flag.
void toggle_option_flag(int *flag);

#endif
