/*
 * Stores health values from heal and damage calls in the actor records and takes records out of
 * actors_list. A damage first settles cur_health, then a result of 0 plays the death sound and
 * counts the death, and blood is sprayed last. A removal finds the slot by id, takes the lock and
 * frees the actor, then its partner. Resources are released through the slot before the record is
 * deleted, and own_actor and selected_actor are cleared when their record goes.
 */
#include "actors/actor_health.h"

#include <cmath>
#include <cstring>

#include "actors/actors.h"
#include "actors/cal3d_wrapper.h"
#include "base/qvloggingwrapper.h"
#include "character/counters.h"
#include "chat/server_text.h"
#include "client/main.h"
#include "effects/eye_candy_wrapper.h"
#include "hud/hud.h"
#include "platform/random.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "world/selection.h"

namespace
{

const int MAX_BONE_POINTS = 1024;

bool bleeds(const actor *a)
{
	static const char *const bloodless[] = {"Gargoyle", "Skeleton", "Phantom Warrior"};
	for (const char *name : bloodless)
		if (strcmp(a->actor_name, name) == 0)
			return false;
	return true;
}

// Blood strength grows with the damage relative to the square root of max_health. A damage of 40
// at max_health 100 gives 40 / 10 = 4, then 4^0.75 = 2.83, cut to 2, so c is 2.5. Without a
// max_health the same damage gives 40 / 8 = 5, then 3.34, and c is 3.5.
void spray_blood(actor *a, int damage)
{
	if (!use_eye_candy || !enable_blood || !a->calmodel || !bleeds(a))
		return;
	CalSkeleton *skeleton = a->calmodel->getSkeleton();
	int bones = skeleton ? CalSkeleton_GetBonesNumber(skeleton) : 0;
	if (bones < 1)
		return;
	// This test must stay ahead of getBonePoints, which writes three floats per bone into the
	// fixed array below.
	if (bones > MAX_BONE_POINTS) {
		LOG_ERROR("Actor %d has %d bones, more than the %d blood can start from", a->actor_id, bones,
			  MAX_BONE_POINTS);
		return;
	}
	float strength;
	if (a->max_health)
		strength = powf(damage / sqrtf(a->max_health), 0.75f);
	else
		strength = powf(static_cast<float>(damage / 8), 0.75f);
	float c = static_cast<int>(strength) + 0.5f;
	static float points[MAX_BONE_POINTS * 3];
	int count = skeleton->getBonePoints(points);
	if (count < 1)
		return;
	const float *p = &points[(qv_rand() % count) * 3];
	float x = static_cast<float>(a->pos_x) + p[0] + 0.25f;
	float y = static_cast<float>(a->pos_y) + p[1] + 0.25f;
	float z = ec_get_z(a) + p[2];
	float dz = c * qv_rand() / 32767.0f / 13.0f;
	float dy = c * qv_rand() / 32767.0f / 13.0f;
	float dx = c * qv_rand() / 32767.0f / 13.0f;
	ec_create_impact_blood(x, y, z, dx, dy, dz, poor_man ? 6 : 10, c);
}

int find_actor_slot(int actor_id)
{
	for (int i = 0; i < actors_count; i++)
		if (actor_has_server_id(actors_list[i], actor_id))
			return i;
	return -1;
}

// Frees the actor in the slot and moves the last actor into the hole,
// fixing its partner's link; *other is a slot that follows a move.
void free_and_compact(int slot, int *other)
{
	// No pointer to the record outlives it.
	if (actors_list[slot] == own_actor)
		own_actor = nullptr;
	if (actors_list[slot] == selected_actor)
		selected_actor = nullptr;
	free_actor_resources(slot);
	delete actors_list[slot];
	actors_list[slot] = nullptr;
	int last = actors_count - 1;
	// Freeing the last slot leaves no hole, so nothing moves.
	if (slot == last) {
		actors_count = slot;
		return;
	}
	actor *moved = actors_list[last];
	actors_list[slot] = moved;
	actors_list[last] = nullptr;
	actors_count--;
	// With five actors, freeing slot 1 moves slot 4 there; a caller still holding 4 for the
	// partner must go on with 1.
	if (*other == last)
		*other = slot;
	if (moved && moved->attached_actor >= 0 && moved->attached_actor < MAX_ACTORS &&
	    actors_list[moved->attached_actor])
		actors_list[moved->attached_actor]->attached_actor = slot;
}

} // namespace

