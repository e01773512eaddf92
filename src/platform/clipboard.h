// Copy and paste of plain text through the X11 selections. So far in its
// least form: the binding to the SDL window and the hand-over of the
// window system's events, which no selection of ours is there to answer
// yet. Main thread only.
#ifndef QV_PLATFORM_CLIPBOARD_H
#define QV_PLATFORM_CLIPBOARD_H

#include <SDL/SDL_syswm.h>

// Binds the clipboard to the SDL window's display (after SDL_SetVideoMode);
// 1 on success, 0 without an X11 window.
int clipboard_init();
// Gives up our selections; before the video shuts down.
void clipboard_shutdown();
// For the SDL event loop: 1 when the window-system event belonged to the
// clipboard, else 0.
int clipboard_handle_syswm_event(const SDL_SysWMmsg *msg);

#endif
