#include "effects/eye_candy_wrapper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actors/actors.h"
#include "world/tiles.h"

// Options.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int use_lamp_halo = 0;
int light_columns_threshold = 5;
int max_idle_cycles_per_second = 40;

// The effect engine loads its textures when it starts; before that there
// are none to load again.
void ec_load_textures()
{
}

// Per map.
ec_placed_effect ec_placed_effects[MAX_PLACED_EFFECTS];

namespace
{

const float SAME_PLACE = 0.5f;

void place_effect(int type, float x, float y, float z, float scale, int lod, float extra = 0.0f)
{
	for (ec_placed_effect &e : ec_placed_effects)
		if (!e.type) {
			e = {type, x, y, z, scale, lod, extra};
			return;
		}
}

} // namespace

void ec_create_bag_drop(float, float, float, int) {}
void ec_create_bag_pickup(float, float, float, int) {}

void ec_create_fountain(float x, float y, float z, float, float, float base_height, int, float scale, int lod)
{
	place_effect(EC_PLACE_FOUNTAIN, x, y, z, scale, lod, base_height);
}

void ec_create_smoke(float x, float y, float z, float, float, float scale, int lod)
{
	place_effect(EC_PLACE_SMOKE, x, y, z, scale, lod);
}

void ec_create_teleporter(float x, float y, float z, float, float, float scale, int lod)
{
	place_effect(EC_PLACE_TELEPORTER, x, y, z, scale, lod);
}

void ec_create_selfmagic_teleport_to_the_portals_room(float x, float y, float z, int lod)
{
	place_effect(EC_PLACE_SELFMAGIC_TELEPORT, x, y, z, 1.0f, lod);
}

void ec_create_campfire(float x, float y, float z, float, float, int lod, float scale)
{
	place_effect(EC_PLACE_CAMPFIRE, x, y, z, scale, lod);
}

void ec_create_lamp(float x, float y, float z, float, float, float scale, int lod)
{
	place_effect(EC_PLACE_LAMP, x, y, z, scale, lod);
}

void ec_create_candle(float x, float y, float z, float, float, float scale, int lod)
{
	place_effect(EC_PLACE_CANDLE, x, y, z, scale, lod);
}

void ec_create_fireflies(float x, float y, float z, float, float, float density, float scale, float bound_radius)
{
	(void)bound_radius;
	place_effect(EC_PLACE_FIREFLIES, x, y, z, scale, 0, density);
}

void ec_delete_effect_loc_type(float x, float y, int type)
{
	for (ec_placed_effect &e : ec_placed_effects)
		if (e.type == type && fabsf(e.x - x) < SAME_PLACE && fabsf(e.y - y) < SAME_PLACE)
			e = ec_placed_effect();
}

// Until the effect engine runs there are no effects to create or recall and
// no obstruction list: map effects are left out and objects obstruct nothing.
void ec_create_effect_from_map_code(const char *code, float x, float y, float z, int lod)
{
	(void)code, (void)x, (void)y, (void)z, (void)lod;
}

void ec_delete_all_effects()
{
}

void ec_add_object_obstruction(object3d *object, q3d_object *mesh, float force)
{
	(void)object, (void)mesh, (void)force;
}

void ec_remove_obstruction_by_object3d(object3d *object)
{
	(void)object;
}

void ec_remove_obstruction_by_q3d_object(q3d_object *mesh)
{
	(void)mesh;
}

void ec_init()
{
}

void ec_destroy_all_effects()
{
}

struct ec_internal_reference
{
	int kind;
	actor *target;
};

namespace
{
std::vector<ec_internal_reference *> running_effects;

ec_reference start_effect(int kind, actor *target)
{
	ec_reference effect = new ec_internal_reference{kind, target};
	running_effects.push_back(effect);
	return effect;
}
} // namespace

void ec_add_actor_obstruction(actor *, float) {}

void ec_actor_delete(actor *a)
{
	for (auto it = running_effects.begin(); it != running_effects.end();) {
		if ((*it)->target == a) {
			delete *it;
			it = running_effects.erase(it);
		} else {
			++it;
		}
	}
}

void ec_recall_effect(ec_reference reference)
{
	auto it = std::find(running_effects.begin(), running_effects.end(), reference);
	if (it == running_effects.end())
		return;
	delete *it;
	running_effects.erase(it);
}

int ec_effect_kind_of(ec_reference reference)
{
	return reference ? reference->kind : 0;
}

int ec_effect_count()
{
	return static_cast<int>(running_effects.size());
}

float ec_get_z(actor *a)
{
	if (!a)
		return 0.0f;
	return get_tile_height(a->tile_x, a->tile_y);
}

ec_reference ec_create_ongoing_shield2(actor *a, float, float, int, float)
{
	return start_effect(EC_SHIELD2, a);
}

ec_reference ec_create_ongoing_magic_protection2(actor *a, float, float, int, float)
{
	return start_effect(EC_MAGIC_PROTECTION2, a);
}

ec_reference ec_create_impact_blood(float, float, float, float, float, float, int, float)
{
	return nullptr;
}

#define QV_EC_DEFINE_WEAPON(name)                                                                          \
	ec_reference ec_create_##name(actor *a, int)                                                        \
	{                                                                                                   \
		return start_effect(EC_WEAPON, a);                                                          \
	}
QV_EC_WEAPON_CREATORS(QV_EC_DEFINE_WEAPON)
#undef QV_EC_DEFINE_WEAPON

#define QV_EC_DEFINE_GLOW(type)                                                                             \
	ec_reference ec_create_glow_type##type(actor *a, int)                                               \
	{                                                                                                   \
		return start_effect(EC_GLOW_TYPE0 + type, a);                                               \
	}
QV_EC_GLOW_TYPES(QV_EC_DEFINE_GLOW)
#undef QV_EC_DEFINE_GLOW

#define QV_EC_GLOW_ENTRY(type) ec_create_glow_type##type,
ec_reference (*const ec_glow_creators[EC_GLOW_TYPES])(actor *a, int lod) = {QV_EC_GLOW_TYPES(QV_EC_GLOW_ENTRY)};
#undef QV_EC_GLOW_ENTRY

int ec_effect_count_of_kind(int kind)
{
	return static_cast<int>(std::count_if(running_effects.begin(), running_effects.end(),
					      [kind](const ec_internal_reference *e) { return e->kind == kind; }));
}

void ec_remove_weapon(actor *a)
{
	for (auto it = running_effects.begin(); it != running_effects.end();) {
		if ((*it)->target == a && (*it)->kind == EC_WEAPON) {
			delete *it;
			it = running_effects.erase(it);
		} else {
			++it;
		}
	}
}

void ec_idle() {}

void ec_draw() {}

// The harvesting aura is not bound to the engine yet: no effect.
ec_reference ec_create_ongoing_type4_actor(actor *, float, float, int, float)
{
	return nullptr;
}
