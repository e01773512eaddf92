#include "world/weather.h"

// Options.
int use_fog = 1;
int show_weather = 1;
