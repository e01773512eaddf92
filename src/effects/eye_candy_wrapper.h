// The binding between the game and the effect engine. The engine's textures
// are GL textures, loaded again into every new GL context. Main thread only.
#ifndef QV_EFFECTS_EYE_CANDY_WRAPPER_H
#define QV_EFFECTS_EYE_CANDY_WRAPPER_H

// Loads the effect engine's textures again into the current GL context.
void ec_load_textures();

#endif
