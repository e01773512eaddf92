#include "client/login.h"

#include "gui/qvwindows.h"

int login_root_win = -1;

void create_login_root_window(int width, int height)
{
	if (login_root_win < 0)
		login_root_win = create_window("Login", -1, 0, 0, 0, width, height, QVW_BEHIND);
}
