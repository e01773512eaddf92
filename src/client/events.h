// The SDL event handling: mouse and key events turned into the window
// manager's mouse flags and key codes. So far only the press counter that
// the window manager reads. Main thread only.
#ifndef QV_CLIENT_EVENTS_H
#define QV_CLIENT_EVENTS_H

// Whole run: events seen while the left button is down (1 on the press,
// then one more per motion); 0 while it is up. Only the first is a click,
// and a window follows a drag from the second on.
extern int left_click_count;

#endif
