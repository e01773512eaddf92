#include "actors/actors.h"
#include <cstddef>

// Per connection.
actor *own_actor = nullptr;

// Options.
float taille_titre_texte = 1.0f;
int use_floating_messages = 1;
int select_with_mouse_on_banner = 0;
int use_alpha_banner = 0;
int view_mp = 0;
int view_mana_bar = 0;
int enable_blood = 0;

// Per connection.
actor *actors_list[MAX_ACTORS];
int actors_count = 0;
int own_actor_id = -1;
// Whole run.
SDL_mutex *actors_list_mutex = nullptr;

void init_actors_list()
{
	if (!actors_list_mutex)
		actors_list_mutex = SDL_CreateMutex();
	SDL_mutexP(actors_list_mutex);
	for (actor *&slot : actors_list)
		slot = nullptr;
	actors_count = 0;
	SDL_mutexV(actors_list_mutex);
}

void destroy_actors_mutex()
{
	if (actors_list_mutex)
		SDL_DestroyMutex(actors_list_mutex);
	actors_list_mutex = nullptr;
}

actor *find_actor_by_id(int actor_id)
{
	for (int i = 0; i < actors_count; i++)
		if (actors_list[i] && actors_list[i]->actor_id == actor_id)
			return actors_list[i];
	return nullptr;
}

void remove_all_actors()
{
	if (actors_list_mutex)
		SDL_mutexP(actors_list_mutex);
	for (int i = 0; i < actors_count; i++) {
		delete actors_list[i];
		actors_list[i] = nullptr;
	}
	actors_count = 0;
	own_actor = nullptr;
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
}

void remove_actor(int actor_id)
{
	for (int i = 0; i < actors_count; i++) {
		if (actors_list[i] && actors_list[i]->actor_id == actor_id) {
			if (actors_list[i] == own_actor)
				own_actor = nullptr;
			delete actors_list[i];
			actors_list[i] = actors_list[--actors_count];
			actors_list[actors_count] = nullptr;
			return;
		}
	}
}

int actor_is_moving(const actor *a)
{
	return a && a->moving;
}

// Reads the id and the walk cell (payload offsets 0, 2 and 4; the low 11
// bits of each cell word) and keeps the actor in the table, replacing one
// with the same id.
void handle_add_new_actor(const uint8_t *payload, int length)
{
	if (length < 6)
		return;
	int actor_id = (int16_t)(payload[0] | (payload[1] << 8));
	remove_actor(actor_id);
	if (actors_count >= MAX_ACTORS)
		return;
	actor *a = new actor();
	a->actor_id = actor_id;
	a->x_tile_pos = (payload[2] | (payload[3] << 8)) & 0x7FF;
	a->y_tile_pos = (payload[4] | (payload[5] << 8)) & 0x7FF;
	if (actors_list_mutex)
		SDL_mutexP(actors_list_mutex);
	actors_list[actors_count++] = a;
	if (actor_id == own_actor_id)
		own_actor = a;
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
}

// The rest of the actor records (skins, commands, health, buffs, titles)
// arrive with the actors subsystem; until then these messages change
// nothing.
void handle_add_enhanced_actor(const uint8_t *, int) {}
void queue_actor_command(int, uint8_t) {}
void handle_actor_wear_item(int, uint8_t, uint8_t) {}
void handle_actor_unwear_item(int, uint8_t) {}
void add_actor_damage(int, int, int) {}
void add_actor_heal(int, int, int) {}
void set_actor_health(int, int, int) {}
void set_actor_buffs(int, uint32_t) {}
void set_actor_title(const uint8_t *, int) {}
void set_actor_overhead_text(actor *, const char *) {}

void init_glow_colours()
{
}

void load_actor_defs()
{
}

void free_actor_defs()
{
}

void start_queued_actor_commands()
{
}

void update_actors_state()
{
}

void advance_actor_motion()
{
}
