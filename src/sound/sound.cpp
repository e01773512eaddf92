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

int sound_definitions_loaded = 0;

sound_cookie add_sound_object_gain(int, int, int, int, float)
{
	return 0;
}

void stop_sound(sound_cookie) {}

int sound_loops_forever(sound_cookie)
{
	return 0;
}

void handle_walking_sound(actor *, int) {}
void add_battlecry_sound(actor *) {}
void add_death_sound(actor *) {}
