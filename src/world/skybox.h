// The sky: clouds, sun, moons and stars drawn behind the scene with the sky
// projection. Its textures and display lists live in the GL context and are
// made again in every new one. Main thread only.
#ifndef QV_WORLD_SKYBOX_H
#define QV_WORLD_SKYBOX_H

// Loads the cloud, moon and sun textures and builds the star display lists
// in the current context.
void skybox_init_gl();

// Options: the sky and its parts are drawn.
extern int skybox_show_sky;
extern int skybox_show_clouds;
extern int skybox_show_sun;
extern int skybox_show_moons;
extern int skybox_show_stars;

// Recomputes the sky colours after a sky option changed.
void skybox_update_colors();

// Option: seconds between two updates of the sky colours (0: every frame).
extern int skybox_update_delay;

// The sky kind of the current map: 0 dungeon, 1 outdoor, 2 underworld.
extern int skybox_type;
void skybox_set_type(int type);
// Reads the sky definitions of the map (null keeps the current map's).
void skybox_init_defs(const char *map_file);
// Shutdown: frees the sky.
void free_skybox();

#endif
