#include "world/weather.h"

// Options.
int use_fog = 1;
int show_weather = 1;

// No weather area exists until the server starts one; there is nothing to
// clear before the weather areas are kept.
void clear_weather()
{
}
