// Fitting a windowed video mode into the usable part of the screen: the
// screen size, less the panels the window manager reserves (_NET_WORKAREA),
// keeping the program's window inside it and leaving room for the frame the
// window manager draws around it (_NET_FRAME_EXTENTS). Without an X display
// the size is left unchanged; without a window there is nothing to move and
// no frame to subtract. Called by the video start-up; main thread only.
#ifndef QV_PLATFORM_WINDOW_PLACEMENT_H
#define QV_PLATFORM_WINDOW_PLACEMENT_H

// Clamps *width and *height to the work area, moves an existing SDL window
// left and up so that it lies inside the work area again, then takes the
// window frame off both.
void fit_window_to_work_area(int *width, int *height);

#endif
