// The binding between the game and the effect engine: the only door from the
// client's plain functions to the engine's effect classes. It hands out
// effect handles (ec_reference), makes every effect through one creator
// (on actors, at map points, between actors, from the map's "ec://" codes),
// drives and draws the engine once per frame and keeps the obstructions
// that push particles away. Effects end only by recall: the engine destroys
// them in its next step and the sweep after that frees their handle.
//
// A creator returns null when its effect would be too far from the camera
// to be seen before it ends. Hold a handle only for an effect that lives
// until recalled, and forget it when you recall it. Callers pass the level
// of detail 6 with the option poor_man and 10 otherwise. Positions are map
// coordinates; the engine's y axis points up: the map point (x, y, z) is
// the engine point (x, z, -y). The engine's textures are GL textures,
// loaded again into every new GL context. Main thread only.
#ifndef QV_EFFECTS_EYE_CANDY_WRAPPER_H
#define QV_EFFECTS_EYE_CANDY_WRAPPER_H

#include <cstdint>

#include <GL/gl.h>

struct actor;
struct object3d;
struct q3d_object;
struct ec_internal_reference;
typedef ec_internal_reference *ec_reference;
// Opaque lists for map-placed area effects and the editor: outlines of
// (angle, radius) points and lists of effects.
typedef void *ec_bounds;
typedef void *ec_effects;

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

// Start-up (once the GL context exists): textures, clocks, the player's
// obstruction. Textures again after a new GL context (the engine's result).
void ec_init();
int ec_load_textures();
void ec_add_light(GLenum light);

// Per frame, from the windows drawing the 3D scene: one engine step with
// its bookkeeping, and (game window) the drawing. At shutdown: ends and
// frees every effect, and every handle but those still held (freed when
// let go, or at the program's end).
void ec_idle();
void ec_draw();
void ec_destroy_all_effects();

// Handles.
ec_reference ec_create_generic();
void ec_recall_effect(ec_reference ref);
void ec_delete_reference(ec_reference ref);
// An owner that keeps a handle beyond the call that made it holds it: the
// sweep then keeps the handle, even once its effect ended, until the owner
// lets go with ec_release_effect, which also recalls a live effect. Both
// take null.
ec_reference ec_hold(ec_reference ref);
void ec_release_effect(ec_reference ref);
// Whether a handle's effect still runs (false for null).
bool ec_effect_alive(ec_reference ref);
void ec_set_position(ec_reference ref, float x, float y, float z);
void ec_set_position2(ec_reference ref, float x, float y, float z);
void ec_add_target(ec_reference ref, float x, float y, float z);
// 1 when index names a target (then moved), else 0.
int ec_change_target(ec_reference ref, int index, float x, float y, float z);

ec_bounds ec_create_bounds_list();
void ec_add_smooth_polygon_bound(ec_bounds bounds, float angle, float radius);
void ec_free_bounds_list(ec_bounds bounds);
ec_effects ec_create_effects_list();
void ec_add_effect(ec_effects list, ec_reference ref);
void ec_free_effects_list(ec_effects list);
void ec_add_wind_effect_list(ec_reference ref, ec_effects list);

// Ground height under an actor (0 for none) and of a walk cell.
float ec_get_z(actor *a);
float ec_get_z2(int x, int y);
// 1 when the map point is near enough to the camera to be seen within
// duration microseconds (16 units, one more per second).
int ec_in_range(float x, float y, float z, uint64_t duration);

// Ending effects: all, by kind (the engine's effect kinds), by place (exact
// x and y), by place and kind, an actor's weapon, and everything an actor
// that goes away drives.
void ec_delete_all_effects();
void ec_delete_effect_type(int type);
void ec_delete_effect_loc(float x, float y);
void ec_delete_effect_loc_type(float x, float y, int type);
void ec_remove_weapon(actor *a);
void ec_actor_delete(actor *a);

// Obstructions: placed 3D objects and actors push particles away.
void ec_add_object_obstruction(object3d *object, q3d_object *mesh, float force);
void ec_add_actor_obstruction(actor *a, float force);
void ec_remove_obstruction_by_object3d(object3d *object);
void ec_remove_obstruction_by_q3d_object(q3d_object *mesh);
void ec_clear_obstruction_list();

// Map effects: the effect a map's "ec://" record describes (code is the
// text after that prefix, 72 bytes read whatever they hold, through the
// codec of effects/effect_code); null for kinds without effect.
ec_reference ec_create_effect_from_map_code(const char *code, float x, float y, float z, int lod);

// Effects at map points.
ec_reference ec_create_campfire(float x, float y, float z, float hue, float saturation, int lod, float scale);
ec_reference ec_create_cloud(float x, float y, float z, float hue, float saturation, float density,
	ec_bounds bounds, int lod);
ec_reference ec_create_fireflies(float x, float y, float z, float hue, float saturation, float density,
	float scale, ec_bounds bounds);
ec_reference ec_create_fountain(float x, float y, float z, float hue, float saturation, float base_height,
	int backlit, float scale, int lod);
