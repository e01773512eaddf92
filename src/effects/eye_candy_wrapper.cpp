#include "effects/eye_candy_wrapper.h"

#include <algorithm>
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
