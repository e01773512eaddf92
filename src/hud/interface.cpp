#include "hud/interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL/SDL.h>

#include "base/asc.h"
#include "render/gl_init.h"

namespace
{

const int video_mode_name_size = 100;

} // namespace

// Whole run.
video_mode_def video_modes[VIDEO_MODE_COUNT] = {
	{640, 480, 16, NULL, 0, 0},   {640, 480, 32, NULL, 0, 0},   {800, 600, 16, NULL, 0, 0},
	{800, 600, 32, NULL, 0, 0},   {1024, 768, 16, NULL, 0, 0},  {1024, 768, 32, NULL, 0, 0},
	{1152, 864, 16, NULL, 0, 0},  {1152, 864, 32, NULL, 0, 0},  {1280, 1024, 16, NULL, 0, 0},
	{1280, 1024, 32, NULL, 0, 0}, {1600, 1200, 16, NULL, 0, 0}, {1600, 1200, 32, NULL, 0, 0},
	{1280, 800, 16, NULL, 0, 0},  {1280, 800, 32, NULL, 0, 0},  {1440, 900, 16, NULL, 0, 0},
	{1440, 900, 32, NULL, 0, 0},  {1680, 1050, 16, NULL, 0, 0}, {1680, 1050, 32, NULL, 0, 0},
	{1400, 1050, 16, NULL, 0, 0}, {1400, 1050, 32, NULL, 0, 0}, {800, 480, 16, NULL, 0, 0},
	{800, 480, 32, NULL, 0, 0},   {1920, 1200, 16, NULL, 0, 0}, {1920, 1200, 32, NULL, 0, 0},
	{1024, 600, 16, NULL, 0, 0},  {1024, 600, 32, NULL, 0, 0},  {1920, 1080, 16, NULL, 0, 0},
	{1920, 1080, 32, NULL, 0, 0}, {1366, 768, 16, NULL, 0, 0},  {1366, 768, 32, NULL, 0, 0},
};

// Options.
char login_name[17] = "";
char login_password[17] = "";
int ati_click_workaround = 0;
int use_old_clicker = 0;

void find_supported_video_modes()
{
	Uint32 flags = full_screen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL;
	for (video_mode_def &mode : video_modes) {
		mode.supported = 0;
		mode.selected = 0;
		if ((full_screen || mode.bpp == bpp) && SDL_VideoModeOK(mode.width, mode.height, mode.bpp, flags))
			mode.supported = 1;
	}
	if (video_mode > 0 && video_mode <= VIDEO_MODE_COUNT)
		video_modes[video_mode - 1].selected = 1;
}

const char *make_video_mode_name(int index)
{
	if (index < 0 || index >= VIDEO_MODE_COUNT)
		return NULL;
	video_mode_def &mode = video_modes[index];
	char name[video_mode_name_size];
	safe_snprintf(name, sizeof(name), "%dx%dx%d", mode.width, mode.height, mode.bpp);
	free(mode.name);
	mode.name = strdup(name);
	return mode.name;
}

void free_video_mode_names()
{
	for (video_mode_def &mode : video_modes) {
		free(mode.name);
		mode.name = NULL;
	}
}

// The root windows are created by their screens; while none of them exists
// there is nothing to resize.
void resize_root_windows(int width, int height)
{
	(void)width;
	(void)height;
}
