// Weather and fog of the world scene. Main thread only.
#ifndef QV_WORLD_WEATHER_H
#define QV_WORLD_WEATHER_H

// Options: fog is drawn, and rain, snow and lightning are shown.
extern int use_fog;
extern int show_weather;

// Clears every weather area and its effects (map change).
void clear_weather();

#endif
