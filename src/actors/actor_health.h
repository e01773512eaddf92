// Health, damage and removal of actors. The health messages carry a value
// and a health state: state 7 means the value is a number, any other state
// is a level 0..6 stored as cur_health itself. A health that reaches 0 on a
// damage (a damage above the health included) counts as a death. Removal
// frees everything an actor holds (model, skin slot, parts record, sound,
// effects), also takes out its partner, and keeps the table contiguous by
// moving the last actor into the freed slot. Ids sent as unsigned 16-bit
// values are matched with the sign-extended ids of the creation messages.
// Main thread; removals take actors_list_mutex.
#ifndef QV_ACTORS_ACTOR_HEALTH_H
#define QV_ACTORS_ACTOR_HEALTH_H

const int HEALTH_STATE_NUMBER = 7;
const int DAMAGE_DISPLAY_MS = 2000;

void set_actor_health(int actor_id, int max_health, int health);
void add_actor_heal(int actor_id, int amount, int health);
void add_actor_damage(int actor_id, int damage, int health);
void remove_actor(int actor_id);
void remove_all_actors();
// Releases what the actor in that slot holds (the caller frees the record
// and holds the lock).
void free_actor_resources(int slot);
// A 16-bit id read unsigned, as the creation messages store it (signed).
int normalize_actor_id(int actor_id);

#endif
