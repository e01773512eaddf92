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
// Per frame, from the world passes: one step of every running effect, and
// their drawing. The binding keeps no particles of its own yet, so there
// is nothing to step or draw.
void ec_idle();
void ec_draw();
void ec_destroy_all_effects();

// A bag put on the ground and picked up (lod 6 or 10): a short puff, which
// the binding leaves out until the engine is there.
void ec_create_bag_drop(float x, float y, float z, int lod);
void ec_create_bag_pickup(float x, float y, float z, int lod);

// Effects placed at a point of the world. The engine itself is not there
// yet: a placed effect is a record of its type, place and parameters, kept
// until it is recalled by place (ec_delete_effect_loc_type), so that the
// world can light and put out its fires and fountains.
enum ec_place_type {
	EC_PLACE_CAMPFIRE = 1,
	EC_PLACE_FOUNTAIN,
	EC_PLACE_SMOKE,
	EC_PLACE_TELEPORTER,
	EC_PLACE_SELFMAGIC_TELEPORT,
	EC_PLACE_LAMP,
	EC_PLACE_CANDLE,
	EC_PLACE_FIREFLIES
};
const int MAX_PLACED_EFFECTS = 1000;
struct ec_placed_effect {
	int type; // 0: slot free
	float x, y, z;
	float scale;
	int lod;
	float extra; // fountain: base height; fireflies: density
};
// Per map: the placed effects.
extern ec_placed_effect ec_placed_effects[MAX_PLACED_EFFECTS];
void ec_create_fountain(float x, float y, float z, float hue, float saturation, float base_height, int backlit,
	float scale, int lod);
void ec_create_smoke(float x, float y, float z, float hue, float saturation, float scale, int lod);
void ec_create_teleporter(float x, float y, float z, float hue, float saturation, float scale, int lod);
void ec_create_selfmagic_teleport_to_the_portals_room(float x, float y, float z, int lod);
void ec_create_campfire(float x, float y, float z, float hue, float saturation, int lod, float scale);
void ec_create_lamp(float x, float y, float z, float hue, float saturation, float scale, int lod);
void ec_create_candle(float x, float y, float z, float hue, float saturation, float scale, int lod);
// Fireflies within a smooth polygon bound of that radius around the point.
void ec_create_fireflies(float x, float y, float z, float hue, float saturation, float density, float scale,
	float bound_radius);
// Recalls the effects of that type placed within 0.5 units of (x, y).
void ec_delete_effect_loc_type(float x, float y, int type);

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
// The harvesting aura on an actor.
ec_reference ec_create_ongoing_type4_actor(actor *a, float hue, float saturation, int lod, float scale);
ec_reference ec_create_impact_blood(float x, float y, float z, float dx, float dy, float dz, int lod, float strength);

// The weapon effects bound to an actor (kind EC_WEAPON): the staff and the
// sword creators, and their recall when the weapon comes off.
enum { EC_WEAPON = 3 };
#define QV_EC_WEAPON_CREATORS(X)                                                                           \
	X(staff_type0) X(sword_type1) X(sword_type2) X(sword_type3) X(sword_type4) X(sword_type5)               \
	X(sword_type6) X(sword_type7) X(sword_type8) X(sword_type9) X(sword_type10) X(sword_type11)             \
	X(sword_type12) X(sword_type13) X(sword_type14) X(sword_type15) X(sword_type16) X(sword_type17)         \
	X(sword_type18) X(sword_type19) X(sword_type20) X(sword_type21) X(sword_type22) X(sword_type23)         \
	X(sword_type24) X(sword_type25) X(sword_type26) X(sword_type27) X(sword_type28) X(sword_type29)         \
	X(sword_type30) X(sword_type31) X(sword_type32) X(sword_type33) X(sword_type34)
#define QV_EC_DECLARE_WEAPON(name) ec_reference ec_create_##name(actor *a, int lod);
QV_EC_WEAPON_CREATORS(QV_EC_DECLARE_WEAPON)
#undef QV_EC_DECLARE_WEAPON
void ec_remove_weapon(actor *a);

// The glows over an actor (kind EC_GLOW_TYPE0 + type): a level-up, a
// spell's caster. They would end by themselves after 7.5 s in the engine;
// here they stay until recalled or their actor goes.
enum { EC_GLOW_TYPE0 = 10, EC_GLOW_TYPES = 23 };
#define QV_EC_GLOW_TYPES(X)                                                                                \
	X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17)     \
	X(18) X(19) X(20) X(21) X(22)
#define QV_EC_DECLARE_GLOW(type) ec_reference ec_create_glow_type##type(actor *a, int lod);
QV_EC_GLOW_TYPES(QV_EC_DECLARE_GLOW)
#undef QV_EC_DECLARE_GLOW
// The same creators by glow type.
extern ec_reference (*const ec_glow_creators[EC_GLOW_TYPES])(actor *a, int lod);
// How many running effects are of that kind.
int ec_effect_count_of_kind(int kind);

#endif
