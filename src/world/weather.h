// Weather and fog of the world scene. Main thread only.
#ifndef QV_WORLD_WEATHER_H
#define QV_WORLD_WEATHER_H

// Options: fog is drawn, and rain, snow and lightning are shown.
extern int use_fog;
extern int show_weather;

// Start-up, and the per-pass and per-frame weather work; no weather yet.
void weather_init();
void weather_sound_control();
void weather_update();

#endif
