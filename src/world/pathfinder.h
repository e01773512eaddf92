// Path finding over the walk cells of the current map: a far walk is split
// into steps that the path walker sends one by one. Main thread only.
#ifndef QV_WORLD_PATHFINDER_H
#define QV_WORLD_PATHFINDER_H

// Starts walking to walk cell (x, y) along a found path; 1 when a path was
// found (the steps are then sent by the walker), else 0.
int find_path(int x, int y);

// Per connection: non-zero while the own actor follows a found path.
extern int pf_follow_path;
// Records the own actor's queued cell; non-zero when it repeats a recent
// cell near the goal (the walk is stuck).
int path_check_stuck(int x, int y);
// Ends the walk along the path.
void stop_path_walking();

#endif
