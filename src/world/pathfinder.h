// Path finding over the walk cells of the current map: a far walk is split
// into steps that the path walker sends one by one. Main thread only.
#ifndef QV_WORLD_PATHFINDER_H
#define QV_WORLD_PATHFINDER_H

// Starts walking to walk cell (x, y) along a found path; 1 when a path was
// found (the steps are then sent by the walker), else 0.
int find_path(int x, int y);

#endif
