// Water, reflections and sky.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the water. Main thread.
#ifndef QV_MAP_EDITOR_REFLECTION_H
#define QV_MAP_EDITOR_REFLECTION_H

// Refills the water's texture-coordinate noise (a timer step).
void make_lake_water_noise();

#endif