// Adds the sign back by subtracting 65536: 65535 becomes -1 and 32768 becomes -32768. Ids outside
// 32768..65535, negative ones included, pass unchanged.
int normalize_actor_id(int actor_id)
{
	if (actor_id >= 32768 && actor_id < 65536)
		return actor_id - 65536;
	return actor_id;
}

void set_actor_health(int actor_id, int max_health, int health)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a)
		return;
	if (health == HEALTH_STATE_NUMBER)
		a->max_health = static_cast<uint16_t>(max_health);
	else
		a->cur_health = static_cast<uint16_t>(health);
}

void add_actor_heal(int actor_id, int amount, int health)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a)
		return;
	if (a->actor_id == own_actor_id)
		set_last_heal(amount);
	if (use_floating_messages) {
		// A heal is kept as a negative damage, so both share the same display fields.
		a->damage = -amount;
		a->damage_ms = DAMAGE_DISPLAY_MS;
		a->damage_time = cur_time;
	}
	if (health == HEALTH_STATE_NUMBER && a->max_health)
		a->cur_health = static_cast<uint16_t>(a->cur_health + amount);
	else
		a->cur_health = static_cast<uint16_t>(health);
}

void add_actor_damage(int actor_id, int damage, int health)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a)
		return;
	if (use_floating_messages)
		a->damage_time = cur_time;
	if (a->actor_id == own_actor_id)
		set_last_damage(damage);
	a->damage_ms = DAMAGE_DISPLAY_MS;
	a->damage = damage;
	if (health == HEALTH_STATE_NUMBER && a->max_health)
		// A damage above the health leaves 0, not a wrapped 16-bit value.
		a->cur_health = static_cast<uint16_t>(damage >= a->cur_health ? 0 : a->cur_health - damage);
	else
		a->cur_health = static_cast<uint16_t>(health);
	// Tests the stored result, so a health level of 0 counts as a death just like a number that
	// ran down to 0.
	if (a->cur_health == 0) {
		add_death_sound(a);
		count_actor_death(a);
	}
	spray_blood(a, damage);
}

void free_actor_resources(int slot)
{
	actor *a = actors_list[slot];
	if (!a)
		return;
	free_calmodel(a->calmodel);
	// Handles are cleared once released, so the record keeps none that could be released twice.
	a->calmodel = nullptr;
	if (a->skin_in_actor_texture || a->is_enhanced)
		free_actor_texture(a->texture_id);
	if (a->is_enhanced) {
		delete a->body_parts;
		a->body_parts = nullptr;
	}
	stop_sound(a->anim_sound_cookie);
	a->anim_sound_cookie = 0;
	ec_actor_delete(a);
	for (ec_reference &effect : a->buff_effects) {
		ec_release_effect(effect);
		effect = nullptr;
	}
}

void remove_actor(int actor_id)
{
	actor_id = normalize_actor_id(actor_id);
	int slot = find_actor_slot(actor_id);
	if (slot < 0)
		return;
	SDL_mutexP(actors_list_mutex);
	// Read before the free, because the link is gone with the record.
	int partner = actors_list[slot]->attached_actor;
	free_and_compact(slot, &partner);
	// The count has already shrunk here, and partner has followed any move, so both are current.
	if (partner >= 0 && partner < actors_count && actors_list[partner]) {
		// The second free has no further slot to follow, and -1 never equals a slot.
		int none = -1;
		free_and_compact(partner, &none);
	}
	selected_actor = nullptr;
	SDL_mutexV(actors_list_mutex);
}

void remove_all_actors()
{
	// Also works while the mutex is null, in which case the table is emptied without a lock.
	if (actors_list_mutex)
		SDL_mutexP(actors_list_mutex);
	own_actor = nullptr;
	// No compaction or relinking is needed, since the whole table goes and the count is reset
	// afterwards.
	for (int i = 0; i < actors_count; i++) {
		if (!actors_list[i])
			continue;
		free_actor_resources(i);
		delete actors_list[i];
		actors_list[i] = nullptr;
	}
	actors_count = 0;
	selected_actor = nullptr;
	release_harvesting_effect();
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
}