ec_reference ec_create_lamp(float x, float y, float z, float hue, float saturation, float scale, int lod);
ec_reference ec_create_candle(float x, float y, float z, float hue, float saturation, float scale, int lod);
ec_reference ec_create_smoke(float x, float y, float z, float hue, float saturation, float density, int lod);
ec_reference ec_create_teleporter(float x, float y, float z, float hue, float saturation, float scale, int lod);
ec_reference ec_create_ongoing_magic_protection(float x, float y, float z, float hue, float saturation, int lod,
	float scale);
ec_reference ec_create_ongoing_shield(float x, float y, float z, float hue, float saturation, int lod, float scale);
ec_reference ec_create_ongoing_magic_immunity(float x, float y, float z, float hue, float saturation, int lod,
	float scale);
ec_reference ec_create_ongoing_poison(float x, float y, float z, float hue, float saturation, int lod, float scale);
ec_reference ec_create_wind_leaves(float x, float y, float z, float hue, float saturation, float scale,
	float density, ec_bounds bounds, float wind_x, float wind_y, float wind_z);
ec_reference ec_create_wind_petals(float x, float y, float z, float hue, float saturation, float scale,
	float density, ec_bounds bounds, float wind_x, float wind_y, float wind_z);
ec_reference ec_create_bag_drop(float x, float y, float z, int lod);
ec_reference ec_create_bag_pickup(float x, float y, float z, int lod);

// Map-point creators that take only the level of detail.
#define QV_EC_POINT_CREATORS(X)                                                                            \
	X(selfmagic_type0) X(selfmagic_type1) X(selfmagic_type2) X(selfmagic_type6) X(selfmagic_type7)         \
	X(selfmagic_teleport_to_the_portals_room) X(selfmagic_magic_immunity) X(alert)                          \
	X(harvesting_radon_pouch) X(harvesting_cavern_wall) X(harvesting_mother_nature)                         \
	X(harvesting_queen_of_nature) X(harvesting_bees) X(harvesting_type5) X(harvesting_type6)               \
	QV_EC_SUMMON_WORDS(X)
// The summoning circles, by summon type.
#define QV_EC_SUMMON_WORDS(X)                                                                              \
	X(summon_rabbit) X(summon_rat) X(summon_beaver) X(summon_skunk) X(summon_racoon) X(summon_deer)        \
	X(summon_green_snake) X(summon_red_snake) X(summon_brown_snake) X(summon_fox) X(summon_boar)           \
	X(summon_wolf) X(summon_spider) X(summon_skeleton) X(summon_small_gargoyle)                              \
	X(summon_medium_gargoyle) X(summon_large_gargoyle) X(summon_puma) X(summon_female_goblin)              \
	X(summon_polar_bear) X(summon_bear) X(summon_armed_male_goblin) X(summon_armed_skeleton)               \
	X(summon_female_orc) X(summon_male_orc) X(summon_armed_female_orc) X(summon_armed_male_orc)            \
	X(summon_tiger) X(summon_cyclops) X(summon_fluffy) X(summon_giant_snake) X(summon_phantom_warrior)     \
	X(summon_mountain_chimeran) X(summon_yeti) X(summon_arctic_chimeran) X(summon_giant)
#define QV_EC_DECLARE_POINT(name) ec_reference ec_create_##name(float x, float y, float z, int lod);
QV_EC_POINT_CREATORS(QV_EC_DECLARE_POINT)
#undef QV_EC_DECLARE_POINT
ec_reference ec_create_mine(float x, float y, float z, int mine_code, int lod);
// Hits: start one direction length before the point, moving along it.
#define QV_EC_IMPACT_CREATORS(X)                                                                           \
	X(impact_magic_protection) X(impact_shield) X(impact_magic_immunity) X(impact_poison) X(impact_blood)
#define QV_EC_DECLARE_IMPACT(name)                                                                         \
	ec_reference ec_create_##name(float x, float y, float z, float dx, float dy, float dz, int lod,          \
		float strength);
QV_EC_IMPACT_CREATORS(QV_EC_DECLARE_IMPACT)
#undef QV_EC_DECLARE_IMPACT
// Breaths from a point to a target point.
#define QV_EC_BREATH_WORDS(X)                                                                              \
	X(breath_fire) X(breath_ice) X(breath_poison) X(breath_magic) X(breath_lightning) X(breath_wind)
#define QV_EC_DECLARE_BREATH(name)                                                                         \
	ec_reference ec_create_##name(float x, float y, float z, float tx, float ty, float tz, int lod,         \
		float scale);
QV_EC_BREATH_WORDS(QV_EC_DECLARE_BREATH)
#undef QV_EC_DECLARE_BREATH
// Beams from one map point to another.
#define QV_EC_TARGETMAGIC_WORDS(X)                                                                         \
	X(targetmagic_remote_heal) X(targetmagic_poison) X(targetmagic_teleport_to_range) X(targetmagic_harm)  \
	X(targetmagic_life_drain) X(targetmagic_drain_mana)
