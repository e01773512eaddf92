// The editor's scene drawing: one frame of the map under the camera, the
// toolbar, the panels and the windows, then the buffers swapped.
//
// Least form until the editor draws its map: the cleared frame and the
// editor's windows. Main thread.
#ifndef QV_MAP_EDITOR_SCENE_H
#define QV_MAP_EDITOR_SCENE_H

void draw_scene();

#endif
