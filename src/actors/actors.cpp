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

#ifndef MAP_EDITOR
SDL_mutex *actors_list_mutex = NULL;

void init_actors_list()
{
	if (!actors_list_mutex)
		actors_list_mutex = SDL_CreateMutex();
}

void init_glow_colours()
{
}

void load_actor_defs()
{
}

void free_actor_defs()
{
}

void remove_all_actors()
{
}

void destroy_actors_mutex()
{
	if (actors_list_mutex)
		SDL_DestroyMutex(actors_list_mutex);
	actors_list_mutex = NULL;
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
#endif
