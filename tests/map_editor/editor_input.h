// The editor's input as SDL events handed to HandleEvent, as the main loop
// hands them: a pointer move (relative to the last position) and a button
// press or release where the pointer is.
#ifndef QV_TESTS_MAP_EDITOR_EDITOR_INPUT_H
#define QV_TESTS_MAP_EDITOR_EDITOR_INPUT_H

#include <cstring>

#include <SDL/SDL.h>

#include "map_editor/events.h"

namespace editortest
{

inline SDL_Event motion_event(int x, int y)
{
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_MOUSEMOTION;
	e.motion.x = static_cast<Uint16>(x);
	e.motion.y = static_cast<Uint16>(y);
	e.motion.xrel = static_cast<Sint16>(x - mouse_x);
	e.motion.yrel = static_cast<Sint16>(y - mouse_y);
	return e;
}

inline SDL_Event button_event(Uint8 type, Uint8 button)
{
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = type;
	e.button.button = button;
	e.button.x = static_cast<Uint16>(mouse_x);
	e.button.y = static_cast<Uint16>(mouse_y);
	return e;
}

inline void move_to(int x, int y)
{
	SDL_Event e = motion_event(x, y);
	HandleEvent(&e);
}

} // namespace editortest

#endif
