#include "sound/sound.h"

// Options.
int disable_sound = 0;
char sound_device[31] = "";
int enable_sound = 0;
int enable_music = 0;
float sound_gain = 1.0f;
float crowd_gain = 1.0f;
float enviro_gain = 1.0f;
float actor_gain = 1.0f;
float walking_gain = 1.0f;
float gamewin_gain = 1.0f;
float client_gain = 1.0f;
float warn_gain = 1.0f;
float music_gain = 1.0f;

void toggle_no_sound(int *var)
{
	*var = !*var;
}

void toggle_sounds(int *var)
{
	*var = !*var;
}

void toggle_music(int *var)
{
	*var = !*var;
}

void init_sound_lists()
{
}

int load_sound_config(const char *)
{
	return 0;
}

void turn_sound_on()
{
}

void turn_sound_off()
{
}

void destroy_sound()
{
}

void clear_sound_data()
{
}

void free_sound_lists()
{
}

void update_sound(int)
{
}

// The sound definitions and the OpenAL device come with the sound
// system; until then no type is known and nothing plays.
int get_sound_index(const char *name)
{
	(void)name;
	return -1;
}

unsigned int add_sound_object(int type, int x, int y, int own)
{
	(void)type;
	(void)x;
	(void)y;
	(void)own;
	return 0;
}
