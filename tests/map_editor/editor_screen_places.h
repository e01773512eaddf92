// Places on the editor's screen that the tests playing the real program
// click.
#ifndef QV_TESTS_MAP_EDITOR_EDITOR_SCREEN_PLACES_H
#define QV_TESTS_MAP_EDITOR_EDITOR_SCREEN_PLACES_H

// The particle window opens with the editor at (15, 50), 600 wide; its
// close box is the 20 x 20 square at its top right corner.
const int PARTICLE_WINDOW_CLOSE_X = 15 + 600 - 10;
const int PARTICLE_WINDOW_CLOSE_Y = 50 + 10;
// Its save icon, 32 x 32 at (10, 380) inside it.
const int PARTICLE_WINDOW_SAVE_X = 15 + 26;
const int PARTICLE_WINDOW_SAVE_Y = 50 + 396;

// The editor follows the pointer by its motions only. An earlier program on
// the display may have left the pointer resting on the close box, where a
// move brings no motion: the pointer goes to another place first (this
// xdotool command, on the editor's window).
const char POINTER_MOVED_AWAY[] = "mousemove --window %1 400 300";

#endif
