#include "actors/actors.h"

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
