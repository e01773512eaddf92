// The frame clock: the millisecond tick the main loop reads once per pass,
// which every part of the frame compares its time stamps with (caches,
// textures, skins, the scene, the chat). Each program's main loop
// (client/main.cpp, map_editor/main_loop.cpp) sets it from the tick of
// platform/clock. Main thread.
#ifndef QV_PLATFORM_FRAME_CLOCK_H
#define QV_PLATFORM_FRAME_CLOCK_H

#include <cstdint>

// Whole run: the tick read once per pass, after the events (0 before the
// first).
extern uint32_t cur_time;
// Whole run: cur_time of the last pass that drew a frame.
extern uint32_t last_time;

#endif
