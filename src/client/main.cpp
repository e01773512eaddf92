#include "client/main.h"

#include <cstring>

#include "base/qvloggingwrapper.h"
#include "engine/logging.h"

uint32_t cur_time = 0;
// Per connection.
int game_minute = 0;
int16_t game_second = 0;
uint32_t next_second_time = 0;
int mouse_x = 0;
int mouse_y = 0;
int video_mode_set = 0;
uint32_t auto_save_interval = 30 * 60000;
// Options.
int limit_fps = 0;
int delai_sauve = 30;
// Whole run.
volatile int quit_requested = 0;
volatile int restart_required = 0;

namespace
{

struct LogLevelArg
{
	const char *arg;
	int level;
};

const LogLevelArg log_level_args[] = {
	{"--log_level=error", quorvane::llt_error},
	{"-ll=e", quorvane::llt_error},
	{"--log_level=warning", quorvane::llt_warning},
	{"-ll=w", quorvane::llt_warning},
	{"--log_level=info", quorvane::llt_info},
	{"-ll=i", quorvane::llt_info},
	{"--log_level=debug", quorvane::llt_debug},
	{"-ll=d", quorvane::llt_debug},
	{"--log_level=debug_verbose", quorvane::llt_debug_verbose},
	{"-ll=dv", quorvane::llt_debug_verbose},
	{"--debug", quorvane::llt_debug_verbose},
};

} // namespace

void parse_log_level_args(int argc, char **argv)
{
	for (int i = 1; i < argc; i++) {
		for (const LogLevelArg &known : log_level_args) {
			if (strcmp(argv[i], known.arg) == 0) {
				set_log_level(known.level);
				break;
			}
		}
	}
}

