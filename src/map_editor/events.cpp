#include "map_editor/events.h"

#include "map_editor/main.h"
#include "map_editor/main_loop.h"

int mod_key_status = 0;
int shift_on = 0;
int ctrl_on = 0;
int alt_on = 0;
int mouse_x = 0;
int mouse_y = 0;
int left_click = 0;
int right_click = 0;
int middle_click = 0;

namespace
{

void read_modifiers()
{
	mod_key_status = SDL_GetModState();
	shift_on = (mod_key_status & KMOD_SHIFT) != 0;
	ctrl_on = (mod_key_status & KMOD_CTRL) != 0;
	alt_on = (mod_key_status & KMOD_ALT) != 0;
}

} // namespace

int HandleEvent(SDL_Event *event)
{
	read_modifiers();
	switch (event->type) {
	case SDL_QUIT:
		end_editor();
	case SDL_VIDEORESIZE:
		window_width = event->resize.w;
		window_height = event->resize.h;
		handle_window_resize();
		break;
	case SDL_USEREVENT:
		if (event->user.code == TIMER_EVENT_CODE)
			timer_tick();
		break;
	case SDL_MOUSEMOTION:
		mouse_x = event->motion.x;
		mouse_y = event->motion.y;
		break;
	default:
		break;
	}
	return 0;
}
