#include "chat/urls.h"

#include "base/qvloggingwrapper.h"

// Option.
char browser[71] = "";

void clear_url_list()
{
}

// Whole run.
int url_win = -1;

// The tab stays empty until the window's own content exists.
void init_url_window()
{
}

void open_web_link(const char *url)
{
	LOG_INFO("No browser to open %s yet", url ? url : "");
}
