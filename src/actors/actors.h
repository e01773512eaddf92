// Actor records and the table of actors near the player. The server's
// messages create, move and remove them on the main thread; the actor code
// keeps each record's map cluster up to date.
#ifndef QV_ACTORS_ACTORS_H
#define QV_ACTORS_ACTORS_H

#include <cstdint>

#include <SDL_mutex.h>
#include <SDL/SDL_mutex.h>

struct actor
{
	// Cluster of the walk cell under the actor; actors of another non-zero
	// cluster than the player's are not drawn.
	int16_t map_cluster;
	// Server id and walk cell.
	int actor_id;
	int x_tile_pos;
	int y_tile_pos;
	// Set while a walk is under way.
	uint8_t moving;
	// Position in world units.
	double x_pos, y_pos, z_pos;
};

const int ENHANCED_ACTOR_TEXTURES = 24;
const int ENHANCED_ACTOR_NAME_SIZE = 128;

// The body parts of a multi-part actor, owned by its actor record. The
// skin calls read only the texture names, in this order: trousers texture
// and mask, boots texture and mask, shirt torso and arms textures, their
// masks, hands texture, head texture, hands mask, head mask, the bare head,
// torso, arms, legs and feet of the body skin, hair, weapon, shield, helmet,
// neck, cape, the bare hands. An empty name is an absent part; a name may
// carry an extension.
struct enhanced_actor
{
	int32_t leading_words[12]; // the actor code's own values
	char textures[ENHANCED_ACTOR_TEXTURES][ENHANCED_ACTOR_NAME_SIZE];
	int32_t trailing_words[6]; // the actor code's own values
};

// Per connection: the player's own actor, null until the server names it.
extern actor *own_actor;

// Option: the size factor of the titles drawn over actors.
extern float taille_titre_texte;

// Options: floating damage and healing numbers; selection by the name
// banner; a backdrop behind banners; the own mana as numbers and as a bar;
// blood on hits.
extern int use_floating_messages;
extern int select_with_mouse_on_banner;
extern int use_alpha_banner;
extern int view_mp;
extern int view_mana_bar;
extern int enable_blood;

const int MAX_ACTORS = 1000;

// Per connection: the actors the server has shown, by slot, and how many
// slots are in use; the player's actor id (-1 until YOU_ARE).
extern actor *actors_list[MAX_ACTORS];
extern int actors_count;
extern int own_actor_id;
// Whole run: the actor-table lock, created by init_actors_list.
extern SDL_mutex *actors_list_mutex;

void init_actors_list();
void destroy_actors_mutex();
// The actor with that server id, or null.
actor *find_actor_by_id(int actor_id);
// Removes every actor and clears the own actor, under the lock.
void remove_all_actors();
void remove_actor(int actor_id);
// Non-zero while the actor walks (0 for no actor).
int actor_is_moving(const actor *a);

// Server message handlers: each gets the payload with its real length, or
// the fields the dispatcher decoded, and bounds its own reads.
void handle_add_new_actor(const uint8_t *payload, int length);
void handle_add_enhanced_actor(const uint8_t *payload, int length);
void queue_actor_command(int actor_id, uint8_t command);
void handle_actor_wear_item(int actor_id, uint8_t slot, uint8_t item);
void handle_actor_unwear_item(int actor_id, uint8_t slot);
void add_actor_damage(int actor_id, int damage, int health);
void add_actor_heal(int actor_id, int amount, int health);
void set_actor_health(int actor_id, int max_health, int health);
void set_actor_buffs(int actor_id, uint32_t buffs);
void set_actor_title(const uint8_t *payload, int length);
// text: terminated.
void set_actor_overhead_text(actor *a, const char *text);

// Start-up: the glow colours and the actor definitions; shutdown: the
// definitions. Per pass and per frame: start each actor's next queued
// command (under actors_list_mutex), update the actors' states, move them
// for the next frame.
void init_glow_colours();
void load_actor_defs();
void free_actor_defs();
void start_queued_actor_commands();
void update_actors_state();
void advance_actor_motion();

#endif
