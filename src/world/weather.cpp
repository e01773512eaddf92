#include "world/weather.h"

// Options.
int use_fog = 1;
int show_weather = 1;

void weather_init()
{
}

void weather_sound_control()
{
}

void weather_update()
{
}
