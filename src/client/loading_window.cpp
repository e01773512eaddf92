#include "client/loading_window.h"

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "gui/qvwindows.h"

int loading_win = -1;
char loading_text[256] = "";
float loading_progress = 0.0f;

void create_loading_win(int width, int height, int)
{
	if (loading_win < 0)
		loading_win = create_window("Loading", -1, 0, 0, 0, width, height, QVW_BEHIND);
	loading_progress = 0.0f;
	loading_text[0] = '\0';
	show_window(loading_win);
}

void update_loading_win(const char *text, float percent)
{
	my_strcp(loading_text, text ? text : "");
	LOG_DEBUG("%s (%.0f%%)", loading_text, loading_progress);
	loading_progress += percent;
}

void destroy_loading_win()
{
	destroy_window(loading_win);
	loading_win = -1;
}
