// The binding between the game and the effect engine. The engine's textures
// are GL textures, loaded again into every new GL context. Main thread only.
#ifndef QV_EFFECTS_EYE_CANDY_WRAPPER_H
#define QV_EFFECTS_EYE_CANDY_WRAPPER_H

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

// Effects bound to actors. The effect engine is not there yet: an effect
// is a bare record of its kind and actor, kept until it is recalled or its
// actor is deleted, so callers can hold and drop references as they will.
struct actor;
struct ec_internal_reference;
typedef ec_internal_reference *ec_reference;
enum ec_effect_kind { EC_SHIELD2 = 1, EC_MAGIC_PROTECTION2 = 2 };
void ec_add_actor_obstruction(actor *a, float force);
// Recalls every effect bound to the actor and forgets its obstruction.
void ec_actor_delete(actor *a);
void ec_recall_effect(ec_reference reference);
// The kind of a running effect (0 for null).
int ec_effect_kind_of(ec_reference reference);
// How many effects run.
int ec_effect_count();
float ec_get_z(actor *a);
ec_reference ec_create_ongoing_shield2(actor *a, float hue, float saturation, int lod, float scale);
ec_reference ec_create_ongoing_magic_protection2(actor *a, float hue, float saturation, int lod, float scale);
ec_reference ec_create_impact_blood(float x, float y, float z, float dx, float dy, float dz, int lod, float strength);

#endif
