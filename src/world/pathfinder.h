// Path finding: the walk of the own actor along a path of cells, one step
// per tick of the path timer. Main thread only.
#ifndef QV_WORLD_PATHFINDER_H
#define QV_WORLD_PATHFINDER_H

// Whole run: the next step of a path walk, posted by the path timer as user
// event 0. No path is walked yet.
void path_walk_step();

#endif