#define QV_EC_DECLARE_BEAM(name)                                                                           \
	ec_reference ec_create_##name(float x1, float y1, float z1, float x2, float y2, float z2, int lod);
QV_EC_TARGETMAGIC_WORDS(QV_EC_DECLARE_BEAM)
#undef QV_EC_DECLARE_BEAM

// Effects on one actor, following its bones (the glows and self-magic end
// by themselves; weapons, auras and ongoing harvesting live until recalled).
#define QV_EC_GLOW_TYPES(X)                                                                                \
	X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17)     \
	X(18) X(19) X(20) X(21) X(22)
#define QV_EC_WEAPON_CREATORS(X)                                                                           \
	X(staff_type0) X(staff_type1) X(sword_type0) X(sword_type1) X(sword_type2) X(sword_type3)               \
	X(sword_type4) X(sword_type5) X(sword_type6) X(sword_type7) X(sword_type8) X(sword_type9)               \
	X(sword_type10) X(sword_type11) X(sword_type12) X(sword_type13) X(sword_type14) X(sword_type15)         \
	X(sword_type16) X(sword_type17) X(sword_type18) X(sword_type19) X(sword_type20) X(sword_type21)         \
	X(sword_type22) X(sword_type23) X(sword_type24) X(sword_type25) X(sword_type26) X(sword_type27)         \
	X(sword_type28) X(sword_type29) X(sword_type30) X(sword_type31) X(sword_type32) X(sword_type33)         \
	X(sword_type34)
#define QV_EC_ACTOR_CREATORS(X)                                                                            \
	QV_EC_WEAPON_CREATORS(X)                                                                               \
	X(harvesting_radon_pouch2) X(harvesting_cavern_wall2) X(harvesting_mother_nature2)                      \
	X(harvesting_queen_of_nature2) X(harvesting_bees2) X(harvesting_type5_actor) X(harvesting_type6_actor)  \
	X(harvesting_type7_actor) X(selfmagic_type0_actor) X(selfmagic_type1_actor) X(selfmagic_type2_actor)    \
	X(selfmagic_type6_actor) X(selfmagic_type7_actor) X(selfmagic_teleport_to_the_portals_room2)            \
	X(selfmagic_magic_immunity2) X(alert2)
#define QV_EC_DECLARE_ACTOR(name) ec_reference ec_create_##name(actor *a, int lod);
#define QV_EC_DECLARE_GLOW(type) ec_reference ec_create_glow_type##type(actor *a, int lod);
#define QV_EC_DECLARE_SUMMON2(name) ec_reference ec_create_##name##2(actor *a, int lod);
QV_EC_ACTOR_CREATORS(QV_EC_DECLARE_ACTOR)
QV_EC_GLOW_TYPES(QV_EC_DECLARE_GLOW)
QV_EC_SUMMON_WORDS(QV_EC_DECLARE_SUMMON2)
#undef QV_EC_DECLARE_ACTOR
#undef QV_EC_DECLARE_GLOW
#undef QV_EC_DECLARE_SUMMON2
const int EC_GLOW_TYPES = 23;
// The glow creators by glow type (the level-up glows pick them so).
extern ec_reference (*const ec_glow_creators[EC_GLOW_TYPES])(actor *a, int lod);
ec_reference ec_create_selfmagic_by_code2(actor *a, int lod, int code);
ec_reference ec_create_mine2(actor *a, int mine_code, int lod);
// Auras (callers pass 1.0 for hue, saturation and scale).
#define QV_EC_ONGOING_ACTOR_CREATORS(X)                                                                    \
	X(ongoing_magic_protection2) X(ongoing_shield2) X(ongoing_magic_immunity2) X(ongoing_poison2)          \
	X(ongoing_type4_actor)
#define QV_EC_DECLARE_ONGOING2(name)                                                                       \
	ec_reference ec_create_##name(actor *a, float hue, float saturation, int lod, float scale);
QV_EC_ONGOING_ACTOR_CREATORS(QV_EC_DECLARE_ONGOING2)
#undef QV_EC_DECLARE_ONGOING2

// Effects from a caster to a target, both ends following the actors.
#define QV_EC_DECLARE_BEAM2(name) ec_reference ec_create_##name##2(actor *caster, actor *target, int lod);
QV_EC_TARGETMAGIC_WORDS(QV_EC_DECLARE_BEAM2)
#undef QV_EC_DECLARE_BEAM2
#define QV_EC_DECLARE_BREATH2(name)                                                                        \
	ec_reference ec_create_##name##2(actor *caster, actor *target, int lod, float scale);
QV_EC_BREATH_WORDS(QV_EC_DECLARE_BREATH2)
#undef QV_EC_DECLARE_BREATH2
// One beam from (x, y, z) to every target of a handle made by
// ec_create_generic and ec_add_target; a handle too far away is released.
// Add no target after the launch (ec_change_target moves them).
void ec_launch_targetmagic_heal_summoned(ec_reference ref, float x, float y, float z, int lod);
void ec_launch_targetmagic_smite_summoned(ec_reference ref, float x, float y, float z, int lod);

#endif
