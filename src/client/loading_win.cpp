#include "client/loading_win.h"

// Whole run.
int loading_win = -1;

namespace
{
float loading_progress = 0.0f;
}

// Until the window toolkit draws it, the window is a progress count that
// the steps advance.
int create_loading_win(int width, int height, int snapshot)
{
	(void)width, (void)height, (void)snapshot;
	if (loading_win < 0) {
		loading_win = 0;
		loading_progress = 0.0f;
	}
	return loading_win;
}

int update_loading_win(const char *text, float percent)
{
	(void)text;
	if (loading_win < 0)
		return 0;
	loading_progress += percent;
	return 1;
}

void destroy_loading_win()
{
	loading_win = -1;
	loading_progress = 0.0f;
}
