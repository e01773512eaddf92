// HandleEvent, the editor's one event handler: the main loop passes it
// every SDL event. The modifier flags and the mouse state live here.
//
// Least form until the editor has its keyboard and mouse handling: the
// modifiers, the mouse position, the timer's user event 0 (timer_tick), a
// resized window, and the window's close, which ends the editor (there is
// no map to lose yet; the save-before-quit window takes this over). Main
// thread.
#ifndef QV_MAP_EDITOR_EVENTS_H
#define QV_MAP_EDITOR_EVENTS_H

#include <SDL/SDL.h>

// Set at the start of every event from SDL's modifier state.
extern int mod_key_status;
extern int shift_on;
extern int ctrl_on;
extern int alt_on;
// The mouse position in window pixels, and the button counters (events
// seen while a button is held; 0 when released).
extern int mouse_x;
extern int mouse_y;
extern int left_click;
extern int right_click;
extern int middle_click;

// Always 0.
int HandleEvent(SDL_Event *event);

#endif
