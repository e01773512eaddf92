#include "client/rules.h"

#include <cstdio>

#include "base/asc.h"
#include "config/translate.h"
#include "gui/qvwindows.h"
#include "io/qvfilewrapper.h"

int has_accepted_rules = 0;
std::atomic<int> rules_countdown(0);
int rules_window_id = -1;
int rules_tab_window_id = -1;

namespace
{
int rules_next_window = -1;
} // namespace

int load_rules()
{
	char name[64];
	safe_snprintf(name, sizeof(name), "languages/%s/rules.xml", lang);
	if (qv_file_exists(name))
		return 1;
	return qv_file_exists("languages/en/rules.xml") ? 1 : 0;
}

int create_rules_root_window(int width, int height, int next_window, int seconds)
{
	if (rules_window_id < 0)
		rules_window_id = create_window("Rules", -1, 0, 0, 0, width, height, 0);
	rules_countdown = 2 * seconds;
	has_accepted_rules = 0;
	rules_next_window = next_window;
	return rules_window_id;
}

void free_rules()
{
}

// The tab stays empty until the window's own content exists.
void fill_rules_tab()
{
}

// The rules window's content arrives with the screens before the game;
// until then the server's request shows nothing.
void handle_display_client_window(uint8_t, const uint8_t *, int)
{
}
