// The editor's scene drawing: one frame, either the minimap or the map
// under the camera with its layers, the overlays of the current mode, the
// camera and frame-rate line, the toolbar, the info panels and the
// windows; then the buffers are swapped.
//
// A layer is drawn when its view switch (map_editor/interface.h) is set or
// its mode is current. Main thread.
#ifndef QV_MAP_EDITOR_SCENE_H
#define QV_MAP_EDITOR_SCENE_H

#include <cstdint>

// Set by the mouse handling while the tile or height to paint follows the
// mouse.
extern int move_tile_a_tile;
extern int move_tile_a_height;

// The frame-rate figure for two frame ticks: 1000 for the same
// millisecond.
uint32_t frame_rate(uint32_t now, uint32_t last);
// The camera and frame-rate text (two lines).
void camera_info_text(char *text, int size, uint32_t fps);
// The frame without the swap (what draw_scene shows).
void draw_scene_frame();
void draw_scene();

#endif
