// The binding between the game and the effect engine. The engine's textures
// are GL textures, loaded again into every new GL context. Main thread only.
#ifndef QV_EFFECTS_EYE_CANDY_WRAPPER_H
#define QV_EFFECTS_EYE_CANDY_WRAPPER_H

struct object3d;
struct q3d_object;

// Loads the effect engine's textures again into the current GL context.
void ec_load_textures();

// Options: effects go through the effect engine, and the frame rates
// between which the engine thins out its effects.
extern int use_eye_candy;
extern float max_ec_framerate;
extern float min_ec_framerate;

// Options: lamps, torches and candles get halos; the frame rate below which
// light columns are left out; the most engine steps per second.
extern int use_lamp_halo;
extern int light_columns_threshold;
extern int max_idle_cycles_per_second;

// Map effects: the effect a map's "ec://" record describes (code is the
// text after that prefix, lod 6 or 10), and recalling every running effect
// on a map change.
void ec_create_effect_from_map_code(const char *code, float x, float y, float z, int lod);
void ec_delete_all_effects();
// Placed 3D objects obstruct effect particles while they stand.
void ec_add_object_obstruction(object3d *object, q3d_object *mesh, float force);
void ec_remove_obstruction_by_object3d(object3d *object);
void ec_remove_obstruction_by_q3d_object(q3d_object *mesh);
// Start-up and shutdown of the effect engine; no effects exist yet.
void ec_init();
void ec_destroy_all_effects();

#endif
