#include "platform/clipboard.h"

int clipboard_init()
{
	return 0;
}

void clipboard_shutdown()
{
}

int clipboard_handle_syswm_event(const SDL_SysWMmsg *)
{
	return 0;
}
