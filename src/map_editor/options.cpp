// The editor's seven options and mapedit.ini (declared in map_editor/main.h).
#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>
#include <unistd.h>

#include "base/qvloggingwrapper.h"
#include "config/option_stores.h"
#include "config/qvconfig.h"
#include "io/qvpathwrapper.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"

int close_browser_on_select = 0;
int show_position_on_minimap = 0;
int view_grid = 0;
int video_mode = 0;

namespace
{

const int MINUTE_MS = 60000;
const int NO_TAB = 0;
const int LARGEST_INT = 2147483647;
const int DEFAULT_VIDEO_MODE = 4;

struct window_size
{
	int width, height;
};

// The sizes of the video modes 1 to 7.
const window_size video_modes[] = {
	{640, 480}, {780, 550}, {990, 720}, {1070, 785}, {1250, 990}, {1600, 1200}, {1280, 800},
};
// Counted from the table, so the range check in switch_vidmode follows a row added there; the 7
// passed for video_mode in init_vars has to be raised by hand.
const int video_mode_count = sizeof(video_modes) / sizeof(video_modes[0]);

} // namespace

// The option is in minutes and the variable in milliseconds: 5 is stored as 300000, and zero or
// less as 0. The cap is 2147483647 / 60000 = 35791 minutes, stored as 2147460000.
void set_auto_save_interval(int *var, int minutes)
{
	// Beyond this many minutes the milliseconds would not fit.
	const int longest = LARGEST_INT / MINUTE_MS;
	if (minutes <= 0)
		*var = 0;
	else
		*var = (minutes > longest ? longest : minutes) * MINUTE_MS;
}

// Modes count from 1 and rows from 0: mode 4 takes row 3, 1070 by 785. A mode outside the table
// leaves the window size as it was.
void switch_vidmode(int *, int mode)
{
	if (mode < 1 || mode > video_mode_count)
		return;
	window_width = video_modes[mode - 1].width;
	window_height = video_modes[mode - 1].height;
}

void init_vars()
{
	add_var(OPT_STRING, "data_dir", "dir", datadir, change_dir_name, DATADIR_OPTION_LENGTH, "Data Directory",
		"Place were we keep our data. Can only be changed with a Client restart.", NO_TAB);
	add_var(OPT_INT, "limit_fps", "lfps", &limit_fps, change_int, 0, "Limit FPS",
		"Limit the frame rate to reduce load on the system", NO_TAB, 0, LARGEST_INT);
	add_var(OPT_INT, "video_mode", "vid", &video_mode, switch_vidmode, DEFAULT_VIDEO_MODE, "Video Mode",
		"The video mode you wish to use", NO_TAB, 1, 7);
	add_var(OPT_BOOL, "close_browser_on_select", "cbos", &close_browser_on_select, change_var, 0,
		"Close Browser", "Close the browser on select", NO_TAB);
	add_var(OPT_BOOL, "show_position_on_minimap", "spos", &show_position_on_minimap, change_var, 0, "Show Pos",
		"Show position on the minimap", NO_TAB);
	// auto_save_time holds milliseconds, unlike the number given for the option.
	add_var(OPT_INT, "auto_save", "asv", &auto_save_time, set_auto_save_interval, 0, "Auto Save", "Auto Save",
		NO_TAB, 0, LARGEST_INT);
	add_var(OPT_BOOL, "show_grid", "sgrid", &view_grid, change_var, 0, "Show Grid", "Show grid", NO_TAB);
}

// Returns only when the options were read; otherwise the process ends with status 1.
void read_config()
{
	// Creates the configuration folder when it is missing.
	const char *config = get_path_config();
	if (read_qv_ini())
		return;
	LOG_ERROR("Failure reading mapedit.ini");
	// Before the window, the log is the only other trace: the terminal
	// says which files were looked for.
	char here[4096];
	// getcwd fails when, for one, the path does not fit the buffer; "." still gives a usable
	// message.
	if (!getcwd(here, sizeof(here)))
		snprintf(here, sizeof(here), ".");
	fprintf(stderr, "Failure reading mapedit.ini: neither %smapedit.ini nor %s/mapedit.ini can be read\n",
		config ? config : "", here);
	SDL_Quit();
	exit(1);
}
