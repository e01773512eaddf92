// The sky: clouds, sun, moons and stars drawn behind the scene with the sky
// projection. Its textures and display lists live in the GL context and are
// made again in every new one. Main thread only.
#ifndef QV_WORLD_SKYBOX_H
#define QV_WORLD_SKYBOX_H

// Loads the cloud, moon and sun textures and builds the star display lists
// in the current context.
void skybox_init_gl();

#endif
