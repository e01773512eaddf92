// The 3D noise texture of the water shaders: four octaves of gradient noise
// summed on the CPU, then uploaded as one 3D texture through the GL 1.2 entry
// point. Each octave seeds the program's random source (platform/random.h)
// with the same seed, so the texture is the same on every start with the
// same generator. Called by init_shaders on the main thread.
#ifndef QV_SHADER_NOISE_H
#define QV_SHADER_NOISE_H

#include <vector>

#include <GL/gl.h>

// The lattice tables hold 256 cells: the last octave's lattice size
// (8 x the start frequency) may not pass that, and the texture size may not
// be below it (each lattice cell spans at least one texel).
#define NOISE_MAX_LATTICE 256
#define NOISE_OCTAVES 4
#define NOISE_SEED 30757

// The texel bytes of a size^3 texture with `components` bytes per texel, the
// x axis running fastest; false (and texels emptied) for a component count
// other than 1 to 3, a start frequency outside 1..32 or a size smaller than
// the last octave's lattice.
bool make_noise_texels(int size, int frequency, int components, std::vector<unsigned char> &texels);
// The new 3D texture's name, or 0 when the arguments are refused as above
// or the GL has no 3D textures.
GLuint build_noise_texture(int size, int frequency, int components);

#endif
